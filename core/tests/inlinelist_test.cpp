#include "core/inlinelist.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

template <typename L>
std::vector<int> Items(const L &list)
{
    std::vector<int> out;
    for (int pos = list.GetHeadPosition(); pos != 0;)
        out.push_back(list.GetNext(pos));
    return out;
}

bool ThrowsZero(const std::function<void()> &f)
{
    try {
        f();
    } catch (int code) {
        return code == 0;
    }
    return false;
}

} // namespace

// Appending past the inline slots must spill into the overflow list and read back in order.
TEST(InlineList, AddTail_PastInlineSlots_KeepsOrder)
{
    CInlineList<int, 3> list;
    EXPECT_FALSE(list.HasOverflow());
    for (int i = 0; i < 7; ++i)
        list.AddTail(i * 10);
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_TRUE(list.HasOverflow());
    EXPECT_EQ(Items(list), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(list.GetAt(2), 20);
    EXPECT_EQ(list.GetAt(3), 30);
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 60);
    EXPECT_EQ(list.Find(50), 6); // 1-based position
    EXPECT_EQ(list.Find(99), 0);
    EXPECT_TRUE(list.Contains(30));
    EXPECT_EQ(list.GetAtPtr(7), nullptr);
    ASSERT_NE(list.GetAtPtr(6), nullptr);
    EXPECT_EQ(*list.GetAtPtr(6), 60);
}

// InsertAt with full slots must push the last inline element to the front of the overflow list.
TEST(InlineList, InsertAt_FullSlots_PushesIntoOverflow)
{
    struct Case { int index; std::vector<int> expected; };
    const Case cases[] = {
        {0, {9, 1, 2, 3, 4}},
        {2, {1, 2, 9, 3, 4}},
        {3, {1, 2, 3, 9, 4}},
        {4, {1, 2, 3, 4, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        CInlineList<int, 3> list;
        for (int v : {1, 2, 3, 4})
            list.AddTail(v);
        list.InsertAt(c.index, 9);
        EXPECT_EQ(Items(list), c.expected);
    }
    CInlineList<int, 3> exact;
    for (int v : {1, 2, 3})
        exact.AddTail(v);
    exact.InsertAt(1, 9); // slots were exactly full: 3 moves into a new overflow list
    EXPECT_TRUE(exact.HasOverflow());
    EXPECT_EQ(Items(exact), (std::vector<int>{1, 9, 2, 3}));
}

// Bad indexes must throw the integer 0 instead of touching memory past the slots.
TEST(InlineList, BadIndex_ThrowsZero)
{
    CInlineList<int, 2> list;
    EXPECT_TRUE(ThrowsZero([&] { list.GetHead(); }));
    EXPECT_TRUE(ThrowsZero([&] { list.GetTail(); }));
    EXPECT_TRUE(ThrowsZero([&] { list.InsertAt(1, 5); }));
    EXPECT_TRUE(ThrowsZero([&] { list.InsertAt(-1, 5); }));
    list.SetAt(0, 7); // index == count appends
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(ThrowsZero([&] { list.SetAt(2, 5); }));
    EXPECT_TRUE(ThrowsZero([&] { list.GetAt(1); }));
    list.SetAt(0, 8);
    EXPECT_EQ(list.GetAt(0), 8);
}

// Removing must close the gap across the inline/overflow border and drop an emptied overflow list.
TEST(InlineList, Remove_AcrossBorder_ShiftsAndFreesOverflow)
{
    CInlineList<int, 3> list;
    for (int v : {1, 2, 3, 4, 5})
        list.AddTail(v);
    list.RemoveAt(1);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 4, 5}));
    list.RemoveAt(3);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(list.HasOverflow());
    for (int v : {6, 7})
        list.AddTail(v);
    list.RemoveFrom(2);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3}));
    EXPECT_FALSE(list.HasOverflow());
    list.RemoveTail();
    EXPECT_EQ(Items(list), (std::vector<int>{1}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), 0);
}

// Walking backwards from the tail position visits every element once and ends at 0.
TEST(InlineList, GetPrev_FromTail_VisitsAllBackwards)
{
    CInlineList<int, 2> list;
    for (int v : {1, 2, 3})
        list.AddTail(v);
    std::vector<int> seen;
    for (int pos = list.GetTailPosition(); pos != 0;)
        seen.push_back(list.GetPrev(pos));
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
}

// A copy owns its own overflow list.
TEST(InlineList, Copy_IsIndependent)
{
    CInlineList<int, 1> a;
    a.AddTail(1);
    a.AddTail(2);
    CInlineList<int, 1> b = a;
    b.SetAt(1, 20);
    EXPECT_EQ(a.GetAt(1), 2);
    EXPECT_EQ(b.GetAt(1), 20);
}
