// Export speed: the 500-page benchmark report (100 entries: heading, facts
// table, 40-row table, 28 paragraphs) generated once, then written as a web
// page with its style sheet, as an RTF document and as a text file. Run from
// build/bench/ with QT_QPA_PLATFORM=offscreen.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/writers/rpthtmlwriter.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpttextwriter.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class CBenchReport : public CNewReport
{
public:
    explicit CBenchReport(int people) : CNewReport(0, QStringLiteral("Benchmark Family"), 1)
    {
        for (int i = 0; i < people; ++i)
            AddSpecialEntry(0, false);
    }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        const int n = m_next++;
        CRptSection *root = entry.CreateRootSection(QStringLiteral("Person %1 Morrow").arg(n), nullptr);
        root->body.text = QStringLiteral("<table=\"1800|auto\",\"autostyle\">\n<row>Born: | %1 May 18%2, Galway</row>\n"
                                         "<row>Died: | 19%2, Boston</row>\n</table>\n")
                              .arg(n % 28 + 1)
                              .arg(n % 90 + 10, 2, 10, QLatin1Char('0'));
        CRptSection *events = root->AddSubsection(QStringLiteral("Events"));
        QString table = QStringLiteral("<table=\"1440|1800|auto\">\n");
        for (int e = 0; e < 40; ++e)
            table += QStringLiteral("<row>Residence | %1 | <b>Street %2</b>, Ward %3, Boston, Suffolk, Massachusetts</row>\n")
                         .arg(1850 + e)
                         .arg(e * 7 + n)
                         .arg(e % 12);
        events->body.text = table + QStringLiteral("</table>\n");
        CRptSection *notes = root->AddSubsection(QStringLiteral("Notes"));
        QString body;
        for (int p = 0; p < 28; ++p) {
            body += QStringLiteral("<i>Paragraph %1.</i> ").arg(p);
            for (int w = 0; w < 70; ++w)
                body += QStringLiteral("word%1 ").arg((w * 31 + p) % 997);
            body += u'\n';
        }
        notes->body.text = body;
        return true;
    }

    void Restart() { m_next = 0; }

private:
    int m_next = 0;
};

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
