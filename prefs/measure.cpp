#include "prefs/measure.h"

#include "prefs/prefvalues.h"

#include <QObject>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

constexpr quint64 kMaxU32 = std::numeric_limits<quint32>::max();

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

int skipBlanks(const QString &text, int pos = 0)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
    return pos;
}

// Reads a leading decimal number the way the C library's atof does (optional
// sign, digits, optional fraction); no number gives 0.
double leadingNumber(const QString &text)
{
    int pos = skipBlanks(text);
    const int start = pos;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-'))
        ++pos;
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128)
        ++pos;
    if (pos < text.size() && text.at(pos) == u'.') {
        ++pos;
        while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128)
            ++pos;
    }
    bool ok = false;
    const double value = text.mid(start, pos - start).toDouble(&ok);
    return ok ? value : 0.0;
}

// A typed decimal times a power of ten, keeping the whole part. The small
// allowance stops 2.3 * 100 from becoming 229 through binary rounding.
qint64 scaledWhole(const QString &text, double factor)
{
    const double scaled = leadingNumber(text) * factor;
    const double whole = std::floor(std::fabs(scaled) + 1e-7);
    const double limited = std::min(whole, double(std::numeric_limits<int>::max()));
    return scaled < 0 ? -qint64(limited) : qint64(limited);
}

QObject *findControl(QObject *window, int controlId)
{
    if (!window)
        return nullptr;
    const QString name = QString::number(controlId);
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject *>(name);
}

QString controlText(QObject *control)
{
    return control->property("text").toString();
}

void setControlText(QObject *control, const QString &text)
{
    if (controlText(control) != text)
        control->setProperty("text", text);
}

// The exchange of one text control with a value: on save the control's text
// parsed into value, else value formatted into the control. Nothing happens
// when the window has no such control.
template <class T, class Parse, class Format>
void exchangeText(QObject *window, bool save, int controlId, T &value, Parse parse, Format format)
{
    QObject *control = findControl(window, controlId);
    if (!control)
        return;
    if (save)
        value = parse(controlText(control));
    else
        setControlText(control, format(value));
}

} // namespace

MeasureUnit PrefsMeasureUnit()
{
    switch (Prefs::measurementUnits) {
    case 1:
        return MeasureUnit::Centimetres;
    case 2:
        return MeasureUnit::Millimetres;
    default:
        return MeasureUnit::Inches;
    }
}

quint32 PrefsMulDiv(quint32 value, quint32 numerator, quint32 denominator)
{
    if (denominator == 0)
        return quint32(kMaxU32);
    const quint64 result = (quint64(value) * numerator + denominator / 2) / denominator;
    return quint32(std::min(result, kMaxU32));
}

QString FormatMeasure(quint32 length, bool showFeet, MeasureUnit unit)
{
    quint64 value = length;
    if (unit != MeasureUnit::Inches)
        value = PrefsMulDiv(length, 254, 100);
    value += 5; // round to the precision shown

    QString text;
    if (showFeet && unit == MeasureUnit::Inches && value > 12000) {
        text = QString::number(value / 12000) + QStringLiteral("' ");
        value %= 12000;
    }
    const bool mm = unit == MeasureUnit::Millimetres;
    const quint64 perUnit = mm ? 100 : 1000;
    text += QString::number(value / perUnit);
    const int fraction = int((value % perUnit) / 10);
    if (fraction != 0) {
        text += u'.';
        if (mm) {
            text += QString::number(fraction);
        } else {
            QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
            if (digits.endsWith(u'0'))
                digits.chop(1);
            text += digits;
        }
    }
    switch (unit) {
    case MeasureUnit::Centimetres:
        text += QStringLiteral(" cm");
        break;
    case MeasureUnit::Millimetres:
        text += QStringLiteral(" mm");
        break;
    case MeasureUnit::Inches:
        text += u'"';
        break;
    }
    return text;
}

QString FormatMeasure(quint32 length, bool showFeet)
{
    return FormatMeasure(length, showFeet, PrefsMeasureUnit());
}

quint32 ParseMeasure(const QString &text, MeasureUnit unit)
{
    const bool mm = unit == MeasureUnit::Millimetres;
    auto isDigit = [&](int pos) {
        return pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9';
    };
    int pos = skipBlanks(text);

    // Digits in hundredths (inches, centimetres) or tenths of a millimetre. Very
    // long numbers saturate instead of wrapping round to a small length.
    quint64 units = 0;
    auto push = [&](int digit) { units = std::min<quint64>(units * 10 + digit, kMaxU32 * 10); };
    while (isDigit(pos))
        push(text.at(pos++).unicode() - u'0');

    int roundingDigit = 0;
    const int decimals = mm ? 1 : 2;
    if (pos < text.size() && text.at(pos) == u'.') {
        ++pos;
        for (int i = 0; i < decimals; ++i)
            push(isDigit(pos) ? text.at(pos++).unicode() - u'0' : 0);
        if (isDigit(pos))
            roundingDigit = text.at(pos).unicode() - u'0';
    } else {
        for (int i = 0; i < decimals; ++i)
            push(0);
    }
    if (roundingDigit > 4)
        ++units;
    // Thousandths of an inch, of a centimetre, or hundredths of a millimetre.
    const quint64 value = std::min(units * 10, kMaxU32);
    if (unit == MeasureUnit::Inches)
        return quint32(value);
    return PrefsMulDiv(quint32(value), 100, 254);
}

quint32 ParseMeasure(const QString &text)
{
    return ParseMeasure(text, PrefsMeasureUnit());
}

QString FormatThousandths(int value)
{
    QString text = QString::asprintf("%.3f", value / 1000.0);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

int ParseThousandths(const QString &text)
{
    return int(scaledWhole(text, 1000.0));
}

QString FormatLines(int count)
{
    return count == 1 ? QStringLiteral("%1 line").arg(count) : QStringLiteral("%1 lines").arg(count);
}

int ParseLines(const QString &text)
{
    // Like atoi: optional sign and leading digits, anything else ends the number.
    int pos = skipBlanks(text);
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-'))
        negative = text.at(pos++) == u'-';
    qint64 value = 0;
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = std::min<qint64>(value * 10 + (text.at(pos++).unicode() - u'0'),
                                 std::numeric_limits<int>::max());
    }
    return int(negative ? -value : value);
}

QString FormatPoints(quint32 size, int scale)
{
    switch (scale) {
    case 1:
        return QString::asprintf("%.1f pt", size / 10.0);
    case 2:
        return QString::asprintf("%.2f pt", size / 100.0);
    case 3:
        return QString::asprintf("%.3f pt", size / 1000.0);
    default:
        return QStringLiteral("%1 pt").arg(size);
    }
}

quint32 ParsePoints(const QString &text, int scale)
{
    static const double factors[] = {1.0, 10.0, 100.0, 1000.0};
    if (scale <= 0 || scale > 3)
        return quint32(std::max(0, ParseLines(text)));
    // Sizes are unsigned: a negative entry becomes 0 rather than a huge size.
    return quint32(std::max<qint64>(0, scaledWhole(text, factors[scale])));
}

void PrefsMeasureExchange(QObject *window, bool save, int controlId, quint32 &length)
{
    exchangeText(window, save, controlId, length, [](const QString &t) { return ParseMeasure(t); },
                 [](quint32 v) { return FormatMeasure(v); });
}

void PrefsDdxMeasure(QObject *dialog, bool save, int controlId, quint32 &length)
{
    PrefsMeasureExchange(dialog, save, controlId, length);
}

void PrefsDdxMeasureNoVa(QObject *window, bool save, int controlId, quint32 &length)
{
    PrefsMeasureExchange(window, save, controlId, length);
}

void PrefsDdxMeasureDirect(QObject *window, bool save, int controlId, quint32 &length)
{
    PrefsMeasureExchange(window, save, controlId, length);
}

void PrefsDdxLines(QObject *window, bool save, int controlId, int &count)
{
    exchangeText(window, save, controlId, count, ParseLines, FormatLines);
}

void PrefsDdxPoints(QObject *window, bool save, int controlId, quint32 &size, int scale)
{
    exchangeText(window, save, controlId, size, [scale](const QString &t) { return ParsePoints(t, scale); },
                 [scale](quint32 v) { return FormatPoints(v, scale); });
}

void PrefsDdxThousandths(QObject *window, bool save, int controlId, int &value)
{
    exchangeText(window, save, controlId, value, ParseThousandths, FormatThousandths);
}

void PrefsDdxDecimal(QObject *window, bool save, int controlId, int &value)
{
    PrefsDdxThousandths(window, save, controlId, value);
}

void PrefsDdxOnKillFocus(QObject *control)
{
    if (!control)
        return;
    const QVariant enabled = control->property("enabled");
    const QVariant readOnly = control->property("readOnly");
    if ((enabled.isValid() && !enabled.toBool()) || (readOnly.isValid() && readOnly.toBool()))
        return;
    const quint32 length = ParseMeasure(controlText(control));
    setControlText(control, FormatMeasure(length));
}

void PrefsDdxOnKillFocus(QObject *window, int controlId)
{
    PrefsDdxOnKillFocus(findControl(window, controlId));
}
