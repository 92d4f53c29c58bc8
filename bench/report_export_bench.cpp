// Export speed: the 500-page benchmark report (100 entries: heading, facts
// table, 40-row table, 28 paragraphs) generated once, then written as a web
// page with its style sheet, as an RTF document and as a text file. Run from
// build/bench/ with QT_QPA_PLATFORM=offscreen.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "bench/report_bench_report.h"
#include "report/writers/rpthtmlwriter.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpttextwriter.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
CBenchReport &Report()
{
    static CBenchReport report(100);
    static bool generated = report.Generate();
    (void)generated;
    return report;
}

void BM_ExportHtml(benchmark::State &state)
{
    CBenchReport &report = Report();
    QTemporaryDir dir;
    for (auto _ : state) {
        CNewRptFormatterHtml writer;
        writer.SetStyles(nullptr, report.options);
        QString error;
        if (!writer.WriteReportPage(&report, dir.path() + QStringLiteral("/index.html"), error, report.options))
            state.SkipWithError("page not written");
    }
}
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportRtf(benchmark::State &state)
{
    CBenchReport &report = Report();
    QTemporaryDir dir;
    for (auto _ : state) {
        CRptRtfWriter writer(&report.options);
        QString error;
        if (!writer.SaveFile(&report, dir.path() + QStringLiteral("/report.rtf"), error))
            state.SkipWithError("document not written");
    }
}
BENCHMARK(BM_ExportRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportText(benchmark::State &state)
{
    CBenchReport &report = Report();
    QTemporaryDir dir;
    for (auto _ : state) {
        CRptTextWriter writer(&report.options);
        QString error;
        if (!writer.SaveFile(&report, dir.path() + QStringLiteral("/report.txt"), error))
            state.SkipWithError("file not written");
    }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
