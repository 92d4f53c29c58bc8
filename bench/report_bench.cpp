// Report layout speed: a generated report of about 500 pages (whole-report
// entries of a generated family, each with a facts table, notes and a table of
// events) is parsed and paginated; the target is under 5 s for 500 pages.
// Writing its PDF is measured separately. On the large tree (bigtree.h):
// the Place List, a List Report of 10,000 people and a Source Summary of
// every source, markup and pages, each with the run's peak resident memory
// ("peak_MiB") and its rise over the memory before the run ("rise_MiB").
// The narratives on generated families are report_narr_bench. Run from
// build/bench/ with QT_QPA_PLATFORM=offscreen.
//
// BM_NamedListAllCancelled/N: a List Report of every person of the large
// tree generated under a progress sink that is cancelled N ms into the
// generation: the time from the cancel until Generate has returned, the last
// generation given back (target: under 0.5 s), and "max_gap_ms", the longest
// time between two progress steps, when no event could be served (target:
// under 100 ms).

#include "bigtree.h"
#include "report_bench_memory.h"

#include "core/utfile.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/queryservices.h"
#include "recordlists/namedlist.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "bench/report_bench_report.h"
#include "report/kinds/rptkind.h"

#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <benchmark/benchmark.h>

namespace {
void BM_Layout500Pages(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        CBenchReport report(int(state.range(0)));
        if (!report.Generate())
            state.SkipWithError("generation failed");
        pages = report.PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Layout500Pages)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WritePdf(benchmark::State &state)
{
    // The memory of the laid-out report (its shaped text is kept for drawing)
    // is counted with the PDF run.
    const double before = ReportBenchMemory::ResetPeak();
    CBenchReport report(int(state.range(0)));
    report.Generate();
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!CRptDrawContext::WritePdf(report, dir.filePath(QStringLiteral("bench.pdf")), &error))
            state.SkipWithError("pdf failed");
    }
    state.counters["pages"] = report.PageCount();
    const double peak = ReportBenchMemory::PeakMiB();
    state.counters["peak_MiB"] = peak;
    state.counters["rise_MiB"] = peak - before;
}
BENCHMARK(BM_WritePdf)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The large tree with the report kinds registered; false (the benchmark
// skipped) without the file.
bool ReportBenchTree()
{
    static bool ready = false;
    if (!ready && BenchTree::LoadBigTree()) {
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ready = true;
    }
    return ready;
}

// range(0): 1 markup only, 0 markup and pages.
void RunBigReport(benchmark::State &state, int type, int subIndex, const QString &subjectText,
                  const std::function<void(CNewReport &)> &subjects)
{
    if (!ReportBenchTree()) {
        state.SkipWithError("no large tree (bigtree.h)");
        return;
    }
    const bool markupOnly = state.range(0) != 0;
    int pages = 0;
    qint64 chars = 0;
    double before = 0, peak = 0;
    for (auto _ : state) {
        before = ReportBenchMemory::ResetPeak();
        QString error;
        std::unique_ptr<CNewReport> report(
            CreateReport(type, QStringLiteral("Bench"), kRptCustom, subIndex, 0, error, subjectText));
        if (!report) {
            state.SkipWithError("no report");
            return;
        }
        if (subjects)
            subjects(*report);
        if (!report->Generate(nullptr, markupOnly))
            state.SkipWithError("generation failed");
        pages = report->PageCount();
        chars = 0;
        for (int i = 0; i < report->EntryCount(); ++i)
            for (const CRptSection *s = report->Entry(i)->Sections(); s; s = s->NextSibling())
                chars += s->body.text.size();
        peak = ReportBenchMemory::PeakMiB();
    }
    state.counters["pages"] = pages;
    state.counters["chars"] = double(chars);
    state.counters["peak_MiB"] = peak;
    state.counters["rise_MiB"] = peak - before;
}

void BM_PlaceListBig(benchmark::State &state)
{
    RunBigReport(state, 7, 0, QString(), nullptr);
}
BENCHMARK(BM_PlaceListBig)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NamedList10000Big(benchmark::State &state)
{
    if (ReportBenchTree() && !FindNamedList(QStringLiteral("Bench ten thousand"))) {
        auto *list = new CNamedList(QStringLiteral("Bench ten thousand"));
        int n = 0;
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && n < 10000; r = r->GetNextSibling(), ++n)
            list->AddRecord(static_cast<CRecordNode *>(r), false, false);
    }
    RunBigReport(state, 5, 0, QStringLiteral("Bench ten thousand"), nullptr);
}
BENCHMARK(BM_NamedList10000Big)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SourceSummaryAllBig(benchmark::State &state)
{
    RunBigReport(state, 2, 0, QString(), [](CNewReport &report) {
        QList<CRecordNode *> sources;
        for (CDataNode *r = CDataNode::GetRecordRoot(3)->GetFirstChild(); r; r = r->GetNextSibling())
            sources.append(static_cast<CRecordNode *>(r));
        report.SetSubjectsFromSelector(sources);
    });
}
BENCHMARK(BM_SourceSummaryAllBig)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// A progress sink cancelled once the time has passed, as a Cancel pressed
// then would be heard at the next step.
class CBenchCancelSink : public CUtProgressSink
{
public:
    explicit CBenchCancelSink(qint64 afterMs) : m_afterNs(afterMs * 1000000) { m_clock.start(); }
    void SetTotal(int) override {}
    void StepIt() override
    {
        const qint64 now = m_clock.nsecsElapsed();
        maxGapNs = std::max(maxGapNs, now - m_last);
        m_last = now;
        if (!m_cancelled && now >= m_afterNs) {
            m_cancelled = true;
            cancelledAtNs = now;
        }
    }
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return m_cancelled; }
    qint64 Now() const { return m_clock.nsecsElapsed(); }

    qint64 maxGapNs = 0;
    qint64 cancelledAtNs = -1;

private:
    QElapsedTimer m_clock;
    qint64 m_afterNs;
    qint64 m_last = 0;
    bool m_cancelled = false;
};

void BM_NamedListAllCancelled(benchmark::State &state)
{
    if (!ReportBenchTree()) {
        state.SkipWithError("no large tree (bigtree.h)");
        return;
    }
    const QString name = QStringLiteral("Bench everyone");
    if (!FindNamedList(name)) {
        auto *list = new CNamedList(name);
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            list->AddRecord(static_cast<CRecordNode *>(r), false, false);
    }
    double maxGapMs = 0;
    int pagesBefore = 0, pagesAfter = 0;
    for (auto _ : state) {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(5, QStringLiteral("Bench"), kRptCustom, 0, 0, error, name));
        if (!report) {
            state.SkipWithError("no report");
            return;
        }
        pagesBefore = report->PageCount();
        CBenchCancelSink sink(state.range(0));
        report->SetProgress(&sink);
        const bool ok = report->Generate();
        const qint64 end = sink.Now();
        report->SetProgress(nullptr);
        if (ok || !report->WasCancelled() || sink.cancelledAtNs < 0) {
            state.SkipWithError("the generation was not cancelled");
            return;
        }
        pagesAfter = report->PageCount();
        maxGapMs = std::max(maxGapMs, double(sink.maxGapNs) / 1e6);
        state.SetIterationTime(double(end - sink.cancelledAtNs) / 1e9);
    }
    state.counters["max_gap_ms"] = maxGapMs;
    state.counters["pages_before"] = pagesBefore;
    state.counters["pages_after"] = pagesAfter;
}
BENCHMARK(BM_NamedListAllCancelled)->Arg(500)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
