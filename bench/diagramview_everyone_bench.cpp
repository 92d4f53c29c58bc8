// Painting the Everyone diagram of the generated file of 100,000 individuals
// in the Diagram Window's view (1200 x 900 pixels, 100%, centred on the
// root), as the window paints it: in slices on the screen, each slice shown
// and the next one asked for on the next turn of the event loop.
//
//   BM_EveryonePaint/0: the first screen: from the paint request until the
//                       first slice is on the screen (target: under 1 s)
//   BM_EveryonePaint/1: a full repaint: from the paint request until the
//                       last slice (the layers in front, duplicate links,
//                       selection) is drawn (target: under 3 s)
//
// Each run reports the trees and boxes of the diagram, the slices of the
// last pass and the time the diagram took to build ("build_ms", once).

#include "bench/diagramview_fixture.h"

#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <memory>

namespace {

struct Everyone
{
    std::unique_ptr<CRelTreeView> view;
    double buildMs = 0;
    int trees = 0, boxes = 0;
};

Everyone *Diagram()
{
    static std::unique_ptr<Everyone> made;
    static bool tried = false;
    if (tried)
        return made.get();
    tried = true;
    static BenchDiagram::QuietSink sink;
    if (!InitDataModel(&sink))
        return nullptr;
    const QString path = LindorelTest::GeneratedGedcom(100000);
    GedcomReadOptions options;
    GedcomReadResult result;
    if (path.isEmpty() || ReadGedcomFile(path, options, &result) != 0)
        return nullptr;
    CIndRec *root = nullptr;
    for (int id = 1; id < 100000 && !root; ++id)
        if (CIndRec *p = FindIndRecById(id); p && p->GetNextParentFamily(nullptr) && p->GetNextSpouseFamily(nullptr))
            root = p;
    if (!root)
        return nullptr;
    auto e = std::make_unique<Everyone>();
    CRelTreeView::DefaultOptions().SetDefaults(0);
    e->view = std::make_unique<CRelTreeView>();
    e->view->resize(1200, 900);
    e->view->show();
    QElapsedTimer timer;
    timer.start();
    if (!e->view->BuildMultiTreeDiagram(1, root, nullptr))
        return nullptr;
    e->buildMs = double(timer.nsecsElapsed()) / 1e6;
    e->view->SetZoomPercent(10000);
    e->view->CentreOnRoot(true);
    e->trees = e->view->CountTreeLayers();
    for (int i = 0; i < e->view->CountLayers(); ++i)
        if (auto *g = dynamic_cast<CRtTreeGroup *>(e->view->GetLayerAt(i)))
            e->boxes += g->BoxCount();
    QCoreApplication::processEvents();
    made = std::move(e);
    return made.get();
}

void BM_EveryonePaint(benchmark::State &state)
{
    Everyone *e = Diagram();
    if (!e) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    const bool whole = state.range(0) != 0;
    CRelTreeView &view = *e->view;
    QWidget *port = view.viewport();
    for (auto _ : state) {
        port->repaint();
        if (whole) {
            while (view.ScreenPassPending())
                QCoreApplication::processEvents();
        }
        state.PauseTiming();
        // The rest of a first-screen pass is drawn outside the timing.
        while (view.ScreenPassPending())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["trees"] = e->trees;
    state.counters["boxes"] = e->boxes;
    state.counters["slices"] = view.ScreenPassSlices();
    state.counters["build_ms"] = e->buildMs;
}
BENCHMARK(BM_EveryonePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchDiagram::RunWindowBenchmarks(argc, argv);
}
