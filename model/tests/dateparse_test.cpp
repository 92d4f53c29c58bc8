#include "model/dates/dateparse.h"

#include "model/values/datenode.h"
#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstring>

namespace {

class ScopedParseDateSettings
{
public:
    ScopedParseDateSettings() : m_saved(dateSettings()) {}
    ~ScopedParseDateSettings() { setDateSettings(m_saved); }
    void shortOrder(int fmt, char16_t sep)
    {
        DateSettings s = dateSettings();
        s.shortDateFmt = fmt;
        s.shortDateSep = sep;
        setDateSettings(s);
    }
    void numeric(bool allow, int fmt, char16_t sep)
    {
        DateSettings s = dateSettings();
        s.allowNumericDates = allow;
        s.numericDateFormat = fmt;
        s.numericDateSep = sep;
        setDateSettings(s);
    }

private:
    DateSettings m_saved;
};

// "kind/qualifier GEDCOM" of a value, for readable comparisons.
std::string describe(const CDateValue &v)
{
    return std::to_string(v.GetKind()) + "/" + std::to_string(v.GetQualifier()) + " "
        + v.ToGedcom().toStdString();
}

std::string strictParse(const char *text)
{
    CDateValue v;
    if (!v.Parse(QString::fromUtf8(text), true))
        return "fail";
    return describe(v);
}

std::string lenientParse(const char *text)
{
    CDateValue v;
    if (!v.Parse(QString::fromUtf8(text), false))
        return "fail";
    return describe(v);
}

std::string fromText(const char *text)
{
    CDateValue v;
    EXPECT_TRUE(v.SetFromText(QString::fromUtf8(text)));
    return describe(v);
}

} // namespace

// Every compound form of the GEDCOM grammar, in any case, in the strict mode.
TEST(DateParse, Strict_ReadsEveryGedcomForm)
{
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {
        {"5 MAR 1900", "1/0 5 MAR 1900"},
        {"BEF 1900", "3/5 BEF 1900"},
        {"bef 1900", "3/5 BEF 1900"},
        {"AFT MAR 1900", "3/4 AFT MAR 1900"},
        {"BET 1 JAN 1900 AND 1910", "3/6 BET 1 JAN 1900 AND 1910"},
        {"FROM 1900 TO 1910", "2/3 FROM 1900 TO 1910"},
        {"FROM 1 OCT 1900", "2/1 FROM 1 OCT 1900"},
        {"TO 1910", "2/2 TO 1910"},
        {"ABT 1850", "4/7 ABT 1850"},
        {"CAL 1850", "4/8 CAL 1850"},
        {"est 1850", "4/9 EST 1850"},
        {"INT 1900 (about then)", "5/0 INT 1900 (about then)"},
        {"(unknown)", "6/0 (unknown)"},
        {"BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 1710", "3/6 BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 1710"},
        {"ABT 1750/51", "4/7 ABT 1750/51"},
        {"BEF 44 B.C.", "3/5 BEF 44 B.C."},
        {"", "0/0 "},
        {"BEFORE 1900", "fail"},
        {"ABOUT 1850", "fail"},
        {"1850?", "fail"},
        {"BET 1900", "fail"},
        {"ABT", "fail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strictParse(c.text), c.expected);
    }
}

// What people type: long and short keywords, symbols, trailing qualifiers.
TEST(DateParse, Lenient_ReadsWhatPeopleType)
{
    ScopedParseDateSettings s;
    s.shortOrder(1, u'/');
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {
        {"abt 1850", "4/7 ABT 1850"},
        {"about 1850", "4/7 ABT 1850"},
        {"c. 1850", "4/7 ABT 1850"},
        {"c 1850", "4/7 ABT 1850"},
        {"ca 1850", "4/7 ABT 1850"},
        {"circa 1850", "4/7 ABT 1850"},
        {"1850?", "4/7 ABT 1850"},
        {"1900 ?", "4/7 ABT 1900"},
        {"? 1900", "4/7 ABT 1900"},
        {"~1900", "4/9 EST 1900"},
        {"1900~", "4/9 EST 1900"},
        {"1850 (est)", "4/9 EST 1850"},
        {"1850 cal", "4/8 CAL 1850"},
        {"calculated 1850", "4/8 CAL 1850"},
        {"estimated 1850", "4/9 EST 1850"},
        {"approx 1850", "4/7 ABT 1850"},
        {"1850 circa", "4/7 ABT 1850"},
        {"between 1840 and 1845", "3/6 BET 1840 AND 1845"},
        {"btw 1900 - 1910", "3/6 BET 1900 AND 1910"},
        {"bet 1900-1910", "3/6 BET 1900 AND 1910"},
        {"before 1900", "3/5 BEF 1900"},
        {"bef 1900", "3/5 BEF 1900"},
        {"befo 1900", "3/5 BEF 1900"},
        {"bef1900", "3/5 BEF 1900"},
        {"after 3 jan 1850", "3/4 AFT 3 JAN 1850"},
        {"1900-1910", "2/3 FROM 1900 TO 1910"},
        {"1900 to 1910", "2/3 FROM 1900 TO 1910"},
        {"from 1900 - 1910", "2/3 FROM 1900 TO 1910"},
        {"frm 1900", "2/1 FROM 1900"},
        {"-1910", "2/2 TO 1910"},
        {"1900-", "2/1 FROM 1900"},
        {"to oct 1910", "2/2 TO OCT 1910"},
        {"3rd Jan 1850", "1/0 3 JAN 1850"},
        {"jan 3 1850", "1/0 3 JAN 1850"},
        {"January 1850", "1/0 JAN 1850"},
        {"1850 dec", "1/0 DEC 1850"},        // "dec" holds no trailing "c" qualifier
        {"1850 dec 5", "1/0 5 DEC 1850"},
        {"5 december 1850", "1/0 5 DEC 1850"},
        {"1900 ABT xyz", "4/7 ABT 1900"},     // text after a trailing keyword is ignored
        {"1900 (\"about then\")", "5/0 INT 1900 (about then)"},
        {"1900 \"about then\"", "5/0 INT 1900 (about then)"},
        {"\"Easter Sunday\"", "6/0 (Easter Sunday)"},
        {"Q2 1900", "3/6 BET APR 1900 AND JUN 1900"},
        {"q 4 1900", "3/6 BET OCT 1900 AND DEC 1900"},
        {"Q2 MAR 1900", "fail"},
        {"Q5 1900", "fail"},
        {"<NoNe>", "0/0 "},
        {"   ", "0/0 "},
        {"5/3/1900", "1/0 3 MAY 1900"},
        {"(5 / 3 / 1900)", "1/0 3 MAY 1900"},
        {"[julian] 1 mar 1700", "1/0 @#DJULIAN@ 1 MAR 1700"},
        {"abt @#DHEBREW@ 1 TSH 5760", "4/7 ABT @#DHEBREW@ 1 TSH 5760"},
        {"1750/51", "1/0 1750/51"},
        {"44 bc", "1/0 44 B.C."},
        {"BEFX 1900", "fail"},
        {"March 5, 1900", "fail"},
        {"nonsense", "fail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lenientParse(c.text), c.expected);
    }
}

// The fall-backs of typed entry: blanked punctuation, cross-month ranges, phrases.
TEST(DateParse, SetFromText_FallsBackAndNeverRefuses)
{
    ScopedParseDateSettings s;
    s.shortOrder(1, u'/');
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {
        {"March 5, 1900", "1/0 5 MAR 1900"},
        {"< 1900", "1/0 1900"},
        {"{abt 1850}", "4/7 ABT 1850"},
        {"5.3.1900", "1/0 3 MAY 1900"},
        {"abt. 1850", "4/7 ABT 1850"},
        {"5 March - 10 April 1900", "3/6 BET 5 MAR 1900 AND 10 APR 1900"},
        {"FROM 10 APRIL TO 5 MARCH 1900", "2/3 FROM 5 MAR 1900 TO 10 APR 1900"},
        {"between Jan and Mar 1900", "3/6 BET JAN 1900 AND MAR 1900"},
        {"Q2 MAR 1900", "6/0 (Q2 MAR 1900)"},
        {"INT 1900 (about then)", "5/0 INT 1900 (about then)"},
        {"(1900)", "1/0 1900"},
        {"sometime in the spring", "6/0 (sometime in the spring)"},
        {"(Unknown; see notes)", "6/0 (Unknown; see notes)"},
        {"'before the war'", "6/0 (before the war)"},
        {"<none>", "0/0 "},
        {"", "0/0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromText(c.text), c.expected);
    }
}

TEST(DateParse, NumericDates_FollowTheChosenOrderAndSeparator)
{
    ScopedParseDateSettings s;
    s.shortOrder(2, u'-');
    EXPECT_EQ(fromText("5/3/1900"), "1/0 5 MAR 1900");
    EXPECT_EQ(fromText("5-3-1900"), "1/0 5 MAR 1900");
    EXPECT_EQ(fromText("5 - 3 - 1900"), "1/0 5 MAR 1900");
    s.shortOrder(3, u'.');
    EXPECT_EQ(fromText("1900.3.5"), "1/0 5 MAR 1900");
    // A month above 12 is stored and caught by validation.
    s.shortOrder(1, u'/');
    CDateValue v;
    v.SetFromText(QStringLiteral("13/5/1900"));
    EXPECT_EQ(v.GetFirstDate().month, 13);
    QString message;
    EXPECT_FALSE(v.Validate(message));
    EXPECT_EQ(message, QStringLiteral("The date entered is not valid.  13 is not a valid month number."));

    // Dates in files follow "Numeric Date Format" unless it is 0, and only when allowed.
    s.numeric(true, 2, u'/');
    EXPECT_EQ(strictParse("5/3/1900"), "1/0 5 MAR 1900");
    s.numeric(false, 2, u'/');
    EXPECT_EQ(strictParse("5/3/1900"), "fail");
}

// Each value kind written back gives the GEDCOM text it was read from.
TEST(DateParse, GedcomValues_GoldenRoundTrip)
{
    QFile f(LindorelTest::dataDir() + QStringLiteral("/dates/gedcom_dates.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int count = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        SCOPED_TRACE(line.toStdString());
        CDateValue v;
        ASSERT_TRUE(v.SetFromGedcomValue(line));
        EXPECT_NE(v.GetKind(), CDateValue::KindEmpty);
        EXPECT_EQ(v.ToGedcom(), line);
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(DateParse, GedcomValues_CollapseDoubledAtsAndKeepNonStandardText)
{
    CDateValue v;
    v.SetFromGedcomValue(QStringLiteral("(ask me@@home)"));
    EXPECT_EQ(*v.GetPhrase(), QStringLiteral("ask me@home"));
    v.SetFromGedcomValue(QStringLiteral("abt. 1850"));
    EXPECT_EQ(describe(v), "4/7 ABT 1850");
    v.SetFromGedcomValue(QStringLiteral("Whit Monday 1850"));
    EXPECT_EQ(describe(v), "6/0 (Whit Monday 1850)");
}

TEST(DateParse, ParseText_OptionsChooseThePhraseRule)
{
    CDateValue v;
    EXPECT_FALSE(v.ParseText(QStringLiteral("sometime"), false, CDateValue::kParseNoPhrase));
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_TRUE(v.ParseText(QStringLiteral("abt. 1850"), true));
    EXPECT_EQ(describe(v), "6/0 (abt. 1850)"); // strict mode keeps the whole text
    EXPECT_TRUE(v.ParseText(QStringLiteral("abt. 1850"), false));
    EXPECT_EQ(describe(v), "4/7 ABT 1850");
}

TEST(DateParse, BuildingBlocks)
{
    EXPECT_EQ(ExtractPhrase(u"  (\"about then\" )  "), QStringLiteral("about then"));
    EXPECT_EQ(ExtractPhrase(u"'Easter'"), QStringLiteral("Easter"));
    EXPECT_EQ(ExtractPhrase(u"(Unknown)"), QStringLiteral("Unknown"));
    EXPECT_EQ(ExtractPhrase(u"plain Text"), QStringLiteral("plain Text"));
    EXPECT_EQ(ExtractPhrase(u"\"unclosed"), QStringLiteral("unclosed"));

    qsizetype after = 0;
    EXPECT_TRUE(MatchKeywordAt("BEF_ORE", u"BEFORE 1900", 0, false, after));
    EXPECT_EQ(after, 7);
    EXPECT_TRUE(MatchKeywordAt("BEF_ORE", u"BEFO 1900", 0, false, after));
    EXPECT_TRUE(MatchKeywordAt("BEF_ORE", u"BEF1900", 0, false, after));
    EXPECT_FALSE(MatchKeywordAt("BEF_ORE", u"BEF1900", 0, true, after));
    EXPECT_FALSE(MatchKeywordAt("BEF_ORE", u"BEFX 1900", 0, false, after));
    EXPECT_EQ(FindKeyword("AND", u"BET 1 JAN 1900 AND 1910", 4, true, after), 15);
    EXPECT_EQ(FindKeyword("C", u"5 DEC 1900", 0, false, after), -1);

    EXPECT_EQ(MatchMonthPrefix(u"mar"), 3);
    EXPECT_EQ(MatchMonthPrefix(u"MARCH"), 3);
    EXPECT_EQ(MatchMonthPrefix(u"MA"), 0);
    EXPECT_EQ(MatchMonthPrefix(u"MARCHES"), 0);
}

// Whatever is typed, the value written to a file reads back as the same value.
TEST(DateParse, AnyTypedText_WritesGedcomThatReadsBackEqual)
{
    const char *const pieces[] = {"abt", "bef", "1850", "5", "mar", "(", ")", "\"", "-", "?", "~",
                                  "between", "and", "to", "[J]", "B.C.", "/", ".", "Q2", "x",
                                  ",", "@#DHEBREW@", "ELL", "1750/51", "int", " ", "<", "{"};
    QRandomGenerator rng(20261214);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int n = 1 + rng.bounded(6);
        for (int k = 0; k < n; ++k) {
            text += QLatin1String(pieces[rng.bounded(int(std::size(pieces)))]);
            if (rng.bounded(2))
                text += QLatin1Char(' ');
        }
        SCOPED_TRACE(text.toStdString());
        CDateValue typed;
        ASSERT_TRUE(typed.SetFromText(text));
        QString gedcom = typed.ToGedcom();
        // The file doubles the at-signs of the phrase (the text in the final parentheses).
        if (const QString *phrase = typed.GetPhrase()) {
            QString doubled = *phrase;
            doubled.replace(QLatin1Char('@'), QLatin1String("@@"));
            gedcom = gedcom.left(gedcom.size() - phrase->size() - 1) + doubled + QLatin1Char(')');
        }
        CDateValue read;
        read.SetFromGedcomValue(gedcom);
        EXPECT_TRUE(read.IsEqual(typed)) << gedcom.toStdString() << " -> "
                                         << read.ToGedcom().toStdString();
    }
}

// Every calendar read from a file, written and read again gives the same date
// value and the same text: a plain date, a range, a period, an approximation,
// B.C. where GEDCOM has it (Gregorian, Julian) and dual years where it has
// them (Gregorian, Julian). Catches the B.C. and dual branches that ran for the
// default calendar only, and the French escape other programs do not know.
TEST(DateParse, Calendars_ReadWriteReadKeepsValueAndText)
{
    struct Case
    {
        const char *read;      // as a file gives it
        const char *written;   // GEDCOM's form
        int kind;
    };
    const Case cases[] = {
        // Gregorian
        {"5 MAR 1900", "5 MAR 1900", CDateValue::KindSimple},
        {"BET 1850 AND 1860", "BET 1850 AND 1860", CDateValue::KindRange},
        {"FROM MAR 1900 TO 1910", "FROM MAR 1900 TO 1910", CDateValue::KindPeriod},
        {"ABT 1620", "ABT 1620", CDateValue::KindApprox},
        {"15 MAR 44 B.C.", "15 MAR 44 B.C.", CDateValue::KindSimple},
        {"11 FEB 1637/1638", "11 FEB 1637/38", CDateValue::KindSimple},
        {"EST 1699/00", "EST 1699/00", CDateValue::KindApprox},
        // Julian
        {"@#DJULIAN@ 1 MAR 1700", "@#DJULIAN@ 1 MAR 1700", CDateValue::KindSimple},
        {"BEF @#DJULIAN@ 1700", "BEF @#DJULIAN@ 1700", CDateValue::KindRange},
        {"FROM @#DJULIAN@ 1650 TO @#DJULIAN@ 1660", "FROM @#DJULIAN@ 1650 TO @#DJULIAN@ 1660", CDateValue::KindPeriod},
        {"CAL @#DJULIAN@ 1540", "CAL @#DJULIAN@ 1540", CDateValue::KindApprox},
        {"@#DJULIAN@ 15 MAR 44 B.C.", "@#DJULIAN@ 15 MAR 44 B.C.", CDateValue::KindSimple},
        {"@#DJULIAN@ 11 FEB 1731/32", "@#DJULIAN@ 11 FEB 1731/32", CDateValue::KindSimple},
        {"AFT @#DJULIAN@ 1731/2", "AFT @#DJULIAN@ 1731/32", CDateValue::KindRange},
        // Hebrew
        {"@#DHEBREW@ 3 TSH 5760", "@#DHEBREW@ 3 TSH 5760", CDateValue::KindSimple},
        {"BET @#DHEBREW@ 5760 AND @#DHEBREW@ 5765", "BET @#DHEBREW@ 5760 AND @#DHEBREW@ 5765", CDateValue::KindRange},
        {"TO @#DHEBREW@ ADS 5763", "TO @#DHEBREW@ ADS 5763", CDateValue::KindPeriod},
        {"ABT @#DHEBREW@ ELL 5760", "ABT @#DHEBREW@ ELL 5760", CDateValue::KindApprox},
        // French Republican (both escapes read, the standard's written)
        {"@#DFRENCH R@ 11 FRIM 13", "@#DFRENCH R@ 11 FRIM 13", CDateValue::KindSimple},
        {"@#DFRENCH@ 11 FRIM 13", "@#DFRENCH R@ 11 FRIM 13", CDateValue::KindSimple},
        {"BET @#DFRENCH R@ VEND 2 AND @#DFRENCH R@ FRUC 2", "BET @#DFRENCH R@ VEND 2 AND @#DFRENCH R@ FRUC 2",
         CDateValue::KindRange},
        {"FROM @#DFRENCH R@ 1 GERM 3 TO @#DFRENCH R@ 6 COMP 3", "FROM @#DFRENCH R@ 1 GERM 3 TO @#DFRENCH R@ 6 COMP 3",
         CDateValue::KindPeriod},
        {"EST @#DFRENCH R@ 8", "EST @#DFRENCH R@ 8", CDateValue::KindApprox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.read);
        CDateValue first;
        first.SetFromGedcomValue(QString::fromLatin1(c.read));
        EXPECT_EQ(first.GetKind(), c.kind);
        const QString written = first.ToGedcom();
        EXPECT_EQ(written, QLatin1String(c.written));
        CDateValue again;
        again.SetFromGedcomValue(written);
        EXPECT_TRUE(again.IsEqual(first));
        EXPECT_EQ(again.ToGedcom(), written);
        EXPECT_EQ(std::memcmp(&again.GetFirstDate(), &first.GetFirstDate(), sizeof(DTDate)), 0);
    }
}

// Catches a day its calendar never has read as another date: kept as the
// whole text (a phrase) with the reason; possible days of the same months stay
// dates. Catches a backwards period passed as plausible.
TEST(DateParse, ImpossibleDaysAndBackwardsPeriods)
{
    const struct
    {
        const char *text;
        bool kept;   // kept as a phrase
        const char *why;
    } cases[] = {
        {"@#DHEBREW@ 30 ELL 5760", true, "Elul has 29 days"},
        {"@#DHEBREW@ 29 ELL 5760", false, ""},
        {"@#DHEBREW@ 1 ADS 5761", true, "Adar Sheni exists only in leap years, and 5761 is not one"},
        {"@#DHEBREW@ 1 ADS 5763", false, ""},
        {"@#DHEBREW@ 30 ADR 5763", false, ""},   // Adar I of a leap year
        {"@#DHEBREW@ 30 ADR 5761", true, "Adar has 29 days"},
        {"@#DFRENCH R@ 31 VEND 3", true, "VENDEMIAIRE has 30 days"},
        {"@#DFRENCH R@ 6 COMP 3", false, ""},
        {"@#DFRENCH R@ 6 COMP 4", true, "JOUR-COMPLEMENTAIRS has 5 days"},
        {"@#DJULIAN@ 31 APR 1700", true, "April has 30 days"},
        {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ 31 SEP 1701", true, "September has 30 days"},
        {"31 APR 1900", false, ""},   // Gregorian: flagged by the validity check instead
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CDateValue v;
        v.SetFromGedcomValue(QString::fromLatin1(c.text));
        EXPECT_EQ(v.GetKind() == CDateValue::KindPhrase, c.kept);
        if (c.kept)
            EXPECT_EQ(*v.GetPhrase(), QString::fromLatin1(c.text));
        EXPECT_EQ(CDateValue::ImpossibleDayOfGedcomText(QString::fromLatin1(c.text)), QString::fromLatin1(c.why));
    }
    QString message;
    for (const char *text : {"FROM 18 TO 26 B.C.", "FROM 1850 TO 1840", "BET 1 MAR 1900 AND 28 FEB 1900"}) {
        SCOPED_TRACE(text);
        CDateValue v;
        v.SetFromGedcomValue(QString::fromLatin1(text));
        EXPECT_TRUE(v.IsDated());
        EXPECT_EQ(v.ToGedcom(), QLatin1String(text));
        EXPECT_TRUE(v.RunsBackwards());
        EXPECT_FALSE(v.Validate(message));
        EXPECT_EQ(message, QStringLiteral("The second date entered is earlier than the first."));
    }
    CDateValue forwards;
    forwards.SetFromGedcomValue(QStringLiteral("FROM 26 B.C. TO 18"));
    EXPECT_FALSE(forwards.RunsBackwards());
    EXPECT_TRUE(forwards.Validate(message));
}
