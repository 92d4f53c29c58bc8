// Relatives of an individual: ancestors and descendants to a generation,
// marks on relatives, birth-line walks, spouses, lookups and the order by
// life dates, on the shared four-generation fixture family.

#include "model/relations/relatives.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/records/extfact.h"
#include "model/records/linking.h"
#include "model/schema/typenode.h"
#include "model/schema/schema.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"

#include "familyfixture.h"

#include <gtest/gtest.h>

namespace {

using FamilyTest::Family;

class RelativesTest : public FamilyTest::RecordsTest
{
protected:
    static QStringList Sorted(QList<CIndRec *> list)
    {
        QStringList names = Names(list);
        names.sort();
        return names;
    }
};

// Birth lines end at the oldest birth parent; a step-father does not count.
TEST_F(RelativesTest, FurthestAncestors_FollowBirthLinks)
{
    Family f = BuildFamily();
    EXPECT_EQ(FindFurthestPaternalAncestor(f.kate), f.george);
    EXPECT_EQ(FindFurthestMaternalAncestor(f.kate), f.mary);
    EXPECT_EQ(FindFurthestPaternalAncestor(f.daniel), f.thomas);
    EXPECT_EQ(FindFurthestPaternalAncestor(f.george), f.george);
    // John is adopted: his birth line ends with himself.
    EXPECT_EQ(FindFurthestMaternalAncestor(f.john), f.john);
}

// A pedigree loop in bad data ends the walk with null instead of hanging.
TEST_F(RelativesTest, FurthestAncestor_LoopGivesNull)
{
    CIndRec *a = Person(QStringLiteral("A /Loop/"), kSexMale);
    CIndRec *b = Person(QStringLiteral("B /Loop/"), kSexMale);
    CFamRec *fa = NewFamily();
    Partner(fa, a);
    Child(fa, b);
    CFamRec *fb = NewFamily();
    Partner(fb, b);
    if (!fb->AddChildLink(a))
        GTEST_SKIP() << "the family refuses a pedigree loop";
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(FindFurthestPaternalAncestor(a), nullptr);
    QList<CIndRec *> out;
    CollectAncestors(a, out, 0, true, false);   // ends by the visited marks
    EXPECT_EQ(out.size(), 2);
}

// Generation counts: 1 is the individual alone, 2 adds the parents; shared
// ancestors of the cousin marriage are listed once.
TEST_F(RelativesTest, CollectAncestors_GenerationsAndCollapse)
{
    Family f = BuildFamily();
    QList<CIndRec *> out;
    CollectAncestors(f.kate, out, 1, true, false);
    EXPECT_EQ(Names(out), QStringList{Name(f.kate)});
    out.clear();
    CollectAncestors(f.frederick, out, 1, true, true);
    EXPECT_EQ(Names(out), (QStringList{Name(f.frederick), Name(f.isabel)}));
    out.clear();
    CollectAncestors(f.kate, out, 2, true, false);
    EXPECT_EQ(Names(out), (QStringList{Name(f.kate), Name(f.frederick), Name(f.isabel)}));
    out.clear();
    CollectAncestors(f.kate, out, 0, true, false);
    EXPECT_EQ(out.size(), 9);
    EXPECT_EQ(out.count(f.george), 1);
    // Only first parent families: Daniel's step-father is not reached.
    out.clear();
    CollectAncestors(f.daniel, out, 0, false, false);
    EXPECT_FALSE(out.contains(f.george));
    out.clear();
    CollectAncestors(f.daniel, out, 0, true, false);
    EXPECT_TRUE(out.contains(f.george));
}

TEST_F(RelativesTest, CollectDescendants_AllGenerationsByDefault)
{
    Family f = BuildFamily();
    QList<CIndRec *> out;
    CollectDescendants(f.george, out, 0, false);
    EXPECT_EQ(Sorted(out), Sorted({f.george, f.albert, f.beatrice, f.charles, f.daniel, f.frederick, f.harriet,
                                   f.isabel, f.john, f.kate}));
    out.clear();
    CollectDescendants(f.albert, out, 2, true);
    EXPECT_EQ(Sorted(out), Sorted({f.albert, f.emma, f.frederick, f.harriet, f.isabel}));
}

TEST_F(RelativesTest, MarkAncestorsAndSpouses_TargetMaps)
{
    Family f = BuildFamily();
    ClearRelativesMarks();
    IndMarkMap source{{f.kate, 1}}, target;
    MarkAncestors(source, target, nullptr, 0, true);
    EXPECT_FALSE(target.contains(f.kate));
    EXPECT_TRUE(target.contains(f.george));
    EXPECT_TRUE(target.contains(f.mary));
    EXPECT_FALSE(target.contains(f.sarah));
    EXPECT_EQ(target.size(), 8);
    IndMarkMap spouses;
    MarkSpouses(IndMarkMap{{f.sarah, 1}}, spouses, nullptr);
    EXPECT_EQ(spouses.size(), 2);
    // A set cancel flag stops before anything is marked.
    std::atomic<bool> cancel{true};
    IndMarkMap none;
    ClearRelativesMarks();
    MarkDescendants(source, none, &cancel, 0);
    EXPECT_TRUE(none.isEmpty());
}

// Spouses of spouses at depth 2, never the caller itself.
TEST_F(RelativesTest, CollectSpouses_Depth)
{
    Family f = BuildFamily();
    QList<CIndRec *> out;
    CollectSpouses(f.sarah, out, 1, true);
    EXPECT_EQ(Sorted(out), Sorted({f.george, f.thomas}));
    out.clear();
    CollectSpouses(f.sarah, out, 2, true);
    EXPECT_EQ(Sorted(out), Sorted({f.george, f.thomas, f.mary}));
}

TEST_F(RelativesTest, AncestorNumberAndLookups)
{
    Family f = BuildFamily();
    EXPECT_EQ(FindAncestorNumberDirect(f.kate, f.george, 0, 30), 8);
    EXPECT_EQ(FindAncestorNumberDirect(f.kate, f.george, 1, 30), 14);
    EXPECT_EQ(FindAncestorNumberDirect(f.kate, f.george, 0, 2), 0);   // beyond the generations
    EXPECT_EQ(FindAncestorNumberDirect(f.kate, f.kate, 0, 30), 1);
    EXPECT_EQ(FindIndRecById(f.kate->GetRecordId()), f.kate);
    EXPECT_EQ(FindIndRecById(f.kate->GetRecordId()), f.kate);   // the remembered hit
    ForgetLastIndRecLookup(true);
    EXPECT_EQ(FindIndRecById(99999), nullptr);

    ASSERT_TRUE(SetFamilySearchId(f.john, QStringLiteral("KWJ4-ABC")));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(GetFamilySearchId(f.john), QStringLiteral("KWJ4-ABC"));
    EXPECT_EQ(FindByFamilySearchId(QStringLiteral("kwj4-abc")), f.john);
    ASSERT_TRUE(SetFamilySearchId(f.john, QString()));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(FindByFamilySearchId(QStringLiteral("KWJ4-ABC")), nullptr);
    EXPECT_TRUE(HasFacts(f.george, 2));
    EXPECT_FALSE(HasFacts(f.george, 3));
}

TEST_F(RelativesTest, CompareByLifeDates_UnknownFirstThenByDate)
{
    Family f = BuildFamily();
    CIndRec *nobody = Person(QStringLiteral("Ann /Nobody/"), kSexFemale);
    CIndRec *dead = Person(QStringLiteral("Old /Man/"), kSexMale, QString(), QStringLiteral("1870"));
    CDataNode::BroadcastAndCommit();
    EXPECT_LT(CompareByLifeDates(f.george, f.albert, false), 0);
    EXPECT_GT(CompareByLifeDates(f.kate, f.albert, false), 0);
    EXPECT_LT(CompareByLifeDates(nobody, f.george, false), 0);
    EXPECT_EQ(CompareByLifeDates(nobody, nobody, false), 0);
    // A death in 1870 stands for a birth fifty years earlier.
    EXPECT_LT(CompareByLifeDates(dead, f.henry, false), 0);
    EXPECT_GT(CompareByLifeDates(dead, f.george, false), 0);
}

// Own facts first, then the families'; the excluded spouse's family is left
// out and an empty family can stand for itself.
TEST_F(RelativesTest, CollectFactsAndFirstFactByTag)
{
    Family f = BuildFamily();
    QList<CDataNode *> list;
    CollectFactsOptions o;
    CollectFacts(f.george, list, o);
    ASSERT_EQ(list.size(), 2);   // birth and death
    o.withFamilyFacts = true;
    CollectFacts(f.george, list, o);
    EXPECT_EQ(list.size(), 4);   // and the two marriages
    o.excludedSpouse = f.sarah;
    CollectFacts(f.george, list, o);
    EXPECT_EQ(list.size(), 3);
    o.excludedSpouse = nullptr;
    o.familyFilterMode = 2;
    o.familyFilter = [](const CDataNode *fact) { return fact->GetTypeId() == RecTypeId::Marr; };
    o.keepFamiliesWithoutFacts = true;
    CollectFacts(f.george, list, o);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[2], f.fGeorgeMary);

    EXPECT_EQ(GetFirstFactByTag(f.george, QStringLiteral("marr"), 0), f.fGeorgeMary->FindChild(RecTypeId::Marr));
    EXPECT_EQ(GetFirstFactByTag(f.george, QStringLiteral("MARR"), 1), f.fGeorgeSarah->FindChild(RecTypeId::Marr));
    EXPECT_EQ(GetFirstFactByTag(f.george, QStringLiteral("MARR"), 2), nullptr);
    EXPECT_EQ(GetFirstFactByTag(f.george, QStringLiteral("BIRT"), 0), f.george->FindChild(RecTypeId::Birt));
}

// The "Private" record flag, and removing a flag from everybody (the _FLGS
// field goes when it becomes empty).
TEST_F(RelativesTest, PrivateFlag_SetTestedAndClearedEverywhere)
{
    Family f = BuildFamily();
    CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false, m_schema.get());
    if (!priv)
        GTEST_SKIP() << "no Private flag type in the schema";
    for (CIndRec *ind : {f.george, f.kate}) {
        CDataNode *flags = ind->FindChild(RecTypeId::Flags);
        if (!flags)
            flags = ind->AddChildOfType(RecTypeId::Flags);
        ASSERT_NE(flags, nullptr);
        ASSERT_NE(flags->AddChild(priv), nullptr);
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(IsPrivateIndividual(f.george));
    EXPECT_FALSE(IsPrivateIndividual(f.albert));
    ClearFlagOnAllIndividuals(priv);
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(IsPrivateIndividual(f.george));
    EXPECT_FALSE(IsPrivateIndividual(f.kate));
    EXPECT_EQ(f.kate->FindChild(RecTypeId::Flags), nullptr);
}

// A fact witnessed twice by the same person counts once; the witness link
// stands in the fact list at the fact's date.
TEST_F(RelativesTest, WitnessedFacts_CountedOnceAndPlacedByDate)
{
    Family f = BuildFamily();
    CDataNode *birth = f.george->FindChild(RecTypeId::Birt);
    ASSERT_NE(birth, nullptr);
    // Witness links get a class of their own elsewhere; plain link nodes of the
    // witness type stand in for them here.
    const CTypeNode *witnessType = birth->GetFieldType()->FindChildById(RecTypeId::WitnessLink);
    if (!witnessType)
        GTEST_SKIP() << "no witness link type under BIRT";
    auto *first = new CAssocNode(witnessType);
    auto *second = new CAssocNode(witnessType);
    birth->InsertChild(first, nullptr, false);
    birth->InsertChild(second, first, true);
    first->AssignTarget(f.kate);
    second->AssignTarget(f.kate);
    f.kate->AddWitnessBackLink(first);
    f.kate->AddWitnessBackLink(second);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(FindFirstWitnessLink(f.kate, birth), first);
    EXPECT_EQ(FindWitnessLink(f.kate, birth, first, false), second);
    bool dated = true;
    EXPECT_EQ(CountWitnessedFacts(f.kate, &dated), 1);
    EXPECT_FALSE(dated);   // nothing changed since the commit
    EXPECT_EQ(CountWitnessedFacts(f.harriet), 0);

    QList<CDataNode *> list;
    CollectFacts(f.kate, list, CollectFactsOptions());
    ASSERT_EQ(list.size(), 1);   // her birth
    AddWitnessedFacts(f.kate, list, CollectFactsOptions(), false);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], first);   // 1800, before her own birth in 1880

    CExtFactList ext;
    GetExtFacts(f.kate, ext, false, false, true, false, nullptr);
    ASSERT_EQ(ext.Count(), 2);
    EXPECT_EQ(ext.At(0).relationCode, kExtWitnessed);
    EXPECT_EQ(ext.At(0).link, first);
    EXPECT_EQ(ext.At(0).fact, birth);

    // Data references: "~SHAR[1]" stands on the fact's first link to her (the
    // fact counts once), ">" enters the witnessed fact; the code text reads
    // back as the same path.
    const struct
    {
        const char *path;
        CDataNode *expected;
    } cases[] = {
        {"INDI.~SHAR[1]", first},
        {"INDI.~SHAR[1]>", birth},
        {"INDI.~SHAR[1]>DATE", birth->FindChild(RecTypeId::Date)},
        {"INDI.~SHAR[2]>DATE", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(c.path)));
        EXPECT_EQ(path.Evaluate(f.kate), c.expected);
        EXPECT_EQ(path.Evaluate(f.harriet), nullptr) << "she witnessed nothing";
        CDataRefPath again;
        ASSERT_TRUE(again.Parse(path.GetCodeText())) << path.GetCodeText().toStdString();
        EXPECT_TRUE(again.Equals(path));
    }
    CDataRefPath family;
    EXPECT_FALSE(family.Parse(QStringLiteral("FAM.~SHAR[1]")));
}

} // namespace

// The lookup remembers the last record it found. A record deleted and freed by a
// commit must not be handed back (or even read) on the next lookup of its id,
// also when nobody above the model told the lookup to forget.
TEST_F(RelativesTest, LookupAfterDeleteAndCommit_DoesNotReadFreedRecord)
{
    Family f = BuildFamily();
    const int id = f.kate->GetRecordId();
    ASSERT_EQ(FindIndRecById(id), f.kate);
    ASSERT_TRUE(CDataNode::GetRecordRoot(0)->DeleteChild(f.kate));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Reset();   // the undo log lets go of the deleted record: it is freed now
    EXPECT_EQ(FindIndRecById(id), nullptr);
    EXPECT_EQ(FindIndRecById(f.john->GetRecordId()), f.john);
}
