#pragma once

// Number and list text forms: decimals without trailing zeros, integer lists
// in braces, thousands separators, roman numerals and English ordinals.
// All numbers are written with the C locale ("." as decimal point), since the
// texts are stored in files and the registry.

#include <QList>
#include <QString>

// The number with "%.*f" and the given decimals ("%f", six decimals, when
// decimals is 0 or less), then trailing zeros and a trailing point removed.
// "-0" comes out as "0".
QString UtFormatDouble(double value, int decimals);
// "%f" with trailing zeros and a trailing point removed (2.5, 3).
QString UtFormatDoubleString(double value);
inline void UtFormatDoubleString(double value, QString& out) { out = UtFormatDoubleString(value); }

// "{" + the integers separated by "," + "}".
QString UtFormatIntList(const QList<int>& values);
// Skips everything before "{" and the blanks after it, then reads up to
// maxCount comma-separated integers, stopping at the first entry that does not
// start with a digit (a minus sign followed by a digit is accepted). An empty
// list when there is no "{".
QList<int> UtParseIntList(const QString& text, int maxCount);

// The decimal text with "," between groups of three digits; the minus kept.
QString UtFormatThousands(int value);

// Roman numerals (M, CM, D, CD, C, XC, L, XL, X, IX, V, IV, I), lower-case
// when asked; empty for numbers below 1.
QString UtRomanNumerals(int number, bool lower);

// "st", "nd", "rd" or "th" for the number (only the number modulo 100 counts;
// 11 to 13 take "th"), upper-case unless lower.
QString UtOrdinalSuffix(int number, bool lower);
// "First", "Second", ... "Twenty-First" ... "Ninety-Ninth" for 0 to 99
// ("Zeroth" for 0); other numbers as digits with the lower-case suffix.
QString UtOrdinalWords(int number);
inline void UtOrdinalWords(QString& out, int number) { out = UtOrdinalWords(number); }

// Clockwise sweep from fromAngle to toAngle (tenths of a degree), taken modulo
// 3600 into 0..3599 with 0 counted as a full turn, as a fraction of a turn.
float UtSweepFraction(int toAngle, int fromAngle);

// Fixed-point numbers kept as integers scaled by 10^decimals (for example a
// percentage with two decimals). Shows the whole part, then, when the fraction
// is not zero, a point and its digits without trailing zeros, then the suffix.
QString UtFormatFixedPoint(int value, int decimals, const QString& suffix = QString());
// Reads leading white space, the leading digits, then after a point as many
// digits as there are decimals (missing ones count as 0, further ones are
// ignored); anything after is ignored. At most 50 digits are gathered;
// values beyond the int range are clamped.
int UtParseFixedPoint(const QString& text, int decimals);
