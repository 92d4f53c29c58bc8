#pragma once

// CRecordIdSet: a set of records found by their record ids. An array from id
// to record holds the records whose ids fit it (up to a few times the
// expected count); a hash holds the rest (fields, records without an id, a
// second record under an id already taken). A record is in the set only when
// that record was put in, whatever its id. Asking it of a million records
// touches an array of a few megabytes instead of a hash of every record.
//
// The ids must not change while the set is in use (a set made and used in
// one step). User-interface thread, as the records; SlotsOf reads the
// records on the kept threads too, while the caller waits.

#include <QSet>

#include <cstddef>
#include <vector>

class CDataNode;

class CRecordIdSet
{
public:
    explicit CRecordIdSet(std::size_t expected);
    // Puts the record in; false when it was there already (or null).
    bool Insert(const CDataNode *record) { return record && Insert(record, SlotOf(record)); }
    bool Contains(const CDataNode *record) const { return record && Contains(record, SlotOf(record)); }

    // The array's slot of the record's id; -1 when it has none that fits.
    long long SlotOf(const CDataNode *record) const;
    // The slots of many records (-1 for a null one), read in runs on the kept
    // threads when there are many: a million records lie all over memory,
    // and the waits of several threads overlap. Insert and Contains with a
    // record's slot read no more of the record.
    std::vector<long long> SlotsOf(const std::vector<CDataNode *> &records) const;
    bool Insert(const CDataNode *record, long long slot);
    bool Contains(const CDataNode *record, long long slot) const;
    // Makes room for slots up to the one given at once (not step by step as
    // Insert grows), and asks for a slot's place ahead of its Insert: a
    // million records in a list's order ask for their places all over it.
    void ReserveSlots(long long highest);
    void Prefetch(long long slot) const
    {
        if (slot >= 0 && std::size_t(slot) < m_byId.size())
            __builtin_prefetch(&m_byId[std::size_t(slot)], 1);
    }

private:
    std::vector<const CDataNode *> m_byId;
    QSet<const CDataNode *> m_others;
    std::size_t m_limit;
};
