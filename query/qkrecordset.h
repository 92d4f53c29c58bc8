#pragma once

// The record set of a query run: the records (or facts) in the order they
// joined it, each once.
//
// A run fills a set with every record of a kind and then moves records
// between two sets, so the set is an array first: joining appends, leaving
// clears the record's place, and a walk goes along the array (in the order
// the records joined, which for a run is the tree's). Looking a record up
// (contains, find, insert of a record that may be there) makes a hash index
// of the places on first use, kept from then on. A hash set of pointers put a
// wait for memory on every record of a large tree, and its order changed
// from run to run.
//
// Not for two threads at once: a look-up may make the index.

#include "core/pointermap.h"

#include <QtGlobal>

#include <cstddef>
#include <iterator>
#include <vector>

class CDataNode;

class CQkRecordSet
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CDataNode *;
        using difference_type = std::ptrdiff_t;
        using pointer = CDataNode *const *;
        using reference = CDataNode *const &;

        const_iterator() = default;
        reference operator*() const { return m_set->m_items[m_at]; }
        const_iterator &operator++()
        {
            m_at = m_set->NextFrom(m_at + 1);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator &o) const { return m_at == o.m_at; }
        bool operator!=(const const_iterator &o) const { return m_at != o.m_at; }

    private:
        friend class CQkRecordSet;
        const_iterator(const CQkRecordSet *set, std::size_t at) : m_set(set), m_at(at) {}
        const CQkRecordSet *m_set = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(this, NextFrom(0)); }
    const_iterator end() const { return const_iterator(this, m_items.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qsizetype capacity() const { return qsizetype(m_items.capacity()); }
    void reserve(qsizetype n);
    void clear();
    void swap(CQkRecordSet &other) noexcept;

    // Adds the record unless it is there; true when it was added.
    bool insert(CDataNode *record);
    // Adds a record the caller knows is not there (one moved from a set that
    // shares no record with this one, one of a list without repeats).
    void InsertNew(CDataNode *record)
    {
        if (record && !m_indexed && m_items.size() == std::size_t(m_size)) {
            m_items.push_back(record);   // no index to keep, no emptied place to drop
            ++m_size;
        } else {
            InsertNewSlowly(record);
        }
    }
    // Adds records none of which is there, nor twice among them.
    void InsertNew(const std::vector<CDataNode *> &records);
    bool contains(const CDataNode *record);
    const_iterator find(const CDataNode *record);
    // Takes out the record at it; the place after it.
    const_iterator erase(const_iterator it);
    bool remove(const CDataNode *record);

private:
    std::size_t NextFrom(std::size_t at) const
    {
        while (at < m_items.size() && !m_items[at])
            ++at;
        return at;
    }
    void MakeIndex();
    void DropEmptyPlaces();
    void InsertNewSlowly(CDataNode *record);

    std::vector<CDataNode *> m_items;   // null where a record left
    qsizetype m_size = 0;
    CPointerMap<CDataNode, quint32> m_index;   // place + 1, once a look-up asked for it
    bool m_indexed = false;
};
