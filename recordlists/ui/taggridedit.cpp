// The record grid's editing: the in-place editor and its host answers, the
// delete road, moving fields, the context menus' commands, the change
// broadcast and the keys with type-ahead.

#include "recordlists/ui/taggrid.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "recordlists/ui/closerelsdlg.h"
#include "model/records/linking.h"
#include "model/records/srcrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/editorfactory.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/valueeditor.h"
#include "recordlists/ui/recordpick.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandregistry.h"
#include "ui/twochoicedlg.h"
#include "ui/treebox.h"
#include "ui/ubutton.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <unordered_set>

namespace {

// Undo step kinds of the grid's edits (the descriptions' string ids).
namespace GridUndo {
enum : int {
    CreateRecord = 488,
    DeleteRecord = 489,
    ClearLink = 491,
    Delete = 492,
    PasteAutoCitation = 493,
    SetFlag = 495,
    LinkToNew = 496,
    LinkToExisting = 497,
    DeleteLink = 498,
};
} // namespace GridUndo

constexpr int kEditorControlId = 91;
constexpr qint64 kTypeAheadPauseMs = 750;
constexpr int kSourceCitationTypeId = 3115;
constexpr int kResearchNoteTypeId = 3187;
const QString kCannotDeleteHere = QStringLiteral("The selected record cannot be deleted in this context.");
const QString kProblemText = QStringLiteral("A problem has occurred.  Unable to perform operation.");

CDataNode *editNodeOf(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

QString editRecordLabel(const CDataNode *record)
{
    const CTypeNode *type = record ? record->GetFieldType() : nullptr;
    return type ? type->GetDisplayName() : QString();
}

QString editDisplayText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out;
}

// A source citation below the node refreshes its source's automatic title.
void editUpdateCitationTitles(CDataNode *node)
{
    for (CDataNode *n = node; n; n = n->NextInTree()) {
        if (n != node && !n->IsDescendantOf(node))
            break;
        if (n->GetTypeId() == kSourceCitationTypeId && !n->IsDeleted())
            if (auto *source = dynamic_cast<CSrcRec *>(n->GetLinkedRecord()))
                source->UpdateAutoTitle();
    }
}

qint64 editClockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// ---------------------------------------------------------------- fields

bool CTagGrid::IsLinkField(const CDataNode *node)
{
    return node && !node->IsRecord() && node->IsLinkType();
}

bool CTagGrid::IsEditableField(const CDataNode *node) const
{
    if (!node || node->IsRecord() || IsLinkField(node))
        return false;
    const CTypeNode *type = node->GetFieldType();
    if (!type || type->ControlClassName().isEmpty())
        return false;
    return type->ValueType() != kVtFlag;
}

Rect CTagGrid::ValueRect(CTreeBoxItem *row) const
{
    const int left = Header()->EffectiveRight(0) - Box()->HorizontalPosition();
    const int top = Box()->RowTop(row);
    return Rect(qMax(0, left), top, Box()->viewport()->width(), top + Box()->RowHeight() - 1);
}

QWidget *CTagGrid::ActiveEditorWindow() const
{
    return m_editor ? GetEditorFactory().GetWindow(m_editor) : nullptr;
}

// ---------------------------------------------------------------- the editor

bool CTagGrid::OpenEditor(CTreeBoxItem *row)
{
    return OpenEditorAt(row);
}

bool CTagGrid::OpenEditorAt(CTreeBoxItem *row)
{
    if (!editable || m_editor || !row)
        return false;
    CDataNode *node = editNodeOf(row);
    if (!node)
        return false;
    HideTip();
    if (IsLinkField(node)) {
        // A link is changed through its menu, not typed.
        SelectRow(row, true, node->GetLinkedRecord() != nullptr, true);
        Box()->setFocus();
        return false;
    }
    if (!IsEditableField(node))
        return false;
    ++m_selecting;
    SelectRow(row, false, true, true);
    --m_selecting;
    Box()->EnsureVisible(row);
    const QFont font = Box()->font();
    CDataCtl *editor = node->CreateEditor(ValueRect(row), Box()->viewport(), kEditorControlId, &font, this);
    if (!editor)
        return false;
    m_editor = editor;
    m_editorNode = node;
    node->LoadEditor(editor, false, false);
    if (CValueEditor *face = GetValueEditor(editor)) {
        face->ShowAndFocus();
        face->SelectAll();
    }
    return true;
}

void CTagGrid::CloseEditor(bool commit)
{
    if (!m_editor)
        return;
    CDataCtl *editor = m_editor;
    m_editor = nullptr;
    m_editorNode = nullptr;
    HideTip();
    // An ended editor deletes itself from the event loop; should the grid go
    // first, it deletes the editor while it can still hear of it.
    if (QWidget *w = GetEditorFactory().GetWindow(editor)) {
        m_endedEditors.removeAll(nullptr);
        m_endedEditors.append(QPointer<QWidget>(w));
    }
    const bool hadFocus = Box()->hasFocus() || (QApplication::focusWidget()
                                                && Box()->isAncestorOf(QApplication::focusWidget()));
    // The commit broadcasts; the rows are refreshed before this returns.
    GetEditorFactory().EndEditor(editor, commit ? 1 : 0);
    if (hadFocus)
        Box()->setFocus();
}

void CTagGrid::DeleteEndedEditors()
{
    const QList<QPointer<QWidget>> ended = m_endedEditors;
    m_endedEditors.clear();
    for (const QPointer<QWidget> &w : ended)
        delete w.data();
}

void CTagGrid::EndEditLocked()
{
    ++m_selecting;
    CloseEditor(true);
    --m_selecting;
}

bool CTagGrid::EditNextField(bool advance)
{
    const bool back = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    EndEditLocked();
    CTreeBoxItem *caret = Box()->Caret();
    if (!caret || !Box()->IsItemShown(caret)) {
        QApplication::beep();
        return false;
    }
    CTreeBoxItem *top = Box()->GetTopLevelAncestor(caret);
    auto qualifies = [this](CTreeBoxItem *row) {
        CDataNode *node = editNodeOf(row);
        if (!IsEditableField(node))
            return false;
        const CTypeNode *type = node->GetFieldType();
        return !type->IsEvent() || row->expandState == 1 || !node->HasVisibleChild();
    };
    auto inRecord = [this, top](CTreeBoxItem *row) { return row && Box()->GetTopLevelAncestor(row) == top; };
    if (!advance && qualifies(caret))
        return OpenEditorAt(caret);
    const int start = caret->displayIndex;
    const int step = back ? -1 : 1;
    for (int i = start + step; inRecord(Box()->GetItemAtRow(i)); i += step)
        if (qualifies(Box()->GetItemAtRow(i)))
            return OpenEditorAt(Box()->GetItemAtRow(i));
    if (back) {
        // Backwards past the record's first field: on from its last row.
        const int last = Box()->GetLastShownDescendant(top) ? Box()->GetLastShownDescendant(top)->displayIndex
                                                            : top->displayIndex;
        for (int i = last; i > start; --i)
            if (qualifies(Box()->GetItemAtRow(i)))
                return OpenEditorAt(Box()->GetItemAtRow(i));
    }
    QApplication::beep();
    return false;
}

// ---------------------------------------------------------------- the editor's host

void CTagGrid::OnCtlDestroyed(CDataCtl *ctl)
{
    if (ctl == m_editor) {
        m_editor = nullptr;
        m_editorNode = nullptr;
    }
}

bool CTagGrid::OnCtlKey(CDataCtl *ctl, int key)
{
    if (ctl != m_editor)
        return false;
    if (key == KeyEscape) {
        // The old value stays.
        CloseEditor(false);
        Box()->setFocus();
        return true;
    }
    if (key == KeyEnter) {
        CloseEditor(true);
        Box()->setFocus();
        return true;
    }
    return false;
}

bool CTagGrid::OnCtlTab(CDataCtl *ctl)
{
    if (ctl != m_editor)
        return false;
    if (!EditNextField(true))
        Box()->setFocus();
    return true;
}

void CTagGrid::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    QWidget *window = GetEditorFactory().GetWindow(ctl);
    if (newFocus && window && (newFocus == window || window->isAncestorOf(newFocus)))
        return;
    if (ctl != m_editor)
        return;
    if (applyNow || nodeChanged) {
        if (m_editorNode)
            m_editorNode->LoadEditor(ctl, true, !nodeChanged);
        return;
    }
    CloseEditor(true);
}

bool CTagGrid::OnCtlValidate(CDataCtl *)
{
    return true;
}

void CTagGrid::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = nullptr;
    *factType = nullptr;
    if (ctl != m_editor || !m_editorNode)
        return;
    *record = m_editorNode->GetOwnerRecord();
    for (CDataNode *n = m_editorNode; n && !n->IsRecord(); n = n->GetParent())
        if (n->GetFieldType() && n->GetFieldType()->IsFact()) {
            *factType = n->GetFieldType();
            break;
        }
}

void CTagGrid::GetTargetNode(CDataCtl *, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = m_node;
    *typeId = 0;
    *subTypeId = 0;
}

bool CTagGrid::ShowCtlTip(CDataCtl *ctl, const QString &text)
{
    m_tipText = text;
    QWidget *window = GetEditorFactory().GetWindow(ctl);
    if (text.isEmpty() || !window) {
        HideTip();
        return true;
    }
    // Shown from the event loop, once the control has finished its key.
    const QPoint anchor = window->mapToGlobal(QPoint(0, window->height()));
    m_tipShown = true;
    QMetaObject::invokeMethod(this, [this, anchor] { OnShowTip(anchor); }, Qt::QueuedConnection);
    return true;
}

void CTagGrid::OnShowTip(QPoint globalPos)
{
    if (!m_tipText.isEmpty() && m_tipShown && isVisible())
        UiShowTrackingTip(Box(), m_tipText, &globalPos);
}

void CTagGrid::HideTip()
{
    const bool shown = m_tipShown;
    m_tipText.clear();
    m_tipShown = false;
    if (shown)
        UiHideTrackingTip(Box());
}

// ---------------------------------------------------------------- deleting

bool CTagGrid::DeleteRecordAsked(CDataNode *record)
{
    if (record == m_node) {
        UtMessageBox(this, kCannotDeleteHere);
        return false;
    }
    const QString question = QStringLiteral("Careful!  Are you sure you want to delete the %1 record: %2?")
                                 .arg(editRecordLabel(record), editDisplayText(record));
    if (UtMessageBox(this, question, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;
    CAppWaitCursor wait;
    CUndoStep step(GridUndo::DeleteRecord, 2);
    if (!record->GetParent() || !record->GetParent()->DeleteChild(record))
        return false;
    CDataNode::BroadcastAndCommit();
    return true;
}

bool CTagGrid::DeleteLinkOf(CTreeBoxItem *row, CDataNode *link)
{
    CRecordNode *linked = link->GetLinkedRecord();
    bool deleteRecord = false;
    if ((row->key & kRowLinkFollowed) && linked) {
        CUt2ChoiceDlg dialog(this);
        dialog.title = QStringLiteral("Delete Record or Delete Link?");
        dialog.firstText = QStringLiteral("Delete link to %1 record: %2").arg(editRecordLabel(linked), editDisplayText(linked));
        dialog.secondText = QStringLiteral("Delete the %1 record itself: %2").arg(editRecordLabel(linked), editDisplayText(linked));
        dialog.firstChoice = true;
        dialog.InitControls();
        if (AppExecDialog(&dialog) != QDialog::Accepted)
            return false;
        deleteRecord = !dialog.firstChoice;
    } else {
        const QString question = QStringLiteral("Delete link to ") + editRecordLabel(linked) + QStringLiteral(" record?");
        if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk)
            return false;
    }
    if (deleteRecord) {
        if (linked == m_node) {
            UtMessageBox(this, kCannotDeleteHere);
            return false;
        }
        CAppWaitCursor wait;
        CUndoStep step(GridUndo::DeleteRecord, 2);
        if (!linked->GetParent() || !linked->GetParent()->DeleteChild(linked))
            return false;
        editUpdateCitationTitles(link);
        CDataNode::BroadcastAndCommit();
        return true;
    }
    CAppWaitCursor wait;
    CUndoStep step(GridUndo::DeleteLink, 0);
    SelectRow(row, true, false, true);
    link->ClearValue();
    editUpdateCitationTitles(link);
    CDataNode::BroadcastAndCommit();
    return true;
}

bool CTagGrid::DeleteSelected()
{
    if (!mayDelete || (Sink() && !Sink()->CanDelete(this)))
        return false;
    CTreeBoxItem *row = Box()->GetNextSelectedItem(nullptr);
    if (!row || Box()->GetNextSelectedItem(row))
        return false;
    CloseEditor(true);
    CDataNode *node = editNodeOf(row);
    if (!node)
        return false;
    bool done = false;
    try {
        if ((row->key & kRowLinkPart) && IsLinkField(node) && node->GetLinkedRecord()) {
            done = DeleteLinkOf(row, node);
        } else if (CDataNode *parent = node->GetParent()) {
            if (node->IsRecord()) {
                done = DeleteRecordAsked(node);
            } else {
                QString message;
                if (!parent->CanDeleteChild(node, &message)) {
                    if (!message.isEmpty())
                        UtMessageBox(this, message);
                } else {
                    const QString question = node->HasVisibleChild()
                        ? QStringLiteral("The selected field and all of its 'child' fields (in this record) will be deleted.")
                        : QStringLiteral("The selected field will be deleted.");
                    if (UtMessageBox(this, question, QString(), kMbOkCancel) == kIdOk) {
                        CAppWaitCursor wait;
                        CUndoStep step(GridUndo::Delete, 0);
                        if (parent->DeleteChild(node)) {
                            editUpdateCitationTitles(node);
                            CDataNode::BroadcastAndCommit();
                            done = true;
                        }
                    }
                }
            }
        }
    } catch (...) {
        UtMessageBox(this, kProblemText);
    }
    Box()->setFocus();
    return done;
}

// ---------------------------------------------------------------- moving fields

bool CTagGrid::CanMoveCaretField(bool up) const
{
    CDataNode *node = GetCaretObject(true, nullptr, nullptr, nullptr, true);
    if (!node || node->IsRecord() || !node->GetParent())
        return false;
    CDataNode *other = up ? node->GetPrevSibling() : node->GetNextSibling();
    return other && other->GetSortRank() == node->GetSortRank();
}

bool CTagGrid::MoveField(bool up)
{
    HideTip();
    if (Sink() && !Sink()->CanMoveField(this, up ? 1 : 0))
        return false;
    CloseEditor(true);
    CTreeBoxItem *caret = nullptr;
    CDataNode *node = GetCaretObject(true, nullptr, &caret, nullptr, true);
    bool moved = false;
    if (node && !node->IsRecord() && node->GetParent()) {
        CUndoStep step(CUndoLog::kAutoStep);
        moved = (up ? node->MoveUp() : node->MoveDown()) == 1;
        if (moved) {
            CDataNode::BroadcastAndCommit();
            if (CTreeBoxItem *parentRow = caret ? caret->parent : nullptr)
                if (CTreeBoxItem *row = Box()->FindChildByData(parentRow, reinterpret_cast<quintptr>(node)))
                    SelectRow(row, false, true, true);
        }
    }
    UpdateMoveButtons();
    return moved;
}

bool CTagGrid::MoveFieldUp()
{
    return MoveField(true);
}

bool CTagGrid::MoveFieldDown()
{
    return MoveField(false);
}

bool CTagGrid::UpdateMoveUpUI(CCmdUI *ui)
{
    bool enable = false;
    if (!(Sink() && Sink()->QueryMoveField(this, 1, &enable)))
        enable = CanMoveCaretField(true);
    if (ui)
        ui->enabled = enable;
    else if (auto *button = findChild<CUButton *>(QString::number(kButtonAId)))
        button->setEnabled(enable);
    return enable;
}

bool CTagGrid::UpdateMoveDownUI(CCmdUI *ui)
{
    bool enable = false;
    if (!(Sink() && Sink()->QueryMoveField(this, 0, &enable)))
        enable = CanMoveCaretField(false);
    if (ui)
        ui->enabled = enable;
    else if (auto *button = findChild<CUButton *>(QString::number(kButtonBId)))
        button->setEnabled(enable);
    return enable;
}

void CTagGrid::UpdateMoveButtons()
{
    UpdateMoveDownUI(nullptr);
    UpdateMoveUpUI(nullptr);
}

void CTagGrid::OnButtonClicked(CUButton *button)
{
    if (!button)
        return;
    if (button->ControlId() == kButtonAId)
        MoveFieldUp();
    else if (button->ControlId() == kButtonBId)
        MoveFieldDown();
}

// ---------------------------------------------------------------- commands

void CTagGrid::StartPending(CDataNode *node, int kind)
{
    CTreeBoxItem *caret = nullptr;
    bool viaLink = false;
    GetCaretObject(false, nullptr, &caret, &viaLink);
    PendingSelection &pending = pendingSelection;
    pending = PendingSelection();
    pending.rowObject = editNodeOf(caret);
    pending.viaLink = viaLink;
    pending.kind = kind;
    pending.node = node;
    // The path from the caret row's object (its linked record when the
    // command acted on that) down to the node: the base's own type first.
    CDataNode *base = pending.rowObject;
    if (viaLink && base && base->GetLinkedRecord())
        base = base->GetLinkedRecord();
    if (!base)
        return;
    std::vector<CDataNode *> chain;
    for (CDataNode *n = node; n && n != base && !n->IsRecord(); n = n->GetParent())
        chain.push_back(n);
    CDataRefStep first;
    first.type = base->GetFieldType();
    pending.path.AppendStep(first);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CDataRefStep step;
        step.type = (*it)->GetFieldType();
        pending.path.AppendStep(step);
    }
}

namespace {

// Points a link field at a record as an edit in the open undo step: the
// record classes' links with their back-links, every other link field (a
// citation's source, a note or repository link) as a plain pointer.
bool gridLinkFieldTo(CDataNode *link, CRecordNode *record)
{
    if (!link || !record)
        return false;
    if (auto *assoc = dynamic_cast<CAssocNode *>(link)) {
        if (assoc->GetLinkedRecord())
            assoc->ClearValue();
        return assoc->LinkToRecord(record) == 1;
    }
    if (auto *plain = dynamic_cast<CGedcomReaderLink *>(link)) {
        plain->SetTarget(record);
        return plain->GetLinkedRecord() == record;
    }
    return false;
}

} // namespace

bool CTagGrid::LinkToNewRecord(CDataNode *link, int undoKind)
{
    const CTypeNode *target = link->GetFieldType() ? link->GetFieldType()->LinkTarget() : nullptr;
    CDataNode *root = target ? CDataNode::GetRecordRootByType(target) : nullptr;
    if (!IsLinkField(link) || !root)
        return false;
    CUndoStep step(undoKind, 2);
    auto *record = static_cast<CRecordNode *>(root->AddChild());
    if (!record || !gridLinkFieldTo(link, record)) {
        step.cancel();
        return false;
    }
    return true;
}

CDataNode *CTagGrid::PickExistingRecord(const CTypeNode *target, CDataNode *owner, int linkTypeId, bool *cancelled)
{
    *cancelled = true;
    // Individuals and families through the record sink (the link rules and
    // the family list live there); other kinds in the general picker.
    const CSchema *schema = GetDataTreeSchema();
    if (!target || !schema)
        return nullptr;
    CRecordUiSink &ui = GetRecordUiSink();
    CDataNode *chosen = nullptr;
    if (target == schema->RecordType(0)) {
        const CFamRec *family = dynamic_cast<const CFamRec *>(owner ? owner->GetOwnerRecord() : nullptr);
        const CIndRec *self = dynamic_cast<const CIndRec *>(owner ? owner->GetOwnerRecord() : nullptr);
        chosen = ui.PickIndividual(QStringLiteral("Select Individual"), linkTypeId, self, family);
    } else if (target == schema->RecordType(1)) {
        QList<CFamRec *> families;
        for (CDataNode *n = CDataNode::GetRecordRoot(1) ? CDataNode::GetRecordRoot(1)->GetFirstChild() : nullptr; n;
             n = n->GetNextSibling())
            if (auto *f = dynamic_cast<CFamRec *>(n))
                families.append(f);
        chosen = ui.PickFamily(QStringLiteral("Select Family"), families);
    } else {
        for (int kind = 2; kind < kRecordKindCount; ++kind)
            if (schema->RecordType(kind) == target) {
                chosen = PickRecordOfKind(this, QString(), kind);
                break;
            }
    }
    *cancelled = chosen == nullptr;
    return chosen;
}

bool CTagGrid::ExecuteCommand(int command, CDataNode *node, int kind)
{
    CloseEditor(false);
    ResetPendingSelection();
    if (!node)
        return false;
    bool done = false;
    try {
        switch (command) {
        case TagGridCmd::DeleteField: {
            CDataNode *parent = node->GetParent();
            if (!parent)
                break;
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::Delete, 0);
            done = parent->DeleteChild(node);
            if (done)
                CDataNode::BroadcastAndCommit();
            break;
        }
        case TagGridCmd::NewRecord: {
            CRecordNode *record = node->IsRecord() ? static_cast<CRecordNode *>(node) : node->GetOwnerRecord();
            CDataNode *root = node->IsListRoot() ? node : (record ? record->GetParent() : nullptr);
            if (!root)
                break;
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::CreateRecord, 2);
            CDataNode *created = root->AddChild();
            if (!created)
                break;
            // Its row goes after the record the command came from.
            CTreeBoxItem *after = record ? FindRecordRow(record) : nullptr;
            if (!after)
                after = Box()->GetLastTopLevelItem();
            AddRowFor(nullptr, after, created, 0);
            Box()->Refresh();
            StartPending(created, 1);
            CDataNode::BroadcastAndCommit();
            ApplyPendingSelection();
            done = true;
            break;
        }
        case TagGridCmd::DeleteLinkedRecord: {
            CRecordNode *linked = node->GetLinkedRecord();
            if (!linked)
                break;
            if (linked == m_node) {
                UtMessageBox(this, kCannotDeleteHere);
                break;
            }
            const QString label = editRecordLabel(linked);
            const QString question = QStringLiteral("Careful! You have elected to delete not just the link to the ") +
                label + QStringLiteral(" record, but also the actual ") + label +
                QStringLiteral(" record itself.  Are you sure that this is what you want to do?");
            if (UtMessageBox(this, question, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
                break;
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::DeleteRecord, 2);
            done = linked->GetParent() && linked->GetParent()->DeleteChild(linked);
            if (done)
                CDataNode::BroadcastAndCommit();
            break;
        }
        case TagGridCmd::ClearLink: {
            if (!node->GetLinkedRecord())
                break;
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::ClearLink, 0);
            CTreeBoxItem *caret = Box()->Caret();
            if (caret && editNodeOf(caret) == node && (caret->key & kRowLinkPart))
                SelectRow(caret, false, caret->selected, true);
            done = node->ClearValue();
            CDataNode::BroadcastAndCommit();
            break;
        }
        case TagGridCmd::Options:
        case TagGridCmd::Properties:
            if (command == TagGridCmd::Properties && Sink() && !Sink()->CanShowProperties(this))
                break;
            done = Sink() && Sink()->RunAppCommand(this, command);
            break;
        case TagGridCmd::PasteAutoCitation: {
            CUndoStep step(GridUndo::PasteAutoCitation, 0);
            break;
        }
        case TagGridCmd::ConfigureColumns:
            OnConfigureColumns();
            break;
        case TagGridCmd::OwnProperties:
            if (Sink())
                Sink()->OnProperties(this);
            done = true;
            break;
        case TagGridCmd::ViewInNoteWindow:
            if (node->GetTypeId() == kResearchNoteTypeId && Sink())
                done = Sink()->RunAppCommand(this, command);
            break;
        case TagGridCmd::Copy:
            done = CopySelected();
            break;
        case TagGridCmd::Paste:
            done = Paste();
            break;
        default:
            done = ExecuteAddCommand(command, node, kind);
            break;
        }
    } catch (...) {
        ResetPendingSelection();
        UtMessageBox(this, kProblemText);
    }
    ResetPendingSelection();
    return done;
}

bool CTagGrid::ExecuteAddCommand(int command, CDataNode *node, int kind)
{
    if (command <= TagGridCmd::ClearLink || !node)
        return false;
    const bool linkToNew = command >= TagGridCmd::FirstLinkToNew && command <= TagGridCmd::LastLinkToNew;
    const int typeId = command - (linkToNew ? TagGridCmd::LinkToNewOffset : TagGridCmd::AddFieldOffset);
    auto confirmAddLink = [](CDataNode *owner, int linkTypeId) {
        // A second parent family is possible but rarely meant.
        if (linkTypeId != TypeId::FAMC || !owner || !owner->IsRecord() || owner->GetTypeId() != TypeId::INDI)
            return true;
        bool has = false;
        for (CDataNode *c = owner->FindChild(TypeId::FAMC); c && !has; c = owner->FindChild(TypeId::FAMC, c))
            has = c->GetLinkedRecord() != nullptr;
        return !has || UtMessageBox(nullptr,
                                    QStringLiteral("This Individual record already has a Family (as child).  "
                                                   "Are you sure you want to add another one?"),
                                    QString(), kMbYesNo) == kIdYes;
    };

    if (kind == kApplyLink) {
        // A link field gets another record.
        const CTypeNode *type = node->GetFieldType();
        if (!type || type->TypeId() != typeId || !IsLinkField(node))
            return false;
        if (!node->GetLinkedRecord() && !confirmAddLink(node->GetParent(), typeId))
            return false;
        if (linkToNew) {
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::LinkToNew, 2);
            if (!LinkToNewRecord(node, GridUndo::LinkToNew))
                return false;
            StartPending(node, 2);
        } else {
            bool cancelled = true;
            CDataNode *chosen = PickExistingRecord(type->LinkTarget(), node, typeId, &cancelled);
            if (cancelled || !chosen)
                return false;
            CAppWaitCursor wait;
            CUndoStep step(GridUndo::LinkToExisting, 0);
            if (!gridLinkFieldTo(node, static_cast<CRecordNode *>(chosen))) {
                step.cancel();
                return false;
            }
            StartPending(node, 3);
        }
        CDataNode::BroadcastAndCommit();
        ApplyPendingSelection();
        return true;
    }

    CDataNode *target = kind == kApplyLinkedRecord ? node->GetLinkedRecord() : node;
    if (!target || !target->GetFieldType())
        return false;
    const CTypeNode *targetType = target->GetFieldType();
    const CTypeNode *type = targetType->FindChildById(typeId);

    // Flags: the record's flags field holds one entry per flag set. The flags
    // field's own command asks for a new flag.
    const CTypeNode *flagsType = targetType->FindChildById(TypeId::Flags);
    const CTypeNode *flagType = nullptr;
    if (typeId == TypeId::Flags && target->GetTypeId() == TypeId::Flags) {
        QString name, tag;
        if (!GetCustomFlagUiSink().AddCustomFlagDialog(&name, &tag, 0) || name.isEmpty())
            return false;
        bool created = false;
        flagType = GetFlagTypeForName(name, true, nullptr, &created);
        flagsType = targetType;
        target = target->GetParent();
        if (!flagType || !target)
            return false;
    } else if (!type || typeId == TypeId::Flags) {
        flagType = flagsType ? flagsType->FindChildById(typeId) : nullptr;
    }
    if (flagType) {
        if (!flagsType)
            return false;
        CAppWaitCursor wait;
        CUndoStep step(GridUndo::SetFlag, 0);
        CDataNode *flags = target->FindChild(TypeId::Flags);
        if (!flags)
            flags = target->AddChild(flagsType);
        if (!flags)
            return false;
        if (CDataNode *present = flags->FindChild(flagType->TypeId())) {
            // A flag that is set is cleared again (its menu item is checked).
            flags->DeleteChild(present);
            StartPending(flags, 4);
        } else {
            CDataNode *entry = flags->AddChild(flagType);
            if (!entry)
                return false;
            StartPending(entry, 4);
        }
        CDataNode::BroadcastAndCommit();
        ApplyPendingSelection();
        return true;
    }
    if (!type)
        return false;

    const bool isLink = type->ValueType() == kVtLink || type->ValueType() == kVtPlace;
    if (isLink && !confirmAddLink(target, typeId))
        return false;
    // Partner links need the individual's sex.
    if (isLink && typeId == TypeId::FAMS) {
        if (auto *person = dynamic_cast<CIndRec *>(target))
            if (!person->AskSexIfUnknown())
                return false;
    }
    if (isLink && !linkToNew) {
        bool cancelled = true;
        CDataNode *chosen = PickExistingRecord(type->LinkTarget(), target, typeId, &cancelled);
        if (cancelled || !chosen)
            return false;
        CAppWaitCursor wait;
        CUndoStep step(GridUndo::LinkToExisting, 0);
        CDataNode *link = target->AddChild(type);
        if (!gridLinkFieldTo(link, static_cast<CRecordNode *>(chosen))) {
            step.cancel();
            return false;
        }
        StartPending(link, 3);
        CDataNode::BroadcastAndCommit();
        ApplyPendingSelection();
        return true;
    }
    CAppWaitCursor wait;
    CUndoStep step(isLink ? int(GridUndo::LinkToNew) : int(CUndoLog::kAutoStep), isLink ? 2 : 0);
    CDataNode *field = target->AddChild(type);
    if (!field)
        return false;
    if (isLink) {
        if (!LinkToNewRecord(field, GridUndo::LinkToNew)) {
            step.cancel();
            return false;
        }
        StartPending(field, 2);
    } else {
        StartPending(field, 4);
    }
    CDataNode::BroadcastAndCommit();
    ApplyPendingSelection();
    return true;
}

void CTagGrid::OnConfigureColumns()
{
    if (Sink() && !Sink()->CanConfigureColumns(this))
        return;
    ConfigureColumns();
}

void CTagGrid::ConfigureColumns()
{
    // The Configure Columns dialog belongs to the named lists' work; the
    // owner runs it when it can.
    if (Sink() && Sink()->RunAppCommand(this, TagGridCmd::ConfigureColumns))
        return;
    UtMessageBox(this, QStringLiteral("You cannot configure the columns of this list."));
}

// ---------------------------------------------------------------- the change broadcast

bool CTagGrid::RowObjectGone(const CTreeBoxItem *row) const
{
    CDataNode *node = editNodeOf(row);
    if (!node)
        return !allowEmptyRows;
    if (node->IsDeleted())
        return true;
    if (!row->parent)
        return m_mode == 2 ? node->GetParent() != m_node : (!node->GetParent() && node != m_node);
    return false;
}

std::vector<std::pair<CDataNode *, bool>> CTagGrid::ChildrenToShow(CTreeBoxItem *row) const
{
    std::vector<std::pair<CDataNode *, bool>> out;
    CDataNode *object = editNodeOf(row);
    if (!object)
        return out;
    auto add = [&](CDataNode *from) {
        for (CDataNode *c = from->GetFirstChild(); c; c = c->GetNextSibling()) {
            bool back = false;
            if (c->IsDeleted() || !PassLinkFilter(c, object, &back))
                continue;
            out.emplace_back(c, back);
        }
    };
    add(object);
    if ((row->key & kRowLinkFollowed) && object->IsLinkType() && object->GetLinkedRecord())
        add(object->GetLinkedRecord());
    return out;
}

void CTagGrid::RefreshRowTree(CTreeBoxItem *parent, int depth)
{
    CTreeBox *box = Box();
    if (!parent) {
        // Top rows: those of deleted objects go, expanded ones are refreshed.
        // The object of the row eight on is asked for while this one is
        // looked at: in a long list each one is a wait for memory.
        CTreeBoxItem *ahead = box->HeadItem();
        for (int i = 0; ahead && i < 8; ++i)
            ahead = ahead->nextSibling;
        for (CTreeBoxItem *r = box->HeadItem(); r;) {
            if (ahead) {
                __builtin_prefetch(reinterpret_cast<const void *>(ahead->data));
                ahead = ahead->nextSibling;
            }
            CTreeBoxItem *next = r->nextSibling;
            if (RowObjectGone(r))
                box->DeleteItem(r);
            else if (r->expandState == 1 || (r->key & kRowLinkFollowed))
                RefreshRowTree(r, depth + 1);
            r = next;
        }
        return;
    }
    CDataNode *object = editNodeOf(parent);
    if ((parent->key & kRowLinkFollowed) && !(object && object->IsLinkType() && object->GetLinkedRecord())) {
        // The link was cleared: it is no longer followed.
        parent->key &= ~kRowLinkFollowed;
        if (parent->expandState == 1)
            box->DeleteItem(parent, false, true);
        parent->expandState = (object && object->HasVisibleChild()) ? 2 : 0;
    }
    if (parent->expandState != 1) {
        const bool expandable = object && (object->HasVisibleChild() || (object->IsLinkType() && object->GetLinkedRecord()));
        if (parent->expandState == 0 && expandable)
            parent->expandState = 2;
        else if (parent->expandState == 2 && !expandable)
            parent->expandState = 0;
        return;
    }
    // The rows in the order of the children to show: present rows move into
    // place, missing ones are made, those left over go.
    const auto wanted = ChildrenToShow(parent);
    std::unordered_set<CDataNode *> wantedSet;
    for (const auto &w : wanted)
        wantedSet.insert(w.first);
    for (CTreeBoxItem *r = parent->firstChild; r;) {
        CTreeBoxItem *next = r->nextSibling;
        if (!wantedSet.count(editNodeOf(r)))
            box->DeleteItem(r, false);
        r = next;
    }
    CTreeBoxItem *after = nullptr;
    for (const auto &w : wanted) {
        CTreeBoxItem *at = after ? after->nextSibling : parent->firstChild;
        CTreeBoxItem *row = nullptr;
        if (at && editNodeOf(at) == w.first) {
            row = at;
        } else if (CTreeBoxItem *found = box->FindChildByData(parent, reinterpret_cast<quintptr>(w.first))) {
            box->MoveItem(found, parent, after);
            row = found;
        } else {
            row = AddRowFor(parent, after, w.first, w.second ? quint32(kRowBackLink) : 0u);
        }
        if (row && (row->expandState == 1 || (row->key & kRowLinkFollowed)))
            RefreshRowTree(row, depth + 1);
        else if (row)
            RefreshRowTree(row, depth + 1);
        after = row;
    }
    if (!parent->firstChild)
        parent->expandState = (object && object->HasVisibleChild()) ? 2 : 0;
}

void CTagGrid::RefreshListRows()
{
    RefreshRowTree(nullptr, 0);
    // New records of the list's kind join at the end.
    const CTypeNode *listType = m_node ? m_node->GetFieldType() : nullptr;
    CTreeBoxItem *last = nullptr;
    QHash<quintptr, CTreeBoxItem *> map;
    bool mapped = false;
    for (CRecordNode *record : GetCommittedRecords()) {
        if (!record || record->IsDeleted() || !record->IsNew() || record->GetParent() != m_node)
            continue;
        if (listType && record->GetFieldType() != listType)
            continue;
        if (!mapped) {
            // The walks over the rows, only when a new record is to join.
            Box()->BuildDataMap(map);
            last = Box()->GetLastTopLevelItem();
            mapped = true;
        }
        if (map.contains(reinterpret_cast<quintptr>(record)))
            continue;
        last = AddRowFor(nullptr, last, record, 0);
        map.insert(reinterpret_cast<quintptr>(record), last);
    }
}

void CTagGrid::RefreshAddedRows()
{
    RefreshRowTree(nullptr, 0);
}

void CTagGrid::DoCommand(void *, BroadcastHint hint, void *)
{
    if (hint == BroadcastHint::RecordListOptionsChanged) {
        HideTip();
        SetGridPointFont(RecordWindowOptions().font);
        if (m_node && !keepColumns) {
            ResetColumns();
            SetRecordType(columnRecordType ? columnRecordType : m_node->GetFieldType());
        }
        Box()->viewport()->update();
        return;
    }
    HideTip();
    if (m_closePane
        && (hint == BroadcastHint::DataChanged || hint == BroadcastHint::ClearContents
            || hint == BroadcastHint::DataReloaded))
        m_closePane->OnUpdate();
    if (m_mode == 0 || (!m_node && m_mode != 3))
        return;
    switch (hint) {
    case BroadcastHint::DataChanged:
        try {
            if (m_mode == 1 && m_node && (m_node->IsDeleted() || (!m_node->GetParent() && m_node->IsRecord()))) {
                DeleteAllRows(true);
                break;
            }
            if (m_mode == 2)
                RefreshListRows();
            else
                RefreshAddedRows();
            Box()->Refresh();
            if (Box()->HasHiddenRows())
                Box()->ApplyHiddenRows();
            Box()->viewport()->update();
            UpdateMoveButtons();
            ApplyPendingSelection();
        } catch (...) {
            Box()->viewport()->update();
            UtMessageBox(this, QStringLiteral("Running low on memory"));
        }
        break;
    case BroadcastHint::ClearContents:
        DeleteAllRows(true);
        break;
    case BroadcastHint::DataReloaded:
        if (Box()->HeadItem())
            DeleteAllRows(false);
        if (m_mode == 2 && m_node) {
            Rebuild();
            if (restoreSortOnReload)
                RestoreSort();
            if (CTreeBoxItem *first = Box()->FirstShownItem())
                SelectRow(first, false, true, true);
        }
        break;
    case BroadcastHint::RecordDisplayChanged:
        Box()->viewport()->update();
        break;
    case BroadcastHint::NamedListsChanged:
        if (!namedListRefreshOff)
            Box()->viewport()->update();
        break;
    case BroadcastHint::ColumnsConfigured:
        if (!keepColumns) {
            ResetColumns();
            SetRecordType(columnRecordType ? columnRecordType : m_node ? m_node->GetFieldType() : nullptr);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- keys

bool CTagGrid::IsTypeAheadKey(int virtualKey, int keyFlags)
{
    if (keyFlags & CTreeBox::kKeyControl)
        return false;
    return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z');
}

bool CTagGrid::OnTypeAhead(QChar c)
{
    return OnTypeAhead(c, editClockMs());
}

bool CTagGrid::OnTypeAhead(QChar c, qint64 nowMs)
{
    if (!(c.isLetterOrNumber() || c == QLatin1Char(' ')))
        return false;
    const qint64 since = nowMs - m_typeAheadTime;
    if (m_typeAhead.isEmpty() || since > kTypeAheadPauseMs || since < 0)
        m_typeAhead.clear();
    m_typeAhead += c.toUpper();
    m_typeAheadTime = nowMs;
    CTreeBox *box = Box();
    CTreeBoxItem *caret = box->Caret();
    CTreeBoxItem *from = caret ? box->GetTopLevelAncestor(caret) : nullptr;
    // One letter again moves on from a selected top row.
    if (from && from == caret && caret->selected && m_typeAhead.size() == 1)
        from = from->nextSibling;
    const QString wanted = m_typeAhead;
    auto matches = [&](CTreeBoxItem *row) {
        if (row->hidden)
            return false;
        const QString label = LabelText(row);
        return label.size() >= wanted.size() && label.left(wanted.size()).toUpper() == wanted;
    };
    CTreeBoxItem *found = nullptr;
    for (CTreeBoxItem *r = from ? from : box->HeadItem(); r && !found; r = r->nextSibling)
        if (matches(r))
            found = r;
    for (CTreeBoxItem *r = box->HeadItem(); r && r != from && !found; r = r->nextSibling)
        if (matches(r))
            found = r;
    if (found) {
        SelectRow(found, false, true, true);
        box->EnsureVisible(found);
    }
    return true;
}

bool CTagGrid::OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags)
{
    if (!CTreeGrid::OnKeyDown(box, key, repeat, keyFlags))
        return false;
    const bool ctrl = keyFlags & CTreeBox::kKeyControl;
    const bool shift = keyFlags & CTreeBox::kKeyShift;
    const bool alt = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
    CTreeBoxItem *caret = box->Caret();
    CDataNode *object = editNodeOf(caret);
    const bool selected = caret && caret->selected;
    auto hasChildrenToShow = [&](CTreeBoxItem *row) {
        CDataNode *o = editNodeOf(row);
        if (!o)
            return false;
        if (o->HasVisibleChild())
            return true;
        return (row->key & kRowLinkFollowed) && o->GetLinkedRecord() && o->GetLinkedRecord()->HasVisibleChild();
    };
    switch (key) {
    case kVkTab:
        if (Sink() && Sink()->OnTab(this))
            return false;
        EditNextField(caret && (caret->key & kRowLinkPart));
        return false;
    case kVkReturn:
        if (caret && hasChildrenToShow(caret)) {
            CAppWaitCursor wait;
            box->ExpandItem(caret, caret->expandState != 1, 1);
        }
        return false;
    case kVkEscape:
        if (caret && (caret->key & kRowLinkPart) && IsLinkField(object) && !object->GetLinkedRecord())
            SelectRow(caret, false, caret->selected, true);
        return false;
    case kVkLeft:
        if (ctrl && caret && (caret->key & kRowLinkFollowed)) {
            if (caret->expandState == 1) {
                ToggleLink(caret);
            } else {
                caret->key &= ~kRowLinkFollowed;
                box->RedrawItem(caret);
            }
            return false;
        }
        return !ctrl;
    case kVkRight:
        if (ctrl && caret && IsLinkField(object) && object->GetLinkedRecord()
            && object->GetLinkedRecord()->HasVisibleChild()) {
            if (caret->key & kRowLinkFollowed) {
                if (caret->expandState != 1)
                    box->ExpandItem(caret, true, 1);
                if (caret->firstChild)
                    SelectRow(caret->firstChild, false, true, true);
            } else {
                CAppWaitCursor wait;
                ToggleLink(caret);
            }
            return false;
        }
        return true;
    case kVkDelete:
        if (mayDelete)
            DeleteSelected();
        return false;
    case kVkF1 + 1:   // F2
        if (!m_editor && editable && caret && selected) {
            if ((caret->key & kRowLinkPart) && IsLinkField(object)) {
                const Rect r = ValueRect(caret);
                ShowLinkMenu(caret, object->GetLinkedRecord(), r.left, r.bottom);
            } else {
                OpenEditorAt(caret);
            }
        }
        return false;
    case kVkF1 + 6:   // F7
        MoveFieldUp();
        return false;
    case kVkF1 + 7:   // F8
        MoveFieldDown();
        return false;
    default:
        break;
    }
    if (OnClipboardKey(key, keyFlags))
        return false;
    if (!alt && IsTypeAheadKey(key, keyFlags) && !shift) {
        OnTypeAhead(QChar(key));
        return false;
    }
    return true;
}
