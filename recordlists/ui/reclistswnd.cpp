#include "recordlists/ui/reclistswnd.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "ui/treegridheaddlg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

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
        grid->Create(true, 0, Rect(0, 0, 200, 200), this, kFirstGridId + kind, false, 0, 0, this, true, true,
                     filter, false, 0);
        grid->setObjectName(QString::number(kFirstGridId + kind));
        // The columns use the window's width rather than cutting texts off.
        grid->fitColumns = true;
        grid->setVisible(kind == 0);
        if (kind == int(RecordKind::Header))
            grid->mayDelete = false;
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
    {
        // The rebuild selects its first row on the way; that is not the
        // user's choice and must not reach the owner (the Property Box would
        // jump to the first record after every edit).
        const bool wasRefilling = m_refilling;
        m_refilling = true;
        grid->Rebuild();
        grid->RestoreSort();
        if (selected && !selected->IsDeleted() && selected->GetParent())
            grid->SelectObjectRow(selected);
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
        if (hint == BroadcastHint::DataReloaded || hint == BroadcastHint::RecordDisplayChanged
            || hint == BroadcastHint::RecordListOptionsChanged) {
            for (int kind = 0; kind < kKindCount; ++kind)
                if (m_grids[size_t(kind)]->CurrentNode())
                    m_grids[size_t(kind)]->SetRecord(CDataNode::GetRecordRoot(kind));
            if (hint == BroadcastHint::RecordListOptionsChanged)
                m_tabs->setFont(m_grids[0]->font());
            RebuildTabs();
            if (hint == BroadcastHint::RecordListOptionsChanged)
                LayoutGrids();
        }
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
    CTreeBoxItem *row = grid->FindRecordRow(record);
    if (!row && grid->FilterBar()) {
        grid->ClearFilterBar();
        row = grid->FindRecordRow(record);
    }
    if (!row)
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

CRecordsWnd::CRecordsWnd(QWidget *parent, CRecListsWndSink *sink) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordsWnd"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("RecordsSplitter"));
    m_records = new CRecListsWnd(m_splitter, sink);
    m_splitter->addWidget(m_records);
    layout->addWidget(m_splitter);
    setFocusPolicy(Qt::StrongFocus);

    auto *focusFilter = new QAction(this);
    focusFilter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    focusFilter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(focusFilter, &QAction::triggered, m_records, &CRecListsWnd::FocusFilterBar);
    addAction(focusFilter);
    auto *sortAndFilter = new QAction(this);
    sortAndFilter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    sortAndFilter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(sortAndFilter, &QAction::triggered, m_records, &CRecListsWnd::SortByFirstColumnAndFilter);
    addAction(sortAndFilter);
}

QString CRecordsWnd::LongTitle() const
{
    return m_records->LongTitle() + QStringLiteral(" - Records Window");
}

void CRecordsWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (CTagGrid *grid = m_records->CurrentGrid())
        grid->FocusGrid();
}
