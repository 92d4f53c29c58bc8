#pragma once

// CSharedPages<T>: an array whose copies share its memory until they write.
//
// The entries live in pages of kPageSize. An array made from a vector keeps
// that vector's memory (no copy) and shares it with its copies; a copy
// copies only the table of pages. Writing an entry of a page that another
// array still holds first gives the writer a page of its own, so a copy that
// changes a few entries of a large array costs a few pages, not the array.
//
// Reading goes through the table (one more load than a flat array, from a
// table small enough to stay in the cache).
//
// Threads: arrays that share pages may be read and copied on any thread at
// once; an array is written by one thread at a time, and never while another
// thread reads that same array (its copies may be read meanwhile).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class CSharedPages
{
public:
    using value_type = T;
    static constexpr std::size_t kPageShift = 10;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageShift;

    CSharedPages() = default;
    // Takes the vector's memory as it is; its pages are shared with copies.
    explicit CSharedPages(std::vector<T> &&entries) { Adopt(std::move(entries)); }
    CSharedPages(const CSharedPages &) = default;
    CSharedPages(CSharedPages &&) noexcept = default;
    CSharedPages &operator=(const CSharedPages &) = default;
    CSharedPages &operator=(CSharedPages &&) noexcept = default;
    CSharedPages &operator=(std::vector<T> &&entries)
    {
        Adopt(std::move(entries));
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](std::size_t i) const { return m_pages[i >> kPageShift][i & (kPageSize - 1)]; }

    // Reading in order.
    class const_iterator
    {
    public:
        const_iterator(const CSharedPages *array, std::size_t at) : m_array(array), m_at(at) {}
        const T &operator*() const { return (*m_array)[m_at]; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        const CSharedPages *m_array;
        std::size_t m_at;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    // The entry, to be changed: its page copied first when another array
    // holds it too.
    T &Write(std::size_t i)
    {
        const std::size_t page = i >> kPageShift;
        if (!Owns(page))
            MakeOwn(page);
        return m_pages[page][i & (kPageSize - 1)];
    }

    void push_back(const T &entry)
    {
        const std::size_t at = m_size++;
        const std::size_t page = at >> kPageShift;
        if ((at & (kPageSize - 1)) == 0) {
            // A fresh page, ours alone.
            std::shared_ptr<T[]> fresh(new T[kPageSize]());
            m_pages.push_back(fresh.get());
            m_own.push_back(std::move(fresh));
        } else if (!m_own[page] || m_own[page].use_count() != 1) {
            // The page is shared, or lies in the vector taken in, whose room
            // past its size is not ours to write.
            MakeOwn(page);
        }
        m_pages[page][at & (kPageSize - 1)] = entry;
    }

    // Appends [first, last).
    template <typename It>
    void Append(It first, It last)
    {
        for (; first != last; ++first)
            push_back(*first);
    }

private:
    void Adopt(std::vector<T> &&entries)
    {
        m_size = entries.size();
        m_base = std::make_shared<std::vector<T>>(std::move(entries));
        const std::size_t pages = (m_size + kPageSize - 1) >> kPageShift;
        m_pages.resize(pages);
        m_own.assign(pages, nullptr);
        for (std::size_t p = 0; p < pages; ++p)
            m_pages[p] = m_base->data() + (p << kPageShift);
    }

    // Entries of the vector taken in are written in place while no copy
    // holds it (the arrays being built, written by several threads at once
    // at entries of their own).
    bool Owns(std::size_t page) const
    {
        if (m_own[page])
            return m_own[page].use_count() == 1;
        return m_base.use_count() == 1;
    }

    void MakeOwn(std::size_t page)
    {
        std::shared_ptr<T[]> own(new T[kPageSize]());
        const std::size_t begin = page << kPageShift;
        // The entries that the page holds so far (within the vector's size
        // when the page lies in it).
        std::size_t count = std::min(kPageSize, m_size - begin);
        if (!m_own[page] && m_base)
            count = std::min(count, m_base->size() > begin ? m_base->size() - begin : 0);
        std::copy(m_pages[page], m_pages[page] + count, own.get());
        m_pages[page] = own.get();
        m_own[page] = std::move(own);
    }

    std::shared_ptr<std::vector<T>> m_base;   // the vector taken in, shared by copies
    std::vector<T *> m_pages;                 // each page's first entry
    std::vector<std::shared_ptr<T[]>> m_own;  // pages made since (null: in the vector)
    std::size_t m_size = 0;
};
