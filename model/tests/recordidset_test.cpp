#include "model/tree/recordidset.h"

#include "model/tree/recordnode.h"
#include "testing/scopedruns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Against a set of pointers: records under ids in the array, records that
// share an id, ids far above the count, records without an id and fields.
TEST(RecordIdSet, AnswersAsASetOfTheRecordsPutIn)
{
    std::vector<std::unique_ptr<CDataNode>> nodes;
    auto record = [&nodes](int id) {
        auto r = std::make_unique<CRecordNode>();
        r->SetRecordId(id);
        nodes.push_back(std::move(r));
        return nodes.back().get();
    };
    CDataNode *a = record(1), *b = record(2), *twin = record(2), *far = record(1 << 30), *none = record(0);
    CDataNode *negative = record(-3);
    nodes.push_back(std::make_unique<CComplexNode>());
    CDataNode *field = nodes.back().get();
    CDataNode *outside = record(3);

    CRecordIdSet set(4);
    for (CDataNode *n : {a, b, twin, far, none, negative, field})
        EXPECT_TRUE(set.Insert(n));
    for (CDataNode *n : {a, b, twin, far, none, negative, field}) {
        EXPECT_TRUE(set.Contains(n));
        EXPECT_FALSE(set.Insert(n));   // there already
    }
    EXPECT_FALSE(set.Contains(outside));
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));

    // The array grows as higher ids come.
    CRecordIdSet grown(1);
    std::vector<CDataNode *> many;
    for (int id = 900; id >= 1; id -= 7)
        many.push_back(record(id));
    for (CDataNode *n : many)
        EXPECT_TRUE(grown.Insert(n));
    for (CDataNode *n : many)
        EXPECT_TRUE(grown.Contains(n));
    EXPECT_FALSE(grown.Contains(a));

    // Room made at once, for nothing, or past the array's limit: the set
    // answers the same, and grows on past the room made.
    for (long long room : {-1LL, 0LL, 450LL, 1LL << 40}) {
        SCOPED_TRACE(room);
        CRecordIdSet reserved(many.size());
        reserved.ReserveSlots(room);
        for (CDataNode *n : many) {
            reserved.Prefetch(reserved.SlotOf(n));
            EXPECT_TRUE(reserved.Insert(n));
        }
        for (CDataNode *n : many)
            EXPECT_TRUE(reserved.Contains(n));
        EXPECT_TRUE(reserved.Insert(far));
        EXPECT_TRUE(reserved.Contains(far));
        EXPECT_FALSE(reserved.Contains(a));
    }

    // The slots read in runs on several threads are each record's own; a set
    // filled with them answers as one filled record by record.
    LindorelTest::ScopedRuns runs;
    RecordChunks::Settings() = LindorelTest::ScopedRuns::kSplitSmall;
    std::vector<CDataNode *> mixed = many;
    for (CDataNode *n : {a, twin, far, none, negative, field})
        mixed.push_back(n);
    mixed.insert(mixed.begin() + 5, nullptr);
    CRecordIdSet bySlots(mixed.size());
    const std::vector<long long> slotsRead = bySlots.SlotsOf(mixed);
    ASSERT_EQ(slotsRead.size(), mixed.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        EXPECT_EQ(slotsRead[i], mixed[i] ? bySlots.SlotOf(mixed[i]) : -1) << i;
        EXPECT_EQ(bySlots.Insert(mixed[i], slotsRead[i]), mixed[i] != nullptr) << i;
    }
    for (CDataNode *n : mixed)
        if (n)
            EXPECT_TRUE(bySlots.Contains(n));
    EXPECT_FALSE(bySlots.Contains(outside));
    EXPECT_FALSE(bySlots.Contains(b));   // its twin's id, another record
}

} // namespace
