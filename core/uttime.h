#pragma once

// Time helpers.
//
// A point in time is a QDateTime. Times that the stored forms describe as
// local (registry and profile values, file times) are QDateTime in
// Qt::LocalTime; "current time in UTC" results are Qt::UTC. An invalid
// QDateTime stands for the invalid status of an OLE date. OLE automation dates
// (days since 30 December 1899, the fraction being the time of day) are plain
// doubles converted with UtOleDateFromDateTime / UtDateTimeFromOleDate.

#include <QDateTime>
#include <QString>

// 1 January 1971, 00:00 local time: the fallback of the time parsers and of
// file times when a file is missing.
QDateTime UtFallbackTime();

// The local time as "%d/%d/%d %d:%02d": day, month, year, hour, minute.
// Empty for an invalid time.
QString UtFormatTime(const QDateTime& time);

// Reads "%d/%d/%d %d:%d" (day, month, year, hour, minute); at least the three
// date fields are needed; years 1972-3000, months 1-12, days 1-31, hours 0-23
// and minutes 0-59 (missing hour and minute count as 0). A day beyond the end
// of the month runs on into the next month. Anything else gives
// UtFallbackTime() and false.
bool UtParseTime(const QString& text, QDateTime& out);

// The current time in UTC. When the local time cannot be converted and
// localFallback is set, the local time. False (out invalid) when no time
// could be formed.
bool UtGetCurrentTime(QDateTime& out, bool localFallback);

// The current local time as an OLE date; valid is false when no time could be formed.
double GetNowAsOleDate(bool* valid = nullptr);
double UtOleDateFromDateTime(const QDateTime& time);
// The OLE date read as a time in the given spec (local time by default);
// invalid for values outside the OLE date range.
QDateTime UtDateTimeFromOleDate(double oleDate, Qt::TimeSpec spec = Qt::LocalTime);

// The date in the user's short date form, a blank, then hour and minute as
// "%02d", the locale's time separator and "%02d". Empty when the date is not
// valid or the text is longer than maxLength - 7 characters (maxLength <= 0:
// no limit).
QString UtFormatShortDateTime(int year, int month, int day, int hour, int minute, int second,
                              int maxLength = 0);

// strftime-style expansion of text for the local time of time. Every "%"
// (optionally followed by "#") must be followed by one of
// % A B H I M S U W X Y Z a b c d j m p w x y z; any other character after it
// becomes "%". "#" removes leading zeros from numbers and gives the long forms
// of %c and %x. Names are English. Empty when the result exceeds 127
// characters. Throws (UtThrowError) for an invalid time.
QString UtFormatTimeText(const QDateTime& time, const QString& text);
inline void UtFormatTimeText(const QDateTime& time, const QString& text, QString& out)
{
    out = UtFormatTimeText(time, text);
}

// Profile time form: "%d-%d-%d %d:%d:%d" (year, month, day, hour, minute, second) of local time.
QString UtFormatProfileTime(const QDateTime& time);
// Reads year, month, day, hour, minute and second in that order, skipping any
// non-digits between them, clamped to 1971-9999, 1-12, 1-31, 0-23, 0-59, 0-59
// (missing fields count as their lowest value). An empty text gives 1 January
// of defaultYear, 00:00:00, and false.
bool UtParseProfileTime(const QString& text, int defaultYear, QDateTime& out);
