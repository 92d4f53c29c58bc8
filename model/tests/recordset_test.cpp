#include "model/tree/recordset.h"

#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Against a set of pointers: records, records that share an id, records
// without an id and fields; a set made for fewer than it gets grows and
// still answers; hashes worked out ahead give the same answers.
TEST(RecordSet, AnswersAsASetOfTheRecordsPutIn)
{
    std::vector<std::unique_ptr<CDataNode>> nodes;
    auto record = [&nodes](int id) {
        auto r = std::make_unique<CRecordNode>();
        r->SetRecordId(id);
        nodes.push_back(std::move(r));
        return nodes.back().get();
    };
    CDataNode *a = record(1), *b = record(2), *twin = record(2), *none = record(0);
    nodes.push_back(std::make_unique<CComplexNode>());
    CDataNode *field = nodes.back().get();
    CDataNode *outside = record(3);

    CRecordSet set(4);
    for (CDataNode *n : {a, b, twin, none, field})
        EXPECT_TRUE(set.Insert(n));
    for (CDataNode *n : {a, b, twin, none, field}) {
        EXPECT_TRUE(set.Contains(n));
        EXPECT_FALSE(set.Insert(n));   // there already
    }
    EXPECT_EQ(set.size(), 5u);
    EXPECT_FALSE(set.Contains(outside));
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));

    // Made for one, given thousands (each growth puts every record in
    // again), every other one put in twice; asked with hashes worked out
    // ahead and asked for ahead.
    std::vector<CDataNode *> many;
    for (int id = 1; id <= 3000; ++id)
        many.push_back(record(id));
    for (std::size_t expected : {std::size_t(0), std::size_t(1), many.size()}) {
        SCOPED_TRACE(expected);
        CRecordSet grown(expected);
        std::set<const CDataNode *> truth;
        for (std::size_t i = 0; i < many.size(); ++i) {
            const quint64 hash = CRecordSet::HashOf(many[i]);
            grown.Prefetch(hash);
            EXPECT_EQ(grown.Insert(many[i], hash), truth.insert(many[i]).second) << i;
            if (i % 2 == 0)
                EXPECT_FALSE(grown.Insert(many[i / 2])) << i;
        }
        EXPECT_EQ(grown.size(), truth.size());
        for (CDataNode *n : many)
            EXPECT_TRUE(grown.Contains(n, CRecordSet::HashOf(n)));
        for (CDataNode *n : {a, b, twin, none, field, outside})
            EXPECT_FALSE(grown.Contains(n));
    }
}

} // namespace
