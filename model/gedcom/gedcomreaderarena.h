#pragma once

// The GEDCOM reader's own memory: one range of huge pages the readers of a
// large file's parts take their blocks from, the blocks, lists in blocks and
// texts in blocks that never move. Used by the reader's sources only.

#include "core/uthugepages.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <QLatin1StringView>
#include <QStringView>

namespace GedcomReading {

// Room for the readers' blocks while a large file is read: one range of
// address space on huge-page boundaries, asked for huge pages, from which the
// readers of all the file's parts take their blocks in turn. Blocks of their
// own (most of a few hundred KB) would each take small pages, one page fault
// per 4 KB, and a fault costs a trip to the hypervisor on the virtual
// machines this runs on; taken one after the other from here, they share
// whole huge pages. A huge page is given back as soon as no block lies in it;
// the range starts again from its beginning once every block is gone.
class ReaderScratch
{
public:
    static ReaderScratch &Get()
    {
        static ReaderScratch scratch;
        return scratch;
    }

    // While a large file is read (nested reads count).
    void Open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_open;
#if defined(__linux__)
        if (!m_base && !m_failed) {
            // Address space only: what is never touched costs nothing.
            for (size_t bytes = kRangeBytes; bytes >= (size_t(1) << 28); bytes /= 4) {
                void *p = ::mmap(nullptr, bytes + kUtHugePage, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (p == MAP_FAILED)
                    continue;
                m_base = static_cast<char *>(UtTrimToHugePages(p, bytes));
                m_bytes = bytes;
                m_pageLive.assign(bytes / kUtHugePage, 0);
                break;
            }
            m_failed = !m_base;
        }
#endif
    }
    void Close()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        --m_open;
    }

    // bytes from the range, or null (no large read under way, or the range
    // is full): the caller takes them from the heap.
    void *Take(size_t bytes)
    {
        bytes = (bytes + 63) & ~size_t(63);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_open <= 0 || !m_base || bytes > m_bytes - m_used)
            return nullptr;
        char *p = m_base + m_used;
        m_used += bytes;
        ++m_blocks;
        Count(p, bytes, true);
        return p;
    }
    void Give(void *p, size_t bytes)
    {
        bytes = (bytes + 63) & ~size_t(63);
        std::lock_guard<std::mutex> guard(m_lock);
        Count(static_cast<char *>(p), bytes, false);
        if (--m_blocks > 0)
            return;
        // No block left: the page the range stopped in goes too, and the
        // next block starts the range again.
        const size_t last = m_used / kUtHugePage;
        if (m_used % kUtHugePage && m_pageLive[last] == 0)
            Release(last);
        m_used = 0;
    }

private:
    static constexpr size_t kRangeBytes = size_t(1) << 34;

    // Adds or takes a block's bytes in each huge page it lies in; a page left
    // without a block and wholly handed out is given back to the system.
    void Count(char *p, size_t bytes, bool add)
    {
        size_t from = size_t(p - m_base);
        const size_t to = from + bytes;
        while (from < to) {
            const size_t page = from / kUtHugePage;
            const size_t end = std::min(to, (page + 1) * kUtHugePage);
            if (add) {
                m_pageLive[page] += end - from;
            } else {
                m_pageLive[page] -= end - from;
                if (m_pageLive[page] == 0 && (page + 1) * kUtHugePage <= m_used)
                    Release(page);
            }
            from = end;
        }
    }
    void Release(size_t page)
    {
#if defined(__linux__)
        ::madvise(m_base + page * kUtHugePage, kUtHugePage, MADV_DONTNEED);
#else
        Q_UNUSED(page);
#endif
    }

    std::mutex m_lock;
    char *m_base = nullptr;
    size_t m_bytes = 0;
    size_t m_used = 0;
    size_t m_blocks = 0;
    int m_open = 0;
    bool m_failed = false;
    std::vector<size_t> m_pageLive;   // bytes of blocks in each huge page
};

// One block of the reader's own tables (pending links, their texts): from
// the readers' shared room while a large file is read, else from the heap.
class ReaderBlock
{
public:
    explicit ReaderBlock(size_t bytes) : m_bytes(bytes)
    {
        m_data = ReaderScratch::Get().Take(bytes);
        m_scratch = m_data != nullptr;
        if (!m_data)
            m_data = ::operator new(bytes);
    }
    ~ReaderBlock()
    {
        if (!m_data)
            return;
        if (m_scratch)
            ReaderScratch::Get().Give(m_data, m_bytes);
        else
            ::operator delete(m_data);
    }
    ReaderBlock(ReaderBlock &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_bytes(other.m_bytes), m_scratch(other.m_scratch)
    {
    }
    ReaderBlock &operator=(ReaderBlock &&other) noexcept
    {
        if (this != &other) {
            this->~ReaderBlock();
            m_data = std::exchange(other.m_data, nullptr);
            m_bytes = other.m_bytes;
            m_scratch = other.m_scratch;
        }
        return *this;
    }
    ReaderBlock(const ReaderBlock &) = delete;
    ReaderBlock &operator=(const ReaderBlock &) = delete;

    template <typename T>
    T *As() const
    {
        return static_cast<T *>(m_data);
    }

private:
    void *m_data = nullptr;
    size_t m_bytes = 0;
    bool m_scratch = false;
};

// A reader's list (pending links, a part's records) in blocks of one size:
// no copy of the whole list as it grows, and the last block's unused room is
// at most one block (a part of a file read on its own thread holds a few
// thousand of each).
template <typename T>
class BlockList
{
public:
    void push_back(const T &item)
    {
        if (m_used == kBlock) {
            m_blocks.emplace_back(sizeof(T) * kBlock);
            m_used = 0;
        }
        m_blocks.back().template As<T>()[m_used++] = item;
        ++m_size;
    }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](size_t i) const { return m_blocks[i / kBlock].template As<T>()[i % kBlock]; }

private:
    static constexpr size_t kBlock = 1024;
    std::vector<ReaderBlock> m_blocks;
    size_t m_used = kBlock;
    size_t m_size = 0;
};

// Texts kept until the links are resolved, in blocks of 16 K characters
// that never move (a growing string would copy everything read so far at
// each doubling); a longer text takes a block of its own size.
class TextArena
{
public:
    const char16_t *Add(QStringView text)
    {
        const size_t n = size_t(text.size());
        Room(n);
        char16_t *out = m_next;
        if (n)
            std::memcpy(out, text.utf16(), n * sizeof(char16_t));
        m_next += n;
        m_left -= n;
        return out;
    }
    // Two texts one after the other in one block; the first one's start.
    const char16_t *AddJoined(QStringView first, QStringView second)
    {
        Room(size_t(first.size() + second.size()));
        const char16_t *out = Add(first);
        Add(second);
        return out;
    }
    // The same for Latin-1 bytes, widened on the way.
    const char16_t *Add(QLatin1StringView text)
    {
        const size_t n = size_t(text.size());
        Room(n);
        char16_t *out = m_next;
        const char *p = text.data();
        for (size_t i = 0; i < n; ++i)
            out[i] = char16_t(uchar(p[i]));
        m_next += n;
        m_left -= n;
        return out;
    }

private:
    void Room(size_t n)
    {
        if (m_left < n) {
            const size_t block = std::max(kBlock, n);
            m_blocks.emplace_back(block * sizeof(char16_t));
            m_next = m_blocks.back().As<char16_t>();
            m_left = block;
        }
    }

    static constexpr size_t kBlock = 16 * 1024;
    std::vector<ReaderBlock> m_blocks;
    char16_t *m_next = nullptr;
    size_t m_left = 0;
};

} // namespace GedcomReading
