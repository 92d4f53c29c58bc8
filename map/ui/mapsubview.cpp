#include "map/ui/mapsubview.h"

#include "map/geocoder.h"
#include "map/ui/mapuisink.h"
#include "map/ui/mapstatusbar.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"
#include "ui/commands/commandids.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QResizeEvent>
#include <QScreen>

namespace {

// The map's windows reach the Property Box through this.
class CMapAppUiSink : public CMapUiSink
{
public:
    void ShowInPropertyBox(CDataNode *node) override
    {
        CWindowRequest request;
        request.kind = WindowKind::PropertyBox;
        request.verb = WindowVerb::ShowField;
        request.field = node;
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(request);
    }
    void SelectionChanged() override
    {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->SelectionChanged();
    }
};

CMapAppUiSink g_mapAppUiSink;

} // namespace

CSubViewMap::CSubViewMap(CQkView *parentView) : CSubView(parentView)
{
    SetFrameHelpId(200);
    m_window = new CMapDlg(this);
    m_window->setGeometry(rect());
}

void CSubViewMap::Register(CCommandRegistry &registry)
{
    GeoInit();
    // The geocoder ends with the application: the request in flight is
    // aborted and nothing is applied after the windows went.
    static bool shutdownHooked = false;
    if (!shutdownHooked && QCoreApplication::instance()) {
        shutdownHooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, []() { GeoShutdown(); });
    }
    // The geocoder's stop and switched-off notices reach the notifications
    // window whether or not a Map Window is open (a window that is open also
    // says it above its list).
    static bool noticesHooked = false;
    if (!noticesHooked) {
        noticesHooked = true;
        QObject::connect(&CGeoClient::Instance(), &CGeoClient::notice, &CGeoClient::Instance(),
                         [](int kind, const QString &link) {
                             CWindowRequest request;
                             request.kind = WindowKind::Notifications;
                             request.number = kind;
                             request.name = link;
                             if (CWorkspaceHost *host = WorkspaceHost())
                                 host->RequestWindow(request);
                         });
    }
    SetMapUiSink(&g_mapAppUiSink);
    registry.AddWindowKind(SubViewKind::Map,
                           [](CQkView *view, int, void *) -> CSubView * { return new CSubViewMap(view); });
    // The map window's own commands: the Map menu, the map tool bar and the keys.
    for (int id : MapWindowCommands())
        registry.AddWindowCommand<CSubViewMap>(
            SubViewKind::Map, id,
            [id](CSubView &window) { static_cast<CSubViewMap &>(window).Window()->OnCommand(id); },
            [id](CSubView &window, CCmdUI &ui) {
                bool enabled = true, checked = false;
                static_cast<CSubViewMap &>(window).Window()->OnUpdateCommand(id, &enabled, &checked);
                ui.enabled = enabled;
                ui.checked = checked;
                if (!enabled)
                    ui.reason = CMapDlg::UnavailableReason(id);
            });
}

void CSubViewMap::GetShortTitle(QString &out) const
{
    out = CEmptySubView::KindTitle(SubViewKind::Map);
}

int CSubViewMap::GetPlacementIndex() const
{
    return CEmptySubView::PlacementIndexOf(SubViewKind::Map, 0);
}

void *CSubViewMap::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    CRecordNode *node = m_window->GetSelectedRecord();
    return SubViewObjectIsClass(node, className) ? node : nullptr;
}

void CSubViewMap::OnUpdate(CQkView *, BroadcastHint hint, void *)
{
    m_window->OnUpdate(hint);
}

bool CSubViewMap::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    if (request.action != CSubViewOpenRequest::MapMarkers)
        return true;
    switch (request.kind) {
    case MapMode::AllPlaces: m_window->ShowAllPlaces(); break;
    case MapMode::AllIndividuals: m_window->ShowAllIndividuals(); break;
    case MapMode::Places:
    case MapMode::Individuals: {
        QList<CRecordNode *> records = request.records;
        if (records.isEmpty() && request.record)
            records.append(request.record);
        if (records.isEmpty())
            break;
        const bool places = request.kind == MapMode::Places;
        QString name = places ? QStringLiteral("Selected Places") : QStringLiteral("Selected Individuals");
        if (records.size() == 1) {
            QString own;
            records.first()->GetDisplayText(own);
            if (!own.trimmed().isEmpty())
                name = own.trimmed();
        }
        if (places) {
            m_window->BeginPlacesSet(name);
            for (CRecordNode *r : records)
                if (dynamic_cast<CPlaRec *>(r))
                    m_window->AddPlace(r);
            m_window->EndPlacesSet();
        } else {
            m_window->BeginIndividualsSet(name);
            for (CRecordNode *r : records)
                if (dynamic_cast<CIndRec *>(r))
                    m_window->AddIndividual(r);
            m_window->EndIndividualsSet();
        }
        break;
    }
    default: break;
    }
    UpdateFrameTitle();
    return true;
}

void CSubViewMap::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    // The window's construction can already make the frame lay out.
    if (m_window)
        m_window->setGeometry(rect());
}

void CSubViewMap::GetLongTitle(QString &out) const
{
    GetShortTitle(out);
    if (CMarkerSet *set = m_window->CurrentSet(); set && !set->name.isEmpty())
        out = set->name + QStringLiteral(" - ") + out;
}

void CSubViewMap::ClearContents()
{
    m_window->ClearSets();
}

void CSubViewMap::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    if (!activate || activated != GetParentView())
        return;
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return;
    host->SwitchStatusBar(StatusBarId::Map);
    host->SetStatusBarPaneText(StatusBarId::Map, PaneId::ProjectLanguage, MapProjectLanguageName());
    for (int pane : {227, 229, 230})
        host->SetStatusBarPaneText(StatusBarId::Map, pane, QString());
    MapStatusPictures::Instance().Attach(host->MainWindow());
}

QSize CSubViewMap::PageScreenPixels() const
{
    const QPageLayout layout = GetPreviewPageLayout();
    const QRectF inches = layout.paintRect(QPageLayout::Inch);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return QSize(int(inches.width() * dpi), int(inches.height() * dpi));
}

int CSubViewMap::GetPrintPageCount() const
{
    return m_window->PrintPageCount(PageScreenPixels());
}

void CSubViewMap::PrintPage(QPainter &painter, const QRect &pageRect, int page)
{
    // The page's size in screen pixels from the device's own resolution.
    QSize screenPixels = PageScreenPixels();
    if (QPaintDevice *device = painter.device(); device && device->logicalDpiX() > 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        screenPixels = QSize(int(pageRect.width() * dpi / device->logicalDpiX()),
                             int(pageRect.height() * dpi / device->logicalDpiY()));
    }
    m_window->PrintMapPage(painter, pageRect, page + 1, screenPixels);
}
