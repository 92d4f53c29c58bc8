#include "map/ui/mapsubview.h"

#include "map/geocoder.h"
#include "map/ui/mapuisink.h"
#include "map/ui/mapwindow.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/tree/recordnode.h"
#include "ui/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QResizeEvent>

namespace {

// The map's windows reach the Property Box through this.
class CMapAppUiSink : public CMapUiSink
{
public:
    void ShowInPropertyBox(CDataNode *node) override
    {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ShowInPropertyBox(node);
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
    SetMapUiSink(&g_mapAppUiSink);
    registry.AddWindowKind(SubViewKind::Map,
                           [](CQkView *view, int, void *) -> CSubView * { return new CSubViewMap(view); });
    // The map window's own commands (its tool bar and View menu); the ones
    // not built yet stay disabled and say why.
    for (int id : {kMapCmdZoomIn, kMapCmdZoomOut, kMapCmdViewAllMarkers, kMapCmdViewWorld, kMapCmdMarkerDragging,
                   kMapCmdHomeRegion, kMapCmdSelectArea, kMapCmdTimeSlider})
        registry.AddWindowCommand(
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
    case 0: m_window->ShowAllPlaces(); break;
    case 2: m_window->ShowAllIndividuals(); break;
    case 1:
    case 3: {
        QList<CRecordNode *> records = request.records;
        if (records.isEmpty() && request.record)
            records.append(request.record);
        if (records.isEmpty())
            break;
        const bool places = request.kind == 1;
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
