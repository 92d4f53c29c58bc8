#pragma once

// CRecordHistory: the focus persons the Focus Window visited, oldest first,
// with a current position that Back and Forward move. Adding after going back
// drops the entries ahead; past the capacity the oldest goes. It does not own
// the records.

#include <QList>

class CRecordNode;

class CRecordHistory
{
public:
    explicit CRecordHistory(int capacity = 20) : m_capacity(capacity) {}

    void SetCapacity(int capacity);
    void Add(CRecordNode *record);
    void Clear();
    CRecordNode *Current() const { return m_pos >= 0 ? m_entries[m_pos] : nullptr; }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    int Count() const { return int(m_entries.size()); }
    bool CanGoBack() const { return m_pos > 0; }
    bool CanGoForward() const { return m_pos >= 0 && m_pos + 1 < m_entries.size(); }
    // The record moved to, or null when there is none that way.
    CRecordNode *GoBack();
    CRecordNode *GoForward();
    // Empties the history when an entry is null or marked deleted; true then.
    bool PruneDeleted();

private:
    QList<CRecordNode *> m_entries;   // not owned, oldest first
    int m_pos = -1;
    int m_capacity;
};
