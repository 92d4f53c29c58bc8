// Record grid over a large tree, offscreen: opening the individuals' list
// with a birth-date and a birth-place column and painting the first screen,
// scrolling to the end and back, and sorting by the date column. Reports the
// heap bytes each row costs.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/schema/schema.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <memory>

namespace {

struct Window
{
    QWidget parent;
    CTagGrid *grid = nullptr;
    QImage canvas{1000, 700, QImage::Format_ARGB32_Premultiplied};

    void open()
    {
        parent.resize(1000, 700);
        grid = new CTagGrid;
        grid->Create(false, 0, Rect(0, 0, 1000, 700), &parent, 1, false, 0, 0, nullptr, true, false, 345, false, 0);
        grid->SetRecord(GetDataTreeSchema()->ListRoot(0), true, false, false);
        CPrefsColData date;
        date.heading = QStringLiteral("Birth Date");
        date.expression = QStringLiteral("%INDI.BIRT.DATE%");
        date.pixelWidth = 140;
        grid->AddColumnFromColData(date, 7);
        CPrefsColData place;
        place.heading = QStringLiteral("Birth Place");
        place.expression = QStringLiteral("%INDI.BIRT.PLAC%");
        place.pixelWidth = 260;
        grid->AddColumnFromColData(place, 7);
    }
    void paint()
    {
        QPainter p(&canvas);
        grid->render(&p);
    }
    ~Window() { delete grid; }
};

bool ready(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return false;
    }
    return true;
}

void BM_OpenAndFirstPaint(benchmark::State &state)
{
    if (!ready(state))
        return;
    size_t bytes = 0;
    unsigned rows = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto w = std::make_unique<Window>();
        w->open();
        w->paint();
        state.PauseTiming();
        rows = w->grid->Box()->RowCount();
        bytes = mallinfo2().uordblks - before;
        w.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["heap_bytes_per_row"] = rows ? double(bytes) / rows : 0;
    state.counters["row_record_bytes"] = sizeof(CTreeBoxItem);
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollToEndAndBack(benchmark::State &state)
{
    if (!ready(state))
        return;
    Window w;
    w.open();
    w.paint();
    for (auto _ : state) {
        w.grid->Box()->SetTopRow(w.grid->Box()->ShownRowCount());
        w.paint();
        w.grid->Box()->SetTopRow(0);
        w.paint();
    }
}
BENCHMARK(BM_ScrollToEndAndBack)->Unit(benchmark::kMillisecond);

void BM_SortByDateColumn(benchmark::State &state)
{
    if (!ready(state))
        return;
    Window w;
    w.open();
    bool reverse = false;
    for (auto _ : state) {
        w.grid->Sort(1, reverse, 0, true);
        w.paint();
        reverse = !reverse;
    }
}
BENCHMARK(BM_SortByDateColumn)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SortByName(benchmark::State &state)
{
    if (!ready(state))
        return;
    Window w;
    w.open();
    bool reverse = false;
    for (auto _ : state) {
        w.grid->Sort(0, reverse, 0, true);
        w.paint();
        reverse = !reverse;
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
