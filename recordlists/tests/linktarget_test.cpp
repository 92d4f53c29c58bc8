// The link pickers' rules over the small family (records_fixture.h), with a
// few records added per test: the verdict on a chosen record, the filter
// caption, the candidates, and the recently used records.

#include "recordlists/linktarget.h"
#include "recordlists/recentrecords.h"
#include "recordlists/tests/records_fixture.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

using namespace RecordsTest;

namespace {

class LinkTargetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartRecordsModel()); }
    static void TearDownTestSuite() { StopRecordsModel(); }
    void SetUp() override { ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes())); }

    static CIndRec *Ind(int id) { return dynamic_cast<CIndRec *>(FindRecordById(0, id)); }
    static CFamRec *Fam(int id) { return dynamic_cast<CFamRec *>(FindRecordById(1, id)); }
    static const CTypeNode *IndType() { return CDataNode::GetRecordRoot(0)->GetFieldType(); }
    static const CTypeNode *FamType() { return CDataNode::GetRecordRoot(1)->GetFieldType(); }
    // A new individual without a sex field.
    static CIndRec *NewUnknownSex() { return dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild()); }
    // A new family with Pierre (I5) as its only partner.
    static CFamRec *NewFamilyOfPierre()
    {
        auto *family = dynamic_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->AddChild());
        EXPECT_TRUE(family && family->AddSpouseLink(Ind(5), kSexMale));
        return family;
    }
};

// Each rule of the check, in the order the rules are tried.
TEST_F(LinkTargetTest, CheckLinkTargetGivesEachVerdictWithItsMessage)
{
    CIndRec *unknown = NewUnknownSex();
    CFamRec *pierres = NewFamilyOfPierre();
    const struct
    {
        const char *what;
        const CTypeNode *list;
        const CDataNode *owner;
        const CDataNode *record;
        int link;
        bool allowWrongSex;
        int verdict;
        const char *message;
    } cases[] = {
        {"family chosen from the individuals", IndType(), nullptr, Fam(1), TypeId::CHIL, false, kLinkRefuse,
         "Wrong record type for this link."},
        {"child already in the family", IndType(), Fam(1), Ind(3), TypeId::CHIL, false, kLinkRefuse,
         "The selected Individual is already a child in this family."},
        {"partner already in the family", IndType(), Fam(1), Ind(2), TypeId::WIFE, false, kLinkRefuse,
         "The selected Individual is already a parent in this family."},
        {"child with parents already", IndType(), pierres, Ind(4), TypeId::CHIL, false, kLinkAsk,
         "The selected Individual record already has a Family (as child).  Are you sure you want to add another "
         "one?"},
        {"parentless child", IndType(), pierres, Ind(1), TypeId::CHIL, false, kLinkAccept, ""},
        {"woman as husband", IndType(), pierres, Ind(2), TypeId::HUSB, false, kLinkRefuse, "Wrong sex"},
        {"woman as husband, wrong sex allowed", IndType(), pierres, Ind(2), TypeId::HUSB, true, kLinkAccept, ""},
        {"man as wife", IndType(), nullptr, Ind(1), TypeId::WIFE, false, kLinkRefuse, "Wrong sex"},
        {"unknown sex as husband", IndType(), nullptr, unknown, TypeId::HUSB, false, kLinkAsHusband, ""},
        {"unknown sex as wife", IndType(), nullptr, unknown, TypeId::WIFE, false, kLinkAsWife, ""},
        {"own parent family again", FamType(), Ind(3), Fam(1), TypeId::FAMC, false, kLinkRefuse,
         "The selected Family already has this Individual as a child member."},
        {"family with both partners", FamType(), Ind(5), Fam(1), TypeId::FAMS, false, kLinkRefuse,
         "The selected Family already has both a Husband and a Wife."},
        {"second husband", FamType(), Ind(3), pierres, TypeId::FAMS, false, kLinkRefuse,
         "The selected Family already has a Husband."},
        {"wife into a husband's family", FamType(), Ind(4), pierres, TypeId::FAMS, false, kLinkAccept, ""},
        {"unknown sex into a husband's family", FamType(), unknown, pierres, TypeId::FAMS, false, kLinkAsWife, ""},
        {"no link", IndType(), nullptr, Ind(1), 0, false, kLinkAccept, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        EXPECT_EQ(CheckLinkTarget(c.list, c.owner, c.record, c.link, &message, c.allowWrongSex), c.verdict);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST_F(LinkTargetTest, FilterCaptionFollowsTheLinkAndTheOwnersSex)
{
    CIndRec *unknown = NewUnknownSex();
    EXPECT_EQ(GetLinkFilterCaption(nullptr, TypeId::CHIL), QStringLiteral("Parentless Individuals Only"));
    EXPECT_EQ(GetLinkFilterCaption(nullptr, TypeId::HUSB), QStringLiteral("No Females"));
    EXPECT_EQ(GetLinkFilterCaption(nullptr, TypeId::WIFE), QStringLiteral("No Males"));
    EXPECT_EQ(GetLinkFilterCaption(Ind(1), TypeId::FAMS), QStringLiteral("No Husband"));
    EXPECT_EQ(GetLinkFilterCaption(Ind(2), TypeId::FAMS), QStringLiteral("No Wife"));
    EXPECT_EQ(GetLinkFilterCaption(unknown, TypeId::FAMS), QStringLiteral("Missing Parent"));
    // Parent families only from a field inside an individual.
    EXPECT_TRUE(GetLinkFilterCaption(Ind(3), TypeId::FAMC).isEmpty());
    QString william;
    Ind(3)->GetDisplayText(william, 0);
    EXPECT_EQ(GetLinkFilterCaption(Ind(3)->FindChild(TypeId::FAMC), TypeId::FAMC),
              QStringLiteral("Parent Families of ") + william);
    EXPECT_TRUE(GetLinkFilterCaption(nullptr, TypeId::NOTEInline).isEmpty());
}

TEST_F(LinkTargetTest, CandidatesOfEachLink)
{
    CFamRec *pierres = NewFamilyOfPierre();
    auto offered = [](const CDataNode *owner, int link, int kind, const CDataNode *excluded) {
        QList<int> ids;
        for (CDataNode *c = CDataNode::GetRecordRoot(kind)->GetFirstChild(); c; c = c->GetNextSibling())
            if (IsLinkCandidate(owner, link, c, excluded))
                ids.append(static_cast<CRecordNode *>(c)->GetRecordId());
        return ids;
    };
    EXPECT_EQ(offered(pierres, TypeId::CHIL, 0, Ind(5)), (QList<int>{1, 2}));
    EXPECT_EQ(offered(nullptr, TypeId::HUSB, 0, Ind(1)), (QList<int>{3, 5}));
    EXPECT_EQ(offered(nullptr, TypeId::WIFE, 0, nullptr), (QList<int>{2, 4}));
    // A woman's spouse families: those without a wife.
    EXPECT_EQ(offered(Ind(4), TypeId::FAMS, 1, nullptr), (QList<int>{pierres->GetRecordId()}));
    EXPECT_EQ(offered(Ind(3)->FindChild(TypeId::FAMC), TypeId::FAMC, 1, nullptr), (QList<int>{1}));
    EXPECT_TRUE(LinkFilterApplies(IndType(), nullptr, TypeId::CHIL));
    EXPECT_FALSE(LinkFilterApplies(IndType(), nullptr, TypeId::FAMS));
    EXPECT_FALSE(LinkFilterApplies(FamType(), Ind(3), TypeId::FAMC));
}

TEST_F(LinkTargetTest, RecentRecordsMostRecentFirstTrimmedAndGoneWithTheTree)
{
    const int saved = Prefs::maxRecentlyUsedItems;
    Prefs::maxRecentlyUsedItems = 2;
    ClearRecentRecordLists();
    AddRecentRecord(Ind(1));
    AddRecentRecord(Ind(2));
    AddRecentRecord(Ind(1));
    AddRecentRecord(Fam(1));   // families keep no list
    EXPECT_EQ(GetRecentRecordList(0), (QList<CDataNode *>{Ind(1), Ind(2)}));
    AddRecentRecord(Ind(3));
    EXPECT_EQ(GetRecentRecordList(0), (QList<CDataNode *>{Ind(3), Ind(1)}));
    EXPECT_TRUE(GetRecentRecordList(1).isEmpty());
    // A new load resets the record tree, and the lists with it.
    ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes()));
    EXPECT_TRUE(GetRecentRecordList(0).isEmpty());
    Prefs::maxRecentlyUsedItems = 0;
    AddRecentRecord(Ind(1));
    EXPECT_TRUE(GetRecentRecordList(0).isEmpty());
    Prefs::maxRecentlyUsedItems = saved;
}

} // namespace
