// Report pictures: a report of about 500 pages with 1,000 pictures (two per
// entry: one beside the text, one in a row above it; 20 photographs of
// 1600 x 1200 pixels shared between them) is laid out and every page drawn
// at screen size, in each picture cache mode ("Rpt Cache Opt" 0, 1, 2).
// BM_PicturesToPdf writes the same report to a PDF file (Save as PDF).
// Peak memory is the process's high-water mark: run one mode per process
// for its own figure, e.g.
//   QT_QPA_PLATFORM=offscreen ./report_pictures_bench --benchmark_filter='/1/'

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datatree.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"
#include "report/document/newrptformatter.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 20;

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// Photographs and their media records; false when they cannot be made.
bool MakePhotos()
{
    static int state = 0;
    if (state)
        return state == 1;
    state = 2;
    static QTemporaryDir dir;
    QString gedcom = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n");
    for (int i = 0; i < kPhotos; ++i) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7 + i * 13) & 255, (y * 5 + x) & 255, (i * 40 + y) & 255);
        }
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!image.save(path, "JPG", 85))
            return false;
        gedcom += QStringLiteral("0 @O%1@ OBJE\n1 FILE %2\n2 FORM jpg\n2 TITL Photograph %1\n").arg(i + 1).arg(path);
    }
    gedcom += QStringLiteral("0 TRLR\n");
    const QString ged = dir.filePath(QStringLiteral("photos.ged"));
    QFile f(ged);
    if (!f.open(QIODevice::WriteOnly) || f.write(gedcom.toUtf8()) < 0)
        return false;
    f.close();
    static QuietSink sink;
    if (!InitDataModel(&sink))
        return false;
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(ged, options, &result) != 0)
        return false;
    state = 1;
    return true;
}

class CPictureReport : public CNewReport
{
public:
    explicit CPictureReport(int entries) : CNewReport(0, QStringLiteral("Benchmark Pictures"), 1)
    {
        for (int i = 0; i < entries; ++i)
            AddSpecialEntry(0, false);
        options.picOpts[0].position = 4;   // beside the text
        options.picOpts[0].size = 1;
        options.picOpts[1].position = 0;   // in a row above it
        options.picOpts[1].size = 0;
    }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        const int n = m_next++;
        CRptSection *root = entry.CreateRootSection(QStringLiteral("Person %1 Morrow").arg(n), nullptr);
        QString body;
        for (int p = 0; p < 6; ++p) {
            for (int w = 0; w < 60; ++w)
                body += QStringLiteral("word%1 ").arg((w * 31 + p + n) % 997);
            body += u'\n';
        }
        root->body.text = body;
        for (int k = 0; k < 2; ++k) {
            auto item = std::make_unique<CRptPicItem>();
            item->kind = k;
            item->mediaRecord = dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), (n * 2 + k) % kPhotos + 1));
            item->caption = QStringLiteral("Photograph %1, about 1890").arg(n * 2 + k);
            root->pictures.push_back(std::move(item));
        }
        return true;
    }

private:
    int m_next = 0;
};

long PeakKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// range(0): the cache mode.
void BM_PicturesLayoutAndDraw(benchmark::State &state)
{
    if (!MakePhotos()) {
        state.SkipWithError("photographs could not be made");
        return;
    }
    Prefs::rptCacheOpt = int(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        CPictureReport report(500);
        if (!report.Generate()) {
            state.SkipWithError("generation failed");
            return;
        }
        pages = report.PageCount();
        CNewRptFormatter *paginator = report.Paginator();
        QImage image(int(paginator->PageWidth()), int(paginator->PageHeight()), QImage::Format_RGB32);
        for (int page = 0; page < pages; ++page) {
            image.fill(Qt::white);
            QPainter painter(&image);
            report.DrawPage(painter, page);
        }
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = double(PeakKilobytes()) / 1024.0;
}
BENCHMARK(BM_PicturesLayoutAndDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same report written to a PDF file as File > Save as PDF writes it
// (the default cache mode); "pdf_MB" is the file's size.
void BM_PicturesToPdf(benchmark::State &state)
{
    if (!MakePhotos()) {
        state.SkipWithError("photographs could not be made");
        return;
    }
    Prefs::rptCacheOpt = 1;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pictures.pdf"));
    int pages = 0;
    for (auto _ : state) {
        CPictureReport report(500);
        if (!report.Generate()) {
            state.SkipWithError("generation failed");
            return;
        }
        pages = report.PageCount();
        QString error;
        if (!CRptDrawContext::WritePdf(report, path, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(QFileInfo(path).size()) / 1048576.0;
    state.counters["peak_MB"] = double(PeakKilobytes()) / 1024.0;
}
BENCHMARK(BM_PicturesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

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
