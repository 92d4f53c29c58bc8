// The paged table of record ids and cross-reference numbers: entries start
// null, keep their values when the table grows past page boundaries, and a
// cleared table is empty.

#include "model/tree/pagedtable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Marker
{
    int value;
};

TEST(PagedTable, GrowsWithoutMovingOrLosingEntries)
{
    constexpr std::size_t kPage = CPagedTable<Marker>::kPageEntries;
    std::vector<Marker> markers(8);
    const std::size_t at[] = {0, 1, kPage - 1, kPage, kPage + 1, 3 * kPage - 1, 3 * kPage, 10 * kPage + 7};
    CPagedTable<Marker> table;
    EXPECT_TRUE(table.empty());
    for (std::size_t i = 0; i < std::size(at); ++i) {
        table.Grow(at[i]);
        ASSERT_GT(table.size(), at[i]);
        EXPECT_EQ(table[at[i]], nullptr);
        table[at[i]] = &markers[i];
        // Every earlier entry is still where it was.
        for (std::size_t k = 0; k <= i; ++k)
            EXPECT_EQ(table[at[k]], &markers[k]) << at[k];
    }
    EXPECT_EQ(table.size() % kPage, 0u);
    EXPECT_EQ(table[2], nullptr);
    EXPECT_EQ(table[5 * kPage], nullptr);
    table.Grow(2);   // room already there: nothing changes
    EXPECT_EQ(table[at[7]], &markers[7]);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.size(), 0u);
}

} // namespace
