#pragma once

#include <vector>

// CComplexNode and CRecordNode: the bases of composite fields and of records.
//
// A record is a node with the record flag that hangs under the list root of its
// record kind. Besides the node it keeps its record id (the number of its
// cross-reference, 0 or below for none), the count of links that point at it,
// its change time and its place on the commit's changed-records list. The record
// classes (individual, family, note, media, source ...) derive from CRecordNode
// and override the virtuals below; until they exist every record type is a
// CRecordNode.
//
// Threads: user-interface thread only.

#include "model/tree/datanode.h"

#include <atomic>
#include <QDateTime>

// A field whose value lies in its sub-fields.
class CComplexNode : public CDataNode
{
public:
    CComplexNode() = default;
    explicit CComplexNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CComplexNode"; }
    // Empty when no child holds a value.
    bool IsEmpty() const override;
};

class CRecordNode : public CComplexNode
{
public:
    CRecordNode() { SetFlag(kNodeRecord); }
    explicit CRecordNode(const CTypeNode *type) : CComplexNode(type) { SetFlag(kNodeRecord); }
    ~CRecordNode() override;
    const char *GetClassName() const override { return "CRecordNode"; }

    // How many record nodes have been freed so far in this process. Code that
    // remembers a record between calls (lookup caches) compares it with the
    // count it saw, so it never touches a record that a commit, the undo log or
    // a cleared tree has freed since, whoever freed it.
    static quint64 FreedCount();
    // How many times a record's id above 0 has been changed in this process.
    // An index of records by id that was made at some count still finds every
    // record by its id while the count is the same.
    static quint64 IdChangeCount();

    // Record kind 0-11 through the record type; -1 without one.
    int GetRecordKind() const;
    int GetRecordId() const { return m_recordId; }
    // Changes the id, keeping the kind's id map and highest id current. No undo
    // (see RecordIdCounters / CUndoLog::RecordIdChange for edits).
    void SetRecordId(int id);
    // Takes the id when it is higher than the kind's highest (imports).
    void SetIdWhenHigher(int id);

    // Links that point at this record (kept by the link fields).
    int GetLinkCount() const { return m_linkCount; }
    // Atomic: a load resolves links to one record on several threads.
    void AddLinkCount(int delta) { std::atomic_ref<int>(m_linkCount).fetch_add(delta, std::memory_order_relaxed); }

    // Change time (local time, second precision); invalid when never stamped.
    QDateTime GetChangeTime() const;
    void SetChangeTime(const QDateTime &time);
    bool HasChangeTime() const { return m_changeTime != 0; }
    // The change time as stored (seconds since the epoch, 0 none): the undo
    // log keeps and restores it exactly.
    qint64 GetChangeSecs() const { return m_changeTime; }
    void SetChangeSecs(qint64 secs) { m_changeTime = secs; }

    // Commit's changed-records chain.
    CRecordNode *GetNextChanged() const { return m_nextChanged; }

    // A record is never empty; it is deleted as a whole.
    bool IsEmpty() const override { return false; }
    // The record's name (its first NAME field, trimmed): what the record
    // kinds without a display text of their own (repositories, submitters)
    // are listed and titled by. Empty without one.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The head line ("0 @I12@ INDI"), the children one level below except the
    // change-stamp field, then the change-stamp block ("1 CHAN", "2 DATE ...",
    // "3 TIME ...", the change-stamp field's own sub-fields). False when the
    // stream refuses a line.
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    // The change-stamp block alone (record kinds that write their own records
    // call it after their other lines).
    bool WriteChangeStamp(GedcomStream &stream, int level, const CDataNode *stampField) const;

    // Delete notification (see CDataNode): keeps the highest id of the kind.
    void OnDeleteNotify(bool applies) override;
    // Called once the record has left the tree as a user's delete (not an undo
    // or redo, nor a load), inside the same undo step: what the record's
    // going leaves without use may go with it.
    virtual void AfterDeleted() {}
    // Match score against another record (merge); the base: -10000 for another
    // record type, else 0.
    virtual int GetMatchScore(const CRecordNode *other, void *context) const;
    // The witness links, one per fact, by which other records' facts name
    // this record as a witness (data references' "~SHAR" relation); none for
    // records that cannot witness.
    virtual std::vector<CDataNode *> GetWitnessedFactLinks() const { return {}; }
    // Record slots whose base behaviour the family record uses as is.
    virtual bool ReorderFacts() { return false; }
    virtual bool ReorderLdsOrdinances() { return false; }
    // Whether the record's facts (LDS ordinances) stand in date order.
    bool AreFactsInDateOrder() const;
    bool AreLdsOrdinancesInDateOrder() const;
    // Re-orders the chosen parts (an individual's spouse families, a family's
    // children, the facts, the LDS ordinances) as one undo step "Re-order";
    // commits when asked and anything moved. Whether anything moved.
    bool ReorderAll(bool spouses, bool children, bool facts, bool lds, bool commit);

    // Moves a child field so that it directly follows `previous`; with null, to
    // the first place among the children that its sort rank allows. A move that
    // would break the order of sort ranks is not made (false). Recorded in the
    // open undo step; the children of the child's rank are marked changed.
    // Throws (UtThrowError) when child is not a child of this record.
    bool MoveChildAfter(CDataNode *child, CDataNode *previous);
    // Moves a child so that it stands directly before `next`; with null, to the
    // last place its rank allows. Otherwise as MoveChildAfter.
    bool MoveChildBefore(CDataNode *child, CDataNode *next);

protected:
    void OnLinked() override;
    void OnUnlinked(CDataNode *oldParent) override;

private:
    friend class CDataTree;
    friend class CDataNode;   // the commit walks and stamps the changed records

    int m_recordId = 0;
    int m_linkCount = 0;
    qint64 m_changeTime = 0;              // seconds since the epoch, local-time form; 0 none
    CRecordNode *m_nextChanged = nullptr; // not owned: commit chain
};

// The record's cross-reference parts: its record-table letter and id; false when
// the record is written without one (no id, or not a record-table kind).
bool GedcomXrefParts(const CRecordNode *record, QChar *letter, int *id);

// What the tree asks of the record classes when a record is deleted: the links
// elsewhere that point at it are deleted in the same undo step, so no link is
// left pointing at a freed record. The record classes register theirs at
// start-up (RegisterRecordNodeClasses); the default deletes nothing.
class CRecordLinkSink
{
public:
    virtual ~CRecordLinkSink() = default;
    // Deletes every link to the record; returns how many.
    virtual int DeleteLinksTo(CRecordNode *record) = 0;
};
void SetRecordLinkSink(CRecordLinkSink *sink);   // not owned; null resets to the default
CRecordLinkSink &GetRecordLinkSink();             // never null
