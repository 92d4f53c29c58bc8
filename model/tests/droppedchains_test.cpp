// A list of records let go of whole: the root loses its list at once (no
// record visited), the records stay a chain until the event loop's slices
// free them. A root of the open tree forgets them at once (count, id map,
// lookups); a root outside the tree may be deleted before they are freed;
// chains of several roots and of several drops are all freed, in slices that
// stop part-way through a chain and go on from there.

#include "gedcomio_fixture.h"
#include "nodeclass_saver.h"

#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/schema/schema.h"
#include "model/tree/datatree.h"
#include "model/tree/droppedrecords.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"

using namespace GedioTest;

namespace DroppedChains {

QByteArray People(int n, const char *surname)
{
    QByteArray out("0 HEAD\r\n1 CHAR UTF-8\r\n");
    for (int i = 1; i <= n; ++i)
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Bo" + QByteArray::number(i) + " /" + surname +
               "/\r\n1 BIRT\r\n2 DATE 1 MAR 1850\r\n";
    for (int i = 1; i <= n / 3; ++i)
        out += "0 @N" + QByteArray::number(i) + "@ NOTE Shared note " + QByteArray::number(i) + "\r\n";
    return out + "0 TRLR\r\n";
}

} // namespace DroppedChains

class DroppedChainsTest : public GedioTestBase
{
protected:
    void SetUp() override
    {
        GedioTestBase::SetUp();
        for (const char *name : {"CIndRec", "CFamRec", "CAssocNode", "CAssocFamcNode", "CAssocChilNode",
                                 "CWitnessLinkNode", "CMediaAnnotLinkNode", "CAssocNoteNode", "CCitationNode"})
            m_classes.Save(name);
        m_linkSink = &GetGedcomLinkSink();
        RegisterRecordNodeClasses();
    }
    void TearDown() override
    {
        FreeDroppedRecords();
        GedioTestBase::TearDown();
        m_classes.Restore();
        if (m_linkSink)
            SetGedcomLinkSink(m_linkSink);
    }

    SavedNodeClasses m_classes;
    CGedcomLinkSink *m_linkSink = nullptr;   // not owned
};

// A root of the open tree dropped whole: empty, counted empty and looked up
// empty at once; its records alive until the slices free them all.
TEST_F(DroppedChainsTest, TreeRootForgetsItsRecordsAtOnce)
{
    const int liveBefore = CIndRec::GetLiveCount();
    ASSERT_EQ(ReadBytes(DroppedChains::People(600, "Moss")).status, 0);
    const int kind = int(RecordKind::Individual);
    ASSERT_EQ(CDataNode::GetRecordCount(kind), 600);
    const quint64 generation = CDataTree::RecordListGeneration(kind);

    DropChildrenLater(CDataNode::GetRecordRoot(kind));
    EXPECT_EQ(CDataNode::GetRecordRoot(kind)->GetFirstChild(), nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(kind), 0);
    EXPECT_EQ(CDataTree::LookupRecord(kind, 5), nullptr);
    EXPECT_NE(CDataTree::RecordListGeneration(kind), generation);
    EXPECT_EQ(CIndRec::GetLiveCount(), liveBefore + 600) << "freed while the user waits";
    EXPECT_GT(CDataNode::GetRecordCount(int(RecordKind::Note)), 0) << "another kind's records went too";

    // The tree goes on: a record added now is the only one.
    EXPECT_NE(CDataNode::GetRecordRoot(kind)->AddChild(nullptr, false, nullptr, false, false), nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(kind), 1);
    EXPECT_TRUE(FreeDroppedRecords());
    EXPECT_EQ(CIndRec::GetLiveCount(), liveBefore + 1);
    EXPECT_EQ(CDataNode::GetRecordCount(kind), 1);
}

// A list root outside the tree (a part of a file read on the side) deleted
// right after its records were let go of: freeing them later never reaches
// the root (a sanitizer build catches a read of it).
TEST_F(DroppedChainsTest, OutsideRootMayGoBeforeItsRecords)
{
    const int liveBefore = CIndRec::GetLiveCount();
    const CTypeNode *type = m_schema->RecordType(int(RecordKind::Individual));
    ASSERT_NE(type, nullptr);
    auto *root = new CDataNode(type);
    root->SetFlag(kNodeListRoot);
    for (int i = 0; i < 500; ++i)
        ASSERT_NE(root->AddChild(nullptr, false, nullptr, false, false), nullptr);
    ASSERT_EQ(CIndRec::GetLiveCount(), liveBefore + 500);

    DropChildrenLater(root);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    delete root;
    EXPECT_EQ(CIndRec::GetLiveCount(), liveBefore + 500);
    EXPECT_TRUE(FreeDroppedRecords());
    EXPECT_EQ(CIndRec::GetLiveCount(), liveBefore);
}

// Two drops (a cancelled load's tree, then another's), several roots each:
// slices of no budget free a few records at a time, stopping inside a chain
// and going on where they stopped, until every record of every chain is freed.
TEST_F(DroppedChainsTest, SlicesGoThroughEveryChainOfEveryDrop)
{
    const quint64 nodesBefore = GetNodePoolStats().liveNodes;
    const int liveBefore = CIndRec::GetLiveCount();
    ASSERT_EQ(ReadBytes(DroppedChains::People(300, "Ash")).status, 0);
    DropRecordTree();
    ASSERT_EQ(ReadBytes(DroppedChains::People(200, "Elm")).status, 0);
    DropRecordTree();
    ASSERT_EQ(CIndRec::GetLiveCount(), liveBefore + 500);

    int slices = 0;
    int lastLive = CIndRec::GetLiveCount();
    while (!FreeDroppedRecords(0)) {
        ++slices;
        const int live = CIndRec::GetLiveCount();
        ASSERT_LE(live, lastLive);
        lastLive = live;
        ASSERT_LT(slices, 100000);
    }
    EXPECT_GT(slices, 3) << "a slice of no budget freed everything";
    EXPECT_FALSE(HasDroppedRecords());
    EXPECT_EQ(CIndRec::GetLiveCount(), liveBefore);
    EXPECT_EQ(GetNodePoolStats().liveNodes, nodesBefore);
}

// The records in order, as the tree keeps them for passes over every record,
// stand for the list through every way it changes: a move, a record added,
// deleted, the deletion undone, the list let go of whole.
TEST_F(DroppedChainsTest, RecordsInOrder_FollowTheListThroughEveryChange)
{
    ASSERT_EQ(ReadBytes(DroppedChains::People(8, "Vale")).status, 0);
    const int kind = int(RecordKind::Individual);
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    auto walked = [root] {
        std::vector<CDataNode *> out;
        for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
            out.push_back(r);
        return out;
    };
    auto expectSame = [&](const char *after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(CDataTree::RecordsInOrder(kind), walked());
        EXPECT_EQ(CDataTree::RecordsInOrder(kind), walked()) << "asked twice";
    };
    expectSame("the read");
    ASSERT_EQ(CDataTree::RecordsInOrder(kind).size(), 8u);
    CDataNode *third = CDataTree::LookupRecord(kind, 3);
    third->MoveTo(root, root->GetFirstChild());
    expectSame("a record moved to the front");
    EXPECT_EQ(CDataTree::RecordsInOrder(kind).front(), third);
    third->MoveDown();
    expectSame("moved down");
    CDataNode *added = root->AddChild(nullptr, false, nullptr, true, true);
    ASSERT_NE(added, nullptr);
    expectSame("a record added");
    EXPECT_EQ(CDataTree::RecordsInOrder(kind).back(), added);
    ASSERT_TRUE(root->DeleteChild(CDataTree::LookupRecord(kind, 5)));
    expectSame("a record deleted");
    EXPECT_EQ(CDataTree::RecordsInOrder(kind).size(), 8u);
    if (CUndoLog::Undo())
        expectSame("the deletion undone");
    DropChildrenLater(root);
    expectSame("the list let go of whole");
    EXPECT_TRUE(CDataTree::RecordsInOrder(kind).empty());
    EXPECT_TRUE(CDataTree::RecordsInOrder(-1).empty());
    EXPECT_TRUE(FreeDroppedRecords());
}
