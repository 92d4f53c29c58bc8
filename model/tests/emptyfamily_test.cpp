// A family left with nobody in it: unlinking its last member, from either
// side (the individual's Unlink From, the family's removal of a member),
// deletes the family with it in the same undo step; a family that keeps a
// member or a child stays.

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
    // left, holds only Beatrice: still a family of one.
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
    EXPECT_FALSE(f.fHenryBeatrice->DeleteIfEmpty());
    CFamRec::autoCleanup = true;
    EXPECT_TRUE(f.fHenryBeatrice->DeleteIfEmpty());
    EXPECT_TRUE(f.fHenryBeatrice->IsDeleted());
}

} // namespace
