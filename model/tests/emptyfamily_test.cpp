// A family left of no use: unlinking its last member, from either side (the
// individual's Unlink From, the family's removal of a member), or deleting
// the record of a member, deletes the family with it in the same undo step
// when no child and no couple are left, unless one partner stays with facts
// of the family's own; a family that keeps a child or a couple stays.

#include "model/tests/familyfixture.h"

#include "model/tree/undolog.h"

namespace {

using FamilyTest::Family;
using FamilyTest::RecordsTest;

class EmptyFamilyTest : public RecordsTest
{
};

// The tree as text, for the free helper below.
struct DumpAccess : RecordsTest
{
    using RecordsTest::Dump;
};

// Unlinks the last members one by one, from the individual's side or the
// family's.
void EmptyFamilyTest_Run(Family f, bool fromFamily, const QString &before)
{
    const auto unlink = [&](CIndRec *who, CFamRec *family, bool spouse) {
        return fromFamily ? family->RemoveMember(who) : who->UnlinkFromFamily(family, spouse, true);
    };
    // George and Mary's family keeps Albert and Beatrice: it stays.
    ASSERT_TRUE(unlink(f.george, f.fGeorgeMary, true));
    ASSERT_TRUE(unlink(f.mary, f.fGeorgeMary, true));
    EXPECT_FALSE(f.fGeorgeMary->IsDeleted()) << "its children keep it";
    // Henry and Beatrice's family, once Henry and the two children have
    // left, holds only Beatrice and their marriage: still a family of one.
    ASSERT_TRUE(unlink(f.henry, f.fHenryBeatrice, true));
    ASSERT_TRUE(unlink(f.isabel, f.fHenryBeatrice, false));
    ASSERT_TRUE(unlink(f.john, f.fHenryBeatrice, false));
    EXPECT_FALSE(f.fHenryBeatrice->IsDeleted());
    // Beatrice leaves too: nobody is left, and the family goes with her link.
    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(unlink(f.beatrice, f.fHenryBeatrice, true));
    EXPECT_TRUE(f.fHenryBeatrice->IsDeleted());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1) << "one step for the link and the family";
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(f.fHenryBeatrice->IsDeleted());
    EXPECT_EQ(f.fHenryBeatrice->GetPartner2(), f.beatrice);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpAccess::Dump(), before);
}

TEST_F(EmptyFamilyTest, UnlinkFrom_LastMemberTakesTheFamilyAlong)
{
    Family f = BuildFamily();
    EmptyFamilyTest_Run(f, false, Dump());
}

TEST_F(EmptyFamilyTest, RemoveMember_LastMemberTakesTheFamilyAlong)
{
    Family f = BuildFamily();
    EmptyFamilyTest_Run(f, true, Dump());
}

} // namespace

namespace {

// With "Auto-cleanup unused Family records" off, a family its last member
// leaves stays (empty) from either side, and the switch coming back on
// takes the next one along again.
TEST_F(EmptyFamilyTest, AutoCleanupOff_EmptyFamilyStays)
{
    Family f = BuildFamily();
    struct Restore
    {
        ~Restore() { CFamRec::autoCleanup = true; }
    } restore;
    CFamRec::autoCleanup = false;
    ASSERT_TRUE(f.henry->UnlinkFromFamily(f.fHenryBeatrice, true, true));
    ASSERT_TRUE(f.fHenryBeatrice->RemoveMember(f.isabel));
    ASSERT_TRUE(f.john->UnlinkFromFamily(f.fHenryBeatrice, false, true));
    ASSERT_TRUE(f.fHenryBeatrice->RemoveMember(f.beatrice));
    EXPECT_FALSE(f.fHenryBeatrice->IsDeleted()) << "kept, with nobody in it";
    EXPECT_FALSE(f.fHenryBeatrice->DeleteIfUnused());
    CFamRec::autoCleanup = true;
    EXPECT_TRUE(f.fHenryBeatrice->DeleteIfUnused());
    EXPECT_TRUE(f.fHenryBeatrice->IsDeleted());
}

} // namespace

namespace {

// The user deletes records (the Records Window's Delete Record, the
// diagram's Delete): each delete is one undo step, and the families it
// leaves of no use go in that step.
TEST_F(EmptyFamilyTest, DeleteRecord_TakesAlongTheFamiliesItLeavesOfNoUse)
{
    Family f = BuildFamily();
    const QString before = Dump();
    CDataNode *people = CDataNode::GetRecordRoot(0);
    const auto deleteRecord = [&](CIndRec *who) {
        CUndoStep step(489, 2);
        const bool done = people->DeleteChild(who);
        CDataNode::BroadcastAndCommit();
        return done;
    };
    // A one-parent family: Frederick unlinked from the cousins' family, so
    // that it holds Isabel, their marriage and Kate.
    ASSERT_TRUE(f.frederick->UnlinkFromFamily(f.fCousins, true, true));
    ASSERT_FALSE(f.fCousins->IsDeleted());
    int steps = CUndoLog::GetStepCount();
    // The child, then the only parent: the marriage keeps the family for
    // Isabel; once she goes too nobody is left, and the family goes with her.
    ASSERT_TRUE(deleteRecord(f.kate));
    EXPECT_FALSE(f.fCousins->IsDeleted()) << "Isabel and the marriage keep it";
    ASSERT_TRUE(deleteRecord(f.isabel));
    EXPECT_TRUE(f.fCousins->IsDeleted()) << "a family with nobody in it stayed";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2) << "one step for each record and what went with it";
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(f.fCousins->IsDeleted());
    EXPECT_EQ(f.fCousins->GetPartner2(), f.isabel);
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_EQ(f.fCousins->CountChildren(), 1);

    // Without the marriage, deleting the only child leaves a mother alone
    // with nothing: the family goes in the same step.
    {
        CUndoStep step(489, 2);
        f.fCousins->DeleteFieldsOfType(RecTypeId::Marr);
        CDataNode::BroadcastAndCommit();
    }
    steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(deleteRecord(f.kate));
    EXPECT_TRUE(f.fCousins->IsDeleted()) << "a family of one parent and no child stayed";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    // Henry and Beatrice's family: losing the children keeps it for the
    // couple, losing a partner keeps it for the marriage.
    ASSERT_TRUE(deleteRecord(f.john));
    EXPECT_FALSE(f.fHenryBeatrice->IsDeleted()) << "the couple keeps it";
    ASSERT_TRUE(deleteRecord(f.henry));
    EXPECT_FALSE(f.fHenryBeatrice->IsDeleted()) << "Beatrice and the marriage keep it";
    // Every step undone gives the tree back as it was.
    while (CUndoLog::GetStepCount() > 0)
        ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
}

// A record deleted after its family links were given to another (a merge)
// takes no family along: the family lost no member.
TEST_F(EmptyFamilyTest, DeleteRecord_FamilyThatKeptItsMemberStays)
{
    Family f = BuildFamily();
    CFamRec *lone = NewFamily();
    Partner(lone, f.harriet);
    CIndRec *twin = Person(QStringLiteral("Harriet /Twin/"), 1);
    CDataNode::BroadcastAndCommit();
    // The lone family's link now names Harriet's twin, and Harriet's own
    // FAMS link is left pointing at the family (as a merge leaves it).
    for (CDataNode *n = lone->GetFirstChild(); n; n = n->GetNextSibling())
        if (n->GetLinkedRecord() == f.harriet)
            static_cast<CAssocNode *>(n)->SetTarget(twin);
    {
        CUndoStep step(489, 2);
        ASSERT_TRUE(CDataNode::GetRecordRoot(0)->DeleteChild(f.harriet));
        CDataNode::BroadcastAndCommit();
    }
    EXPECT_FALSE(lone->IsDeleted());
}

} // namespace
