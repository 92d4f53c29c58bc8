#include "model/tree/recordidset.h"

#include "model/tree/recordnode.h"

CRecordIdSet::CRecordIdSet(std::size_t expected) : m_limit(expected * 4 + 1024) {}

long long CRecordIdSet::SlotOf(const CDataNode *record) const
{
    if (!record->IsRecord())
        return -1;
    const int id = static_cast<const CRecordNode *>(record)->GetRecordId();
    return id > 0 && std::size_t(id) < m_limit ? id : -1;
}

bool CRecordIdSet::Insert(const CDataNode *record)
{
    if (!record)
        return false;
    const long long slot = SlotOf(record);
    if (slot >= 0) {
        if (std::size_t(slot) >= m_byId.size())
            m_byId.resize(std::min(m_limit, std::max(std::size_t(slot) + 1, m_byId.size() * 3 / 2)), nullptr);
        const CDataNode *&there = m_byId[std::size_t(slot)];
        if (there == record)
            return false;
        if (!there) {
            there = record;
            return true;
        }
    }
    if (m_others.contains(record))
        return false;
    m_others.insert(record);
    return true;
}

bool CRecordIdSet::Contains(const CDataNode *record) const
{
    if (!record)
        return false;
    const long long slot = SlotOf(record);
    if (slot >= 0 && std::size_t(slot) < m_byId.size() && m_byId[std::size_t(slot)] == record)
        return true;
    return !m_others.isEmpty() && m_others.contains(record);
}
