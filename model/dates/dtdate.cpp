#include "model/dates/dtdate.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

const int kCommonMonths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int kLeapMonths[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

inline bool use1582()
{
    return dateSettings().use1582;
}

// True when (y, m, d) lies on or after the first Gregorian day of the changeover.
inline bool onOrAfterChangeover(int y, int m, int d)
{
    const int cy = use1582() ? 1582 : 1752;
    const int cm = use1582() ? 10 : 9;
    const int cd = use1582() ? 15 : 14;
    if (y != cy)
        return y > cy;
    if (m != cm)
        return m > cm;
    return d >= cd;
}

inline int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

DTDate DTDate::make(int d, int m, int y, bool isBc, DTCalendar cal)
{
    DTDate r;
    r.empty = 0;
    r.bc = isBc ? 1 : 0;
    r.calendar = unsigned(cal) & 15u;
    r.day = quint8(d);
    r.month = quint8(m);
    r.year = quint16(y);
    return r;
}

bool DTDate::IsLeapYear(int y)
{
    if (y % 4 != 0)
        return false;
    if (use1582() ? y < 1582 : y <= 1752)
        return true;
    return y % 100 != 0 || y % 400 == 0;
}

int DTDate::MonthLength(int m, int y)
{
    if (m < 1 || m > 12)
        return 0;
    return IsLeapYear(y) ? kLeapMonths[m] : kCommonMonths[m];
}

bool DTDate::IsValid(QString *message) const
{
    if (empty || bc || calendar != 0)
        return true;
    auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    if (year == 0)
        return fail(QStringLiteral("There is no year zero."));
    if (month > 12)
        return fail(QStringLiteral("%1 is not a valid month number.").arg(int(month)));
    if (day > kLeapMonths[month])
        return fail(QStringLiteral("%1 is not a valid day number.").arg(int(day)));
    if (month == 2 && day == 29 && !IsLeapYear(year)) {
        if (use1582() && year == 1700)
            return fail(QStringLiteral(
                "Depending on when the Gregorian calendar is deemed to have been introduced, "
                "1700 was or was not a leap year.  You are currently using 1582 as the "
                "changeover date (see \"Preferences\") and by this reckoning, 1700 was not a "
                "leap year, so 29 Feb 1700 is not a valid date."));
        return fail(QStringLiteral("29th February is only valid on leap years.  %1 is not a leap year.")
                        .arg(int(year), 4, 10, QLatin1Char('0')));
    }
    if (use1582() && year == 1582 && month == 10 && day >= 5 && day <= 14)
        return fail(QStringLiteral(
            "In 1582 Pope Gregory introduced the Gregorian calendar and cut 10 days from the "
            "calendar.  October 4th 1582 was followed by October 15th 1582.  You are currently "
            "using 1582 as the changeover date to the Gregorian calendar (see \"Preferences\"), "
            "and by this reckoning, October 5th-14th 1582 are not valid dates."));
    if (!use1582() && year == 1752 && month == 9 && day >= 3 && day <= 13)
        return fail(QStringLiteral(
            "In 1752 Great Britain, Ireland and the American colonies switched to using the "
            "Gregorian calendar.  To do this, they had to cut 11 days from the calendar. Sept "
            "2nd 1752 was followed by Sept 14th 1752.  You are currently using 1752 as the "
            "changeover date to the Gregorian calendar (see \"Preferences\"), and by this "
            "reckoning, September 3rd-September 13th 1752 are not valid dates."));
    return true;
}

namespace {

bool IsHebrewLeapYear(long year)
{
    return (7 * year + 1) % 19 < 7;
}

// Days from the Hebrew epoch to the first of Tishri of the year (the molad of
// Tishri moved by the postponement rules).
long HebrewNewYearDay(long year)
{
    const long monthsElapsed = 235 * ((year - 1) / 19) + 12 * ((year - 1) % 19) + (7 * ((year - 1) % 19) + 1) / 19;
    const long partsElapsed = 204 + 793 * (monthsElapsed % 1080);
    const long hoursElapsed = 5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
    const long conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
    const long conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;
    long day = conjunctionDay;
    if (conjunctionParts >= 19440 || (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !IsHebrewLeapYear(year)) ||
        (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && IsHebrewLeapYear(year - 1)))
        ++day;
    if (day % 7 == 0 || day % 7 == 3 || day % 7 == 5)
        ++day;
    return day;
}

} // namespace

bool DTDate::IsPossibleDay(QString *why) const
{
    if (empty || !month)
        return true;
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const DTMonthTable *table = DateTables::forCalendar(calendar > 3 ? 0 : calendar);
    if (month > table->count)
        return fail(QStringLiteral("there is no month %1").arg(int(month)));
    const QString name = QString::fromLatin1(table->names[month]);
    int length = 31;
    bool ofYear = false;   // the length depends on the year
    switch (calendar) {
    case 2: {
        // A Hebrew leap year (7 of every 19) has Adar I of 30 days and Adar
        // Sheni; Cheshvan and Kislev have 29 or 30 days by the year's length.
        const bool leap = IsHebrewLeapYear(year);
        static const int kHebrew[14] = {0, 30, 29, 30, 29, 30, 29, 29, 30, 29, 30, 29, 30, 29};
        if (month == 7 && !leap)
            return fail(QStringLiteral("Adar Sheni exists only in leap years, and %1 is not one").arg(int(year)));
        length = kHebrew[month] + (month == 6 && leap ? 1 : 0);
        if ((month == 2 || month == 3) && day > 29 && year > 0) {
            const long days = HebrewNewYearDay(long(year) + 1) - HebrewNewYearDay(year);
            length = month == 2 ? (days % 10 == 5 ? 30 : 29) : (days % 10 == 3 ? 29 : 30);
            ofYear = true;
        }
        break;
    }
    case 3:
        // Twelve months of 30 days, then five complementary days (six in the
        // leap years III, VII, XI and XV).
        length = month <= 12 ? 30 : (year == 3 || year == 7 || year == 11 || year == 15 ? 6 : 5);
        break;
    default: {
        static const int kMonths[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        length = kMonths[month];
        // 29 February of a year that is a leap year by no reckoning: Julian
        // years every fourth; the civil calendar also before 1753 (the later
        // changeover) and in every fourth century afterwards. A dual year is
        // the later one (February 1634/35 is in 1635).
        if (month == 2 && day == 29 && !bc && year > 0) {
            const bool leap = year % 4 == 0 && (calendar == 1 || year <= 1752 || year % 100 != 0 || year % 400 == 0);
            if (!leap) {
                length = 28;
                ofYear = true;
            }
        }
        break;
    }
    }
    if (day > length)
        return fail(ofYear ? QStringLiteral("%1 %2 has %3 days").arg(name).arg(int(year)).arg(length)
                           : QStringLiteral("%1 has %2 days").arg(name).arg(length));
    return true;
}

void DTDate::Normalise()
{
    if (empty || bc || calendar != 0)
        return;
    if (year == 0)
        year = 1;
    if (month > 12)
        month = 12;
    if (day > kLeapMonths[month])
        day = quint8(kLeapMonths[month]);
    if (month == 2 && day == 29 && !IsLeapYear(year))
        day = 28;
}

int DTDate::GetDayNumber() const
{
    if (empty || bc || calendar != 0 || !IsValid())
        return -1;
    const int y = year;
    const int m = month ? month : 1;
    const int d = day ? day : 1;
    const int *table = IsLeapYear(y) ? kLeapMonths : kCommonMonths;
    int doy = d;
    for (int i = 1; i < m; ++i)
        doy += table[i];
    const int y1 = y - 1;
    if (!onOrAfterChangeover(y, m, d))
        return 365 * y1 + y1 / 4 + doy;
    return 365 * y1 + y1 / 4 - y1 / 100 + y1 / 400 + 2 + doy;
}

int DTDate::GetDayOfWeek() const
{
    if (bc || year == 0 || empty || calendar != 0 || day == 0)
        return 0;
    const int n = GetDayNumber();
    if (n < 0)
        return 0;
    return ((n % 7) + 5) % 7 + 1;
}

// Hebrew, French and unknown-calendar years are not Gregorian-like numbers: across
// calendars they are compared by their approximate Gregorian year. Julian and
// Gregorian dates share the numbering: Compare takes two whole days as the
// days they are (WholeDayNumber), SortCompare and partial dates as they are
// written (a sort needs one consistent order).
static bool needsConversion(const DTDate &a, const DTDate &b)
{
    return a.calendar != b.calendar && (a.calendar > 1 || b.calendar > 1);
}

// Orders by era, then year (B.C. years count down); 0 for the same year.
static int compareEraYear(const DTDate &a, const DTDate &b)
{
    if (a.bc != b.bc)
        return a.bc ? -1 : 1;
    if (a.year != b.year) {
        if (a.bc)
            return a.year > b.year ? -1 : 1;
        return a.year < b.year ? -1 : 1;
    }
    return 0;
}

// The day count GetDayNumber gives of a whole A.D. date of the Gregorian
// (calendar 0, under the changeover) or the Julian calendar (1); -1 for any
// other, a part missing or a day its month does not have.
static int WholeDayNumber(const DTDate &d)
{
    if (d.empty || d.bc || !d.year || !d.month || !d.day || d.month > 12)
        return -1;
    if (d.calendar == 0)
        return d.GetDayNumber();
    if (d.calendar != 1)
        return -1;
    const int y = d.year;
    const int *table = y % 4 == 0 ? kLeapMonths : kCommonMonths;
    if (d.day > table[d.month])
        return -1;
    int doy = d.day;
    for (int i = 1; i < d.month; ++i)
        doy += table[i];
    const int y1 = y - 1;
    return 365 * y1 + y1 / 4 + doy;
}

int DTDate::Compare(const DTDate &o) const
{
    if (empty || o.empty)
        return 0;
    // A Julian and a Gregorian day: compared as the days they are (the
    // Julian 20 March 1800 is the Gregorian 1 April).
    if (calendar != o.calendar && calendar <= 1 && o.calendar <= 1) {
        const int a = WholeDayNumber(*this), b = WholeDayNumber(o);
        if (a >= 0 && b >= 0)
            return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (needsConversion(*this, o)) {
        DTDate a = *this, b = o;
        a.ToGregorianApprox();
        b.ToGregorianApprox();
        return a.Compare(b);
    }
    if (const int r = compareEraYear(*this, o))
        return r;
    if (!month || !o.month)
        return 0;
    if (month != o.month)
        return month < o.month ? -1 : 1;
    if (day && o.day && day != o.day)
        return day < o.day ? -1 : 1;
    return 0;
}

int DTDate::SortCompare(const DTDate &o) const
{
    if (empty)
        return o.empty ? 0 : -1;
    if (o.empty)
        return 1;
    if (needsConversion(*this, o)) {
        DTDate a = *this, b = o;
        a.ToGregorianApprox();
        b.ToGregorianApprox();
        return a.SortCompare(b);
    }
    if (const int r = compareEraYear(*this, o))
        return r;
    if (!month)
        return o.month ? -1 : 0;
    if (!o.month)
        return 1;
    if (month != o.month)
        return month < o.month ? -1 : 1;
    if (!day)
        return o.day ? -1 : 0;
    if (!o.day)
        return 1;
    if (day != o.day)
        return day < o.day ? -1 : 1;
    return 0;
}

bool DTDate::IsIdentical(const DTDate &o) const
{
    return bc == o.bc && dual == o.dual && calendar == o.calendar && month == o.month
        && day == o.day && year == o.year;
}

bool DTDate::Relates(int relation, const DTDate &other) const
{
    if (empty || other.empty)
        return false;
    if (calendar != other.calendar) {
        DTDate a = *this;
        DTDate b = other;
        a.ToGregorianApprox();
        b.ToGregorianApprox();
        return a.Relates(relation, b);
    }
    // Ordering of this against other on the parts both know: -1, 0 (same), 1;
    // 2 when undecided (a part unknown on either side).
    auto order = [&]() {
        if (bc != other.bc)
            return bc ? -1 : 1;
        if (year != other.year) {
            if (bc)
                return year < other.year ? 1 : -1;
            return year > other.year ? 1 : -1;
        }
        if (!month || !other.month)
            return 2;
        if (month != other.month)
            return month > other.month ? 1 : -1;
        if (!day || !other.day)
            return 2;
        if (day != other.day)
            return day > other.day ? 1 : -1;
        return 0;
    };
    switch (relation) {
    case 3:
        if (bc != other.bc || year != other.year)
            return false;
        if (!other.month)
            return true;
        return month == other.month && (!other.day || day == other.day);
    case 4:
        return order() == 1;
    case 5:
        return order() == -1;
    default:
        return false;
    }
}

void DTDate::ToGregorianApprox()
{
    switch (calendar) {
    case 0:
        return;
    case 1:
        break;
    case 2:
        year = quint16(year > 3761 ? year - 3761 : 1);
        month = day = 0;
        break;
    case 3:
        year = quint16(qMin(9999, year + 1791));
        month = day = 0;
        break;
    default:
        month = day = 0;
        break;
    }
    calendar = 0;
}

void DTDate::AddYMD(int years, int months, int days)
{
    if (!years && !months && !days)
        return;
    if (empty)
        return;
    if (bc) {
        const long long y = static_cast<long long>(year) - years;
        if (y > 9999) {
            year = 9999;
        } else if (y < -9999) {
            bc = 0;
            year = 9999;
            month = day = 0;
        } else if (y <= 0) {
            bc = 0;
            year = quint16(-y);
            month = day = 0;
        } else {
            year = quint16(y);
        }
        return;
    }
    long long yl = static_cast<long long>(year) + years;
    if (yl > 9999)
        yl = 9999;
    auto toBc = [this](long long neg) {
        bc = 1;
        year = quint16(neg < -9999 ? 9999 : -neg);
        month = day = 0;
    };
    if (yl < 0) {
        toBc(yl);
        return;
    }
    int y = int(yl);
    int m = month;
    if (m != 0 && months != 0) {
        long long ml = static_cast<long long>(m) + months;
        if (ml < 1) {
            const long long k = (-ml) / 12 + 1;
            y -= int(qMin<long long>(k, 100000));
            ml += 12 * k;
        } else if (ml > 12) {
            const long long k = (ml - 13) / 12 + 1;
            y += int(qMin<long long>(k, 100000));
            ml -= 12 * k;
        }
        m = int(ml);
        if (y > 9999)
            y = 9999;
        if (y < 0) {
            toBc(y);
            return;
        }
    }
    if (day != 0 && m >= 1 && m <= 12 && days != 0) {
        // Any shift beyond the year range clamps anyway; bounding it keeps the loop short.
        long long dl = static_cast<long long>(day) + clampInt(days, -3700000, 3700000);
        while (dl < 1) {
            if (--m == 0) {
                m = 12;
                --y;
            }
            dl += MonthLength(m, y);
            if (y < 0) {
                toBc(y);
                return;
            }
        }
        while (dl > MonthLength(m, y)) {
            dl -= MonthLength(m, y);
            if (++m == 13) {
                m = 1;
                ++y;
            }
            if (y > 9999) {
                y = 9999;
                m = 12;
                dl = 31;
                break;
            }
        }
        day = quint8(dl);
    }
    year = quint16(y);
    month = quint8(m);
    if (month == 2 && day == 29 && !IsLeapYear(year)) {
        if (days > 0) {
            month = 3;
            day = 1;
        } else {
            day = 28;
        }
    }
    Normalise();
}

void DTDate::StepBack()
{
    if (!month)
        AddYMD(-1, 0, 0);
    else if (day)
        AddYMD(0, 0, -1);
    else
        AddYMD(0, -1, 0);
}

void DTDate::StepForward()
{
    if (!month)
        AddYMD(1, 0, 0);
    else if (day)
        AddYMD(0, 0, 1);
    else
        AddYMD(0, 1, 0);
}

bool DTDate::DiffYMD(const DTDate &e, int &years, int &months, int &days) const
{
    years = months = days = 0;
    if (empty || e.empty)
        return false;
    years = int(year) - int(e.year);
    if (month && e.month) {
        months = int(month) - int(e.month);
        if (months < 0) {
            months += 12;
            --years;
        }
        if (day && e.day) {
            days = int(day) - int(e.day);
            if (days < 0) {
                const int prev = (e.month <= 1 || e.month > 12) ? 12 : e.month - 1;
                days += kCommonMonths[prev];
                if (--months < 0) {
                    months += 12;
                    --years;
                }
            }
        }
    }
    months = clampInt(months, 0, 12);
    days = clampInt(days, 0, 31);
    return true;
}

bool DTDate::DiffYMDApprox(const DTDate &other, int &years, int &months, int &days,
                           bool &thisIsEarlier) const
{
    years = months = days = 0;
    thisIsEarlier = false;
    if (empty || other.empty)
        return false;
    thisIsEarlier = Compare(other) < 0;
    const DTDate &later = thisIsEarlier ? other : *this;
    const DTDate &earlier = thisIsEarlier ? *this : other;
    years = int(later.year) - int(earlier.year);
    if (calendar == other.calendar && month && other.month && !bc && !other.bc
        && calendar == 0) {
        months = int(later.month) - int(earlier.month);
        if (months < 0) {
            months += 12;
            --years;
        }
        if (later.day && earlier.day) {
            days = int(later.day) - int(earlier.day);
            if (days < 0) {
                days += 30;
                if (--months < 0) {
                    months += 12;
                    --years;
                }
            }
        }
    }
    return true;
}

bool DTDate::DiffDays(const DTDate &other, int &days, bool &thisIsEarlier) const
{
    days = 0;
    thisIsEarlier = false;
    if (empty || other.empty)
        return false;
    if (calendar == 0 && other.calendar == 0 && !bc && !other.bc) {
        const int a = GetDayNumber();
        const int b = other.GetDayNumber();
        if (a < 0 || b < 0)
            return false;
        days = a > b ? a - b : b - a;
        thisIsEarlier = a < b;
        return true;
    }
    int y, m, d;
    if (!DiffYMDApprox(other, y, m, d, thisIsEarlier))
        return false;
    days = 365 * y + 30 * m + d;
    return true;
}

int DTDate::DiffYears(const DTDate &other, bool *eitherEmpty) const
{
    if (empty || other.empty) {
        if (eitherEmpty)
            *eitherEmpty = true;
        return 0;
    }
    if (eitherEmpty)
        *eitherEmpty = false;
    const bool thisEarlier = Compare(other) < 0;
    const DTDate &later = thisEarlier ? other : *this;
    const DTDate &earlier = thisEarlier ? *this : other;
    int r = int(later.year) - int(earlier.year);
    if (calendar == other.calendar && later.month && earlier.month) {
        const bool before = later.month < earlier.month
            || (later.month == earlier.month && later.day && earlier.day
                && later.day < earlier.day);
        if (before) {
            if (r > 0)
                --r;
            else if (r < 0)
                ++r;
        }
    }
    return thisEarlier ? -r : r;
}

bool DTDate::GetAgeRange(const DTDate &earlier, int &minimum, int &maximum, int &years) const
{
    const int sy = bc ? -int(year) : int(year);
    const int se = earlier.bc ? -int(earlier.year) : int(earlier.year);
    const int y = sy - se;
    const int thisEarliest = (month ? month : 1) * 1000 + (day ? day : 1);
    const int thisLatest = (month ? month : 12) * 1000 + (day ? day : 999);
    const int eEarliest = (earlier.month ? earlier.month : 1) * 1000 + (earlier.day ? earlier.day : 1);
    const int eLatest = (earlier.month ? earlier.month : 12) * 1000 + (earlier.day ? earlier.day : 999);
    minimum = thisEarliest < eLatest ? y - 1 : y;
    maximum = thisLatest >= eEarliest ? y : y - 1;
    years = qMin(y, maximum);
    if (minimum < 0 && maximum >= 0) {
        minimum = 0;
        years = 0;
    }
    return true;
}

DTDate DTDate::Midpoint(const DTDate &other) const
{
    if (empty || other.empty)
        return DTDate();
    const bool thisFirst = *this < other;
    const DTDate &base = thisFirst ? *this : other;
    const DTDate &later = thisFirst ? other : *this;
    int y, m, d;
    later.DiffYMD(base, y, m, d);
    const int mm = m + ((y % 2 != 0) ? 12 : 0);
    const int mh = clampInt(mm / 2, 0, 12);
    const int dd = d + ((mm % 2 != 0) ? 30 : 0);
    const int dh = clampInt(dd / 2, 0, 31);
    DTDate r = base;
    r.AddYMD(y / 2, mh, dh);
    return r;
}

namespace {

// Today's date, read again from the clock at most once a second on each
// thread: the local time's conversion takes a lock of the C library's, which
// threads testing many dates at once (the record grid's year filter) would
// queue on.
QDate Today()
{
    thread_local qint64 until = 0;   // ms since the epoch
    thread_local QDate today;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now >= until || now < until - 1000) {   // also when the clock was set back
        today = QDate::currentDate();
        until = now + 1000;
    }
    return today;
}

} // namespace

int DTDate::IsPast() const
{
    if (empty || year == 0)
        return 2;
    if (bc)
        return 1;
    const QDate today = Today();
    if (year != today.year())
        return int(year) < today.year() ? 1 : 0;
    if (!month)
        return 2;
    if (month != today.month())
        return int(month) < today.month() ? 1 : 0;
    if (!day)
        return 2;
    return int(day) < today.day() ? 1 : 0;
}

void DTDate::SetFromDateTime(double value, bool valid)
{
    Clear();
    if (!valid || !std::isfinite(value))
        return;
    // Automation dates count days from 30 December 1899; the fraction is the time.
    const double whole = std::floor(value);
    if (whole < -700000.0 || whole > 3000000.0)
        return;
    SetFromDate(QDate(1899, 12, 30).addDays(qint64(whole)));
}

void DTDate::SetFromDate(const QDate &date)
{
    Clear();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return;
    *this = make(date.day(), date.month(), date.year());
}

void DTDate::GetCalendarName(QString &out) const
{
    out.clear();
    if (empty)
        return;
    switch (calendar) {
    case 0: out = QStringLiteral("Gregorian"); break;
    case 1: out = QStringLiteral("Julian"); break;
    case 2: out = QStringLiteral("Hebrew"); break;
    case 3: out = QStringLiteral("French"); break;
    default: break;
    }
}

void DTDate::SetCalendarByName(const QString *name)
{
    calendar = 0;
    if (!name)
        return;
    if (name->compare(QLatin1String("Julian"), Qt::CaseInsensitive) == 0)
        calendar = 1;
    else if (name->compare(QLatin1String("Hebrew"), Qt::CaseInsensitive) == 0)
        calendar = 2;
    else if (name->compare(QLatin1String("French"), Qt::CaseInsensitive) == 0)
        calendar = 3;
}
