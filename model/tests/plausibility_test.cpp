#include "familyfixture.h"

#include "model/values/datenode.h"
#include "model/facts/facttype.h"
#include "model/records/lifedatesettings.h"
#include "model/schema/typenode.h"

using namespace FamilyTest;

namespace {

class PlausibilityTest : public RecordsTest
{
protected:
    // The warning for a date of a fact of the time frame, or "" when none.
    QString Check(const CIndRec *ind, int timeFrame, const QString &date, int factTypeId = 0, bool family = false,
                  int counter = 0)
    {
        CDateValue value;
        EXPECT_TRUE(value.SetFromGedcomValue(date)) << date.toStdString();
        QString text;
        if (!ind->CheckDatePlausibility(TestFactType(timeFrame, family), factTypeId, value, &text, &counter))
            return QString();
        return text;
    }
};

} // namespace

// Catches each rule firing on the wrong side, on the wrong reference date, or
// with the wrong words.
TEST_F(PlausibilityTest, Rules_TableOfCases)
{
    CIndRec *man = Person("Mark /Pole/", kSexMale, "1 JAN 1850", "1 JAN 1900");
    CIndRec *woman = Person("Wendy /Pole/", kSexFemale, "1 JAN 1852");
    CFamRec *fam = NewFamily();
    Partner(fam, man);
    Partner(fam, woman);
    Child(fam, Person("First /Pole/", kSexMale, "1 JUN 1880"));
    Child(fam, Person("Last /Pole/", kSexMale, "1 JUN 1890"));
    CIndRec *orphan = Person("Olive /Pole/", kSexFemale);
    CFamRec *parents = NewFamily();
    Partner(parents, Person("Pa /Pole/", kSexMale, "1820", "1860"));
    Partner(parents, Person("Ma /Pole/", kSexFemale, "1825", "1858"));
    Child(parents, orphan);

    struct Case { const CIndRec *who; int frame; const char *date; int factId; const char *warning; };
    const Case cases[] = {
        // Before birth / after death.
        {man, kTimeFrameLife, "1840", 0, "Date is earlier than the individual's birth date."},
        {man, kTimeFrameLife, "1910", 0, "Date is later than the individual's death date."},
        {man, kTimeFramePostDeath, "1890", RecTypeId::Buri, "Date is earlier than the individual's death date."},
        {man, kTimeFramePreBirth, "1851", 0, "Date is later than the individual's birth date."},
        // Children.
        {woman, kTimeFrameBirth, "1 JUN 1882", 0, "Date is later than the individual's first child's birth date."},
        {woman, kTimeFrameBirth, "1 JUN 1875", 0,
         "Date is closer than expected to the individual's first child's birth date."},
        {man, kTimeFrameDeath, "1 OCT 1889", RecTypeId::Deat, ""},
        {man, kTimeFrameDeath, "1 APR 1889", RecTypeId::Deat,
         "Date is more than a year earlier than the individual's last child's birth date."},
        {woman, kTimeFrameDeath, "1 MAY 1890", RecTypeId::Deat,
         "Date is earlier than the individual's last child's birth date."},
        // Married at 5, and at 60.
        {man, kTimeFrameMarriage, "1855", 0,
         "Date is earlier than the individual's earliest expected marriage date, given their birth date."},
        {man, kTimeFrameMarriage, "1 JAN 1901", 0, "Date is later than the individual's death date."},
        {woman, kTimeFrameMarriage, "1910", 0,
         "Date is later than the individual's latest expected marriage date, given their birth date."},
        // Parents: born after the mother's death, long after the father's.
        {orphan, kTimeFrameBirth, "1859", RecTypeId::Birt, "Date is later than the individual's mother's death."},
        {orphan, kTimeFrameLife, "1820", 0, "Date is earlier than the individual's mother's birth."},
        // A family fact speaks of the principals.
        {man, kTimeFrameMarriage, "1855", RecTypeId::Marr,
         "Date is earlier than the individual's earliest expected marriage date, given their birth date."},
        // Sound dates.
        {man, kTimeFrameMarriage, "1875", RecTypeId::Marr, ""},
        {man, kTimeFrameLife, "1870", 0, ""},
        {woman, kTimeFrameBirth, "1 JAN 1852", RecTypeId::Birt, ""},
        {orphan, kTimeFrameBirth, "1850", RecTypeId::Birt, ""},
        {man, kTimeFrameNone, "1700", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " frame " << c.frame);
        EXPECT_EQ(Check(c.who, c.frame, QString::fromLatin1(c.date), c.factId), QString::fromLatin1(c.warning));
    }
}

// Catches family facts worded as individual ones.
TEST_F(PlausibilityTest, FamilyFact_WordsThePrincipals)
{
    CIndRec *man = Person("Mark /Pole/", kSexMale, "1850");
    EXPECT_EQ(Check(man, kTimeFrameMarriage, "1855", RecTypeId::Marr, true),
              QStringLiteral("Date is earlier than one of the principals' earliest expected marriage date, given their "
                             "birth date."));
}

// Catches the period's ends checked as a whole instead of one by one.
TEST_F(PlausibilityTest, Period_ChecksEachEnd)
{
    CIndRec *p = Person("Pat /Q/", kSexMale, "1850");
    EXPECT_EQ(Check(p, kTimeFrameLife, "FROM 1800 TO 1900"),
              QStringLiteral("Period extends earlier than the individual's birth date."));
    EXPECT_EQ(Check(p, kTimeFrameLife, "BET 1860 AND 1870"), QString());
    EXPECT_EQ(Check(p, kTimeFrameLife, "BET 1800 AND 1870"),
              QStringLiteral("Date range extends earlier than the individual's birth date."));
}

// Catches a counter that does not step through the warnings.
TEST_F(PlausibilityTest, Counter_StepsThroughWarnings)
{
    CIndRec *p = Person("Pat /Q/", kSexMale, "1850", "1900");
    // Dated 1840 for a life fact: before the birth (rule 0) and, with the death
    // in 1900, nothing else; 2000 breaks the death (3) and the lifespan (11).
    Fact(p, 3106, "1860");
    EXPECT_EQ(Check(p, kTimeFrameDeath, "1 JAN 1840", RecTypeId::Deat, false, 0),
              QStringLiteral("Date is earlier than the individual's birth date."));
    EXPECT_EQ(Check(p, kTimeFrameDeath, "1 JAN 1840", RecTypeId::Deat, false, 2),
              QStringLiteral("Date is earlier than at least one \"life\" event recorded for this individual."));
    EXPECT_EQ(Check(p, kTimeFrameDeath, "1 JAN 1840", RecTypeId::Deat, false, 3), QString());
}

// Catches false alarms on a sound family: no birth, death or marriage date of
// the four-generation fixture raises a warning.
TEST_F(PlausibilityTest, SoundFamily_NoWarnings)
{
    BuildFamily();
    for (CDataNode *r = IndividualsRoot()->GetFirstChild(); r; r = r->GetNextSibling()) {
        auto *ind = static_cast<CIndRec *>(r);
        SCOPED_TRACE(Name(ind).toStdString());
        for (int id : {int(RecTypeId::Birt), int(RecTypeId::Deat)}) {
            CDataNode *fact = ind->FindChild(id);
            auto *date = fact ? dynamic_cast<CDateNode *>(fact->FindChild(RecTypeId::Date)) : nullptr;
            if (!date || date->IsEmpty())
                continue;
            QString text;
            int counter = 0;
            EXPECT_FALSE(ind->CheckDatePlausibility(fact->GetFieldType()->FactType(), id, *date, &text, &counter))
                << text.toStdString();
        }
        for (CFamRec *fam : ind->GetSpouseFamilies()) {
            CDataNode *marr = fam->FindChild(RecTypeId::Marr);
            auto *date = marr ? dynamic_cast<CDateNode *>(marr->FindChild(RecTypeId::Date)) : nullptr;
            ASSERT_NE(date, nullptr);
            QString text;
            int counter = 0;
            EXPECT_FALSE(ind->CheckDatePlausibility(marr->GetFieldType()->FactType(), RecTypeId::Marr, *date, &text,
                                                    &counter))
                << text.toStdString();
        }
    }
}
