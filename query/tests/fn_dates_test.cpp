// Date and age functions on the functions fixture: dates from numbers, parts,
// day numbers and weekdays, spans, ages, estimates, life dates and change stamps.

#include "functions_fixture.h"

#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/values/datenode.h"

#include <QDate>

#include <algorithm>
#include <vector>

namespace {

using QueryFnTest::FnCase;
using QueryFnTest::FunctionsFixture;

class FnDatesTest : public FunctionsFixture {};

TEST_F(FnDatesTest, DatesFromNumbers)
{
    // Dates are shown in the short style ("3 May 1850").
    const FnCase cases[] = {
        {"=Date(1900, 2, 30)", 1, "Feb 1900"},        // day dropped, month kept
        {"=Date(1900, 13, 5)", 1, "1900"},            // month and day dropped
        {"=Date(1899, 2, 29)", 1, "29 Feb 1899"},     // February has 29 days here
        {"=Date(1900, 0, 5)", 1, "1900"},             // a day without a month
        {"=Date(1900, -1)", 1, "1900"},
        {"=Date(1900, 4, -2)", 1, "Apr 1900"},
        {"=Date(1900, 4, 31)", 1, "Apr 1900"},
        {"=DateAt(Year(%INDI.BIRT.DATE%), 6)", 4, ""},   // a null year
        {"=DateAt(1900, 6, 15)", 1, "15 Jun 1900"},
        {"=NullDate(Date(%INDI.BIRT.DATE%))", 4, "Y"},
        {"=NullDate(Date(%INDI.BIRT.DATE%))", 1, ""},
    };
    RunCases(cases);
}

TEST_F(FnDatesTest, PartsOfDates)
{
    const FnCase cases[] = {
        {"=Month(Date(1900))", 1, ""},
        {"=Year(Date(1900))", 1, "1900"},
        {"=Day(Date(1900, 5))", 1, ""},
        {"=Day(Date(1900, 5, 7))", 1, "7"},
        {"=Month(%INDI.BIRT.DATE%)", 2, "5"},
        {"=Year(%INDI.BIRT.DATE%)", 4, ""},           // no birth date
        {"=DayOfWeek(Date(2000, 1, 1))", 1, "Saturday"},
        {"=DayOfWeek(Date(2000, 1))", 1, ""},
        {"=DayNumber(Date(2000, 1))", 1, ""},           // incomplete
        {"=Number(DayNumber(Date(2000, 1, 2)) - DayNumber(Date(2000, 1, 1)))", 1, "1"},
        {"=Number(DayNumber(Date(2001, 1, 1)) - DayNumber(Date(2000, 1, 1)))", 1, "366"},
        {"=Text(CalcDate(Date(1900, 1, 31), 0, 1))", 1, "28 Feb 1900"},
        {"=Text(CalcDate(Date(1900, 6, 1), 1, 0, 10))", 1, "11 Jun 1901"},
        {"=Text(CalcDate(Date(1900, 6, 1)))", 1, "1 Jun 1900"},
        {"=Text(CalcDate(%INDI.BIRT.DATE%, 1))", 4, ""},    // an empty date stays empty
    };
    RunCases(cases);
}

TEST_F(FnDatesTest, Timespans)
{
    const FnCase cases[] = {
        {"=Timespan(Date(1900, 6, 1), Date(1899, 6, 2), YEARS)", 1, "0"},
        {"=Timespan(Date(1900, 6, 1), Date(1899, 6, 2), DAYS)", 1, "-364"},
        {"=Timespan(Date(1899, 6, 2), Date(1900, 6, 1), DAYS)", 1, "364"},
        {"=Timespan(Date(1850, 3, 10), Date(1900, 6, 1), YEARS)", 1, "50"},
        {"=Timespan(Date(1850, 3, 10), Date(1900, 6, 1), MONTHS)", 1, "602"},
        {"=Timespan(Date(1900, 6, 1), Date(1850, 3, 10), MONTHS)", 1, "-602"},
        {"=Timespan(Date(1850), Date(1852, 3), DAYS)", 1, "730"},     // incomplete: 2 years
        {"=Timespan(Date(1850), %INDI.BIRT.DATE%, YEARS)", 4, ""},   // an empty date
        {"=Timespan(%INDI.BIRT.DATE%, %INDI.DEAT.DATE%, YEARS)", 1, "60"},
    };
    RunCases(cases);
}

TEST_F(FnDatesTest, AgesAndEstimates)
{
    const FnCase cases[] = {
        {"=AgeAt(%INDI%, Date(1900, 6, 1))", 2, "50"},
        {"=AgeAt(%INDI%, Date(1900, 4, 1))", 2, "49"},
        {"=AgeAt(%INDI%, Date(1900))", 4, ""},                       // no birth date
        {"=AgeAt(%INDI%, %INDI.DEAT.DATE%)", 2, ""},                 // no date
        {"=Year(EstimatedBirthDate(%INDI%, EARLIEST))", 2, "1850"},  // a recorded birth
        {"=Text(EstimatedBirthDate(%INDI%, MID))", 2, "3 May 1850"},
        {"=Year(EstimatedDeathDate(%INDI%, LATEST))", 1, "1910"},
        {"=EstimatedAgeAt(%INDI%, Date(1900, 4, 1), MIN)", 2, "49"},
        {"=EstimatedAgeAt(%INDI%, Date(1900, 6, 1), MAX)", 2, "50"},
        {"=EstimatedAgeAt(%INDI%, %INDI.DEAT.DATE%, AVG)", 2, ""},   // no date
    };
    RunCases(cases);
    // The middle estimate lies between the earliest and the latest.
    for (int id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        const QString e = Eval(QStringLiteral("=Number(DayNumber(EstimatedBirthDate(%INDI%, EARLIEST)))"), id);
        const QString m = Eval(QStringLiteral("=Number(DayNumber(EstimatedBirthDate(%INDI%, MID)))"), id);
        const QString l = Eval(QStringLiteral("=Number(DayNumber(EstimatedBirthDate(%INDI%, LATEST)))"), id);
        if (e.isEmpty() || l.isEmpty()) {
            EXPECT_EQ(m, QString());
            continue;
        }
        if (!m.isEmpty()) {
            EXPECT_LE(e.toInt(), m.toInt());
            EXPECT_LE(m.toInt(), l.toInt());
        }
    }
}

TEST_F(FnDatesTest, LifeDates)
{
    const FnCase cases[] = {
        {"=LifeDates(%INDI%)", 1, "1850-1910"},
        {"=LifeDates2(%INDI%)", 1, "1850-1910"},
        {"=LifeDates(%INDI%)", 4, ""},
        {"=LifeDates2(%INDI%)", 4, " - "},
    };
    RunCases(cases);
}

TEST_F(FnDatesTest, TodayAndLastUpdated)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Eval(QStringLiteral("=Year(Today())")), QString::number(today.year()));
    EXPECT_EQ(Eval(QStringLiteral("=Day(Today())")), QString::number(today.day()));
    // Read from a file without change stamps: the null time.
    EXPECT_EQ(Eval(QStringLiteral("=LastUpdated(%INDI%)")), QString());
    Ind(3)->SetChangeTime(QDateTime(QDate(2020, 5, 17), QTime(13, 45)));
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=LastUpdated(%INDI%)")));
    CQkEvalContext context{Ind(3), 0, nullptr, nullptr};
    const CQkTime t = expr.EvaluateTime(context);
    EXPECT_EQ(t.status, 0);
    EXPECT_DOUBLE_EQ(t.value, QDate(1899, 12, 30).daysTo(QDate(2020, 5, 17)) + (13 * 60 + 45) / 1440.0);
    EXPECT_EQ(Eval(QStringLiteral("=Year(LastUpdated(%INDI%))"), 3), QStringLiteral("2020"));
}

} // namespace

namespace {

// Catches a LifeDates() column sorted by its text: "c. 1845" and "aft 1869"
// went to the top of a descending sort, above 1915.
TEST_F(FnDatesTest, LifeDatesCompareByTheirDates)
{
    CDateNode *mary = Ind(2)->GetBirthDate();
    CDateNode *william = Ind(3)->GetBirthDate();
    ASSERT_TRUE(mary && william);
    const QString maryWas = mary->ToGedcom(), williamWas = william->ToGedcom();
    mary->SetFromGedcomValue(QStringLiteral("ABT 1845"));
    william->SetFromGedcomValue(QStringLiteral("AFT 1869"));
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=LifeDates(%INDI%)")));
    auto compare = [&](int a, int b) {
        return expr.CompareRecords(CQkEvalContext{Ind(a), 0, nullptr, nullptr},
                                   CQkEvalContext{Ind(b), 0, nullptr, nullptr});
    };
    EXPECT_EQ(compare(2, 6), -1);   // c. 1845 before 1 June 1849
    EXPECT_EQ(compare(3, 5), -1);   // after 1869 before 1915
    EXPECT_EQ(compare(3, 1), 1);    // after 1869 after 1850
    EXPECT_EQ(compare(4, 1), -1);   // no dates first
    EXPECT_EQ(compare(1, 1), 0);
    // A descending sort of the column.
    std::vector<int> ids = {2, 1, 5, 3, 6};
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) { return compare(a, b) > 0; });
    EXPECT_EQ(ids, (std::vector<int>{5, 3, 1, 6, 2}));
    mary->SetFromGedcomValue(maryWas);
    william->SetFromGedcomValue(williamWas);
}

// An individual known only by a death stands a life span earlier: with the
// average life span 50, John (no birth, d 1910) sorts as 1860, after Pierre
// (1849) and before William (1880); with 70 he sorts as 1840, first. With
// EXT the estimates place Alice (no dates, daughter of parents born 1850)
// after Pierre; without them she has no date and sorts first.
TEST_F(FnDatesTest, LifeDatesSortByAverageLifeSpanAndEstimates)
{
    CDateNode *john = Ind(1)->GetBirthDate();
    ASSERT_TRUE(john);
    const QString johnWas = john->ToGedcom();
    const int avgWas = LifeDateSettings::stdLifespanAvg;
    john->SetFromGedcomValue(QString());
    auto compare = [&](const char *text, int a, int b) {
        CQkExpr expr;
        EXPECT_TRUE(expr.Compile(QString::fromLatin1(text)));
        return expr.CompareRecords(CQkEvalContext{Ind(a), 0, nullptr, nullptr},
                                   CQkEvalContext{Ind(b), 0, nullptr, nullptr});
    };
    LifeDateSettings::stdLifespanAvg = 50;
    EXPECT_EQ(compare("=LifeDates(%INDI%)", 1, 6), 1);
    EXPECT_EQ(compare("=LifeDates(%INDI%)", 1, 3), -1);
    EXPECT_EQ(compare("=LifeDates2(%INDI%)", 1, 6), 1);
    LifeDateSettings::stdLifespanAvg = 70;
    EXPECT_EQ(compare("=LifeDates(%INDI%)", 1, 6), -1);
    EXPECT_EQ(compare("=LifeDates(%INDI%)", 4, 6), -1);
    EXPECT_EQ(compare("=LifeDates(%INDI%,EXT)", 4, 6), 1);
    LifeDateSettings::stdLifespanAvg = avgWas;
    john->SetFromGedcomValue(johnWas);
}

} // namespace
