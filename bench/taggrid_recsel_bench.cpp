// The link picker over a large tree, offscreen: CRecSelDlg opened for a CHIL
// link (a child to be added to a family) on every individual, with the
// "Parentless Individuals Only" entry (the candidates) and with "All", up to
// the first paint of its grid.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/recseldlg.h"
#include "ui/treebox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

void OpenPicker(benchmark::State &state, bool candidatesOnly)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return;
    }
    QImage canvas(560, 420, QImage::Format_ARGB32_Premultiplied);
    unsigned rows = 0;
    for (auto _ : state) {
        CRecSelDlg::ResetMemory();
        CRecSelDlg dialog;
        dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
        dialog.m_nLinkType = TypeId::CHIL;
        dialog.m_bOfferFilter = candidatesOnly;
        dialog.Initialise();
        QPainter painter(&canvas);
        dialog.render(&painter);
        state.PauseTiming();
        rows = dialog.Grid()->Box()->RowCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_LinkPickerParentlessOnly(benchmark::State &state)
{
    OpenPicker(state, true);
}
BENCHMARK(BM_LinkPickerParentlessOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LinkPickerAll(benchmark::State &state)
{
    OpenPicker(state, false);
}
BENCHMARK(BM_LinkPickerAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
