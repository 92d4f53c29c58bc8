#include "familyfixture.h"

#include "model/values/datenode.h"
#include "model/dates/dtdate.h"
#include "model/records/lifedatesettings.h"
#include "model/values/namenode.h"

#include <QDate>

using namespace FamilyTest;

namespace {

class LifeDatesTest : public RecordsTest
{
};

} // namespace

// Catches the unnamed text, the empty dash or the id suffix missing from a
// display name with options.
TEST_F(LifeDatesTest, DisplayName_UnnamedWithDatesAndId)
{
    CIndRec *p = Person(QString(), kSexUnknown);
    p->SetRecordId(12);
    DisplayNameOptions o;
    o.lifeDates = true;
    o.recordId = true;
    EXPECT_EQ(p->GetDisplayName(o), QStringLiteral("[unnamed person] ( - ) [12]"));
    QString shown;
    p->GetDisplayText(shown, 0);
    EXPECT_EQ(shown, QStringLiteral("[unnamed person]"));
    EXPECT_EQ(p->CopyName(100), QStringLiteral("[unnamed person]"));
    EXPECT_EQ(p->CopyName(10), QString());
}

// Catches other names joined with the wrong words or the first name repeated.
TEST_F(LifeDatesTest, DisplayName_KnownAsAndOtherNames)
{
    CIndRec *p = Person("William /Smith/", kSexMale);
    CNameNode *primary = p->GetPrimaryNameNode();
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(primary->SetChildText(RecTypeId::KnownAs, QStringLiteral("Bill")));
    for (const char *other : {"W. /Smith/", "Billy"}) {
        auto *n = dynamic_cast<CNameNode *>(p->AddChildOfType(RecTypeId::Name));
        ASSERT_NE(n, nullptr);
        n->SetText(QString::fromLatin1(other));
    }
    DisplayNameOptions o;
    o.knownAs = true;
    o.alsoKnownAs = true;
    EXPECT_EQ(p->GetDisplayName(o), QStringLiteral("William Smith (known as Bill, and also as W. Smith and Billy)"));
    o.knownAs = false;
    EXPECT_EQ(p->GetDisplayName(o), QStringLiteral("William Smith (also known as W. Smith and Billy)"));
    o = DisplayNameOptions();
    o.fullStop = true;
    o.possessive = true;
    EXPECT_EQ(p->GetDisplayName(o), QStringLiteral("William Smith's."));
}

// Catches wrong labels, separators or blanks in the life-dates text.
TEST_F(LifeDatesTest, LifeDatesText_TableOfCases)
{
    struct Case { const char *birth; int birthType; const char *death; int deathType; const char *text; };
    const Case cases[] = {
        {"1850", RecTypeId::Birt, "1920", RecTypeId::Deat, "1850-1920"},
        {"1850", RecTypeId::Birt, "1920", RecTypeId::Buri, "1850, bur.1920"},
        {"1850", RecTypeId::Bapm, "1920", RecTypeId::Deat, "bap.1850, d.1920"},
        {"1850", RecTypeId::Chr, "1920", RecTypeId::Crem, "chr.1850, crem.1920"},
        {"1850", RecTypeId::Birt, "", 0, "1850- "},
        {"1850", RecTypeId::Bapm, "", 0, "bap.1850"},
        {"", 0, "1920", RecTypeId::Deat, " -1920"},
        {"", 0, "1920", RecTypeId::Buri, "bur.1920"},
        {"", 0, "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        CIndRec *p = Person("P /Q/", kSexMale);
        if (c.birthType)
            Fact(p, c.birthType, QString::fromLatin1(c.birth));
        if (c.deathType)
            Fact(p, c.deathType, QString::fromLatin1(c.death));
        EXPECT_EQ(p->GetLifeDatesText(false, false), QString::fromLatin1(c.text));
    }
    CIndRec *p = Person("P /Q/", kSexMale, "1850");
    EXPECT_EQ(p->GetLifeDatesText(false, false, 44), QString());   // a buffer too small
    EXPECT_EQ(Person("N /N/", kSexMale)->GetLifeDatesText(true, false), QStringLiteral(" - "));
}

// Catches future estimates shown against the setting.
TEST_F(LifeDatesTest, LifeDatesText_FutureEstimate)
{
    CIndRec *p = Person("Young /One/", kSexFemale, "1990");
    EXPECT_EQ(p->GetLifeDatesText(false, true), QStringLiteral("1990- "));
    LifeDateSettings::estFutureDeathDates = true;
    EXPECT_EQ(p->GetLifeDatesText(false, true), QStringLiteral("1990-~2090"));
}

// Catches an age before birth not marked, or a birth-frame fact given an age.
TEST_F(LifeDatesTest, AgeText_MarksAndTimeFrames)
{
    CIndRec *p = Person("Pat /Q/", kSexMale, "1 JAN 1850");
    CDataNode *before = Fact(p, 3106, "1 JAN 1848");   // RESI, a life fact
    QString text;
    p->GetAgeText(text, before, 0, false, false, true, true);
    EXPECT_EQ(text, QStringLiteral(" (age -2 (!))"));
    // A range before birth reads as one ("-2--1" did not).
    CIndRec *q = Person("Sam /Q/", kSexMale, "1850");
    q->GetAgeText(text, Fact(q, 3106, "DEC 1849"), 0, false, false, false, true);
    EXPECT_EQ(text, QStringLiteral("-2 to -1 (!)"));
    CDataNode *later = Fact(p, 3106, "1 JUN 1895");
    p->GetAgeText(text, later, 0, false, false, false, false);
    EXPECT_EQ(text, QStringLiteral("45"));
    p->GetAgeText(text, later, 0, false, true, false, false);
    EXPECT_EQ(text, QStringLiteral("(45)"));
    // A birth-frame fact shows only a recorded age.
    p->GetAgeText(text, p->FindChild(RecTypeId::Birt), 0, false, false, true, true);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(p->GetAgeAtDate(DTDate::make(1, 6, 1895)), QStringLiteral("45"));
    bool noBirth = false;
    EXPECT_EQ(p->GetAgeInYears(DTDate::make(1, 6, 1895), &noBirth), 45);
    EXPECT_FALSE(noBirth);
    EXPECT_EQ(Person("N /N/", kSexMale)->GetAgeInYears(DTDate::make(1, 6, 1895), &noBirth), 0);
    EXPECT_TRUE(noBirth);
}

// Catches an open-ended date shown as a closed range: a death "after" a date,
// or a birth "before" one, gives only a lower bound of the age.
TEST_F(LifeDatesTest, AgeText_OpenEndedDates)
{
    struct Case { const char *birth; const char *death; const char *plain; const char *worded; const char *phrase; };
    const Case cases[] = {
        {"1920", "AFT 1995", "74 or more", " (age 74 or more)", "aged 74 or more"},
        {"BEF 1920", "1995", "74 or more", " (age 74 or more)", "aged 74 or more"},
        {"1920", "BEF 1995", "74-75", " (age 74-75)", "aged 74-75"},
        {"1920", "1995", "74-75", " (age 74-75)", "aged 74-75"},
        {"1 JAN 1920", "AFT 1 JUN 1920", "0 or more", " (age 0 or more)", "aged 0 or more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.birth << " / " << c.death);
        CIndRec *p = Person("Ann /B/", kSexFemale, QString::fromLatin1(c.birth));
        CDataNode *death = Fact(p, RecTypeId::Deat, QString::fromLatin1(c.death));
        QString text;
        p->GetAgeText(text, death, 0, false, false, false, false);
        EXPECT_EQ(text, QString::fromLatin1(c.plain));
        p->GetAgeText(text, death, 0, false, true, false, false);
        EXPECT_EQ(text, u'(' + QString::fromLatin1(c.plain) + u')');
        p->GetAgeText(text, death, 0, false, false, true, false);
        EXPECT_EQ(text, QString::fromLatin1(c.worded));
        auto *date = dynamic_cast<CDateNode *>(death->FindChild(RecTypeId::Date));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(p->GetAgePhrase(200, 32, date, false, false), QString::fromLatin1(c.phrase));
    }
}

// Catches the living rule: no data is possibly living, an old birth is dead,
// the flag and death facts decide first.
TEST_F(LifeDatesTest, IsLiving_Rules)
{
    EXPECT_EQ(Person("N /N/", kSexMale)->IsLiving(), kLivingPossibly);
    EXPECT_EQ(Person("Old /O/", kSexMale, "1800")->IsLiving(), kLivingDead);
    const int thisYear = QDate::currentDate().year();
    EXPECT_EQ(Person("Kid /K/", kSexMale, QString::number(thisYear - 10))->IsLiving(), kLivingPossibly);
    CIndRec *dead = Person("D /D/", kSexMale);
    Fact(dead, RecTypeId::Deat, QString());
    EXPECT_EQ(dead->IsLiving(false, true), kLivingDead);
    EXPECT_EQ(dead->IsLiving(false, false), kLivingPossibly);
}

// Catches the rule of what leaves the program (reports, books, web site,
// export) drifting: probably living means no death, burial or cremation and
// a birth or a marriage whose latest year is within the last 100 years.
TEST_F(LifeDatesTest, IsProbablyLiving_Rule)
{
    const int y = 2026;
    struct Case
    {
        const char *birth;
        int endFact;   // 0: none
        bool living;
    } cases[] = {
        {"1927", 0, true},                    // 99 years ago
        {"1926", 0, false},                   // 100 years ago
        {"BET 1900 AND 1950", 0, true},       // the latest year counts
        {"1960", RecTypeId::Deat, false},
        {"1960", RecTypeId::Buri, false},
        {"1960", RecTypeId::Crem, false},
        {"", 0, false},                       // no year says nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.birth) + " " + std::to_string(c.endFact));
        CIndRec *p = Person("P /Q/", kSexFemale, QString::fromLatin1(c.birth));
        if (c.endFact)
            Fact(p, c.endFact, QString());
        EXPECT_EQ(p->IsProbablyLiving(y), c.living);
    }
    // No birth, married in 1990: living; married in 1900: not.
    for (const auto &[year, living] : {std::pair{"1990", true}, std::pair{"1900", false}}) {
        CIndRec *wife = Person("W /M/", kSexFemale);
        CFamRec *family = NewFamily();
        Partner(family, wife);
        Fact(family, RecTypeId::Marr, QString::fromLatin1(year));
        EXPECT_EQ(wife->IsProbablyLiving(y), living) << year;
    }
}

// Catches birth estimates that ignore children or cross the opposite bound.
TEST_F(LifeDatesTest, EstimateBirthDate_FromRelatives)
{
    CIndRec *dad = Person("Dad /E/", kSexMale);
    CFamRec *fam = NewFamily();
    Partner(fam, dad);
    Child(fam, Person("Kid /E/", kSexMale, "1900"));
    DTDate earliest, latest;
    ASSERT_TRUE(dad->EstimateBirthDate(&earliest, true, 2, true));
    ASSERT_TRUE(dad->EstimateBirthDate(&latest, false, 2, true));
    EXPECT_EQ(earliest.year, 1900 - LifeDateSettings::stdDadsAgeBirthMax);
    EXPECT_EQ(latest.year, 1900 - LifeDateSettings::stdDadsAgeBirthMin);
    // A recorded age at a dated fact wins over the bounds.
    CIndRec *p = Person("Aged /A/", kSexMale);
    CDataNode *resi = Fact(p, 3106, "1880");
    ASSERT_TRUE(resi->SetChildText(RecTypeId::Age, QStringLiteral("30")));
    ASSERT_TRUE(p->EstimateBirthDate(&earliest, true, 2, true));
    auto *resiDate = dynamic_cast<CDateNode *>(resi->FindChild(RecTypeId::Date));
    ASSERT_NE(resiDate, nullptr);
    const DTDate expected = resiDate->SubtractAge(30, 0, 0, true);
    EXPECT_TRUE(earliest.IsIdentical(expected));
    EXPECT_LT(earliest.year, 1860);   // not the bounds from the (absent) relatives
    // Nothing known: no estimate.
    EXPECT_FALSE(Person("N /N/", kSexMale)->EstimateBirthDate(&earliest, true, 2, true));
    EXPECT_TRUE(earliest.empty);
}

// Catches age phrases with the wrong subject or an infant shown as "aged 0".
TEST_F(LifeDatesTest, AgePhrase_Codes)
{
    CIndRec *p = Person("Pat /Q/", kSexFemale, "1 JAN 1850");
    CDateValue at45;
    ASSERT_TRUE(at45.SetFromGedcomValue(QStringLiteral("1 JUN 1895")));
    CDateValue infant;
    ASSERT_TRUE(infant.SetFromGedcomValue(QStringLiteral("1 JUN 1850")));
    EXPECT_EQ(p->GetAgePhrase(200, 32, &at45, false, false), QStringLiteral("aged 45"));
    EXPECT_EQ(p->GetAgePhrase(200, 32, &infant, false, false), QStringLiteral("as an infant"));
    EXPECT_EQ(p->GetAgePhrase(200, 33, &at45, false, false), QStringLiteral("she was 45"));
    EXPECT_EQ(p->GetAgePhrase(200, 34, &infant, false, true), QStringLiteral("Pat Q was an infant"));
    EXPECT_EQ(p->GetAgePhrase(199, 32, &at45, false, false), QString());
    EXPECT_EQ(p->GetAgePhrase(200, 35, &at45, false, false), QString());
}

// Catches a fitted name whose id suffix is cut or whose width is not summed.
TEST_F(LifeDatesTest, FitNameToWidth_WithId)
{
    CIndRec *p = Person("Alexander Bartholomew /Quince/", kSexMale);
    p->SetRecordId(7);
    auto measure = [](const QString &s) { return int(s.size()) * 10; };   // 10 pixels a character
    QString out;
    const int w = p->FitNameToWidth(out, 100, measure, 1000, QStringLiteral("?"), true);
    EXPECT_TRUE(out.endsWith(QStringLiteral(" [7]"))) << out.toStdString();
    EXPECT_EQ(w, measure(out));
    const int narrow = p->FitNameToWidth(out, 100, measure, 200, QStringLiteral("?"), true);
    EXPECT_TRUE(out.endsWith(QStringLiteral(" [7]"))) << out.toStdString();
    EXPECT_LE(narrow, 200 + 40);
    CIndRec *unnamed = Person(QString(), kSexMale);
    unnamed->SetRecordId(8);
    unnamed->FitNameToWidth(out, 100, measure, 1000, QStringLiteral("Unknown"), true);
    EXPECT_EQ(out, QStringLiteral("Unknown [8]"));
}

// Catches a family fact's age read from the other partner's part, and the
// estimate not using it.
TEST_F(LifeDatesTest, FamilyFactAge_ReadFromOwnRole)
{
    CIndRec *he = Person("Hal /R/", kSexMale);
    CIndRec *she = Person("Sue /R/", kSexFemale, "1 JAN 1860");
    CFamRec *fam = NewFamily();
    Partner(fam, he);
    Partner(fam, she);
    CDataNode *marr = Fact(fam, RecTypeId::Marr, "1 JUN 1885");
    CDataNode *husbPart = marr->AddChildOfType(RecTypeId::Husb);
    ASSERT_NE(husbPart, nullptr);
    ASSERT_TRUE(husbPart->SetChildText(RecTypeId::Age, QStringLiteral("30")));
    EXPECT_EQ(he->GetRoleInOwnerFamily(marr), int(RecTypeId::Husb));
    EXPECT_EQ(she->GetRoleInOwnerFamily(marr), int(RecTypeId::Wife));
    QString text;
    he->GetAgeText(text, marr, 0, false, false, false, false);
    EXPECT_EQ(text, QStringLiteral("30"));
    she->GetAgeText(text, marr, 0, false, false, false, false);
    EXPECT_EQ(text, QStringLiteral("25"));   // from her birth, not his recorded age
    DTDate born;
    ASSERT_TRUE(he->EstimateBirthDate(&born, false, 2, true));
    EXPECT_TRUE(born.year == 1855 || born.year == 1854) << born.year;
}

// Catches recorded ages read by a pattern of their own: qualifiers dropped
// ("<5" taken as 5), words not read ("CHILD", "INFANT"), so wrong problem
// marks and wrong birth estimates.
TEST_F(LifeDatesTest, RecordedAge_QualifiersAndWords)
{
    struct MarkCase { int typeId; const char *date; const char *age; const char *text; };
    const MarkCase marks[] = {
        {3106, "1 JUN 1853", "<5", "<5"},             // younger than 5 at 3
        {3106, "1 JUN 1935", ">80", ">80"},           // older than 80 at 85
        {3106, "1 JUN 1853", ">5", ">5 (!)"},         // older than 5 at 3
        {3106, "1 JUN 1858", "<5", "<5 (!)"},         // younger than 5 at 8
        {3106, "1 JUN 1895", "30", "30 (!)"},
        {3106, "1 JUN 1852", "CHILD", "CHILD"},
        {RecTypeId::Birt, "1 JAN 1850", "CHILD", "CHILD (!)"},
        {RecTypeId::Birt, "1 JAN 1850", "STILLBORN", "STILLBORN"},
    };
    for (const MarkCase &c : marks) {
        SCOPED_TRACE(testing::Message() << c.age << " at " << c.date);
        CIndRec *p = Person("Pat /Q/", kSexMale, "1 JAN 1850");
        CDataNode *fact = c.typeId == RecTypeId::Birt ? p->FindChild(RecTypeId::Birt) : Fact(p, c.typeId, c.date);
        ASSERT_NE(fact, nullptr);
        ASSERT_TRUE(fact->SetChildText(RecTypeId::Age, QString::fromLatin1(c.age)));
        QString text;
        p->GetAgeText(text, fact, 0, false, false, false, true);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }

    // Estimates from an age at a dated fact: each side takes the age only
    // where it bounds that side; otherwise the other rules decide.
    struct EstimateCase { int typeId; const char *age; int earliest; int latest; };
    const EstimateCase estimates[] = {
        {RecTypeId::Deat, "<5", 1895, 1900},   // latest: no bound from the age, the death itself
        {RecTypeId::Deat, ">80", 1900 - LifeDateSettings::stdLifespanMax, 1820},
        {RecTypeId::Buri, "INFANT", 1899, 1900},
        {RecTypeId::Deat, "CHILD", 1892, 1900},
        {RecTypeId::Deat, "45", 1855, 1855},
    };
    for (const EstimateCase &c : estimates) {
        SCOPED_TRACE(testing::Message() << c.age);
        CIndRec *p = Person("Est /E/", kSexMale);
        CDataNode *fact = Fact(p, c.typeId, "1900");
        ASSERT_TRUE(fact->SetChildText(RecTypeId::Age, QString::fromLatin1(c.age)));
        DTDate earliest, latest;
        ASSERT_TRUE(p->EstimateBirthDate(&earliest, true, 2, true));
        ASSERT_TRUE(p->EstimateBirthDate(&latest, false, 2, true));
        EXPECT_EQ(earliest.year, c.earliest);
        EXPECT_EQ(latest.year, c.latest);
    }

    // The living rule follows: younger than 5 in a census 97 years ago may
    // still be alive; taken as exactly 5 the person would be dead.
    CIndRec *young = Person("Young /Y/", kSexFemale);
    CDataNode *census = Fact(young, 3106, QString::number(QDate::currentDate().year() - 97));
    ASSERT_TRUE(census->SetChildText(RecTypeId::Age, QStringLiteral("<5")));
    EXPECT_EQ(young->IsLiving(), kLivingPossibly);
}
