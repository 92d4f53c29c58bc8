// Book generation speed and memory on a generated family (no file needed): a
// book of a title page, contents, six Descendants By Generation reports
// (each of about 30 pages, on six brothers of one generation), two chart
// items (a descendant diagram of the first brother on four chosen pages and
// an ancestor diagram of one of his great-grandchildren on one page), a
// bibliography and an index, generated whole. Arg 1 is the Book Window's
// Full Rebuild (the chart pictures drawn afresh), arg 0 its Standard Build
// (the pictures of the book's _t folder taken as made); the full rebuild
// runs first. The counters give the book's pages, the chart pages, the
// index entries and the peak resident memory of the run ("peak_MiB") with
// its rise over the memory before it ("rise_MiB"). Run from build/bench/
// with QT_QPA_PLATFORM=offscreen. "pdf_ms" is the time the generated book
// takes to be written to a PDF file (Save as PDF), outside the run's time. LINDOREL_BENCH_NO_CONTENTS and
// LINDOREL_BENCH_NO_CHARTS leave the contents or the two charts out.

#include "report_bench_memory.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/datatree.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/booksink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

class ShippedReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

// Six brothers, each with five generations of descendants (three children
// a couple): the subjects of the six reports.
QList<int> g_subjects;

bool BenchFamily()
{
    if (!g_subjects.isEmpty())
        return true;
    QString indi, fam;
    int people = 0, families = 0;
    std::vector<QStringList> links(1);
    auto person = [&](bool male, int born) {
        const int id = ++people;
        links.resize(size_t(id) + 1);
        indi += QStringLiteral("0 @I%1@ INDI\n1 NAME %2 /Book%3/\n1 SEX %4\n1 BIRT\n2 DATE %5\n2 PLAC Town %6\n"
                               "1 OCCU Weaver\n1 DEAT\n2 DATE %7\n2 PLAC Town %8\n")
                    .arg(id)
                    .arg(male ? QStringLiteral("John") : QStringLiteral("Mary"))
                    .arg(id % 89)
                    .arg(male ? u'M' : u'F')
                    .arg(born)
                    .arg(id % 211)
                    .arg(born + 61)
                    .arg(id % 97);
        return id;
    };
    std::function<void(int, bool, int, int)> descend = [&](int p, bool male, int born, int depth) {
        if (depth == 5)
            return;
        const int spouse = person(!male, born + 2);
        const int f = ++families;
        fam += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 WIFE @I%3@\n1 MARR\n2 DATE %4\n")
                   .arg(f)
                   .arg(male ? p : spouse)
                   .arg(male ? spouse : p)
                   .arg(born + 25);
        links[size_t(p)].append(QStringLiteral("1 FAMS @F%1@\n").arg(f));
        links[size_t(spouse)].append(QStringLiteral("1 FAMS @F%1@\n").arg(f));
        for (int c = 0; c < 3; ++c) {
            const int child = person(c % 2 == 0, born + 27 + c * 2);
            fam += QStringLiteral("1 CHIL @I%1@\n").arg(child);
            links[size_t(child)].append(QStringLiteral("1 FAMC @F%1@\n").arg(f));
            descend(child, c % 2 == 0, born + 27 + c * 2, depth + 1);
        }
    };
    for (int b = 0; b < 6; ++b) {
        const int brother = person(true, 1800 + b * 2);
        g_subjects.append(brother);
        descend(brother, true, 1800 + b * 2, 0);
    }
    // The family links go with their person.
    QString out = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n");
    const QStringList blocks = indi.split(QStringLiteral("0 @I"), Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        const int id = block.left(block.indexOf(u'@')).toInt();
        out += QStringLiteral("0 @I") + block + links[size_t(id)].join(QString());
    }
    out += fam + QStringLiteral("0 TRLR\n");
    static QTemporaryDir folder;
    GedcomReadOptions options;
    options.reportFolder = folder.path();
    GedcomReadResult result;
    if (!InitDataModel(nullptr) ||
        ReadGedcomBytes(out.toUtf8(), folder.filePath(QStringLiteral("book.ged")), options, &result) != 0) {
        g_subjects.clear();
        return false;
    }
    RegisterQueryServices();
    RegisterStandardReportKinds();
    return true;
}

void BM_BookOfSixReports(benchmark::State &state)
{
    static ShippedReports folders;
    SetRptFolderSink(&folders);
    if (!BenchFamily()) {
        state.SkipWithError("the generated family could not be read");
        return;
    }
    QTemporaryDir books;
    TestBooks().SetBooksFolderFunction([&books] { return books.path(); });
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Bench"));
    if (!book) {
        state.SkipWithError("no book");
        return;
    }
    book->NewItem(BookItemKind::Title)->titleLines[0] = QStringLiteral("Six Brothers");
    if (qEnvironmentVariable("LINDOREL_BENCH_NO_CONTENTS").isEmpty())
        book->NewItem(BookItemKind::Contents);
    for (int id : g_subjects) {
        CQkBookItem *item = book->NewItem(BookItemKind::Report);
        item->reportName = QStringLiteral("Descendants By Generation");
        item->heading = QStringLiteral("Descendants of %1").arg(id);
        item->recordKind = int(RecordKind::Individual);
        item->subjectIds = {id};
    }
    // Two charts saved into the book folder as the page chooser saves them.
    TestBooks().SetChartImagesFunction(&BookDrawChartImages);
    int chartPages = 0;
    auto addChart = [&](int kind, int personId, QList<QPair<int, int>> ranges) {
        auto *person = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), personId));
        CRelTreeView view;
        view.setAttribute(Qt::WA_DontShowOnScreen, true);
        BookTreeRequest request;
        request.kind = kind;
        request.person = person;
        if (!person || !BookBuildTree(view, request))
            return false;
        BookPrepareChartPages(view, BookChartPixels(*book, 150), 150);
        view.Geometry().CentrePageGrid();
        CQkBookItem *chart = book->NewItem(BookItemKind::Chart);
        chart->fileName = QStringLiteral("R%1-diagram.qkc").arg(chart->Number(), 2, 10, QLatin1Char('0'));
        chart->heading = chart->chartName = QStringLiteral("Chart %1").arg(chart->Number());
        QString error;
        if (!view.SaveChartFile(book->Folder() + u'/' + chart->fileName, GetFileIdText(), QStringLiteral("Bench"),
                                &error))
            return false;
        const int count = view.PageCount();
        for (auto &r : ranges)
            r.second = std::min(r.second, count - 1);
        chart->ranges = ranges;
        chartPages += int(chart->ChartPages().size());
        return true;
    };
    // The first brother's descendants, then an ancestor line of a
    // great-grandchild (a later person of the first brother's tree).
    if (qEnvironmentVariable("LINDOREL_BENCH_NO_CHARTS").isEmpty() &&
        (!addChart(1, g_subjects.first(), {{0, 3}}) || !addChart(0, g_subjects.first() + 6, {{0, 0}}))) {
        state.SkipWithError("the charts could not be made");
        book->Release();
        return;
    }
    book->NewItem(BookItemKind::Bibliography);
    book->NewItem(BookItemKind::Index);
    int pages = 0, index = 0;
    double before = 0, peak = 0, pdfMs = 0, pdfMb = 0;
    for (auto _ : state) {
        before = ReportBenchMemory::ResetPeak();
        CBookDocument doc;
        QString error;
        if (!doc.Generate(*book, nullptr, &error, state.range(0) != 0)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        pages = doc.PageCount();
        index = int(doc.IndexLines().size());
        peak = ReportBenchMemory::PeakMiB();
        // The book written to a PDF file (the Book Window's Save as PDF),
        // timed on its own: "pdf_ms", outside the run's time.
        state.PauseTiming();
        QElapsedTimer pdfTimer;
        pdfTimer.start();
        if (!doc.WritePdf(books.filePath(QStringLiteral("bench.pdf")), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        pdfMs = double(pdfTimer.nsecsElapsed()) / 1e6;
        pdfMb = double(QFileInfo(books.filePath(QStringLiteral("bench.pdf"))).size()) / 1048576.0;
        state.ResumeTiming();
    }
    state.counters["pdf_ms"] = pdfMs;
    state.counters["pdf_MB"] = pdfMb;
    state.counters["pages"] = pages;
    state.counters["chart_pages"] = chartPages;
    state.counters["index"] = index;
    state.counters["peak_MiB"] = peak;
    state.counters["rise_MiB"] = peak - before;
    book->Release();
    TestBooks().SetBooksFolderFunction({});
    TestBooks().SetChartImagesFunction({});
}
BENCHMARK(BM_BookOfSixReports)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
