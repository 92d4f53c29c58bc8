#include "core/uttime.h"

#include "core/uterror.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QDate kOleEpoch(1899, 12, 30);

// A date whose day may run beyond the month's end, as mktime normalises it.
QDate lenientDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    return first.addDays(day - 1);
}

QDateTime localDateTime(const QDate& date, int hour, int minute, int second)
{
    return QDateTime(date, QTime(hour, minute, second), Qt::LocalTime);
}

// A small scanner with the rules of swscanf for "%d", literal characters and
// blanks in the format.
class Scanner
{
public:
    explicit Scanner(const QString& text) : m_text(text) {}

    bool readInt(int& out)
    {
        qsizetype p = m_pos;
        while (p < m_text.size() && m_text[p].isSpace())
            ++p;
        bool neg = false;
        if (p < m_text.size() && (m_text[p] == QLatin1Char('-') || m_text[p] == QLatin1Char('+'))) {
            neg = m_text[p] == QLatin1Char('-');
            ++p;
        }
        const qsizetype start = p;
        qint64 v = 0;
        while (p < m_text.size() && m_text[p] >= QLatin1Char('0') && m_text[p] <= QLatin1Char('9')) {
            v = std::min<qint64>(v * 10 + (m_text[p].unicode() - '0'), 1LL << 40);
            ++p;
        }
        if (p == start)
            return false;
        m_pos = p;
        v = neg ? -v : v;
        out = int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
        return true;
    }

    bool literal(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

QDateTime UtFallbackTime()
{
    return localDateTime(QDate(1971, 1, 1), 0, 0, 0);
}

QString UtFormatTime(const QDateTime& time)
{
    if (!time.isValid())
        return QString();
    const QDateTime t = time.toLocalTime();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(t.date().day())
        .arg(t.date().month())
        .arg(t.date().year())
        .arg(t.time().hour())
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

bool UtParseTime(const QString& text, QDateTime& out)
{
    out = UtFallbackTime();
    int f[5] = {0, 0, 0, 0, 0};
    int count = 0;
    Scanner s(text);
    if (s.readInt(f[0])) {
        ++count;
        if (s.literal(QLatin1Char('/')) && s.readInt(f[1])) {
            ++count;
            if (s.literal(QLatin1Char('/')) && s.readInt(f[2])) {
                ++count;
                s.skipSpace();
                if (s.readInt(f[3])) {
                    ++count;
                    if (s.literal(QLatin1Char(':')) && s.readInt(f[4]))
                        ++count;
                }
            }
        }
    }
    if (count < 3)
        return false;
    const int day = f[0], month = f[1], year = f[2], hour = f[3], minute = f[4];
    if (year < 1972 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31
        || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const QDateTime t = localDateTime(lenientDate(year, month, day), hour, minute, 0);
    if (!t.isValid())
        return false;
    out = t;
    return true;
}

bool UtGetCurrentTime(QDateTime& out, bool localFallback)
{
    out = QDateTime::currentDateTimeUtc();
    if (!out.isValid() && localFallback)
        out = QDateTime::currentDateTime();
    return out.isValid();
}

double UtOleDateFromDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0.0;
    const qint64 days = kOleEpoch.daysTo(time.date());
    const double fraction = time.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime UtDateTimeFromOleDate(double oleDate, Qt::TimeSpec spec)
{
    // The OLE date range: 1 January 100 to 31 December 9999.
    if (!std::isfinite(oleDate) || oleDate < -657435.0 || oleDate >= 2958466.0)
        return QDateTime();
    const double whole = std::trunc(oleDate);
    const double fraction = std::abs(oleDate - whole);
    qint64 msecs = std::llround(fraction * 86400000.0);
    qint64 days = qint64(whole);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += oleDate >= 0 ? 1 : -1;
    }
    const QDate date = kOleEpoch.addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), spec);
}

double GetNowAsOleDate(bool* valid)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (valid)
        *valid = now.isValid();
    return UtOleDateFromDateTime(now);
}

QString UtFormatShortDateTime(int year, int month, int day, int hour, int minute, int second,
                              int maxLength)
{
    Q_UNUSED(second);
    const QDate date(year, month, day);
    if (!date.isValid())
        return QString();
    const QLocale locale = QLocale::system();
    // The separator does not change while the program runs.
    static const QChar separator = [&locale] {
        const QString fmt = locale.timeFormat(QLocale::ShortFormat);
        for (const QChar c : fmt) {
            if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
                return c;
        }
        return QChar(QLatin1Char(':'));
    }();
    const QString dateText = locale.toString(date, QLocale::ShortFormat);
    if (dateText.isEmpty())
        return QString();
    if (maxLength > 0 && dateText.size() + 7 > maxLength)
        return QString();
    return dateText + QLatin1Char(' ') + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
        + separator + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};

QString number(int value, int width, bool noPad)
{
    if (noPad)
        return QString::number(value);
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString expandCode(const QDateTime& t, QChar code, bool alt)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    const int wday = d.dayOfWeek() % 7; // 0 = Sunday
    const int yday = d.dayOfYear() - 1;
    switch (code.unicode()) {
    case 'a': return QLatin1String(kDayNames[wday]).left(3);
    case 'A': return QLatin1String(kDayNames[wday]);
    case 'b': return QLatin1String(kMonthNames[d.month() - 1]).left(3);
    case 'B': return QLatin1String(kMonthNames[d.month() - 1]);
    case 'c':
        if (alt)
            return expandCode(t, QLatin1Char('x'), true) + QLatin1Char(' ')
                + expandCode(t, QLatin1Char('X'), true);
        return expandCode(t, QLatin1Char('x'), false) + QLatin1Char(' ')
            + expandCode(t, QLatin1Char('X'), false);
    case 'd': return number(d.day(), 2, alt);
    case 'H': return number(tm.hour(), 2, alt);
    case 'I': return number(tm.hour() % 12 == 0 ? 12 : tm.hour() % 12, 2, alt);
    case 'j': return number(yday + 1, 3, alt);
    case 'm': return number(d.month(), 2, alt);
    case 'M': return number(tm.minute(), 2, alt);
    case 'p': return tm.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    case 'S': return number(tm.second(), 2, alt);
    case 'U': return number((yday + 7 - wday) / 7, 2, alt);
    case 'w': return QString::number(wday);
    case 'W': return number((yday + 7 - (wday + 6) % 7) / 7, 2, alt);
    case 'x':
        if (alt)
            return QLatin1String(kDayNames[wday]) + QStringLiteral(", ")
                + QLatin1String(kMonthNames[d.month() - 1]) + QLatin1Char(' ')
                + QString::number(d.day()) + QStringLiteral(", ") + QString::number(d.year());
        return number(d.month(), 2, false) + QLatin1Char('/') + number(d.day(), 2, false)
            + QLatin1Char('/') + number(d.year() % 100, 2, false);
    case 'X':
        return number(tm.hour(), 2, false) + QLatin1Char(':') + number(tm.minute(), 2, false)
            + QLatin1Char(':') + number(tm.second(), 2, false);
    case 'y': return number(d.year() % 100, 2, alt);
    case 'Y': return QString::number(d.year());
    case 'z':
    case 'Z': return t.timeZoneAbbreviation();
    case '%': return QStringLiteral("%");
    default: return QString();
    }
}

bool isTimeCode(QChar c)
{
    static const QString codes = QStringLiteral("%ABHIMSUWXYZabcdjmpwxyz");
    return codes.contains(c);
}

} // namespace

QString UtFormatTimeText(const QDateTime& time, const QString& text)
{
    if (!time.isValid())
        UtThrowError();
    const QDateTime t = time.toLocalTime();
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        bool alt = false;
        if (i + 1 < n && text[i + 1] == QLatin1Char('#')) {
            alt = true;
            ++i;
        }
        // A "%" without a valid code after it stands for itself.
        if (i + 1 >= n || !isTimeCode(text[i + 1])) {
            out += QLatin1Char('%');
            if (i + 1 < n)
                ++i;
            continue;
        }
        ++i;
        out += expandCode(t, text[i], alt);
    }
    if (out.size() > 127)
        return QString();
    return out;
}

QString UtFormatProfileTime(const QDateTime& time)
{
    const QDateTime t = time.toLocalTime();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(t.date().year())
        .arg(t.date().month())
        .arg(t.date().day())
        .arg(t.time().hour())
        .arg(t.time().minute())
        .arg(t.time().second());
}

bool UtParseProfileTime(const QString& text, int defaultYear, QDateTime& out)
{
    if (text.trimmed().isEmpty()) {
        out = localDateTime(QDate(defaultYear, 1, 1), 0, 0, 0);
        return false;
    }
    static const int lo[6] = {1971, 1, 1, 0, 0, 0};
    static const int hi[6] = {9999, 12, 31, 23, 59, 59};
    int v[6] = {1971, 1, 1, 0, 0, 0};
    qsizetype pos = 0;
    const qsizetype n = text.size();
    for (int f = 0; f < 6; ++f) {
        while (pos < n && !(text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')))
            ++pos;
        if (pos >= n)
            break;
        qint64 value = 0;
        while (pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
            value = std::min<qint64>(value * 10 + (text[pos].unicode() - '0'), 1 << 30);
            ++pos;
        }
        v[f] = int(std::clamp<qint64>(value, lo[f], hi[f]));
    }
    out = localDateTime(lenientDate(v[0], v[1], v[2]), v[3], v[4], v[5]);
    return true;
}
