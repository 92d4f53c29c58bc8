// A record changed while tracking was on and deleted after tracking stopped
// (an import into the open tree, a project's creation) is freed at once: it
// must leave the chain of records queued as changed first, or the next commit
// (and a tree's clearing) walks into freed memory. Whichever place the record
// holds in the chain.

#include "recordtree_fixture.h"

using namespace TreeTest;

namespace {

struct QueuedFreeCase
{
    const char *name;
    int deleted;   // which of the three records added (0 = first added, last in the chain)
};

class QueuedFreeTest : public RecordTreeTest, public ::testing::WithParamInterface<QueuedFreeCase>
{
};

} // namespace

TEST_P(QueuedFreeTest, RecordFreedWithoutTrackingLeavesTheChangedChain)
{
    CDataNode::BroadcastAndCommit();
    std::vector<CRecordNode *> added;
    for (const char *name : {"Ann /Lee/", "Bob /Lee/", "Cid /Lee/"})
        added.push_back(AddIndividual(QString::fromLatin1(name)));
    ASSERT_EQ(GetQueuedRecords().size(), 3);

    CRecordNode *gone = added[size_t(GetParam().deleted)];
    GetDataTreeFlags().changeTracking = false;
    ASSERT_TRUE(Root(0)->DeleteChild(gone));
    GetDataTreeFlags().changeTracking = true;

    const QList<CRecordNode *> queued = GetQueuedRecords();
    EXPECT_EQ(queued.size(), 2);
    for (size_t i = 0; i < added.size(); ++i) {
        if (added[i] != gone)
            EXPECT_TRUE(queued.contains(added[i])) << "record " << i;
    }
    // The commit walks the chain and stamps what is on it.
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(GetQueuedRecords().isEmpty());
    int left = 0;
    for (CDataNode *n = Root(0)->GetFirstChild(); n; n = n->GetNextSibling())
        ++left;
    EXPECT_EQ(left, 2);
}

INSTANTIATE_TEST_SUITE_P(ChainPlaces, QueuedFreeTest,
                         ::testing::Values(QueuedFreeCase{"LastInChain", 0}, QueuedFreeCase{"Middle", 1},
                                           QueuedFreeCase{"HeadOfChain", 2}),
                         [](const ::testing::TestParamInfo<QueuedFreeCase> &info) {
                             return std::string(info.param.name);
                         });
