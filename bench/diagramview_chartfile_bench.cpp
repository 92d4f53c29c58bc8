// Chart files of the Diagram Window, on the all-relatives diagram of a
// generated family file of 10,000 individuals (the diagram of
// diagramview_bench):
//
//   BM_ChartWrite: the whole chart written to memory (target: under 1 s);
//                  the counter "bytes" is the file size
//   BM_ChartRead:  the chart read into a new window, its trees read from
//                  their records and laid out (target: under 1 s)

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreefiles.h"
#include "bench/diagramview_fixture.h"
#include "diagram/ui/chartfile.h"
#include "core/stdiofile.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>

#include <cstdio>
#include <memory>

namespace {

using BenchDiagram::View;

QByteArray WriteChart(const CRelTreeView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile file(&buffer);
    view.Files().WriteChartFile(file, QString(), QString());
    return bytes;
}

void BM_ChartWrite(benchmark::State &state)
{
    CRelTreeView *view = View();
    if (!view) {
        state.SkipWithError("no diagram");
        return;
    }
    qint64 size = 0;
    for (auto _ : state)
        size = WriteChart(*view).size();
    state.counters["bytes"] = double(size);
    state.counters["boxes"] = double(view->MainTree() ? view->MainTree()->BoxCount() : 0);
}
BENCHMARK(BM_ChartWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChartRead(benchmark::State &state)
{
    CRelTreeView *view = View();
    if (!view) {
        state.SkipWithError("no diagram");
        return;
    }
    QByteArray bytes = WriteChart(*view);
    for (auto _ : state) {
        CRelTreeView again;
        again.resize(1200, 900);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        RtChartHeader header;
        if (RtReadChartHeader(file, &header) != 0) {
            state.SkipWithError("header");
            return;
        }
        try {
            again.ReadChartFile(file, header.version, QStringLiteral("bench.qkc"), 0);
        } catch (...) {
            state.SkipWithError("read");
            return;
        }
        benchmark::DoNotOptimize(again.CountLayers());
    }
}
BENCHMARK(BM_ChartRead)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return BenchDiagram::RunWindowBenchmarks(argc, argv);
}
