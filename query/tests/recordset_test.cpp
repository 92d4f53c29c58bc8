#include "query/qkrecordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Stand-ins for records: the set never reads through its pointers.
std::vector<CDataNode *> FakeRecords(int n)
{
    static std::vector<char> memory(200000 * 64);
    std::vector<CDataNode *> records;
    for (int i = 0; i < n; ++i)
        records.push_back(reinterpret_cast<CDataNode *>(memory.data() + std::size_t(i) * 64));
    return records;
}

std::vector<CDataNode *> Walk(const CQkRecordSet &set)
{
    return std::vector<CDataNode *>(set.cbegin(), set.cend());
}

// Against a plain list in joining order, through random inserts, removals,
// look-ups and walks that take records out as they go, large enough that the
// emptied places are dropped and the index grows more than once.
TEST(QkRecordSetTest, KeepsEachRecordOnceInJoiningOrderThroughEveryChange)
{
    const std::vector<CDataNode *> records = FakeRecords(20000);
    struct Case
    {
        const char *what;
        bool lookUpFirst;   // the index made before the changes, or during them
        int keepOneIn;      // a walk that takes out all but one in this many
        bool together;      // the first records added in one call
    };
    const Case cases[] = {{"index made early", true, 3, false}, {"index made late", false, 50, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        CQkRecordSet set;
        std::vector<CDataNode *> model;
        auto inModel = [&](CDataNode *r) { return std::find(model.begin(), model.end(), r) != model.end(); };
        model.assign(records.begin(), records.begin() + 12000);
        if (c.together) {
            set.InsertNew(model);
        } else {
            for (CDataNode *r : model)
                set.InsertNew(r);
        }
        if (c.lookUpFirst)
            EXPECT_TRUE(set.contains(records[5]));
        for (int round = 0; round < 4; ++round) {
            // A walk taking records out.
            int seen = 0;
            for (auto it = set.begin(); it != set.end();) {
                if (seen++ % c.keepOneIn != 0)
                    it = set.erase(it);
                else
                    ++it;
            }
            std::vector<CDataNode *> kept;
            for (size_t k = 0; k < model.size(); ++k)
                if (k % std::size_t(c.keepOneIn) == 0)
                    kept.push_back(model[k]);
            model = kept;
            ASSERT_EQ(Walk(set), model);
            ASSERT_EQ(set.size(), qsizetype(model.size()));
            // Records joining, some of them there already, some that left.
            for (int i = 0; i < 3000; ++i) {
                CDataNode *r = records[std::size_t(random() % records.size())];
                const bool added = set.insert(r);
                EXPECT_EQ(added, !inModel(r));
                if (added)
                    model.push_back(r);
            }
            // Look-ups and removals.
            for (int i = 0; i < 500; ++i) {
                CDataNode *r = records[std::size_t(random() % records.size())];
                ASSERT_EQ(set.contains(r), inModel(r));
                if (i % 3 == 0) {
                    EXPECT_EQ(set.remove(r), inModel(r));
                    model.erase(std::remove(model.begin(), model.end(), r), model.end());
                }
            }
            ASSERT_EQ(Walk(set), model);
            ASSERT_EQ(set.size(), qsizetype(model.size()));
            EXPECT_EQ(set.isEmpty(), model.empty());
        }
        // find gives the record's place, one the walk goes on from.
        ASSERT_FALSE(model.empty());
        auto it = set.find(model.front());
        ASSERT_NE(it, set.end());
        EXPECT_EQ(*it, model.front());
        EXPECT_EQ(set.find(nullptr), set.end());
        set.erase(it);
        model.erase(model.begin());
        EXPECT_EQ(Walk(set), model);
    }
}

TEST(QkRecordSetTest, SwapAndClearTakeTheIndexAlong)
{
    const std::vector<CDataNode *> records = FakeRecords(10);
    CQkRecordSet a, b;
    a.insert(records[0]);
    a.insert(records[1]);
    b.InsertNew(records[2]);
    ASSERT_TRUE(a.contains(records[1]));   // a's index made
    a.swap(b);
    EXPECT_TRUE(a.contains(records[2]));
    EXPECT_FALSE(a.contains(records[1]));
    EXPECT_TRUE(b.contains(records[1]));
    EXPECT_FALSE(b.insert(records[0]));
    EXPECT_EQ(Walk(b), (std::vector<CDataNode *>{records[0], records[1]}));
    b.clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(b.contains(records[0]));
    EXPECT_TRUE(b.insert(records[0]));
    EXPECT_EQ(Walk(b), (std::vector<CDataNode *>{records[0]}));
}

} // namespace
