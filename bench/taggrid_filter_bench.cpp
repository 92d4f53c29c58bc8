// The record grid's filter bar over a large tree, offscreen: each keystroke of
// "A", "As", "Ash" typed into the individuals' last-name field (the first
// tests every row, the next ones only the rows still shown), a keystroke
// taken back (every row again), and a year window typed after the name.
// "before" counts the rows shown before the timed keystroke.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/schema/schema.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treegridheaddlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <memory>

namespace {

// One individuals' list with its filter bar, kept for all cases.
CTagGrid *grid()
{
    static QWidget *parent = nullptr;
    static CTagGrid *g = nullptr;
    if (!g) {
        parent = new QWidget;
        parent->resize(1000, 700);
        g = new CTagGrid;
        g->Create(false, 0, Rect(0, 0, 1000, 700), parent, 1, false, 0, 0, nullptr, true, false, 345, false, 0);
        g->SetRecord(GetDataTreeSchema()->ListRoot(0), true, false, false);
    }
    return g;
}

// Sets a field as a keystroke does: the grid hears the change while the bar
// still holds the text before it.
void type(int field, const QString &text)
{
    grid()->FilterBar()->SetFieldText(field, text);
}

// The keystroke that turns before into after, timed; the shown rows counted.
void keystroke(benchmark::State &state, const QString &before, const QString &after, int field = 0,
               const QString &name = QString())
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return;
    }
    CTreeGridHeadDlg *bar = grid()->FilterBar();
    int shownBefore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar->ClearFilter();
        if (!name.isEmpty())
            type(0, name);
        for (int i = 1; i <= before.size(); ++i)
            type(field, before.left(i));
        shownBefore = grid()->Box()->ShownRowCount();   // made by the keystroke before (its scroll bars)
        state.ResumeTiming();
        type(field, after);
    }
    // The rows shown before the keystroke: those a narrowing one tests (the
    // generated files do not hold the same share of names at every size).
    state.counters["before"] = shownBefore;
    state.counters["shown"] = grid()->Box()->ShownRowCount();
    state.counters["rows"] = grid()->Box()->RowCount();
}

void BM_Key_A(benchmark::State &s) { keystroke(s, QString(), QStringLiteral("A")); }
void BM_Key_As(benchmark::State &s) { keystroke(s, QStringLiteral("A"), QStringLiteral("As")); }
void BM_Key_Ash(benchmark::State &s) { keystroke(s, QStringLiteral("As"), QStringLiteral("Ash")); }
void BM_Backspace_Ash_As(benchmark::State &s) { keystroke(s, QStringLiteral("Ash"), QStringLiteral("As")); }
void BM_FromYear_1850_AfterA(benchmark::State &s)
{
    keystroke(s, QStringLiteral("185"), QStringLiteral("1850"), 2, QStringLiteral("A"));
}
BENCHMARK(BM_Key_A)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Key_As)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Key_Ash)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Backspace_Ash_As)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FromYear_1850_AfterA)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
