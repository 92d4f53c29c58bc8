#include "query/qkrecordset.h"

#include <algorithm>
#include <utility>

void CQkRecordSet::reserve(qsizetype n)
{
    if (n > 0)
        m_items.reserve(std::size_t(n));
}

void CQkRecordSet::clear()
{
    m_items.clear();
    m_size = 0;
    m_index.Clear();
    m_indexed = false;
}

void CQkRecordSet::swap(CQkRecordSet &other) noexcept
{
    m_items.swap(other.m_items);
    std::swap(m_size, other.m_size);
    std::swap(m_index, other.m_index);
    std::swap(m_indexed, other.m_indexed);
}

void CQkRecordSet::MakeIndex()
{
    m_index.Clear();
    m_index.Reserve(std::size_t(m_size));
    for (std::size_t at = 0; at < m_items.size(); ++at)
        if (m_items[at])
            m_index.Set(m_items[at], quint32(at + 1));
    m_indexed = true;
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
    if (m_indexed)
        MakeIndex();
}

void CQkRecordSet::InsertNew(const std::vector<CDataNode *> &records)
{
    if (isEmpty() && !m_indexed) {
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
    if (m_indexed)
        m_index.Set(record, quint32(m_items.size()));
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
    if (!m_indexed)
        MakeIndex();
    const quint32 place = m_index.Find(record);
    return place ? const_iterator(this, place - 1) : end();
}

CQkRecordSet::const_iterator CQkRecordSet::erase(const_iterator it)
{
    if (it.m_set != this || it.m_at >= m_items.size() || !m_items[it.m_at])
        return end();
    if (m_indexed)
        m_index.Erase(m_items[it.m_at]);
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
