#include "diagram/engine/rtboxpool.h"

#include "core/uthugepages.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kFirstChunk = std::size_t(2) << 20;
constexpr std::size_t kMaxChunk = std::size_t(8) << 20;
constexpr std::size_t kHugePage = kUtHugePage;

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

// CPU time the threads that fault chunks in ahead have spent.
std::atomic<quint64> g_aheadCpuNs{0};

// A chunk mapped on a huge-page boundary (null where the system has no
// such call, or under the address sanitizer).
void *MapPoolChunk(std::size_t bytes)
{
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
    // One huge page more than the chunk, so that its usable part starts
    // on a huge-page boundary and every 2 MB of it may take a huge page.
    void *m = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    return UtTrimToHugePages(m, bytes);
#else
    (void)bytes;
    return nullptr;
#endif
}

// Faults a mapped chunk in: one call where the kernel has it, else a write
// to every page.
void FaultPoolChunkIn(char *p, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (::madvise(p, bytes, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (std::size_t i = 0; i < bytes; i += 4096)
        static_cast<volatile char *>(p)[i] = 0;
}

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
    // The chunk after this one, mapped and faulted in on a thread of its
    // own while a large build fills the current one. On the virtual
    // machines the program is measured on, the first touch of fresh memory
    // (the hypervisor backing it) is the largest single cost of building a
    // diagram of a big file; faulted in ahead, it no longer holds the build
    // up where a core is free. Only once a build has taken three chunks
    // (14 MB), so a diagram of a few thousand people maps nothing more.
    Chunk ahead{nullptr, 0, false};
    std::thread aheadThread;

    void StartAhead(std::size_t bytes)
    {
        char *p = static_cast<char *>(MapPoolChunk(bytes));
        if (!p)
            return;
        ahead = Chunk{p, bytes, true};
        try {
            aheadThread = std::thread([p, bytes] {
                FaultPoolChunkIn(p, bytes);
#if defined(__linux__)
                timespec t{};
                if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
                    g_aheadCpuNs += quint64(t.tv_sec) * 1000000000u + quint64(t.tv_nsec);
#endif
            });
        } catch (...) {
            // No thread: the chunk is faulted in on first touch as usual.
        }
    }

    // The chunk made ahead when it is large enough, else none (it goes).
    Chunk TakeAhead(std::size_t bytes)
    {
        if (aheadThread.joinable())
            aheadThread.join();
        Chunk c = ahead;
        ahead = Chunk{nullptr, 0, false};
        if (c.base && c.bytes < bytes) {
#if defined(__linux__)
            ::munmap(c.base, c.bytes);
#endif
            c = Chunk{nullptr, 0, false};
        }
        return c;
    }

    void NewChunk(std::size_t need)
    {
        std::size_t bytes = std::max(nextChunk, need);
        Chunk c = TakeAhead(bytes);
        if (!c.base) {
            c.base = MapPoolChunk(bytes);
            c.bytes = bytes;
            c.mapped = c.base != nullptr;
        }
        if (!c.base)
            c.base = std::malloc(bytes);
        if (!c.base)
            throw std::bad_alloc();
        chunks.push_back(c);
        held += c.bytes;
        cursor = static_cast<char *>(c.base);
        left = c.bytes;
        nextChunk = std::min(kMaxChunk, nextChunk * 2);
        if (chunks.size() >= 3 && c.mapped)
            StartAhead(nextChunk);
    }

    void Release()
    {
        const Chunk spare = TakeAhead(0);
#if defined(__linux__)
        if (spare.base)
            ::munmap(spare.base, spare.bytes);
#endif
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
    return pool.held + pool.ahead.bytes;
}

double AheadCpuMs()
{
    return double(g_aheadCpuNs.load()) / 1e6;
}

std::size_t LiveObjects()
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.live;
}

} // namespace RtBoxPool
