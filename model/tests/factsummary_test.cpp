// The summary line of extended facts: templates by kind and type, the
// relation phrase with its names.

#include "model/records/extfact.h"

#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/values/textnode.h"

#include "familyfixture.h"

#include <gtest/gtest.h>

namespace {

using FamilyTest::Family;

enum : int { kSumTestOccu = 3090, kSumTestRole = 3111, kSumTestAge = 3007, kSumTestPlac = 3096 };

class FactSummaryTest : public FamilyTest::RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The fixture's fact types get the labels the Standard set gives them.
        const struct { int record; int typeId; const char *label; const char *abbr; } labels[] = {
            {0, RecTypeId::Birt, "Birth", "b."},   {0, RecTypeId::Deat, "Death", "d."},
            {0, RecTypeId::Bapm, "Baptism", "bap."}, {0, kSumTestOccu, "Occupation", ""},
            {1, RecTypeId::Marr, "Marriage", "m."},
        };
        for (const auto &l : labels) {
            const CTypeNode *type = m_schema->RecordType(l.record)->FindChildById(l.typeId);
            ASSERT_NE(type, nullptr);
            ASSERT_NE(type->FactType(), nullptr);
            type->FactType()->SetLabel(QString::fromLatin1(l.label));
            type->FactType()->SetAbbreviation(QString::fromLatin1(l.abbr));
        }
    }

    static CExtFactRec Entry(CDataNode *fact, int kind, int value = 0, int second = 0)
    {
        CExtFactRec rec;
        rec.fact = fact;
        rec.relationCode = kind;
        rec.relationValue = value;
        rec.secondValue = second;
        return rec;
    }
    static CDataNode *FirstFact(CRecordNode *record, int typeId) { return record->FindChild(typeId); }
};

// Relatives' facts are worded from the subject's side, by kind and sex.
TEST_F(FactSummaryTest, RelativesFacts_WordedByKindAndSex)
{
    Family f = BuildFamily();
    CIndRec *nameless = Person(QString(), kSexUnknown, "1860");
    CFamRec *fam = NewFamily();
    Partner(fam, f.kate);
    Child(fam, nameless);
    const QString george = f.george->CopyName(), mary = f.mary->CopyName(), albert = f.albert->CopyName();
    const struct { CDataNode *fact; int kind; int value; int second; const CDataNode *subject; QString expected; } cases[] = {
        {FirstFact(f.albert, RecTypeId::Birt), kExtChildren, 0, 0, f.george, "Birth of son " + albert},
        {FirstFact(f.beatrice, RecTypeId::Birt), kExtChildren, 0, 0, f.george, "Birth of daughter " + f.beatrice->CopyName()},
        {FirstFact(nameless, RecTypeId::Birt), kExtChildren, 0, 0, f.kate, "Birth of child " + nameless->CopyName()},
        {FirstFact(f.george, RecTypeId::Deat), kExtParents, 0, 0, f.albert, "Death of father " + george},
        {FirstFact(f.beatrice, RecTypeId::Birt), kExtSiblings, 0, 0, f.albert, "Birth of sister " + f.beatrice->CopyName()},
        {FirstFact(f.charles, RecTypeId::Birt), kExtHalfSiblings, 0, 0, f.albert, "Birth of half-brother " + f.charles->CopyName()},
        {FirstFact(f.kate, RecTypeId::Birt), kExtGrandchildren, 0, 0, f.albert, "Birth of granddaughter " + f.kate->CopyName()},
        {FirstFact(f.emma, RecTypeId::Birt), kExtSpouses, 1, 0, f.albert, "Birth of spouse " + f.emma->CopyName()},
        {FirstFact(f.emma, RecTypeId::Birt), kExtSpouses, 3, 0, f.albert, "Birth of partner " + f.emma->CopyName()},
        // The parents' own marriage, for their child: both named.
        {FirstFact(f.fGeorgeMary, RecTypeId::Marr), kExtParents, 0, 0, f.albert, "Marriage of parents " + george + " and " + mary},
        // The father's other marriage: the other partner named in full.
        {FirstFact(f.fGeorgeSarah, RecTypeId::Marr), kExtParents, 0, 0, f.albert,
         "Marriage of father " + george + " to " + f.sarah->GetPreferredName()},
        // The wife-first flag names the wife-slot partner first.
        {FirstFact(f.fGeorgeSarah, RecTypeId::Marr), kExtParents, 0, 1, f.albert,
         "Marriage of mother " + f.sarah->CopyName() + " to " + f.george->GetPreferredName()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        ASSERT_NE(c.fact, nullptr);
        EXPECT_EQ(Entry(c.fact, c.kind, c.value, c.second).GetSummaryText(c.subject), c.expected);
    }
}

// A marriage with one partner ends in "unknown".
TEST_F(FactSummaryTest, MarriageWithOnePartner_EndsInUnknown)
{
    CIndRec *father = Person("Adam /Lind/", kSexMale);
    CFamRec *fam = NewFamily();
    Partner(fam, father);
    CDataNode *marr = Fact(fam, RecTypeId::Marr, "1900");
    EXPECT_EQ(Entry(marr, kExtParents).GetSummaryText(nullptr), "Marriage of father " + father->CopyName() + " to unknown");
}

// Family facts shown for a partner name the other partner.
TEST_F(FactSummaryTest, FamilyFacts_NameThePartner)
{
    Family f = BuildFamily();
    const QString emma = f.emma->GetPreferredName();
    CDataNode *marr = FirstFact(f.fAlbertEmma, RecTypeId::Marr);
    EXPECT_EQ(Entry(marr, kExtFamily).GetSummaryText(f.albert), "Marriage to " + emma);

    // Another event of a married family: "(marr. ...)"; without a marriage "(with ...)".
    CDataNode *census = f.fAlbertEmma->AddChildOfType(3026 /* CENS */);
    if (!census)
        GTEST_SKIP() << "no family census type";
    const QString label = census->GetTypeLabel();
    EXPECT_EQ(Entry(census, kExtFamily).GetSummaryText(f.albert), label + " (marr. " + emma + ")");
    ASSERT_TRUE(f.fAlbertEmma->DeleteChild(marr));
    EXPECT_EQ(Entry(census, kExtFamily).GetSummaryText(f.albert), label + " (with " + emma + ")");

    CFamRec *alone = NewFamily();
    Partner(alone, f.henry);
    CDataNode *event = alone->AddChildOfType(3026);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Entry(event, kExtFamily).GetSummaryText(f.henry), label + " (with <no spouse>)");
}

// Own facts: the default templates by type, attributes by their value.
TEST_F(FactSummaryTest, OwnFacts_DefaultTemplates)
{
    CIndRec *p = Person("Ann /Lee/", kSexFemale, "1900");
    CDataNode *birth = FirstFact(p, RecTypeId::Birt);
    ASSERT_TRUE(birth->SetChildText(kSumTestPlac, "Leeds"));
    EXPECT_EQ(Entry(birth, kExtOwn).GetSummaryText(p), "b. in Leeds");
    CDataNode *bapm = Fact(p, RecTypeId::Bapm, "1900");
    EXPECT_EQ(Entry(bapm, kExtOwn).GetSummaryText(p), "Baptised");
    CDataNode *occu = p->AddChildOfType(kSumTestOccu);
    ASSERT_TRUE(occu->SetTextValue("Weaver"));
    EXPECT_EQ(Entry(occu, kExtOwn).GetSummaryText(p), "Occup. Weaver");
    // A fact type's own "Event Tab" wording wins, and may carry the date.
    const CTypeNode *deatType = m_schema->RecordType(0)->FindChildById(RecTypeId::Deat);
    deatType->FactType()->SetSummaryTemplate("Died {date}");
    CDataNode *death = Fact(p, RecTypeId::Deat, "1950");
    bool hasDate = false;
    EXPECT_EQ(Entry(death, kExtOwn).GetSummaryText(p, &hasDate), "Died 1950");
    EXPECT_TRUE(hasDate);
    deatType->FactType()->SetSummaryTemplate("Died {dateline}");
    Entry(death, kExtOwn).GetSummaryText(p, &hasDate);
    EXPECT_FALSE(hasDate);
    deatType->FactType()->SetSummaryTemplate("Died {date:long}");
    Entry(death, kExtOwn).GetSummaryText(p, &hasDate);
    EXPECT_TRUE(hasDate);
}

// Witnessed facts lead with the role phrase.
TEST_F(FactSummaryTest, WitnessedFacts_LeadWithTheRole)
{
    CIndRec *ann = Person("Ann /Lee/", kSexFemale);
    CIndRec *tom = Person("Tom /Ash/", kSexMale);
    CDataNode *bapm = Fact(ann, RecTypeId::Bapm, "1900");
    CDataNode *link = bapm->AddChildOfType(RecTypeId::WitnessLink);
    ASSERT_NE(link, nullptr);
    CExtFactRec rec = Entry(bapm, kExtWitnessed);
    rec.link = link;
    const QString ann150 = ann->GetPreferredName();
    EXPECT_EQ(rec.GetSummaryText(tom), "Witnessed Baptism of " + ann150);
    ASSERT_TRUE(link->SetChildText(kSumTestRole, "Godparent"));
    EXPECT_EQ(rec.GetSummaryText(tom), "Godparent at Baptism of " + ann150);
    // With a role wording of its own, the role's template alone.
    m_schema->RecordType(0)->FindChildById(RecTypeId::Bapm)->FactType()->AddRole("Godparent", "Sponsor at", "Stood sponsor");
    EXPECT_EQ(rec.GetSummaryText(tom), "Stood sponsor");
}

// Templates of a fact type or a role may name people and use pronouns: they
// are worded for the subject (and its sex when the entry is worded by role).
TEST_F(FactSummaryTest, TemplatesWithPeopleCodes_WordedForTheSubject)
{
    CIndRec *ann = Person("Ann /Lee/", kSexFemale, "1900");
    CIndRec *tom = Person("Tom /Ash/", kSexMale);
    const QString annName = ann->GetDisplayName(DisplayNameOptions());
    CDataNode *bapm = Fact(ann, RecTypeId::Bapm, "1900");
    CDataNode *link = bapm->AddChildOfType(RecTypeId::WitnessLink);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->SetChildText(kSumTestRole, "Godparent"));
    CFactType *bapmType = m_schema->RecordType(0)->FindChildById(RecTypeId::Bapm)->FactType();
    bapmType->AddRole("Godparent", "Sponsor at", "{his/her} godchild {principal} <aged {foo}>");
    CExtFactRec rec = Entry(bapm, kExtWitnessed);
    rec.link = link;
    // The role holder's own pronoun, the principal by name; a part whose
    // code has no value is left out.
    EXPECT_EQ(rec.GetSummaryText(tom), "his godchild " + annName);

    // An own fact's template: the subject's possessive and her pronoun.
    const CTypeNode *deatType = m_schema->RecordType(0)->FindChildById(RecTypeId::Deat);
    deatType->FactType()->SetSummaryTemplate("{individual's} death {date}, {his/her} last");
    CDataNode *death = Fact(ann, RecTypeId::Deat, "1950");
    EXPECT_EQ(Entry(death, kExtOwn).GetSummaryText(ann), annName + "'s death 1950, her last");
}

// A stillborn child's birth says so, unless the name fills the room.
TEST_F(FactSummaryTest, StillbornBirth_SuffixOnlyWhenItFits)
{
    CIndRec *child = Person("Jo /Ash/", kSexMale, "1900");
    CDataNode *birth = FirstFact(child, RecTypeId::Birt);
    ASSERT_TRUE(birth->SetChildText(kSumTestAge, "STILLBORN"));
    CExtFactRec rec = Entry(birth, kExtChildren);
    EXPECT_EQ(rec.GetSummaryText(nullptr), "Birth of son " + child->CopyName() + " (stillborn)");
    const QString cut = rec.GetRelationText(nullptr, child, nullptr, 12);
    EXPECT_FALSE(cut.contains("stillborn"));
    EXPECT_LE(cut.size(), 12);
}

} // namespace
