// The Diagram Window's view under the mouse, on the all-relatives diagram of
// a generated family file of 10,000 individuals shown at 100% in a window of
// 1200 x 900 pixels:
//
//   BM_ViewHitTest/0:   one hit test at a point of the window (the points
//                       cycle over a grid of boxes and empty space), moving
//                       off (target: under 1 ms); the first test after a
//                       layout also gathers the boxes, buttons and bars
//                       (about half a millisecond), the others reuse them
//   BM_ViewHitTest/1:   the same in box-and-bar moving, where empty space
//                       is also tested against the children's bars
//   BM_ViewBoxDragStep: one mouse step of a box-and-bar box move (the box
//                       moved down its row and the diagram laid out again;
//                       target: under 100 ms)
//
//   BM_ViewEveryone:    an Everyone diagram of the same file built by the
//                       window (boxes measured from the text scheme, linked
//                       trees placed, every group laid out), from the same
//                       root; the window's all-relatives diagram is built
//                       again afterwards
//   BM_ViewEveryoneEdit/0: a child added to the root's family of that
//                       Everyone diagram and the change broadcast: the trees
//                       refreshed in place and the linked trees placed again
//   BM_ViewEveryoneEdit/1: the same edit followed by a rebuild instead
//
// The family file comes from the shared generator (LindorelTest::
// GeneratedGedcom), made once per machine in the temporary folder.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "bench/diagramview_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdio>
#include <memory>

namespace {

// The view, centred on its root once when first made.
CRelTreeView *View()
{
    static bool centred = false;
    CRelTreeView *view = BenchDiagram::View();
    if (view && !centred) {
        view->CentreOnRoot(true);
        centred = true;
    }
    return view;
}

void SendMouse(CRelTreeView *view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &e);
}

void BM_ViewHitTest(benchmark::State &state)
{
    CRelTreeView *view = View();
    if (!view) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    view->SetMoveMode(state.range(0) ? CRelTreeView::kMoveBoxBar : CRelTreeView::kMoveOff);
    std::vector<QPoint> points;
    for (int y = 10; y < 900; y += 53)
        for (int x = 10; x < 1200; x += 71)
            points.emplace_back(x, y);
    size_t i = 0;
    int boxes = 0, empty = 0;
    for (auto _ : state) {
        CRtHitInfo hit;
        const int code = view->Selection().HitTest(hit, points[i++ % points.size()]);
        (code ? boxes : empty)++;
        benchmark::DoNotOptimize(code);
    }
    state.counters["hits"] = boxes;
    state.counters["misses"] = empty;
    state.counters["visible"] = double(view->MainTree()->VisibleBoxes().size());
    view->SetMoveMode(CRelTreeView::kMoveOff);
}
BENCHMARK(BM_ViewHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ViewBoxDragStep(benchmark::State &state)
{
    CRelTreeView *view = View();
    if (!view) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    // A child's box of the root's family: the move's anchor.
    CRtNode *box = nullptr;
    for (const CRtNode *n : view->MainTree()->VisibleBoxes())
        if (n->GetBoxKind() == kBoxFamily && n->AbsGeneration() == -1) {
            box = const_cast<CRtNode *>(n);
            break;
        }
    if (!box) {
        state.SkipWithError("no child box");
        return;
    }
    const RtRect r = CRelTreeSelection::DrawnRect(*box);
    const QSize c = view->ClientSize();
    view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
    const QPoint start = view->Selection().BoxCentreClient(*box);
    SendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Down and back, 20 and 40 pixels below the start.
        SendMouse(view, QEvent::MouseMove, start + QPoint(0, (step++ % 2) ? 40 : 20), Qt::LeftButton);
    }
    SendMouse(view, QEvent::MouseButtonRelease, start + QPoint(0, 20), Qt::NoButton);
    state.counters["edited"] = view->IsEdited() ? 1 : 0;
    view->SetMoveMode(CRelTreeView::kMoveOff);
}
BENCHMARK(BM_ViewBoxDragStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ViewEveryone(benchmark::State &state)
{
    CRelTreeView *view = BenchDiagram::View();
    if (!view) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = view->RootIndividual();
    int layers = 0, boxes = 0;
    for (auto _ : state) {
        if (!view->BuildMultiTreeDiagram(1, root, nullptr)) {
            state.SkipWithError("build failed");
            return;
        }
        layers = view->CountTreeLayers();
        boxes = 0;
        for (int i = 0; i < view->CountLayers(); ++i)
            if (auto *g = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(i)))
                boxes += g->BoxCount();
    }
    state.counters["trees"] = layers;
    state.counters["boxes"] = boxes;
    view->BuildDiagramFromRoot(root, nullptr, true, kKindAllRelatives);
}
BENCHMARK(BM_ViewEveryone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewEveryoneEdit(benchmark::State &state)
{
    CRelTreeView *view = BenchDiagram::View();
    if (!view) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    const bool rebuild = state.range(0) != 0;
    CIndRec *root = view->RootIndividual();
    CFamRec *family = root ? root->GetNextSpouseFamily(nullptr) : nullptr;
    if (!family || !view->BuildMultiTreeDiagram(1, root, nullptr)) {
        state.SkipWithError("build failed");
        return;
    }
    const CRtTreeGroup *main = view->MainTree();
    bool inPlace = true;
    for (auto _ : state) {
        if (!family->AddNewChild(nullptr, true, false)) {
            state.SkipWithError("edit failed");
            return;
        }
        if (rebuild)
            view->RebuildDiagram();
        else
            view->OnUpdate(BroadcastHint::DataChanged, nullptr);
        inPlace = inPlace && view->MainTree() == main;
    }
    state.counters["inPlace"] = inPlace ? 1 : 0;
    state.counters["trees"] = view->CountTreeLayers();
    view->BuildDiagramFromRoot(root, nullptr, true, kKindAllRelatives);
}
BENCHMARK(BM_ViewEveryoneEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchDiagram::RunWindowBenchmarks(argc, argv);
}
