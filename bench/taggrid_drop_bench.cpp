// Records dropped on a list grid over a large tree, offscreen: 10,000
// individuals of the 100,000 dragged as record codes (the drag data a record
// grid renders) and dropped on an empty list that accepts drops; then the
// same data dropped again (every record already listed, nothing added).
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMimeData>

#include <memory>

namespace {

// Every tenth individual: 10,000 of the 100,000.
QByteArray dragBytes()
{
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        QList<CRecordNode *> records;
        int i = 0;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && records.size() < 10000;
             n = n->GetNextSibling())
            if (i++ % 10 == 0)
                records.append(static_cast<CRecordNode *>(n));
        bytes = EncodeRecordRefList(records);
    }
    return bytes;
}

CTagGrid *newList(QWidget *parent)
{
    auto *grid = new CTagGrid;
    grid->Create(false, 0, Rect(0, 0, 1000, 700), parent, 1, false, 0, 0, nullptr, true, false, 0, false, 0);
    grid->RegisterDropTarget();
    return grid;
}

void drop(benchmark::State &state, bool twice)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return;
    }
    QWidget parent;
    parent.resize(1000, 700);
    QMimeData data;
    data.setData(UtClipboardFormatName(kClipDataNodeList), dragBytes());
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTagGrid> grid(newList(&parent));
        if (twice)
            grid->AddDroppedRecords(&data);
        state.ResumeTiming();
        added = grid->AddDroppedRecords(&data);
        benchmark::DoNotOptimize(added);
        state.PauseTiming();
        state.counters["rows"] = grid->Box()->RowCount();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["added"] = added;
}

void BM_Drop10000OnEmptyList(benchmark::State &s) { drop(s, false); }
void BM_Drop10000Again(benchmark::State &s) { drop(s, true); }
void BM_Decode10000Codes(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return;
    }
    const QByteArray bytes = dragBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeRecordRefList(bytes).size());
}
BENCHMARK(BM_Drop10000OnEmptyList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Drop10000Again)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Decode10000Codes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
