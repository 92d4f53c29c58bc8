#include "diagram/engine/rtboxpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kFirstChunk = std::size_t(2) << 20;
constexpr std::size_t kMaxChunk = std::size_t(8) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct FreeBlock
{
    FreeBlock *next;
};

struct Chunk
{
    void *base;
    std::size_t bytes;
    bool mapped;
};

struct Pool
{
    std::mutex lock;
    FreeBlock *freeLists[kMaxPooled / kGranule + 1] = {};
    std::vector<Chunk> chunks;
    char *cursor = nullptr;
    std::size_t left = 0;
    std::size_t nextChunk = kFirstChunk;
    std::size_t held = 0;
    std::size_t live = 0;

    void NewChunk(std::size_t need)
    {
        std::size_t bytes = std::max(nextChunk, need);
        void *p = nullptr;
        bool mapped = false;
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
        // One huge page more than the chunk, so that its usable part starts
        // on a huge-page boundary and every 2 MB of it may take a huge page.
        void *m = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            char *start = static_cast<char *>(m);
            char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1)
                                                     & ~std::uintptr_t(kHugePage - 1));
            if (aligned > start)
                ::munmap(start, std::size_t(aligned - start));
            const std::size_t tail = std::size_t(start + bytes + kHugePage - (aligned + bytes));
            if (tail)
                ::munmap(aligned + bytes, tail);
#if defined(MADV_HUGEPAGE)
            ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
            p = aligned;
            mapped = true;
        }
#endif
        if (!p)
            p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        chunks.push_back(Chunk{p, bytes, mapped});
        held += bytes;
        cursor = static_cast<char *>(p);
        left = bytes;
        nextChunk = std::min(kMaxChunk, nextChunk * 2);
    }

    void Release()
    {
        for (const Chunk &c : chunks) {
#if defined(__linux__)
            if (c.mapped) {
                ::munmap(c.base, c.bytes);
                continue;
            }
#endif
            std::free(c.base);
        }
        chunks.clear();
        std::fill(std::begin(freeLists), std::end(freeLists), nullptr);
        cursor = nullptr;
        left = 0;
        nextChunk = kFirstChunk;
        held = 0;
    }
};

Pool &ThePool()
{
    static Pool *pool = new Pool;   // never destroyed: boxes may outlive static destruction
    return *pool;
}

std::size_t Rounded(std::size_t size)
{
    return (std::max<std::size_t>(size, 1) + kGranule - 1) & ~(kGranule - 1);
}

} // namespace

namespace RtBoxPool {

void *Alloc(std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(size);
#else
    if (size > kMaxPooled)
        return ::operator new(size);
    const std::size_t r = Rounded(size);
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    ++pool.live;
    FreeBlock *&head = pool.freeLists[r / kGranule];
    if (head) {
        FreeBlock *b = head;
        head = b->next;
        return b;
    }
    if (pool.left < r) {
        try {
            pool.NewChunk(r);
        } catch (...) {
            --pool.live;
            throw;
        }
    }
    void *p = pool.cursor;
    pool.cursor += r;
    pool.left -= r;
    return p;
#endif
}

void Free(void *p, std::size_t size)
{
    if (!p)
        return;
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(p);
#else
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (--pool.live == 0) {
        pool.Release();
        return;
    }
    auto *b = static_cast<FreeBlock *>(p);
    FreeBlock *&head = pool.freeLists[Rounded(size) / kGranule];
    b->next = head;
    head = b;
#endif
}

std::size_t HeldBytes()
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.held;
}

std::size_t LiveObjects()
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.live;
}

} // namespace RtBoxPool
