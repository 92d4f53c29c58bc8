// Record grid over a large tree, offscreen: the refresh that follows one
// edit (the commit's DataChanged broadcast reaching the grid) on the
// individuals' list, with one record expanded so that its fields are
// reconciled too. The edit is a birth place's text changed and changed back,
// each with its commit; the time is the edit, the commit and the grid's
// refresh together, and the refresh alone is timed inside the broadcast.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

namespace {

// Passes DataChanged to the grid and times the grid's part.
class GridSink : public CDataNodeSink
{
public:
    CTagGrid *grid = nullptr;
    qint64 refreshNs = 0;
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        if (!grid || hint != BroadcastHint::DataChanged)
            return;
        QElapsedTimer t;
        t.start();
        grid->DoCommand(nullptr, hint, nullptr);
        refreshNs += t.nsecsElapsed();
    }
};

void BM_RefreshAfterOneEdit(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return;
    }
    QWidget parent;
    parent.resize(1000, 700);
    auto *grid = new CTagGrid;
    grid->Create(false, 0, Rect(0, 0, 1000, 700), &parent, 1, false, 0, 0, nullptr, true, false, 345, false, 0);
    grid->SetRecord(GetDataTreeSchema()->ListRoot(0), true, false, false);
    // A record in the middle of the list, expanded, with a birth place.
    CDataNode *place = nullptr;
    CTreeBoxItem *row = grid->Box()->GetTopLevelItemAt(int(grid->Box()->RowCount() / 2));
    for (; row && !place; row = row->nextSibling) {
        auto *record = reinterpret_cast<CDataNode *>(row->data);
        CDataNode *birth = record ? record->FindChild(TypeId::BIRT) : nullptr;
        place = birth ? birth->FindChild(TypeId::PLAC) : nullptr;
        if (place) {
            grid->Box()->ExpandItem(row, true, 1);
            grid->Box()->ExpandItem(grid->Box()->FindChildByData(row, reinterpret_cast<quintptr>(birth)), true, 1);
        }
    }
    if (!place) {
        state.SkipWithError("no birth place in the file");
        delete grid;
        return;
    }
    QString original;
    place->GetDisplayText(original, 0);
    GridSink sink;
    sink.grid = grid;
    CDataNodeSink *previous = &GetDataTreeSink();
    SetDataTreeSink(&sink);
    qint64 edits = 0;
    for (auto _ : state) {
        place->SetTextValue(edits % 2 ? original : QStringLiteral("Bristol, England"));
        CDataNode::BroadcastAndCommit();
        ++edits;
    }
    if (edits % 2)
        place->SetTextValue(original);
    CDataNode::BroadcastAndCommit();
    SetDataTreeSink(previous);
    state.counters["rows"] = double(grid->Box()->RowCount());
    state.counters["refresh_ms"] = double(sink.refreshNs) / 1e6 / double(qMax<qint64>(1, edits));
    delete grid;
}
BENCHMARK(BM_RefreshAfterOneEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
