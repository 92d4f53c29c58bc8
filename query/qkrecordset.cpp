#include "query/qkrecordset.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t HashOf(const CDataNode *record, std::size_t mask)
{
    const auto bits = quint64(reinterpret_cast<quintptr>(record));
    return std::size_t((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

void CQkRecordSet::reserve(qsizetype n)
{
    if (n > 0)
        m_items.reserve(std::size_t(n));
}

void CQkRecordSet::clear()
{
    m_items.clear();
    m_size = 0;
    m_slots.clear();
    m_slotMask = 0;
    m_indexed = 0;
}

void CQkRecordSet::swap(CQkRecordSet &other) noexcept
{
    m_items.swap(other.m_items);
    std::swap(m_size, other.m_size);
    m_slots.swap(other.m_slots);
    std::swap(m_slotMask, other.m_slotMask);
    std::swap(m_indexed, other.m_indexed);
}

std::size_t CQkRecordSet::SlotOf(const CDataNode *record) const
{
    std::size_t slot = HashOf(record, m_slotMask);
    while (const quint32 place = m_slots[slot]) {
        if (m_items[place - 1] == record)
            return slot;
        slot = (slot + 1) & m_slotMask;
    }
    return slot;
}

void CQkRecordSet::IndexPlace(std::size_t at)
{
    m_slots[SlotOf(m_items[at])] = quint32(at + 1);
    ++m_indexed;
}

void CQkRecordSet::MakeIndex()
{
    std::size_t tableSize = 16;
    while (tableSize < 2 * (std::size_t(m_size) + 8))
        tableSize *= 2;
    m_slots.assign(tableSize, 0);
    m_slotMask = tableSize - 1;
    m_indexed = 0;
    for (std::size_t at = 0; at < m_items.size(); ++at)
        if (m_items[at])
            IndexPlace(at);
}

void CQkRecordSet::DropEmptyPlaces()
{
    // Places left empty are dropped once they outnumber the records (and
    // are many): a walk stays in proportion to the set.
    const std::size_t empty = m_items.size() - std::size_t(m_size);
    if (empty < 1024 || empty < std::size_t(m_size))
        return;
    std::size_t to = 0;
    for (CDataNode *r : m_items)
        if (r)
            m_items[to++] = r;
    m_items.resize(to);
    if (!m_slots.empty())
        MakeIndex();
}

void CQkRecordSet::InsertNew(const std::vector<CDataNode *> &records)
{
    if (isEmpty() && m_slots.empty()) {
        m_items.assign(records.begin(), records.end());
        m_items.erase(std::remove(m_items.begin(), m_items.end(), nullptr), m_items.end());
        m_size = qsizetype(m_items.size());
        return;
    }
    m_items.reserve(m_items.size() + records.size());
    for (CDataNode *r : records)
        InsertNew(r);
}

void CQkRecordSet::InsertNewSlowly(CDataNode *record)
{
    if (!record)
        return;
    DropEmptyPlaces();
    m_items.push_back(record);
    ++m_size;
    if (!m_slots.empty()) {
        if (2 * (m_indexed + 1) > m_slots.size())
            MakeIndex();   // the new place is indexed with the rest
        else
            IndexPlace(m_items.size() - 1);
    }
}

bool CQkRecordSet::insert(CDataNode *record)
{
    if (!record || contains(record))
        return false;
    InsertNew(record);
    return true;
}

bool CQkRecordSet::contains(const CDataNode *record)
{
    return find(record) != end();
}

CQkRecordSet::const_iterator CQkRecordSet::find(const CDataNode *record)
{
    if (!record || m_size == 0)
        return end();
    if (m_slots.empty())
        MakeIndex();
    const quint32 place = m_slots[SlotOf(record)];
    return place ? const_iterator(this, place - 1) : end();
}

CQkRecordSet::const_iterator CQkRecordSet::erase(const_iterator it)
{
    if (it.m_set != this || it.m_at >= m_items.size() || !m_items[it.m_at])
        return end();
    // The index keeps the emptied place: a look-up passes it by, as it
    // passes any other record.
    m_items[it.m_at] = nullptr;
    --m_size;
    return const_iterator(this, NextFrom(it.m_at + 1));
}

bool CQkRecordSet::remove(const CDataNode *record)
{
    const const_iterator it = find(record);
    if (it == end())
        return false;
    erase(it);
    return true;
}
