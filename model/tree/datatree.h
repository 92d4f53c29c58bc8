#pragma once

// The record tree as a whole: one list root per record kind, the tree's one
// change sink, the commit with its deferred freeing, and the tree-wide state that
// value nodes and windows read (flags, counts, the root individual, the file id).
//
// One program-wide tree, built by InitDataTree at start-up (after the schema) and
// freed by FreeDataTree at exit; tests do the same around each fixture. The node
// operations that act on the whole tree are static members of CDataNode
// (BroadcastAndCommit, GetRecordRoot, ...); the rest is here.
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class CDataNode;
class CRecordNode;
class CSchema;
class CTypeNode;

// The record tree's notification interface; the application implements it and
// passes the hints on to every window.
class CDataNodeSink
{
public:
    virtual ~CDataNodeSink() = default;
    // (sender view, hint, object, flag): the tree calls it with DataChanged
    // after each commit, RootIndividualChanged when the root individual changed
    // and NodeClipboardChanged when the node clipboard changed (all with null
    // objects and the flag set).
    virtual void OnDataNodeUpdate(void *senderView, BroadcastHint hint, void *object, bool flag) = 0;
};

// Builds the record tree on the given schema (the global one, created through
// CTypeNode::CreateTree when not loaded yet) with the sink (not owned). False
// when the schema cannot be built (the schema shows its own message).
bool InitDataTree(CDataNodeSink *sink, CSchema *schema = nullptr);
// Frees every record, the list roots, the undo log and the node clipboard.
void FreeDataTree();
bool IsDataTreeReady();
// The tree's sink as given to InitDataTree; never null: without one, a
// default that hears nothing.
CDataNodeSink &GetDataTreeSink();
void SetDataTreeSink(CDataNodeSink *sink);   // not owned; null resets to the default
CSchema *GetDataTreeSchema();

// Empties every list root (records freed, id maps, counters, counts and the root
// individual reset) before a load and for a new project. Change tracking is off
// while it runs; no commit, no broadcast. Runs the registered reset hooks.
void ClearRecordTree();
// ClearRecordTree plus everything that depends on the open file: the undo log
// (cleared and reset), the node clipboard, the pending deletes, the flags.
void ClearAllData();
// Work to do at every reset of the record tree (caches of other subsystems:
// relationship caches, thumbnail queues, fact-type visibility). Called in
// registration order; returns an id for RemoveDataResetHook.
int AddDataResetHook(std::function<void()> hook);
void RemoveDataResetHook(int id);

// Tree-wide state read or set by value nodes, windows and the commit.
struct DataTreeFlags
{
    // Change tracking: off around bulk building (loads, resets); the commit and
    // MarkChanged do nothing while it is off.
    bool changeTracking = true;
    // Set by pedigree and sex changes; read and cleared by the commit.
    bool relationshipsChanged = false;
    // Set when a media link node is created; cleared by the GEDCOM reader at the
    // start of a load; read by the document after the load. Readers on several
    // threads set it at once through std::atomic_ref (CObjNode).
    bool inRecordMedia = false;
    // Set when media files changed (CObjRec::OnFileChanged); the commit reads it
    // during its broadcast and clears it afterwards.
    bool mediaFilesChanged = false;
    // Set when records were created or deleted since the last commit.
    bool recordsAddedOrDeleted = false;
    // Whether BroadcastRecordsChanged sends NodeClipboardChanged.
    bool broadcasting = true;
    // The next commit broadcasts (DataChanged) although nothing changed; it clears
    // the flag.
    bool refreshAlways = false;
    // The header variant flag (the GEDCOM writer adds "2 _VAR VUL").
    bool headerVariant = false;
    // The header flag that suppresses the caution text of Recover Uncategorised
    // Data.
    bool suppressUdfCaution = false;
};
DataTreeFlags &GetDataTreeFlags();

// What the commit asks of the layers above while it runs: the thumbnail
// loader's lock (taken when media files changed), the automatic citation and
// the background image loader. The default does nothing.
class CDataTreeCommitSink
{
public:
    virtual ~CDataTreeCommitSink() = default;
    virtual void LockThumbnails() = 0;
    virtual void UnlockThumbnails() = 0;
    // Runs before the changed records are committed.
    virtual void ApplyAutoCitation() = 0;
    // Runs after the commit's broadcast, before the deleted nodes are freed.
    virtual void ForgetDeletedMedia() = 0;
};
void SetDataTreeCommitSink(CDataTreeCommitSink *sink);   // not owned; null resets to the default
CDataTreeCommitSink &GetDataTreeCommitSink();             // never null

// Nodes deleted since the last commit, waiting to be freed after the commit's
// broadcast (each carries kNodeDeleted).
const QList<CDataNode *> &GetDeletedNodeList();
// Records committed by the commit that is running (valid during its broadcast),
// deleted records included.
const QList<CRecordNode *> &GetCommittedRecords();
// Records queued for the next commit (changed since the last one), deleted
// records included; the commit's first steps may still add to them.
QList<CRecordNode *> GetQueuedRecords();

// The file's root individual as stored (no fallback); null when none.
CRecordNode *GetStoredRootIndividual();
// Sets or clears the root individual (an undo step when asked), then commits;
// the commit broadcasts RootIndividualChanged. False for a record that is not an individual.
bool SetRootIndividual(CRecordNode *individual, bool asUndoStep = false);

// The header record (kind 11); created when missing and create is set.
CRecordNode *GetHeaderRecord(bool create);
// The text of the header's file-id field (type 3150), or the empty text.
QString GetFileIdText();
// Writes a new GUID "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into the header's
// file-id field, adding the field (and the header) when missing; commits when
// asked. Returns the field; null when the schema has no such field.
CDataNode *SetNewFileId(bool commit);

// Order of two record types in the record-type table: -1, 0, 1.
int CompareRecordKindOrder(const CTypeNode *a, const CTypeNode *b);

// Record-tree internals shared by the node, record, undo-log and reader code.
// Not for windows or commands: they use the CDataNode operations above.
class CDataTree
{
public:
    // Sets the changed flag from node up to its record and queues the record;
    // stamp asks the commit for a new change time. No effect while change
    // tracking is off.
    static void MarkChangedFrom(CDataNode *node, bool stamp);
    // Unlinks node (whose previous sibling is prev) without any bookkeeping of
    // its own but the list root's tail and the record registration.
    static void UnlinkAfter(CDataNode *node, CDataNode *prev);
    // The delete notification of every node of the subtree (applies true),
    // while it still stands in the tree.
    static void NotifyDeleting(CDataNode *node);
    // Unlinks node as deleted: deleted flag, record bookkeeping (delete
    // notification unless the caller sent it already, id map, counts), onto the
    // deleted-nodes list.
    static void DetachAsDeleted(CDataNode *node, CDataNode *prev, bool notify = true);
    // Links a deleted node back after prev under parent and takes it off the
    // deleted-nodes list (undo of a deletion, redo of an addition).
    static void ReattachDeleted(CDataNode *node, CDataNode *parent, CDataNode *prev);
    // An undo item lets go of a detached node it held: a node still waiting on
    // the deleted-nodes list is left for the commit to free, any other is freed.
    static void ReleaseHeld(CDataNode *node);
    static void SetRootIndividualAsEdit(CRecordNode *record);
    static void SetRootIndividualRaw(CRecordNode *record);

    // List-root tails (appending records in constant time).
    static CDataNode *RootTail(const CDataNode *root);
    static void SetRootTail(const CDataNode *root, CDataNode *tail);
    static void OnRootEmptied(const CDataNode *root);
    // Takes parent's whole list of children off it at once (no child is
    // visited) and returns the first: the children stay a chain through their
    // sibling links, each still naming parent, until FreeChainHead frees them.
    // No registration is undone: the caller has emptied the root's id map,
    // count and tail (or the parent is no list root of the tree).
    static CDataNode *DetachChildChain(CDataNode *parent);
    // Frees the first node of such a chain (it names its parent no more, so
    // the parent may be gone by then) and returns the next.
    static CDataNode *FreeChainHead(CDataNode *head);

    // Record registration under a list root (counts, id maps).
    static void RegisterRecord(CRecordNode *record);
    static void UnregisterRecord(CRecordNode *record, CDataNode *oldRoot);
    static void OnRecordIdChanged(CRecordNode *record, int oldId);
    static CRecordNode *LookupRecord(int kind, int id);
    // Changes whenever a record joins or leaves the open tree's list of that
    // kind (moving a record within the list counts as both): a list of the
    // records taken at one value is the list as it stands while the value is
    // the same.
    static quint64 RecordListGeneration(int kind);
    // The kind whose list root of the open tree root is; -1 for any other node.
    static int KindOfRoot(const CDataNode *root);
    // The records of the open tree's list of that kind, in list order: made
    // by one walk over the list the first time it is asked for after a
    // record joined or left it (a move within it counts as both, emptying it
    // too), then read as it stands. A pass over every record of a large
    // tree then reads one array instead of waiting for memory at each
    // record's link to the next. Valid until the list changes; readers on
    // several threads may ask at once while nothing changes the tree.
    static const std::vector<CDataNode *> &RecordsInOrder(int kind);
};
