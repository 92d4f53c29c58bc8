#include "core/sharedpages.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Pages = CSharedPages<int>;
constexpr std::size_t kPage = Pages::kPageSize;

std::vector<int> Entries(const Pages &a)
{
    std::vector<int> out;
    for (int v : a)
        out.push_back(v);
    return out;
}

std::vector<int> Counting(std::size_t n)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

} // namespace

// A copy that writes, appends or both leaves the array it was copied from as
// it was, whether the entries lie in the vector taken in (full pages, its
// short last page, its spare room past the size), or in pages made since.
TEST(SharedPages, CopiesWriteWithoutChangingEachOther)
{
    struct Case
    {
        const char *name;
        std::size_t size;     // entries of the vector taken in
        std::size_t write;    // the entry the copy changes
        std::size_t appends;  // entries the copy appends
    };
    const Case cases[] = {
        {"full page", 3 * kPage, kPage + 5, 0},
        {"short last page", 2 * kPage + 7, 2 * kPage + 3, 0},
        {"append into the vector's spare room", kPage + 7, 0, 3},
        {"append across pages", kPage - 2, kPage - 3, kPage + 10},
        {"empty", 0, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> source = Counting(c.size);
        source.reserve(c.size + 64);   // room past the size that is not the array's
        Pages original(std::move(source));
        const std::vector<int> before = Entries(original);
        Pages copy(original);
        for (std::size_t i = 0; i < c.appends; ++i)
            copy.push_back(-int(i) - 1);
        if (c.write < copy.size())
            copy.Write(c.write) = 1000000;
        EXPECT_EQ(Entries(original), before);
        std::vector<int> expected = before;
        for (std::size_t i = 0; i < c.appends; ++i)
            expected.push_back(-int(i) - 1);
        if (c.write < expected.size())
            expected[c.write] = 1000000;
        EXPECT_EQ(Entries(copy), expected);

        // A copy of the copy, written again: neither earlier array moves.
        Pages third(copy);
        if (!third.empty())
            third.Write(third.size() - 1) = 7;
        third.push_back(8);
        EXPECT_EQ(Entries(copy), expected);
        EXPECT_EQ(Entries(original), before);
    }
}

// An array nobody shares is written in place: the entry read back through
// the array is the one written, and a page of its own stays its own.
TEST(SharedPages, UnsharedArraysWriteInPlace)
{
    Pages a(Counting(2 * kPage));
    const int *at = &a[kPage + 1];
    a.Write(kPage + 1) = 42;
    EXPECT_EQ(&a[kPage + 1], at);
    EXPECT_EQ(a[kPage + 1], 42);
    {
        Pages held(a);
        a.Write(kPage + 1) = 43;   // shared: a page of its own first
        EXPECT_NE(&a[kPage + 1], at);
        EXPECT_EQ(held[kPage + 1], 42);
    }
    const int *own = &a[kPage + 1];
    a.Write(kPage + 1) = 44;   // the copy is gone: written where it is
    EXPECT_EQ(&a[kPage + 1], own);
    EXPECT_EQ(a[kPage + 1], 44);
}
