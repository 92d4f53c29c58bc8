#include "model/tree/undolog.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"

#include <QHash>

#include <deque>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One recorded change. Applying it (Toggle) swaps the tree between the states
// before and after the change and keeps what the reverse needs, so the same
// call serves undo and redo.
struct UndoItem
{
    enum Kind { Edit, Presence, Move, TypeChange, IdChange, RootIndividual, ChangeStamp, External };

    Kind kind = Edit;
    CDataNode *node = nullptr;        // subject; owned only while ownsNode
    CDataNode *parent = nullptr;      // Presence / Move: the other position's parent
    CDataNode *prev = nullptr;        // ... and the sibling it follows (null: first)
    CDataNode *snapshot = nullptr;    // Edit: owned detached node with the other value
    const CTypeNode *type = nullptr;  // TypeChange: the other type
    int id = 0;                       // IdChange: the other id
    qint64 stamp = 0;                 // ChangeStamp: the other change time
    bool ownsNode = false;            // Presence: node detached and held here
    std::unique_ptr<CUndoExternal> external;   // External: the effect
    bool externalMade = true;                  // External: the effect stands

    UndoItem() = default;
    UndoItem(const UndoItem &) = delete;
    UndoItem &operator=(const UndoItem &) = delete;
    UndoItem(UndoItem &&other) noexcept { *this = std::move(other); }
    UndoItem &operator=(UndoItem &&other) noexcept
    {
        if (this != &other) {
            Release();
            kind = other.kind;
            node = other.node;
            parent = other.parent;
            prev = other.prev;
            snapshot = std::exchange(other.snapshot, nullptr);
            type = other.type;
            id = other.id;
            stamp = other.stamp;
            ownsNode = std::exchange(other.ownsNode, false);
            external = std::move(other.external);
            externalMade = other.externalMade;
        }
        return *this;
    }
    ~UndoItem() { Release(); }

    void Release()
    {
        delete snapshot;
        snapshot = nullptr;
        if (ownsNode) {
            ownsNode = false;
            CDataTree::ReleaseHeld(node);
        }
    }
};

struct UndoStep
{
    int kind = 0;
    int argument = 0;
    int subjectKind = -1;       // record kind and id for the description
    int subjectId = 0;
    std::vector<UndoItem> items;
};

struct LogState
{
    std::deque<std::unique_ptr<UndoStep>> undo;   // oldest first
    std::vector<std::unique_ptr<UndoStep>> redo;  // most recent undo last
    std::unique_ptr<UndoStep> open;
    int depth = 0;
    bool recording = false;
    bool broken = false;
    bool replaying = false;
    bool pending = false;
    bool endRequested = false;
    bool endedWhileNested = false;
    bool replayMarker = false;
    bool resetRequested = false;
    quint32 stepCounter = 0;
    int maxLevels = 50;
    CUndoLog::TextProvider textProvider = nullptr;
};

LogState &L()
{
    static LogState state;
    return state;
}

bool CanRecord()
{
    const LogState &l = L();
    return l.recording && !l.broken && !l.replaying && l.open;
}

UndoItem &AddItem(UndoItem::Kind kind, CDataNode *node)
{
    LogState &l = L();
    if (l.open->items.empty()) {
        // The step really starts with its first change: a new change makes the
        // redo side unreachable.
        ++l.stepCounter;
        l.redo.clear();
    }
    l.pending = true;
    l.open->items.emplace_back();
    UndoItem &item = l.open->items.back();
    item.kind = kind;
    item.node = node;
    return item;
}

void NoteSubject(CDataNode *node)
{
    LogState &l = L();
    if (!l.open || l.open->subjectKind >= 0 || !node || !node->IsRecord())
        return;
    auto *rec = static_cast<CRecordNode *>(node);
    l.open->subjectKind = rec->GetRecordKind();
    l.open->subjectId = rec->GetRecordId();
}

// A detached node of the same class holding a copy of node's value.
// Null when no registered class matches the node's own class exactly (a class
// that forgot to override GetClassName would otherwise lose its value on undo).
CDataNode *ValueSnapshot(const CDataNode *node)
{
    CDataNode *copy = NodeFactory::Create(QString::fromLatin1(node->GetClassName()), node->GetFieldType());
    if (copy && typeid(*copy) != typeid(*node)) {
        delete copy;
        copy = NodeFactory::CreateForType(node->GetFieldType());
        if (copy && typeid(*copy) != typeid(*node)) {
            delete copy;
            copy = nullptr;
        }
    }
    if (!copy)
        return nullptr;
    if (!copy->CopyValueFrom(node)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void StopRecordingAfterFailure()
{
    LogState &l = L();
    l.recording = false;
    l.resetRequested = true;
}

void Toggle(UndoItem &item)
{
    switch (item.kind) {
    case UndoItem::Edit: {
        CDataNode *current = ValueSnapshot(item.node);
        if (!current)
            break;
        item.node->CopyValueFrom(item.snapshot);
        delete item.snapshot;
        item.snapshot = current;
        item.node->MarkChanged();
        break;
    }
    case UndoItem::Presence:
        if (item.ownsNode) {
            // Back into the tree.
            item.ownsNode = false;
            item.node->ClearFlag(kNodeHeldByUndo);
            CDataTree::ReattachDeleted(item.node, item.parent, item.prev);
        } else if (item.node->GetParent()) {
            item.parent = item.node->GetParent();
            item.prev = item.node->GetPrevSibling();
            if (item.node->IsRecord())
                item.node->MarkChanged();
            else
                item.parent->MarkChanged();
            item.node->SetFlag(kNodeHeldByUndo);
            item.ownsNode = true;
            CDataTree::DetachAsDeleted(item.node, item.prev);
        }
        break;
    case UndoItem::Move: {
        CDataNode *curParent = item.node->GetParent();
        CDataNode *curPrev = item.node->GetPrevSibling();
        if (curParent) {
            curParent->MarkChanged();
            CDataTree::UnlinkAfter(item.node, curPrev);
        }
        CDataNode *prev = item.prev;
        if (prev && prev->GetParent() != item.parent)
            prev = item.parent->GetLastChild();
        item.parent->LinkChildAfter(item.node, prev);
        item.node->MarkChanged();
        item.parent = curParent;
        item.prev = curPrev;
        break;
    }
    case UndoItem::TypeChange: {
        const CTypeNode *current = item.node->GetFieldType();
        item.node->SetFieldType(item.type);
        item.type = current;
        item.node->MarkChanged();
        break;
    }
    case UndoItem::IdChange: {
        auto *rec = static_cast<CRecordNode *>(item.node);
        const int current = rec->GetRecordId();
        rec->SetRecordId(item.id);
        item.id = current;
        rec->MarkChanged();
        break;
    }
    case UndoItem::ChangeStamp: {
        auto *rec = static_cast<CRecordNode *>(item.node);
        const qint64 current = rec->GetChangeSecs();
        rec->SetChangeSecs(item.stamp);
        item.stamp = current;
        break;
    }
    case UndoItem::External:
        if (item.external) {
            if (item.externalMade)
                item.external->Undo();
            else
                item.external->Redo();
            item.externalMade = !item.externalMade;
        }
        break;
    case UndoItem::RootIndividual: {
        CRecordNode *current = GetStoredRootIndividual();
        CDataTree::SetRootIndividualRaw(static_cast<CRecordNode *>(item.node));
        item.node = current;
        break;
    }
    }
}

// Closes the open step: kept when it recorded something, dropped otherwise.
void CloseOpenStep()
{
    LogState &l = L();
    std::unique_ptr<UndoStep> step = std::move(l.open);
    l.depth = 0;
    l.endRequested = false;
    l.broken = false;
    l.pending = false;
    if (step && !step->items.empty())
        l.undo.push_back(std::move(step));
}

// Makes sure no step is open and everything is committed before a replay.
void SettleBeforeReplay()
{
    LogState &l = L();
    CDataNode::BroadcastAndCommit();
    if (l.open)
        CloseOpenStep();
}

QString DefaultKindText(int kind)
{
    static const QHash<int, QString> texts = {
        {21, QStringLiteral("Import from FamilySearch")},
        {48, QStringLiteral("Edit Records")},
        {49, QStringLiteral("Plugin Updates")},
        {126, QStringLiteral("Add Link")},
        {127, QStringLiteral("Update Keywords")},
        {130, QStringLiteral("Find and Replace")},
        {188, QStringLiteral("Set Latitude/Longitude for Place Record(s)")},
        {189, QStringLiteral("Update Latitude/Longitude for Place Record(s)")},
        {190, QStringLiteral("Geocoding Status Update")},
        {192, QStringLiteral("Add witness(es)")},
        {206, QStringLiteral("Auto Repair Media Links")},
        {213, QStringLiteral("Recover UDFs")},
        {224, QStringLiteral("Add Source Template(s) to Project")},
        {457, QStringLiteral("Set Automatic Source Citation")},
        {485, QStringLiteral("Create Individual Record [%d]")},
        {486, QStringLiteral("Merge Records")},
        {3285, QStringLiteral("Merge File")},
        {487, QStringLiteral("Create Records for a Couple")},
        {488, QStringLiteral("Create %s Record [%d]")},
        {489, QStringLiteral("Delete %s Record [%d]")},
        {494, QStringLiteral("Paste")},
        {496, QStringLiteral("Link to New %s Record [%d]")},
        {499, QStringLiteral("Create Parent [%d]")},
        {500, QStringLiteral("Create Child [%d]")},
        {501, QStringLiteral("Create Spouse [%d]")},
        {502, QStringLiteral("Link Individual [%d] as Parent")},
        {503, QStringLiteral("Link Individual [%d] as Child")},
        {504, QStringLiteral("Link Individual [%d] as Spouse")},
        {505, QStringLiteral("Create Spouse Family")},
        {506, QStringLiteral("Link Individual [%d] as Sibling")},
        {507, QStringLiteral("Create Son [%d]")},
        {508, QStringLiteral("Create Daughter [%d]")},
        {511, QStringLiteral("Insert Documents")},
        {512, QStringLiteral("Insert Pictures")},
        {513, QStringLiteral("Insert Media")},
        {514, QStringLiteral("Insert OLE Object")},
        {515, QStringLiteral("Unlink From Parents")},
        {516, QStringLiteral("Unlink From Spouse")},
        {517, QStringLiteral("Change Sibling Order")},
        {518, QStringLiteral("Move Spouse")},
        {519, QStringLiteral("Re-order")},
        {520, QStringLiteral("Create Sibling [%d]")},
        {521, QStringLiteral("Relationship Edit")},
        {522, QStringLiteral("Move Child")},
        {523, QStringLiteral("Unlink Record")},
        {525, QStringLiteral("Marriage Status")},
        {527, QStringLiteral("Edit Media")},
        {528, QStringLiteral("Link to Media")},
        {529, QStringLiteral("Remove Link to Media Object")},
        {530, QStringLiteral("Delete Media Record")},
        {253, QStringLiteral("Add Citation")},
        {531, QStringLiteral("Add Alternate Name or Title")},
        {532, QStringLiteral("Edit Alternate Name or Title")},
        {533, QStringLiteral("Delete Alternate Name or Title")},
        {534, QStringLiteral("Make Name Primary")},
        {536, QStringLiteral("Move Item")},
        {539, QStringLiteral("Create Record")},
        {CUndoLog::kAutoStep, QStringLiteral("Edit")},
    };
    return texts.value(kind);
}

QString KindName(int kind)
{
    static const char *const names[kRecordKindCount] = {
        "Individual", "Family", "Note", "Source", "Repository", "Submitter", "Submission",
        "Media", "Place", "Research Note", "Source Template", "Header"};
    return kind >= 0 && kind < kRecordKindCount ? QString::fromLatin1(names[kind]) : QStringLiteral("Record");
}

QString StepText(const UndoStep &step)
{
    QString text = CUndoLog::GetKindText(step.kind);
    if (text.contains(QLatin1String("%s")))
        text.replace(QLatin1String("%s"), KindName(step.subjectKind));
    if (text.contains(QLatin1String("[%d]"))) {
        if (step.subjectId > 0)
            text.replace(QLatin1String("[%d]"), QStringLiteral("[%1]").arg(step.subjectId));
        else
            text.replace(QLatin1String(" [%d]"), QString()).replace(QLatin1String("[%d]"), QString());
    }
    return text;
}

// Applies the step's items, last first when backwards, with recording held
// off.
void ToggleItems(UndoStep &step, bool backwards)
{
    LogState &l = L();
    l.replaying = true;
    if (backwards) {
        for (auto it = step.items.rbegin(); it != step.items.rend(); ++it)
            Toggle(*it);
    } else {
        for (UndoItem &item : step.items)
            Toggle(item);
    }
    l.replaying = false;
}

// Undo and redo: takes the latest step off from, applies it (backwards for an
// undo) and puts it on to; the tree then reports the change.
template <class From, class To>
bool ReplayLatest(From &from, To &to, bool backwards)
{
    LogState &l = L();
    if (l.replaying)
        return false;
    SettleBeforeReplay();
    if (from.empty())
        return false;
    std::unique_ptr<UndoStep> step = std::move(from.back());
    from.pop_back();
    ToggleItems(*step, backwards);
    to.push_back(std::move(step));
    l.replayMarker = true;
    CDataNode::BroadcastAndCommit();
    return true;
}

// The text of the latest step of the list; false (out emptied) when empty.
template <class Steps>
bool LatestStepText(const Steps &steps, QString *out)
{
    if (steps.empty()) {
        if (out)
            out->clear();
        return false;
    }
    if (out)
        *out = StepText(*steps.back());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Steps

int CUndoLog::BeginStep(int kind, int argument)
{
    LogState &l = L();
    if (l.replaying)
        return argument;
    if (l.open) {
        ++l.depth;
        return argument;
    }
    if (!l.recording)
        return argument;
    l.open = std::make_unique<UndoStep>();
    l.open->kind = kind;
    l.open->argument = argument;
    l.depth = 1;
    l.endRequested = false;
    l.pending = false;
    l.broken = false;
    return argument;
}

void CUndoLog::EndStep()
{
    LogState &l = L();
    if (l.replaying) {
        l.endedWhileNested = true;
        return;
    }
    l.endedWhileNested = false;
    if (!l.open)
        return;
    if (--l.depth > 0)
        return;
    l.depth = 0;
    if (l.pending) {
        l.endRequested = true;   // the commit closes it
        return;
    }
    CloseOpenStep();
}

void CUndoLog::CancelStep()
{
    LogState &l = L();
    if (!l.open)
        return;
    std::unique_ptr<UndoStep> step = std::move(l.open);
    ToggleItems(*step, true);
    step.reset();
    l.depth = 0;
    l.pending = false;
    l.endRequested = false;
    l.broken = false;
}

void CUndoLog::BreakStep()
{
    LogState &l = L();
    if (!l.open)
        return;
    l.open->items.clear();
    l.broken = true;
}

// ---------------------------------------------------------------------------
// Recording

void CUndoLog::RecordNodeEdit(CDataNode *node)
{
    if (!node || !CanRecord())
        return;
    CDataNode *snapshot = ValueSnapshot(node);
    if (!snapshot) {
        StopRecordingAfterFailure();
        return;
    }
    UndoItem &item = AddItem(UndoItem::Edit, node);
    item.snapshot = snapshot;
}

void CUndoLog::RecordTextEdit(CDataNode *node, const QString &newText)
{
    RecordNodeEdit(node);
}

void CUndoLog::RecordInsert(CDataNode *node)
{
    if (!node || !node->GetParent() || !CanRecord())
        return;
    NoteSubject(node);
    UndoItem &item = AddItem(UndoItem::Presence, node);
    item.parent = node->GetParent();
}

void CUndoLog::RecordDelete(CDataNode *node, CDataNode *parent, CDataNode *prev)
{
    if (!node || !parent || !CanRecord())
        return;
    NoteSubject(node);
    UndoItem &item = AddItem(UndoItem::Presence, node);
    item.parent = parent;
    item.prev = prev;
    item.ownsNode = true;
    node->SetFlag(kNodeHeldByUndo);
}

void CUndoLog::RecordMove(CDataNode *node, CDataNode *oldParent, CDataNode *oldPrev)
{
    if (!node || !oldParent || !CanRecord())
        return;
    UndoItem &item = AddItem(UndoItem::Move, node);
    item.parent = oldParent;
    item.prev = oldPrev;
}

void CUndoLog::RecordTypeChange(CDataNode *node, const CTypeNode *oldType)
{
    if (!node || !CanRecord())
        return;
    UndoItem &item = AddItem(UndoItem::TypeChange, node);
    item.type = oldType;
}

void CUndoLog::RecordIdChange(CRecordNode *record, int oldId)
{
    if (!record || !CanRecord())
        return;
    UndoItem &item = AddItem(UndoItem::IdChange, record);
    item.id = oldId;
}

void CUndoLog::RecordChangeStamp(CRecordNode *record)
{
    if (!record || !CanRecord())
        return;
    UndoItem &item = AddItem(UndoItem::ChangeStamp, record);
    item.stamp = record->GetChangeSecs();
}

void CUndoLog::RecordRootIndividual(CRecordNode *oldRoot)
{
    if (!CanRecord())
        return;
    AddItem(UndoItem::RootIndividual, oldRoot);
}

bool CUndoLog::RecordExternal(std::unique_ptr<CUndoExternal> action)
{
    if (!action || !CanRecord())
        return false;
    AddItem(UndoItem::External, nullptr).external = std::move(action);
    return true;
}

// ---------------------------------------------------------------------------
// Undo and redo

bool CUndoLog::Undo()
{
    LogState &l = L();
    return ReplayLatest(l.undo, l.redo, true);
}

bool CUndoLog::Redo()
{
    LogState &l = L();
    return ReplayLatest(l.redo, l.undo, false);
}

bool CUndoLog::GetUndoText(QString *out)
{
    return LatestStepText(L().undo, out);
}

bool CUndoLog::GetRedoText(QString *out)
{
    return LatestStepText(L().redo, out);
}

// ---------------------------------------------------------------------------
// State

bool CUndoLog::IsRecording()
{
    const LogState &l = L();
    return l.recording && !l.broken && !l.replaying;
}

bool CUndoLog::IsRecordingOn()
{
    return L().recording;
}

bool CUndoLog::SetRecordingOn(bool on)
{
    LogState &l = L();
    const bool was = l.recording;
    l.recording = on;
    return was;
}

bool CUndoLog::IsStepOpen()
{
    return L().open != nullptr;
}

bool CUndoLog::IsReplaying()
{
    return L().replaying;
}

bool CUndoLog::HasPendingChanges()
{
    return L().pending;
}

bool CUndoLog::IsResetRequested()
{
    return L().resetRequested;
}

bool CUndoLog::EndedWhileNested()
{
    return L().endedWhileNested;
}

bool CUndoLog::GetReplayMarker()
{
    return L().replayMarker;
}

void CUndoLog::ClearReplayMarker()
{
    L().replayMarker = false;
}

int CUndoLog::GetStepCount()
{
    return int(L().undo.size());
}

int CUndoLog::GetRedoCount()
{
    return int(L().redo.size());
}

int CUndoLog::GetOpenStepKind()
{
    const LogState &l = L();
    return l.open ? l.open->kind : -1;
}

quint32 CUndoLog::GetStepCounter()
{
    return L().stepCounter;
}

// ---------------------------------------------------------------------------
// Housekeeping

void CUndoLog::Clear()
{
    LogState &l = L();
    l.open.reset();
    l.redo.clear();
    l.undo.clear();
    l.depth = 0;
    l.recording = false;
    l.broken = false;
    l.pending = false;
    l.endRequested = false;
    l.endedWhileNested = false;
}

void CUndoLog::Reset()
{
    LogState &l = L();
    if (l.open)
        CloseOpenStep();
    l.recording = l.maxLevels > 0;
    l.broken = false;
    l.replaying = false;
    l.pending = false;
    l.endRequested = false;
    l.endedWhileNested = false;
    l.replayMarker = false;
    l.resetRequested = false;
}

void CUndoLog::TrimToLevel(int maxSteps)
{
    LogState &l = L();
    if (maxSteps <= 0) {
        l.undo.clear();
        l.redo.clear();
        return;
    }
    while (int(l.undo.size()) > maxSteps)
        l.undo.pop_front();
}

void CUndoLog::SetMaxLevels(int levels)
{
    L().maxLevels = levels;
}

int CUndoLog::GetMaxLevels()
{
    return L().maxLevels;
}

void CUndoLog::SetTextProvider(TextProvider provider)
{
    L().textProvider = provider;
}

QString CUndoLog::GetKindText(int kind)
{
    const LogState &l = L();
    if (l.textProvider) {
        const QString text = l.textProvider(kind);
        if (!text.isNull())
            return text;
    }
    return DefaultKindText(kind);
}

void CUndoLog::OnCommitted()
{
    LogState &l = L();
    l.pending = false;
    if (!l.open || l.replaying)
        return;
    if (l.endRequested || (l.open->kind == kAutoStep && l.depth == 0) || (l.broken && l.depth == 0))
        CloseOpenStep();
}

void CUndoLog::OnNodeFreedOutside(CDataNode *node)
{
    LogState &l = L();
    if (l.undo.empty() && l.redo.empty())
        return;
    // An older step may refer to the node or to something below it: keeping the
    // history would let undo reach freed memory.
    l.undo.clear();
    l.redo.clear();
    l.resetRequested = true;
}

// ---------------------------------------------------------------------------
// CUndoStep

CUndoStep::CUndoStep(int kind, int argument)
{
    if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen()) {
        CUndoLog::BeginStep(kind, argument);
        m_began = true;
    }
}

CUndoStep::~CUndoStep()
{
    if (m_began)
        CUndoLog::EndStep();
}

void CUndoStep::cancel()
{
    if (m_began) {
        CUndoLog::CancelStep();
        m_began = false;
    }
}
