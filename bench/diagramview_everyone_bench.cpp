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
//
//   BM_EveryoneBuild/0: the build timed (a new view, boxes measured with their
//                       texts); /1 the same under a progress window in
//                       counter mode, as the Diagram Window builds it (the
//                       view made and dropped outside the timing; the anchor
//                       is diagram_bench's BM_Everyone/100000, plan, build
//                       and place without box texts)
//
//   BM_EveryoneCancel/N: the build under its progress window, Cancel pressed
//                       after N ms of building: the time from the press
//                       until the build has returned, the half diagram
//                       dropped (target: under 0.5 s); "max_gap_ms" is the
//                       longest time the build let go by without serving
//                       events (target: under 100 ms). The moments fall
//                       in the planning, the tree building and (on a busy
//                       machine) the placing and duplicate passes; a build
//                       done before its moment is reported as not cancelled.

#include "bench/diagramview_fixture.h"

#include "core/ui/progressdlg.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>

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
    e->view->Geometry().SetZoomPercent(10000);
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
            while (view.Painter().ScreenPassPending())
                QCoreApplication::processEvents();
        }
        state.PauseTiming();
        // The rest of a first-screen pass is drawn outside the timing.
        while (view.Painter().ScreenPassPending())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["trees"] = e->trees;
    state.counters["boxes"] = e->boxes;
    state.counters["slices"] = view.Painter().ScreenPassSlices();
    state.counters["build_ms"] = e->buildMs;
}
BENCHMARK(BM_EveryonePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The painted view of the whole diagram is hidden while builds are timed:
// the events a build serves would otherwise paint it (half a second a
// build), which no build in the Diagram Window does.
struct HiddenWhileBuilding
{
    QWidget &view;
    explicit HiddenWhileBuilding(QWidget &v) : view(v)
    {
        view.hide();
        QCoreApplication::processEvents();
    }
    ~HiddenWhileBuilding()
    {
        view.show();
        QCoreApplication::processEvents();
    }
};

// A new window-sized view, building under the progress window when one is
// given (in counter mode, as the Diagram Window builds).
void PrepareBuild(CRelTreeView &view, CUtProgressDlg *progress)
{
    view.resize(1200, 900);
    view.show();
    if (progress) {
        progress->CreateModeless(nullptr, false, false);
        progress->SetTotal(INT_MAX);
        view.SetBuildProgress(progress);
    }
}

// The build timed: the Everyone diagram made afresh in a new view, its boxes
// measured with their texts (the default text scheme), /0 on its own, /1
// under a progress window in counter mode as the Diagram Window builds it
// (events served while it builds). The anchor is diagram_bench's
// BM_Everyone/100000 build_ms (the same plan without box texts).
void BM_EveryoneBuild(benchmark::State &state)
{
    Everyone *e = Diagram();   // the file read (and built once whole)
    if (!e) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = e->view->RootIndividual();
    int boxes = 0;
    HiddenWhileBuilding hidden(*e->view);
    for (auto _ : state) {
        // Made and dropped outside the timing (as diagram_bench drops its
        // groups), with events served before the build.
        state.PauseTiming();
        auto view = std::make_unique<CRelTreeView>();
        CUtProgressDlg progress;
        view->resize(1200, 900);
        view->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        PrepareBuild(*view, state.range(0) ? &progress : nullptr);
        if (!view->BuildMultiTreeDiagram(1, root, nullptr)) {
            state.SkipWithError("the diagram was not built");
            return;
        }
        state.PauseTiming();
        boxes = 0;
        for (int i = 0; i < view->CountLayers(); ++i)
            if (auto *g = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(i)))
                boxes += g->BoxCount();
        progress.Close();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["boxes"] = boxes;
}
BENCHMARK(BM_EveryoneBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EveryoneCancel(benchmark::State &state)
{
    Everyone *e = Diagram();   // the file read (and built once whole)
    if (!e) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = e->view->RootIndividual();
    double maxGapMs = 0;
    HiddenWhileBuilding hidden(*e->view);
    for (auto _ : state) {
        CRelTreeView view;
        CUtProgressDlg progress;
        PrepareBuild(view, &progress);
        QElapsedTimer sincePress, sinceTick;
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] {
            progress.findChild<QPushButton *>(QStringLiteral("2"))->click();
            sincePress.start();
        });
        // Served only when the build serves events: the longest gap between
        // two ticks is the longest time the window did not answer.
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (sinceTick.isValid() && !sincePress.isValid())
                maxGapMs = std::max(maxGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.start();
        });
        press.start(int(state.range(0)));
        tick.start();
        const bool built = view.BuildMultiTreeDiagram(1, root, nullptr);
        const double ms = sincePress.isValid() ? double(sincePress.nsecsElapsed()) / 1e6 : -1;
        tick.stop();
        progress.Close();
        if (built || !view.BuildWasCancelled()) {
            state.SkipWithError("the build was not cancelled");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["max_gap_ms"] = maxGapMs;
}
BENCHMARK(BM_EveryoneCancel)->Arg(200)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return BenchDiagram::RunWindowBenchmarks(argc, argv);
}
