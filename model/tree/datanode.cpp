#include "model/tree/datanode.h"

#include "model/tree/droppedrecords.h"

#include "core/uterror.h"
#include "core/uthugepages.h"
#include "model/tree/datatree.h"
#include "model/tree/editorfactory.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QCollator>
#include <QStringList>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <typeinfo>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// ---------------------------------------------------------------------------
// Node pool
//
// Size classes of 8 bytes up to 256 bytes, each with its own free list, carved
// from chunks. The first chunk is small (a tree of a few records stays small);
// each further chunk doubles up to kMaxChunkBytes, or takes at once what a
// load announced (ReserveNodePool). Large chunks are mapped from the system
// with transparent huge pages asked for and are faulted in ahead of the cursor
// a few megabytes at a time: a load of millions of nodes then takes a handful of
// page faults instead of one per 4 KB. When the last pooled node is freed (the
// tree was freed or cleared) the chunks go back to the system.

namespace {

constexpr std::size_t kGranule = 8;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every node comes from the heap, so that use after
// free and leaks are seen node by node.
constexpr std::size_t kMaxPooled = 0;
#else
constexpr std::size_t kMaxPooled = 256;
#endif
constexpr std::size_t kFirstChunkBytes = 256 * 1024;
constexpr std::size_t kMaxChunkBytes = 64u << 20;
constexpr std::size_t kHugePage = kUtHugePage;
constexpr std::size_t kMappedFrom = kHugePage;   // chunks this large are mapped
constexpr std::size_t kFaultAhead = 4u << 20;    // faulted in ahead of the cursor
constexpr std::size_t kMaxReserve = std::size_t(1) << 34;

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

// The node range: one stretch of addresses reserved (not committed) at the
// first node, from which the node pool's chunks are committed one after the
// other, so that every pooled node lies within 16 GB of its start and a link
// between nodes fits in 32 bits (CNodeLink). Reserving costs no memory; the
// chunks are committed as before (and given back the same way).
struct NodeRange
{
    char *base = nullptr;
    std::size_t bytes = 0;
    std::size_t committed = 0;   // bytes from base made writable
};

#if !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kRangeBytes = std::size_t(1) << 34;   // 2^31 steps of 8 bytes

NodeRange ReserveNodeRange()
{
    NodeRange range;
#if defined(__linux__)
    // A smaller range where the address space is limited (ulimit -v).
    for (std::size_t bytes = kRangeBytes; bytes >= (std::size_t(1) << 30); bytes /= 4) {
        void *p = ::mmap(nullptr, bytes + kHugePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            continue;
        // Huge-page aligned, so that committed chunks can take huge pages.
        char *aligned = static_cast<char *>(UtTrimToHugePages(p, bytes));
        range.base = aligned;
        range.bytes = bytes;
        break;
    }
#endif
    return range;
}
#endif

// Commits [p, p + bytes) of the node range.
bool CommitRange(char *p, std::size_t bytes)
{
#if defined(__linux__)
    return ::mprotect(p, bytes, PROT_READ | PROT_WRITE) == 0;
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
    return false;
#endif
}

// Gives the committed part back: its pages go, the addresses stay reserved.
void DecommitRange(char *p, std::size_t bytes)
{
#if defined(__linux__)
    ::madvise(p, bytes, MADV_DONTNEED);
    ::mprotect(p, bytes, PROT_NONE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}

void *MapChunk(std::size_t bytes)
{
#if defined(__linux__)
    void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
#if defined(MADV_HUGEPAGE)
    ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
#else
    Q_UNUSED(bytes);
    return nullptr;
#endif
}

// Faults [p, p + bytes) in at once (one call instead of a fault per page); a
// kernel without the call faults them in on first touch as usual.
void Prefault(char *p, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The call wants a page-aligned start (the node range's cursor is not).
    const quintptr start = reinterpret_cast<quintptr>(p) & ~quintptr(4095);
    ::madvise(reinterpret_cast<void *>(start), bytes + (reinterpret_cast<quintptr>(p) - start), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}

// A thread's own pool (CNodePoolScope) takes blocks of this size from the
// shared pool it stands for. A quarter of a huge page: the threads reading a
// file's parts share the huge pages their blocks lie in, and each holds less
// faulted in but unused while it reads (the peak of a 100k load is some 6 MB
// lower than with blocks of a whole huge page, and scatters less).
constexpr std::size_t kThreadBlockBytes = 512u << 10;

struct NodePool;
std::mutex g_sharedPoolLock;   // guards the shared pools while thread pools take blocks

struct NodePool
{
    FreeBlock *freeLists[kMaxPooled / kGranule + 1] = {};
    // A thread's pool: the last block of each free list, so that the lists go
    // back to the shared pool without a walk over them (a load that frees a
    // million texts on a thread would miss the cache once per block).
    FreeBlock *freeTails[kMaxPooled / kGranule + 1] = {};
    NodePool *shared = nullptr;   // a thread's pool: the pool its blocks come from
    std::vector<Chunk> chunks;
    char *cursor = nullptr;
    std::size_t left = 0;
    char *faultedTo = nullptr;   // the current mapped chunk is faulted in below this
    bool largeChunk = false;     // the current chunk was asked for large (it is faulted in ahead)
    std::size_t nextChunk = kFirstChunkBytes;
    std::size_t reserved = 0;    // announced by ReserveNodePool, not yet taken
    std::size_t chunkBytes = 0;  // bytes of all chunks
    quint64 liveNodes = 0;
    quint64 liveBytes = 0;
    NodeRange range;   // the node pool's only; empty for the text pool

    static std::size_t Round(std::size_t size) { return (size + kGranule - 1) & ~(kGranule - 1); }

    // The next chunk from the node range, right after the last one (the
    // cursor simply runs on when nothing was left over); false when the range
    // is full or cannot be committed.
    bool NewRangeChunk(std::size_t bytes, std::size_t need)
    {
        // Committed in whole huge pages even when small, so that the first
        // touch of a small tree's chunk takes one huge page where the system
        // has one, not a fault per 4 KB page (each a trip to the hypervisor
        // on the virtual machines this runs on). Only chunks asked for large
        // are faulted in ahead: a small tree touches what it uses.
        const bool large = bytes >= kMappedFrom;
        bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        if (!range.base)
            return false;
        // A reservation beyond the range takes what is left of it: nodes
        // outside the range cost a side-table entry each.
        const std::size_t rest = range.bytes - range.committed;
        if (bytes > rest)
            bytes = rest;
        if (bytes < need + kGranule)
            return false;
        char *start = range.base + range.committed;
        if (!CommitRange(start, bytes))
            return false;
        if (range.committed == 0) {
            // The first 8 bytes are never handed out: link 0 means null.
            cursor = start + kGranule;
            left = bytes - kGranule;
        } else {
            if (cursor + left != start) {
                cursor = start;
                left = 0;
            }
            left += bytes;
        }
        range.committed += bytes;
        chunkBytes += bytes;
        largeChunk = large;
        if (large) {
            if (!faultedTo || faultedTo < cursor)
                faultedTo = cursor;
        }
        return true;
    }

    // Hands out [result, result + bytes) from the current chunk (a new one
    // when it has too little left) to a thread's pool. Called with
    // g_sharedPoolLock held.
    char *TakeBlock(std::size_t bytes, bool *faultAhead)
    {
        if (left < bytes)
            NewChunk(bytes);
        char *p = cursor;
        cursor += bytes;
        left -= bytes;
        *faultAhead = faultedTo != nullptr;
        // The thread faults its block in itself.
        if (faultedTo && faultedTo < cursor)
            faultedTo = cursor;
        return p;
    }

    void NewChunk(std::size_t need)
    {
        if (shared) {
            // What was left of the last block stays unused (at most a few
            // hundred bytes touched); the next one comes from the shared pool.
            const std::size_t bytes = std::max(kThreadBlockBytes, need);
            bool faultAhead = false;
            {
                std::lock_guard<std::mutex> guard(g_sharedPoolLock);
                cursor = shared->TakeBlock(bytes, &faultAhead);
            }
            left = bytes;
            chunkBytes += bytes;
            faultedTo = faultAhead ? cursor : nullptr;
            return;
        }
        std::size_t bytes = std::max(nextChunk, need);
        if (reserved > bytes)
            bytes = reserved;
        reserved = 0;
        if (NewRangeChunk(bytes, need)) {
            nextChunk = std::min(kMaxChunkBytes, nextChunk * 2);
            return;
        }
        bool mapped = false;
        void *chunk = nullptr;
        if (bytes >= kMappedFrom) {
            bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
            chunk = MapChunk(bytes);
            mapped = chunk != nullptr;
        }
        if (!chunk)
            chunk = std::malloc(bytes);
        if (!chunk)
            throw std::bad_alloc();
        chunks.push_back(Chunk{chunk, bytes, mapped});
        chunkBytes += bytes;
        cursor = static_cast<char *>(chunk);
        left = bytes;
        faultedTo = mapped ? cursor : nullptr;
        largeChunk = mapped;
        nextChunk = std::min(kMaxChunkBytes, nextChunk * 2);
    }

    void *Alloc(std::size_t size)
    {
        const std::size_t rounded = Round(size);
        FreeBlock *&head = freeLists[rounded / kGranule];
        if (head) {
            FreeBlock *block = head;
            head = block->next;
            if (!head)
                freeTails[rounded / kGranule] = nullptr;
            ++liveNodes;
            liveBytes += rounded;
            return block;
        }
        if (left < rounded)
            NewChunk(rounded);
        void *p = cursor;
        cursor += rounded;
        left -= rounded;
        if (faultedTo && cursor > faultedTo) {
            const std::size_t ahead = std::min(kFaultAhead, std::size_t(cursor - faultedTo) + left);
            Prefault(faultedTo, ahead);
            faultedTo += ahead;
        }
        ++liveNodes;
        liveBytes += rounded;
        return p;
    }

    void Free(void *p, std::size_t size)
    {
        const std::size_t rounded = Round(size);
        --liveNodes;
        liveBytes -= rounded;
        if (liveNodes == 0 && !shared) {
            Release();
            return;
        }
        FreeBlock *block = static_cast<FreeBlock *>(p);
        FreeBlock *&head = freeLists[rounded / kGranule];
        if (!head)
            freeTails[rounded / kGranule] = block;
        block->next = head;
        head = block;
    }

    void Reserve(std::size_t bytes)
    {
        // Only what the current chunk cannot hold; a hostile size is capped.
        bytes = std::min(bytes, kMaxReserve);
        reserved = bytes > left ? bytes - left : 0;
        // A load in the room left of a large chunk faults it in ahead again
        // (EndNodePoolReserve stopped that after the last load).
        if (bytes > 0 && largeChunk && !faultedTo)
            faultedTo = cursor;
    }

    // A thread's pool at its end: its free blocks and counts go to the
    // shared pool (its blocks are the shared pool's already). Called with
    // g_sharedPoolLock held.
    void GiveBackTo(NodePool &to)
    {
        for (std::size_t i = 0; i < std::size(freeLists); ++i) {
            FreeBlock *head = freeLists[i];
            if (!head)
                continue;
            FreeBlock *tail = freeTails[i];
            tail->next = to.freeLists[i];
            if (!to.freeLists[i])
                to.freeTails[i] = tail;
            to.freeLists[i] = head;
            freeLists[i] = nullptr;
            freeTails[i] = nullptr;
        }
        to.liveNodes += liveNodes;
        to.liveBytes += liveBytes;
        liveNodes = 0;
        liveBytes = 0;
#if defined(__linux__)
        // The unused rest of the last block stays unused: its pages (faulted
        // in ahead, a whole huge page at first touch) go back to the system.
        // Only whole pages within the block: the next block may begin on the
        // page the block ends on.
        if (faultedTo && left > 0) {
            const quintptr page = 4096;
            const quintptr from = (reinterpret_cast<quintptr>(cursor) + page - 1) & ~(page - 1);
            const quintptr to = (reinterpret_cast<quintptr>(cursor) + left) & ~(page - 1);
            if (to > from)
                ::madvise(reinterpret_cast<void *>(from), std::size_t(to - from), MADV_DONTNEED);
        }
#endif
        cursor = nullptr;
        left = 0;
        faultedTo = nullptr;
    }

    void Release()
    {
        if (range.committed)
            DecommitRange(range.base, range.committed);
        for (const Chunk &chunk : chunks) {
#if defined(__linux__)
            if (chunk.mapped) {
                ::munmap(chunk.base, chunk.bytes);
                continue;
            }
#endif
            std::free(chunk.base);
        }
        chunks.clear();
        range.committed = 0;
        chunkBytes = 0;
        std::memset(freeLists, 0, sizeof(freeLists));
        std::memset(freeTails, 0, sizeof(freeTails));
        cursor = nullptr;
        left = 0;
        faultedTo = nullptr;
        largeChunk = false;
        nextChunk = kFirstChunkBytes;
        reserved = 0;
    }
};

// Every node and text block alive, pooled or not (GetNodePoolStats).
struct LiveCounts
{
    quint64 nodes = 0;
    quint64 nodeBytes = 0;
    quint64 texts = 0;
    quint64 textBytes = 0;
};
LiveCounts g_live;

// The pools of a thread within a CNodePoolScope.
struct ThreadPools
{
    NodePool nodes;
    NodePool texts;
    LiveCounts live;
};
thread_local ThreadPools *t_pools = nullptr;

NodePool *MakeNodePool()
{
    auto *pool = new NodePool;
#if !defined(__SANITIZE_ADDRESS__)
    pool->range = ReserveNodeRange();
    if (pool->range.base) {
        CNodeLink::s_base = reinterpret_cast<quintptr>(pool->range.base);
        CNodeLink::s_span = pool->range.bytes;
    }
#endif
    return pool;
}

NodePool &Pool()
{
    // Never destroyed: nodes may still be freed while statics are torn down.
    static NodePool *pool = MakeNodePool();
    return *pool;
}

// Short text values come from a pool of their own (most field texts are short).
NodePool &TextPool()
{
    static NodePool *pool = new NodePool;
    return *pool;
}

CDataNode::PreferredChildTest g_preferredTest = nullptr;

// Opens the automatic undo step around one edit when recording is on and no
// step is open; ends it when it opened it.
class AutoStep
{
public:
    explicit AutoStep(bool wanted)
    {
        if (wanted && CUndoLog::IsRecording() && !CUndoLog::IsStepOpen()) {
            CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
            m_began = true;
        }
    }
    ~AutoStep()
    {
        if (m_began)
            CUndoLog::EndStep();
    }
    AutoStep(const AutoStep &) = delete;
    AutoStep &operator=(const AutoStep &) = delete;

private:
    bool m_began = false;
};

QString CutTo(const QString &text, int size)
{
    return text.size() > size ? text.left(size) : text;
}

} // namespace

NodePoolStats GetNodePoolStats()
{
    NodePoolStats stats;
    stats.liveNodes = g_live.nodes;
    stats.liveBytes = g_live.nodeBytes;
    stats.liveTexts = g_live.texts;
    stats.liveTextBytes = g_live.textBytes;
    stats.reservedBytes = quint64(Pool().chunkBytes + TextPool().chunkBytes);
    return stats;
}

void ReserveNodePool(quint64 nodeBytes, quint64 textBytes)
{
    if (kMaxPooled == 0)
        return;
    Pool().Reserve(std::size_t(nodeBytes));
    TextPool().Reserve(std::size_t(textBytes));
}

void EndNodePoolReserve()
{
    if (kMaxPooled == 0)
        return;
    std::lock_guard<std::mutex> guard(g_sharedPoolLock);
    for (NodePool *pool : {&Pool(), &TextPool()}) {
        pool->reserved = 0;
        pool->faultedTo = nullptr;
    }
}

namespace {
std::atomic<int> g_openPoolScopes{0};
} // namespace

bool NodePoolScopesActive()
{
    return g_openPoolScopes.load(std::memory_order_acquire) > 0;
}

CNodePoolScope::CNodePoolScope()
{
    if (t_pools)
        return;   // nested: the outer scope's pools go on
    g_openPoolScopes.fetch_add(1, std::memory_order_acq_rel);
    auto *pools = new ThreadPools;
    pools->nodes.shared = &Pool();
    pools->texts.shared = &TextPool();
    t_pools = pools;
    m_pools = pools;
}

CNodePoolScope::~CNodePoolScope()
{
    auto *pools = static_cast<ThreadPools *>(m_pools);
    if (!pools)
        return;
    t_pools = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_sharedPoolLock);
        pools->nodes.GiveBackTo(Pool());
        pools->texts.GiveBackTo(TextPool());
        g_live.nodes += pools->live.nodes;
        g_live.nodeBytes += pools->live.nodeBytes;
        g_live.texts += pools->live.texts;
        g_live.textBytes += pools->live.textBytes;
    }
    delete pools;
    g_openPoolScopes.fetch_sub(1, std::memory_order_acq_rel);
}

void *CDataNode::operator new(std::size_t size)
{
    ThreadPools *own = t_pools;
    void *p = size > kMaxPooled ? ::operator new(size) : own ? own->nodes.Alloc(size) : Pool().Alloc(size);
    LiveCounts &live = own ? own->live : g_live;
    ++live.nodes;
    live.nodeBytes += NodePool::Round(size);
    return p;
}

void CDataNode::operator delete(void *p, std::size_t size)
{
    if (!p)
        return;
    ThreadPools *own = t_pools;
    LiveCounts &live = own ? own->live : g_live;
    --live.nodes;
    live.nodeBytes -= NodePool::Round(size);
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    if (own)
        own->nodes.Free(p, size);
    else
        Pool().Free(p, size);
}

// ---------------------------------------------------------------------------
// Node links and type slots

#if !defined(__SANITIZE_ADDRESS__)
quintptr CNodeLink::s_base = 0;
quintptr CNodeLink::s_span = 0;

namespace {

// Nodes outside the node range, each with its slot while it lives. Rare (a
// node on the stack that takes children, a node too large for the pool), so
// one lock guards the table: such a node may live on any thread.
struct OutsideNodes
{
    std::mutex lock;
    QHash<const CDataNode *, quint32> slotOf;
    std::vector<CDataNode *> nodes{nullptr};   // slot 0 unused
    std::vector<quint32> freeSlots;
    std::atomic<int> count{0};
};

OutsideNodes &Outside()
{
    static OutsideNodes *table = new OutsideNodes;   // never destroyed, as the pools
    return *table;
}

} // namespace

CNodeLink::Ref CNodeLink::EncodeOutside(const CDataNode *node)
{
    OutsideNodes &t = Outside();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.slotOf.constFind(node);
    if (it != t.slotOf.cend())
        return kOutside | it.value();
    quint32 slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        t.nodes[slot] = const_cast<CDataNode *>(node);
    } else {
        if (t.nodes.size() >= kOutside)
            throw std::bad_alloc();
        slot = quint32(t.nodes.size());
        t.nodes.push_back(const_cast<CDataNode *>(node));
    }
    t.slotOf.insert(node, slot);
    t.count.fetch_add(1, std::memory_order_relaxed);
    return kOutside | slot;
}

CDataNode *CNodeLink::DecodeOutside(Ref ref)
{
    OutsideNodes &t = Outside();
    std::lock_guard<std::mutex> guard(t.lock);
    const quint32 slot = ref & ~kOutside;
    return slot < t.nodes.size() ? t.nodes[slot] : nullptr;
}

bool CNodeLink::HasOutside()
{
    return Outside().count.load(std::memory_order_relaxed) != 0;
}

void CNodeLink::ForgetOutside(const CDataNode *node)
{
    if (reinterpret_cast<quintptr>(node) - s_base < s_span || !HasOutside())
        return;
    OutsideNodes &t = Outside();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.slotOf.find(node);
    if (it == t.slotOf.end())
        return;
    t.nodes[it.value()] = nullptr;
    t.freeSlots.push_back(it.value());
    t.slotOf.erase(it);
    t.count.fetch_sub(1, std::memory_order_relaxed);
}
#endif

const CTypeNode **CTypeSlots::s_pages[CTypeSlots::kMaxPages] = {};

namespace {
struct TypeSlotState
{
    quint32 next = 1;   // slot 0 means no type
    std::vector<quint32> freeSlots;
};
TypeSlotState &TypeSlotS()
{
    static TypeSlotState *state = new TypeSlotState;   // types may outlive statics
    return *state;
}
} // namespace

quint32 CTypeSlots::Add(const CTypeNode *type)
{
    TypeSlotState &st = TypeSlotS();
    quint32 slot;
    if (!st.freeSlots.empty()) {
        slot = st.freeSlots.back();
        st.freeSlots.pop_back();
    } else {
        if (st.next >= kMaxPages * kPageSize)
            throw std::bad_alloc();
        slot = st.next++;
        // Pages are never freed nor moved: a reader on another thread never
        // sees a page go.
        if (!s_pages[slot >> kPageBits])
            s_pages[slot >> kPageBits] = new const CTypeNode *[kPageSize]();
    }
    s_pages[slot >> kPageBits][slot & (kPageSize - 1)] = type;
    return slot;
}

void CTypeSlots::Remove(quint32 slot)
{
    if (!slot)
        return;
    s_pages[slot >> kPageBits][slot & (kPageSize - 1)] = nullptr;
    TypeSlotS().freeSlots.push_back(slot);
}

// ---------------------------------------------------------------------------
// CCompactText

namespace {
struct TextBlock
{
    int length;
    // followed by `length` Latin-1 bytes or char16_t units
};
constexpr quintptr kNarrowBit = 1;   // blocks are 8-byte aligned: the low bit is free

inline bool IsNarrow(const void *data)
{
    return (reinterpret_cast<quintptr>(data) & kNarrowBit) != 0;
}
inline TextBlock *BlockOf(const void *data)
{
    return reinterpret_cast<TextBlock *>(reinterpret_cast<quintptr>(data) & ~kNarrowBit);
}
inline char *BlockBytes(const void *data)
{
    return reinterpret_cast<char *>(BlockOf(data)) + sizeof(TextBlock);
}
inline std::size_t BlockSize(int length, bool narrow)
{
    return sizeof(TextBlock) + std::size_t(length) * (narrow ? 1 : sizeof(char16_t));
}

void *AllocTextBlock(std::size_t bytes)
{
    ThreadPools *own = t_pools;
    void *block = bytes > kMaxPooled ? std::malloc(bytes) : own ? own->texts.Alloc(bytes) : TextPool().Alloc(bytes);
    if (!block)
        throw std::bad_alloc();
    LiveCounts &live = own ? own->live : g_live;
    ++live.texts;
    live.textBytes += NodePool::Round(bytes);
    return block;
}
} // namespace

CCompactText &CCompactText::operator=(const CCompactText &other)
{
    if (this != &other) {
        Free();
        CopyFrom(other);
    }
    return *this;
}

void CCompactText::CopyFrom(const CCompactText &other)
{
    if (!other.m_data)
        return;
    const bool narrow = IsNarrow(other.m_data);
    const std::size_t bytes = BlockSize(BlockOf(other.m_data)->length, narrow);
    void *block = AllocTextBlock(bytes);
    std::memcpy(block, BlockOf(other.m_data), bytes);
    m_data = reinterpret_cast<void *>(reinterpret_cast<quintptr>(block) | (narrow ? kNarrowBit : 0));
}

void CCompactText::Assign(QStringView text, bool collapseAts)
{
    Free();
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    if (n == 0)
        return;
    // One pass for the length after collapsing and whether all is Latin-1.
    qsizetype length = n;
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= src[i];
        if (collapseAts && src[i] == u'@' && i + 1 < n && src[i + 1] == u'@') {
            --length;
            ++i;
        }
    }
    const bool narrow = all < 0x100;
    if (length > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    void *block = AllocTextBlock(BlockSize(int(length), narrow));
    static_cast<TextBlock *>(block)->length = int(length);
    char *out = static_cast<char *>(block) + sizeof(TextBlock);
    if (narrow) {
        auto *o = reinterpret_cast<uchar *>(out);
        if (length == n) {
            for (qsizetype i = 0; i < n; ++i)
                o[i] = uchar(src[i]);
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                *o++ = uchar(src[i]);
                if (src[i] == u'@' && i + 1 < n && src[i + 1] == u'@')
                    ++i;
            }
        }
    } else {
        auto *o = reinterpret_cast<char16_t *>(out);
        if (length == n) {
            std::memcpy(o, src, std::size_t(n) * sizeof(char16_t));
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                *o++ = src[i];
                if (src[i] == u'@' && i + 1 < n && src[i + 1] == u'@')
                    ++i;
            }
        }
    }
    m_data = reinterpret_cast<void *>(reinterpret_cast<quintptr>(block) | (narrow ? kNarrowBit : 0));
}

void CCompactText::SetLatin1CollapsingAts(QByteArrayView bytes)
{
    Free();
    const char *src = bytes.data();
    const qsizetype n = bytes.size();
    if (n == 0)
        return;
    qsizetype length = n;
    for (const char *at = static_cast<const char *>(std::memchr(src, '@', size_t(n))); at;) {
        const qsizetype i = at - src;
        if (i + 1 < n && src[i + 1] == '@') {
            --length;
            at = i + 2 < n ? static_cast<const char *>(std::memchr(at + 2, '@', size_t(n - i - 2))) : nullptr;
        } else {
            at = i + 1 < n ? static_cast<const char *>(std::memchr(at + 1, '@', size_t(n - i - 1))) : nullptr;
        }
    }
    if (length > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    void *block = AllocTextBlock(BlockSize(int(length), true));
    static_cast<TextBlock *>(block)->length = int(length);
    char *out = static_cast<char *>(block) + sizeof(TextBlock);
    if (length == n) {
        std::memcpy(out, src, size_t(n));
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            *out++ = src[i];
            if (src[i] == '@' && i + 1 < n && src[i + 1] == '@')
                ++i;
        }
    }
    m_data = reinterpret_cast<void *>(reinterpret_cast<quintptr>(block) | kNarrowBit);
}

QString CCompactText::ToString() const
{
    if (!m_data)
        return QString();
    const int length = BlockOf(m_data)->length;
    if (IsNarrow(m_data))
        return QString::fromLatin1(BlockBytes(m_data), length);
    return QString(reinterpret_cast<const QChar *>(BlockBytes(m_data)), length);
}

int CCompactText::Length() const
{
    return m_data ? BlockOf(m_data)->length : 0;
}

int CCompactText::HeapBytes() const
{
    return m_data ? int(BlockSize(BlockOf(m_data)->length, IsNarrow(m_data))) : 0;
}

void CCompactText::Free()
{
    if (!m_data)
        return;
    const std::size_t bytes = std::size_t(HeapBytes());
    void *block = BlockOf(m_data);
    ThreadPools *own = t_pools;
    LiveCounts &live = own ? own->live : g_live;
    --live.texts;
    live.textBytes -= NodePool::Round(bytes);
    if (bytes > kMaxPooled)
        std::free(block);
    else if (own)
        own->texts.Free(block, bytes);
    else
        TextPool().Free(block, bytes);
    m_data = nullptr;
}

// ---------------------------------------------------------------------------
// CDataNode: structure

CDataNode::~CDataNode()
{
    CLoadBuffer::Forget(this);
    DeleteAllChildren();
#if !defined(__SANITIZE_ADDRESS__)
    CNodeLink::ForgetOutside(this);
#endif
}

void CDataNode::DeleteAllChildren()
{
    CDataNode *child = m_firstChild;
    m_firstChild = nullptr;
    while (child) {
        CDataNode *next = child->m_nextSibling;
        child->m_parent = nullptr;
        child->m_nextSibling = nullptr;
        delete child;
        child = next;
    }
    if (IsListRoot())
        CDataTree::OnRootEmptied(this);
}

CDataNode *CDataNode::GetPrevSibling() const
{
    if (!m_parent)
        return nullptr;
    CDataNode *prev = nullptr;
    for (CDataNode *n = m_parent->m_firstChild; n && n != this; n = n->m_nextSibling)
        prev = n;
    return prev;
}

CDataNode *CDataNode::GetLastChild() const
{
    if (IsListRoot())
        return CDataTree::RootTail(this);
    CDataNode *last = m_firstChild;
    while (last && last->m_nextSibling)
        last = last->m_nextSibling;
    return last;
}

static_assert(kLastCustomTypeId < 65536, "type ids are kept in 16 bits in every node");

void CDataNode::SetFieldType(const CTypeNode *type)
{
    m_typeSlot = type ? type->NodeSlot() : 0;
    m_typeId = type ? quint16(type->TypeId()) : 0;
}

int CDataNode::GetSortRank() const
{
    if (const int rank = GetOwnRank())
        return rank;
    const CTypeNode *type = GetFieldType();
    return type ? type->Position() : 0;
}

CRecordNode *CDataNode::GetOwnerRecord() const
{
    for (const CDataNode *n = this; n; n = n->m_parent) {
        if (n->IsRecord())
            return static_cast<CRecordNode *>(const_cast<CDataNode *>(n));
    }
    return nullptr;
}

CDataNode *CDataNode::GetAncestorAtLevel(int level) const
{
    if (level < 1)
        return nullptr;
    // Path from this node up to the record.
    std::vector<const CDataNode *> chain;
    for (const CDataNode *n = this; n; n = n->m_parent) {
        if (n->IsRecord()) {
            if (int(chain.size()) < level)
                return nullptr;
            return const_cast<CDataNode *>(chain[chain.size() - std::size_t(level)]);
        }
        chain.push_back(n);
    }
    return nullptr;
}

CDataNode *CDataNode::NextInTree(bool skipHidden) const
{
    if (m_firstChild && !(skipHidden && GetFieldType() && GetFieldType()->IsHidden() && !IsRecord()))
        return m_firstChild;
    const CDataNode *n = this;
    while (n) {
        if (n->m_nextSibling)
            return n->m_nextSibling;
        if (n->IsRecord() || !n->m_parent || n->m_parent->IsListRoot())
            return nullptr;
        n = n->m_parent;
    }
    return nullptr;
}

int CDataNode::GetSiblingIndex() const
{
    if (!m_parent)
        return 0;
    const int id = GetTypeId();
    int index = 0;
    for (CDataNode *n = m_parent->m_firstChild; n && n != this; n = n->m_nextSibling) {
        if (n->GetTypeId() == id)
            ++index;
    }
    return index;
}

bool CDataNode::IsDescendantOf(const CDataNode *ancestor) const
{
    for (const CDataNode *n = this; n; n = n->m_parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Finding children

namespace {

// The first child of parent that matches, starting after `after` (at the first
// child without one); null when none does or `after` is not a child of parent.
template <class Match>
CDataNode *FindChildAfter(const CDataNode *parent, const CDataNode *after, Match match)
{
    CDataNode *n = parent->GetFirstChild();
    if (after) {
        if (after->GetParent() != parent)
            return nullptr;
        n = after->GetNextSibling();
    }
    for (; n; n = n->GetNextSibling()) {
        if (match(n))
            return n;
    }
    return nullptr;
}

} // namespace

CDataNode *CDataNode::FindChild(int typeId, const CDataNode *after, bool skipEmpty) const
{
    if (typeId == 0)
        return FindChildAfter(this, after, [](const CDataNode *) { return true; });
    return FindChildAfter(this, after, [&](const CDataNode *n) {
        return n->GetTypeId() == typeId && !(skipEmpty && n->IsEmpty());
    });
}

CDataNode *CDataNode::FindChildByTag(const QString &tag, const CDataNode *after, bool skipEmpty) const
{
    return FindChildAfter(this, after, [&](const CDataNode *n) {
        return n->GetFieldType() && n->GetFieldType()->Tag() == tag && !(skipEmpty && n->IsEmpty());
    });
}

CDataNode *CDataNode::FindChildOfTypeDef(const CTypeNode *type, const CDataNode *after) const
{
    if (!type)
        return nullptr;
    return FindChildAfter(this, after, [&](const CDataNode *n) { return n->GetFieldType() == type; });
}

CDataNode *CDataNode::FindPreferredChild(int typeId) const
{
    CDataNode *first = nullptr;
    CDataNode *firstUsable = nullptr;
    for (CDataNode *n = FindChild(typeId); n; n = FindChild(typeId, n)) {
        if (!first)
            first = n;
        if (!g_preferredTest)
            return n;
        const int verdict = g_preferredTest(n);
        if (verdict >= 2)
            return n;
        if (verdict == 1 && !firstUsable)
            firstUsable = n;
    }
    return firstUsable;
}

void CDataNode::SetPreferredChildTest(PreferredChildTest test)
{
    g_preferredTest = test;
}

int CDataNode::CountChildren(int typeId, bool skipEmpty) const
{
    int count = 0;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if ((typeId == 0 || n->GetTypeId() == typeId) && !(skipEmpty && n->IsEmpty()))
            ++count;
    }
    return count;
}

int CDataNode::CountChildrenOfType(const CTypeNode *type, bool onlyNonEmpty) const
{
    if (!type)
        return 0;
    return CountChildren(type->TypeId(), onlyNonEmpty);
}

bool CDataNode::HasNonEmptyChild(int typeId) const
{
    return FindChild(typeId, nullptr, true) != nullptr;
}

bool CDataNode::HasVisibleChild() const
{
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (!n->GetFieldType() || !n->GetFieldType()->IsHidden())
            return true;
    }
    return false;
}

CDataNode *CDataNode::FindDescendant(int typeId) const
{
    if (GetTypeId() == typeId)
        return const_cast<CDataNode *>(this);
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (CDataNode *found = n->FindDescendant(typeId))
            return found;
    }
    return nullptr;
}

CDataNode *CDataNode::FindChildLinkTo(const CRecordNode *record, int typeId) const
{
    if (!record)
        return nullptr;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if ((typeId == 0 || n->GetTypeId() == typeId) && n->GetLinkedRecord() == record)
            return n;
    }
    return nullptr;
}

CDataNode *CDataNode::FindDate() const
{
    return FindChild(TypeId::DATE);
}

CDataNode *CDataNode::FindNextSourceField(const CDataNode *after) const
{
    CDataNode *n = m_firstChild;
    if (after) {
        if (after->m_parent != this)
            return nullptr;
        n = after->m_nextSibling;
    }
    for (; n; n = n->m_nextSibling) {
        const int id = n->GetTypeId();
        if (id == TypeId::Witness || id == TypeId::WitnessName)
            return n;
    }
    return nullptr;
}

QString CDataNode::GetTypeLabel() const
{
    return GetFieldType() ? GetFieldType()->GetDisplayName() : QString();
}

QString CDataNode::GetTypeTagText() const
{
    return GetFieldType() && GetFieldType()->IsFact() ? GetFieldType()->GetTagText() : QString();
}

QString CDataNode::GetTextShared(int format) const
{
    QString out;
    GetFieldText(out, 1001, format);
    return out;
}

bool CDataNode::CanHoldCitations() const
{
    if (!GetFieldType())
        return false;
    const CTypeNode *citation = GetFieldType()->FindChildById(TypeId::SOUR);
    if (!citation || citation->CannotBeCited())
        return false;
    for (const CDataNode *n = this; n && !n->IsListRoot(); n = n->m_parent) {
        if (n->GetFieldType() && n->GetFieldType()->CannotBeCited())
            return false;
        if (n->IsRecord())
            break;
    }
    return true;
}

int CDataNode::CountMediaLinks() const
{
    return CountChildren(TypeId::OBJE, true);
}

int CDataNode::GetAsidValue() const
{
    const CDataNode *n = FindChildByTag(QStringLiteral("_ASID"));
    if (!n)
        return 0;
    QString text;
    n->GetDisplayText(text, 0);
    return text.trimmed().toInt();
}

bool CDataNode::HasUncategorisedData(bool pointersOnly) const
{
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (n->GetFieldType() && n->GetFieldType()->IsCustomTag()) {
            if (!pointersOnly)
                return true;
            QString text;
            n->GetDisplayText(text, 0);
            if (text.size() >= 3 && text.startsWith(u'@') && text.endsWith(u'@'))
                return true;
        }
        if (n->HasUncategorisedData(pointersOnly))
            return true;
    }
    return false;
}

QString CDataNode::GetFieldLabel(int capacity) const
{
    QString label;
    if (GetFieldType()) {
        label = GetFieldType()->GetDisplayName();
        if (label.isEmpty())
            label = GetFieldType()->Tag();
    }
    label = CutTo(label, 100);
    const int index = GetSiblingIndex();
    if (index > 0)
        label += QStringLiteral("[%1]").arg(index + 1);
    return CutTo(label, capacity);
}

QString CDataNode::GetLabelPath(int size) const
{
    QString path;
    for (const CDataNode *n = this; n && !n->IsRecord() && !n->IsListRoot(); n = n->m_parent) {
        QString label = n->GetFieldType() ? n->GetFieldType()->GetDisplayName() : QString();
        if (label.isEmpty() && n->GetFieldType())
            label = n->GetFieldType()->Tag();
        path = path.isEmpty() ? label : label + u' ' + path;
    }
    const int max = size - 1;
    if (max <= 0)
        return QString();
    return path.size() > max ? path.right(max) : path;
}

// ---------------------------------------------------------------------------
// Low-level linking

void CDataNode::LinkChildAfter(CDataNode *child, CDataNode *after)
{
    Q_ASSERT(child && !child->m_parent);
    child->m_parent = this;
    if (after) {
        Q_ASSERT(after->m_parent == this);
        child->m_nextSibling = after->m_nextSibling;
        after->m_nextSibling = child;
    } else {
        child->m_nextSibling = m_firstChild;
        m_firstChild = child;
    }
    if (IsListRoot() && !child->m_nextSibling)
        CDataTree::SetRootTail(this, child);
    child->OnLinked();
}

void CDataNode::InsertChild(CDataNode *child, CDataNode *after, bool placeAfter)
{
    if (!child)
        return;
    if (after && after->m_parent != this)
        after = nullptr;
    if (after || !placeAfter) {
        if (after)
            LinkChildAfter(child, after);
        else
            LinkChildAfter(child, GetLastChild());
        return;
    }
    // By sort rank: after the last child whose rank is not above the child's.
    // Records of a list root share one rank: they go to the end.
    if (IsListRoot()) {
        LinkChildAfter(child, GetLastChild());
        return;
    }
    const int rank = child->GetSortRank();
    CDataNode *place = nullptr;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (n->GetSortRank() > rank)
            break;
        place = n;
    }
    LinkChildAfter(child, place);
}

void CDataNode::Unlink()
{
    if (!m_parent)
        return;
    CDataTree::UnlinkAfter(this, GetPrevSibling());
}

// ---------------------------------------------------------------------------
// Editing

CDataNode *CDataNode::AddChild(const CTypeNode *type, bool reuseEmpty, CDataNode *after,
                               bool recordUndo, bool markChanged, CDataNode *sourceRecord)
{
    if (!type && IsListRoot())
        type = GetFieldType();
    if (!type)
        return nullptr;
    if (IsListRoot()) {
        if (type != GetFieldType())
            return nullptr;
    } else if (!GetFieldType()) {
        return nullptr;
    } else if (!GetFieldType()->HasChildType(type)) {
        // The same field reached through another schema node (a reference and
        // its definition): the type allowed here stands for it.
        type = GetFieldType()->FindChildById(type->TypeId());
        if (!type)
            return nullptr;
    }
    if (reuseEmpty) {
        for (CDataNode *n = FindChild(type->TypeId()); n; n = FindChild(type->TypeId(), n)) {
            if (n->IsEmpty() && !n->m_firstChild)
                return n;
        }
    }
    if (after && after->m_parent != this)
        after = nullptr;

    AutoStep step(recordUndo);
    CDataNode *node = type->CreateNodeTree(this, true, nullptr, after, true, sourceRecord);
    if (!node)
        return nullptr;
    if (recordUndo)
        CUndoLog::RecordInsert(node);
    if (markChanged) {
        // The new node and everything made with it count as new.
        node->SetFlagInSubtree(kNodeNew);
        node->MarkChanged();
        if (node->IsRecord())
            GetDataTreeFlags().recordsAddedOrDeleted = true;
    }
    return node;
}

void CDataNode::SetFlagInSubtree(quint32 bits)
{
    m_flags |= bits;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling)
        n->SetFlagInSubtree(bits);
}

void CDataNode::ClearFlagInSubtree(quint32 bits)
{
    m_flags &= ~bits;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling)
        n->ClearFlagInSubtree(bits);
}

CDataNode *CDataNode::AddChildOfType(int typeId, bool reuseEmpty, CDataNode *after, bool recordUndo,
                                     bool markChanged)
{
    if (!GetFieldType())
        return nullptr;
    const CTypeNode *type = IsListRoot() ? (GetFieldType()->TypeId() == typeId ? GetFieldType() : nullptr)
                                         : GetFieldType()->FindChildById(typeId);
    if (!type)
        return nullptr;
    return AddChild(type, reuseEmpty, after, recordUndo, markChanged);
}

int CDataNode::CanDeleteChild(const CDataNode *child, QString *message) const
{
    return 1;
}

bool CDataNode::DeleteChild(CDataNode *child)
{
    if (!child || child->m_parent != this)
        return false;
    AutoStep step(true);
    if (child->IsRecord()) {
        CRecordNode *record = static_cast<CRecordNode *>(child);
        if (GetStoredRootIndividual() == record)
            CDataTree::SetRootIndividualAsEdit(nullptr);
        child->MarkChanged();
        record->SetFlag(kNodeWasDeleted);
        GetDataTreeFlags().recordsAddedOrDeleted = true;
    } else {
        MarkChanged();
    }
    // The notification may delete other fields as edits of their own (a link's
    // reciprocal, links to a deleted record), among them the child's present
    // neighbour. Those deletions are recorded first; the child's place is taken
    // afterwards, so that every item names a neighbour that stands in the tree
    // when undo brings the item back (undo replays the step backwards).
    CDataTree::NotifyDeleting(child);
    if (child->m_parent != this)
        return child->IsDeleted();   // the chain took it already
    CDataNode *prev = child->GetPrevSibling();
    const bool recording = CUndoLog::IsRecording() && CUndoLog::IsStepOpen();
    if (!recording && !child->IsNew())
        CUndoLog::OnNodeFreedOutside(child);
    if (recording)
        CUndoLog::RecordDelete(child, this, prev);   // holds the node from here on
    // Without change tracking the detached node is freed at once.
    const bool record = child->IsRecord() && GetDataTreeFlags().changeTracking && !CUndoLog::IsReplaying();
    CDataTree::DetachAsDeleted(child, prev, false);
    if (record)
        static_cast<CRecordNode *>(child)->AfterDeleted();
    return true;
}

void CDataNode::MoveTo(CDataNode *newParent, CDataNode *before)
{
    if (!newParent || newParent == this || newParent->IsDescendantOf(this))
        return;
    if (before && (before->m_parent != newParent || before == this))
        before = nullptr;
    AutoStep step(true);
    CDataNode *oldParent = m_parent;
    CDataNode *oldPrev = GetPrevSibling();
    if (oldParent)
        oldParent->MarkChanged();
    if (oldParent)
        CDataTree::UnlinkAfter(this, oldPrev);
    CDataNode *after = nullptr;
    if (before) {
        after = before->GetPrevSibling();
    } else {
        after = newParent->GetLastChild();
    }
    newParent->LinkChildAfter(this, after);
    MarkChanged();
    if (oldParent)
        CUndoLog::RecordMove(this, oldParent, oldPrev);
    else
        CUndoLog::RecordInsert(this);
}

int CDataNode::MoveUp()
{
    CDataNode *prev = GetPrevSibling();
    if (!prev || GetSortRank() > prev->GetSortRank())
        return 0;
    MoveTo(m_parent, prev);
    prev->MarkChanged();
    return 1;
}

int CDataNode::MoveDown()
{
    CDataNode *next = m_nextSibling;
    if (!next || next->GetSortRank() > GetSortRank())
        return 0;
    next->MoveTo(m_parent, this);
    MarkChanged();
    return 1;
}

bool CDataNode::ChangeFieldType(const CTypeNode *newType)
{
    if (!newType || !GetFieldType() || newType == GetFieldType())
        return newType == GetFieldType() && newType;
    if (newType->ValueType() != GetFieldType()->ValueType())
        return false;
    AutoStep step(true);
    const CTypeNode *old = GetFieldType();
    SetFieldType(newType);
    CUndoLog::RecordTypeChange(this, old);
    MarkChanged();
    return true;
}

CDataNode *CDataNode::CloneSubtree() const
{
    CDataNode *copy = NodeFactory::Create(QString::fromLatin1(GetClassName()), GetFieldType());
    if (copy && typeid(*copy) != typeid(*this)) {
        delete copy;
        copy = nullptr;
    }
    if (!copy)
        copy = NodeFactory::CreateForType(GetFieldType());
    if (!copy)
        return nullptr;
    copy->CopyValueFrom(this);
    copy->SetOwnRank(GetOwnRank());
    if (IsRecord())
        copy->m_flags |= kNodeRecord;
    CDataNode *last = nullptr;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        CDataNode *child = n->CloneSubtree();
        if (!child)
            continue;
        copy->LinkChildAfter(child, last);
        last = child;
    }
    return copy;
}

CDataNode *CDataNode::CopySubtreeTo(const CDataNode *source, CDataNode *targetParent, bool byId)
{
    if (!source || !targetParent || !targetParent->GetFieldType() || !source->GetFieldType())
        return nullptr;
    const CTypeNode *type = nullptr;
    if (targetParent->IsListRoot()) {
        if (source->IsRecord() && source->GetTypeId() == targetParent->GetTypeId())
            type = targetParent->GetFieldType();
        else
            return nullptr;
    } else {
        type = byId ? targetParent->GetFieldType()->FindChildById(source->GetTypeId())
                    : targetParent->GetFieldType()->FindChildByTag(source->GetFieldType()->Tag());
    }
    if (!type && !byId)
        type = targetParent->GetFieldType()->AddCustomTagType(source->GetFieldType()->Tag());
    if (!type)
        return nullptr;
    CDataNode *node = nullptr;
    if (source->IsLinkType() && targetParent->GetFieldType()->HasChildType(type)
        && !NodeFactory::Lookup(type->DataClassName())) {
        // A link made by the reader's own link class (its field type has no
        // link class yet): a node of the type's fallback class could not hold
        // the target, so the copy takes the source's class.
        node = NodeFactory::Create(QString::fromLatin1(source->GetClassName()), type);
        if (node) {
            AutoStep step(true);
            targetParent->InsertChild(node, nullptr, true);
            CUndoLog::RecordInsert(node);
            node->SetFlagInSubtree(kNodeNew);
            node->MarkChanged();
        }
    }
    if (!node)
        node = targetParent->AddChild(type, false, nullptr, true, true);
    if (!node)
        return nullptr;
    // The new node may already hold required children: copy into a fresh node
    // of the source's values, then its sub-fields.
    {
        AutoStep step(true);
        CUndoLog::RecordNodeEdit(node);
        node->CopyValueFrom(source);
        node->SetOwnRank(source->GetOwnRank());
    }
    for (CDataNode *n = source->m_firstChild; n; n = n->m_nextSibling) {
        // A required child that the creation already made takes the value when
        // it is still empty.
        CDataNode *existing = node->FindChild(n->GetTypeId());
        if (existing && existing->IsNew() && existing->IsEmpty() && !existing->m_firstChild
            && std::strcmp(existing->GetClassName(), n->GetClassName()) == 0 && !n->m_firstChild) {
            AutoStep step(true);
            CUndoLog::RecordNodeEdit(existing);
            existing->CopyValueFrom(n);
            existing->MarkChanged();
            continue;
        }
        CopySubtreeTo(n, node, byId);
    }
    return node;
}

void CDataNode::AbortEdit(CDataNode *node)
{
    CUndoLog::BreakStep();
    if (node) {
        if (CDataNode *parent = node->m_parent)
            parent->DeleteChild(node);
        else
            delete node;
    }
    BroadcastAndCommit();
}

int CDataNode::DeleteFieldsOfType(int typeId)
{
    int count = 0;
    CDataNode *n = m_firstChild;
    while (n) {
        CDataNode *next = n->m_nextSibling;
        if (n->GetTypeId() == typeId) {
            if (DeleteChild(n))
                ++count;
        } else {
            count += n->DeleteFieldsOfType(typeId);
        }
        n = next;
    }
    return count;
}

int CDataNode::ClearFieldsOfType(int typeId)
{
    int count = 0;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (n->GetTypeId() == typeId && !n->IsEmpty()) {
            if (n->ClearValue())
                ++count;
        }
        count += n->ClearFieldsOfType(typeId);
    }
    return count;
}

bool CDataNode::SetTextValue(const QString &text)
{
    AutoStep step(true);
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    return SetFromGedcomValue(text);
}

bool CDataNode::SetChildText(int typeId, const QString &text)
{
    CDataNode *child = FindChild(typeId);
    if (!child)
        child = AddChildOfType(typeId, true);
    return child && child->SetTextValue(text);
}

void CDataNode::MarkChanged()
{
    CDataTree::MarkChangedFrom(this, true);
}

void CDataNode::MarkChangedNoStamp()
{
    CDataTree::MarkChangedFrom(this, false);
}

// ---------------------------------------------------------------------------
// Value operations

CDataCtl *CDataNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                  CDataCtlSink *sink)
{
    return GetEditorFactory().CreateEditor(this, rect, parent, controlId, font, sink);
}

bool CDataNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    if (!control)
        return true;
    return GetEditorFactory().LoadEditor(this, control, toNode, commit);
}

QString &CDataNode::GetText(QString &out) const
{
    out.clear();
    GetDisplayText(out, 0);
    return out;
}

int CDataNode::GetDisplayText(QString &out, int mode) const
{
    return 0;
}

int CDataNode::GetFieldText(QString &out, int size, int format) const
{
    out.clear();
    if (size <= 0)
        return 0;
    QString text;
    GetDisplayText(text, 0);
    out = CutTo(text, size - 1);
    return int(out.size());
}

namespace {

// Writes the node's children at the level. A custom fact (written under the
// general tag "EVEN" or "_ATTR") names its fact type first on a TYPE line,
// which is how a reader tells one custom fact from another; a TYPE field of
// its own is not written a second time.
bool WriteFactChildren(const CDataNode *node, GedcomStream &stream, int level)
{
    const CTypeNode *type = node->GetFieldType();
    const bool custom = type && type->IsCustomFact();
    if (custom && !stream.writeValueLines(level, u"TYPE", type->Label()))
        return false;
    for (const CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (custom && n->GetTypeId() == TypeId::TYPE)
            continue;
        if (!n->WriteGedcom(stream, level))
            return false;
    }
    return true;
}

} // namespace

bool CDataNode::WriteGedcom(GedcomStream &stream, int level) const
{
    // The base node holds no value: its line is the tag alone (never the display
    // text, which for many classes is not what the file holds). Classes with a
    // value write it in their own WriteGedcom.
    if (!GetFieldType())
        return true;
    if (GetFieldType()->IsEvent()) {
        // An event is information by being there. With nothing below it that
        // gets written (no date, no place, ...), GEDCOM asks for "Y" on its
        // line; otherwise a reader drops it as empty.
        bool content = GetFieldType()->IsCustomFact();   // its TYPE line
        for (const CDataNode *n = m_firstChild; n && !content; n = n->m_nextSibling)
            content = !n->IsEmpty() || n->m_firstChild;
        if (!content) {
            if (!stream.writeLine(level, {}, GedcomTagView(GetFieldType()), u"Y"))
                return false;
            return true;
        }
    } else if (GetFieldType()->SkipWhenEmpty() && IsEmpty() && !m_firstChild) {
        return true;
    }
    if (!stream.writeLine(level, {}, GedcomTagView(GetFieldType())))
        return false;
    return WriteFactChildren(this, stream, level + 1);
}


bool CDataNode::SetFromGedcomValue(const QString &value)
{
    // "1 DEAT Y": an event asserted without date or place.
    if (GetFieldType() && GetFieldType()->IsEvent() && value.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        return true;
    return value.isEmpty();
}

int CDataNode::CompareText(const CDataNode *other, int flags) const
{
    if (!other)
        return 1;
    QString a, b;
    GetDisplayText(a, 0);
    other->GetDisplayText(b, 0);
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(CutTo(a, 300), CutTo(b, 300));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool CDataNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    if (!other)
        return false;
    QString a, b;
    GetDisplayText(a, 0);
    other->GetDisplayText(b, 0);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool CDataNode::MatchText(int qualifier, int op, bool caseSensitive, const QString &text) const
{
    QString own;
    GetFieldText(own, 301, qualifier);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (op) {
    case 3: return own.compare(text, cs) == 0;
    case 4: return own.compare(text, cs) > 0;
    case 5: return own.compare(text, cs) < 0;
    case 6: return own.startsWith(text, cs);
    case 7: return own.endsWith(text, cs);
    case 8: return own.contains(text, cs);
    default: return false;
    }
}

bool CDataNode::MatchesTextQuery(const QStringList &words, int mode, bool matchCase,
                                 bool searchChildren) const
{
    if (!words.isEmpty()) {
        QString own;
        GetDisplayText(own, 0);
        if (!own.isEmpty()) {
            const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
            int found = 0;
            for (const QString &w : words) {
                if (own.contains(w, cs))
                    ++found;
            }
            if (mode == 2 ? found == words.size() : found > 0)
                return true;
        }
    }
    if (!searchChildren)
        return false;
    for (CDataNode *n = m_firstChild; n; n = n->m_nextSibling) {
        if (n->GetFieldType() && n->GetFieldType()->IsHidden())
            continue;
        if (n->MatchesTextQuery(words, mode, matchCase, true))
            return true;
    }
    return false;
}

bool CDataNode::CompareNumber(int qualifier, int op, int number) const
{
    QString text;
    GetDisplayText(text, 0);
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int end = i;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int value = text.mid(i, end - i).toInt(&ok);
    if (!ok)
        return false;
    switch (op) {
    case 3: return value == number;
    case 4: return value > number;
    case 5: return value < number;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// CPlainTextNode

bool CPlainTextNode::SetText(const QString &text)
{
    if (text == GetValue())
        return true;
    AutoStep step(true);
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    m_text.Set(text);
    return true;
}

namespace {
bool StoredAsLatin1(QAnyStringView text)
{
    return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
}
} // namespace

size_t StoredTextHash::operator()(QAnyStringView text) const
{
    quint64 h = 1469598103934665603ull;
    const auto *bytes = static_cast<const unsigned char *>(text.data());
    for (qsizetype i = 0, n = text.size_bytes(); i < n; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return size_t(h ^ (h >> 29) ^ (StoredAsLatin1(text) ? 0x9e3779b97f4a7c15ull : 0));
}

bool SameStoredText::operator()(QAnyStringView a, QAnyStringView b) const
{
    return StoredAsLatin1(a) == StoredAsLatin1(b) && a.size_bytes() == b.size_bytes()
        && std::memcmp(a.data(), b.data(), size_t(a.size_bytes())) == 0;
}

int CPlainTextNode::GetDisplayText(QString &out, int mode) const
{
    out = m_text.ToString();
    return int(out.size());
}

bool CPlainTextNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return true;
    if (type->SkipWhenEmpty() && m_text.IsEmpty() && !GetFirstChild())
        return true;
    const QString text = m_text.ToString();
    // A general attribute read as "_ATTR" (another program's custom
    // attribute) is written under that tag, as it was read.
    const QStringView tag = HasFlag(kNodeAttrTag) && type->TypeId() == TypeId::FACT ? QStringView(u"_ATTR")
                                                                                          : GedcomTagView(type);
    if (!stream.writeValueLines(level, tag, text))
        return false;
    return WriteFactChildren(this, stream, level + 1);
}

bool CPlainTextNode::SetFromGedcomValue(const QString &value)
{
    m_text.Set(value);
    return true;
}

bool CPlainTextNode::AppendContinuation(const QString &value, int kind)
{
    QString *text = CLoadBuffer::Find(this);
    if (!text)
        text = &CLoadBuffer::Open(this, m_text.ToString(), [](CDataNode *node, QString &t) {
            static_cast<CPlainTextNode *>(node)->m_text.Set(t);
        });
    if (kind == 2)
        *text += QChar(u'\n');
    *text += value;
    CLoadBuffer::Appended();
    return true;
}

bool CPlainTextNode::CopyValueFrom(const CDataNode *other)
{
    if (!other)
        return false;
    if (auto *p = dynamic_cast<const CPlainTextNode *>(other)) {
        m_text = p->m_text;
        return true;
    }
    QString text;
    other->GetDisplayText(text, 0);
    m_text.Set(text);
    return true;
}

bool CPlainTextNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    auto *p = dynamic_cast<const CPlainTextNode *>(other);
    if (!p)
        return CDataNode::ValueEquals(other, maps);
    return GetValue().compare(p->GetValue(), Qt::CaseInsensitive) == 0;
}

bool CPlainTextNode::ClearValue()
{
    if (m_text.IsEmpty())
        return true;
    return SetText(QString());
}

// ---------------------------------------------------------------- load buffer

namespace {

struct LoadBufferState
{
    CDataNode *node = nullptr;   // not owned
    QString text;
    CLoadBuffer::CommitFn commit = nullptr;
    int batches = 0;
};

// One buffer per thread: threads reading parts of one file each fill their own.
LoadBufferState &LoadState()
{
    thread_local LoadBufferState state;
    return state;
}

} // namespace

QString *CLoadBuffer::Find(const CDataNode *node)
{
    LoadBufferState &s = LoadState();
    return node && s.node == node ? &s.text : nullptr;
}

QString &CLoadBuffer::Open(CDataNode *node, QString initial, CommitFn commit)
{
    Commit();
    LoadBufferState &s = LoadState();
    s.node = node;
    s.text = std::move(initial);
    s.commit = commit;
    return s.text;
}

void CLoadBuffer::Appended()
{
    if (LoadState().batches == 0)
        Commit();
}

void CLoadBuffer::Commit()
{
    LoadBufferState &s = LoadState();
    if (!s.node)
        return;
    CDataNode *node = s.node;
    CommitFn commit = s.commit;
    s.node = nullptr;
    s.commit = nullptr;
    QString text = std::move(s.text);
    s.text = QString();
    if (commit)
        commit(node, text);
}

void CLoadBuffer::Forget(const CDataNode *node)
{
    LoadBufferState &s = LoadState();
    if (s.node == node && node) {
        s.node = nullptr;
        s.commit = nullptr;
        s.text = QString();
    }
}

CLoadBuffer::Batch::Batch()
{
    ++LoadState().batches;
}

CLoadBuffer::Batch::~Batch()
{
    LoadBufferState &s = LoadState();
    if (--s.batches == 0)
        Commit();
}
