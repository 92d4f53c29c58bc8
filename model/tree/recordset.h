#pragma once

// CRecordSet: a set of records (or any nodes) by their addresses, in one
// flat table of pointers with linear probing, kept at most half full. A
// record's place comes from its address alone, so neither putting a record
// in nor asking for it reads the record: a list of a million records lies
// all over memory, and a table of a few megabytes is read instead. A place
// worked out ahead (HashOf) can be asked for ahead (Prefetch) while earlier
// records go in.
//
// Not for records that may be freed while the set is in use (a freed
// record's address may come back as another's): a set made and used in one
// step. One thread at a time; HashOf from any.

#include <QtGlobal>

#include <cstddef>
#include <vector>

class CDataNode;

class CRecordSet
{
public:
    explicit CRecordSet(std::size_t expected);
    // Puts the record in; false when it was there already (or null).
    bool Insert(const CDataNode *record) { return Insert(record, HashOf(record)); }
    bool Contains(const CDataNode *record) const { return Contains(record, HashOf(record)); }

    // The record's hash, from its address (nothing of it read).
    static quint64 HashOf(const CDataNode *record)
    {
        quint64 x = quint64(reinterpret_cast<quintptr>(record));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return x;
    }
    // With the hash HashOf gave for that record.
    bool Insert(const CDataNode *record, quint64 hash);
    bool Contains(const CDataNode *record, quint64 hash) const;
    // Asks for the hash's place ahead of its Insert or Contains.
    void Prefetch(quint64 hash) const { __builtin_prefetch(&m_table[std::size_t(hash & m_mask)], 1); }
    std::size_t size() const { return m_count; }

private:
    void Grow();
    std::vector<const CDataNode *> m_table;
    quint64 m_mask = 0;
    std::size_t m_count = 0;
};
