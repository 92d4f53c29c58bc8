// A cancelled load lets go of what it read at once and frees it afterwards
// from the event loop: the tree is empty the moment the load returns, the
// records go in slices, never while a load's threads take nodes from the
// shared pools, a load that follows keeps its own records whole, a cached
// lookup never hands out a dropped record, and closing the tree frees whatever
// still waits.

#include "gedcomio_fixture.h"
#include "nodeclass_saver.h"

#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/relations/relatives.h"
#include "model/tree/datatree.h"
#include "model/tree/droppedrecords.h"
#include "model/tree/recordkind.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

using namespace GedioTest;

namespace DroppedRecords {

QByteArray People(int first, int n, const char *surname)
{
    QByteArray out("0 HEAD\r\n1 CHAR UTF-8\r\n");
    for (int i = first; i < first + n; ++i)
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Ann" + QByteArray::number(i) + " /" + surname +
               "/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1 MAR 1850\r\n2 PLAC Leeds\r\n1 NOTE A note of " +
               QByteArray::number(i) + "\r\n";
    return out + "0 TRLR\r\n";
}

// Answers "cancelled" once asked after the lines were read (the links are
// being resolved: every record is in the tree).
class CancelAfterReading final : public IGedcomProgress
{
public:
    void SetProgressText(const QString &text) override
    {
        m_linking = m_linking || text.startsWith(QStringLiteral("Linking"));
    }
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override { return m_linking; }

private:
    bool m_linking = false;
};

// Serves events until the dropped records are gone or the time is up.
bool SpinUntilFreed(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (HasDroppedRecords() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !HasDroppedRecords();
}

bool TreeEmpty()
{
    for (int k = 0; k < kRecordKindCount; ++k) {
        const CDataNode *root = CDataNode::GetRecordRoot(k);
        if (root && root->GetFirstChild())
            return false;
        if (CDataNode::GetRecordCount(k) != 0)
            return false;
    }
    return true;
}

} // namespace DroppedRecords

class DroppedRecordsTest : public GedioTestBase
{
protected:
    // The record classes (individuals as CIndRec, for the live count and the
    // cached lookup), put back as they were afterwards for the binary's other tests.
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
        GedioTestBase::TearDown();
        m_classes.Restore();
        if (m_linkSink)
            SetGedcomLinkSink(m_linkSink);
    }

    // A load of the people cancelled while linking: what it read is let go of.
    void CancelledLoad(int people)
    {
        DroppedRecords::CancelAfterReading progress;
        GedcomReadResult result;
        ReadGedcomBytes(DroppedRecords::People(1, people, "Lee"), QStringLiteral("lee.ged"), {}, &result, &progress);
        ASSERT_TRUE(result.cancelled);
        ASSERT_EQ(result.status, 4);
    }

    SavedNodeClasses m_classes;
    CGedcomLinkSink *m_linkSink = nullptr;   // not owned
};

// The tree is empty at once, the records still alive wait; the event loop
// frees them all, the pool back where it stood before the load.
TEST_F(DroppedRecordsTest, CancelledLoadIsEmptyAtOnceAndFreedFromTheEventLoop)
{
    const quint64 nodesBefore = GetNodePoolStats().liveNodes;
    const int peopleBefore = CIndRec::GetLiveCount();
    CancelledLoad(3000);
    EXPECT_TRUE(DroppedRecords::TreeEmpty());
    ASSERT_TRUE(HasDroppedRecords());
    EXPECT_GT(GetNodePoolStats().liveNodes, nodesBefore);
    EXPECT_GT(CIndRec::GetLiveCount(), peopleBefore);

    // A slice frees some, not all (a budget of nothing still frees a few).
    EXPECT_FALSE(FreeDroppedRecords(0));
    EXPECT_TRUE(HasDroppedRecords());

    EXPECT_TRUE(DroppedRecords::SpinUntilFreed(10000));
    EXPECT_EQ(GetNodePoolStats().liveNodes, nodesBefore);
    EXPECT_EQ(CIndRec::GetLiveCount(), peopleBefore);
}

// While a load's threads take nodes from the shared pools (a pool scope open
// on another thread) the slices wait; once it closes they go on.
TEST_F(DroppedRecordsTest, SlicesWaitWhileAPoolScopeIsOpen)
{
    CancelledLoad(500);
    ASSERT_TRUE(HasDroppedRecords());
    std::atomic<bool> opened{false}, release{false};
    std::thread worker([&] {
        CNodePoolScope pools;
        opened = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!opened)
        std::this_thread::yield();
    EXPECT_TRUE(NodePoolScopesActive());
    EXPECT_FALSE(DroppedRecords::SpinUntilFreed(300)) << "freed while another thread held a pool scope";
    release = true;
    worker.join();
    EXPECT_FALSE(NodePoolScopesActive());
    EXPECT_TRUE(DroppedRecords::SpinUntilFreed(10000));
}

// The previous file read again right after the cancel (what the program does):
// its records stay whole while the dropped ones are freed around them, and a
// lookup cached before the cancel does not hand out a dropped record.
TEST_F(DroppedRecordsTest, LoadAfterACancelKeepsItsRecordsWhileTheDroppedGo)
{
    ASSERT_EQ(ReadBytes(DroppedRecords::People(1, 50, "Old")).status, 0);
    ASSERT_NE(FindIndRecById(7), nullptr);   // cached
    CancelledLoad(2000);
    EXPECT_EQ(FindIndRecById(7), nullptr) << "a dropped record was handed out";

    ASSERT_EQ(ReadBytes(DroppedRecords::People(100, 40, "Kept")).status, 0);
    ASSERT_TRUE(HasDroppedRecords());
    EXPECT_TRUE(DroppedRecords::SpinUntilFreed(10000));
    EXPECT_EQ(CDataNode::GetRecordCount(int(RecordKind::Individual)), 40);
    EXPECT_EQ(FindIndRecById(7), nullptr);
    const QByteArray written = WriteToBytes();
    EXPECT_TRUE(written.contains("1 NAME Ann139 /Kept/"));
    EXPECT_TRUE(written.contains("1 NOTE A note of 100"));
    EXPECT_FALSE(written.contains("/Lee/"));
    EXPECT_FALSE(written.contains("/Old/"));
}

// Closing the tree (the program's exit) frees what still waits, at once.
TEST_F(DroppedRecordsTest, FreeDataTreeFreesWhatStillWaits)
{
    const int peopleBefore = CIndRec::GetLiveCount();
    CancelledLoad(1000);
    ASSERT_TRUE(HasDroppedRecords());
    FreeDataTree();
    EXPECT_FALSE(HasDroppedRecords());
    EXPECT_EQ(CIndRec::GetLiveCount(), peopleBefore);
    ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));   // for TearDown
}
