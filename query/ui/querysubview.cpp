#include "query/ui/querysubview.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/qryparamsdlg.h"
#include "query/ui/queryui.h"
#include "query/ui/resultsprint.h"
#include "query/ui/resultswin.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QResizeEvent>
#include <QTabWidget>

#include <algorithm>


namespace {

// The Preferences dialog's Query Window page.
constexpr int kQueryWindowPrefsPage = 14;

// The Result Set's page: A4 (or the window's printer's paper) in the query's
// orientation, with the Query Window's print margins of the preferences
// (thousandths of an inch), each at most a third of the page's width or height.
QPageLayout QsvPageLayout(const QPageLayout &base)
{
    QPageLayout page = base;
    page.setUnits(QPageLayout::Point);   // the margins below are in points
    const QSizeF size = page.fullRectPoints().size();
    const auto points = [](int thousandths, double limit) {
        return std::min(std::max(0, thousandths) * 72.0 / 1000.0, limit / 3.0);
    };
    const QMarginsF margins(points(Prefs::qryPrintMarginL, size.width()), points(Prefs::qryPrintMarginT, size.height()),
                            points(Prefs::qryPrintMarginR, size.width()), points(Prefs::qryPrintMarginB, size.height()));
    // A printer's unprintable border wins over a smaller margin.
    const QMarginsF least = page.minimumMargins();
    // Standard mode: the paint rect, and so the printed table, keeps inside
    // the margins.
    page.setMode(QPageLayout::StandardMode);
    page.setMargins(QMarginsF(std::max(margins.left(), least.left()), std::max(margins.top(), least.top()),
                              std::max(margins.right(), least.right()), std::max(margins.bottom(), least.bottom())));
    return page;
}

QPageLayout QsvDefaultLayout(const CQkQuery *query)
{
    return QsvPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     query && query->orientation == 1 ? QPageLayout::Portrait
                                                                      : QPageLayout::Landscape,
                                     QMarginsF(), QPageLayout::Point));
}

} // namespace

CQuerySubView::CQuerySubView(CQkView *parentView) : CSubView(parentView)
{
    // Our own id: the Query Window's page (docs/help.md).
    SetFrameHelpId(29);
    m_window = new CQueryWnd(this, this);
    m_window->setGeometry(rect());
    m_window->ResultGrid()->SetPdfWriter([this](const QString &path) { return WriteResultsPdf(path); });
    FollowContentOrientation();   // the first query, loaded while the window was made
}

CQuerySubView::~CQuerySubView() = default;

void CQuerySubView::Register(CCommandRegistry &registry)
{
    registry.AddWindowKind(SubViewKind::Query,
                           [](CQkView *view, int, void *) -> CSubView * { return new CQuerySubView(view); });
    // Edit > Copy, Delete, Move Up and Move Down go to the bar and to the
    // page shown (the Columns and Rows lists, the Result Set's cells).
    using W = CQuerySubView;
    registry.AddWindowCommand<W>(
        SubViewKind::Query, CommandId::EditCopy, [](W &w) { w.Window()->Copy(); },
        [](W &w, CCmdUI &ui) { ui.enabled = w.Window()->CanCopy(); });
    for (int id : {int(CommandId::EditDelete), int(CommandId::MoveUp), int(CommandId::MoveDown)})
        registry.AddWindowCommand<W>(
            SubViewKind::Query, id, [id](W &w) { w.Window()->RunPageCommand(id); },
            [id](W &w, CCmdUI &ui) { ui.enabled = w.Window()->CanRunPageCommand(id); });
    // Ctrl+A (the frame's select-all key) selects every cell of the Result
    // Set; the key is taken on the other pages too.
    registry.AddWindowCommand<W>(SubViewKind::Query, CommandId::DiagramSelectAllBoxes,
                                 [](W &w) { w.Window()->SelectAllResults(); });
    // Queries that ask for values before a run ask through the parameter
    // dialog; its record prompts offer the application's current record
    // through the record chooser's services.
    InstallQueryParameterPrompter();
    InstallQueryDialogServices();
}

int CQuerySubView::GetViewKind() const
{
    return SubViewKind::Query;
}

void CQuerySubView::GetShortTitle(QString &out) const
{
    const CQkQuery *query = m_window->GetQuery();
    const CQkResultSet *set = m_window->ResultGrid()->ResultSet();
    out = query && !query->GetName().isEmpty() ? query->GetName()
          : set && !set->ShownName().isEmpty()  ? set->ShownName()
                                                : QStringLiteral("Untitled");
}

void CQuerySubView::GetLongTitle(QString &out) const
{
    const CQkQuery *query = m_window->GetQuery();
    const CQkResultSet *set = m_window->ResultGrid()->ResultSet();
    out = (query && !query->GetName().isEmpty() ? query->GetName()
           : set && !set->ShownName().isEmpty() ? set->ShownName()
                                                : QStringLiteral("(no query)")) +
          QStringLiteral(" - Query Window");
}

int CQuerySubView::GetPlacementIndex() const
{
    return CEmptySubView::PlacementIndexOf(SubViewKind::Query, 0);
}

void *CQuerySubView::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    // The anchor cell's field or record when it is of the class asked for,
    // else the record of the selected row.
    bool several = false;
    CDataNode *node = m_window->ResultGrid()->GetCurrentItem(false, &several);
    if (SubViewObjectIsClass(node, className))
        return node;
    const std::vector<CDataNode *> records = m_window->ResultGrid()->SelectedRecords();
    node = records.empty() ? nullptr : records.front();
    return SubViewObjectIsClass(node, className) ? node : nullptr;
}

QList<CRecordNode *> CQuerySubView::GetSelectedRecords()
{
    CResultsWin *grid = m_window->ResultGrid();
    if (m_window->Tabs()->currentWidget() != grid)
        return CSubView::GetSelectedRecords();
    QList<CRecordNode *> out;
    for (CDataNode *node : grid->SelectedRecords())
        if (node && node->IsRecord() && !node->IsDeleted())
            out << static_cast<CRecordNode *>(node);
    return out.isEmpty() ? CSubView::GetSelectedRecords() : out;
}

void CQuerySubView::OnUpdate(CQkView *sender, BroadcastHint hint, void *object)
{
    // Query files: another window stored the query this one shows, or the
    // custom queries changed (saved, made or deleted elsewhere).
    if (hint == BroadcastHint::QueryResultsChanged) {
        if (sender != GetParentView() && object)
            m_window->OnQueryFileStored(*static_cast<const QString *>(object));
        UpdateFrameTitle();
        return;
    }
    if (hint == BroadcastHint::FontsChanged) {
        m_window->ApplyFonts();
        return;
    }
    if (hint == BroadcastHint::QueryListChanged || hint == BroadcastHint::CustomItemDeleted) {
        if (sender != GetParentView())
            m_window->QueryBar()->RefreshQueryList();
        UpdateFrameTitle();
        return;
    }
    // The list holds pointers into the record tree: deleted records leave it
    // during the commit's broadcast (before they are freed), and a tree that
    // is emptied or replaced empties it.
    if (hint == BroadcastHint::DataChanged)
        m_window->DropDeletedRows();
    else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded)
        m_window->ClearResults();
    else if (hint != BroadcastHint::Refresh)
        return;
    m_window->ResultGrid()->RedrawAll();
}

bool CQuerySubView::OpenRequest(const CSubViewOpenRequest &request)
{
    if (request.action == CSubViewOpenRequest::ResultSet) {
        // The window shows the handed-over result set and owns it.
        CSubViewOpenRequest kept = request;
        kept.resultSet = nullptr;
        CSubView::OpenRequest(kept);
        m_window->ShowResultSet(request.resultSet);
        UpdateFrameTitle();
        FollowContentOrientation();
        // The count follows the new rows at once: the opener often asks
        // something next (a modal box), and idle time waits until it closes.
        m_countShown.clear();
        OnIdle();
        return true;
    }
    if (request.action == CSubViewOpenRequest::Query && request.query) {
        // Loaded and prepared by the opener: shown and run without asking again.
        CSubViewOpenRequest kept = request;
        kept.query = nullptr;
        CSubView::OpenRequest(kept);
        m_window->SetQuery(request.query);
        UpdateFrameTitle();
        if (request.run)
            m_window->QueryBar()->RunQuery(false, false);
        return true;
    }
    CSubView::OpenRequest(request);
    if (request.action != CSubViewOpenRequest::Query || request.name.isEmpty())
        return true;
    QString error;
    CQkQuery *query = LoadQuery(request.name, request.location == CSubViewOpenRequest::Location::Custom, error);
    if (!query) {
        UtMessageBox(this, error.isEmpty() ? QStringLiteral("Cannot open query \"%1\"").arg(request.name) : error);
        return false;
    }
    m_window->SetQuery(query);
    UpdateFrameTitle();
    if (request.run)
        m_window->QueryBar()->RunQuery(true, false);   // asks for the parameters first
    return true;
}

// The query status bar's pane that counts the Result Set's rows.
constexpr int kResultSetCountPane = 59437;

void CQuerySubView::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    if (!activate || activated != GetParentView())
        return;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SwitchStatusBar(StatusBarId::Query);
    m_countShown.clear();
    OnIdle();
}

QString CQuerySubView::ResultCountText() const
{
    const CResultsWin *grid = m_window ? m_window->ResultGrid() : nullptr;
    const long rows = grid ? long(grid->GetRowCount()) : 0L;
    return QStringLiteral("Records in Result Set: %1").arg(rows);
}

void CQuerySubView::OnIdle()
{
    FollowContentOrientation();
    CWorkspaceHost *host = WorkspaceHost();
    if (!host || host->ActiveSubView() != this)
        return;
    const QString text = ResultCountText();
    if (text == m_countShown)
        return;
    m_countShown = text;
    host->SetStatusBarPaneText(StatusBarId::Query, kResultSetCountPane, text);
}

void CQuerySubView::SetStatusText(const QString &text)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SetMessageText(text);
}

void CQuerySubView::OnRecordSelected(CRecordNode *record)
{
    // The box follows at idle time, once the selection has settled.
    if (CWorkspaceHost *host = WorkspaceHost())
        host->FollowInPropertyBox(record);
}

void CQuerySubView::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}

void CQuerySubView::OnOpenItem(CDataNode *item, bool record)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host || !item)
        return;
    // A record opens its properties; a field is shown in the Property Box on
    // the tab that holds it, chosen there.
    CWindowRequest request;
    request.kind = WindowKind::PropertyBox;
    if (record && item->IsRecord()) {
        request.verb = WindowVerb::ShowRecord;
        request.record = static_cast<CRecordNode *>(item);
    } else {
        request.verb = WindowVerb::ShowField;
        request.field = item;
    }
    host->RequestWindow(request);
}

QString CQuerySubView::DialogFolder() const
{
    CWorkspaceHost *host = WorkspaceHost();
    return host ? host->DialogFolder(3) : QString();
}

void CQuerySubView::SetDialogFolder(const QString &folder)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SetDialogFolder(3, folder);
}

std::unique_ptr<CResultsPrint> CQuerySubView::MakePrintLayout() const
{
    const CQkQuery *query = m_window->GetQuery();
    const CQkResultSet *set = m_window->ResultGrid()->ResultSet();
    QString title = query ? query->GetTitleText(0) : set ? set->title : QString();
    QString subtitle = query ? query->GetTitleText(1) : set ? set->subtitle : QString();
    if (title.isEmpty() && query)
        title = query->GetName();
    const int multiPage = query ? query->multiPageHandling : set ? set->multiPageHandling : 0;
    auto layout = std::make_unique<CResultsPrint>(*m_window->ResultGrid(), title, subtitle, multiPage);
    // The page: the window's printer when it has settings, else A4 in the
    // query's orientation (0 landscape, 1 portrait).
    layout->Paginate(GetPreviewPageLayout().paintRect(QPageLayout::Point).size());
    return layout;
}

QPageLayout CQuerySubView::GetPreviewPageLayout() const
{
    if (HasPrinterSettings())
        if (QPrinter *printer = const_cast<CQuerySubView *>(this)->GetPrinter())
            return QsvPageLayout(printer->pageLayout());
    return QsvDefaultLayout(m_window->GetQuery());
}

int CQuerySubView::GetPrintPageCount() const
{
    // A print job asks for the page count first: the layout is made here
    // and drawn from by PrintPage.
    auto *self = const_cast<CQuerySubView *>(this);
    self->m_printLayout = MakePrintLayout();
    return m_printLayout->PageCount();
}

void CQuerySubView::PrintPage(QPainter &painter, const QRect &pageRect, int page)
{
    if (!m_printLayout)
        m_printLayout = MakePrintLayout();
    m_printLayout->PaintPage(painter, pageRect, page);
}

bool CQuerySubView::CanSaveAsPdf() const
{
    const CQkQuery *query = m_window->GetQuery();
    return m_window->ResultGrid()->GetColumnCount() > 0 && (query ? query->CountColumns(true) > 0 : true);
}

bool CQuerySubView::CanPrintPreview() const
{
    return m_window->GetQuery() || m_window->ResultGrid()->ResultSet();
}

int CQuerySubView::ContentOrientation() const
{
    const CQkQuery *query = m_window ? m_window->GetQuery() : nullptr;
    const CQkResultSet *set = m_window && !query ? m_window->ResultGrid()->ResultSet() : nullptr;
    if (!query && !set)
        return 0;
    return (query ? query->orientation : set->orientation) == 1 ? 1 : 2;   // 0 landscape, 1 portrait
}

void CQuerySubView::FollowContentOrientation()
{
    if (const int page = ContentOrientation())
        SetPrintOrientation(page, false);
}

void CQuerySubView::OnPrinterChanged()
{
    const int page = ReadOrientation();
    CQkQuery *query = m_window->GetQuery();
    CQkResultSet *set = query ? nullptr : m_window->ResultGrid()->ResultSet();
    if (page == 0 || (!query && !set))
        return;
    const int value = page == 2 ? 0 : 1;
    if (query && query->orientation != value) {
        query->orientation = value;
        m_window->StoreQueryChanges();
    } else if (set) {
        set->orientation = value;
    }
    m_window->GeneralPage()->OrientationBox()->setCurrentIndex(value);
}

void CQuerySubView::OnEndPrinting()
{
    m_printLayout.reset();
    OnPrinterChanged();
}

bool CQuerySubView::IsReadyToPrint()
{
    FollowContentOrientation();
    m_printLayout.reset();   // the grid may be loaded afresh
    return m_window->ResultGrid()->ReadyToPrint();
}

bool CQuerySubView::WriteResultsPdf(const QString &path)
{
    if (!m_window->GetQuery() && !m_window->ResultGrid()->ResultSet())
        return false;
    const int view = UtMessageBox(this, QStringLiteral("Will you wish to view the newly-created PDF file?"), QString(),
                                  kMbYesNoCancel | kMbIconQuestion);
    if (view == kIdCancel)
        return false;
    if (!WritePdfPages(path))
        return false;
    if (view == kIdYes)
        UtShellExecute(window(), QStringLiteral("open"), path, QString(), QString(), 1, nullptr);
    return true;
}

bool CQuerySubView::WritePdfPages(const QString &path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Lindorel"));
    QString title;
    GetLongTitle(title);
    writer.setTitle(title);
    writer.setResolution(300);
    const CQkQuery *query = m_window->GetQuery();
    writer.setPageLayout(QsvDefaultLayout(query));
    if (HasPrinterSettings())
        if (QPrinter *printer = GetPrinter())
            writer.setPageLayout(QsvPageLayout(printer->pageLayout()));
    std::unique_ptr<CResultsPrint> layout = MakePrintLayout();
    if (!layout->PrintTo(writer)) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
        return false;
    }
    return true;
}

void CQuerySubView::PrintResults(bool preview)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return;
    // The bar's Print Preview shows the pages over the main window, as
    // File > Print Preview does (both check the window is ready first).
    if (!preview || CanPrintPreview())
        host->PrintWindow(this, preview);
}

void CQuerySubView::LocateItem(CDataNode *item, bool allTab)
{
    // The field itself, focused in the Property Box (on its All tab when
    // asked); a record cell locates the record.
    CWorkspaceHost *host = WorkspaceHost();
    if (!host || !item || item->IsDeleted())
        return;
    CWindowRequest request;
    request.kind = WindowKind::PropertyBox;
    request.verb = WindowVerb::LocateField;
    request.field = item;
    request.number = allTab ? 1 : 0;
    host->RequestWindow(request);
}

void CQuerySubView::ShowQueryOptions()
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->RequestWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, kQueryWindowPrefsPage);
}

void CQuerySubView::OnQueryStored(const QString &filePath)
{
    UpdateFrameTitle();
    FollowContentOrientation();
    if (CWorkspaceHost *host = WorkspaceHost())
        host->Broadcast(GetParentView(), BroadcastHint::QueryResultsChanged, const_cast<QString *>(&filePath));
}

void CQuerySubView::OnQueryListChanged()
{
    UpdateFrameTitle();
    if (CWorkspaceHost *host = WorkspaceHost())
        host->Broadcast(GetParentView(), BroadcastHint::QueryListChanged, nullptr);
}
