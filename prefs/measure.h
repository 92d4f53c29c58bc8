#pragma once

// Lengths on paper and the dialog fields that show them.
//
// Every length (margins, box sizes, gaps, indents) is a whole number of
// thousandths of an inch. Users see it in the unit of the "Measurement Units"
// preference: inches, centimetres or millimetres. The text helpers here are pure;
// the exchange helpers work on any control that has a "text" property (a
// QLineEdit, or a plain QObject in tests), found by its object name, which is the
// control id. They never include widget headers.

#include <QString>
#include <QtGlobal>

class QObject;

// Values of the "Measurement Units" preference (stored; never renumber).
enum class MeasureUnit : int { Inches = 0, Centimetres = 1, Millimetres = 2 };

// The unit chosen by the "Measurement Units" preference (anything unknown: inches).
MeasureUnit PrefsMeasureUnit();

// Windows' MulDiv for non-negative operands: value * numerator / denominator,
// rounded half up, computed in 64 bits and saturated to 32 bits.
quint32 PrefsMulDiv(quint32 value, quint32 numerator, quint32 denominator);

// A length as text in the given unit: "0.5\"", "1' 0.5\"" (feet only for inches and
// only when showFeet is set), "2.54 cm", "25.4 mm".
QString FormatMeasure(quint32 length, bool showFeet, MeasureUnit unit);
// The same in the current preference unit.
QString FormatMeasure(quint32 length, bool showFeet = false);

// Reads a length typed in the given unit: leading digits, up to two decimals (one
// for millimetres) and a rounding digit; anything after the number is ignored.
quint32 ParseMeasure(const QString &text, MeasureUnit unit);
quint32 ParseMeasure(const QString &text);

// value / 1000 with three decimals, trailing zeros and a bare point removed
// (1500 -> "1.5", 2000 -> "2").
QString FormatThousandths(int value);
// A decimal number typed with up to three decimals, times 1000 (whole part).
int ParseThousandths(const QString &text);

// "%d line" for 1, "%d lines" otherwise; and the integer read back.
QString FormatLines(int count);
int ParseLines(const QString &text);

// Point sizes in whole points (scale 0) or tenths, hundredths or thousandths of a
// point (scale 1, 2, 3): "12 pt", "10.5 pt", ...; and the size read back.
QString FormatPoints(quint32 size, int scale);
quint32 ParsePoints(const QString &text, int scale);

// Dialog data exchange. `window` is searched for a child whose object name is the
// control id as a decimal number; nothing happens when there is none. With save
// set the control's text is read into the value; otherwise the formatted value is
// written into the control, only when its text differs (so the caret stays put).
void PrefsMeasureExchange(QObject *window, bool save, int controlId, quint32 &length);
void PrefsDdxMeasure(QObject *dialog, bool save, int controlId, quint32 &length);
void PrefsDdxMeasureNoVa(QObject *window, bool save, int controlId, quint32 &length);
void PrefsDdxMeasureDirect(QObject *window, bool save, int controlId, quint32 &length);
void PrefsDdxLines(QObject *window, bool save, int controlId, int &count);
void PrefsDdxPoints(QObject *window, bool save, int controlId, quint32 &size, int scale);
void PrefsDdxThousandths(QObject *window, bool save, int controlId, int &value);
// Same as PrefsDdxThousandths (the name other dialogs know it by).
void PrefsDdxDecimal(QObject *window, bool save, int controlId, int &value);

// Handler for a measure field that lost the focus: when the control is enabled and
// not read-only, its text is parsed and written back in normal form. The dialog's
// own value changes only at its next data exchange.
void PrefsDdxOnKillFocus(QObject *control);
void PrefsDdxOnKillFocus(QObject *window, int controlId);
