#pragma once

// CDataNode: one node of the record tree.
//
// The record tree holds every record of the open file and every field inside
// them. A node knows its parent, its first child and its next sibling, its field
// type (a CTypeNode of the schema, not owned) and a 32-bit flag word; value
// classes (text, dates, links ...) derive from it and add their value. The tree
// owns all its nodes: a node owns its children (deleting a node deletes its
// subtree). A node that is deleted as an edit is unlinked, flagged deleted and
// freed at the next commit (CDataNode::BroadcastAndCommit) unless the undo log
// holds it.
//
// Nodes are small and numerous (about 30 per individual of a large file), so the
// class carries no pimpl, no QObject and no per-node text of its own; nodes are
// allocated from a size-class pool (operator new/delete below).
//
// Threads: created, changed and freed on the user-interface thread only; the
// query worker reads the tree while the user-interface thread waits for it.

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstring>

class CTypeNode;
class CRecordNode;
class CDataCtl;
class CDataCtlSink;
class CJsonObject;
class QWidget;
class QFont;
#include <QStringList>
class GedcomStream;
struct Rect;
class DTDate;
class CDateNode;
class CMergeMaps;

// Bits of a node's flag word. The low byte is read and set by callers all over
// the program (marks, deleted test); the higher bits belong to the record tree.
enum NodeFlag : quint32 {
    kNodeRecord = 0x1,      // the node is a record
    kNodeMark02 = 0x2,      // free mark of the diagram code
    kNodeDeleted = 0x4,     // deleted, waiting for the commit to free it
    kNodeChanged = 0x8,     // changed since the last commit
    kNodeNew = 0x10,        // added since the last commit
    kNodeMark20 = 0x20,     // free mark (diagram placed, merge matched, existed-before)
    kNodeMark40 = 0x40,     // free mark (diagram, merge discarded)
    kNodeMarked = 0x80,     // free mark (export running, listed, new tree, featured)
    kNodeCallerMarks = kNodeMark02 | kNodeMark20 | kNodeMark40 | kNodeMarked,

    // Record-tree internal bits.
    kNodeListRoot = 0x100,      // the list root of a record kind
    kNodePendingFree = 0x200,   // on the deleted-nodes list
    kNodeHeldByUndo = 0x400,    // an undo item owns this detached node
    kNodeQueued = 0x800,        // record: on the changed-records list
    kNodeNeedsStamp = 0x1000,   // record: the commit gives it a new change time
    kNodeWasDeleted = 0x2000,   // record: deleted in the burst being committed
    kNodeTextOnOwnLine = 0x4000,   // record: a place whose name was read on a "1 TEXT" line, not on the record line
    kNodeStampWithoutTime = 0x8000,   // record: its change date was read without a TIME (until it is stamped anew)
    // A Place record the open made or gave coordinates from the facts' places,
    // and the fields it added: not written until the record is stamped.
    kNodeFromCoordinates = 0x10000,
    // A general attribute (FACT) read under the tag "_ATTR": written back so.
    kNodeAttrTag = 0x20000,
};

// Text value kept in one pointer: a heap block holding the length and the
// characters. Used by value nodes so that a text field costs the node, one
// pointer and its characters (a QString member would add 24 bytes per node).
// A text whose characters are all Latin-1 (most texts of most trees) is kept
// one byte a character; any other as UTF-16. Callers see QString either way.
class CCompactText
{
public:
    CCompactText() = default;
    explicit CCompactText(const QString &text) { Set(text); }
    CCompactText(const CCompactText &other) { CopyFrom(other); }
    CCompactText &operator=(const CCompactText &other);
    ~CCompactText() { Free(); }

    void Set(const QString &text) { Set(QStringView(text)); }
    void Set(QStringView text) { Assign(text, false); }
    // A GEDCOM value as read: a doubled "@@" becomes one "@" (one copy, no
    // intermediate string).
    void SetCollapsingAts(QStringView text) { Assign(text, true); }
    // The same from Latin-1 bytes (the reader's ASCII lines): stored one byte
    // a character as they come, without widening them first.
    void SetLatin1CollapsingAts(QByteArrayView bytes);
    void Clear() { Free(); }
    QString ToString() const;
    bool IsEmpty() const { return m_data == nullptr; }
    int Length() const;
    // The characters where they are kept, without a copy: Latin-1 when all
    // are (so that two equal texts are always kept alike), UTF-16 otherwise.
    // Valid while the text is unchanged.
    QAnyStringView View() const
    {
        if (!m_data)
            return {};
        const quintptr bits = reinterpret_cast<quintptr>(m_data);
        const char *block = reinterpret_cast<const char *>(bits & ~quintptr(1));
        int length = 0;
        std::memcpy(&length, block, sizeof length);   // the block starts with its length
        if (bits & 1)
            return QLatin1StringView(block + sizeof length, length);
        return QStringView(reinterpret_cast<const char16_t *>(block + sizeof length), length);
    }
    // Heap bytes used (0 when empty).
    int HeapBytes() const;
    // Asks the processor for the characters' first bytes, to be read soon
    // (a pass over many texts overlaps its waits for memory).
    void Prefetch() const
    {
        if (m_data)
            __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<quintptr>(m_data) & ~quintptr(1)));
    }
    void Swap(CCompactText &other) { qSwap(m_data, other.m_data); }

private:
    void Assign(QStringView text, bool collapseAts);
    void CopyFrom(const CCompactText &other);
    void Free();
    // owned: [int length][length chars]; the low bit set when the chars are
    // Latin-1 bytes, clear when they are UTF-16 units.
    void *m_data = nullptr;
};

// Texts as stored (CCompactText::View, Latin-1 or UTF-16) as keys of a hash:
// equal when stored alike with the same bytes (the same text stored
// otherwise only misses the look-up, as a text is stored Latin-1 whenever it
// can be). Sets of the texts of many fields use them to find a text met
// before without a string made.
struct StoredTextHash
{
    size_t operator()(QAnyStringView text) const;
};
struct SameStoredText
{
    bool operator()(QAnyStringView a, QAnyStringView b) const;
};

// The text of one field while its continuation lines are read: the field's
// AppendContinuation adds each line to this buffer (amortised constant time)
// and the text goes into the field once, when the buffer is committed. Without
// an open batch every append is committed at once (callers outside a file
// read see the value change at each call); a GEDCOM read opens a batch and
// commits when the field's lines end. One buffer at a time on each thread.
class CDataNode;

class CLoadBuffer
{
public:
    using CommitFn = void (*)(CDataNode *node, QString &text);

    // The open buffer of node, or null when node has none.
    static QString *Find(const CDataNode *node);
    // Commits any other field's buffer, then opens one for node holding
    // initial; commit puts the text into the node.
    static QString &Open(CDataNode *node, QString initial, CommitFn commit);
    // After an append: commits now unless a batch is open.
    static void Appended();
    // Puts the open buffer's text into its node; nothing when none is open.
    static void Commit();
    // Drops node's buffer uncommitted (the node is going away).
    static void Forget(const CDataNode *node);

    // Defers commits for its lifetime; commits what is open at its end.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };
};

// Memory held by the node pool (see CDataNode::operator new) and the pool of
// short text values.
struct NodePoolStats
{
    quint64 liveNodes = 0;       // pooled nodes alive
    quint64 liveBytes = 0;       // their bytes (rounded to the size class)
    quint64 liveTexts = 0;       // pooled text values (CCompactText) alive
    quint64 liveTextBytes = 0;   // their bytes
    quint64 reservedBytes = 0;   // chunk bytes of both pools taken from the system
};
NodePoolStats GetNodePoolStats();
// Announces about how many bytes of nodes and of short texts a load is about
// to make: the pools take them as one chunk each (mapped, faulted in as they
// fill) instead of growing step by step. Untouched parts cost no memory.
void ReserveNodePool(quint64 nodeBytes, quint64 textBytes);
// The load announced is over: what is made from now on (a few records, an
// edit) faults its pages in as it touches them, not megabytes ahead.
void EndNodePoolReserve();

// While alive, the nodes and short texts made or freed on its thread come
// from pools of the thread's own, which take large blocks from the shared
// pools under a lock (a load reading parts of one file on several threads).
// At its end the thread's free blocks and live counts join the shared pools.
// While any scope lives, every thread that makes or frees pooled nodes must
// be within one (the shared pools themselves take no lock). Nested scopes on
// one thread are the outer one.
class CNodePoolScope
{
public:
    CNodePoolScope();
    ~CNodePoolScope();
    CNodePoolScope(const CNodePoolScope &) = delete;
    CNodePoolScope &operator=(const CNodePoolScope &) = delete;

private:
    void *m_pools = nullptr;
};

// Links between nodes in 32 bits. Pooled nodes live in one reserved range of
// addresses (see the node pool in datanode.cpp), so a node is named by its
// distance from the start of that range in 8-byte steps; a node outside the
// range (a node on the stack, one too large for the pool, the rare node made
// after the range is full) gets a slot in a side table for as long as it
// lives, named with the top bit set. 0 is null. A link converts to and from
// CDataNode * so that the tree's code reads as with plain pointers.
// Under the address sanitizer nodes come one by one from the heap: links are
// plain pointers there.
class CNodeLink
{
public:
    CNodeLink() = default;
    CNodeLink(CDataNode *node) : m_ref(Encode(node)) {}
    CNodeLink &operator=(CDataNode *node)
    {
        m_ref = Encode(node);
        return *this;
    }
    operator CDataNode *() const { return Decode(m_ref); }
    CDataNode *operator->() const { return Decode(m_ref); }
    CDataNode *Get() const { return Decode(m_ref); }

#if defined(__SANITIZE_ADDRESS__)
    using Ref = CDataNode *;
    static Ref Encode(const CDataNode *node) { return const_cast<CDataNode *>(node); }
    static CDataNode *Decode(Ref ref) { return ref; }
#else
    using Ref = quint32;
    static constexpr quint32 kOutside = 0x80000000u;
    static constexpr unsigned kShift = 3;
    static Ref Encode(const CDataNode *node)
    {
        const quintptr offset = reinterpret_cast<quintptr>(node) - s_base;
        if (offset < s_span)
            return Ref(offset >> kShift);
        return node ? EncodeOutside(node) : 0;
    }
    static CDataNode *Decode(Ref ref)
    {
        if (ref < kOutside)
            return ref ? reinterpret_cast<CDataNode *>(s_base + (quintptr(ref) << kShift)) : nullptr;
        return DecodeOutside(ref);
    }
    // The reserved range: [s_base, s_base + s_span); s_span 0 until reserved.
    static quintptr s_base;
    static quintptr s_span;
    // A node outside the range leaves the side table (its destructor).
    static void ForgetOutside(const CDataNode *node);
    static bool HasOutside();
    static Ref EncodeOutside(const CDataNode *node);
    static CDataNode *DecodeOutside(Ref ref);
#endif

private:
    Ref m_ref = 0;
};

// The field type of a node in 32 bits: every CTypeNode takes a slot in a table
// for its lifetime (CTypeNode::NodeSlot); a node keeps the slot.
class CTypeSlots
{
public:
    static constexpr quint32 kPageBits = 12;
    static constexpr quint32 kPageSize = 1u << kPageBits;
    static constexpr quint32 kMaxPages = 1u << 14;
    static quint32 Add(const CTypeNode *type);
    static void Remove(quint32 slot);
    static const CTypeNode *Get(quint32 slot)
    {
        return slot ? s_pages[slot >> kPageBits][slot & (kPageSize - 1)] : nullptr;
    }

private:
    static const CTypeNode **s_pages[kMaxPages];
};

class CDataNode
{
public:
    CDataNode() = default;
    explicit CDataNode(const CTypeNode *type) { SetFieldType(type); }
    virtual ~CDataNode();
    CDataNode(const CDataNode &) = delete;
    CDataNode &operator=(const CDataNode &) = delete;

    // Nodes come from a size-class pool: millions of small nodes, allocated and
    // freed in bulk by loads and resets.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size);

    // Name under which the node factory creates this class (model/nodefactory.h).
    virtual const char *GetClassName() const { return "CDataNode"; }

    // ---------------------------------------------------------------------
    // Structure
    CDataNode *GetParent() const { return m_parent; }
    CDataNode *GetFirstChild() const { return m_firstChild; }
    CDataNode *GetNextSibling() const { return m_nextSibling; }
    CDataNode *GetPrevSibling() const;
    CDataNode *GetLastChild() const;
    const CTypeNode *GetFieldType() const { return CTypeSlots::Get(m_typeSlot); }
    // Type id of the field type; 0 without one (kept in the node: the most
    // frequent question of every walk).
    int GetTypeId() const { return m_typeId; }
    // Sort rank of the node among its siblings: the type's position, or the
    // node's own rank byte when one is set (source-data fields).
    int GetSortRank() const;
    int GetOwnRank() const { return int(m_flags >> kRankShift); }
    void SetOwnRank(int rank) { m_flags = (m_flags & kFlagBits) | (quint32(quint8(rank)) << kRankShift); }

    quint32 GetFlags() const { return m_flags & kFlagBits; }
    bool HasFlag(quint32 bits) const { return (m_flags & bits & kFlagBits) != 0; }
    void SetFlag(quint32 bits) { m_flags |= bits & kFlagBits; }
    void ClearFlag(quint32 bits) { m_flags &= ~(bits & kFlagBits); }
    bool IsRecord() const { return HasFlag(kNodeRecord); }
    bool IsDeleted() const { return HasFlag(kNodeDeleted); }
    bool IsNew() const { return HasFlag(kNodeNew); }
    bool IsListRoot() const { return HasFlag(kNodeListRoot); }

    // The nearest node from this one up whose record flag is set; null if none.
    CRecordNode *GetOwnerRecord() const;
    // The ancestor at that depth below the record (1: the record's direct child
    // that contains this node); null when there is none.
    CDataNode *GetAncestorAtLevel(int level) const;
    // Depth-first successor: children first, then the next sibling, then up; the
    // climb ends at the record, whose next sibling is the next record. With
    // skipHidden, children of a hidden type are passed over.
    CDataNode *NextInTree(bool skipHidden = false) const;
    // Index among the siblings of the same field type, 0 for the first.
    int GetSiblingIndex() const;
    // True when this node is ancestor or lies (at any depth) below it.
    bool IsDescendantOf(const CDataNode *ancestor) const;
    // Sets or clears flag bits on this node and every node below it.
    void SetFlagInSubtree(quint32 bits);
    void ClearFlagInSubtree(quint32 bits);

    // ---------------------------------------------------------------------
    // Finding children
    // First child after `after` (from the first child when null) whose type id
    // is typeId; empty children skipped with skipEmpty. Null when none, and null
    // when `after` is not a child of this node. Type id 0 matches any child.
    CDataNode *FindChild(int typeId, const CDataNode *after = nullptr, bool skipEmpty = false) const;
    CDataNode *FindChildByTag(const QString &tag, const CDataNode *after = nullptr,
                              bool skipEmpty = false) const;
    CDataNode *FindChildOfTypeDef(const CTypeNode *type, const CDataNode *after = nullptr) const;
    // The preferred child of a type: the first one the preference test accepts,
    // else the first one; null when none (see SetPreferredChildTest).
    CDataNode *FindPreferredChild(int typeId) const;
    // Children of that type id (all children for 0), empty ones skipped when asked.
    int CountChildren(int typeId, bool skipEmpty = false) const;
    int CountChildrenOfType(const CTypeNode *type, bool onlyNonEmpty = false) const;
    bool HasNonEmptyChild(int typeId) const;
    bool HasVisibleChild() const;
    // The first node of the subtree (this node included) whose type id matches.
    CDataNode *FindDescendant(int typeId) const;
    // The child of that type id (any type for 0) that links to the record.
    CDataNode *FindChildLinkTo(const CRecordNode *record, int typeId = 0) const;
    // The first DATE child (3042), or null.
    CDataNode *FindDate() const;
    // The next witness child (3157 linked, 3158 name only) after `after`.
    CDataNode *FindNextSourceField(const CDataNode *after = nullptr) const;
    // The label of the field type (its bound fact type's label when it has one).
    QString GetTypeLabel() const;
    // The tag text of the field type when it is a fact type; null otherwise.
    QString GetTypeTagText() const;
    // The field text in a format (GetFieldText, at most 1000 characters).
    QString GetTextShared(int format = 0) const;
    // True when the field's type has a source-citation child type (3115) that
    // can be cited, and no node from the field up to its record has a type that
    // cannot be cited.
    bool CanHoldCitations() const;
    // Non-empty media link children (3088).
    int CountMediaLinks() const;
    // The integer value of the first child tagged "_ASID"; 0 when none.
    int GetAsidValue() const;
    // True when a field below (any depth) has a custom-tag type (uncategorised
    // data); with pointersOnly only such fields whose text has at least three
    // characters and begins and ends with "@".
    bool HasUncategorisedData(bool pointersOnly) const;
    // The field's label (at most 100 characters) and, when it is not the first
    // of its type among its siblings, its 1-based position ("Birth[2]"), cut to
    // capacity characters.
    QString GetFieldLabel(int capacity = 200) const;
    // The field's label preceded by the labels of its enclosing fields up to the
    // record, separated by blanks; when longer than size - 1 characters the
    // innermost labels are kept.
    QString GetLabelPath(int size) const;

    // ---------------------------------------------------------------------
    // Editing (all inside the open undo step; see model/undolog.h)
    //
    // Adds a child field of the type (for a record list root and a null type: a
    // new record of the root's kind). With reuseEmpty an existing empty child of
    // the type is answered instead. Placed right after `after` when given, else
    // at the type's place among the children. recordUndo records the addition in
    // the open undo step; markChanged flags the node new and marks the record
    // changed. Null when the type is not allowed here or cannot be created.
    CDataNode *AddChild(const CTypeNode *type = nullptr, bool reuseEmpty = false,
                        CDataNode *after = nullptr, bool recordUndo = true,
                        bool markChanged = true, CDataNode *sourceRecord = nullptr);
    // The same by type id among the types allowed under this node.
    CDataNode *AddChildOfType(int typeId, bool reuseEmpty = false, CDataNode *after = nullptr,
                              bool recordUndo = true, bool markChanged = true);
    // Unlinks the child with its subtree as an edit: the node is flagged deleted,
    // recorded in the open undo step, and freed at the next commit unless the
    // undo log keeps it. Deleting a record goes through its list root. False when
    // the node is not a child of this one.
    virtual bool DeleteChild(CDataNode *child);
    // Whether the child may be deleted (0 refuses, with a message).
    virtual int CanDeleteChild(const CDataNode *child, QString *message) const;
    // Delete notification: called on every node of a subtree that is deleted
    // (applies true) or restored by undo (false) as an edit, before the subtree
    // leaves the tree and after it is back. Link fields drop and restore their
    // back-links here; records keep their kind's highest id.
    virtual void OnDeleteNotify(bool applies) {}
    // Moves this node under newParent, before `before` (at the end for null), as
    // an edit.
    void MoveTo(CDataNode *newParent, CDataNode *before);
    // Moves the field before its previous / after its next sibling when the sort
    // ranks allow; marks both changed; 1 when moved.
    int MoveUp();
    int MoveDown();
    // Turns the field into another field type of the same value type, keeping
    // value and sub-fields; false when the kinds differ.
    bool ChangeFieldType(const CTypeNode *newType);
    // Adds under targetParent a copy of source (type found by id, or by tag when
    // !byId; a custom tag type is made when the target lacks it), with its value
    // and, recursively, its sub-fields. Null when no type fits.
    static CDataNode *CopySubtreeTo(const CDataNode *source, CDataNode *targetParent, bool byId);
    // A detached deep copy (same classes, types and values); flags not copied.
    CDataNode *CloneSubtree() const;
    // Abandons a half-made edit: the broken undo step is dropped, the node is
    // deleted from its parent (destroyed when it has none), then the commit.
    static void AbortEdit(CDataNode *node);
    // Deletes (as edits) every descendant of that type id; the number deleted.
    int DeleteFieldsOfType(int typeId);
    // Clears the value of every descendant of that type id; the number cleared.
    int ClearFieldsOfType(int typeId);
    // Sets the field's value from text through its GEDCOM-value setter inside
    // the edit bracket (automatic undo step, old value, change mark).
    bool SetTextValue(const QString &text);
    // Adds (or reuses an empty) child of the type id and sets its text.
    bool SetChildText(int typeId, const QString &text);

    // Sets the changed flag up to the record and queues the record for the
    // commit, which gives it a new change time.
    virtual void MarkChanged();
    // The same without a new change time.
    virtual void MarkChangedNoStamp();

    // ---------------------------------------------------------------------
    // Value operations (the base node holds no value)
    virtual CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId,
                                   const QFont *font, CDataCtlSink *sink);
    virtual bool LoadEditor(CDataCtl *control, bool toNode, bool commit);
    virtual bool IsChanged() const { return HasFlag(kNodeChanged); }
    virtual bool IsEmpty() const { return false; }
    // Asks the processor for the stored value's first bytes, to be read soon
    // (a pass over many records overlaps its waits for memory); the base
    // holds no value.
    virtual void PrefetchValue() const {}
    // The display text (GetDisplayText with mode 0) into out; returns out.
    virtual QString &GetText(QString &out) const;
    // Writes the display text; the base writes nothing. Returns its length.
    virtual int GetDisplayText(QString &out, int mode = 0) const;
    // The display text for a format code, cut to size - 1 characters; the number
    // of characters written.
    virtual int GetFieldText(QString &out, int size, int format = 0) const;
    virtual bool GetLastWord(QString &out) const { return false; }
    // Value from a GEDCOM line (also the generic text setter); the base accepts
    // only the empty value.
    virtual bool SetFromGedcomValue(const QString &value);
    // The same from a view of a line (the reader's, for a class that reads its
    // value without a string of its own); the base makes the string.
    virtual bool SetFromGedcomView(QStringView value) { return SetFromGedcomValue(value.toString()); }
    // A CONC (kind 1) or CONT (kind 2) continuation of the value.
    virtual bool AppendContinuation(const QString &value, int kind) { return false; }
    // Copies the value of a node of the same class without undo step.
    virtual bool CopyValueFrom(const CDataNode *other) { return true; }
    // Order of the two fields by their texts (300 characters each), locale
    // collation, case ignored.
    virtual int CompareText(const CDataNode *other, int flags = 0) const;
    virtual bool SupportsFormat(int code) const { return false; }
    // Value equality (links compared through the merge's pair maps when given).
    virtual bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const;
    virtual bool MatchEnumValue(int value) const { return false; }
    // Operators 3 equals, 4 after, 5 before, 6 begins, 7 ends, 8 contains on the
    // field text for the qualifier (300 characters).
    virtual bool MatchText(int qualifier, int op, bool caseSensitive, const QString &text) const;
    // Mode 2: every word occurs; otherwise any. Visible children are searched
    // when the node's own text does not match and searchChildren is set.
    virtual bool MatchesTextQuery(const QStringList &words, int mode, bool matchCase = false,
                                  bool searchChildren = true) const;
    virtual bool GetValueElement(CJsonObject &out) const { return false; }
    virtual bool SetValueElement(const CJsonObject &in) { return false; }
    // Empties the value (unlinks a link) as an edit; the base has nothing to clear.
    virtual bool ClearValue() { return true; }
    // Writes the node and its children as GEDCOM lines. The base writes the tag
    // line alone (it holds no value); every class with a value overrides it.
    virtual bool WriteGedcom(GedcomStream &stream, int level) const;
    virtual CRecordNode *GetLinkedRecord() const { return nullptr; }
    // A link field while a GEDCOM export runs: false when the export leaves
    // out the record it points at (the link is then written without its
    // pointer). True outside an export.
    virtual bool LinksToWrittenRecord() const { return true; }
    virtual bool IsLinkType() const { return false; }
    // The class is a shared-value field (CAtomNode) or a link to a record
    // (CAssocNode): what the walks over a whole tree ask instead of a
    // dynamic_cast, which compares class names.
    virtual bool IsAtomNode() const { return false; }
    virtual bool IsAssocNode() const { return false; }
    virtual bool IsLongText() const { return false; }
    virtual bool CompareDate(int qualifier, int op, const DTDate &date) const { return false; }
    virtual bool CompareEnum(int qualifier, int op, int index) const { return false; }
    virtual bool CompareMonthDay(int qualifier, int op, int value) const { return false; }
    virtual bool CompareSpan(int qualifier, int op, int value) const { return false; }
    // Base: the display text (leading blanks skipped) read as an integer;
    // 3 equal, 4 greater than, 5 less than.
    virtual bool CompareNumber(int qualifier, int op, int number) const;
    virtual bool CompareRecord(int qualifier, int op, const CRecordNode *record) const { return false; }
    virtual bool GetLabelledText(const QString &label, QString &out) const { return false; }
    virtual bool GetParagraph(int index, QString &out) const { return false; }
    // The date a fact is ordered by (model/values/datenode.cpp): its sort
    // date (_SDATE) when that holds a date that is no phrase, else its DATE
    // when that is neither empty nor a phrase and has a first date; null
    // otherwise. Re-ordering, the fact lists and the timelines all go by it.
    const CDateNode *GetSortingDate() const;

    // ---------------------------------------------------------------------
    // Tree-wide operations (the record tree itself: model/datatree.h)
    static void BroadcastAndCommit();
    static bool IsCommitRunning();
    static quint32 GetCommitCounter();
    static void BroadcastRecordsChanged();
    // The list root of a record kind (0 individuals ... 11 header); null for an
    // unknown kind or before InitDataTree.
    static CDataNode *GetRecordRoot(int kind);
    static CDataNode *GetRecordRootByType(const CTypeNode *recordType);
    static CDataNode *GetRecordRootByTag(const QString &tag);
    static int GetRecordCount(int kind);
    // The stored root individual, else the first individual; null when none.
    static CRecordNode *GetRootIndividual();
    static bool NoPendingDeletes();
    static bool PendingDeletesHaveDate();

    // Automatic source citations (model/records/autocitation.cpp). The file
    // header keeps one prepared citation (a source citation under the header's
    // automatic-citation field); while citing is on, every fact entered or
    // changed gets a copy of it.
    // The prepared citation; null when the header has none.
    static CDataNode *GetAutoCitation();
    // Links the prepared citation to the source (null unlinks it), creating the
    // header's field and citation when needed, as one undo step; commits when
    // asked. A citation left without a source switches citing off.
    static bool SetAutoCitationSource(CRecordNode *source, int unused = 0, bool commit = true);
    // Switches citing on (only while the prepared citation names a source) or
    // off, tells the windows and answers the new state.
    static bool SetAutoCitationOn(bool on);
    static bool IsAutoCitationOn();
    // Replaces the prepared citation by the citation clipboard's one citation
    // (emptied when it holds anything else), switches citing off and commits;
    // one undo step. False when the header has no place for it.
    static bool PasteAutoCitation();
    // Gives the fact that is, or owns, the node a copy of the prepared citation
    // unless it cites it already; nothing while citing is off.
    static void ApplyAutoCitation(CDataNode *node);

    // Node clipboard (model/nodeclipboard.h): copies of nodes for Copy and Paste.
    // Starts a copy: empties the node clipboard and offers the private format
    // "Lindorel Data" on the system clipboard; false when it cannot be opened.
    static bool BeginClipboardCopy();
    // Appends a copy of the node (with its sub-fields) to the node clipboard.
    static void AddToClipboard(const CDataNode *node);
    // Closes the system clipboard and broadcasts NodeClipboardChanged.
    static void EndClipboardCopy();
    // True when the clipboard holds nodes (with fieldsOnly: its first is no record).
    static bool CanPasteFromClipboard(bool fieldsOnly);
    // Whether the clipboard can be pasted into target; false with the reason.
    // Kind 1: individual facts only; 2: family facts only; 3: always refused.
    static bool CheckPasteTarget(const CDataNode *target, QString *message, int kind);
    // Copies every clipboard node into target (listing the new nodes) as edits;
    // commits when asked; false when nothing could be pasted.
    static bool PasteFromClipboard(CDataNode *target, QList<CDataNode *> *added, bool commit);
    // Puts the nodes' text form on the system clipboard; false on failure.
    static bool PutClipboardText(const QList<CDataNode *> &nodes);

    // The test that FindPreferredChild applies (set by the fact code: qualifier
    // "preferred" and not rejected); null accepts none, so the first child wins.
    using PreferredChildTest = int (*)(const CDataNode *child);   // 2 preferred, 1 usable, 0 rejected
    static void SetPreferredChildTest(PreferredChildTest test);

    // ---------------------------------------------------------------------
    // Low-level linking without undo or change marks: used by the schema's
    // CreateNodeTree, the GEDCOM reader and the undo log.
    //
    // Inserts child (detached) after `after` when given or when !placeAfter
    // (then null appends), else at its place by sort rank.
    void InsertChild(CDataNode *child, CDataNode *after, bool placeAfter);
    // Links child right after `after` (first for null).
    void LinkChildAfter(CDataNode *child, CDataNode *after);
    // Unlinks this node from its parent; it stays alive (caller owns it).
    void Unlink();
    void SetFieldType(const CTypeNode *type);
    // The same by the type's slot and id (CTypeNode::NodeSlot, TypeId), for
    // a reader that makes many nodes of one type and asks the type once.
    void SetFieldTypeSlot(quint32 slot, quint16 typeId)
    {
        m_typeSlot = slot;
        m_typeId = typeId;
    }
    // Frees every child.
    void DeleteAllChildren();

protected:
    // Hook for records under a list root (counts, id maps); see CRecordNode.
    virtual void OnLinked() {}
    virtual void OnUnlinked(CDataNode *oldParent) {}

private:
    friend class CRecordNode;
    friend class CDataTree;

    // The flag word's low 24 bits are the flags, its top byte the node's own
    // sort rank (source-data fields), 0 none.
    static constexpr unsigned kRankShift = 24;
    static constexpr quint32 kFlagBits = (1u << kRankShift) - 1;

    CNodeLink m_parent;        // not owned
    CNodeLink m_firstChild;    // owned, with its siblings
    CNodeLink m_nextSibling;   // owned by the parent
    quint32 m_typeSlot = 0;    // the field type (schema, not owned), CTypeSlots
    quint32 m_flags = 0;       // flags and own rank
    quint16 m_typeId = 0;      // the type's id (ids stay below 65536)
};

// A plain text value node: used where a field holds a text and no more specific
// class is registered (unknown tags met in files, tests, tools).
class CPlainTextNode : public CDataNode
{
public:
    CPlainTextNode() = default;
    explicit CPlainTextNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CPlainTextNode"; }

    QString GetValue() const { return m_text.ToString(); }
    // The value without a copy (see CCompactText::View).
    QAnyStringView ValueView() const { return m_text.View(); }
    // Assigns without undo step or change mark (loading, copying).
    void AssignValue(const QString &text) { m_text.Set(text); }
    // The reader's value as read, "@@" collapsed (what SetFromGedcomValue
    // stores when given the collapsed text).
    void AssignGedcomView(QStringView value) { m_text.SetCollapsingAts(value); }
    void AssignGedcomBytes(QByteArrayView value) { m_text.SetLatin1CollapsingAts(value); }
    // Sets the text as an edit (automatic undo step, old value, change mark).
    bool SetText(const QString &text);

    bool IsEmpty() const override { return m_text.IsEmpty(); }
    void PrefetchValue() const override { m_text.Prefetch(); }
    int GetDisplayText(QString &out, int mode = 0) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool AppendContinuation(const QString &value, int kind) override;
    // The text, continued on CONC/CONT lines when long.
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool ClearValue() override;
    int TextHeapBytes() const { return m_text.HeapBytes(); }

private:
    CCompactText m_text;
};
