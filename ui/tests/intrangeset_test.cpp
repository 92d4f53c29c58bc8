// The integer range set: merging on add, splitting on remove, truncation,
// counting and the stored form.

#include "ui/intrangeset.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {
CIntRangeArray make(std::initializer_list<std::pair<int, int>> ranges)
{
    CIntRangeArray a;
    for (auto [f, l] : ranges)
        a.append(U_IntRange{f, l});
    return a;
}
} // namespace

TEST(CIntRangeArray_AddValue, MergesAndInserts)
{
    struct Case { CIntRangeArray before; int n; bool added; CIntRangeArray after; };
    const Case cases[] = {
        {make({{1, 3}, {5, 6}}), 4, true, make({{1, 6}})},
        {make({{1, 3}}), 3, false, make({{1, 3}})},
        {make({{1, 3}}), 0, true, make({{0, 3}})},
        {make({{1, 3}}), 4, true, make({{1, 4}})},
        {make({{1, 3}, {9, 9}}), 6, true, make({{1, 3}, {6, 6}, {9, 9}})},
        {make({{5, 6}}), 1, true, make({{1, 1}, {5, 6}})},
        {make({}), 7, true, make({{7, 7}})},
        {make({{1, 3}}), 10, true, make({{1, 3}, {10, 10}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        CIntRangeArray a = c.before;
        EXPECT_EQ(a.AddValue(c.n), c.added);
        EXPECT_EQ(a, c.after);
    }
}

TEST(CIntRangeArray_RemoveValue, SplitsAndShrinks)
{
    struct Case { CIntRangeArray before; int n; bool removed; CIntRangeArray after; };
    const Case cases[] = {
        {make({{1, 9}}), 5, true, make({{1, 4}, {6, 9}})},
        {make({{1, 1}, {3, 4}}), 1, true, make({{3, 4}})},
        {make({{1, 4}}), 1, true, make({{2, 4}})},
        {make({{1, 4}}), 4, true, make({{1, 3}})},
        {make({{1, 4}}), 6, false, make({{1, 4}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        CIntRangeArray a = c.before;
        EXPECT_EQ(a.RemoveValue(c.n), c.removed);
        EXPECT_EQ(a, c.after);
    }
}

TEST(CIntRangeArray_Others, TruncateCountContainsCopy)
{
    CIntRangeArray a = make({{1, 2}, {4, 8}, {10, 12}});
    a.TruncateAbove(4);
    EXPECT_EQ(a, make({{1, 2}, {4, 4}}));
    EXPECT_EQ(make({{1, 3}, {7, 7}}).CountValues(), 4);
    EXPECT_TRUE(a.Contains(2));
    EXPECT_FALSE(a.Contains(3));
    EXPECT_FALSE(a.Contains(5));
    CIntRangeArray b;
    b.CopyFrom(a);
    EXPECT_EQ(b, a);
    b.SetRange(5, 9);
    EXPECT_EQ(b, make({{5, 9}}));
}

TEST(CIntRangeArray_Stored, RoundTripAndShortInput)
{
    const CIntRangeArray a = make({{1, 3}, {-7, 70000}});
    const QByteArray bytes = a.Serialize();
    ASSERT_EQ(bytes.size(), 4 + 16);
    EXPECT_EQ(bytes.left(8), QByteArray("\x02\x00\x00\x00\x01\x00\x00\x00", 8));
    CIntRangeArray b;
    ASSERT_TRUE(b.Deserialize(bytes));
    EXPECT_EQ(b, a);
    CIntRangeArray c = make({{4, 4}});
    EXPECT_FALSE(c.Deserialize(bytes.left(12)));      // count says two ranges
    EXPECT_FALSE(c.Deserialize(QByteArray("\xff\xff\xff\xff", 4)));
    EXPECT_EQ(c, make({{4, 4}}));
}
