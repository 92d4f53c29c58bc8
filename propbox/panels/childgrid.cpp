#include "propbox/panels/childgrid.h"

#include "model/records/famrec.h"
#include "propbox/panels/addlink.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlenum.h"
#include "propbox/datactlfactory.h"
#include "propbox/datactlname.h"
#include "propbox/panels/addpersonmenu.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/namedrelative.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/cloudiconwnd.h"
#include "ui/gridpane.h"
#include "ui/uiimages.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>

namespace {

struct ColumnDef
{
    const char *heading;
    const char *dataRef;
    int alignment;
    int units;     // fixed width in dialog units; 0: a share of the free width
    int percent;
};

constexpr ColumnDef kColumns[CQkChildGrid::ColumnCount] = {
    {QT_TRANSLATE_NOOP("CQkChildGrid", "Children"), "INDI.NAME", 0, 0, 70},
    {QT_TRANSLATE_NOOP("CQkChildGrid", "Sex"), "INDI.SEX", 2, 15, 0},
    {QT_TRANSLATE_NOOP("CQkChildGrid", "Birth"), "INDI.BIRT[preferred].DATE:COMPACT", 0, 0, 30},
    {QT_TRANSLATE_NOOP("CQkChildGrid", "Rel."), "INDI.FAMC", 2, 15, 0},
    {"", "", 2, -1, 0},
};

struct Relationship
{
    char letter;
    const char *word;
};

// Picture ids of the move buttons (data/ui/child-moves.svg).
constexpr int kImgMoveUp = 61915;
constexpr int kImgMoveDown = 61916;

constexpr Relationship kRelationships[] = {
    {'a', "adopted"}, {'b', "birth"}, {'d', "de facto"}, {'f', "foster"},
    {'i', "illegitimate"}, {'l', "lds sealing"}, {'s', "step"},
};

} // namespace

CQkChildGrid::CQkChildGrid(CQkPropPage *page, CPropertyDlg *owner, CQkSpouseTab *tab)
    : CGridBox(nullptr), m_page(page), m_owner(owner), m_tab(tab)
{
    setObjectName(QStringLiteral("childGrid"));
}

CQkChildGrid::~CQkChildGrid()
{
    if (m_owner)
        m_owner->RemoveEditor(this);
    EndCellEdit(true);
    SetSink(nullptr);
}

bool CQkChildGrid::CreateGrid(QWidget *parent, int id)
{
    m_goTo = UiLoadStripCell(QStringLiteral("goto-619.svg"), 0, QSize(8, 11));
    if (!Create(QRect(0, 0, 200, 80), parent, id, this, 8, 11,
                kAutoHideVertBar | kEditMode | kHeaderButtons | kLeftBorderLine | kHeaderStyle2 | kAutoVertBar))
        return false;
    setObjectName(QStringLiteral("childGrid"));
    setAcceptDrops(true);
    SetFont(parent->font(), false);
    const CTypeNode *indi = nullptr;
    for (int c = 0; c < ColumnCount; ++c) {
        const ColumnDef &def = kColumns[c];
        if (*def.dataRef) {
            auto path = std::make_unique<CDataRefPath>();
            if (path->Parse(QString::fromLatin1(def.dataRef), indi))
                m_paths[size_t(c)] = std::move(path);
        }
        const int width = def.units > 0 ? (m_page ? m_page->DluToPixelsX(def.units) : def.units * 2)
                          : def.units < 0 ? GetNarrowColumnWidth()
                                          : 60;
        InsertColumn(*def.heading ? tr(def.heading) : QString(), width, def.alignment, c);
    }
    DisableHeaderClicks();
    // The header's two buttons move the current child: up and down arrows.
    UiRegisterImage(kImgMoveUp, QStringLiteral("child-moves.svg"), 0, 2, QSize(9, 11));
    UiRegisterImage(kImgMoveDown, QStringLiteral("child-moves.svg"), 2, 2, QSize(9, 11));
    for (const bool up : {true, false})
        if (CUButton *b = MoveButton(up)) {
            b->SetBitmaps(up ? kImgMoveUp : kImgMoveDown, 0, 0);
            b->setToolTip(up ? tr("Move the child up") : tr("Move the child down"));
            // A click takes the focus to the button itself: else it goes on
            // to the grid, which would open its first cell and so make the
            // first child the one to move.
            b->setFocusPolicy(Qt::StrongFocus);
        }
    m_addLink = new CPdAddLink([this](const QPoint &at) { ShowAddChildMenu(at); }, Pane());
    m_addLink->setObjectName(QStringLiteral("addChildLink"));
    m_addLink->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("Add Child")));
    m_addLink->show();
    UpdateMoveButtons();
    return true;
}

CUButton *CQkChildGrid::MoveButton(bool up) const
{
    return findChild<CUButton *>(QString::number(up ? kIdButton1 : kIdButton2), Qt::FindDirectChildrenOnly);
}

const CDataRefPath *CQkChildGrid::ColumnPath(int column) const
{
    return column >= 0 && column < ColumnCount ? m_paths[size_t(column)].get() : nullptr;
}

// ---------------------------------------------------------------- rows

std::vector<CIndRec *> CQkChildGrid::FamilyChildren() const
{
    std::vector<CIndRec *> out;
    if (m_family)
        for (CIndRec *child = m_family->GetNextChild(nullptr); child; child = m_family->GetNextChild(child)) {
            if (std::find(out.begin(), out.end(), child) != out.end())
                break;   // a child linked twice: once is enough
            out.push_back(child);
        }
    return out;
}

void CQkChildGrid::Reload()
{
    if (m_reloading)
        return;
    QScopedValueRollback<bool> reloading(m_reloading, true);
    const CIndRec *current = CurrentChild();
    EndCellEdit(true);
    m_editChild = nullptr;
    m_editColumn = -1;
    m_family = m_tab ? m_tab->GetSelectedFamily() : nullptr;
    std::vector<void *> rows;
    for (CIndRec *child : FamilyChildren())
        rows.push_back(child);
    SetRows(std::move(rows));
    if (GetColumnRecord(ColName))
        SetColumn(ColName, ChildrenHeading(), 0, ColName, false);
    SizeColumns();
    SetCurrentChild(current);
    PlaceAddLink();
    RedrawAll();
}

void CQkChildGrid::OnRecordUpdate()
{
    if (m_reloading)
        return;
    if (m_tab && m_family == m_tab->GetSelectedFamily()) {
        const std::vector<CIndRec *> now = FamilyChildren();
        bool same = int(now.size()) == GetRowCount();
        for (size_t i = 0; same && i < now.size(); ++i)
            same = GetRowData(int(i)) == now[i];
        if (same) {
            for (int r = 0; r < GetRowCount(); ++r)
                InvalidateCell(r, -1, false, false);
            RedrawAll();
            return;
        }
    }
    if (m_committing)
        return;
    Reload();
}

CIndRec *CQkChildGrid::ChildAt(int row) const
{
    return static_cast<CIndRec *>(GetRowData(row));
}

CIndRec *CQkChildGrid::CurrentChild() const
{
    return ChildAt(GetAnchor().y);
}

void CQkChildGrid::SetCurrentChild(const CIndRec *child)
{
    const int row = child ? FindRow(child) : -1;
    // Only the caret: no cell opens.
    QScopedValueRollback<bool> focusing(m_focusing, true);
    SetCaret(row, row >= 0 ? ColName : -1, false, true);
    if (row >= 0)
        EnsureRowVisible(row);
    UpdateMoveButtons();
}

QString CQkChildGrid::ChildrenHeading() const
{
    return GetRowCount() > 0 ? tr("Children: %1").arg(GetRowCount()) : tr("Children");
}

QString CQkChildGrid::CellText(int row, int column) const
{
    const CIndRec *child = ChildAt(row);
    const CDataRefPath *path = ColumnPath(column);
    if (!child || !path)
        return QString();
    const CDataNode *node = path->Evaluate(const_cast<CIndRec *>(child));
    if (!node)
        return QString();
    const CTypeNode *type = node->GetFieldType();
    const int typeId = type ? type->TypeId() : 0;
    if (typeId == TypeId::SEX) {
        const int sex = child->GetSex();
        return sex == kSexMale ? QStringLiteral("M") : sex == kSexFemale ? QStringLiteral("F")
                               : sex == kSexUnknown ? QStringLiteral("U") : QString();
    }
    if (typeId == TypeId::FAMC) {
        QString code;
        if (m_family)
            child->GetChildRelationship(m_family, &code);
        return code;
    }
    if (path->GetFormatCode() != 0)
        return node->GetTextShared(path->GetFormatCode());
    QString text;
    node->GetDisplayText(text);
    return text;
}

QString CQkChildGrid::GetCellText(CGridBox *, QPixmap *bitmap, int *, int *, int row, int column, void *, int,
                                  CGridPane *, QPainter *painter)
{
    if (!ColumnPath(column)) {
        if (painter && bitmap && ChildAt(row))
            *bitmap = m_goTo;
        return QString();
    }
    return CellText(row, column);
}

// ---------------------------------------------------------------- the relationship codes

QString CQkChildGrid::GetRelationshipWord(QChar letter)
{
    for (const Relationship &r : kRelationships)
        if (letter == QLatin1Char(r.letter))
            return tr(r.word);
    return tr("birth");
}

QString CQkChildGrid::MoreOptionsItem()
{
    return tr("<more options...>");
}

QString CQkChildGrid::ClearItem()
{
    return tr("<clear>");
}

void CQkChildGrid::FillRelationshipItems(CDataCtlEnum *ctl, const QString &code)
{
    if (!ctl)
        return;
    ctl->CloseDropList();
    ctl->SetFillFromType(false);
    ctl->ResetItems();
    // The list says what each code means; the closed control shows the code.
    ctl->SetListShowsItemTexts(true);
    const auto add = [ctl](const QString &item, const QString &display) {
        const int index = ctl->AddItem(item);
        QStringList &shown = ctl->GetDisplayItems();
        if (index >= 0 && index < shown.size())
            shown[index] = display;
    };
    for (const Relationship &r : kRelationships) {
        const QString letter = QString(QLatin1Char(r.letter));
        add(letter + u'=' + tr(r.word), letter);
    }
    if (code.size() == 2)
        add(code + u'=' + GetRelationshipWord(code[0]) + QStringLiteral(" & ") + GetRelationshipWord(code[1]), code);
    add(MoreOptionsItem(), QStringLiteral(" "));
    add(ClearItem(), QStringLiteral(" "));
    ctl->ResyncItems();
}

bool CQkChildGrid::SaveRelationshipFromEditor(CDataCtlEnum *ctl, CIndRec *child, CFamRec *family)
{
    if (!ctl || !child || !family || !ctl->IsModified())
        return false;
    const int picked = ctl->SelectedItem();
    if (picked < 0 || ctl->GetItemText(picked) == MoreOptionsItem())
        return false;
    const QString code = ctl->GetDisplayText(picked).trimmed();
    QString before;
    child->GetChildRelationship(family, &before);
    ctl->ClearChanged();
    if (code == before)
        return false;
    bool done = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        done = child->SetChildRelationship(family, code, false);
    }
    CDataNode::BroadcastAndCommit();
    return done;
}

void CQkChildGrid::LoadRelationshipEditor(CIndRec *child)
{
    auto *ctl = qobject_cast<CDataCtlEnum *>(m_editor);
    if (!ctl)
        return;
    QString code;
    if (child && m_family)
        child->GetChildRelationship(m_family, &code);
    ctl->SelectItem(code.isEmpty() ? CDataCtlEnum::kNoSelection : ctl->FindItem(code));
    ctl->ClearChanged();
}

bool CQkChildGrid::RunMoreOptions(CDataCtlEnum *ctl)
{
    CIndRec *child = m_editChild;
    CFamRec *family = m_family;
    if (!child || !family || !child->FindParentFamilyLink(family))
        return false;
    QString before;
    child->GetChildRelationship(family, &before);
    CPedigreeDlg dialog(this, before.isEmpty() ? QChar() : before[0], before.size() > 1 ? before[1] : QChar());
    // The editor shows the present code while the dialog runs.
    LoadRelationshipEditor(child);
    ctl->SetBusyFlag(true);
    const bool ok = RunRecordDialog(&dialog) == QDialog::Accepted;
    // The dialog may have outlived the grid's editor (a broadcast meanwhile).
    if (m_editor != ctl)
        return true;
    if (ok) {
        const QString letters = dialog.Letters();
        FillRelationshipItems(ctl, letters);
        if (letters != before) {
            {
                CUndoStep step(CUndoLog::kAutoStep);
                QScopedValueRollback<bool> committing(m_committing, true);
                child->SetChildRelationship(family, letters, false);
            }
            QScopedValueRollback<bool> committing(m_committing, true);
            CDataNode::BroadcastAndCommit();
        }
    }
    if (m_editor == ctl) {
        LoadRelationshipEditor(child);
        ctl->SetBusyFlag(false);
        ctl->setFocus();
    }
    InvalidateCell(FindRow(child), ColRel, true, false);
    return true;
}

// ---------------------------------------------------------------- cell editing

bool CQkChildGrid::QueryEndEdit(CGridBox *, int, int, void *, int, const Rect &)
{
    return true;
}

bool CQkChildGrid::OpenCell(int row, int column)
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return false;
    // A control still open elsewhere gives its value first.
    if (m_editor)
        EndEdit();
    SetCaret(row, column, false, true);
    return m_editor != nullptr;
}

int CQkChildGrid::BeginEdit(CGridBox *, CGridPane *pane, int row, int column, void *rowData, int, const Rect &cell)
{
    if (m_editor || m_focusing || m_reloading)
        return 0;
    auto *child = static_cast<CIndRec *>(rowData);
    m_editChild = child;
    m_editColumn = column;
    m_editRow = row;
    const CDataRefPath *path = ColumnPath(column);
    if (!path || !child)
        return 0;
    const CTypeNode *type = path->GetLastFieldType();
    if (!type)
        return 0;
    const bool relationship = type->TypeId() == TypeId::FAMC;
    const bool enumeration = relationship || type->ValueType() == kVtEnum;
    Rect rect = cell;
    if (!enumeration) {
        const int margin = QLineEdit().textMargins().left() + 1;
        rect.left += std::max(0, 3 - margin);
        rect.top += 0;
        rect.right = std::max(rect.right, rect.left);
    }
    CDataCtl *ctl = relationship ? new CDataCtlEnum : CreateDataCtlByClass(type->ControlClassName());
    if (!ctl)
        return 0;
    auto *copy = relationship ? nullptr : new CDataRefPath(*path);
    if (!ctl->Create(true, rect, pane, nullptr, kEditorId, &Font(), this, copy, CDataCtl::StyleBorderless)) {
        delete ctl;
        return 0;
    }
    ctl->setObjectName(QStringLiteral("childCellEditor"));
    // A drop-down in a cell shows its value without a button; the list opens
    // on a click or the keyboard.
    if (auto *e = qobject_cast<CDataCtlEnum *>(ctl)) {
        e->SetNoButton(true);
        e->SetWidenList(true);
        e->SetCentredText(kColumns[column].alignment == 2);
    }
    m_editor = ctl;
    m_editorOffset = QPoint(rect.left - cell.left, rect.top - cell.top);
    try {
        if (relationship) {
            QString code;
            if (m_family)
                child->GetChildRelationship(m_family, &code);
            FillRelationshipItems(static_cast<CDataCtlEnum *>(ctl), code);
            LoadRelationshipEditor(child);
        } else {
            if (type->TypeId() == TypeId::SEX)
                if (auto *e = qobject_cast<CDataCtlEnum *>(ctl)) {
                    QStringList &shown = e->GetDisplayItems();
                    const QStringList letters{QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("U"),
                                              QString()};
                    for (int i = 0; i < shown.size() && i < letters.size(); ++i)
                        shown[i] = letters[i];
                    e->ResyncItems();
                }
            CDataNode *node = path->Evaluate(child);
            ctl->SetNode(node);
            if (node) {
                node->LoadEditor(ctl, false, false);
                if (m_newRow && qobject_cast<CDataCtlName *>(ctl)) {
                    QString text;
                    ctl->GetEditText(text);
                    if (text.startsWith(u'/'))
                        ctl->SetEditText(u' ' + text);
                }
            } else {
                ctl->Clear();
            }
            ctl->ClearModified();
        }
        ctl->show();
        if (CQkScrollablePanel *panel = CQkScrollablePanel::FindPanel(this))
            panel->ScrollIntoView(ctl);
    } catch (...) {
    }
    return 1;
}

void CQkChildGrid::OnEditClick(CGridBox *, int screenX, int screenY)
{
    if (!m_editor)
        return;
    m_editor->setFocus(Qt::MouseFocusReason);
    if (auto *e = qobject_cast<CDataCtlEnum *>(m_editor)) {
        e->OpenDropList();
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor->GetEditWnd())) {
        edit->setFocus(Qt::MouseFocusReason);
        const QPoint at = edit->mapFromGlobal(QPoint(screenX, screenY));
        edit->setCursorPosition(std::clamp(edit->cursorPositionAt(at), 0, int(edit->text().size())));
    }
}

int CQkChildGrid::EndEdit(CGridBox *, int, int, bool save)
{
    if (m_editor && save && !m_editor->IsEnding())
        OnCtlCommit(m_editor, nullptr, true, false);
    EndCellEdit(true);
    return 0;
}

void CQkChildGrid::EndCellEdit(bool keepButtons)
{
    HideCellTip();
    CDataCtl *ctl = m_editor;
    m_editor = nullptr;
    if (ctl) {
        ctl->SetSink(nullptr);
        ctl->EndEdit(CDataCtl::EndDiscard);
    }
    if (!keepButtons)
        UpdateMoveButtons();
}

void CQkChildGrid::CheckCellEditorFocus()
{
    if (!m_editor)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus != m_editor && !(focus && m_editor->isAncestorOf(focus)))
        EndCellEdit(false);
}

void CQkChildGrid::PlaceCellEditor()
{
    if (!m_editor || m_editRow < 0)
        return;
    Rect cell;
    if (!Pane()->GetCellRect(&cell, m_editRow, m_editColumn, true))
        return;
    m_editor->move(cell.left + m_editorOffset.x(), cell.top + m_editorOffset.y());
    m_editor->resize(std::max(1, cell.Width() - m_editorOffset.x()), cell.Height() - m_editorOffset.y());
}

void CQkChildGrid::SelectChildRow(CIndRec *child)
{
    const int row = child ? FindRow(child) : (GetRowCount() > 0 ? 0 : -1);
    if (row < 0)
        return;
    QScopedValueRollback<bool> newRow(m_newRow, true);
    EnsureRowVisible(row);
    if (OpenCell(row, ColName) && m_editor)
        m_editor->setFocus();
}

// ---------------------------------------------------------------- committing

void CQkChildGrid::CommitCell(CDataCtl *ctl, bool nodeChanged)
{
    CIndRec *child = m_editChild;
    if (!ctl->GetRefPath()) {
        SaveRelationshipFromEditor(qobject_cast<CDataCtlEnum *>(ctl), child, m_family);
        return;
    }
    // A date that changed may put the child's events out of order; a cell
    // left as it was changes nothing.
    CUndoStep step(CUndoLog::kAutoStep);
    m_owner->ApplyFieldEditAndReorder(child, ctl, nodeChanged);
}

void CQkChildGrid::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    if (m_reloading || m_focusing || m_committing || !m_owner || !m_editChild || !ctl)
        return;
    {
        QScopedValueRollback<bool> committing(m_committing, true);
        CommitCell(ctl, nodeChanged);
    }
    InvalidateCell(FindRow(m_editChild), m_editColumn, true, false);
    if (!applyNow && !ctl->IsEnding() && ctl == m_editor && QApplication::activeWindow()) {
        QWidget *w = newFocus;
        while (w && w != ctl)
            w = w->parentWidget();
        if (!w)
            EndCellEdit(false);
    }
}

bool CQkChildGrid::OnCtlKey(CDataCtl *ctl, int key)
{
    switch (key) {
    case KeyEnter:
        ctl->PrepareCommit();
        OnCtlCommit(ctl, nullptr, true, false);
        return true;
    case KeyEscape:
        if (ctl == m_editor) {
            EndCellEdit(false);
            Pane()->setFocus();
        }
        return true;
    default:
        return false;
    }
}

bool CQkChildGrid::OnEnumSelChanged(CDataCtl *ctl)
{
    auto *e = qobject_cast<CDataCtlEnum *>(ctl);
    if (!e || ctl->GetRefPath() || !m_family || !m_editChild)
        return false;
    if (e->GetItemText(e->SelectedItem()) != MoreOptionsItem())
        return false;
    return RunMoreOptions(e);
}

bool CQkChildGrid::OnCtlValidate(CDataCtl *ctl)
{
    if (ctl != m_editor || !m_editChild)
        return true;
    const bool ok = ctl->Validate();
    if (!ok && !ctl->isAncestorOf(QApplication::focusWidget()))
        ctl->setFocus();
    return ok;
}

bool CQkChildGrid::OnCtlTab(CDataCtl *ctl)
{
    if (!m_editor || ctl != m_editor || GetRowCount() == 0)
        return false;
    const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    int row = m_editRow;
    int column = m_editColumn;
    OnCtlCommit(ctl, this, true, false);
    // The go-to column holds no editor: Tab passes over it.
    do {
        if (back) {
            if (--column < 0) {
                column = ColRel;
                --row;
            }
        } else if (++column > ColRel) {
            column = ColName;
            ++row;
        }
    } while (column == ColGoTo);
    if (row < 0 || row >= GetRowCount()) {
        EndCellEdit(false);
        if (!back) {
            // After the last row: the "Add Child" link.
            m_addLink->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Before the first cell: the window before the grid (the grid
        // itself would open the first cell again).
        QWidget *w = previousInFocusChain();
        while (w && w != this
               && (isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()))
            w = w->previousInFocusChain();
        if (w && w != this)
            w->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (OpenCell(row, column) && m_editor) {
        QScopedValueRollback<bool> focusing(m_focusing, true);
        m_editor->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void CQkChildGrid::OnCtlDestroyed(CDataCtl *ctl)
{
    if (ctl == m_editor)
        m_editor = nullptr;
}

void CQkChildGrid::OnCtlSetFocus(CDataCtl *ctl)
{
    if (CQkScrollablePanel *panel = CQkScrollablePanel::FindPanel(this))
        panel->ScrollIntoView(ctl);
    if (m_owner) {
        m_owner->SetActiveEditor(this, true, false, false);
        m_owner->RememberFocusPath();
    }
}

void CQkChildGrid::GetRecordContext(CDataCtl *, CDataNode **record, const CTypeNode **factType)
{
    *record = m_editChild;
    *factType = nullptr;
}

void CQkChildGrid::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *node = nullptr;
    *path = nullptr;
    if (m_editor) {
        *record = m_editChild;
        *path = m_editor->GetRefPath();
        *node = m_editChild && *path ? (*path)->Evaluate(m_editChild) : m_editChild;
        return;
    }
    const CDataRefPath *columnPath = ColumnPath(m_editColumn);
    if (!m_editChild)
        return;
    if (!columnPath) {
        *node = m_editChild;
        return;
    }
    const CTypeNode *type = columnPath->GetLastFieldType();
    if (type && type->TypeId() == TypeId::SEX) {
        *node = m_editChild;
    } else if (type && type->TypeId() == TypeId::DATE) {
        if (CDataNode *date = columnPath->Evaluate(m_editChild))
            *node = date->GetParent();
    }
}

void CQkChildGrid::EndEdit()
{
    if (!m_editor)
        return;
    OnCtlCommit(m_editor, nullptr, true, false);
    if (!m_reloading) {
        QScopedValueRollback<bool> reloading(m_reloading, true);
        EndCellEdit(false);
    }
}

// ---------------------------------------------------------------- moves, links, mouse and keys

bool CQkChildGrid::CanMove(bool up) const
{
    const int row = GetAnchor().y;
    if (row < 0 || row >= GetRowCount())
        return false;
    return up ? row > 0 : row + 1 < GetRowCount();
}

void CQkChildGrid::UpdateMoveButtons()
{
    for (const bool up : {true, false})
        if (CUButton *b = MoveButton(up))
            b->setEnabled(CanMove(up));
}

bool CQkChildGrid::MoveCurrentChild(bool up)
{
    // The child and column of the open cell, taken before its commit closes
    // it: the focus leaving the closed editor must not make another row
    // current (the grid would open its first cell on getting the focus).
    CIndRec *child = m_editor && m_editChild ? m_editChild : CurrentChild();
    const int column = std::max(0, std::min(m_editor ? m_editColumn : GetAnchor().x, int(ColRel)));
    if (m_owner) {
        QScopedValueRollback<bool> focusing(m_focusing, true);
        m_owner->CommitEdits(true);
    }
    CFamRec *family = m_family;
    const int at = child ? FindRow(child) : -1;
    if (at >= 0 && at != GetAnchor().y) {
        QScopedValueRollback<bool> focusing(m_focusing, true);
        SetCaret(at, column, false, true);
    }
    if (!child || !family || at < 0 || !CanMove(up)) {
        if (m_owner)
            m_owner->RestoreFocusAfterCommand();
        return false;
    }
    bool moved = false;
    try {
        CUndoStep step(CUndoLog::kAutoStep);
        moved = up ? family->MoveChildUp(child, false) : family->MoveChildDown(child, false);
    } catch (...) {
        moved = false;
    }
    CDataNode::BroadcastAndCommit();
    Reload();
    const int row = FindRow(child);
    if (row >= 0 && OpenCell(row, column) && m_editor)
        m_editor->setFocus();
    UpdateMoveButtons();
    if (m_owner)
        m_owner->RestoreFocusAfterCommand();
    return moved;
}

void CQkChildGrid::OnButtonClicked(CUButton *button)
{
    if (button == MoveButton(true))
        MoveCurrentChild(true);
    else if (button == MoveButton(false))
        MoveCurrentChild(false);
}

void CQkChildGrid::OnSelChanged(CGridBox *)
{
    UpdateMoveButtons();
}

void CQkChildGrid::ShowChild(int row)
{
    if (CIndRec *child = ChildAt(row); child && m_owner) {
        EndCellEdit(false);
        m_owner->ShowRecord(child, true);
    }
}

bool CQkChildGrid::OnLButtonDown(CGridBox *, CGridPane *pane, int x, int y)
{
    int row = -1, column = -1;
    pane->HitTest(Point(x, y), &row, &column);
    if (row >= 0 && column == ColGoTo) {
        ShowChild(row);
        return true;
    }
    return false;
}

bool CQkChildGrid::OnMouseMove(CGridBox *, CGridPane *pane, int, int x, int y)
{
    // The hand over the go-to buttons, the I-beam over typed cells.
    int row = -1, column = -1;
    pane->HitTest(Point(x, y), &row, &column);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (row >= 0 && column == ColGoTo) {
        shape = Qt::PointingHandCursor;
    } else if (row >= 0 && column >= 0) {
        const CDataRefPath *path = ColumnPath(column);
        const CTypeNode *type = path ? path->GetLastFieldType() : nullptr;
        const int kind = type ? type->ValueType() : 0;
        if (type && type->TypeId() != TypeId::FAMC && kind >= 1 && kind <= 14 && kind != kVtAtomPlaceR
            && (kind < kVtEnum || kind > kVtRecord))
            shape = Qt::IBeamCursor;
    }
    if (pane->cursor().shape() != shape)
        pane->setCursor(shape);
    return false;
}

bool CQkChildGrid::OnKeyDown(CGridBox *, int key)
{
    const int row = GetAnchor().y;
    const int column = GetAnchor().x;
    if ((key == kVkReturn || key == kVkSpace) && row >= 0) {
        if (column == ColGoTo)
            ShowChild(row);
        else
            OpenCell(row, column);
        return true;
    }
    return false;
}

void CQkChildGrid::ShowAddChildMenu(const QPoint &globalPos)
{
    if (m_tab)
        m_tab->ShowAddChildMenu(globalPos);
}

bool CQkChildGrid::OnSetFocus(CGridBox *, QWidget *)
{
    if (m_focusing)
        return false;
    if (GetRowCount() == 0) {
        m_addLink->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Tabbing into the grid opens the first name.
    if (!m_editor && !OpenCell(0, ColName))
        return false;
    if (m_editor) {
        QScopedValueRollback<bool> focusing(m_focusing, true);
        m_editor->setFocus(Qt::TabFocusReason);
    }
    return true;
}

bool CQkChildGrid::ShowCtlTip(CDataCtl *ctl, const QString &text)
{
    if (ctl != m_editor || text.isEmpty())
        return false;
    m_tipText = text;
    // Shown once the control's own handling is over.
    QMetaObject::invokeMethod(this, [this] {
        if (m_editor && !m_tipText.isEmpty())
            UiShowTrackingTip(m_editor, m_tipText);
    }, Qt::QueuedConnection);
    return true;
}

void CQkChildGrid::HideCellTip()
{
    if (m_tipText.isEmpty())
        return;
    m_tipText.clear();
    UiHideTrackingTip(nullptr);
}

// ---------------------------------------------------------------- layout and painting

void CQkChildGrid::SizeColumns()
{
    if (GetColumnCount() != ColumnCount || !Pane())
        return;
    int fixed = 0;
    for (int c = 0; c < ColumnCount; ++c)
        if (kColumns[c].percent == 0)
            fixed += GetColumnWidth(c);
    const int free = std::max(40, Pane()->width() - fixed - (ColumnCount - 1));
    for (int c = 0; c < ColumnCount; ++c)
        if (kColumns[c].percent > 0)
            SetColumnWidth(c, free * kColumns[c].percent / 100);
    PlaceCellEditor();
}

void CQkChildGrid::PlaceAddLink()
{
    if (!m_addLink || !Pane())
        return;
    const QSize size = m_addLink->sizeHint();
    const int rows = std::max(0, GetRowCount() - TopRow());
    const int top = (GetRowCount() > 0 ? rows * RowHeight() + 1 : 0) + TextTop();
    const int left = std::max(0, (Pane()->width() - size.width()) / 2);
    m_addLink->setGeometry(left, top, size.width(), size.height());
}

void CQkChildGrid::OnResized(CGridBox *, CGridPane *)
{
    SizeColumns();
    PlaceAddLink();
}

void CQkChildGrid::OnColumnResizing(CGridBox *, int, int)
{
    PlaceCellEditor();
}

void CQkChildGrid::OnColumnResized(CGridBox *, int)
{
    PlaceCellEditor();
}

void CQkChildGrid::OnVScrollEnd(CGridBox *)
{
    HideCellTip();
    PlaceCellEditor();
    PlaceAddLink();
}

void CQkChildGrid::DrawBelowRows(CGridBox *, CGridPane *, QPainter *, int)
{
    PlaceAddLink();
}

void CQkChildGrid::paintEvent(QPaintEvent *event)
{
    CGridBox::paintEvent(event);
    if (m_dropAccepted) {
        QPainter painter(this);
        painter.setPen(QPen(palette().highlight().color(), 5));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

// ---------------------------------------------------------------- dropped names

CIndRec *CQkChildGrid::DropName(const QString &text)
{
    CIndRec *individual = m_owner ? dynamic_cast<CIndRec *>(m_owner->GetRecord()) : nullptr;
    if (!individual)
        return nullptr;
    QString name = text;
    name.remove(u'\r');
    name.remove(u'\n');
    CIndRec *child = AddNamedRelative(this, 0, name.trimmed(), m_family, individual);
    if (!child)
        return nullptr;
    // The broadcast reloaded the tab (a new family selects its tab).
    if (FindRow(child) < 0)
        Reload();
    const int row = FindRow(child);
    if (row >= 0) {
        EnsureRowVisible(row);
        if (OpenCell(row, ColName) && m_editor)
            m_editor->setFocus();
    }
    return child;
}

void CQkChildGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_owner) {
        m_owner->CommitEdits(true);
        EndCellEdit(false);
    }
    m_dropAccepted = m_owner && m_owner->GetRecord() && event->mimeData()->hasText();
    if (m_dropAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    update();
}

void CQkChildGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CQkChildGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event);
    m_dropAccepted = false;
    update();
}

void CQkChildGrid::dropEvent(QDropEvent *event)
{
    const bool accepted = m_dropAccepted;
    m_dropAccepted = false;
    update();
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropName(event->mimeData()->text());
}
