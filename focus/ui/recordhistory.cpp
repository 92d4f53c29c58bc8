#include "focus/ui/recordhistory.h"

#include "model/tree/recordnode.h"

void CRecordHistory::SetCapacity(int capacity)
{
    m_capacity = qMax(1, capacity);
    while (m_entries.size() > m_capacity) {
        m_entries.removeFirst();
        --m_pos;
    }
    m_pos = qMax(m_pos, m_entries.isEmpty() ? -1 : 0);
}

void CRecordHistory::Add(CRecordNode *record)
{
    // Going somewhere new after going back forgets the way forward.
    while (m_entries.size() > m_pos + 1)
        m_entries.removeLast();
    m_entries.append(record);
    while (m_entries.size() > m_capacity)
        m_entries.removeFirst();
    m_pos = int(m_entries.size()) - 1;
}

void CRecordHistory::Clear()
{
    m_entries.clear();
    m_pos = -1;
}

CRecordNode *CRecordHistory::GoBack()
{
    if (!CanGoBack())
        return nullptr;
    return m_entries[--m_pos];
}

CRecordNode *CRecordHistory::GoForward()
{
    if (!CanGoForward())
        return nullptr;
    return m_entries[++m_pos];
}

bool CRecordHistory::PruneDeleted()
{
    for (CRecordNode *r : std::as_const(m_entries))
        if (!r || r->IsDeleted()) {
            Clear();
            return true;
        }
    return false;
}
