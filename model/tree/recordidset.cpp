#include "model/tree/recordidset.h"

#include "model/tree/recordchunks.h"
#include "model/tree/recordnode.h"

CRecordIdSet::CRecordIdSet(std::size_t expected) : m_limit(expected * 4 + 1024) {}

long long CRecordIdSet::SlotOf(const CDataNode *record) const
{
    if (!record->IsRecord())
        return -1;
    const int id = static_cast<const CRecordNode *>(record)->GetRecordId();
    return id > 0 && std::size_t(id) < m_limit ? id : -1;
}

std::vector<long long> CRecordIdSet::SlotsOf(const std::vector<CDataNode *> &records) const
{
    std::vector<long long> idSlots(records.size(), -1);
    RecordChunks::ForEachRun(records.size(), RecordChunks::RunsForLight(records.size()),
                             [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 8 < end && records[i + 8])
                __builtin_prefetch(records[i + 8]);
            if (records[i])
                idSlots[i] = SlotOf(records[i]);
        }
    });
    return idSlots;
}

bool CRecordIdSet::Insert(const CDataNode *record, long long slot)
{
    if (!record)
        return false;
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

void CRecordIdSet::ReserveSlots(long long highest)
{
    if (highest >= 0 && std::size_t(highest) >= m_byId.size())
        m_byId.resize(std::min(m_limit, std::size_t(highest) + 1), nullptr);
}

bool CRecordIdSet::Contains(const CDataNode *record, long long slot) const
{
    if (!record)
        return false;
    if (slot >= 0 && std::size_t(slot) < m_byId.size() && m_byId[std::size_t(slot)] == record)
        return true;
    return !m_others.isEmpty() && m_others.contains(record);
}
