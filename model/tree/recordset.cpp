#include "model/tree/recordset.h"

CRecordSet::CRecordSet(std::size_t expected)
{
    std::size_t size = 16;
    while (size / 2 < expected)
        size *= 2;
    m_table.assign(size, nullptr);
    m_mask = size - 1;
}

bool CRecordSet::Insert(const CDataNode *record, quint64 hash)
{
    if (!record)
        return false;
    for (quint64 i = hash & m_mask;; i = (i + 1) & m_mask) {
        const CDataNode *&there = m_table[std::size_t(i)];
        if (there == record)
            return false;
        if (!there) {
            there = record;
            if (++m_count * 2 > m_table.size())
                Grow();
            return true;
        }
    }
}

bool CRecordSet::Contains(const CDataNode *record, quint64 hash) const
{
    if (!record)
        return false;
    for (quint64 i = hash & m_mask;; i = (i + 1) & m_mask) {
        const CDataNode *there = m_table[std::size_t(i)];
        if (there == record)
            return true;
        if (!there)
            return false;
    }
}

void CRecordSet::Grow()
{
    std::vector<const CDataNode *> old(m_table.size() * 2, nullptr);
    old.swap(m_table);
    m_mask = m_table.size() - 1;
    m_count = 0;
    for (const CDataNode *r : old)
        if (r)
            Insert(r, HashOf(r));
}
