#pragma once

// CGedcomReaderLink: the link field the GEDCOM reader makes for a pointer
// ("1 FAMS @F3@") while no link class of the record classes is registered for
// the field's type. It names its target by record kind and id (looked up when
// asked, so a deleted record leaves no dangling pointer) or, for a pointer to a
// record the file does not have, keeps the pointer text as read so that writing
// the file gives it back unchanged. Deleting the target record deletes the link
// (DeleteLinksTo), so that a new record given the freed id is not linked.
//
// Pooled like every node; UI thread only.

#include "model/tree/datanode.h"

class CGedcomReaderLink : public CDataNode
{
public:
    CGedcomReaderLink() = default;
    explicit CGedcomReaderLink(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CGedcomReaderLink"; }

    // Points at the record of that kind and id (no undo, no change mark: the
    // reader and repairs).
    void SetTarget(int kind, int id);
    // The reader's, for links it resolves on several threads: points a link
    // that names no record yet at the record of that kind and id like
    // SetTarget, leaving the count of links to it to the caller, who adds it
    // with AddTargetCount on one thread. False, with nothing done, for a link
    // that names a record already or is not in a tree.
    bool SetTargetUncounted(int kind, int id);
    static void AddTargetCount(int kind, int id);
    // Points at the record as an edit: automatic undo step, old value, change
    // mark. Null unlinks.
    void SetTarget(const CRecordNode *record);
    // Keeps a pointer text ("X99", without the "@" signs) whose record is missing.
    void SetUnresolved(const QString &xref);
    int TargetKind() const { return m_kind; }
    int TargetId() const { return m_id; }
    bool IsUnresolved() const { return m_kind < 0 && !m_xref.IsEmpty(); }
    QString UnresolvedXref() const { return m_xref.ToString(); }

    CRecordNode *GetLinkedRecord() const override;
    bool LinksToWrittenRecord() const override;
    bool IsLinkType() const override { return true; }
    bool IsEmpty() const override;
    // "@I12@" (the record's cross-reference as this program writes it).
    int GetDisplayText(QString &out, int mode = 0) const override;
    // "@xref@" keeps the text; resolving is the reader's work.
    bool SetFromGedcomValue(const QString &value) override;
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool ClearValue() override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

    // The cross-reference of a record as this program writes it ("I12"); empty
    // for a record without id or kind.
    static QString XrefOf(const CRecordNode *record);
    // Whether a link of this class in the tree may name the record of that
    // kind and id. The links are counted by kind and id (not in the record,
    // which may not exist while undo restores a link before its record); the
    // count may stay high after a tree is freed, never low. Deleting a record
    // looks for the links only when this is true.
    static bool MayLinkTo(int kind, int id);
    // The number of links of this class in the tree that name the record of
    // that kind and id (citations of a source, for example).
    static int CountLinksTo(int kind, int id);
    // Forgets every count: the record tree was cleared.
    static void ResetTargetCounts();

    // Deleted or restored with its record or parent: leaves or rejoins the
    // count.
    void OnDeleteNotify(bool applies) override;

private:
    // Counts the current target in or out while the link is in the tree.
    void CountTarget(int delta);

    int m_kind = -1;
    int m_id = 0;
    CCompactText m_xref;
};

// Registers the class with the node factory (undo snapshots need it).
void RegisterGedcomReaderClasses();
