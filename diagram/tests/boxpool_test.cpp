// The pool of diagram boxes and sets: blocks of each size class come back
// for the next object of that class, large objects go to the heap, and the
// chunks go back to the system with the last object.

#include "diagram/engine/rtboxpool.h"
#include "diagram/engine/rttree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

// Under AddressSanitizer the pool hands every object to the heap (so that the
// sanitizer sees each one): there are no pooled blocks to count or reuse.
#if defined(__SANITIZE_ADDRESS__)
#define LINDOREL_SKIP_WITHOUT_POOL() GTEST_SKIP() << "the pool is bypassed under AddressSanitizer"
#else
#define LINDOREL_SKIP_WITHOUT_POOL() (void)0
#endif

TEST(RtBoxPool, BlocksReusedAndChunksGivenBackWithTheLast)
{
    LINDOREL_SKIP_WITHOUT_POOL();
    const std::size_t liveBefore = RtBoxPool::LiveObjects();
    std::vector<std::pair<void *, std::size_t>> blocks;
    const std::size_t sizes[] = {1, 16, 17, 200, 512, 513, 4000};
    for (int round = 0; round < 2000; ++round)
        for (std::size_t size : sizes) {
            void *p = RtBoxPool::Alloc(size);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x5a, size);   // the whole size is usable
            blocks.emplace_back(p, size);
        }
    // No two live blocks overlap.
    std::set<void *> distinct;
    for (const auto &b : blocks)
        EXPECT_TRUE(distinct.insert(b.first).second);
    EXPECT_EQ(RtBoxPool::LiveObjects(), liveBefore + 2000 * 5);   // 513 and 4000 bytes come from the heap
    // A freed block is the next one handed out for its size class.
    void *freed = blocks[2].first;   // 17 bytes: the 32-byte class
    RtBoxPool::Free(freed, 17);
    void *again = RtBoxPool::Alloc(30);
    EXPECT_EQ(again, freed);
    RtBoxPool::Free(again, 30);
    blocks.erase(blocks.begin() + 2);
    for (const auto &b : blocks)
        RtBoxPool::Free(b.first, b.second);
    EXPECT_EQ(RtBoxPool::LiveObjects(), liveBefore);
    if (liveBefore == 0)
        EXPECT_EQ(RtBoxPool::HeldBytes(), 0u);
    RtBoxPool::Free(nullptr, 16);   // deleting null does nothing
    EXPECT_EQ(RtBoxPool::LiveObjects(), liveBefore);
}

// Boxes of every kind and sets come from the pool and go back to it through
// their own (virtual) destructors.
TEST(RtBoxPool, BoxesAndSetsTakeTheirBlocksFromThePool)
{
    LINDOREL_SKIP_WITHOUT_POOL();
    const std::size_t liveBefore = RtBoxPool::LiveObjects();
    {
        auto set = std::make_unique<CRtSet>(nullptr, nullptr, nullptr);
        std::unique_ptr<CRtNode> anc = std::make_unique<CRtNodeAnc>(nullptr, 1);
        std::unique_ptr<CRtNode> fam = std::make_unique<CRtNodeFam>(nullptr, 0);
        EXPECT_EQ(RtBoxPool::LiveObjects(), liveBefore + 3);
    }
    EXPECT_EQ(RtBoxPool::LiveObjects(), liveBefore);
}
