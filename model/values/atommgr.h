#pragma once

// The shared value lists: the values that fields of one kind hold across the
// whole project (places, occupations, religions, groups or castes, origins,
// source types, addresses; lists 0 to 6), each with the number of fields
// that use it. The field editors complete typed text from them and the list
// dialog shows them.
//
// The lists are filled in one pass over the tree after a file is read
// (FillAtomLists) and kept by the shared-value fields: an edit moves one use
// from the old value to the new, a deleted field gives up its use (restored
// by undo: takes it again), and undo and redo move the use back and forth.
//
// Order: values are kept sorted by their case-folded text, so a prefix
// lookup is a binary search; values differing only in case are one entry
// (the first spelling seen).
//
// Threads: user-interface thread only.

#include <QMap>
#include <QString>

#include <atomic>
#include <functional>

class CDataNode;

class CAtomMgr
{
public:
    enum List : int {
        Places = 0,
        Occupations = 1,
        Religions = 2,
        Groups = 3,
        Origins = 4,
        SourceTypes = 5,
        Addresses = 6,
        ListCount = 7,
    };

    // The list of an index 0-6; null for any other.
    static CAtomMgr *Get(int index);
    // The list index of a manager (-1 for null).
    static int IndexOf(const CAtomMgr *mgr);
    // Empties every list.
    static void ClearAll();

    // More uses (one by default) of a value (empty texts are not kept).
    void Add(const QString &value, int uses = 1);
    // One use less; the value goes when nothing uses it.
    void Remove(const QString &value);
    // Moves one use from one value to another.
    void Change(const QString &from, const QString &to);
    void Clear() { m_values.clear(); }

    // The first value (in order) that starts with the prefix, compared without
    // case; empty for an empty prefix or when none matches.
    QString FindByPrefix(const QString &prefix) const;
    // The value equal to the text without case; empty when none.
    QString FindExact(const QString &text) const;
    int Uses(const QString &value) const;
    int Count() const { return int(m_values.size()); }
    // Every value in order with its number of uses.
    void VisitAll(const std::function<void(const QString &value, int uses)> &visit) const;

private:
    struct Entry {
        QString value;
        int uses = 0;
    };
    QMap<QString, Entry> m_values;   // by case-folded text
};

// Fills the lists from every record of the open tree (after a file is read).
// stop, when given, is looked at every 1024 records: once set the lists stay
// part-filled (the load was cancelled; its tree and the lists go).
void FillAtomLists(const std::atomic<bool> *stop = nullptr);
// The list a field's node belongs to (its field type's list), else null.
CAtomMgr *AtomListOfNode(const CDataNode *node);
