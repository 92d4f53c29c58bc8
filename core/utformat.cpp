#include "core/utformat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

void trimTrailingZeros(QString& s)
{
    if (!s.contains(QLatin1Char('.')))
        return;
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char('0'))
        --n;
    if (n > 0 && s[n - 1] == QLatin1Char('.'))
        --n;
    s.truncate(n);
    // A tiny negative number rounds to "-0"; it reads back as 0 anyway.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
}

} // namespace

QString UtFormatDouble(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals > 0 ? decimals : 6);
    trimTrailingZeros(s);
    return s;
}

QString UtFormatDoubleString(double value)
{
    return UtFormatDouble(value, 6);
}

QString UtFormatIntList(const QList<int>& values)
{
    QString s = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QString::number(values[i]);
    }
    s += QLatin1Char('}');
    return s;
}

QList<int> UtParseIntList(const QString& text, int maxCount)
{
    QList<int> out;
    qsizetype pos = text.indexOf(QLatin1Char('{'));
    if (pos < 0)
        return out;
    ++pos;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype i) {
        return i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };
    while (out.size() < maxCount) {
        while (pos < n && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
            ++pos;
        bool neg = false;
        if (pos < n && text[pos] == QLatin1Char('-') && isDigit(pos + 1)) {
            neg = true;
            ++pos;
        }
        if (!isDigit(pos))
            break;
        qint64 v = 0;
        while (isDigit(pos)) {
            v = std::min<qint64>(v * 10 + (text[pos].unicode() - '0'), qint64(INT_MAX) + 1);
            ++pos;
        }
        v = neg ? -v : v;
        out.append(int(std::clamp<qint64>(v, INT_MIN, INT_MAX)));
        while (pos < n && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
            ++pos;
        if (pos >= n || text[pos] != QLatin1Char(','))
            break;
        ++pos;
    }
    return out;
}

QString UtFormatThousands(int value)
{
    const qint64 v = value;
    QString digits = QString::number(v < 0 ? -v : v);
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    if (v < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString UtRomanNumerals(int number, bool lower)
{
    static const struct { int value; const char* text; } table[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
        {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    QString out;
    for (const auto& e : table) {
        while (number >= e.value) {
            out += QLatin1String(e.text);
            number -= e.value;
        }
    }
    return lower ? out.toLower() : out;
}

QString UtOrdinalSuffix(int number, bool lower)
{
    const int n = std::abs(number % 100);
    const char* s = "th";
    if (n < 11 || n > 13) {
        switch (n % 10) {
        case 1: s = "st"; break;
        case 2: s = "nd"; break;
        case 3: s = "rd"; break;
        default: break;
        }
    }
    const QString out = QLatin1String(s);
    return lower ? out : out.toUpper();
}

QString UtOrdinalWords(int number)
{
    static const char* const units[] = {
        "Zeroth", "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth",
        "Ninth", "Tenth", "Eleventh", "Twelfth", "Thirteenth", "Fourteenth", "Fifteenth",
        "Sixteenth", "Seventeenth", "Eighteenth", "Nineteenth"};
    static const char* const tensCardinal[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty",
                                               "Sixty", "Seventy", "Eighty", "Ninety"};
    static const char* const tensOrdinal[] = {"", "", "Twentieth", "Thirtieth", "Fortieth",
                                              "Fiftieth", "Sixtieth", "Seventieth", "Eightieth",
                                              "Ninetieth"};
    if (number < 0 || number > 99)
        return QString::number(number) + UtOrdinalSuffix(number, true);
    if (number < 20)
        return QLatin1String(units[number]);
    const int tens = number / 10;
    const int unit = number % 10;
    if (unit == 0)
        return QLatin1String(tensOrdinal[tens]);
    return QLatin1String(tensCardinal[tens]) + QLatin1Char('-') + QLatin1String(units[unit]);
}

float UtSweepFraction(int toAngle, int fromAngle)
{
    int sweep = (toAngle - fromAngle) % 3600;
    if (sweep < 0)
        sweep += 3600;
    if (sweep == 0)
        sweep = 3600;
    return float(sweep) / 3600.0f;
}

QString UtFormatFixedPoint(int value, int decimals, const QString& suffix)
{
    decimals = std::clamp(decimals, 0, 9);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const qint64 v = value;
    const qint64 a = v < 0 ? -v : v;
    QString out = QString::number(a / scale);
    const qint64 fraction = a % scale;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += QLatin1Char('.') + digits;
    }
    if (v < 0)
        out.prepend(QLatin1Char('-'));
    return out + suffix;
}

int UtParseFixedPoint(const QString& text, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && text[p].isSpace())
        ++p;
    auto isDigit = [&](qsizetype i) {
        return i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };
    QString work;
    constexpr qsizetype kWorkMax = 50;
    while (isDigit(p)) {
        if (work.size() < kWorkMax)
            work += text[p];
        ++p;
    }
    if (p < n && text[p] == QLatin1Char('.'))
        ++p;
    for (int d = 0; d < decimals; ++d) {
        QChar digit = QLatin1Char('0');
        if (isDigit(p))
            digit = text[p++];
        if (work.size() < kWorkMax)
            work += digit;
    }
    qint64 v = 0;
    for (const QChar c : work) {
        v = v * 10 + (c.unicode() - '0');
        if (v > INT_MAX)
            return INT_MAX;
    }
    return int(v);
}
