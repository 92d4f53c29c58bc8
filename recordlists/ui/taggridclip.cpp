// The record grid's clipboard and drag and drop: Copy and Paste through the
// node clipboard (model/tree/nodeclipboard.h), records dragged out as record
// codes stamped with the process and project session
// (model/tree/recordrefs.h), and drops of such data onto list grids.

#include "recordlists/ui/taggrid.h"

#include "prefs/prefs.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recordlistsui.h"
#include "ui/clipformats.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace {

// The text id of the beginners' note after records are copied.
constexpr int kRecordsCopiedHelpText = 59460;

constexpr int kVkLetterC = 0x43;
constexpr int kVkLetterV = 0x56;

// The object a selected row stands for: the linked record when its link
// part is selected.
CDataNode *clipObjectOf(const CTreeBoxItem *row)
{
    CDataNode *object = row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
    if (row && (row->key & CTagGrid::kRowLinkPart) && object && object->IsLinkType() && object->GetLinkedRecord())
        return object->GetLinkedRecord();
    return object;
}

class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
};

// The data source of a drag: renders the selected records when the drop
// target asks for them (the grid outlives the modal drag).
class CTagGridDataSource final : private CUDataSourceSink, public CUDataSource
{
public:
    explicit CTagGridDataSource(CTagGrid *grid) : CUDataSource(static_cast<CUDataSourceSink *>(this)), m_grid(grid) {}

private:
    bool RenderGlobalData(const QString &format, QByteArray *out) override
    {
        if (format != UtClipboardFormatName(kClipDataNodeList) || !m_grid || !out)
            return false;
        *out = m_grid->SelectedRecordRefs();
        return !out->isEmpty();
    }
    QPointer<CTagGrid> m_grid;
};

// ---- the system clipboard under the node clipboard ----

// The stamp put under the private format: which process and project session
// copied, so that the program knows the system clipboard still holds its copy.
QByteArray clipboardStamp()
{
    return "process " + QByteArray::number(QCoreApplication::applicationPid()) + "\nsession "
           + QByteArray::number(GetProjectSessionId());
}

class CSystemNodeClipboard final : public QObject, public CNodeClipboardSink
{
public:
    CSystemNodeClipboard()
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            connect(clipboard, &QClipboard::dataChanged, this, [this] { OnClipboardChanged(); });
    }
    ~CSystemNodeClipboard() override { delete m_pending; }

    bool OpenClipboard() override
    {
        if (!QGuiApplication::clipboard())
            return false;
        delete m_pending;
        m_pending = new QMimeData;
        return true;
    }
    void OfferFormat(const QString &formatName) override
    {
        if (m_pending)
            m_pending->setData(formatName, clipboardStamp());
    }
    bool PutText(const QString &text) override
    {
        if (!m_pending)
            return false;
        m_pending->setText(text);
        return true;
    }
    void CloseClipboard() override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QMimeData *data = m_pending;
        m_pending = nullptr;
        if (!clipboard || !data) {
            delete data;
            return;
        }
        m_setting = true;
        clipboard->setMimeData(data);   // the clipboard takes it
        m_setting = false;
    }

private:
    // Another program (or another window's text copy) took the clipboard: the
    // node clipboard's copy is no longer what the user copied last.
    void OnClipboardChanged()
    {
        if (m_setting || GetNodeClipboard().isEmpty())
            return;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        const QString format = QString::fromLatin1(kNodeClipboardFormat);
        if (data && data->hasFormat(format) && data->data(format) == clipboardStamp())
            return;
        ReleaseNodeClipboard();
    }

    QMimeData *m_pending = nullptr;   // owned until handed to the clipboard
    bool m_setting = false;
};

CSystemNodeClipboard *g_systemClipboard = nullptr;   // owned

} // namespace

// ---------------------------------------------------------------- services

void RegisterRecordListsServices()
{
    if (!g_systemClipboard)
        g_systemClipboard = new CSystemNodeClipboard;
    SetNodeClipboardSink(g_systemClipboard);
    RegisterRecordListsNodeColours();
}

void UnregisterRecordListsServices()
{
    UnregisterRecordListsNodeColours();
    if (&GetNodeClipboardSink() == g_systemClipboard)
        SetNodeClipboardSink(nullptr);
    delete g_systemClipboard;
    g_systemClipboard = nullptr;
}

// ---------------------------------------------------------------- copy

bool CTagGrid::CopySelected()
{
    return Copy();
}

bool CTagGrid::Copy()
{
    if (Sink() && !Sink()->CanCopy())
        return false;
    CWaitCursor wait;
    QList<CDataNode *> objects;
    CDataNode *parent = nullptr;
    for (CTreeBoxItem *r = Box()->GetNextSelectedItem(nullptr); r; r = Box()->GetNextSelectedItem(r)) {
        CDataNode *object = clipObjectOf(r);
        if (!object)
            continue;
        // Fields of two records (or of two parents) are not copied together.
        if (!objects.isEmpty() && object->GetParent() != parent)
            return false;
        parent = object->GetParent();
        objects.append(object);
    }
    if (objects.isEmpty())
        return false;
    if (!CDataNode::BeginClipboardCopy())
        return false;
    for (CDataNode *object : objects)
        CDataNode::AddToClipboard(object);
    const bool textPut = CDataNode::PutClipboardText(objects);
    CDataNode::EndClipboardCopy();
    if (!textPut)
        UtMessageBox(this, tr("An error occurred while copying the data in text format."), QString(), kMbOk);
    // Records copied: the beginners' note on pasting them elsewhere.
    if (objects.constFirst()->IsRecord())
        CPrefs::ShowBeginnersHelp(3, kRecordsCopiedHelpText);
    return true;
}

// ---------------------------------------------------------------- paste

bool CTagGrid::Paste()
{
    CUndoStep step(kUndoKindPaste, 0);
    if (Sink() && !Sink()->CanPaste())
        return false;
    QString reason;
    if (PasteToCaret(&reason))
        return true;
    if (!reason.isEmpty())
        UtMessageBox(this, tr("Cannot paste.  ") + reason, QString(), kMbOk);
    return false;
}

bool CTagGrid::CanPasteToCaret(QString *reason) const
{
    if (reason)
        reason->clear();
    CDataNode *target = GetCaretObject(false, nullptr, nullptr, nullptr, true);
    return CDataNode::CheckPasteTarget(target, reason, 0);
}

bool CTagGrid::PasteToCaret(QString *reason)
{
    if (reason)
        reason->clear();
    if (!editable || !CanPasteToCaret(reason))
        return false;
    CWaitCursor wait;
    CUndoStep step(kUndoKindPaste, 0);
    CTreeBoxItem *row = nullptr;
    bool viaLink = false;
    CDataNode *target = GetCaretObject(false, nullptr, &row, &viaLink, true);
    QList<CDataNode *> added;
    if (!target || !CDataNode::PasteFromClipboard(target, &added, false))
        return true;
    if (target->IsRecord() && Prefs::enableAutoReorderEvents)
        static_cast<CRecordNode *>(target)->ReorderFacts();
    CDataNode::BroadcastAndCommit();
    // The broadcast may have rebuilt the rows: find the target's row again.
    CTreeBoxItem *targetRow = Box()->Caret();
    if (!targetRow || clipObjectOf(targetRow) != target)
        targetRow = nullptr;
    if (targetRow)
        SelectPastedNodes(targetRow, viaLink, added);
    return true;
}

void CTagGrid::SelectPastedNodes(CTreeBoxItem *row, bool viaLink, const QList<CDataNode *> &pasted)
{
    if (!row || pasted.isEmpty())
        return;
    ClearMarks();
    if (viaLink && !(row->key & kRowLinkFollowed))
        ToggleLink(row);
    if (row->expandState == 2)
        Box()->ExpandItem(row, true, 1);
    else if (row->expandState == 1) {
        // Rebuild the children so the new fields have rows.
        Box()->ExpandItem(row, false, 1);
        Box()->ExpandItem(row, true, 1);
    }
    const CTypeNode *firstType = pasted.first()->GetFieldType();
    CDataNode *rowObject = RowObject(row);
    if (firstType && firstType->IsRecordFlag() && rowObject && rowObject->GetTypeId() != TypeId::Flags) {
        // The flag went into the record's flags field: select that row.
        for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
            if (RowObject(c) && RowObject(c) == pasted.first()->GetParent()) {
                SelectRow(c, false, true, true);
                Box()->EnsureVisible(c, 1);
                return;
            }
    }
    bool first = true;
    for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
        if (!pasted.contains(RowObject(c)))
            continue;
        SelectRow(c, false, true, first || !Box()->IsMultiSelect());
        if (first)
            Box()->EnsureVisible(c, 1);
        first = false;
    }
}

// ---------------------------------------------------------------- commands

int CTagGrid::BuildCopyPasteItems(CDataNode *object, QMenu *menu)
{
    // The actions carry their command; the menu's runner executes the chosen
    // one (ExecuteCommand).
    if (!menu)
        return 2;
    const bool hadItems = !menu->actions().isEmpty();
    QAction *copy = menu->addAction(object && object->IsRecord() ? tr("Copy as Text\tCtrl+C") : tr("Copy\tCtrl+C"));
    copy->setData(int(TagGridCmd::Copy));
    copy->setEnabled(CanCopySelected());
    QAction *paste = menu->addAction(tr("Paste\tCtrl+V"));
    paste->setData(int(TagGridCmd::Paste));
    paste->setEnabled(CanPasteSelected());
    return hadItems ? 3 : 2;
}

void CTagGrid::UpdateCopyUI(CCmdUI &ui) const
{
    CTreeBoxItem *first = Box()->GetNextSelectedItem(nullptr);
    ui.enabled = first != nullptr;
    CDataNode *object = clipObjectOf(first);
    ui.text = object && object->IsRecord() ? tr("Copy as Text\tCtrl+C") : tr("Copy\tCtrl+C");
}

void CTagGrid::UpdatePasteUI(CCmdUI &ui) const
{
    ui.enabled = editable && NodeClipboardHasFields(true)
                 && GetCaretObject(false, nullptr, nullptr, nullptr, true) != nullptr;
}

bool CTagGrid::CanCopySelected()
{
    CCmdUI ui;
    UpdateCopyUI(ui);
    return ui.enabled;
}

bool CTagGrid::CanPasteSelected()
{
    CCmdUI ui;
    UpdatePasteUI(ui);
    return ui.enabled;
}

bool CTagGrid::OnClipboardKey(int key, int keyFlags)
{
    if (!(keyFlags & CTreeBox::kKeyControl) || (keyFlags & CTreeBox::kKeyShift)
        || (QGuiApplication::keyboardModifiers() & Qt::AltModifier))
        return false;
    if (key == kVkLetterC) {
        CopySelected();
        return true;
    }
    if (key == kVkLetterV && NodeClipboardHasFields(true)) {
        Paste();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- drag

QByteArray CTagGrid::SelectedRecordRefs() const
{
    QList<CRecordNode *> records;
    for (CTreeBoxItem *r = Box()->GetNextSelectedItem(nullptr); r; r = Box()->GetNextSelectedItem(r)) {
        CDataNode *object = clipObjectOf(r);
        if (object && object->IsRecord())
            records.append(static_cast<CRecordNode *>(object));
    }
    if (records.isEmpty())
        return QByteArray();
    return EncodeRecordRefList(records);
}

bool CTagGrid::StartDrag()
{
    if (m_dragging || acceptsDrops || SelectedRecordRefs().isEmpty())
        return false;
    m_dragging = true;
    auto *source = new CTagGridDataSource(this);
    source->DelayRenderData(UtClipboardFormatName(kClipDataNodeList));
    QPointer<CTagGrid> self(this);
    auto *drag = new QDrag(Box()->viewport());
    drag->setMimeData(source);   // the drag owns the data
    const Qt::DropAction action = drag->exec(Qt::LinkAction, Qt::LinkAction);
    if (!self)
        return action != Qt::IgnoreAction;
    m_dragging = false;
    return action != Qt::IgnoreAction;
}

void CTagGrid::OnMouseMove(CTreeBox *, int, int x, int y)
{
    // The press on a record row's label armed the drag (OnLButtonDown); it
    // starts when the mouse has moved further than the platform's drag
    // distance with the left button held.
    if (!m_dragArmed || acceptsDrops || m_dragging)
        return;
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_dragArmed = false;
        return;
    }
    if ((QPoint(x, y) - m_dragOrigin).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragArmed = false;
    StartDrag();
}

// ---------------------------------------------------------------- drop

bool CTagGrid::RegisterDropTarget()
{
    if (m_mode != 2 && !m_node && Box()->RowCount() == 0) {
        m_mode = 3;
        m_node = nullptr;
    }
    acceptsDrops = true;
    if (m_dropTarget)
        return true;
    m_dropTarget = std::make_unique<CUDropTarget>();
    return m_dropTarget->Register(Box()->viewport(), this);
}

int CTagGrid::OnDragEnter(QWidget *, const QMimeData *data, int, const QPoint &)
{
    // A list of added rows, or a list root's records; a grid showing no node
    // (an emptied list) takes rows as a list of added rows does.
    const bool modeAccepts = m_mode == 3 || (m_mode == 2 && m_node && m_node->IsListRoot()) || (m_mode != 2 && !m_node);
    m_dropEffect = (acceptsDrops && modeAccepts && data && data->hasFormat(UtClipboardFormatName(kClipDataNodeList)))
                       ? int(kDropEffectLink)
                       : 0;
    return m_dropEffect;
}

int CTagGrid::OnDragOver(QWidget *, const QMimeData *, int, const QPoint &)
{
    return m_dropEffect;
}

void CTagGrid::OnDragLeave(QWidget *)
{
    m_dropEffect = 0;
}

bool CTagGrid::OnDrop(QWidget *, const QMimeData *data, int dropEffect, const QPoint &point)
{
    if (Sink()) {
        const int answer = Sink()->OnDrop(this, dropEffect, data, point.x(), point.y(), 0);
        if (answer == 0)
            return true;
        if (answer == 1)
            return false;
    }
    // A list of added rows, or a list root's records; a grid showing no node
    // (an emptied list) takes rows as a list of added rows does.
    const bool modeAccepts = m_mode == 3 || (m_mode == 2 && m_node && m_node->IsListRoot()) || (m_mode != 2 && !m_node);
    if (!acceptsDrops || !modeAccepts || !dropEffect)
        return dropEffect != 0;
    AddDroppedRecords(data);
    m_dropEffect = 0;
    return true;
}

int CTagGrid::AddDroppedRecords(const QMimeData *data)
{
    const QString format = UtClipboardFormatName(kClipDataNodeList);
    if (!data || !data->hasFormat(format))
        return 0;
    const QList<CRecordNode *> records = DecodeRecordRefList(data->data(format));
    if (records.isEmpty())
        return 0;
    // A mode-2 list takes its own record type only.
    const CTypeNode *listType = m_mode == 2 && m_node ? m_node->GetFieldType() : nullptr;
    for (CTreeBoxItem *r = Box()->GetNextSelectedItem(nullptr); r; r = Box()->GetNextSelectedItem(r))
        r->key &= ~kRowLinkPart;
    QHash<quintptr, CTreeBoxItem *> shown;
    Box()->BuildDataMap(shown);
    CTreeBoxItem *last = Box()->GetLastTopLevelItem();
    // Rows are added without selecting one by one (each selection repaints
    // and notifies); the dropped records' rows are selected once at the end.
    std::vector<CTreeBoxItem *> rows;
    int added = 0;
    for (CRecordNode *record : records) {
        if (listType && record->GetFieldType() != listType)
            continue;
        const bool had = shown.contains(reinterpret_cast<quintptr>(record));
        CTreeBoxItem *row = AddRecordRow(record, &last, false, false, m_mode != 2, false, &shown);
        if (!row)
            continue;
        rows.push_back(row);
        if (!had)
            ++added;
    }
    if (rows.empty())
        return 0;
    Box()->Refresh();
    if (Box()->IsMultiSelect()) {
        ClearMarks();
        for (CTreeBoxItem *row : rows)
            Box()->SetItemSelected(row, true, false);
        SelectRow(rows.front(), false, true, false);
    } else {
        SelectRow(rows.back(), false, true, true);
    }
    if (CTreeBoxItem *selected = Box()->GetNextSelectedItem(nullptr))
        Box()->EnsureVisible(selected, 2);
    Box()->setFocus();
    return added;
}
