#pragma once

// A table of pointers indexed by small numbers (record ids, the numbers of
// cross-references), kept in pages of a fixed size. Growing it adds pages and
// never moves what is there: a table grown by doubling passes, for a million
// entries, through ever larger blocks that each come fresh from the system
// and are faulted in page by page, so the load of a large file paid more per
// record than that of a small one. Pages of 64 KB stay below the allocator's
// mapping threshold and are re-used between loads. New entries are null.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <typename T>
class CPagedTable
{
public:
    static constexpr std::size_t kPageEntries = 8192;

    // The entries there are room for (a multiple of the page size).
    std::size_t size() const { return m_pages.size() * kPageEntries; }
    bool empty() const { return m_pages.empty(); }

    // Makes room for entries up to and including index.
    void Grow(std::size_t index)
    {
        const std::size_t pages = index / kPageEntries + 1;
        if (pages <= m_pages.size())
            return;
        m_pages.reserve(std::max(pages, m_pages.size() * 2));
        while (m_pages.size() < pages)
            m_pages.push_back(std::make_unique<T *[]>(kPageEntries));   // value-initialised: null
    }

    // Index below size().
    T *&operator[](std::size_t index) { return m_pages[index / kPageEntries][index % kPageEntries]; }
    T *operator[](std::size_t index) const { return m_pages[index / kPageEntries][index % kPageEntries]; }

    void clear() { std::vector<std::unique_ptr<T *[]>>().swap(m_pages); }

private:
    std::vector<std::unique_ptr<T *[]>> m_pages;
};
