#include "model/tree/datatree.h"

#include "model/tree/datanode.h"
#include "model/tree/droppedrecords.h"
#include "model/tree/datarefpath.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/nodefactory.h"
#include "model/tree/pagedtable.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QHash>
#include <QMultiHash>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Records of one kind by id. Ids are small numbers given in order, so the
// newest record of each id sits in a table indexed by the id; an id met again
// (two records of one id while they are sorted out) keeps its older records in
// a multi-hash, as do ids far beyond the table. The answers are those of one
// QMultiHash: the most recently inserted record of an id.
class RecordIdMap
{
public:
    void insert(int id, CRecordNode *record)
    {
        if (Dense(id)) {
            m_table.Grow(size_t(id));
            CRecordNode *&slot = m_table[size_t(id)];
            if (slot)
                m_older.insert(id, slot);
            else
                ++m_count;
            slot = record;
            return;
        }
        m_older.insert(id, record);
    }

    void remove(int id, CRecordNode *record)
    {
        if (id > 0 && size_t(id) < m_table.size() && m_table[size_t(id)]) {
            CRecordNode *&slot = m_table[size_t(id)];
            if (slot == record) {
                // Every copy of the record goes, as QMultiHash::remove(key, value) does.
                m_older.remove(id, record);
                if (m_older.contains(id)) {
                    slot = m_older.take(id);
                } else {
                    slot = nullptr;
                    --m_count;
                }
                return;
            }
        }
        m_older.remove(id, record);
    }

    CRecordNode *value(int id) const
    {
        if (id > 0 && size_t(id) < m_table.size() && m_table[size_t(id)])
            return m_table[size_t(id)];
        return m_older.isEmpty() ? nullptr : m_older.value(id, nullptr);
    }

    void clear()
    {
        m_table.clear();
        m_older.clear();
        m_count = 0;
    }

private:
    // A table slot for ids up to a bound that grows with the records held: a
    // stray huge id makes no huge table.
    bool Dense(int id) const
    {
        return id > 0 && (size_t(id) < m_table.size() || size_t(id) <= 4 * m_count + 65536) && id < (1 << 26);
    }

    CPagedTable<CRecordNode> m_table;     // not owned
    size_t m_count = 0;                   // table slots in use
    QMultiHash<int, CRecordNode *> m_older;
};

struct TreeState
{
    bool ready = false;
    CDataNodeSink *sink = nullptr;          // not owned
    CSchema *schema = nullptr;              // not owned
    CDataNode *roots[kRecordKindCount] = {};   // owned
    CDataNode *tails[kRecordKindCount] = {};   // not owned: last record of each root
    RecordIdMap idMaps[kRecordKindCount];
    int counts[kRecordKindCount] = {};
    quint64 listGenerations[kRecordKindCount] = {};   // one more whenever a record joins or leaves the list
    // Each list's records in order: kept from the empty list on as records
    // join at its end; let go of when a record joins elsewhere or leaves,
    // and made again when next asked for (RecordsInOrder).
    struct OrderedRecords
    {
        std::vector<CDataNode *> records;
        std::atomic<bool> valid{false};
    };
    OrderedRecords ordered[kRecordKindCount];
    std::mutex orderedLock;   // held while a list is made (readers side by side)

    CRecordNode *changedHead = nullptr;     // chain through m_nextChanged
    QList<CDataNode *> deleted;             // owned unless held by the undo log
    QList<CRecordNode *> committed;         // valid during the commit's broadcast
    bool commitRunning = false;
    quint32 commitCounter = 0;

    CRecordNode *rootIndividual = nullptr;  // not owned
    bool rootChanged = false;

    DataTreeFlags flags;
    // Records let go of by DropRecordTree, each root's list taken off whole,
    // waiting to be freed: the chains from droppedNext on, each entry the
    // first record of its chain still to be freed (freed in the order they
    // were read, the order of their memory).
    std::vector<CDataNode *> dropped;
    size_t droppedNext = 0;
    bool reapScheduled = false;
    std::vector<std::pair<int, std::function<void()>>> resetHooks;
    int nextHookId = 1;
};

TreeState &TreeS()
{
    static TreeState state;
    return state;
}

// A record joined or left the list of that kind (or the list was emptied).
// A record joining at the end (as a read adds every record) goes on the end
// of the records in order, which stay made: making them again walks the
// list's links, at 100,000 records a wait for memory a record.
void NoteListChanged(TreeState &s, int kind, CDataNode *appended = nullptr)
{
    ++s.listGenerations[kind];
    TreeState::OrderedRecords &o = s.ordered[kind];
    if (!o.valid.load(std::memory_order_relaxed))
        return;
    if (appended && appended == s.tails[kind]) {
        o.records.push_back(appended);
        return;
    }
    o.valid.store(false, std::memory_order_relaxed);
    o.records.clear();
}

// The list holds no record: its records in order are the empty array.
void NoteListEmpty(TreeState &s, int kind)
{
    ++s.listGenerations[kind];
    TreeState::OrderedRecords &o = s.ordered[kind];
    o.records.clear();
    o.valid.store(true, std::memory_order_relaxed);
}

int RootKind(const CDataNode *root)
{
    if (!root)
        return -1;
    TreeState &s = TreeS();
    for (int k = 0; k < kRecordKindCount; ++k) {
        if (s.roots[k] == root)
            return k;
    }
    return -1;
}

void FreePending()
{
    TreeState &s = TreeS();
    QList<CDataNode *> pending;
    pending.swap(s.deleted);
    for (CDataNode *n : pending) {
        n->ClearFlag(kNodePendingFree);
        if (!n->HasFlag(kNodeHeldByUndo))
            delete n;
    }
}

void DropChangedChain()
{
    TreeState &s = TreeS();
    CRecordNode *rec = s.changedHead;
    s.changedHead = nullptr;
    while (rec) {
        CRecordNode *next = rec->GetNextChanged();
        rec->ClearFlag(kNodeQueued | kNodeNeedsStamp);
        rec = next;
    }
}

// New records made from the schema take the tree's next record ids.
class CTreeRecordNumbering final : public CNewRecordSink
{
public:
    void NumberNewRecord(CDataNode *record) override { RecordIdCounters::NumberNewRecord(record); }
};

void InstallRecordNumbering()
{
    static CTreeRecordNumbering numbering;
    SetNewRecordSink(&numbering);
}

} // namespace

// ---------------------------------------------------------------------------
// Building and freeing

bool InitDataTree(CDataNodeSink *sink, CSchema *schema)
{
    TreeState &s = TreeS();
    if (s.ready)
        FreeDataTree();
    if (!schema) {
        schema = &CSchema::Global();
        if (!schema->IsLoaded() && !CTypeNode::CreateTree())
            return false;
    }
    if (!schema->IsLoaded())
        return false;
    RegisterTreeNodeClasses();
    InstallRecordNumbering();
    s.schema = schema;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        CTypeNode *type = schema->RecordType(kind);
        if (!type)
            continue;
        auto *root = new CDataNode(type);
        root->SetFlag(kNodeListRoot);
        s.roots[kind] = root;
        s.tails[kind] = nullptr;
        NoteListEmpty(s, kind);
        schema->SetListRoot(kind, root);
    }
    InitDataRefContextRoots(schema);
    s.sink = sink;
    s.flags = DataTreeFlags();
    s.ready = true;
    RecordIdCounters::Reset();
    CUndoLog::Clear();
    CUndoLog::Reset();
    return true;
}

void FreeDataTree()
{
    TreeState &s = TreeS();
    if (!s.ready)
        return;
    ClearNodeClipboard();
    ClearRecordTree();
    FreeDroppedRecords();
    CUndoLog::Clear();
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        delete s.roots[kind];
        s.roots[kind] = nullptr;
        s.tails[kind] = nullptr;
        if (s.schema)
            s.schema->SetListRoot(kind, nullptr);
    }
    InitDataRefContextRoots(nullptr);
    s.schema = nullptr;
    s.sink = nullptr;
    s.ready = false;
}

bool IsDataTreeReady()
{
    return TreeS().ready;
}

CDataNodeSink &GetDataTreeSink()
{
    // Nobody listening: the tree's notices go nowhere.
    class CNoDataNodeSink final : public CDataNodeSink
    {
    public:
        void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
    };
    static CNoDataNodeSink none;
    CDataNodeSink *sink = TreeS().sink;
    return sink ? *sink : none;
}

void SetDataTreeSink(CDataNodeSink *sink)
{
    TreeS().sink = sink;
}

CSchema *GetDataTreeSchema()
{
    return TreeS().schema;
}

namespace {

// Frees dropped records a slice at a time from the event loop: a slice of a
// few milliseconds, then the loop takes its events before the next one. While
// a load's threads take nodes from the shared pools (which are not locked for
// the user-interface thread) the slices wait.
void ScheduleReap(int delayMs)
{
    TreeState &s = TreeS();
    if (s.reapScheduled || !HasDroppedRecords() || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    s.reapScheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        TreeState &t = TreeS();
        t.reapScheduled = false;
        if (NodePoolScopesActive()) {
            ScheduleReap(50);
            return;
        }
        if (!FreeDroppedRecords(8))
            ScheduleReap(1);
    });
}

// Takes the root's whole list of records off at once onto the list of chains
// waiting to be freed: no record is visited (a million records visited one by
// one is a cache miss each, most of a second, while the user waits on Cancel).
void TakeRecordsOff(CDataNode *root, std::vector<CDataNode *> *to)
{
    if (CDataNode *first = CDataTree::DetachChildChain(root))
        to->push_back(first);
}

void ClearRecordTreeAs(bool drop)
{
    TreeState &s = TreeS();
    const bool tracking = s.flags.changeTracking;
    s.flags.changeTracking = false;
    // The undo log refers to nodes that are about to go.
    CUndoLog::Clear();
    // A deleted record can still be queued as changed: the chain is let go
    // before the records waiting to be freed are deleted, or walking it would
    // read freed records.
    DropChangedChain();
    FreePending();
    s.committed.clear();
    s.rootIndividual = nullptr;
    s.rootChanged = false;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        if (s.roots[kind] && drop) {
            // The id map goes first: taking each record off is then a few
            // links set (what freeing it would cost is the walk over its
            // fields, left to the slices).
            s.idMaps[kind].clear();
            TakeRecordsOff(s.roots[kind], &s.dropped);
            CDataTree::OnRootEmptied(s.roots[kind]);
        } else if (s.roots[kind]) {
            s.roots[kind]->DeleteAllChildren();
        }
        s.tails[kind] = nullptr;
        s.idMaps[kind].clear();
        s.counts[kind] = 0;
    }
    // Pointers to records kept to be checked against the records freed since
    // (the last individual looked up) must not take a dropped one for alive.
    if (drop)
        NoteRecordsLetGo();
    RecordIdCounters::Reset();
    // Record codes copied or dragged before now name other records.
    ResetProjectSessionId();
    const auto hooks = s.resetHooks;   // a hook may remove itself
    for (const auto &hook : hooks)
        hook.second();
    s.flags.changeTracking = tracking;
    CUndoLog::Reset();
    if (drop)
        ScheduleReap(0);
}

} // namespace

void ClearRecordTree()
{
    ClearRecordTreeAs(false);
}

void DropRecordTree()
{
    ClearRecordTreeAs(true);
}

void DropChildrenLater(CDataNode *parent)
{
    if (!parent || !parent->GetFirstChild())
        return;
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        parent->DeleteAllChildren();
        return;
    }
    TakeRecordsOff(parent, &TreeS().dropped);
    // A root of the open tree forgets its records (a root outside it has no
    // kind and nothing to forget).
    CDataTree::OnRootEmptied(parent);
    ScheduleReap(0);
}

bool FreeDroppedRecords(int budgetMs)
{
    TreeState &s = TreeS();
    QElapsedTimer clock;
    clock.start();
    int freed = 0;
    while (s.droppedNext < s.dropped.size()) {
        CDataNode *&head = s.dropped[s.droppedNext];
        head = CDataTree::FreeChainHead(head);
        if (!head)
            ++s.droppedNext;
        if (budgetMs >= 0 && (++freed & 63) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    if (s.droppedNext < s.dropped.size())
        return false;
    s.dropped = std::vector<CDataNode *>();
    s.droppedNext = 0;
    return true;
}

bool HasDroppedRecords()
{
    const TreeState &s = TreeS();
    return s.droppedNext < s.dropped.size();
}

void ClearAllData()
{
    TreeState &s = TreeS();
    ClearNodeClipboard();
    ClearRecordTree();
    const bool broadcasting = s.flags.broadcasting;
    s.flags = DataTreeFlags();
    s.flags.broadcasting = broadcasting;
}

int AddDataResetHook(std::function<void()> hook)
{
    TreeState &s = TreeS();
    const int id = s.nextHookId++;
    s.resetHooks.emplace_back(id, std::move(hook));
    return id;
}

void RemoveDataResetHook(int id)
{
    auto &hooks = TreeS().resetHooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->first == id) {
            hooks.erase(it);
            return;
        }
    }
}

DataTreeFlags &GetDataTreeFlags()
{
    return TreeS().flags;
}

namespace {
class CNoCommitServices final : public CDataTreeCommitSink
{
public:
    void LockThumbnails() override {}
    void UnlockThumbnails() override {}
    void ApplyAutoCitation() override {}
    void ForgetDeletedMedia() override {}
};
CNoCommitServices g_noCommitServices;
CDataTreeCommitSink *g_commitSink = &g_noCommitServices;   // not owned
} // namespace

void SetDataTreeCommitSink(CDataTreeCommitSink *sink)
{
    g_commitSink = sink ? sink : &g_noCommitServices;
}

CDataTreeCommitSink &GetDataTreeCommitSink()
{
    return *g_commitSink;
}

const QList<CDataNode *> &GetDeletedNodeList()
{
    return TreeS().deleted;
}

const QList<CRecordNode *> &GetCommittedRecords()
{
    return TreeS().committed;
}

QList<CRecordNode *> GetQueuedRecords()
{
    QList<CRecordNode *> out;
    for (CRecordNode *rec = TreeS().changedHead; rec; rec = rec->GetNextChanged())
        out.append(rec);
    return out;
}

// ---------------------------------------------------------------------------
// Root individual, header, file id

CRecordNode *GetStoredRootIndividual()
{
    return TreeS().rootIndividual;
}

bool SetRootIndividual(CRecordNode *individual, bool asUndoStep)
{
    if (individual && individual->GetRecordKind() != int(RecordKind::Individual))
        return false;
    if (individual && (individual->IsDeleted() || !individual->GetParent()))
        return false;
    if (individual == TreeS().rootIndividual)
        return true;
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        if (!asUndoStep || !step.Began()) {
            // Without its own step the change joins an open step (if any).
        }
        CDataTree::SetRootIndividualAsEdit(individual);
    }
    CDataNode::BroadcastAndCommit();
    return true;
}

CRecordNode *GetHeaderRecord(bool create)
{
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Header));
    if (!root)
        return nullptr;
    CDataNode *header = root->GetFirstChild();
    if (!header && create)
        header = root->AddChild(nullptr, false, nullptr, true, true);
    return header && header->IsRecord() ? static_cast<CRecordNode *>(header) : nullptr;
}

QString GetFileIdText()
{
    CRecordNode *header = GetHeaderRecord(false);
    if (!header)
        return QString();
    CDataNode *field = header->FindChild(TypeId::FileId);
    if (!field)
        return QString();
    QString text;
    field->GetDisplayText(text, 0);
    return text;
}

CDataNode *SetNewFileId(bool commit)
{
    CDataNode *field = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        CRecordNode *header = GetHeaderRecord(true);
        if (header) {
            field = header->FindChild(TypeId::FileId);
            if (!field)
                field = header->AddChildOfType(TypeId::FileId, true);
            if (field)
                field->SetTextValue(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        }
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    return field;
}

int CompareRecordKindOrder(const CTypeNode *a, const CTypeNode *b)
{
    const int ia = a ? a->GetRecordTableIndex() : -1;
    const int ib = b ? b->GetRecordTableIndex() : -1;
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---------------------------------------------------------------------------
// CDataNode's tree-wide operations

void CDataNode::BroadcastAndCommit()
{
    TreeState &s = TreeS();
    if (s.commitRunning)
        return;
    if (!s.flags.changeTracking
        || (!s.changedHead && s.deleted.isEmpty() && !s.rootChanged && !s.flags.refreshAlways)) {
        CUndoLog::OnCommitted();
        return;
    }
    struct Guard
    {
        TreeState &s;
        bool locked = false;
        ~Guard()
        {
            if (locked)
                GetDataTreeCommitSink().UnlockThumbnails();
            s.commitRunning = false;
        }
    } guard{s};
    s.commitRunning = true;
    if (s.flags.mediaFilesChanged) {
        GetDataTreeCommitSink().LockThumbnails();
        guard.locked = true;
    }
    GetDataTreeCommitSink().ApplyAutoCitation();

    // Commit the changed records: new change times, the committed list.
    const qint64 now = QDateTime::currentDateTime().toSecsSinceEpoch();
    s.committed.clear();
    for (CRecordNode *rec = s.changedHead; rec;) {
        CRecordNode *next = rec->m_nextChanged;
        rec->m_nextChanged = nullptr;
        if (rec->HasFlag(kNodeNeedsStamp) && !rec->IsDeleted()) {
            rec->m_changeTime = now;
            rec->ClearFlag(kNodeStampWithoutTime);
            // A Place record the open made, now the user's: written from now on.
            if (rec->HasFlag(kNodeFromCoordinates)) {
                rec->ClearFlag(kNodeFromCoordinates);
                for (CDataNode *n = rec->GetFirstChild(); n; n = n->GetNextSibling())
                    n->ClearFlag(kNodeFromCoordinates);
            }
        }
        rec->ClearFlag(kNodeQueued | kNodeNeedsStamp);
        s.committed.append(rec);
        rec = next;
    }
    s.changedHead = nullptr;
    if (s.rootIndividual && s.rootIndividual->IsDeleted()) {
        s.rootIndividual = nullptr;
        s.rootChanged = true;
    }
    ++s.commitCounter;
    CUndoLog::OnCommitted();

    const bool rootChanged = s.rootChanged;
    s.rootChanged = false;
    if (s.sink) {
        s.sink->OnDataNodeUpdate(nullptr, BroadcastHint::DataChanged, nullptr, true);
        if (rootChanged)
            s.sink->OnDataNodeUpdate(nullptr, BroadcastHint::RootIndividualChanged, nullptr, true);
    }
    GetDataTreeCommitSink().ForgetDeletedMedia();

    // The burst is over: its marks go, then the deleted nodes.
    for (CRecordNode *rec : std::as_const(s.committed))
        rec->ClearFlagInSubtree(kNodeChanged | kNodeNew | kNodeWasDeleted);
    s.committed.clear();
    FreePending();
    s.flags.mediaFilesChanged = false;
    s.flags.relationshipsChanged = false;
    s.flags.recordsAddedOrDeleted = false;
    s.flags.refreshAlways = false;
}

bool CDataNode::IsCommitRunning()
{
    return TreeS().commitRunning;
}

quint32 CDataNode::GetCommitCounter()
{
    return TreeS().commitCounter;
}

void CDataNode::BroadcastRecordsChanged()
{
    TreeState &s = TreeS();
    if (s.flags.broadcasting && s.sink)
        s.sink->OnDataNodeUpdate(nullptr, BroadcastHint::NodeClipboardChanged, nullptr, true);
}

CDataNode *CDataNode::GetRecordRoot(int kind)
{
    if (kind < 0 || kind >= kRecordKindCount)
        return nullptr;
    return TreeS().roots[kind];
}

CDataNode *CDataNode::GetRecordRootByType(const CTypeNode *recordType)
{
    if (!recordType)
        return nullptr;
    TreeState &s = TreeS();
    for (CDataNode *root : s.roots) {
        if (root && root->GetFieldType() == recordType)
            return root;
    }
    return GetRecordRoot(recordType->GetRecordKind());
}

CDataNode *CDataNode::GetRecordRootByTag(const QString &tag)
{
    TreeState &s = TreeS();
    for (CDataNode *root : s.roots) {
        if (root && root->GetFieldType() && root->GetFieldType()->Tag().compare(tag, Qt::CaseInsensitive) == 0)
            return root;
    }
    return nullptr;
}

int CDataNode::GetRecordCount(int kind)
{
    if (kind < 0 || kind >= kRecordKindCount)
        return 0;
    return TreeS().counts[kind];
}

CRecordNode *CDataNode::GetRootIndividual()
{
    TreeState &s = TreeS();
    if (s.rootIndividual)
        return s.rootIndividual;
    CDataNode *root = s.roots[int(RecordKind::Individual)];
    CDataNode *first = root ? root->GetFirstChild() : nullptr;
    return first && first->IsRecord() ? static_cast<CRecordNode *>(first) : nullptr;
}

bool CDataNode::NoPendingDeletes()
{
    TreeState &s = TreeS();
    if (!s.deleted.isEmpty())
        return false;
    for (CRecordNode *rec = s.changedHead; rec; rec = rec->m_nextChanged) {
        if (rec->IsDeleted())
            return false;
    }
    return true;
}

bool CDataNode::PendingDeletesHaveDate()
{
    for (CDataNode *n : std::as_const(TreeS().deleted)) {
        const int id = n->GetTypeId();
        if (id == TypeId::DATE || id == TypeId::SortDate)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// CDataTree

void CDataTree::MarkChangedFrom(CDataNode *node, bool stamp)
{
    TreeState &s = TreeS();
    if (!s.flags.changeTracking)
        return;
    for (CDataNode *n = node; n; n = n->m_parent) {
        if (n->IsListRoot())
            return;
        n->m_flags |= kNodeChanged;
        if (n->IsRecord()) {
            // Only records in the tree are queued: detached copies (clipboard,
            // undo) never reach the commit.
            if (!n->m_parent || !n->m_parent->IsListRoot())
                return;
            auto *rec = static_cast<CRecordNode *>(n);
            if (!rec->HasFlag(kNodeQueued)) {
                rec->m_flags |= kNodeQueued;
                rec->m_nextChanged = s.changedHead;
                s.changedHead = rec;
            }
            // Undo and redo give records back their change times from the
            // log; a new stamp would replace the time they restore.
            if (stamp && !CUndoLog::IsReplaying() && !rec->HasFlag(kNodeNeedsStamp)) {
                CUndoLog::RecordChangeStamp(rec);
                rec->m_flags |= kNodeNeedsStamp;
            }
            return;
        }
    }
}

void CDataTree::UnlinkAfter(CDataNode *node, CDataNode *prev)
{
    CDataNode *parent = node->m_parent;
    if (!parent)
        return;
    if (prev)
        prev->m_nextSibling = node->m_nextSibling;
    else
        parent->m_firstChild = node->m_nextSibling;
    // Only the last record can be the tail (a list root of no kind finds its
    // tail by walking the list).
    if (parent->IsListRoot() && !node->m_nextSibling && RootTail(parent) == node)
        SetRootTail(parent, prev);
    node->m_parent = nullptr;
    node->m_nextSibling = nullptr;
    node->OnUnlinked(parent);
}

namespace {

void NotifySubtree(CDataNode *node, bool applies)
{
    node->OnDeleteNotify(applies);
    for (CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling())
        NotifySubtree(n, applies);
}

} // namespace

void CDataTree::NotifyDeleting(CDataNode *node)
{
    NotifySubtree(node, true);
}

void CDataTree::DetachAsDeleted(CDataNode *node, CDataNode *prev, bool notify)
{
    TreeState &s = TreeS();
    if (notify)
        NotifySubtree(node, true);
    UnlinkAfter(node, prev);
    node->m_flags |= kNodeDeleted;
    if (!s.flags.changeTracking) {
        // Bulk work without tracking: nobody waits for a broadcast. A record
        // changed before tracking stopped is still on the changed chain (no
        // commit empties it while tracking is off): it leaves the chain before
        // it is freed, or the next commit would walk into freed memory.
        // The chain is singly linked: a walk, taken only by a queued record
        // freed while tracking is off (tracking is off only during loads and
        // project creation).
        if (node->IsRecord() && node->HasFlag(kNodeQueued)) {
            auto *rec = static_cast<CRecordNode *>(node);
            CRecordNode **link = &s.changedHead;
            while (*link && *link != rec)
                link = &(*link)->m_nextChanged;
            if (*link)
                *link = rec->m_nextChanged;
            rec->m_nextChanged = nullptr;
            rec->ClearFlag(kNodeQueued | kNodeNeedsStamp);
        }
        if (!node->HasFlag(kNodeHeldByUndo))
            delete node;
        return;
    }
    if (!node->HasFlag(kNodePendingFree)) {
        node->m_flags |= kNodePendingFree;
        s.deleted.append(node);
    }
}

void CDataTree::ReattachDeleted(CDataNode *node, CDataNode *parent, CDataNode *prev)
{
    TreeState &s = TreeS();
    if (node->HasFlag(kNodePendingFree)) {
        const qsizetype i = s.deleted.lastIndexOf(node);
        if (i >= 0)
            s.deleted.removeAt(i);
        node->ClearFlag(kNodePendingFree);
    }
    node->ClearFlag(kNodeDeleted | kNodeWasDeleted);
    if (prev && prev->m_parent != parent)
        prev = parent->GetLastChild();
    parent->LinkChildAfter(node, prev);
    NotifySubtree(node, false);
    // Back in the tree since the last commit: to the windows that list what
    // a commit added (a record list, the relationship caches) it is new, as
    // it was when first added.
    node->SetFlagInSubtree(kNodeNew);
    node->MarkChanged();
    if (node->IsRecord())
        s.flags.recordsAddedOrDeleted = true;
    else
        parent->MarkChanged();
}

void CDataTree::ReleaseHeld(CDataNode *node)
{
    if (!node)
        return;
    node->ClearFlag(kNodeHeldByUndo);
    if (node->HasFlag(kNodePendingFree))
        return;   // the commit frees it
    if (node->m_parent)
        return;   // back in the tree: the tree owns it
    delete node;
}

void CDataTree::SetRootIndividualAsEdit(CRecordNode *record)
{
    TreeState &s = TreeS();
    if (s.rootIndividual == record)
        return;
    CUndoLog::RecordRootIndividual(s.rootIndividual);
    s.rootIndividual = record;
    s.rootChanged = true;
}

void CDataTree::SetRootIndividualRaw(CRecordNode *record)
{
    TreeState &s = TreeS();
    if (s.rootIndividual != record) {
        s.rootIndividual = record;
        s.rootChanged = true;
    }
}

CDataNode *CDataTree::RootTail(const CDataNode *root)
{
    const int kind = RootKind(root);
    if (kind < 0) {
        CDataNode *last = root ? root->m_firstChild : nullptr;
        while (last && last->m_nextSibling)
            last = last->m_nextSibling;
        return last;
    }
    return TreeS().tails[kind];
}

void CDataTree::SetRootTail(const CDataNode *root, CDataNode *tail)
{
    const int kind = RootKind(root);
    if (kind >= 0)
        TreeS().tails[kind] = tail;
}

CDataNode *CDataTree::DetachChildChain(CDataNode *parent)
{
    if (!parent)
        return nullptr;
    CDataNode *first = parent->m_firstChild;
    parent->m_firstChild = nullptr;
    return first;
}

CDataNode *CDataTree::FreeChainHead(CDataNode *head)
{
    if (!head)
        return nullptr;
    CDataNode *next = head->m_nextSibling;
    head->m_parent = nullptr;
    head->m_nextSibling = nullptr;
    delete head;
    return next;
}

void CDataTree::OnRootEmptied(const CDataNode *root)
{
    const int kind = RootKind(root);
    if (kind < 0)
        return;
    TreeState &s = TreeS();
    s.tails[kind] = nullptr;
    s.idMaps[kind].clear();
    s.counts[kind] = 0;
    NoteListEmpty(s, kind);
}

quint64 CDataTree::RecordListGeneration(int kind)
{
    return kind >= 0 && kind < kRecordKindCount ? TreeS().listGenerations[kind] : 0;
}

int CDataTree::KindOfRoot(const CDataNode *root)
{
    return RootKind(root);
}

const std::vector<CDataNode *> &CDataTree::RecordsInOrder(int kind)
{
    static const std::vector<CDataNode *> none;
    if (kind < 0 || kind >= kRecordKindCount)
        return none;
    TreeState &s = TreeS();
    TreeState::OrderedRecords &o = s.ordered[kind];
    if (!o.valid.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(s.orderedLock);
        if (!o.valid.load(std::memory_order_relaxed)) {
            o.records.clear();
            o.records.reserve(size_t(std::max(0, s.counts[kind])));
            const CDataNode *root = s.roots[kind];
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
                o.records.push_back(r);
            o.valid.store(true, std::memory_order_release);
        }
    }
    return o.records;
}

void CDataTree::RegisterRecord(CRecordNode *record)
{
    const int kind = RootKind(record->m_parent);
    if (kind < 0)
        return;
    TreeState &s = TreeS();
    ++s.counts[kind];
    NoteListChanged(s, kind, record);
    if (record->m_recordId > 0)
        s.idMaps[kind].insert(record->m_recordId, record);
}

void CDataTree::UnregisterRecord(CRecordNode *record, CDataNode *oldRoot)
{
    TreeState &s = TreeS();
    const int kind = RootKind(oldRoot);
    if (kind < 0)
        return;
    --s.counts[kind];
    NoteListChanged(s, kind);
    if (record->m_recordId > 0)
        s.idMaps[kind].remove(record->m_recordId, record);
}

void CDataTree::OnRecordIdChanged(CRecordNode *record, int oldId)
{
    const int kind = RootKind(record->m_parent);
    if (kind < 0)
        return;
    TreeState &s = TreeS();
    if (oldId > 0)
        s.idMaps[kind].remove(oldId, record);
    if (record->m_recordId > 0)
        s.idMaps[kind].insert(record->m_recordId, record);
}

CRecordNode *CDataTree::LookupRecord(int kind, int id)
{
    if (kind < 0 || kind >= kRecordKindCount || id <= 0)
        return nullptr;
    return TreeS().idMaps[kind].value(id);
}
