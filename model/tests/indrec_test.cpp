#include "familyfixture.h"

#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/recordids.h"
#include "model/values/namenode.h"
#include "model/tree/undolog.h"

using namespace FamilyTest;

namespace {

class IndRecTest : public RecordsTest
{
};

} // namespace

// Catches navigation that loses a remarriage, mixes step and half siblings, or
// reads the partners of a family in the wrong slots.
TEST_F(IndRecTest, FixtureFamily_RelativesAsAGenealogistStatesThem)
{
    Family f = BuildFamily();
    EXPECT_EQ(Names(f.albert->GetParents()), QStringList({"George Hale", "Mary Ward"}));
    EXPECT_EQ(Names(f.george->GetSpouses()), QStringList({"Mary Ward", "Sarah Lee"}));
    EXPECT_EQ(Names(f.sarah->GetSpouses()), QStringList({"George Hale", "Thomas Bray"}));
    EXPECT_EQ(Names(f.george->GetChildren()),
              QStringList({"Albert Hale", "Beatrice Hale", "Charles Hale", "Daniel Bray"}));
    // Full sister and half-brother; the stepson of the father is no sibling.
    EXPECT_EQ(Names(f.albert->GetSiblings()), QStringList({"Beatrice Hale", "Charles Hale"}));
    // Daniel shares his mother with Charles (half-brother); George is his stepfather.
    EXPECT_EQ(Names(f.daniel->GetSiblings()), QStringList({"Charles Hale"}));
    EXPECT_EQ(Names(f.daniel->GetParents()), QStringList({"Thomas Bray", "Sarah Lee", "George Hale"}));
    EXPECT_EQ(Names(f.daniel->GetParents(true)), QStringList({"Thomas Bray", "Sarah Lee"}));
    EXPECT_EQ(Names(f.john->GetParents(true)), QStringList());   // adopted by both
    EXPECT_EQ(f.daniel->CountParentFamilies(false), 2);
    EXPECT_TRUE(f.daniel->HasSeveralParentFamilies());
    // The adopted son is Isabel's (adoptive) brother.
    EXPECT_EQ(Names(f.isabel->GetSiblings()), QStringList({"John Moss"}));
    // Cousins married: their child has the same great-grandparents twice.
    EXPECT_TRUE(f.frederick->IsSpouseOf(f.isabel));
    EXPECT_TRUE(f.george->IsAncestorOf(f.kate, true));
    EXPECT_FALSE(f.kate->IsAncestorOf(f.george, true));
    EXPECT_FALSE(f.thomas->IsAncestorOf(f.kate, true));
    EXPECT_TRUE(f.george->IsParentOf(f.daniel));
    EXPECT_FALSE(f.mary->IsParentOf(f.charles));
}

// Catches a wrong ancestor numbering or a skip count that is ignored: George
// is Kate's great-grandfather through her father (8) and her mother (14).
TEST_F(IndRecTest, FindAncestorNumber_CousinMarriageFindsBothLines)
{
    Family f = BuildFamily();
    qint64 number = 0;
    int skip = 0;
    ASSERT_TRUE(f.kate->FindAncestorNumber(f.george, &number, &skip, 1, 10));
    EXPECT_EQ(number, 8);
    skip = 1;
    ASSERT_TRUE(f.kate->FindAncestorNumber(f.george, &number, &skip, 1, 10));
    EXPECT_EQ(number, 14);
    skip = 0;
    ASSERT_TRUE(f.kate->FindAncestorNumber(f.mary, &number, &skip, 1, 10));
    EXPECT_EQ(number, 9);
    skip = 2;
    EXPECT_FALSE(f.kate->FindAncestorNumber(f.george, &number, &skip, 1, 10));
    skip = 0;
    EXPECT_FALSE(f.kate->FindAncestorNumber(f.george, &number, &skip, 1, 2));   // beyond the generations
}

// Catches partner slots read in link order instead of by role.
TEST_F(IndRecTest, Navigation_SpouseFamiliesInLinkOrder)
{
    Family f = BuildFamily();
    EXPECT_EQ(f.sarah->GetNextSpouseFamily(nullptr), f.fGeorgeSarah);
    EXPECT_EQ(f.sarah->GetNextSpouseFamily(f.fGeorgeSarah), f.fThomasSarah);
    EXPECT_EQ(f.sarah->GetNextSpouseFamily(f.fThomasSarah), nullptr);
    EXPECT_EQ(f.sarah->GetPrevSpouseFamily(f.fThomasSarah), f.fGeorgeSarah);
    EXPECT_EQ(f.sarah->GetPrevSpouseFamily(f.fGeorgeSarah), nullptr);
    EXPECT_EQ(f.sarah->GetSpouseFamilyIndex(f.fThomasSarah), 2);
    EXPECT_EQ(f.sarah->GetSpouseInFamily(f.fThomasSarah), f.thomas);
    EXPECT_EQ(f.george->FindSpouseFamilyWith(f.sarah), f.fGeorgeSarah);
    EXPECT_EQ(f.george->FindSpouseFamilyWithChild(f.charles), f.fGeorgeSarah);
    EXPECT_EQ(f.george->GetNthSpouse(1, 1), f.sarah);
    EXPECT_EQ(f.george->GetNthSpouse(5, 2), f.sarah);
    EXPECT_EQ(f.george->GetNthSpouse(0, 3), f.sarah);
    EXPECT_EQ(f.george->GetNthSpouse(5, 1), nullptr);
    EXPECT_EQ(f.george->GetNthChild(2, 1), f.charles);
    CFamRec *fam = nullptr;
    QStringList walked;
    for (CIndRec *c = f.george->GetNextChild(&fam, nullptr); c; c = f.george->GetNextChild(&fam, c))
        walked << Name(c);
    EXPECT_EQ(walked, QStringList({"Albert Hale", "Beatrice Hale", "Charles Hale", "Daniel Bray"}));
    EXPECT_EQ(f.george->CountChildren(), 4);
    EXPECT_EQ(f.albert->GetFamilyLabelForChild(f.george), QStringLiteral("Mary Ward"));
    CDataNode *marr = f.fGeorgeSarah->FindChild(RecTypeId::Marr);
    EXPECT_TRUE(f.sarah->ContainsNode(marr));
    EXPECT_FALSE(f.mary->ContainsNode(marr));
    EXPECT_TRUE(f.mary->ContainsNode(f.mary->GetBirthDate()));
}

// Catches pedigree values read or written with the wrong parent or value.
TEST_F(IndRecTest, Pedigree_LettersAndKindsRoundTrip)
{
    Family f = BuildFamily();
    QString letters;
    EXPECT_TRUE(f.daniel->GetChildRelationship(f.fGeorgeSarah, &letters));
    EXPECT_EQ(letters, QStringLiteral("sb"));
    int fk = -1, mk = -1;
    EXPECT_EQ(f.daniel->GetPedigreeKinds(f.fThomasSarah, &fk, &mk), f.fGeorgeSarah);
    EXPECT_EQ(fk, kKindStep);
    EXPECT_EQ(mk, kKindBirth);
    EXPECT_EQ(f.daniel->GetPedigreeKindForParent(f.fGeorgeSarah, f.george), kPediStep);
    EXPECT_EQ(f.daniel->GetPedigreeKindForParent(f.fGeorgeSarah, f.sarah), kPediBirth);
    CIndRec *father = nullptr;
    CIndRec *mother = nullptr;
    f.daniel->GetParentsInFamily(f.fGeorgeSarah, &father, &mother);
    EXPECT_EQ(father, nullptr);   // a stepfather is no birth father
    EXPECT_EQ(mother, f.sarah);

    EXPECT_TRUE(f.john->GetChildRelationship(f.fHenryBeatrice, &letters));
    EXPECT_EQ(letters, QStringLiteral("a"));
    // No pedigree: birth, no letter, false.
    letters.clear();
    EXPECT_FALSE(f.albert->GetChildRelationship(f.fGeorgeMary, &letters));
    EXPECT_TRUE(letters.isEmpty());

    // 'a' for the father and 'b' for the mother are the values 1 and 5.
    ASSERT_TRUE(f.albert->SetChildRelationship(f.fGeorgeMary, QStringLiteral("ab")));
    CDataNode *famc = f.albert->FindParentFamilyLink(f.fGeorgeMary);
    std::vector<int> values;
    for (CDataNode *n = famc->FindChild(RecTypeId::Pedi); n; n = famc->FindChild(RecTypeId::Pedi, n))
        values.push_back(dynamic_cast<CEnumNode *>(n)->GetIndex());
    EXPECT_EQ(values, std::vector<int>({kPediAdoptedFather, kPediBirthMother}));
    EXPECT_TRUE(f.albert->GetChildRelationship(f.fGeorgeMary, &letters));
    EXPECT_EQ(letters, QStringLiteral("ab"));
    // Changing one parent's letter keeps the other's.
    f.albert->SetParentRelationship(f.fGeorgeMary, QLatin1Char('f'), true);
    f.albert->GetChildRelationship(f.fGeorgeMary, &letters);
    EXPECT_EQ(letters, QStringLiteral("af"));
    // One common letter set for one parent splits into two.
    f.john->SetParentRelationship(f.fHenryBeatrice, QLatin1Char('b'), true);
    f.john->GetChildRelationship(f.fHenryBeatrice, &letters);
    EXPECT_EQ(letters, QStringLiteral("ab"));
}

// Catches a sex rule that lets a spouse lose the sex that fixes its role.
TEST_F(IndRecTest, SexRule_SpouseSexIsProtected)
{
    Family f = BuildFamily();
    EXPECT_FALSE(f.george->SetSex(kSexFemale, false));
    EXPECT_EQ(f.george->GetSex(), kSexMale);
    CDataNode *sex = f.george->FindChild(RecTypeId::Sex);
    QString message;
    EXPECT_FALSE(f.george->CanDeleteField(sex, &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(f.george->DeleteChild(sex));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(f.george->GetSex(), kSexMale);
    // Not a spouse: the field may go.
    EXPECT_TRUE(f.kate->DeleteChild(f.kate->FindChild(RecTypeId::Sex)));
    EXPECT_EQ(f.kate->GetSex(), kSexUnknown);
}

// Catches a sex change that leaves the partner link in the wrong role or moves
// the spouse family out of its place.
TEST_F(IndRecTest, UpdateSpouseRoles_ChangesTheRoleInPlace)
{
    Family f = BuildFamily();
    ASSERT_TRUE(f.sarah->SetSex(kSexMale, true));
    f.sarah->UpdateSpouseRoles();
    EXPECT_TRUE(f.fThomasSarah->FindPartnerLink(f.sarah));
    EXPECT_EQ(f.fThomasSarah->FindPartnerLink(f.sarah)->GetTypeId(), RecTypeId::Husb);
    EXPECT_EQ(f.sarah->GetSpouseFamilies(), QList<CFamRec *>({f.fGeorgeSarah, f.fThomasSarah}));
}

// Catches sex values outside 0/1 counted as known.
TEST_F(IndRecTest, SetSex_TableOfCases)
{
    struct Case { int start; int want; bool force; bool ok; int after; } cases[] = {
        {kSexUnknown, kSexMale, false, true, kSexMale},
        {kSexMale, kSexFemale, false, false, kSexMale},
        {kSexMale, kSexFemale, true, true, kSexFemale},
        {kSexFemale, kSexUnknown, true, true, kSexUnknown},
        {kSexMale, kSexMale, false, true, kSexMale},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "->" << c.want);
        CIndRec *p = Person("A /B/", c.start);
        EXPECT_EQ(p->SetSex(c.want, c.force), c.ok);
        EXPECT_EQ(p->GetSex(), c.after);
    }
    // An index other than 0 or 1 reads as unknown, and setting unknown leaves it.
    CIndRec *p = Person("A /B/", kSexUnknown);
    auto *sex = dynamic_cast<CEnumNode *>(p->AddChildOfType(RecTypeId::Sex));
    ASSERT_NE(sex, nullptr);
    sex->SetIndex(2);
    EXPECT_EQ(p->GetSex(), kSexUnknown);
    EXPECT_TRUE(p->SetSex(kSexUnknown));
    EXPECT_NE(p->FindChild(RecTypeId::Sex), nullptr);
}

// Catches family links from a file that do not resolve to the record classes,
// a one-sided link left unrepaired, or partner roles against the sexes.
TEST_F(IndRecTest, ReadGedcom_LinksResolveAndAreRepaired)
{
    const QByteArray file =
        "0 HEAD\r\n1 CHAR UTF-8\r\n"
        "0 @I1@ INDI\r\n1 NAME Tom /Fell/\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
        "0 @I2@ INDI\r\n1 NAME Ann /Ross/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
        "0 @I3@ INDI\r\n1 NAME Ben /Fell/\r\n1 SEX M\r\n1 FAMC @F1@\r\n2 PEDI adopted\r\n"
        "0 @I4@ INDI\r\n1 NAME Cat /Fell/\r\n1 SEX F\r\n"
        "0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I1@\r\n1 CHIL @I3@\r\n1 CHIL @I4@\r\n"
        "0 TRLR\r\n";
    GedcomReadOptions options;
    GedcomReadResult result;
    ASSERT_EQ(ReadGedcomBytes(file, QStringLiteral("test.ged"), options, &result), 0);
    CIndRec *tom = AsIndRec(FindRecordById(0, 1));
    CIndRec *ann = AsIndRec(FindRecordById(0, 2));
    CIndRec *ben = AsIndRec(FindRecordById(0, 3));
    CIndRec *cat = AsIndRec(FindRecordById(0, 4));
    CFamRec *fam = AsFamRec(FindRecordById(1, 1));
    ASSERT_TRUE(tom && ann && ben && cat && fam);
    EXPECT_EQ(fam->GetPartner1(), tom);   // roles follow the sexes
    EXPECT_EQ(fam->GetPartner2(), ann);
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Ben Fell", "Cat Fell"}));
    EXPECT_EQ(cat->GetParentFamilies(), QList<CFamRec *>({fam}));   // the missing FAMC was added
    EXPECT_EQ(Names(ben->GetParents()), QStringList({"Tom Fell", "Ann Ross"}));
    QString letters;
    EXPECT_TRUE(ben->GetChildRelationship(fam, &letters));
    EXPECT_EQ(letters, QStringLiteral("a"));
}

// Catches an ancestor test that follows every path: forty generations where
// each couple are siblings give 2^40 paths to the top but only 80 people, so
// a walk that does not remember whom it has seen never ends. Also catches a
// generation limit that counts wrongly.
TEST_F(IndRecTest, IsAncestorOf_CollapsedPedigreeAndGenerationLimit)
{
    const int kGenerations = 40;
    CIndRec *top = Person(QStringLiteral("Top /Line/"), kSexMale);
    CFamRec *above = NewFamily();
    Partner(above, top);
    CIndRec *child = nullptr;
    for (int g = 0; g < kGenerations; ++g) {
        CIndRec *husband = Person(QStringLiteral("H%1 /Line/").arg(g), kSexMale);
        CIndRec *wife = Person(QStringLiteral("W%1 /Line/").arg(g), kSexFemale);
        Child(above, husband);
        Child(above, wife);
        above = NewFamily();
        Partner(above, husband);
        Partner(above, wife);
    }
    child = Person(QStringLiteral("Last /Line/"), kSexFemale);
    Child(above, child);
    CDataNode::BroadcastAndCommit();

    EXPECT_TRUE(top->IsAncestorOf(child, true));
    EXPECT_FALSE(child->IsAncestorOf(top, true));
    // Top is the parent of generation 0, so kGenerations + 1 steps up from the child.
    EXPECT_TRUE(top->IsAncestorOf(child, true, kGenerations + 1));
    EXPECT_FALSE(top->IsAncestorOf(child, true, kGenerations));
    EXPECT_FALSE(child->IsAncestorOf(child, true));
}
