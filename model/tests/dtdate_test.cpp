#include "model/dates/dtdate.h"
#include "model/tests/dates_fixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

using DateTestHelpers::D;

// Sets the date settings for one test and restores them afterwards.
class Scoped1582Setting
{
public:
    explicit Scoped1582Setting(bool use1582) : m_saved(dateSettings())
    {
        DateSettings s = m_saved;
        s.use1582 = use1582;
        setDateSettings(s);
    }
    ~Scoped1582Setting() { setDateSettings(m_saved); }

private:
    DateSettings m_saved;
};

DTDate J(int day, int month, int year)
{
    return DTDate::make(day, month, year, false, DTCalendar::Julian);
}

} // namespace

// A new or cleared date must be exactly the empty state, whatever it held before.
TEST(DTDate, ConstructionAndClear_GiveTheEmptyState)
{
    DTDate d;
    EXPECT_TRUE(d.empty);
    EXPECT_EQ(d.year, 0);
    DTDate e = DTDate::make(5, 3, 1900, true, DTCalendar::Hebrew);
    e.dual = 1;
    e.Clear();
    EXPECT_TRUE(e.empty);
    EXPECT_FALSE(e.bc);
    EXPECT_FALSE(e.dual);
    EXPECT_EQ(e.calendar, 0u);
    EXPECT_EQ(e.month + e.day + e.year, 0);
}

// The 1582/1752 choice changes which century years are leap years.
TEST(DTDate, IsLeapYear_FollowsTheChangeoverSetting)
{
    struct Case { int year; bool leap1582; bool leap1752; };
    const Case cases[] = {
        {1500, true, true}, {1580, true, true}, {1600, true, true}, {1700, false, true},
        {1752, true, true}, {1800, false, false}, {1900, false, false}, {2000, true, true},
        {1999, false, false}, {4, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        {
            Scoped1582Setting s(true);
            EXPECT_EQ(DTDate::IsLeapYear(c.year), c.leap1582);
        }
        {
            Scoped1582Setting s(false);
            EXPECT_EQ(DTDate::IsLeapYear(c.year), c.leap1752);
        }
    }
}

// Validity and its messages under both changeovers, including the cut days.
TEST(DTDate, IsValid_ReportsTheFirstFailureWithItsMessage)
{
    struct Case { DTDate date; bool use1582; bool valid; const char *messagePart; };
    const Case cases[] = {
        {D(29, 2, 1700), true, false, "1700 was not a leap year, so 29 Feb 1700"},
        {D(29, 2, 1700), false, true, ""},
        {D(29, 2, 1900), true, false, "1900 is not a leap year."},
        {D(29, 2, 1900), false, false, "29th February is only valid on leap years.  1900 is not"},
        {D(10, 10, 1582), true, false, "October 5th-14th 1582 are not valid dates."},
        {D(10, 10, 1582), false, true, ""},
        {D(4, 10, 1582), true, true, ""},
        {D(15, 10, 1582), true, true, ""},
        {D(10, 9, 1752), false, false, "September 3rd-September 13th 1752 are not valid dates."},
        {D(10, 9, 1752), true, true, ""},
        {D(2, 9, 1752), false, true, ""},
        {D(14, 9, 1752), false, true, ""},
        {D(1, 1, 0), false, false, "There is no year zero."},
        {D(1, 13, 1900), false, false, "13 is not a valid month number."},
        {D(30, 2, 1900), false, false, "30 is not a valid day number."},
        {D(5, 0, 1900), false, false, "5 is not a valid day number."},
        {D(29, 2, 5), false, false, "0005 is not a leap year."},
        // B.C. and non-Gregorian dates are not checked.
        {D(30, 2, 0, true), false, true, ""},
        {J(30, 2, 0), false, true, ""},
        {DTDate(), false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.ToGedcom().toStdString() + (c.use1582 ? " /1582" : " /1752"));
        Scoped1582Setting s(c.use1582);
        QString message = QStringLiteral("untouched");
        EXPECT_EQ(c.date.IsValid(&message), c.valid);
        if (c.valid)
            EXPECT_EQ(message, QStringLiteral("untouched"));
        else
            EXPECT_TRUE(message.contains(QLatin1String(c.messagePart))) << message.toStdString();
    }
}

// A dual-dated year is checked like any other (29 Feb 1751/52 is not exempt).
TEST(DTDate, IsValid_DualYearIsNotExempt)
{
    Scoped1582Setting s(false);
    DTDate d = D(29, 2, 1753);
    d.dual = 1;
    EXPECT_FALSE(d.IsValid());
}

TEST(DTDate, Normalise_ClampsGregorianDatesOnly)
{
    Scoped1582Setting s(false);
    DTDate a = D(31, 13, 0);
    a.Normalise();
    EXPECT_TRUE(a.IsIdentical(D(31, 12, 1)));
    DTDate b = D(30, 2, 1900);
    b.Normalise();
    EXPECT_TRUE(b.IsIdentical(D(28, 2, 1900)));
    DTDate c = J(30, 2, 1900);
    c.Normalise();
    EXPECT_EQ(c.day, 30);
}

// Day numbers are the fixed points of the calendar reckoning.
TEST(DTDate, GetDayNumber_MatchesTheChangeoverCheckpoints)
{
    {
        Scoped1582Setting s(true);
        EXPECT_EQ(D(1, 1, 1).GetDayNumber(), 1);
        EXPECT_EQ(D(4, 10, 1582).GetDayNumber(), 577737);
        EXPECT_EQ(D(15, 10, 1582).GetDayNumber(), 577738);
        EXPECT_EQ(D(10, 10, 1582).GetDayNumber(), -1);
        EXPECT_EQ(D(0, 0, 1583).GetDayNumber(), D(1, 1, 1583).GetDayNumber());
    }
    {
        Scoped1582Setting s(false);
        EXPECT_EQ(D(2, 9, 1752).GetDayNumber(), 639798);
        EXPECT_EQ(D(14, 9, 1752).GetDayNumber(), 639799);
        EXPECT_EQ(D(10, 9, 1752).GetDayNumber(), -1);
        EXPECT_EQ(D(10, 10, 1582).GetDayNumber(), D(9, 10, 1582).GetDayNumber() + 1);
    }
    EXPECT_EQ(D(1, 1, 1900, true).GetDayNumber(), -1);
    EXPECT_EQ(J(1, 1, 1900).GetDayNumber(), -1);
    EXPECT_EQ(DTDate().GetDayNumber(), -1);
}

// After the changeover the count must agree with the proleptic Gregorian calendar.
TEST(DTDate, GetDayNumber_AgreesWithQDateAfterTheChangeover)
{
    for (bool use1582 : {true, false}) {
        Scoped1582Setting s(use1582);
        const QDate base(1800, 1, 1);
        const int baseN = D(1, 1, 1800).GetDayNumber();
        for (int offset : {0, 59, 60, 365, 36524, 73048, 80000, 83000}) {
            const QDate q = base.addDays(offset);
            SCOPED_TRACE(q.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(D(q.day(), q.month(), q.year()).GetDayNumber() - baseN, offset);
        }
    }
}

TEST(DTDate, GetDayOfWeek_SundayIsOne)
{
    Scoped1582Setting s(false);
    EXPECT_EQ(D(14, 9, 1752).GetDayOfWeek(), 5);   // Thursday
    EXPECT_EQ(D(2, 9, 1752).GetDayOfWeek(), 4);    // Wednesday, the day before
    EXPECT_EQ(D(1, 1, 1).GetDayOfWeek(), 7);       // Saturday
    for (const QDate &q : {QDate(1900, 3, 5), QDate(2000, 2, 29), QDate(2026, 12, 14)})
        EXPECT_EQ(D(q.day(), q.month(), q.year()).GetDayOfWeek(), q.dayOfWeek() % 7 + 1);
    EXPECT_EQ(D(0, 3, 1900).GetDayOfWeek(), 0);
    EXPECT_EQ(D(5, 3, 1900, true).GetDayOfWeek(), 0);
    EXPECT_EQ(D(5, 3, 1900).GetDayOfWeekName(), QStringLiteral("Monday"));
}

// Compare treats unknown parts as equal; SortCompare puts them first.
TEST(DTDate, CompareAndSortCompare_TreatUnknownPartsDifferently)
{
    struct Case { DTDate a; DTDate b; int compare; int sort; };
    const Case cases[] = {
        {D(0, 0, 1900), D(5, 3, 1900), 0, -1},
        {D(0, 3, 1900), D(5, 3, 1900), 0, -1},
        {D(5, 3, 1900), D(0, 3, 1900), 0, 1},
        {D(0, 0, 1900), D(0, 0, 1900), 0, 0},
        {DTDate(), D(1, 1, 1), 0, -1},
        {D(1, 1, 1), DTDate(), 0, 1},
        {D(0, 0, 10, true), D(0, 0, 5, true), -1, -1},
        {D(0, 0, 5, true), D(0, 0, 1), -1, -1},
        {D(4, 3, 1900), D(5, 3, 1900), -1, -1},
        // Julian and Gregorian days are compared as days (the Julian 5 March
        // 1900 is the Gregorian 18 March); sorting keeps their numbers.
        {J(5, 3, 1900), D(5, 3, 1900), 1, 0},
        {J(20, 3, 1800), D(25, 3, 1800), 1, -1},
        {D(5, 3, 1800), J(1, 3, 1800), -1, 1},
        {J(0, 3, 1900), D(5, 3, 1900), 0, -1},
        // Hebrew and French years are compared by their approximate Gregorian year.
        {DTDate::make(1, 1, 5661, false, DTCalendar::Hebrew), D(5, 3, 1950), -1, -1},
        {DTDate::make(1, 1, 5661, false, DTCalendar::Hebrew), D(5, 3, 1900), 0, -1},
        {DTDate::make(1, 1, 12, false, DTCalendar::French), D(0, 0, 1800), 1, 1},
        {DTDate::make(1, 1, 5661, false, DTCalendar::Hebrew),
         DTDate::make(2, 1, 5661, false, DTCalendar::Hebrew), -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.ToGedcom().toStdString() + " vs " + c.b.ToGedcom().toStdString());
        EXPECT_EQ(c.a.Compare(c.b), c.compare);
        EXPECT_EQ(c.a.SortCompare(c.b), c.sort);
        EXPECT_EQ(c.b.SortCompare(c.a), -c.sort);
    }
}

// Sorting partial dates: empty, B.C. descending, then year, unknown month, month, day.
TEST(DTDate, Sort_OrdersPartialDatesTotally)
{
    std::vector<DTDate> v = {D(5, 3, 1900), D(0, 0, 1900), DTDate(), D(0, 3, 1900),
                             D(0, 0, 5, true), D(1, 1, 1), D(0, 0, 10, true), D(4, 3, 1900)};
    std::sort(v.begin(), v.end());
    QStringList got;
    for (const DTDate &d : v)
        got << d.ToGedcom();
    EXPECT_EQ(got.join(QLatin1String(" | ")),
              QStringLiteral(" | 10 B.C. | 5 B.C. | 1 JAN 1 | 1900 | MAR 1900 | 4 MAR 1900 | 5 MAR 1900"));
}

TEST(DTDate, IsIdentical_ComparesEveryStoredPart)
{
    DTDate a = D(5, 3, 1751);
    DTDate b = a;
    EXPECT_TRUE(a.IsIdentical(b));
    b.dual = 1;
    EXPECT_FALSE(a.IsIdentical(b));
    EXPECT_FALSE(a.IsIdentical(J(5, 3, 1751)));
    EXPECT_TRUE(DTDate().IsIdentical(DTDate()));
}

// Calendar arithmetic, including era crossings and the clamps at the range ends.
TEST(DTDate, AddYMD_RollsOverAndClamps)
{
    Scoped1582Setting s(false);
    struct Case { DTDate start; int y, m, d; DTDate expected; };
    const Case cases[] = {
        {D(31, 12, 1999), 0, 0, 1, D(1, 1, 2000)},
        {D(29, 2, 2000), 1, 0, 0, D(28, 2, 2001)},
        {D(0, 3, 1900), 0, -1, 0, D(0, 2, 1900)},
        {D(5, 3, 5), -10, 0, 0, D(0, 0, 5, true)},
        {D(5, 3, 5, true), 10, 0, 0, D(0, 0, 5)},
        {D(5, 3, 5, true), -3, 0, 0, D(5, 3, 8, true)},
        {D(31, 1, 1900), 0, 1, 0, D(28, 2, 1900)},
        {D(1, 3, 1900), 0, 0, -1, D(28, 2, 1900)},
        {D(1, 3, 2000), 0, 0, -1, D(29, 2, 2000)},
        {D(15, 1, 1900), 0, -13, 0, D(15, 12, 1898)},
        {D(15, 11, 1900), 0, 14, 0, D(15, 1, 1902)},
        {D(1, 1, 1900), 0, 0, 365, D(1, 1, 1901)},
        {D(5, 6, 9990), 20, 0, 0, D(5, 6, 9999)},
        {D(5, 6, 100), -20000, 0, 0, D(0, 0, 9999, true)},
        {D(0, 0, 1900), 0, 5, 40, D(0, 0, 1900)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.ToGedcom().toStdString());
        DTDate d = c.start;
        d.AddYMD(c.y, c.m, c.d);
        EXPECT_TRUE(d.IsIdentical(c.expected)) << d.ToGedcom().toStdString();
    }
}

TEST(DTDate, StepBackAndForward_MoveOneUnitOfPrecision)
{
    DTDate y = D(0, 0, 1900), m = D(0, 1, 1900), d = D(1, 1, 1900);
    y.StepForward();
    m.StepBack();
    d.StepBack();
    EXPECT_TRUE(y.IsIdentical(D(0, 0, 1901)));
    EXPECT_TRUE(m.IsIdentical(D(0, 12, 1899)));
    EXPECT_TRUE(d.IsIdentical(D(31, 12, 1899)));
}

TEST(DTDate, Differences_YearsMonthsDays)
{
    Scoped1582Setting s(false);
    int y, m, d;
    ASSERT_TRUE(D(4, 3, 1950).DiffYMD(D(5, 4, 1900), y, m, d));
    EXPECT_EQ(y, 49);
    EXPECT_EQ(m, 10);
    EXPECT_EQ(d, 30); // the 31 days of March (the month before April) borrowed
    EXPECT_FALSE(DTDate().DiffYMD(D(1, 1, 1900), y, m, d));

    bool thisEarlier = false;
    int days = 0;
    ASSERT_TRUE(D(2, 9, 1752).DiffDays(D(14, 9, 1752), days, thisEarlier));
    EXPECT_EQ(days, 1); // the eleven cut days do not count
    EXPECT_TRUE(thisEarlier);
    EXPECT_FALSE(D(5, 9, 1752).DiffDays(D(14, 9, 1752), days, thisEarlier));
    ASSERT_TRUE(J(1, 1, 1900).DiffDays(J(1, 3, 1901), days, thisEarlier));
    EXPECT_EQ(days, 365); // other calendars: whole years only

    // Birthday not yet reached in the later year.
    EXPECT_EQ(D(4, 3, 1950).DiffYears(D(5, 3, 1900)), 49);
    EXPECT_EQ(D(5, 3, 1900).DiffYears(D(4, 3, 1950)), -49);
    EXPECT_EQ(D(0, 0, 1950).DiffYears(D(5, 3, 1900)), 50);
    bool eitherEmpty = false;
    EXPECT_EQ(DTDate().DiffYears(D(1, 1, 1), &eitherEmpty), 0);
    EXPECT_TRUE(eitherEmpty);
    const DTDate other = D(1, 1, 1935);
    EXPECT_EQ(D(1, 1, 1950).PickByYearGap(&other, 'a', 'b', 'c', 'd'), 'c');
    EXPECT_EQ(D(1, 1, 1950).PickByYearGap<char>(nullptr, 'a', 'b', 'c', 'd'), '\0');
}

TEST(DTDate, GetAgeRangeAndMidpoint)
{
    int mn, mx, yrs;
    ASSERT_TRUE(D(0, 0, 1950).GetAgeRange(D(0, 0, 1900), mn, mx, yrs));
    EXPECT_EQ(mn, 49);
    EXPECT_EQ(mx, 50);
    EXPECT_EQ(yrs, 50);
    ASSERT_TRUE(D(1, 6, 1950).GetAgeRange(D(1, 7, 1900), mn, mx, yrs));
    EXPECT_EQ(mn, 49);
    EXPECT_EQ(mx, 49);

    EXPECT_TRUE(D(1, 1, 1900).Midpoint(D(1, 1, 1903)).IsIdentical(D(1, 7, 1901)));
    EXPECT_TRUE(D(1, 1, 1903).Midpoint(D(1, 1, 1900)).IsIdentical(D(1, 7, 1901)));
    EXPECT_TRUE(DTDate().Midpoint(D(1, 1, 1900)).empty);
}

TEST(DTDate, Relates_WithinLaterEarlier)
{
    EXPECT_TRUE(D(5, 3, 1900).Relates(3, D(0, 3, 1900)));
    EXPECT_FALSE(D(0, 3, 1900).Relates(3, D(5, 3, 1900)));
    EXPECT_TRUE(D(0, 0, 1901).Relates(4, D(5, 3, 1900)));
    EXPECT_FALSE(D(0, 0, 1900).Relates(4, D(5, 3, 1900))); // undecided
    EXPECT_TRUE(D(0, 0, 10, true).Relates(5, D(0, 0, 5, true)));
    EXPECT_TRUE(D(0, 0, 5, true).Relates(5, D(0, 0, 1)));
    // Different calendars compare through the approximate Gregorian year.
    DTDate heb = DTDate::make(0, 0, 5661, false, DTCalendar::Hebrew);
    EXPECT_TRUE(heb.Relates(3, D(0, 0, 1900)));
    EXPECT_FALSE(DTDate().Relates(3, D(0, 0, 1900)));
}

TEST(DTDate, ToGregorianApprox_ByCalendar)
{
    DTDate j = J(5, 3, 1700), h = DTDate::make(5, 3, 5661, false, DTCalendar::Hebrew),
           f = DTDate::make(5, 3, 12, false, DTCalendar::French);
    j.ToGregorianApprox();
    h.ToGregorianApprox();
    f.ToGregorianApprox();
    EXPECT_TRUE(j.IsIdentical(D(5, 3, 1700)));
    EXPECT_TRUE(h.IsIdentical(D(0, 0, 1900)));
    EXPECT_TRUE(f.IsIdentical(D(0, 0, 1803)));
}

TEST(DTDate, IsPastAndDateTimeAndCalendarNames)
{
    EXPECT_EQ(D(0, 0, 1900).IsPast(), 1);
    EXPECT_EQ(D(0, 0, 9999).IsPast(), 0);
    EXPECT_EQ(D(0, 0, 5, true).IsPast(), 1);
    EXPECT_EQ(DTDate().IsPast(), 2);
    EXPECT_EQ(D(0, 0, QDate::currentDate().year()).IsPast(), 2);

    DTDate d;
    d.SetFromDateTime(0.0);
    EXPECT_TRUE(d.IsIdentical(D(30, 12, 1899)));
    d.SetFromDateTime(45000.75);
    EXPECT_TRUE(d.IsIdentical(D(15, 3, 2023)));
    d.SetFromDateTime(45000.0, false);
    EXPECT_TRUE(d.empty);

    DTDate c = D(1, 1, 1900);
    const QString heb = QStringLiteral("hEBREW");
    c.SetCalendarByName(&heb);
    EXPECT_EQ(c.Calendar(), DTCalendar::Hebrew);
    QString name;
    c.GetCalendarName(name);
    EXPECT_EQ(name, QStringLiteral("Hebrew"));
    c.SetCalendarByName(nullptr);
    EXPECT_EQ(c.Calendar(), DTCalendar::Gregorian);
    EXPECT_EQ(c.day, 1); // nothing else changes
}
