// Tables streamed into the rich edit control's document: one row of 8,000
// cells (its width used to cost the reader time and memory by the square of
// its columns), and for comparison 2,000 rows of four cells. Each run reads
// the RTF into a fresh detached QTextDocument; "peak_mib" is the run's peak
// resident memory above what the process held before it. Target: the wide
// row under a second and under 100 MiB.

#include "bench/report_bench_memory.h"
#include "bench/widgetbenchmain.h"

#include "richtext/edit/rtfstream.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

namespace {

// One table of `rows` rows of `cells` cells, each cell's text its number;
// the row definition gives every cell an edge when `defined`.
QByteArray TableRtf(int rows, int cells, bool defined)
{
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd";
        if (defined)
            for (int c = 1; c <= cells; ++c)
                rtf += "\\cellx" + QByteArray::number(c * 100);
        rtf += "\\pard\\intbl ";
        for (int c = 0; c < cells; ++c)
            rtf += QByteArray::number(r * cells + c) + "\\cell ";
        rtf += "\\row\n";
    }
    rtf += "\\pard after\\par}";
    return rtf;
}

void StreamIn(benchmark::State &state, const QByteArray &rtf)
{
    const RtfStreamFont font{QStringLiteral("Arial"), 200, 2, 0};
    double peak = 0;
    int columns = 0, rows = 0;
    for (auto _ : state) {
        const double before = ReportBenchMemory::ResetPeak();
        {
            QTextDocument doc;
            QTextCursor c(&doc);
            RtfStreamIn(c, rtf, font, true);
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                if (QTextTable *t = QTextCursor(b).currentTable()) {
                    columns = t->columns();
                    rows = t->rows();
                    break;
                }
            peak = qMax(peak, ReportBenchMemory::PeakMiB() - before);
        }
    }
    state.counters["columns"] = columns;
    state.counters["rows"] = rows;
    state.counters["peak_mib"] = peak;
}

// 8,000 cells in one row, the row defining every edge (the reader keeps the
// first 1,000) and defining none.
void BM_WideRowDefined(benchmark::State &state) { StreamIn(state, TableRtf(1, 8000, true)); }
BENCHMARK(BM_WideRowDefined)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WideRowUndefined(benchmark::State &state) { StreamIn(state, TableRtf(1, 8000, false)); }
BENCHMARK(BM_WideRowUndefined)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongTable(benchmark::State &state) { StreamIn(state, TableRtf(2000, 4, true)); }
BENCHMARK(BM_LongTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return WidgetBench::Main(argc, argv); }
