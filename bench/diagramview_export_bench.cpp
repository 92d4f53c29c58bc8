// Save Diagram As PNG of the Diagram Window: a diagram of the generated
// 10,000-person file whose page grid holds at least 20 pages (the
// ancestors and descendants of someone in the middle, as many generations
// as that takes), all pages at actual size (100% zoom, 96 dpi):
//
//   BM_ExportPng: the picture drawn and encoded as PNG; counters: pages,
//                 picture pixels, file bytes, and the run's peak resident
//                 memory ("peak_MiB", above the memory at its start:
//                 "start_MiB"). With LINDOREL_EXPORT_BENCH_PNG set, the last
//                 file is written there to look at.

#include "bench/diagramview_fixture.h"
#include "bench/report_bench_memory.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreepaint.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace {

// The view with a grid of at least 20 pages (null when none can be made).
CRelTreeView *TwentyPageView()
{
    static std::unique_ptr<CRelTreeView> view;
    if (view)
        return view.get();
    CRelTreeView *source = BenchDiagram::View();   // loads the file
    if (!source || !source->MainTree() || !source->MainTree()->mainTree)
        return nullptr;
    CIndRec *root = source->MainTree()->mainTree->rootPerson;
    if (!root)
        return nullptr;
    view = std::make_unique<CRelTreeView>();
    view->resize(1200, 900);
    view->show();
    for (int generations = 2; generations <= 40; ++generations) {
        CRelTreeView::DefaultOptions().ancGens = generations;
        CRelTreeView::DefaultOptions().descGens = generations;
        if (!view->BuildDiagramFromRoot(root, nullptr, true, kKindBoth))
            return nullptr;
        view->Geometry().CentrePageGrid();
        if (view->PageCount() >= 20)
            return view.get();
    }
    return view.get();
}

void BM_ExportPng(benchmark::State &state)
{
    CRelTreeView *view = TwentyPageView();
    if (!view) {
        state.SkipWithError("no diagram");
        return;
    }
    RtExportRequest request;
    request.allPages = true;
    request.actualSize = true;
    const double start = ReportBenchMemory::ResetPeak();
    qint64 bytes = 0, pixels = 0;
    for (auto _ : state) {
        QString error;
        const QImage image = view->Painter().RenderExportPicture(request, &error);
        if (image.isNull()) {
            state.SkipWithError(error.toLocal8Bit().constData());
            return;
        }
        pixels = qint64(image.width()) * image.height();
        const QByteArray png = RtEncodePicture(image, RtPictureFormat::kPng, 96, 96, nullptr);
        bytes = png.size();
        const QString keep = qEnvironmentVariable("LINDOREL_EXPORT_BENCH_PNG");
        if (!keep.isEmpty())
            RtWritePictureFile(image, RtPictureFormat::kPng, keep, 96, nullptr);
    }
    state.counters["pages"] = double(view->PageCount());
    state.counters["pixels"] = double(pixels);
    state.counters["bytes"] = double(bytes);
    state.counters["start_MiB"] = start;
    state.counters["peak_MiB"] = ReportBenchMemory::PeakMiB();
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchDiagram::RunWindowBenchmarks(argc, argv);
}
