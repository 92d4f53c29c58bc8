#include "recordlists/ui/reclistswnd.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "core/startup.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "ui/treegridheaddlg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTabBar>
#include <QResizeEvent>

#include <functional>
#include <vector>

namespace {

// The kind's tab display option: 0 always show, 1 hide if none, 2 always hide.
constexpr int kRecTabAlwaysShow = 0;
constexpr int kRecTabHideIfNone = 1;
constexpr int kRecGridMargin = 4;

const QString kRecMultipleDeleteText = QStringLiteral(
    "Deleting multiple records in this way is not permitted.  If you wish to to delete multiple records, you "
    "should add all the records to a Named List and then use the menu command \"Delete Named List Records\", "
    "on the Lists menu, to delete all the records in that list.\r\n\r\nYou can use 'Add to Named List' on the "
    "Edit menu to add selected records to a Named List.  Named Lists can be accessed from the View menu.");

CRecordNode *RecListsAsRecord(CDataNode *node)
{
    return node && node->IsRecord() ? static_cast<CRecordNode *>(node) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CRecListsWnd

CRecListsWnd::CRecListsWnd(QWidget *parent, CRecListsWndSink *sink) : QWidget(parent), m_sink(sink)
{
    setObjectName(QStringLiteral("RecListsWnd"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::number(kTabControlId));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_tabs->hide();
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto *grid = new CTagGrid(this);
        const unsigned filter = unsigned(std::max(0, GetRecordFilterBarTemplate(kind, false)));
        // Room for a record-kind picture before each record's name; the
        // individuals' rows show their wider row picture instead.
        grid->Create(true, 0, Rect(0, 0, 200, 200), this, kFirstGridId + kind, false, 16, 16, this, true, true,
                     filter, false, 0);
        if (kind == int(RecordKind::Individual))
            grid->LoadImages();
        grid->setObjectName(QString::number(kFirstGridId + kind));
        // The columns use the window's width rather than cutting texts off.
        grid->fitColumns = true;
        grid->setVisible(kind == 0);
        // Every list's empty area offers its columns and the window's
        // options; its header, Configure Columns.
        grid->columnsItem = true;
        grid->optionsItem = true;
        // Selections the grid makes itself (type-ahead, Go To, the row
        // after a delete) reach the window too, so that the Property Box
        // follows them as it follows clicks and arrow keys.
        grid->notifyEverySelection = true;
        // The header is shown, never changed: no edit, no delete, no row menu.
        if (kind == int(RecordKind::Header)) {
            grid->editable = false;
            grid->mayDelete = false;
            grid->recordCommandsWhenReadOnly = false;
        }
        m_grids[size_t(kind)] = grid;
    }
    connect(m_tabs, &QTabBar::currentChanged, this, &CRecListsWnd::OnTabChanged);
    RebuildTabs();
    m_tabs->setFont(m_grids[0]->font());
    m_tabs->show();
    LayoutGrids();
}

CRecListsWnd::~CRecListsWnd()
{
    // The grids call back into this sink while they go: detach them first.
    m_current = nullptr;
    for (CTagGrid *&grid : m_grids) {
        delete grid;
        grid = nullptr;
    }
}

CTagGrid *CRecListsWnd::Grid(int kind) const
{
    return kind >= 0 && kind < kKindCount ? m_grids[size_t(kind)] : nullptr;
}

int CRecListsWnd::KindOfGrid(const CTagGrid *grid) const
{
    for (int kind = 0; kind < kKindCount; ++kind)
        if (m_grids[size_t(kind)] == grid)
            return kind;
    return -1;
}

QList<int> CRecListsWnd::TabKinds() const
{
    QList<int> kinds;
    for (int i = 0; i < m_tabs->count(); ++i)
        kinds.append(m_tabs->tabData(i).toInt());
    return kinds;
}

void CRecListsWnd::FillGrid(int kind)
{
    CTagGrid *grid = m_grids[size_t(kind)];
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    if (grid->Mode() == 2 && grid->CurrentNode() == root)
        return;
    grid->SetRecord(root);
}

void CRecListsWnd::RebuildTabs()
{
    m_rebuilding = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    const CRecordWindowOptions &options = RecordWindowOptions();
    for (int kind = 0; kind < kKindCount; ++kind) {
        const int option = options.tabSettings[kind];
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        const bool show = option == kRecTabAlwaysShow ||
                          (option == kRecTabHideIfNone && root && root->GetFirstChild());
        CTagGrid *grid = m_grids[size_t(kind)];
        if (show && root) {
            const int index = m_tabs->addTab(GetRecordKindPluralName(kind));
            m_tabs->setTabData(index, kind);
            FillGrid(kind);
        } else if (grid->Mode() != 0 || grid->CurrentNode()) {
            grid->SetRecord(nullptr);
            grid->hide();
            if (m_current == grid)
                m_current = nullptr;
        }
    }
    if (!m_current)
        m_current = m_grids[0];
    int index = TabKinds().indexOf(KindOfGrid(m_current));
    if (index < 0 && m_tabs->count() > 0)
        index = 0;
    CTagGrid *current = index >= 0 ? m_grids[size_t(m_tabs->tabData(index).toInt())] : nullptr;
    m_tabs->setCurrentIndex(index);
    m_rebuilding = false;
    MakeCurrent(current);
}

void CRecListsWnd::MakeCurrent(CTagGrid *grid)
{
    for (CTagGrid *g : m_grids)
        if (g != grid)
            g->hide();
    m_current = grid;
    if (grid) {
        grid->show();
        LayoutGrids();
    }
}

void CRecListsWnd::OnTabChanged(int index)
{
    if (m_rebuilding || index < 0)
        return;
    CTagGrid *grid = m_grids[size_t(m_tabs->tabData(index).toInt())];
    MakeCurrent(grid);
    grid->FocusGrid();
}

bool CRecListsWnd::SelectKindTab(int kind)
{
    const int index = TabKinds().indexOf(kind);
    if (index < 0)
        return false;
    if (m_tabs->currentIndex() == index)
        MakeCurrent(m_grids[size_t(kind)]);
    else
        m_tabs->setCurrentIndex(index);
    return true;
}

void CRecListsWnd::LayoutGrids()
{
    const QRect area = rect();
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(area.left(), area.top(), area.width(), tabHeight);
    const QRect display = area.adjusted(kRecGridMargin, tabHeight + kRecGridMargin, -kRecGridMargin, -kRecGridMargin);
    for (CTagGrid *grid : m_grids)
        grid->setGeometry(display);
}

void CRecListsWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutGrids();
}

void CRecListsWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

void CRecListsWnd::RefillKeepingSelection(int kind)
{
    CTagGrid *grid = m_grids[size_t(kind)];
    if (grid->Mode() != 2 || !grid->CurrentNode())
        return;
    CDataNode *selected = grid->GetSelectedObject();
    // Every selected row and the caret come back on the new rows; the list
    // is built again from its records, so a row whose record is gone has no
    // place any more.
    std::vector<CDataNode *> marked;
    for (CTreeBoxItem *row = grid->Box()->GetNextSelectedItem(nullptr); row;
         row = grid->Box()->GetNextSelectedItem(row))
        if (CDataNode *object = grid->RowObject(row); object && object->IsRecord())
            marked.push_back(object);
    CTreeBoxItem *caretRow = grid->Box()->Caret();
    CDataNode *caret = caretRow ? grid->RowObject(caretRow) : nullptr;
    const bool caretSelected = caretRow && caretRow->selected;
    if (caret && !caret->IsRecord())
        caret = nullptr;
    const auto alive = [](CDataNode *object) { return object && !object->IsDeleted() && object->GetParent(); };
    {
        // The rebuild selects its first row on the way; that is not the
        // user's choice and must not reach the owner (the Property Box would
        // jump to the first record after every edit).
        const bool wasRefilling = m_refilling;
        m_refilling = true;
        grid->Rebuild();
        grid->RestoreSort();
        std::vector<CTreeBoxItem *> rows;
        for (CDataNode *object : marked)
            if (alive(object))
                if (CTreeBoxItem *row = grid->FindRecordRow(object))
                    rows.push_back(row);
        CTreeBoxItem *newCaret = alive(caret) ? grid->FindRecordRow(caret) : nullptr;
        if (!newCaret && !rows.empty())
            newCaret = rows.front();
        if (newCaret) {
            grid->SelectRow(newCaret, false, caretSelected || rows.empty() || rows.front() == newCaret, true);
            for (CTreeBoxItem *row : rows)
                if (row != newCaret)
                    grid->Box()->SetItemSelected(row, true, false);
        }
        m_refilling = wasRefilling;
    }
    // Only a record that is gone moves the selection the owner knows about.
    CDataNode *now = grid->GetSelectedObject();
    if (now != selected && grid == m_current)
        OnSelChanged(grid);
}

void CRecListsWnd::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    if (hint == BroadcastHint::ClearContents) {
        for (CTagGrid *grid : m_grids)
            grid->SetRecord(nullptr);
        return;
    }
    try {
        if (hint == BroadcastHint::DataChanged) {
            // Each list brings its rows in line (deleted ones go, new records
            // join, expanded records show their fields as they are now).
            for (CTagGrid *grid : m_grids) {
                if (grid->Mode() == 0)
                    continue;
                CDataNode *selected = grid == m_current ? grid->GetSelectedObject() : nullptr;
                const bool wasRefilling = m_refilling;
                m_refilling = true;
                grid->DoCommand(sender, hint, object);
                m_refilling = wasRefilling;
                // Only a record that is gone moves the selection the owner knows about.
                if (grid == m_current && grid->GetSelectedObject() != selected)
                    OnSelChanged(grid);
            }
            return;
        }
        if (hint == BroadcastHint::ColumnsConfigured) {
            // The configured column sets: every filled list takes its kind's.
            for (CTagGrid *grid : m_grids)
                if (grid->CurrentNode())
                    grid->RefreshColumns();
            return;
        }
        if (hint == BroadcastHint::DataReloaded || hint == BroadcastHint::RecordDisplayChanged
            || hint == BroadcastHint::RecordListOptionsChanged) {
            for (int kind = 0; kind < kKindCount; ++kind) {
                CTagGrid *grid = m_grids[size_t(kind)];
                if (!grid->CurrentNode())
                    continue;
                // Display options, the window's own options and Window >
                // Refresh keep the rows the user selected; new data starts
                // the lists afresh.
                if (hint == BroadcastHint::DataReloaded) {
                    grid->SetRecord(CDataNode::GetRecordRoot(kind));
                    continue;
                }
                if (hint == BroadcastHint::RecordListOptionsChanged) {
                    // The grid takes the new font and columns first.
                    grid->DoCommand(sender, hint, object);
                }
                RefillKeepingSelection(kind);
            }
            if (hint == BroadcastHint::RecordListOptionsChanged)
                m_tabs->setFont(m_grids[0]->font());
            RebuildTabs();
            if (hint == BroadcastHint::RecordListOptionsChanged)
                LayoutGrids();
            return;
        }
        if (hint == BroadcastHint::PrinterChanged || hint == BroadcastHint::Repaint
            || hint == BroadcastHint::DiagramTextChanged)
            return;
        // Everything else (named lists changed: the list-membership columns
        // repaint) goes to the lists that show records.
        for (CTagGrid *grid : m_grids)
            if (grid->CurrentNode())
                grid->DoCommand(sender, hint, object);
    } catch (...) {
        UtMessageBox(this, QStringLiteral("An error has occurred."));
    }
}

void CRecListsWnd::RefreshAll()
{
    for (int kind = 0; kind < kKindCount; ++kind)
        RefillKeepingSelection(kind);
}

void CRecListsWnd::ShowRecord(CDataNode *object)
{
    CRecordNode *record = RecListsAsRecord(object);
    if (!record)
        return;
    const int kind = record->GetRecordKind();
    if (kind < 0 || kind >= kKindCount)
        return;
    if (!TabKinds().contains(kind)) {
        RecordWindowOptions().tabSettings[kind] = kRecTabAlwaysShow;
        RebuildTabs();
    }
    SelectKindTab(kind);
    CTagGrid *grid = m_grids[size_t(kind)];
    // One look over the rows, hidden ones too: a record the filter hides
    // is shown by clearing the filter.
    CTreeBoxItem *row = grid->FindRecordRowEvenHidden(record);
    if (row && row->hidden && grid->FilterBar())
        grid->ClearFilterBar();
    if (!row || row->hidden)
        return;
    grid->SelectRow(row, false, true, true);
    grid->Box()->EnsureVisible(row, 3, true);
    grid->FocusGrid();
}

CRecordNode *CRecListsWnd::SelectedRecord() const
{
    return m_current ? RecListsAsRecord(m_current->GetSelectedObject()) : nullptr;
}

int CRecListsWnd::CanDelete(CTagGrid *grid)
{
    bool several = false;
    grid->GetSelectedObject(&several);
    if (several) {
        UtMessageBox(this, kRecMultipleDeleteText);
        return 0;
    }
    return KindOfGrid(grid) == int(RecordKind::Header) ? 0 : 1;
}

bool CRecListsWnd::DeleteSelected()
{
    return m_current && DeleteGridSelection(m_current);
}

bool CRecListsWnd::DeleteGridSelection(CTagGrid *grid)
{
    // The grid's delete road asks CanDelete and the user.
    return grid && KindOfGrid(grid) != int(RecordKind::Header) && grid->DeleteSelected();
}

void CRecListsWnd::FocusFilterBar()
{
    if (m_current && m_current->FilterBar())
        m_current->FilterBar()->FocusFirstField();
}

void CRecListsWnd::SortByFirstColumnAndFilter()
{
    if (!m_current)
        return;
    m_current->Sort(0, false);
    if (CTreeBoxItem *first = m_current->Box()->FirstShownItem())
        m_current->SelectRow(first, false, true, true);
    FocusFilterBar();
}

QString CRecListsWnd::LongTitle() const
{
    const int kind = m_current ? KindOfGrid(m_current) : 0;
    return GetRecordKindName(kind < 0 ? 0 : kind, false, true) + QStringLiteral(" Records");
}

void CRecListsWnd::OnSelChanged(CTagGrid *grid)
{
    if (grid != m_current || !m_sink || m_refilling)
        return;
    bool selected = false;
    CDataNode *caret = grid->GetCaretRecord(&selected);
    if (CRecordNode *record = RecListsAsRecord(caret); record && selected)
        m_sink->OnRecordSelected(record);
}

bool CRecListsWnd::OnDblClick(CTagGrid *grid, CTreeBoxItem *, int)
{
    const bool alt = QApplication::keyboardModifiers() & Qt::AltModifier;
    const bool opens = RecordWindowOptions().doubleClickOpensPropertyBox != alt;
    CRecordNode *record = RecListsAsRecord(grid->GetCaretObject());
    if (opens && record) {
        if (m_sink)
            m_sink->OnOpenProperties(record);
        return false;
    }
    return true;
}

void CRecListsWnd::OnSetFocus(CTagGrid *)
{
    if (m_sink)
        m_sink->OnPaneActivated();
}

int CRecListsWnd::GetRowImage(CTagGrid *, CTreeBoxItem *, CDataNode *object)
{
    return GetIndividualRowImage(object);
}

void CRecListsWnd::OnSorted(CTagGrid *grid, int, bool)
{
    // Every list of the kind opens sorted the same way.
    grid->SaveSortState();
}

bool CRecListsWnd::CanRunAppCommand(CTagGrid *, int command)
{
    return m_sink && m_sink->CanRunAppCommand(command);
}

bool CRecListsWnd::RunAppCommand(CTagGrid *, int command)
{
    return m_sink && m_sink->RunAppCommand(command);
}

// ---------------------------------------------------------------------------
// CRecordsWnd

CRecordsWnd::CRecordsWnd(QWidget *parent, CRecListsWndSink *sink) : QWidget(parent), m_sink(sink)
{
    setObjectName(QStringLiteral("RecordsWnd"));
    m_splitter = new CUSplitterWnd(this);
    m_splitter->Create(this, CUSplitterWnd::kSideBySide, false, this);
    m_splitter->setObjectName(QStringLiteral("RecordsSplitter"));
    // The named-lists pane keeps its width; the record lists take the rest.
    m_splitter->fromTheEnd = true;
    m_splitter->liveDrag = true;
    m_splitter->redrawAtOnce = true;
    m_records = new CRecListsWnd(m_splitter, this);
    m_lists = new CNamedListsWnd(m_splitter);
    m_lists->bordered = false;
    m_lists->acceptsDrops = true;
    m_lists->Create(this);
    m_splitter->AddPane(2, m_records);
    m_splitter->AddPane(1, m_lists);
    m_lists->hide();
    m_splitter->Layout();
    setFocusPolicy(Qt::StrongFocus);

    struct
    {
        QKeySequence keys;
        std::function<void()> run;
    } const shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_D), [this] { m_records->FocusFilterBar(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { m_records->SortByFirstColumnAndFilter(); }},
        {QKeySequence(Qt::Key_F6), [this] { CyclePane(true); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { CyclePane(false); }},
    };
    for (const auto &shortcut : shortcuts) {
        auto *action = new QAction(this);
        action->setShortcut(shortcut.keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, shortcut.run);
        addAction(action);
    }
    if (Prefs::recWinPane)
        ShowListsPane(true, false);
}

CRecordsWnd::~CRecordsWnd()
{
    // The panes report to this object while they go.
    m_sink = nullptr;
    delete m_lists;
    m_lists = nullptr;
    delete m_records;
    m_records = nullptr;
}

QString CRecordsWnd::LongTitle() const
{
    return m_records->LongTitle() + QStringLiteral(" - Records Window");
}

void CRecordsWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_splitter->setGeometry(rect());
    // A pane cut down by a narrow window gets its width back as the window grows.
    if (!m_listsPanePending && m_listsPaneWanted > 0 && IsListsPaneVisible()) {
        const int room = qMin(m_listsPaneWanted, qMax(60, width() - 120));
        if (m_lists->width() + 4 < room)
            PlaceListsPane(false, m_listsPaneWanted);
    }
}

void CRecordsWnd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_listsPanePending) {
        m_listsPanePending = false;
        m_splitter->setGeometry(rect());
        if (IsListsPaneVisible())
            PlaceListsPane(false);
    }
}

void CRecordsWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_recordPaneActive && IsListsPaneVisible())
        m_lists->setFocus();
    else if (CTagGrid *grid = m_records->CurrentGrid())
        grid->FocusGrid();
}

void CRecordsWnd::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    m_records->OnUpdate(sender, hint, object);
    if (hint == BroadcastHint::RecordListOptionsChanged || IsListsPaneVisible())
        m_lists->OnUpdate(sender, hint, object);
}

bool CRecordsWnd::IsListsPaneVisible() const
{
    return m_lists && !m_lists->isHidden();
}

void CRecordsWnd::ShowListsPane(bool show, bool remember)
{
    if (show == IsListsPaneVisible()) {
        if (remember)
            Prefs::recWinPane = show;
        return;
    }
    if (show) {
        m_lists->FillListsBox();
        m_lists->show();
        if (isVisible()) {
            PlaceListsPane(true);
        } else {
            // Made with the pane on: the window's width is not known yet,
            // the splitter shows the pane when it is.
            m_listsPanePending = true;
        }
    } else {
        m_recordPaneActive = true;
        m_splitter->ShowPane(1, false);
        m_lists->ClearListsBox();
        if (CTagGrid *grid = m_records->CurrentGrid())
            grid->FocusGrid();
    }
    if (remember)
        Prefs::recWinPane = show;
}

void CRecordsWnd::PlaceListsPane(bool keepCurrent, int wanted)
{
    // A third of the window the first time, the user's width afterwards.
    std::vector<std::pair<int, int>> sizes;
    m_splitter->GetSizes(sizes, 2);
    const int stored = Prefs::windowPaneNorm[kFirstPaneEntry + 1];
    int width = wanted > 0 ? wanted : keepCurrent && sizes.size() == 2 ? sizes[1].second : 0;
    if (width < 60)
        width = stored >= 60 ? stored : qMax(180, this->width() / 3);
    // A window too narrow for it cuts the pane down for the time being: the
    // pane grows back when the window does.
    m_listsPaneWanted = width;
    width = qMin(width, qMax(60, this->width() - 120));
    // The splitter lays visible panes out by their shares: shares in pixels.
    const int rest = qMax(1, this->width() - width - m_splitter->barWidth);
    sizes = {{rest, rest}, {width, width}};
    m_splitter->SetSizes(sizes, 2);
    m_splitter->ShowPane(1, true);
    QResizeEvent resize(m_splitter->size(), m_splitter->size());
    QApplication::sendEvent(m_splitter, &resize);
}

void CRecordsWnd::SelectNamedList(CNamedList *list)
{
    if (!IsListsPaneVisible())
        ShowListsPane(true, false);
    m_lists->SelectList(list);
    m_recordPaneActive = false;
}

CTagGrid *CRecordsWnd::ActiveGrid() const
{
    return m_recordPaneActive || !IsListsPaneVisible() ? m_records->CurrentGrid() : m_lists->Grid();
}

void CRecordsWnd::CyclePane(bool forward)
{
    CTagGrid *grid = m_records->CurrentGrid();
    if (!grid)
        return;
    QWidget *filter = grid->FilterBar();
    const bool pane = IsListsPaneVisible();
    QWidget *box = m_lists->Box();
    QWidget *items = m_lists->Grid();
    QWidget *note = m_lists->NoteEditor();
    // Where the focus is: the nearest of the five among its ancestors.
    int at = 0;   // 0 record grid, 1 box, 2 items, 3 note, 4 filter bar
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (filter && w == filter) { at = 4; break; }
        if (w == grid) { at = 0; break; }
        if (w == box) { at = 1; break; }
        if (w == items) { at = 2; break; }
        if (w == note) { at = 3; break; }
    }
    int next;
    if (forward) {
        static const int kNext[] = {1, 2, 3, 4, 0};
        next = kNext[at];
        if (at == 0 && !pane)
            next = 4;
        if (at == 3 && !filter)
            next = 0;
        if (next == 4 && !filter)
            next = 0;
    } else {
        static const int kPrevious[] = {4, 0, 1, 2, 3};
        next = kPrevious[at];
        if (at == 0 && !filter)
            next = pane ? 3 : 0;
        if (at == 4 && !pane)
            next = 0;
    }
    switch (next) {
    case 1: m_lists->Box()->Tree()->setFocus(Qt::TabFocusReason); break;
    case 2: m_lists->Grid()->FocusGrid(); break;
    case 3: note->setFocus(Qt::TabFocusReason); break;
    case 4: filter->setFocus(Qt::TabFocusReason); break;
    default: grid->FocusGrid(); break;
    }
}

void CRecordsWnd::StoreColumnWidths()
{
    for (int kind = 0; kind <= 10; ++kind) {
        CTagGrid *grid = m_records->Grid(kind);
        CPrefsColumnSet *set = CPrefs::GetColumnSet(kind);
        if (set && grid->Mode() == 2 && grid->CurrentNode())
            grid->StoreColumnWidths(*set, false);
    }
}

// The record kind all of a named list's records share; -1 when they are of
// several kinds or the list is empty.

// The record kind of the Records Window grid; -1 for none.
static int GridKind(const CRecListsWnd *lists, const CTagGrid *grid)
{
    for (int kind = 0; grid && kind < CRecListsWnd::kKindCount; ++kind)
        if (lists->Grid(kind) == grid)
            return kind;
    return -1;
}

QList<int> CRecordsWnd::WindowCommands()
{
    return {CommandId::EditDelete,
            CommandId::EditCopy,
            CommandId::EditPaste,
            CommandId::MoveUp,
            CommandId::MoveDown,
            CommandId::ListsNamedListsPane,
            CommandId::ListsConfigureColumns,
            CommandId::ListsKeepCurrentOrder,
            CommandId::ListsAddToNamedList,
            CommandId::ListsNewNamedList,
            CommandId::ListsDeleteNamedList,
            CommandId::ListsEmptyNamedList,
            CommandId::ListsDeleteListedRecords,
            CommandId::ListsNamedListProperties,
            CommandId::ToolsNamedListsAndFlags,
            CommandId::WindowRefresh};
}

bool CRecordsWnd::RunCommand(int command)
{
    CCmdUI ui;
    ui.id = command;
    if (!UpdateCommand(command, ui))
        return false;
    if (ui.enabled)   // else the window's command, not possible now
        RunEnabledCommand(command);
    return true;
}

void CRecordsWnd::RunEnabledCommand(int command)
{
    const bool named = !m_recordPaneActive && IsListsPaneVisible();
    CNamedList *list = m_lists->GetCurrentList();
    CTagGrid *grid = m_records->CurrentGrid();
    switch (command) {
    case CommandId::EditDelete:
        if (named)
            m_lists->DeleteSelection();
        else
            m_records->DeleteSelected();
        return;
    case CommandId::EditCopy:
        if (named)
            m_lists->Copy();
        else if (grid)
            grid->CopySelected();
        return;
    case CommandId::EditPaste:
        if (named)
            m_lists->Paste();
        else if (grid)
            grid->Paste();
        return;
    case CommandId::MoveUp:
    case CommandId::MoveDown:
        if (grid) {
            grid->EndEdit();
            if (command == CommandId::MoveUp)
                grid->MoveFieldUp();
            else
                grid->MoveFieldDown();
        }
        return;
    case CommandId::ListsNamedListsPane:
        ShowListsPane(!IsListsPaneVisible(), true);
        return;
    case CommandId::ListsConfigureColumns:
        if (named && list) {
            m_lists->ConfigureColumns();
        } else if (grid) {
            const int kind = GridKind(m_records, grid);
            if (kind < 0 || kind > 10) {
                UtMessageBox(this, QStringLiteral("You cannot configure the columns of this list."));
                return;
            }
            // The dialog saves the sets: the widths on screen go into them
            // first, or the lists would come back with the old widths.
            StoreColumnWidths();
            RunConfigureColumns(this, 1, kind, QString());
        }
        return;
    case CommandId::WindowRefresh:
        // Every record list listed again (the selection stays), the box of
        // lists filled again from the document's lists, then the rest of
        // the program.
        {
            CAppWaitCursor wait;
            m_records->RefreshAll();
        }
        if (IsListsPaneVisible())
            m_lists->RefillListsBox();
        if (m_sink)
            m_sink->RefreshAllWindows();
        return;
    case CommandId::ListsKeepCurrentOrder: m_lists->KeepCurrentListOrder(list); return;
    case CommandId::ListsAddToNamedList: m_lists->AddSelectedRecords(grid); return;
    case CommandId::ListsNewNamedList: m_lists->NewList(); return;
    case CommandId::ListsDeleteNamedList: m_lists->DeleteList(list); return;
    case CommandId::ListsEmptyNamedList:
        m_lists->ConfirmEmptyList(list, this);
        return;
    case CommandId::ListsDeleteListedRecords: m_lists->DeleteListedRecords(list); return;
    case CommandId::ListsNamedListProperties: m_lists->EditListProperties(list); return;
    case CommandId::ToolsNamedListsAndFlags: {
        // Here the dialog starts on the pane's current list.
        CNamedListsAndFlagsDlg dialog(this);
        if (IsListsPaneVisible() && list)
            dialog.listName = list->GetName();
        RunRecordDialog(&dialog);
        return;
    }
    default: return;
    }
}

// Why a command of the Lists menu cannot run now; empty when it can.
static QString ListsCommandReason(bool pane, bool named, const CNamedList *list, bool needsItems)
{
    if (!pane)
        return QStringLiteral("Show the named-lists pane first (Lists > Named Lists Pane).");
    if (!named)
        return QStringLiteral("Works in the named-lists pane: click in it first.");
    if (!list)
        return QStringLiteral("Select a named list first.");
    if (needsItems && list->GetCount() == 0)
        return QStringLiteral("The named list is empty.");
    return QString();
}

bool CRecordsWnd::UpdateCommand(int command, CCmdUI &ui)
{
    const bool pane = IsListsPaneVisible();
    const bool named = !m_recordPaneActive && pane;
    CNamedList *list = pane ? m_lists->GetCurrentList() : nullptr;
    CTagGrid *grid = m_records->CurrentGrid();
    switch (command) {
    case CommandId::EditDelete:
        if (named)
            m_lists->OnUpdateDelete(ui);
        else
            ui.enabled = grid && grid->GetSelectedObject();
        return true;
    case CommandId::EditCopy:
        if (named)
            m_lists->OnUpdateCopy(ui);
        else if (grid)
            grid->UpdateCopyUI(ui);
        else
            ui.enabled = false;
        return true;
    case CommandId::EditPaste:
        if (named)
            m_lists->OnUpdatePaste(ui);
        else if (grid)
            grid->UpdatePasteUI(ui);
        else
            ui.enabled = false;
        return true;
    case CommandId::MoveUp:
        ui.enabled = !named && grid && grid->UpdateMoveUpUI();
        return true;
    case CommandId::MoveDown:
        ui.enabled = !named && grid && grid->UpdateMoveDownUI();
        return true;
    case CommandId::ListsNamedListsPane:
        ui.enabled = true;
        ui.checkable = true;
        ui.checked = pane;
        return true;
    case CommandId::ListsConfigureColumns:
        ui.text = named ? QStringLiteral("Configure List &Columns...")
                        : QStringLiteral("Configure Record Window &Columns...");
        ui.enabled = HasConfigureColumnsRunner() && (named ? list != nullptr : grid != nullptr);
        if (!HasConfigureColumnsRunner())
            ui.reason = QStringLiteral("Not available yet: this needs the Configure Columns dialog, which is not "
                                       "part of this version.");
        else if (!ui.enabled)
            ui.reason = named ? QStringLiteral("Select a named list first.") : QStringLiteral("No list is shown.");
        return true;
    case CommandId::WindowRefresh:
        ui.enabled = true;
        return true;
    case CommandId::ListsKeepCurrentOrder:
    case CommandId::ListsDeleteNamedList:
    case CommandId::ListsNamedListProperties:
        ui.enabled = named && list;
        ui.reason = ListsCommandReason(pane, named, list, false);
        return true;
    case CommandId::ListsAddToNamedList: {
        const bool boxFocused = !m_recordPaneActive && m_lists->BoxHasFocus();
        CDataNode *first = grid ? grid->GetSelectedObject() : nullptr;
        const bool record = first && first->IsRecord();
        ui.enabled = pane && list && (m_recordPaneActive || boxFocused) && record;
        if (!ui.enabled)
            ui.reason = ListsCommandReason(pane, true, list, false);
        if (ui.reason.isEmpty() && !ui.enabled)
            ui.reason = record ? QStringLiteral("Works from the record lists or the box of named lists.")
                               : QStringLiteral("Select a record in the record lists first.");
        return true;
    }
    case CommandId::ListsNewNamedList:
        ui.enabled = pane;
        ui.reason = ListsCommandReason(pane, true, nullptr, false);
        return true;
    case CommandId::ListsEmptyNamedList:
    case CommandId::ListsDeleteListedRecords:
        ui.enabled = named && list && list->GetCount() > 0;
        ui.reason = ListsCommandReason(pane, named, list, true);
        return true;
    case CommandId::ToolsNamedListsAndFlags:
        ui.enabled = true;
        return true;
    default: return false;
    }
}

void CRecordsWnd::OnNamedListsFocus(CNamedListsWnd *)
{
    m_recordPaneActive = false;
}

void CRecordsWnd::OnNamedListsSelChanged(CNamedListsWnd *pane)
{
    bool selected = false;
    CDataNode *caret = pane->Grid()->GetCaretRecord(&selected);
    if (m_sink && selected && caret && caret->IsRecord())
        m_sink->OnRecordSelected(static_cast<CRecordNode *>(caret));
}

void CRecordsWnd::OnNamedListsGoToRecord(CRecordNode *record)
{
    m_recordPaneActive = true;
    m_records->ShowRecord(record);
}

void CRecordsWnd::OnNamedListsOpenProperties(CRecordNode *record)
{
    if (m_sink)
        m_sink->OnOpenProperties(record);
}

void CRecordsWnd::SizesChanged(CUSplitterWnd *splitter)
{
    std::vector<std::pair<int, int>> sizes;
    // Sizes laid out before the window had its own are not the user's.
    if (m_listsPanePending || !splitter->GetSizes(sizes, 2))
        return;
    m_listsPaneWanted = 0;   // the user's width from now on
    for (int i = 0; i < 2; ++i) {
        Prefs::windowPaneRatio[kFirstPaneEntry + i] = sizes[size_t(i)].first;
        Prefs::windowPaneNorm[kFirstPaneEntry + i] = sizes[size_t(i)].second;
    }
}

void CRecordsWnd::OnRecordSelected(CRecordNode *record)
{
    if (m_sink)
        m_sink->OnRecordSelected(record);
}

void CRecordsWnd::OnOpenProperties(CRecordNode *record)
{
    if (m_sink)
        m_sink->OnOpenProperties(record);
}

void CRecordsWnd::OnPaneActivated()
{
    m_recordPaneActive = true;
    if (m_sink)
        m_sink->OnPaneActivated();
}

bool CRecordsWnd::CanRunAppCommand(int command)
{
    // A record list's "Columns..." (and its header's "Configure Columns...")
    // configures that list's columns; its "Options..." opens the Records
    // Window's options.
    if (command == TagGridCmd::ConfigureColumns)
        return HasConfigureColumnsRunner();
    if (command == TagGridCmd::Options)
        command = CommandId::RecordWindowOptions;
    return m_sink && m_sink->CanRunAppCommand(command);
}

bool CRecordsWnd::RunAppCommand(int command)
{
    if (command == TagGridCmd::ConfigureColumns) {
        // Asked by a record list, which is the current one: its kind, not
        // the named list of the pane.
        m_recordPaneActive = true;
        return RunCommand(CommandId::ListsConfigureColumns);
    }
    if (command == TagGridCmd::Options)
        command = CommandId::RecordWindowOptions;
    return m_sink && m_sink->RunAppCommand(command);
}
