#include "websearch/ui/websearchsubview.h"

#include "core/appids.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "hints/wdclient.h"
#include "websearch/ui/internetsearchdlg.h"
#include "websearch/ui/websearchdlg.h"
#include "websearch/ui/websearchuisink.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QPointer>
#include <QResizeEvent>

namespace {

// The web-search windows reach the shell through this.
class CWebSearchAppUiSink : public CWebSearchUiSink
{
public:
    QString UserSitesFolder() override { return folder(AppFolder::UserPreferences); }
    QString StandardSitesFolder() override { return folder(28); }
    QString BrowserDataFolder() override { return folder(29); }
    QString ShippedStandardSiteList() override
    {
        const QString program = folder(AppFolder::Program);
        return program.isEmpty() ? QString() : program + QStringLiteral("/Standard.qki");
    }
    void ShowInWebSearch(const QString &address) override
    {
        if (CWorkspaceHost *host = WorkspaceHost()) {
            CWindowRequest request;
            request.kind = SubViewKind::WebSearch;
            request.verb = WindowVerb::Search;
            request.name = address;
            host->RequestWindow(request);
        }
    }
    void SearchTheInternet() override
    {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->OpenToolWindow(ToolWindow::InternetSearch);
    }
    void ShowPreferencesPage(int page) override
    {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, page);
    }
    QWidget *MainWindow() override
    {
        CWorkspaceHost *host = WorkspaceHost();
        return host ? host->MainWindow() : nullptr;
    }
    QList<QAction *> MainAccelerators() override
    {
        CWorkspaceHost *host = WorkspaceHost();
        return host ? host->MainAccelerators() : QList<QAction *>();
    }

private:
    static QString folder(int id)
    {
        CWorkspaceHost *host = WorkspaceHost();
        return host ? host->AppFolder(id) : QString();
    }
};

CWebSearchAppUiSink g_webSearchAppUiSink;

// While the Search the Internet dialog is shown it follows the current
// individual of the main windows.
class CInternetSearchFollower
{
public:
    void OnIdle()
    {
        CInternetSearchDlg *dlg = CInternetSearchDlg::Instance();
        CWorkspaceHost *host = WorkspaceHost();
        if (!dlg || !host || !dlg->isVisible())
            return;
        CIndRec *person = host->CurrentIndividual();
        if (person == m_last)
            return;
        m_last = person;
        if (person)
            dlg->SetSearchPerson(person);
    }
    void Reset(CIndRec *person) { m_last = person; }

private:
    const void *m_last = nullptr;   // compared only, never followed
};

CInternetSearchFollower g_internetSearchFollower;

} // namespace

CSubViewWebSearch::CSubViewWebSearch(CQkView *parentView) : CSubView(parentView)
{
    SetFrameHelpId(201);
    m_window = new CWebSearchDlg(QString(), this);
    m_window->setGeometry(rect());
    connect(m_window, &CWebSearchDlg::PageTitleChanged, this, [this] { UpdateFrameTitle(); });
}

CSubViewWebSearch::~CSubViewWebSearch() = default;

void CSubViewWebSearch::Register(CCommandRegistry &registry)
{
    SetWebSearchUiSink(&g_webSearchAppUiSink);
    registry.AddWindowKind(SubViewKind::WebSearch, [](CQkView *view, int, void *) -> CSubView * {
        return new CSubViewWebSearch(view);
    });
    registry.AddToolWindow(ToolWindow::InternetSearch, [](QWidget *owner) -> QWidget * {
        CWorkspaceHost *host = WorkspaceHost();
        CRecordNode *current = host ? host->CurrentRecord() : nullptr;
        auto *person = dynamic_cast<CIndRec *>(current);
        g_internetSearchFollower.Reset(person);
        auto *dlg = new CInternetSearchDlg(owner, person);
        // A window of its own beside the main window (not a tool window).
        // Clearing the Tool bits alone would clear the Dialog bits with them
        // and make it a child widget painted over the main window's page.
        dlg->setWindowFlags((dlg->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        return dlg;
    });
    // Registered again at a second start-up in one process: replaced.
    if (CWorkspaceHost *host = WorkspaceHost())
        host->AddIdleWork(&g_internetSearchFollower, [] { g_internetSearchFollower.OnIdle(); });
}

// The hint counts of the individual the window showed may have changed while
// the user looked at the service's pages: ask for them again.
static void WebSearchRefreshHints(CRecordNode *record)
{
    if (auto *individual = dynamic_cast<CIndRec *>(record); individual && !individual->IsDeleted())
        WdQueueLookupSafe(individual, true);
}

void CSubViewWebSearch::Navigate(const QString &address, CRecordNode *record)
{
    if (!address.isEmpty())
        m_window->Navigate(address);
    if (m_record && m_record != record)
        WebSearchRefreshHints(m_record);
    m_record = record;
}

void CSubViewWebSearch::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    if (!activate && m_record)
        WebSearchRefreshHints(m_record);
}

void CSubViewWebSearch::GetShortTitle(QString &out) const
{
    out = CEmptySubView::KindTitle(SubViewKind::WebSearch);
}

void CSubViewWebSearch::GetLongTitle(QString &out) const
{
    out = m_window && !m_window->PageTitle().isEmpty() ? m_window->PageTitle()
                                                       : CEmptySubView::KindTitle(SubViewKind::WebSearch);
}

int CSubViewWebSearch::GetPlacementIndex() const
{
    return CEmptySubView::PlacementIndexOf(SubViewKind::WebSearch, 0);
}

void *CSubViewWebSearch::GetCurrentObject(const char *, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    return nullptr;
}

void CSubViewWebSearch::OnUpdate(CQkView *, BroadcastHint hint, void *)
{
    // A remembered record that the commit deleted is forgotten, and so is
    // every record of a tree that goes.
    if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded
        || (hint == BroadcastHint::DataChanged && m_record && m_record->IsDeleted()))
        m_record = nullptr;
}

bool CSubViewWebSearch::OpenRequest(const CSubViewOpenRequest &request)
{
    if (request.action != CSubViewOpenRequest::WebSearch)
        return CSubView::OpenRequest(request);
    Navigate(request.name, request.record);
    return true;
}

void CSubViewWebSearch::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    if (m_window)
        m_window->setGeometry(rect());
}
