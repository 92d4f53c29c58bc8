#include "model/dates/dtdate.h"
#include "model/tests/dates_fixture.h"

#include <gtest/gtest.h>

namespace {

using DateTestHelpers::D;

class ScopedTextDateSettings
{
public:
    ScopedTextDateSettings() : m_saved(dateSettings()) {}
    ~ScopedTextDateSettings() { setDateSettings(m_saved); }
    DateSettings &edit() { return m_current; }
    void apply() { setDateSettings(m_current); }
    // Sets the three text preferences at once.
    void set(int stdFmt, int shortFmt, char16_t sep)
    {
        m_current = m_saved;
        m_current.stdDateFmt = stdFmt;
        m_current.shortDateFmt = shortFmt;
        m_current.shortDateSep = sep;
        apply();
    }

private:
    DateSettings m_saved;
    DateSettings m_current;
};

DTDate dual(DTDate d)
{
    d.dual = 1;
    return d;
}

QString describe(const DTDate &d)
{
    if (d.empty)
        return QStringLiteral("<empty>");
    return QStringLiteral("%1/%2/%3%4 cal%5%6")
        .arg(int(d.day)).arg(int(d.month)).arg(int(d.year))
        .arg(d.bc ? QStringLiteral(" BC") : QString())
        .arg(d.calendar)
        .arg(d.dual ? QStringLiteral(" dual") : QString());
}

} // namespace

TEST(DateText, ToGedcom_WritesEveryCalendarAndEra)
{
    struct Case { DTDate date; const char *gedcom; };
    const Case cases[] = {
        {D(5, 3, 1900), "5 MAR 1900"},
        {D(0, 3, 1900), "MAR 1900"},
        {D(0, 0, 1900), "1900"},
        {dual(D(0, 0, 1751)), "1750/51"},
        {dual(D(0, 0, 1800)), "1799/00"},
        {dual(D(11, 2, 1705)), "11 FEB 1704/05"},
        {D(0, 0, 5, true), "5 B.C."},
        {D(15, 3, 44, true), "15 MAR 44 B.C."},
        {D(12, 2, 1750, false, DTCalendar::Julian), "@#DJULIAN@ 12 FEB 1750"},
        {D(3, 13, 5760, false, DTCalendar::Hebrew), "@#DHEBREW@ 3 ELL 5760"},
        {D(0, 7, 5760, false, DTCalendar::Hebrew), "@#DHEBREW@ ADS 5760"},
        {D(1, 13, 12, false, DTCalendar::French), "@#DFRENCH R@ 1 COMP 12"},   // the standard's escape
        {D(15, 3, 44, true, DTCalendar::Julian), "@#DJULIAN@ 15 MAR 44 B.C."},
        {dual(D(11, 2, 1732, false, DTCalendar::Julian)), "@#DJULIAN@ 11 FEB 1731/32"},
        {D(5, 3, 1900, false, DTCalendar(9)), "5 MAR 1900"},
        {DTDate(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.date.ToGedcom(), QLatin1String(c.gedcom));
}

// Every single-date form of the GEDCOM grammar reads and writes back unchanged.
TEST(DateText, ParseGedcom_GoldenRoundTrips)
{
    const char *const texts[] = {
        "1900", "MAR 1900", "5 MAR 1900", "31 DEC 9999", "1 JAN 1", "1750/51", "5 MAR 1750/51",
        "1799/00", "44 B.C.", "MAR 44 B.C.", "15 MAR 44 B.C.", "@#DJULIAN@ 1700",
        "@#DJULIAN@ FEB 1700", "@#DJULIAN@ 29 FEB 1700", "@#DHEBREW@ 5760",
        "@#DHEBREW@ TSH 5760", "@#DHEBREW@ 30 ELL 5760", "@#DHEBREW@ 1 ADS 5763",
        "@#DFRENCH R@ 12", "@#DFRENCH R@ VEND 12", "@#DFRENCH R@ 5 COMP 3",
        "@#DJULIAN@ 44 B.C.", "@#DJULIAN@ 15 MAR 44 B.C.", "@#DJULIAN@ 11 FEB 1731/32", "@#DJULIAN@ 1699/00",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        DTDate d;
        ASSERT_TRUE(d.ParseGedcom(QString::fromLatin1(t)));
        EXPECT_EQ(d.ToGedcom(), QLatin1String(t));
    }
}

TEST(DateText, ParseGedcom_AcceptsAndRejects)
{
    struct Case { const char *text; bool ok; DTDate expected; };
    const Case cases[] = {
        {"1 JAN 1900", true, D(1, 1, 1900)},
        {"  JAN 1900  ", true, D(0, 1, 1900)},
        {"@#DGREGORIAN@ 1900", true, D(0, 0, 1900)},
        {"@#djulian@ 1 JAN 1700", true, D(1, 1, 1700, false, DTCalendar::Julian)},
        {"44 BC", true, D(0, 0, 44, true)},
        {"44 Bc.", true, D(0, 0, 44, true)},
        {"1 Jan 1900", false, DTDate()},     // abbreviations in capitals only
        {"JANUARY 1900", false, DTDate()},
        {"1 1900", false, DTDate()},
        {"1750/52", false, DTDate()},        // suffix must be the next year
        {"@#DROMAN@ 1900", false, DTDate()},
        {"@#DJULIAN@ 1700/01", true, dual(D(0, 0, 1701, false, DTCalendar::Julian))},   // Julian dual years
        {"@#DJULIAN@ 44 B.C.", true, D(0, 0, 44, true, DTCalendar::Julian)},
        {"@#DHEBREW@ 5760/61", false, DTDate()},   // Hebrew and French years have no dual form
        {"@#DFRENCH R@ 5 B.C.", false, DTDate()},   // ... and no B.C.
        {"1637/1638", true, dual(D(0, 0, 1638))},   // the whole second year, as other programs write it
        {"11 FEB 1637/8", true, dual(D(11, 2, 1638))},
        {"1699/1700", true, dual(D(0, 0, 1700))},
        {"1637/1639", false, DTDate()},
        {"@#DFRENCH@ 3 VEND 11", true, D(3, 1, 11, false, DTCalendar::French)},   // our earlier files' spelling
        {"@#DHEBREW@ 5 JAN 5760", false, DTDate()},
        {"@#DFRENCH@ VEN 12", false, DTDate()},
        {"@#DFRENCH R@ 3 VEND 11", true, D(3, 1, 11, false, DTCalendar::French)},   // the standard's spelling
        {"@#dfrench r@ VEND 11", true, D(0, 1, 11, false, DTCalendar::French)},
        {"@#DFRENCH X@ 3 VEND 11", false, DTDate()},
        {"X 1 JAN 1900", false, DTDate()},
        {"10000", false, DTDate()},
        {"BC", false, DTDate()},
        {"", false, DTDate()},
        {"44 bc", false, DTDate()},          // "BC" must be in capitals in files
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DTDate d = D(9, 9, 1999);
        EXPECT_EQ(d.ParseGedcom(QString::fromLatin1(c.text)), c.ok);
        EXPECT_EQ(describe(d), describe(c.expected));
    }
}

TEST(DateText, ParseUser_ReadsTypedDatesInTheUsersOrder)
{
    ScopedTextDateSettings s;
    struct Case { int order; const char *text; bool ok; DTDate expected; };
    const Case cases[] = {
        {2, "5/3/1900", true, D(5, 3, 1900)},
        {1, "5/3/1900", true, D(3, 5, 1900)},
        {3, "1900/3/5", true, D(5, 3, 1900)},
        {1, "1900/3", true, D(0, 3, 1900)},
        {2, "1900/3", true, D(0, 3, 1900)},
        {3, "1900/3", true, D(0, 3, 1900)},
        {2, "3/1900", true, D(0, 3, 1900)},
        {1, "5th March 1900", true, D(5, 3, 1900)},
        {1, "March 5 1900", true, D(5, 3, 1900)},
        {1, "1900 mar 5", true, D(5, 3, 1900)},
        {1, "3rd Jan 1850", true, D(3, 1, 1850)},
        {1, "jan 3 1850", true, D(3, 1, 1850)},
        {1, "sept. 1850", true, D(0, 9, 1850)},
        {1, "ju 1850", true, D(0, 6, 1850)},
        {1, "1750/51", true, dual(D(0, 0, 1751))},
        {1, "5 mar 1699/00", true, dual(D(5, 3, 1700))},
        {1, "44 b.c.", true, D(0, 0, 44, true)},
        {1, "[J] 1 MAR 1700", true, D(1, 3, 1700, false, DTCalendar::Julian)},
        {1, "[julian] 1 mar 1700", true, D(1, 3, 1700, false, DTCalendar::Julian)},
        {1, "[JUL 1750", true, D(0, 0, 1750, false, DTCalendar::Julian)},
        {1, "[hebrew] 5 elul 5760", true, D(5, 13, 5760, false, DTCalendar::Hebrew)},
        {1, "[H] 1 Adar Sheni 5763", true, D(1, 7, 5763, false, DTCalendar::Hebrew)},
        {1, "[H] 1 Adar 5763", true, D(1, 6, 5763, false, DTCalendar::Hebrew)},
        {1, "[H] 13/5/5760", true, D(5, 13, 5760, false, DTCalendar::Hebrew)},
        {1, "[F] 1 vend 12", true, D(1, 1, 12, false, DTCalendar::French)},
        {1, "[X] 1900", false, DTDate()},
        {1, "5 March", false, DTDate()},   // a lone number beside a month name is a year
        {1, "13/13/1900", false, DTDate()},
        {1, "March 5, 1900", false, DTDate()},
        {1, "March April 1900", false, DTDate()},
        {1, "1 2 3 4", false, DTDate()},
        {1, "0", false, DTDate()},
        {1, "5 Marchx 1900", false, DTDate()},
        {1, "", false, DTDate()},
        // A leading weekday goes with a whole Gregorian date of that day.
        {1, "Tuesday, 9th November 1841", true, D(9, 11, 1841)},
        {1, "TUESDAY 15TH NOVEMBER 1977", true, D(15, 11, 1977)},
        {2, "Mon. 5/3/1900", true, D(5, 3, 1900)},
        {1, "mon 5 mar 1900", true, D(5, 3, 1900)},
        {1, "Wednesday, 9th November 1841", false, DTDate()},   // not that day
        {1, "Tuesday November 1841", false, DTDate()},          // no day to check
        {1, "[J] Tuesday 9 Nov 1841", false, DTDate()},
        {1, "Tuesday", false, DTDate()},
        {1, "Tues 9 Nov 1841", false, DTDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(c.order));
        s.set(2, c.order, u'/');
        DTDate d = D(9, 9, 1999);
        EXPECT_EQ(d.ParseUser(QString::fromLatin1(c.text)), c.ok);
        EXPECT_EQ(describe(d), describe(c.expected));
    }
}

// The invalid-date dialog explains the day/month order only for numeric months.
TEST(DateText, ParseUser_RaisesMonthOutOfRangeForNumericMonths)
{
    ScopedTextDateSettings s;
    s.set(2, 1, u'/');
    g_bMonthOutOfRange = false;
    DTDate d;
    EXPECT_FALSE(d.ParseUser(QStringLiteral("25/12/1900")));
    EXPECT_TRUE(g_bMonthOutOfRange);
    g_bMonthOutOfRange = false;
    EXPECT_FALSE(d.ParseUser(QStringLiteral("13/1900")));
    EXPECT_FALSE(g_bMonthOutOfRange);
}

TEST(DateText, Format_StylesAndPreferences)
{
    ScopedTextDateSettings s;
    struct Case { int stdFmt; int shortFmt; char16_t sep; DTDate date; int style; const char *text; };
    const Case cases[] = {
        {2, 1, u'/', D(5, 3, 1900), 0, "5 March 1900"},
        {2, 1, u'/', D(5, 3, 1900), 1, "5 Mar 1900"},
        {1, 1, u'/', D(5, 3, 1900), 0, "March 5, 1900"},
        {1, 1, u'/', D(0, 3, 1900), 0, "March, 1900"},
        {2, 1, u'/', D(0, 0, 1900), 0, "1900"},
        {2, 1, u'/', D(5, 3, 1900), 3, "1900"},
        {2, 1, u'/', D(0, 0, 44, true), 3, "0044 B.C."},
        {2, 1, u'/', D(15, 3, 44, true), 0, "15 March 0044 B.C."},
        {2, 1, u'/', D(5, 3, 1900), 4, "5 March"},
        {2, 1, u'/', D(5, 3, 44, true), 5, "5 Mar"},
        {1, 1, u'.', D(5, 3, 1900), 2, "3.5.1900"},
        {1, 2, u'-', D(5, 3, 1900), 2, "5-3-1900"},
        {1, 3, u'/', D(5, 3, 1900), 2, "1900/3/5"},
        {1, 2, u'/', D(0, 3, 1900), 2, "3/1900"},
        {1, 1, u'/', D(5, 0, 1900), 2, "1900"},
        {2, 1, u'/', dual(D(0, 0, 1751)), 2, "1750(/51)"},
        {2, 1, u'/', dual(D(0, 0, 1751)), 0, "1750/51"},
        {2, 1, u'/', D(12, 2, 1750, false, DTCalendar::Julian), 0, "[Julian] 12 February 1750"},
        {2, 1, u'/', D(12, 2, 1750, false, DTCalendar::Julian), 1, "[J] 12 Feb 1750"},
        {2, 1, u'/', D(0, 0, 1750, false, DTCalendar::Julian), 0, "[Julian] 1750"},
        {2, 1, u'/', D(1, 7, 5763, false, DTCalendar::Hebrew), 1, "[H] 1 Adar Sheni 5763"},
        {2, 1, u'/', D(1, 13, 12, false, DTCalendar::French), 0, "[French] 1 JOUR-COMPLEMENTAIRS 0012"},
        {2, 1, u'/', D(1, 3, 1900, false, DTCalendar(7)), 0, "[Unknown] 1 1900"},
        {2, 1, u'/', DTDate(), 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        s.set(c.stdFmt, c.shortFmt, c.sep);
        EXPECT_EQ(c.date.Format(c.style), QString::fromUtf8(c.text));
    }
}

TEST(DateText, IsoTexts_WriteAndReadBack)
{
    QString out;
    EXPECT_TRUE(D(5, 3, 1900).ToIso(out));
    EXPECT_EQ(out, QStringLiteral("+1900-03-05"));
    out.clear();
    EXPECT_TRUE(D(0, 3, 1900).ToIso(out));
    EXPECT_EQ(out, QStringLiteral("+1900-03"));
    out.clear();
    EXPECT_TRUE(D(0, 0, 44, true).ToIso(out));
    EXPECT_EQ(out, QStringLiteral("-0044"));
    out.clear();
    EXPECT_FALSE(D(1, 1, 1700, false, DTCalendar::Julian).ToIso(out));
    EXPECT_TRUE(out.isEmpty());

    const QString text = QStringLiteral("+1900-03-05T10:00:00/+1901");
    QStringView v(text);
    DTDate d;
    ASSERT_TRUE(d.FromIso(v));
    EXPECT_EQ(describe(d), describe(D(5, 3, 1900)));
    EXPECT_EQ(v.toString(), QStringLiteral("/+1901"));

    for (const char *bad : {"1900", "+0000", "+", "+1900-13", "+19000"}) {
        SCOPED_TRACE(bad);
        const QString b = QString::fromLatin1(bad);
        QStringView bv(b);
        EXPECT_FALSE(d.FromIso(bv));
        EXPECT_TRUE(d.empty);
    }
}

TEST(DateText, MonthTables)
{
    EXPECT_STREQ(GetMonthAbbrev(13, 2), "ELL");
    EXPECT_STREQ(GetMonthAbbrev(1, 3), "VEND");
    EXPECT_EQ(GetMonthAbbrev(13, 0), nullptr);
    EXPECT_EQ(GetMonthAbbrev(0, 1), nullptr);
    EXPECT_EQ(GetMonthAbbrev(1, 4), nullptr);
    EXPECT_STREQ(GetMonthName(7, 2), "Adar Sheni");
    const DTMonthTable &g = DateTables::gregorianLong();
    EXPECT_EQ(MatchMonthName(g, u"MA"), 3);
    EXPECT_EQ(MatchMonthName(g, u"ju"), 6);
    EXPECT_EQ(MatchMonthName(g, u"SEPT"), 9);
    EXPECT_EQ(MatchMonthName(g, u"SEPTEMBERS"), 0);
    EXPECT_EQ(MatchMonthName(g, u""), 0);
    EXPECT_EQ(MatchMonthName(DateTables::french(), u"jour-c"), 13);
}

TEST(DateText, LocaleDefaults_ReplaceOnlyUnsetValues)
{
    int fmt = 2, std = 1;
    char16_t sep = u'.';
    EXPECT_FALSE(GetLocaleDateDefaults(fmt, sep, std));
    EXPECT_EQ(fmt, 2);
    EXPECT_EQ(sep, u'.');
    fmt = 0;
    std = 0;
    EXPECT_TRUE(GetLocaleDateDefaults(fmt, sep, std));
    EXPECT_GE(fmt, 1);
    EXPECT_LE(fmt, 3);
    EXPECT_TRUE(sep == u'/' || sep == u'.' || sep == u'-');
    EXPECT_TRUE(std == 1 || std == 2);
}
