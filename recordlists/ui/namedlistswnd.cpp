#include "recordlists/ui/namedlistswnd.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/schema/typenode.h"
#include "model/tree/recordrefs.h"
#include "prefs/prefvalues.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/namedlistdlgs.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/treebox.h"
#include "ui/virtualkey.h"

#include <QSet>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

CRecordNode *NamedListsAsRecord(CDataNode *node)
{
    return node && node->IsRecord() ? static_cast<CRecordNode *>(node) : nullptr;
}

// The record rows of the grid's selection, in display order.
std::vector<CTreeBoxItem *> NamedListsSelectedRecordRows(const CTagGrid *grid)
{
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = grid->Box()->GetNextSelectedItem(nullptr); row;
         row = grid->Box()->GetNextSelectedItem(row))
        if (row->level == 0 && NamedListsAsRecord(grid->RowObject(row)))
            rows.push_back(row);
    return rows;
}

} // namespace

void ShowNamedListInGrid(const CNamedList &list, CTagGrid *grid)
{
    if (!grid)
        return;
    grid->DeleteAllRows();
    QHash<quintptr, CTreeBoxItem *> shown;
    CTreeBoxItem *last = nullptr;
    for (const CNamedListItem &item : list.GetItems())
        if (item.record)
            grid->AddRecordRow(item.record, &last, false, false, true, false, &shown);
    grid->Box()->Refresh();
}

// ---------------------------------------------------------------------------
// Creation

CNamedListsWnd::CNamedListsWnd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NamedListsWnd"));
}

CNamedListsWnd::~CNamedListsWnd()
{
    // The grid and the box call back into this object while they go.
    m_sink = nullptr;
    delete m_grid;
    m_grid = nullptr;
    delete m_box;
    m_box = nullptr;
}

bool CNamedListsWnd::Create(CNameListsWndSink *sink)
{
    if (m_splitter)
        return false;
    m_sink = sink;
    m_splitter = new CUSplitterWnd(this);
    m_splitter->Create(this, CUSplitterWnd::kStacked, true, this);
    m_splitter->liveDrag = true;
    m_splitter->redrawAtOnce = true;

    m_box = new CColBox;
    m_box->Create(CTreeBox::kStyleFullRowSelect, bordered, Rect(0, 0, 200, 80), m_splitter, kBoxId, this);
    m_box->setObjectName(QString::number(kBoxId));
    const int edges[] = {120, 170, -1};
    m_box->SetColumns(QStringLiteral("Named List\tItems\tEditable\t"), 0, 3, edges);
    m_box->Tree()->emptyText = QStringLiteral("No Named Lists");

    m_grid = new CTagGrid(m_splitter);
    m_grid->Create(bordered, 0, Rect(0, 0, 200, 200), m_splitter, kGridId, false, 0, 0, this, true, false, 0, false,
                   0);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->editable = false;
    m_grid->fitColumns = true;
    m_grid->recordCommandsWhenReadOnly = false;
    m_grid->setEnabled(false);
    if (acceptsDrops)
        m_grid->RegisterDropTarget();
    m_box->SetFont(m_grid->font(), false);

    m_note = new CQkEditMulti(m_splitter);
    m_note->setObjectName(QString::number(kNoteId));
    m_note->owner = this;
    m_note->setFrameShape(bordered ? QFrame::StyledPanel : QFrame::NoFrame);
    m_note->setReadOnly(true);
    m_note->installEventFilter(this);
    // The box's columns follow its own width, which the splitter sets after
    // the pane's resize (or only once a hidden pane is shown).
    m_box->Tree()->viewport()->installEventFilter(this);

    m_splitter->AddPane(30, m_box);
    m_splitter->AddPane(50, m_grid);
    m_splitter->AddPane(20, m_note);
    // The proportions the user last gave the three panes.
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.emplace_back(Prefs::windowPaneRatio[kFirstPaneEntry + i], Prefs::windowPaneNorm[kFirstPaneEntry + i]);
    if (sizes[0].first > 0 && sizes[1].first > 0 && sizes[2].first > 0)
        m_splitter->SetSizes(sizes, 3);
    m_splitter->setGeometry(rect());
    m_splitter->Layout();
    SizeBoxColumns();
    return true;
}

void CNamedListsWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_splitter)
        m_splitter->setGeometry(rect());
    SizeBoxColumns();
}

void CNamedListsWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_box)
        return;
    if (m_boxHasFocus)
        m_box->Tree()->setFocus();
    else
        m_grid->FocusGrid();
}

bool CNamedListsWnd::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: while the window is being taken down its
    // children pass through here half destroyed.
    if (event->type() == QEvent::Resize && m_box && watched == m_box->Tree()->viewport()) {
        SizeBoxColumns();
        return false;
    }
    if (watched == m_note && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F5 ends the edit, as leaving the editor does.
        if (key == Qt::Key_F5) {
            CommitNote();
            return true;
        }
        // The pane is no dialog: Enter starts a new line of the note.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_note->isReadOnly()) {
            m_note->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CNamedListsWnd::SizeBoxColumns()
{
    if (!m_box)
        return;
    // "Items" as wide as eight digits and "Editable" as its heading; the name
    // takes the rest but never less than the "Editable" column.
    const QFontMetrics metrics(m_box->Tree()->font());
    const int margins = 12 + 2;
    const int items = metrics.horizontalAdvance(QStringLiteral("88888888")) + margins;
    const int editable = metrics.horizontalAdvance(QStringLiteral("Editable")) + margins;
    const int client = m_box->Tree()->viewport()->width();
    const int name = qMax(editable, client - items - editable);
    const int edges[] = {name, name + items, -1};
    m_box->SetColumns(QStringLiteral("Named List\tItems\tEditable\t"), 0, 3, edges);
}

// ---------------------------------------------------------------------------
// The box of lists

QString CNamedListsWnd::BoxRowText(const CNamedList *list)
{
    return list->GetName() + QLatin1Char('\t') + QString::number(list->GetCount()) + QLatin1Char('\t') +
           (list->IsEditable() ? QStringLiteral("Yes") : QString());
}

CNamedList *CNamedListsWnd::ListOfRow(const CTreeBoxItem *row) const
{
    if (!row)
        return nullptr;
    // The row's list may have been deleted by another path: check the chain.
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext())
        if (reinterpret_cast<quintptr>(list) == row->data)
            return list;
    return nullptr;
}

CTreeBoxItem *CNamedListsWnd::RowOfList(const CNamedList *list) const
{
    return list && m_box ? m_box->Tree()->FindItemByData(reinterpret_cast<quintptr>(list)) : nullptr;
}

int CNamedListsWnd::SelectedBoxIndex() const
{
    if (!m_box)
        return -1;
    CTreeBoxItem *row = m_box->Tree()->GetNextSelectedItem(nullptr);
    return row ? m_box->Tree()->GetTopLevelIndex(row) : -1;
}

CNamedList *CNamedListsWnd::GetCurrentList() const
{
    const int index = SelectedBoxIndex();
    if (index < 0 || index != m_currentIndex)
        return nullptr;
    return ListOfRow(m_box->Tree()->GetNextSelectedItem(nullptr));
}

void CNamedListsWnd::FillListsBox()
{
    if (!m_box)
        return;
    ClearListsBox();
    std::vector<CNamedList *> lists;
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext())
        lists.push_back(list);
    std::stable_sort(lists.begin(), lists.end(), [this](const CNamedList *a, const CNamedList *b) {
        switch (m_sortMode) {
        case kSortByCount: return a->GetCount() < b->GetCount();
        case kSortByEditable: return a->IsEditable() && !b->IsEditable();
        default: return a->GetName().compare(b->GetName(), Qt::CaseInsensitive) < 0;
        }
    });
    CTreeBox *tree = m_box->Tree();
    for (CNamedList *list : lists)
        tree->InsertItem(nullptr, 1, 0, false, BoxRowText(list), 0, 0, reinterpret_cast<quintptr>(list), 0, true);
    tree->Refresh();
    if (CTreeBoxItem *first = tree->GetTopLevelItemAt(0))
        tree->SelectItem(first, true, true);
    OnListSelChanged(true);
}

void CNamedListsWnd::RefillListsBox()
{
    if (!m_box)
        return;
    CTreeBoxItem *selected = m_box->Tree()->GetNextSelectedItem(nullptr);
    const CNamedList *list = ListOfRow(selected);
    FillListsBox();
    if (!selected) {
        m_box->Tree()->DeselectAll(nullptr, true, false);
    } else if (CTreeBoxItem *row = RowOfList(list)) {
        m_inSelChange = true;
        m_box->Tree()->SelectItem(row, true, true);
        m_inSelChange = false;
    }
    OnListSelChanged(true);
}

void CNamedListsWnd::ClearListsBox()
{
    if (!m_box)
        return;
    m_box->Tree()->DeleteAllItems(true);
    m_box->Tree()->Refresh();
    m_box->update();
    OnListSelChanged(false);
}

void CNamedListsWnd::RepaintBox()
{
    if (!m_box)
        return;
    CTreeBox *tree = m_box->Tree();
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        if (const CNamedList *list = ListOfRow(row)) {
            const QString text = BoxRowText(list);
            tree->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
        }
    tree->viewport()->update();
}

void CNamedListsWnd::SelectList(CNamedList *list)
{
    CTreeBoxItem *row = RowOfList(list);
    if (!row)
        return;
    m_inSelChange = true;
    m_box->Tree()->SelectItem(row, true, true);
    m_inSelChange = false;
    OnListSelChanged(true);
    m_box->Tree()->setFocus();
    m_boxHasFocus = true;
}

void CNamedListsWnd::SetSortMode(int mode)
{
    if (mode < kSortByName || mode > kSortByEditable)
        return;
    CNamedList *selected = ListOfRow(m_box ? m_box->Tree()->GetNextSelectedItem(nullptr) : nullptr);
    m_sortMode = mode;
    FillListsBox();
    if (CTreeBoxItem *row = RowOfList(selected)) {
        m_inSelChange = true;
        m_box->Tree()->SelectItem(row, true, true);
        m_inSelChange = false;
        OnListSelChanged(true);
    }
}

void CNamedListsWnd::SetReadOnly(bool on)
{
    m_readOnly = on;
    if (m_note)
        m_note->setReadOnly(on || !m_shownRecord);
    SetGridEditing();
}

void CNamedListsWnd::SetGridEditing()
{
    if (!m_grid)
        return;
    const CNamedList *list = GetCurrentList();
    m_grid->editable = !m_readOnly && list && list->IsEditable();
    m_grid->mayDelete = !m_readOnly;
}

void CNamedListsWnd::OnListSelChanged(bool forceReload)
{
    if (!m_box || m_inSelChange)
        return;
    m_inSelChange = true;
    const int index = SelectedBoxIndex();
    if (forceReload || index != m_currentIndex) {
        m_currentIndex = index;
        m_note->clear();
        m_note->document()->setModified(false);
        m_shownRecord = nullptr;
        m_gridChanging = true;
        m_grid->DeleteAllRows(true);
        CNamedList *list = index >= 0 ? ListOfRow(m_box->Tree()->GetNextSelectedItem(nullptr)) : nullptr;
        if (list) {
            m_grid->ApplyColumnSet(nullptr, &list->GetColumnSet());
            ShowNamedListInGrid(*list, m_grid);
            m_grid->RefitColumns();
            m_grid->setEnabled(true);
        } else {
            m_grid->ApplyColumnSet(nullptr, nullptr);
            m_grid->setEnabled(false);
        }
        m_gridChanging = false;
        SetGridEditing();
        m_grid->Box()->viewport()->update();
    }
    m_inSelChange = false;
    ItemsSelChanged();
}

bool CNamedListsWnd::HeaderClick(CColBox *, int column)
{
    SetSortMode(column);
    return false;
}

void CNamedListsWnd::SelChanging(CColBox *)
{
    CommitNote();
}

void CNamedListsWnd::SelChanged(CColBox *)
{
    OnListSelChanged(false);
}

void CNamedListsWnd::SetFocus(CColBox *)
{
    m_boxHasFocus = true;
    if (m_sink)
        m_sink->OnNamedListsFocus(this);
}

bool CNamedListsWnd::KeyDown(CColBox *, int key, int, int)
{
    if (key == kVkDelete && !m_readOnly) {
        DeleteSelection();
        return false;
    }
    return true;
}

bool CNamedListsWnd::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int y, int)
{
    if (m_readOnly)
        return false;
    CTreeBox *tree = m_box->Tree();
    if (row) {
        tree->SelectItem(row, true, true);
    } else {
        tree->DeselectAll(nullptr, true, true);
        OnListSelChanged(false);
    }
    Rect rowRect;
    const bool measured = row && tree->GetItemRect(row, &rowRect, 0);
    const QPoint local(x, measured ? rowRect.bottom : y);
    RunBoxMenu(tree->viewport()->mapToGlobal(local));
    return false;
}

void CNamedListsWnd::RunBoxMenu(const QPoint &global)
{
    CNamedList *list = GetCurrentList();
    QMenu menu(this);
    auto add = [&menu](int id, const QString &text, bool enabled) {
        QAction *action = menu.addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
    };
    add(CommandId::ListsNewNamedList, QStringLiteral("New List..."), true);
    if (list) {
        const bool items = list->GetCount() > 0;
        menu.addSeparator();
        add(CommandId::ListsDeleteNamedList, QStringLiteral("Delete List"), true);
        add(CommandId::ListsEmptyNamedList, QStringLiteral("Empty List"), items);
        menu.addSeparator();
        add(CommandId::ListsDeleteListedRecords, QStringLiteral("Delete Listed Records..."), items);
        menu.addSeparator();
        add(CommandId::ListsConfigureColumns, QStringLiteral("Configure Columns..."), HasConfigureColumnsRunner());
        add(CommandId::ListsKeepCurrentOrder, QStringLiteral("Keep Current List Order"), items);
        menu.addSeparator();
        add(CommandId::ListsNamedListProperties, QStringLiteral("List Properties..."), true);
    }
    const int chosen = RunRecordMenu(&menu, global);
    list = GetCurrentList();
    switch (chosen) {
    case CommandId::ListsNewNamedList: NewList(); break;
    case CommandId::ListsDeleteNamedList: DeleteList(list); break;
    case CommandId::ListsEmptyNamedList:
        ConfirmEmptyList(list, this);
        break;
    case CommandId::ListsDeleteListedRecords: DeleteListedRecords(list); break;
    case CommandId::ListsKeepCurrentOrder: KeepCurrentListOrder(list); break;
    case CommandId::ListsConfigureColumns: ConfigureColumns(); break;
    case CommandId::ListsNamedListProperties: EditListProperties(list); break;
    default: break;
    }
}

int CNamedListsWnd::CommonRecordKind(const CNamedList &list)
{
    int kind = -1;
    for (const CNamedListItem &item : list.GetItems()) {
        const CTypeNode *type = item.record ? item.record->GetFieldType() : nullptr;
        const int own = type ? type->GetRecordKind() : -1;
        if (own < 0 || (kind >= 0 && own != kind))
            return -1;
        kind = own;
    }
    return kind;
}

bool CNamedListsWnd::ConfigureColumns()
{
    CNamedList *list = GetCurrentList();
    if (!list || !m_grid || !HasConfigureColumnsRunner())
        return false;
    m_grid->StoreColumnWidths(list->GetColumnSet(), true);
    if (!RunConfigureColumns(this, 2, CommonRecordKind(*list), list->GetName()))
        return false;
    // The items grid takes the list's new column set.
    OnListSelChanged(true);
    return true;
}

// ---------------------------------------------------------------------------
// The items grid

void CNamedListsWnd::ItemsSelChanged()
{
    if (!m_grid)
        return;
    CNamedList *list = GetCurrentList();
    CTreeBoxItem *first = m_grid->Box()->GetNextSelectedItem(nullptr);
    const bool single = first && !m_grid->Box()->GetNextSelectedItem(first);
    CRecordNode *record = single && first->level == 0 ? NamedListsAsRecord(m_grid->RowObject(first)) : nullptr;
    CNamedListItem *item = list && record ? list->FindItem(record) : nullptr;
    if (item) {
        m_note->setPlainText(item->text);
        m_note->setReadOnly(m_readOnly);
        m_shownRecord = record;
    } else {
        m_note->clear();
        m_note->setReadOnly(true);
        m_shownRecord = nullptr;
    }
    m_note->document()->setModified(false);
    if (m_sink)
        m_sink->OnNamedListsSelChanged(this);
}

void CNamedListsWnd::OnSelChanging(CTagGrid *)
{
    CommitNote();
}

void CNamedListsWnd::OnSelChanged(CTagGrid *)
{
    if (!m_gridChanging && !m_inSelChange)
        ItemsSelChanged();
}

void CNamedListsWnd::OnSetFocus(CTagGrid *)
{
    m_boxHasFocus = false;
    if (m_sink)
        m_sink->OnNamedListsFocus(this);
}

bool CNamedListsWnd::OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part)
{
    if (!row || (QApplication::keyboardModifiers() & Qt::AltModifier))
        return true;
    CRecordNode *record = nullptr;
    if (row->level == 0) {
        if (grid->Box()->GetNextSelectedItem(nullptr) != row || grid->Box()->GetNextSelectedItem(row))
            return false;
        record = NamedListsAsRecord(grid->RowObject(row));
    } else if (part != 0 && (row->key & CTagGrid::kRowLinkPart)) {
        CDataNode *field = grid->RowObject(row);
        record = field ? field->GetLinkedRecord() : nullptr;
    }
    if (!record)
        return true;
    if (m_sink) {
        if (RecordWindowOptions().doubleClickInNamedListGoesTo)
            m_sink->OnNamedListsGoToRecord(record);
        else
            m_sink->OnNamedListsOpenProperties(record);
    }
    return false;
}

int CNamedListsWnd::CanDelete(CTagGrid *grid)
{
    CNamedList *list = GetCurrentList();
    if (m_readOnly || !list)
        return 0;
    CTreeBoxItem *first = grid->Box()->GetNextSelectedItem(nullptr);
    if (list->IsEditable() && first && first->level > 0)
        return 1;   // a field of a listed record: the grid deletes it
    DeleteSelection();
    return 0;
}

bool CNamedListsWnd::QueryMoveField(CTagGrid *grid, int direction, bool *enable)
{
    // Only record rows move here, and only on screen (Keep Current List Order
    // writes the order back).
    CTreeBox *box = grid->Box();
    CTreeBoxItem *first = box->GetNextSelectedItem(nullptr);
    if (!first || first->level > 0) {
        *enable = false;
        return true;
    }
    if (direction == 1) {
        // Up: unless the selection is one unbroken block from the first row.
        bool block = box->HeadItem() == first;
        for (CTreeBoxItem *row = first; block && row; row = row->nextSibling) {
            if (!row->selected) {
                for (CTreeBoxItem *rest = row; rest; rest = rest->nextSibling)
                    block = block && !rest->selected;
                break;
            }
        }
        *enable = !block;
    } else {
        bool unselectedBelow = false;
        for (CTreeBoxItem *row = first->nextSibling; row && !unselectedBelow; row = row->nextSibling)
            unselectedBelow = !row->selected;
        *enable = unselectedBelow;
    }
    return true;
}

void CNamedListsWnd::OnColumnResized(CTagGrid *grid, int)
{
    if (CNamedList *list = GetCurrentList())
        grid->StoreColumnWidths(list->GetColumnSet(), true);
}

bool CNamedListsWnd::OnBackgroundMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y)
{
    return OnRowMenu(grid, row, object, x, y);
}

bool CNamedListsWnd::OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *, int x, int y)
{
    if (m_readOnly)
        return false;
    CTreeBox *box = grid->Box();
    if (!row)
        row = box->HeadItem();
    if (row)
        grid->SelectRow(row, false, true, true);
    QMenu menu(this);
    const bool current = GetCurrentList() != nullptr;
    QAction *action = menu.addAction(current ? QStringLiteral("Columns...") : QStringLiteral("<Empty>"));
    action->setData(CommandId::ListsConfigureColumns);
    action->setEnabled(current && HasConfigureColumnsRunner());
    Rect rowRect;
    const QPoint at(x, row && box->GetItemRect(row, &rowRect, 0) ? rowRect.bottom : y);
    if (RunRecordMenu(&menu, box->viewport()->mapToGlobal(at)) == CommandId::ListsConfigureColumns)
        ConfigureColumns();
    return false;
}

int CNamedListsWnd::OnDrop(CTagGrid *grid, int, const QMimeData *data, int, int, int)
{
    CNamedList *list = GetCurrentList();
    if (!grid->acceptsDrops || m_readOnly || !list || !grid->isEnabled())
        return 1;
    const QString format = UtClipboardFormatName(kClipDataNodeList);
    if (!data || !data->hasFormat(format))
        return 1;
    const QList<CRecordNode *> records = DecodeRecordRefList(data->data(format));
    if (records.isEmpty())
        return 1;
    CAppWaitCursor wait;
    m_gridChanging = true;
    grid->ClearMarks();
    grid->Box()->DeselectAll(nullptr, true, false);
    QHash<quintptr, CTreeBoxItem *> shown;
    grid->Box()->BuildDataMap(shown);
    CTreeBoxItem *last = grid->Box()->GetLastTopLevelItem();
    std::vector<CTreeBoxItem *> rows;
    for (CRecordNode *record : records) {
        if (!record || record->IsDeleted())
            continue;
        if (CTreeBoxItem *row = grid->AddRecordRow(record, &last, false, false, true, false, &shown))
            rows.push_back(row);
        list->AddRecord(record, false, true);
    }
    grid->Box()->Refresh();
    grid->RefitColumns();
    for (CTreeBoxItem *row : rows)
        grid->Box()->SetItemSelected(row, true, false);
    m_gridChanging = false;
    if (!rows.empty())
        SelectFirstRowOnTop(rows.front());
    grid->FocusGrid();
    RepaintBox();
    AnnounceChange();
    ItemsSelChanged();
    return 0;
}

void CNamedListsWnd::SelectFirstRowOnTop(CTreeBoxItem *row)
{
    m_grid->Box()->SetCaretItem(row, true);
    m_grid->Box()->EnsureVisible(row, 3, true);
    m_grid->Box()->viewport()->update();
}

// ---------------------------------------------------------------------------
// The note editor

void CNamedListsWnd::OnEditFocusGained(CQkEditMulti *)
{
    m_boxHasFocus = false;
}

void CNamedListsWnd::OnEditFocusLost(CQkEditMulti *)
{
    CommitNote();
}

void CNamedListsWnd::CommitNote()
{
    if (!m_note || !m_note->document()->isModified())
        return;
    CNamedList *list = GetCurrentList();
    CTreeBoxItem *caret = m_grid->Box()->Caret();
    CTreeBoxItem *first = m_grid->Box()->GetNextSelectedItem(nullptr);
    const bool onlyCaret = caret && caret == first && caret->selected && !m_grid->Box()->GetNextSelectedItem(caret);
    if (!m_readOnly && list && m_shownRecord && onlyCaret && m_grid->RowObject(caret) == m_shownRecord) {
        if (CNamedListItem *item = list->FindItem(m_shownRecord)) {
            QString text = m_note->toPlainText();
            UtNormaliseToLf(text);
            item->text = text;
            // No hint: only the document's modified flag (the lists are saved with it).
            GetNamedListsSink().OnNamedListsEdited();
            m_grid->Box()->viewport()->update();
        }
    }
    m_note->document()->setModified(false);
}

// ---------------------------------------------------------------------------
// Operations

void CNamedListsWnd::AnnounceChange()
{
    m_announcing = true;
    try {
        NamedListsChanged();
    } catch (...) {
        m_announcing = false;
        throw;
    }
    m_announcing = false;
}

void CNamedListsWnd::NewList()
{
    CNewNamedListDlg dialog(this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.listName.isEmpty())
        return;
    try {
        auto *list = new CNamedList(dialog.listName);
        CTreeBox *tree = m_box->Tree();
        CTreeBoxItem *row = tree->InsertItem(nullptr, 1, 0, false, BoxRowText(list), 0, 0,
                                             reinterpret_cast<quintptr>(list), 0, true);
        tree->Refresh();
        m_inSelChange = true;
        tree->SelectItem(row, true, true);
        m_inSelChange = false;
        OnListSelChanged(true);
        AnnounceChange();
    } catch (...) {
        m_inSelChange = false;
        AnnounceChange();
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot create named list."));
    }
}

void CNamedListsWnd::DeleteList(CNamedList *list)
{
    if (!list || m_readOnly)
        return;
    const QString name = list->GetName();
    const QString note = QStringLiteral("\n\nNote: when a list is deleted, any records that are in the list, are not "
                                        "deleted.");
    const QString question =
        IsAutoCreateNamedListName(name)
            ? QStringLiteral("\"%1\" is listed in your Preferences as an 'auto-create' named list.  This means that it "
                             "will be automatically created for each new file you open, if not already found in the "
                             "file.  Are you sure you want to delete it?")
                      .arg(name) +
                  note
            : QStringLiteral("Are you sure you want to delete list \"%1\"?").arg(name) + note;
    if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    if (CTreeBoxItem *row = RowOfList(list))
        m_box->Tree()->DeleteItem(row);
    m_box->Tree()->Refresh();
    m_currentIndex = -2;
    delete list;
    OnListSelChanged(true);
    AnnounceChange();
}

void CNamedListsWnd::ConfirmEmptyList(CNamedList *list, QWidget *parent)
{
    if (list && UtMessageBox(parent,
                             QStringLiteral("Are you sure you want to remove all records from list \"%1\"?\n\nNote: "
                                            "when you remove an item from a list the removed records are not "
                                            "deleted.")
                                 .arg(list->GetName()),
                             QString(), kMbOkCancel | kMbIconQuestion) == kIdOk)
        EmptyList(list);
}

void CNamedListsWnd::EmptyList(CNamedList *list)
{
    if (!list)
        return;
    list->RemoveAll();
    if (list == GetCurrentList()) {
        m_gridChanging = true;
        m_grid->DeleteAllRows();
        m_gridChanging = false;
        m_grid->Box()->Refresh();
        ItemsSelChanged();
    }
    RepaintBox();
    AnnounceChange();
}

void CNamedListsWnd::DeleteListedRecords(CNamedList *list)
{
    if (!list || list->GetCount() == 0 || !isVisible())
        return;
    CNamedListDelRecsDlg dialog(this, list->GetName(), list->GetCount());
    if (RunRecordDialog(&dialog) == QDialog::Accepted)
        list->DeleteListedRecords();
}

void CNamedListsWnd::EditListProperties(CNamedList *list)
{
    if (!list || list != GetCurrentList())
        return;
    CNamedListPropertiesDlg dialog(this, list);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    RepaintBox();
    if (!m_readOnly && m_grid->editable != list->IsEditable()) {
        SetGridEditing();
        m_grid->Box()->viewport()->update();
    }
    AnnounceChange();
}

void CNamedListsWnd::KeepCurrentListOrder(CNamedList *list)
{
    if (!list)
        return;
    if (list->GetCount() == 0) {
        UtMessageBox(this, QStringLiteral("List is empty"));
        return;
    }
    CTreeBox *box = m_grid->Box();
    int rows = 0;
    for (CTreeBoxItem *row = box->HeadItem(); row; row = row->nextSibling)
        ++rows;
    if (list != GetCurrentList() || rows != list->GetCount()) {
        UtMessageBox(this, QStringLiteral("Cannot save list order"));
        return;
    }
    {
        CAppWaitCursor wait;
        CNamedList::Items aside;
        aside.splice(aside.end(), list->GetItems());
        // The items of each record in the order they had, for the rows.
        QHash<const CRecordNode *, std::vector<CNamedList::Items::iterator>> byRecord;
        for (auto it = aside.begin(); it != aside.end(); ++it)
            byRecord[it->record].push_back(it);
        QHash<const CRecordNode *, size_t> used;
        for (CTreeBoxItem *row = box->HeadItem(); row; row = row->nextSibling) {
            const CDataNode *object = m_grid->RowObject(row);
            auto *record = object && object->IsRecord() ? static_cast<const CRecordNode *>(object) : nullptr;
            auto found = byRecord.find(record);
            if (found == byRecord.end())
                continue;
            size_t &next = used[record];
            if (next < found->size())
                list->GetItems().splice(list->GetItems().end(), aside, (*found)[next++]);
        }
        // Anything the rows did not take stays, at the end.
        list->GetItems().splice(list->GetItems().end(), aside);
        RepaintBox();
        OnListSelChanged(true);
        AnnounceChange();
    }
    UtMessageBox(this, QStringLiteral("The current order of items in list \"%1\" has been saved, and will be used as "
                                      "the default order for this list - e.g. in List Reports")
                           .arg(list->GetName()));
}

void CNamedListsWnd::AddSelectedRecords(CTagGrid *recordGrid)
{
    CNamedList *list = GetCurrentList();
    if (!list || !recordGrid)
        return;
    CAppWaitCursor wait;
    CTreeBox *items = m_grid->Box();
    m_gridChanging = true;
    items->DeselectAll(nullptr, true, false);
    QHash<quintptr, CTreeBoxItem *> shown;
    items->BuildDataMap(shown);
    CTreeBoxItem *last = items->GetLastTopLevelItem();
    CTreeBoxItem *caret = nullptr;
    std::vector<CTreeBoxItem *> added;
    // The records listed already, looked up once each (a walk of the list
    // per selected row made F4 of many rows quadratic).
    QSet<const CRecordNode *> listed;
    listed.reserve(int(list->GetItems().size()));
    for (const CNamedListItem &item : list->GetItems())
        listed.insert(item.record);
    // Appends the record (no skip) with a row of its own at the end.
    auto append = [&](CRecordNode *record) {
        list->AddRecord(record, false, false);
        listed.insert(record);
        CTreeBoxItem *row = m_grid->AddRecordRow(record, &last, true, false, true, false, &shown);
        if (row)
            added.push_back(row);
        return row;
    };
    CTreeBox *source = recordGrid->Box();
    CTreeBoxItem *first = source->GetNextSelectedItem(nullptr);
    const bool single = first && !source->GetNextSelectedItem(first);
    if (single) {
        if (CRecordNode *record = NamedListsAsRecord(recordGrid->RowObject(first))) {
            if (listed.contains(record))
                caret = shown.value(reinterpret_cast<quintptr>(record));
            else
                caret = append(record);
        }
    } else {
        bool firstTaken = false;
        for (CTreeBoxItem *row = first; row; row = source->GetNextSelectedItem(row)) {
            CRecordNode *record = NamedListsAsRecord(recordGrid->RowObject(row));
            if (!record)
                continue;
            const bool isFirst = !firstTaken;
            firstTaken = true;
            if (listed.contains(record))
                continue;
            CTreeBoxItem *newRow = append(record);
            if (isFirst)
                caret = newRow;
        }
    }
    items->Refresh();
    m_grid->RefitColumns();
    for (CTreeBoxItem *row : added)
        items->SetItemSelected(row, true, false);
    m_gridChanging = false;
    if (caret)
        SelectFirstRowOnTop(caret);
    items->viewport()->update();
    RepaintBox();
    AnnounceChange();
    ItemsSelChanged();
}

void CNamedListsWnd::DeleteSelection()
{
    if (m_readOnly)
        return;
    if (m_boxHasFocus) {
        DeleteList(GetCurrentList());
        return;
    }
    CNamedList *list = GetCurrentList();
    if (!list)
        return;
    const std::vector<CTreeBoxItem *> rows = NamedListsSelectedRecordRows(m_grid);
    if (rows.empty())
        return;
    if (UtMessageBox(this, QStringLiteral("Remove selected items from the list?"), QString(),
                     kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    m_gridChanging = true;
    for (CTreeBoxItem *row : rows) {
        list->RemoveRecord(static_cast<CRecordNode *>(m_grid->RowObject(row)));
        m_grid->Box()->DeleteItem(row);
    }
    m_grid->Box()->Refresh();
    m_gridChanging = false;
    RepaintBox();
    AnnounceChange();
    ItemsSelChanged();
}

bool CNamedListsWnd::Copy()
{
    if (m_boxHasFocus || !GetCurrentList())
        return false;
    return m_grid->CopySelected();
}

bool CNamedListsWnd::Paste()
{
    if (m_boxHasFocus || m_readOnly || !GetCurrentList())
        return false;
    // The grid says "Cannot paste.  " and why when it cannot.
    return m_grid->Paste();
}

void CNamedListsWnd::OnUpdateDelete(CCmdUI &ui) const
{
    if (m_readOnly) {
        ui.enabled = false;
    } else if (m_boxHasFocus) {
        ui.enabled = GetCurrentList() != nullptr;
    } else {
        CTreeBoxItem *caret = m_grid->Box()->Caret();
        ui.enabled = caret && caret->selected && caret->level == 0 && NamedListsAsRecord(m_grid->RowObject(caret));
    }
}

void CNamedListsWnd::OnUpdateCopy(CCmdUI &ui) const
{
    if (m_boxHasFocus) {
        ui.enabled = false;
        ui.text = QStringLiteral("Copy\tCtrl+C");
        return;
    }
    m_grid->UpdateCopyUI(ui);
}

void CNamedListsWnd::OnUpdatePaste(CCmdUI &ui) const
{
    if (m_boxHasFocus || m_readOnly || !GetCurrentList()) {
        ui.enabled = false;
        return;
    }
    m_grid->UpdatePasteUI(ui);
}

// ---------------------------------------------------------------------------
// Broadcast and splitter

void CNamedListsWnd::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    if (m_announcing || !m_box)
        return;
    switch (hint) {
    case BroadcastHint::ClearContents:
    case BroadcastHint::DataReloaded: FillListsBox(); break;
    case BroadcastHint::PrinterChanged:
    case BroadcastHint::Repaint:
    case BroadcastHint::DiagramTextChanged:
    case BroadcastHint::EmbeddedItemChanged: break;
    case BroadcastHint::RecordDisplayChanged:
    case BroadcastHint::RecordListOptionsChanged:
        m_grid->DoCommand(sender, hint, object);
        m_box->SetFont(m_grid->font(), false);
        m_note->setFont(m_grid->font());
        if (hint == BroadcastHint::RecordListOptionsChanged)
            m_splitter->Layout();
        SizeBoxColumns();
        update();
        break;
    case BroadcastHint::ColumnsConfigured:
        // A list's column set was configured: the shown list takes it.
        OnListSelChanged(true);
        break;
    case BroadcastHint::NamedListsChanged: {
        if (m_gridChanging) {
            RepaintBox();
            break;
        }
        RefillListsBox();
        break;
    }
    default:
        if (GetCurrentList())
            m_grid->DoCommand(sender, hint, object);
        if (!CDataNode::NoPendingDeletes())
            RepaintBox();
        break;
    }
}

void CNamedListsWnd::SizesChanged(CUSplitterWnd *splitter)
{
    std::vector<std::pair<int, int>> sizes;
    if (!splitter->GetSizes(sizes, 3))
        return;
    for (int i = 0; i < 3; ++i) {
        Prefs::windowPaneRatio[kFirstPaneEntry + i] = sizes[size_t(i)].first;
        Prefs::windowPaneNorm[kFirstPaneEntry + i] = sizes[size_t(i)].second;
    }
}
