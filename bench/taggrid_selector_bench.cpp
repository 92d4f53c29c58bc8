// The multi-record selector over a large tree, offscreen:
//  - ">>" on the Individuals page into an empty selection (Default Order:
//    every row appended, then one sort);
//  - ">>" again: every row already there, so each is found in the
//    duplicate map and nothing is added;
//  - a query of every individual added to a selection that already holds
//    half of them (Add using Query's path without the chooser).
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/tree/datanode.h"
#include "query/qkquery.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/uiappsink.h"

#include <benchmark/benchmark.h>

namespace {

bool SbHaveTree(benchmark::State &state)
{
    static const bool ready = [] {
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
        return true;
    }();
    Q_UNUSED(ready);
    if (BenchTree::LoadBigTree())
        return true;
    state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
    return false;
}

void BM_SelectorAddAll(benchmark::State &state)
{
    if (!SbHaveTree(state))
        return;
    int added = 0, again = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *dialog = new CSelectorDlg(0);
        dialog->Prepare();
        state.ResumeTiming();
        added = dialog->AddAll();
        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
    {
        CSelectorDlg dialog(0);
        dialog.Prepare();
        dialog.AddAll();
        again = dialog.AddAll();
    }
    state.counters["added"] = added;
    state.counters["added_again"] = again;
}
BENCHMARK(BM_SelectorAddAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectorAddAllAgain(benchmark::State &state)
{
    if (!SbHaveTree(state))
        return;
    CSelectorDlg dialog(0);
    dialog.Prepare();
    dialog.AddAll();
    int added = -1;
    for (auto _ : state)
        added = dialog.AddAll();
    state.counters["added"] = added;
    state.counters["rows"] = dialog.RowCount();
}
BENCHMARK(BM_SelectorAddAllAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectorAddUsingQuery(benchmark::State &state)
{
    if (!SbHaveTree(state))
        return;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *dialog = new CSelectorDlg(0);
        dialog->Prepare();
        std::vector<CDataNode *> half;
        int i = 0;
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            if (i++ % 2 == 0)
                half.push_back(r);
        dialog->AddRecords(half);
        CQkQuery query;
        query.recordType = CDataNode::GetRecordRoot(0)->GetFirstChild()->GetFieldType();
        state.ResumeTiming();
        dialog->ApplyQuery(query, false);
        state.PauseTiming();
        rows = dialog->RowCount();
        delete dialog;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SelectorAddUsingQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
