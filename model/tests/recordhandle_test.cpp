// CRecordHandle: a request that names a record reaches that record while it
// lives and nothing once it has gone, whatever was freed in between.

#include "familyfixture.h"

#include "model/tree/recordhandle.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"

using namespace FamilyTest;

namespace {

class RecordHandleTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ann = Person(QStringLiteral("Ann /Fenwick/"), 2);
        bob = Person(QStringLiteral("Bob /Fenwick/"), 1);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    // Deletes the person as one undo step.
    static void Delete(CIndRec *person)
    {
        CUndoLog::BeginStep(489, 2);
        ASSERT_TRUE(CDataNode::GetRecordRoot(0)->DeleteChild(person));
        CDataNode::BroadcastAndCommit();
        CUndoLog::EndStep();
    }
    CIndRec *ann = nullptr;
    CIndRec *bob = nullptr;
};

// Catches a handle that loses its record, or that names no record at all.
TEST_F(RecordHandleTest, NamedRecord_IsFoundWhileItLives)
{
    const CRecordHandle none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(none.Get(), nullptr);
    const CRecordHandle null = nullptr;
    EXPECT_EQ(null.Get(), nullptr);

    const CRecordHandle handle = ann;
    EXPECT_TRUE(handle.IsSet());
    EXPECT_EQ(handle.Code(), RecordIdCode(ann));
    EXPECT_EQ(handle.Get(), ann);
}

// Catches a handle that hands out a deleted record (kept by the undo log),
// or that forgets it once the deletion is undone.
TEST_F(RecordHandleTest, DeletedRecord_IsNotAnsweredUntilUndone)
{
    const CRecordHandle handle = ann;
    Delete(ann);
    EXPECT_EQ(handle.Get(), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(handle.Get(), ann);
}

// Catches a handle that trusts its address after records were freed: the
// record itself is found again by its id; a freed one gives null.
TEST_F(RecordHandleTest, RecordsFreed_LiveRecordFoundByIdFreedOneNot)
{
    const CRecordHandle annHandle = ann;
    const CRecordHandle bobHandle = bob;
    const quint64 freed = CRecordNode::FreedCount();
    Delete(bob);
    CUndoLog::Clear();   // the deleted record is freed
    ASSERT_GT(CRecordNode::FreedCount(), freed);
    EXPECT_EQ(annHandle.Get(), ann);
    EXPECT_EQ(bobHandle.Get(), nullptr);
}

} // namespace
