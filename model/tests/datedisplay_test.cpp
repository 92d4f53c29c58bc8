#include "model/dates/datedisplay.h"
#include "model/tests/dates_fixture.h"

#include "model/values/datenode.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using DateTestHelpers::G;

class ScopedDisplayDateSettings
{
public:
    ScopedDisplayDateSettings(bool circa = true, bool quarters = true, int stdFmt = 2)
        : m_saved(dateSettings())
    {
        DateSettings s = m_saved;
        s.useCirca = circa;
        s.displayQuarterDates = quarters;
        s.stdDateFmt = stdFmt;
        s.shortDateFmt = 1;
        s.shortDateSep = u'/';
        setDateSettings(s);
    }
    ~ScopedDisplayDateSettings() { setDateSettings(m_saved); }

private:
    DateSettings m_saved;
};

QString text(const char *gedcom, int code)
{
    return G(gedcom).GetDisplayText(code);
}

} // namespace

// Every kind under every display code (circa on, "Std Date Fmt" 2).
TEST(DateDisplay, DisplayText_EveryKindEveryCode)
{
    ScopedDisplayDateSettings s(true, true);
    struct Case { const char *gedcom; const char *texts[9]; }; // codes 7..15
    const Case cases[] = {
        {"5 MAR 1900", {"5 March 1900", "5 Mar 1900", "5 Mar 1900", "5 Mar 1900", "3/5/1900",
                        "1900", "5 Mar 1900", "5 Mar 1900", "Date"}},
        {"FROM 1900", {"from 1900", "frm 1900", "frm 1900", "1900-____", "1900-", "1900-",
                       "1900", "", "From"}},
        {"TO 1900", {"to 1900", "to 1900", "to 1900", "____-1900", "-1900", "-1900", "",
                     "1900", "To"}},
        {"FROM 12 JUN 1901 TO 14 MAY 1917",
         {"from 12 June 1901 to 14 May 1917", "frm 12 Jun 1901 to 14 May 1917",
          "frm 1901 to 1917", "1901-1917", "1901-1917", "1901-1917", "12 Jun 1901",
          "14 May 1917", "From/To"}},
        {"FROM 1 JAN 1901 TO 5 MAY 1901",
         {"from 1 January 1901 to 5 May 1901", "frm 1 Jan 1901 to 5 May 1901", "1901", "1901",
          "1901", "1901", "1 Jan 1901", "5 May 1901", "From/To"}},
        {"AFT 5 MAR 1900", {"after 5 March 1900", "aft 5 Mar 1900", "aft 1900", "aft 1900",
                            "aft 1900", "aft 1900", "5 Mar 1900", "", "After"}},
        {"BEF 1900", {"before 1900", "bef 1900", "bef 1900", "bef 1900", "bef 1900",
                      "bef 1900", "", "1900", "Before"}},
        {"BET 1900 AND 1910", {"between 1900 and 1910", "btw 1900 and 1910",
                               "btw 1900 and 1910", "1900-1910", "1900-1910", "1900-1910",
                               "1900", "1910", "Between"}},
        {"ABT 5 MAR 1900", {"circa 5 March 1900", "c. 5 Mar 1900", "c. 5 Mar 1900",
                            "c. 5 Mar 1900", "c. 3/5/1900", "c. 1900", "5 Mar 1900",
                            "5 Mar 1900", "Approx"}},
        {"CAL 1900", {"1900 (calculated)", "1900 (cal)", "1900 (cal)", "1900?", "1900?", "1900?",
                      "1900", "1900", "Calculated"}},
        {"EST 1900", {"1900 (estimated)", "1900 (est)", "1900 (est)", "1900?", "1900?", "1900?",
                      "1900", "1900", "Estimated"}},
        {"INT 1900 (about then)", {"1900 (\"about then\")", "1900 (\"about then\")",
                                   "1900 (int)", "1900?", "1900?", "1900?", "1900", "1900",
                                   "Interpreted Phrase"}},
        {"(unknown)", {"\"unknown\"", "\"unknown\"", "", "____", "", "", "", "", "Phrase"}},
        {"", {"", "", "", "____", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        for (int code = 7; code <= 15; ++code) {
            SCOPED_TRACE(std::string(c.gedcom) + " code " + std::to_string(code));
            EXPECT_EQ(text(c.gedcom, code), QString::fromUtf8(c.texts[code - 7]));
        }
    }
    EXPECT_EQ(text("5 MAR 1900", 0), QStringLiteral("5 March 1900"));
    EXPECT_EQ(text("FROM 1900", 99), QStringLiteral("1900-"));   // other codes: ABBREV2 without ____
    EXPECT_EQ(text("(unknown)", 99), QString());
}

TEST(DateDisplay, ApproxWithoutCircaAndQuarterDates)
{
    {
        ScopedDisplayDateSettings s(false, true);
        EXPECT_EQ(text("ABT 1900", 7), QStringLiteral("1900 (approx.)"));
        EXPECT_EQ(text("ABT 1900", 8), QStringLiteral("1900 (app)"));
        EXPECT_EQ(text("ABT 1900", 10), QStringLiteral("1900?"));
        EXPECT_EQ(text("BET JAN 1900 AND MAR 1900", 7), QStringLiteral("Q1 1900"));
        EXPECT_EQ(text("BET OCT 1900 AND DEC 1900", 12), QStringLiteral("Q4 1900"));
        EXPECT_EQ(text("BET OCT 1900 AND DEC 1900", 13), QStringLiteral("Oct 1900"));
    }
    {
        ScopedDisplayDateSettings s(true, false);
        EXPECT_EQ(text("BET JAN 1900 AND MAR 1900", 7),
                  QStringLiteral("between January 1900 and March 1900"));
    }
    {
        ScopedDisplayDateSettings s(true, true, 1);
        EXPECT_EQ(text("FROM 5 MAR 1900 TO 1910", 7), QStringLiteral("from March 5, 1900 to 1910"));
    }
}

TEST(DateDisplay, FamilySearchCodes)
{
    ScopedDisplayDateSettings s(false, true);
    EXPECT_EQ(text("BET 1900 AND 5 MAR 1910", 50), QStringLiteral("1900-5 Mar 1910"));
    EXPECT_EQ(text("AFT 1900", 49), QStringLiteral("1900-"));
    EXPECT_EQ(text("BEF 1900", 49), QStringLiteral("-1900"));
    EXPECT_EQ(text("ABT 1900", 50), QStringLiteral("1900?"));
    EXPECT_EQ(text("(x)", 50), QString());
}

TEST(DateDisplay, FieldTexts)
{
    ScopedDisplayDateSettings s;
    auto field = [](const char *gedcom, int code) {
        QString out;
        return G(gedcom).GetFieldText(out, code);
    };
    EXPECT_EQ(field("5 MAR 1900", 1), QStringLiteral("5"));
    EXPECT_EQ(field("5 MAR 1900", 2), QStringLiteral("Monday"));
    EXPECT_EQ(field("5 MAR 1900", 3), QStringLiteral("3"));
    EXPECT_EQ(field("5 MAR 1900", 4), QStringLiteral("March"));
    EXPECT_EQ(field("@#DJULIAN@ 5 MAR 1900", 4), QStringLiteral("March"));
    EXPECT_EQ(field("@#DHEBREW@ 5 ELL 5760", 4), QString());
    EXPECT_EQ(field("MAR 1900", 5), QStringLiteral("3/?"));
    EXPECT_EQ(field("MAR 1900", 1), QString());
    EXPECT_EQ(field("ABT 1900", 6), QStringLiteral("1900"));
    EXPECT_EQ(field("FROM 1900 TO 1900", 6), QStringLiteral("1900"));
    EXPECT_EQ(field("FROM 1900 TO 1901", 6), QString());
    EXPECT_EQ(field("BEF 1900", 6), QString());
    EXPECT_EQ(field("BEF 1900", 0), QStringLiteral("before 1900"));
    EXPECT_EQ(field("BEF 1900", 10), QStringLiteral("bef 1900"));
    EXPECT_EQ(DateFormatCodeFromName(QStringLiteral("short")), 8);
    EXPECT_EQ(DateFormatCodeFromName(QStringLiteral("MEDIUM")), 9);
    EXPECT_EQ(DateFormatCodeFromName(QStringLiteral("XDATETYPE")), 15);
    EXPECT_EQ(DateFormatCodeFromName(QStringLiteral("NOPE")), 0);
}

TEST(DateDisplay, SentenceTexts)
{
    struct Case { bool circa; const char *gedcom; const char *start; const char *mid; };
    const Case cases[] = {
        {true, "5 MAR 1900", "On 5 March 1900", "on 5 March 1900"},
        {true, "MAR 1900", "In March 1900", "in March 1900"},
        {true, "INT 1900 (then)", "In 1900 (\"then\")", "in 1900 (\"then\")"},
        {true, "ABT 1900", "Circa 1900", "circa 1900"},
        {false, "ABT 5 MAR 1900", "On 5 March 1900 (approx.)", "on 5 March 1900 (approx.)"},
        {true, "CAL 1900", "In 1900 (calculated)", "in 1900 (calculated)"},
        {true, "BEF 1900", "Before 1900", "before 1900"},
        {true, "FROM 1900 TO 1910", "From 1900 to 1910", "from 1900 to 1910"},
        {true, "BET JAN 1900 AND MAR 1900", "Q1 1900", "Q1 1900"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gedcom);
        ScopedDisplayDateSettings s(c.circa, true);
        QString out;
        EXPECT_EQ(G(c.gedcom).GetSentenceText(out, false), QString::fromUtf8(c.start));
        EXPECT_EQ(G(c.gedcom).GetSentenceText(out, true), QString::fromUtf8(c.mid));
    }
}

// A sentence tells the date in the style a report asks for; the year-only
// style has no day to be "on".
TEST(DateDisplay, SentenceTextsInAStyle)
{
    struct Case { const char *gedcom; int code; const char *mid; };
    const Case cases[] = {
        {"12 MAR 1842", 11, "on 3/12/1842"},
        {"12 MAR 1842", 9, "on 12 Mar 1842"},
        {"12 MAR 1842", 12, "in 1842"},
        {"MAR 1842", 11, "in 3/1842"},
        {"BEF 12 MAR 1842", 11, "bef 1842"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gedcom << " " << c.code);
        ScopedDisplayDateSettings s;
        QString out;
        EXPECT_EQ(G(c.gedcom).GetSentenceText(out, true, c.code), QString::fromUtf8(c.mid));
    }
}

TEST(DateDisplay, YearMarksAndKeys)
{
    ScopedDisplayDateSettings s(true);
    auto mark = [](const char *gedcom, bool start) {
        const CDateValue v = G(gedcom);
        const DTDate &d = start ? v.GetFirstDate() : *v.GetSecondDateOrFirst();
        QString out;
        return v.GetYearMarkText(out, d, start);
    };
    EXPECT_EQ(mark("1900", true), QStringLiteral("1900"));
    EXPECT_EQ(mark("FROM 1900", true), QStringLiteral("frm1900"));
    EXPECT_EQ(mark("TO 1900", false), QStringLiteral("to1900"));
    EXPECT_EQ(mark("FROM 1900 TO 1910", true), QStringLiteral("frm1900"));
    EXPECT_EQ(mark("FROM 1900 TO 1910", false), QStringLiteral("to1910"));
    EXPECT_EQ(mark("BET JAN 1900 AND MAR 1900", false), QStringLiteral("1900"));
    EXPECT_EQ(mark("BET 1900 AND 1910", true), QStringLiteral("aft1900"));
    EXPECT_EQ(mark("ABT 1900", true), QStringLiteral("c. 1900"));
    EXPECT_EQ(mark("EST 1900", true), QStringLiteral("1900?"));
    // A span kept backwards: its years are questionable.
    EXPECT_EQ(mark("FROM 1990 TO 1980", false), QStringLiteral("to1980?"));
    EXPECT_EQ(mark("FROM 1990 TO 1980", true), QStringLiteral("frm1990?"));
    EXPECT_EQ(mark("BET 1990 AND 1980", false), QStringLiteral("bef1980?"));
    EXPECT_EQ(mark("FROM 5 MAR 1990 TO 1 MAR 1990", false), QStringLiteral("1990?"));

    QString key;
    EXPECT_EQ(G("5 MAR 1900").GetYmdKey(key), QStringLiteral("19000305"));
    EXPECT_EQ(G("ABT 1900").GetYmdKey(key), QStringLiteral("19000000"));
    EXPECT_EQ(G("BET 5 MAR 1900 AND 9 MAR 1900").GetYmdKey(key), QStringLiteral("19000300"));
    EXPECT_EQ(G("BET MAR 1900 AND APR 1900").GetYmdKey(key), QStringLiteral("19000000"));
    EXPECT_EQ(G("BET 1900 AND 1901").GetYmdKey(key), QString());
    EXPECT_EQ(G("BEF 1900").GetYmdKey(key), QString());
}

TEST(DateDisplay, AutomationDates)
{
    ScopedDisplayDateSettings s;
    QString out;
    EXPECT_EQ(FormatDateForDisplay(out, 0.0, 7), QStringLiteral("30 December 1899"));
    EXPECT_EQ(FormatDateForDisplay(out, 45000.5, 12), QStringLiteral("2023"));
    EXPECT_EQ(FormatDateForDisplay(out, 45000.5, 7, nullptr, false), QString());
    const QString shortText = FormatDateTimeShort(45000.5);
    EXPECT_TRUE(shortText.endsWith(QStringLiteral("12") + QChar(dateSettings().timeSep) + QStringLiteral("00")))
        << shortText.toStdString();
    EXPECT_TRUE(FormatDateTimeShort(45000.5, false).isEmpty());
    EXPECT_TRUE(FormatDateTimeShort(45000.5, true, 3).isEmpty());

    // Catches the time rounded to whole minutes: 11:09:56 was shown as 11:10,
    // and 23:59:45 as 23:00 of the same day. The clock's hour and minute of
    // the time to the nearest second, the day moving on only at midnight.
    const QChar sep = dateSettings().timeSep;
    const QString day = QLocale::system().toString(QDate(1899, 12, 30).addDays(45000), QLocale::ShortFormat);
    const QString next = QLocale::system().toString(QDate(1899, 12, 30).addDays(45001), QLocale::ShortFormat);
    const struct
    {
        double seconds;   // into day 45000
        QString shown;
    } cases[] = {
        {11 * 3600 + 9 * 60 + 56, day + QStringLiteral(" 11") + sep + QStringLiteral("09")},
        {11 * 3600 + 15 * 60, day + QStringLiteral(" 11") + sep + QStringLiteral("15")},
        {30, day + QStringLiteral(" 00") + sep + QStringLiteral("00")},
        {23 * 3600 + 59 * 60 + 45, day + QStringLiteral(" 23") + sep + QStringLiteral("59")},
        {86400 - 0.2, next + QStringLiteral(" 00") + sep + QStringLiteral("00")},
        {9 * 3600 + 59.7, day + QStringLiteral(" 09") + sep + QStringLiteral("01")},
        {0, day + QStringLiteral(" 00") + sep + QStringLiteral("00")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTimeShort(45000.0 + c.seconds / 86400.0), c.shown) << c.seconds;
}

// What the program shows can be typed back: the LONG and COMPACT texts of a date
// read back as the same date, under both date orders.
TEST(DateDisplay, DisplayTexts_ReadBackAsTheSameDate)
{
    const char *const values[] = {
        "5 MAR 1900", "MAR 1900", "1900", "1750/51", "5 MAR 44 B.C.", "FROM 1900",
        "TO 5 MAY 1910", "FROM 12 JUN 1901 TO 14 MAY 1917", "AFT 1900", "BEF MAR 1900",
        "BET 1900 AND 1910", "BET JAN 1900 AND MAR 1900", "ABT 1850", "CAL 5 MAR 1850",
        "EST 1850", "INT 1900 (about then)", "(unknown)", "@#DJULIAN@ 12 FEB 1750",
        "@#DHEBREW@ 1 ADS 5763", "@#DFRENCH@ 1 COMP 12",
    };
    for (bool circa : {true, false}) {
        for (int stdFmt : {1, 2}) {
            ScopedDisplayDateSettings s(circa, true, stdFmt);
            for (const char *v : values) {
                for (int code : {7, 8}) {
                    const CDateValue original = G(v);
                    const QString shown = original.GetDisplayText(code);
                    SCOPED_TRACE(std::string(v) + " shown as " + shown.toStdString());
                    CDateValue typed;
                    typed.SetFromText(shown);
                    EXPECT_TRUE(typed.IsEqual(original)) << typed.ToGedcom().toStdString();
                }
            }
        }
    }
}
