// Pedigree charts and fan charts in the Diagram Window: the window set up
// for a chart, the engine's chart builders run, their items put in front.

#include "diagram/engine/rtfanchart.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtpedigree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/records/indrec.h"
#include "recordlists/recentrecords.h"

#include <QGuiApplication>

namespace {

struct ChartBuildingFlag
{
    explicit ChartBuildingFlag(bool &flag) : flag(flag) { flag = true; }
    ~ChartBuildingFlag() { flag = false; }
    bool &flag;
};

struct ChartWaitCursor
{
    ChartWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ChartWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void CRelTreeBuilder::PrepareChartBuild(CIndRec *root)
{
    if (root)
        AddRecentRecord(root);
    m_view.ApplyOptions();
    m_view.ComputePageMetrics();
    m_view.SetZoomValue(m_view.Geometry().m_zoom);
}

void CRelTreeBuilder::ShowBuiltChart(bool wholeDiagram)
{
    emit m_view.titleChanged();
    m_view.Geometry().CentrePageGrid();
    m_view.CentreOnRoot(true);
    m_view.m_windowReady = true;
    m_view.Geometry().m_scrollDirty = true;
    if (wholeDiagram)
        m_view.ViewWholeDiagram();
    m_view.InvalidateDiagram();
}

bool CRelTreeView::BuildPedigreeCharts(const CRtPedigreeSettings &settings, const CTreeOpts &options)
{
    ChartBuildingFlag building(m_building);
    m_picturesPending = false;
    ClearDiagram();
    m_opts = options;
    m_opts.special = 4;
    m_rootIndividual = settings.rootPerson;
    m_rootFamily = nullptr;
    ChartWaitCursor wait;
    m_builder->PrepareChartBuild(settings.rootPerson);

    bool built = false;
    try {
        CRtPedigreeBuilder builder(settings, m_logicalDpi, m_geometry->m_pageLogW, m_geometry->m_pageLogH);
        built = builder.BuildPedigreeCharts();
        std::vector<std::unique_ptr<CRtLayer>> layers = builder.TakeLayers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            m_builder->LinkLayerFront(std::move(*it));
    } catch (...) {
        built = false;
    }
    if (settings.fitOnPage) {
        m_geometry->m_showPageBoundaries = true;
        m_geometry->m_showPageNumbers = true;
    }
    m_builder->ShowBuiltChart(true);
    return built;
}

bool CRelTreeView::BuildFanChart(const CRtFanSettings &settings, bool keepExisting)
{
    ChartBuildingFlag building(m_building);
    m_picturesPending = false;
    if (!keepExisting) {
        ClearDiagram();
        m_opts = DefaultOptions();
        m_opts.printLandscape = 1;
    }
    if (!m_rootIndividual && !m_rootFamily)
        m_rootIndividual = settings.rootPerson;
    if (!keepExisting)
        m_opts.special = 2;
    ChartWaitCursor wait;
    m_builder->PrepareChartBuild(settings.rootPerson);

    bool built = false;
    try {
        CRtFanChartBuilder builder(settings, m_logicalDpi);
        if (std::unique_ptr<CRtItemGroup> chart = builder.BuildFanChart()) {
            m_builder->LinkLayerFront(std::move(chart));
            built = true;
        }
    } catch (...) {
    }
    // A chart added to a diagram changes it: closing asks to save it.
    if (keepExisting && built)
        m_edited = true;
    m_builder->ShowBuiltChart(false);
    return built;
}
