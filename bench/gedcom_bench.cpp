// GEDCOM load and save driver: reads a file into a fresh record tree through
// ReadGedcomFile and prints the status, version class, records per kind, the
// load time and the peak memory; with -o writes the tree back through
// WriteGedcomFile, with --export-utf8 exports it as UTF-8.
//
// Usage: gedcom_bench FILE [-o OUT] [--export-utf8 OUT]
// Exit status 0 when the file was read (status 0 or 2), 1 otherwise.
//
// Make a large file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/recordkind.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, int, void *, bool) override {}
};

long PeakKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &l : lines) {
        if (l.startsWith("VmHWM:")) {
            QByteArray v = l.mid(6).trimmed();
            v.chop(3);   // " kB"
            return v.trimmed().toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString input, output, exportUtf8;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--export-utf8") && i + 1 < argc)
            exportUtf8 = QString::fromLocal8Bit(argv[++i]);
        else if (input.isEmpty())
            input = QString::fromLocal8Bit(argv[i]);
    }
    if (input.isEmpty()) {
        std::fprintf(stderr, "usage: gedcom_bench FILE [-o OUT] [--export-utf8 OUT]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);

    QuietSink sink;
    // The model as the application sets it up (node classes, the record
    // classes' reader hooks and load passes, media BLOB decoding, fact sets,
    // schema and record tree), so that a file behaves here as in the program.
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    const long baseKb = PeakKilobytes();

    GedcomReadOptions options;
    GedcomReadResult result;
    QElapsedTimer timer;
    timer.start();
    const int cause = ReadGedcomFile(input, options, &result);
    const double loadSeconds = timer.nsecsElapsed() / 1e9;
    const long peakKb = PeakKilobytes();

    std::printf("file            %s\n", qPrintable(input));
    std::printf("cause           %d\n", cause);
    std::printf("status          %d\n", result.status);
    std::printf("version class   %d\n", result.versionClass);
    std::printf("charset         %s\n", qPrintable(result.charsetName));
    std::printf("lines           %lld\n", static_cast<long long>(result.lineCount));
    std::printf("problems        %lld%s%s\n", static_cast<long long>(result.problemCount),
                result.reportPath.isEmpty() ? "" : "  report: ", qPrintable(result.reportPath));
    for (int k = 0; k < kRecordKindCount; ++k)
        if (result.recordCounts[k] > 0)
            std::printf("  %-14s%d\n", RecordKindTag(RecordKind(k)), result.recordCounts[k]);
    if (result.unknownRecords)
        std::printf("  %-14s%d\n", "unknown", result.unknownRecords);
    std::printf("load seconds    %.3f\n", loadSeconds);
    std::printf("peak memory MB  %.1f (before load %.1f)\n", peakKb / 1024.0, baseKb / 1024.0);

    const bool readOk = cause == 0 && (result.status == 0 || result.status == 2);
    if (readOk && !output.isEmpty()) {
        timer.restart();
        bool exception = false;
        QString error;
        const int wcause = WriteGedcomFile(output, output, &exception, &error);
        std::printf("write seconds   %.3f%s%s\n", timer.nsecsElapsed() / 1e9, wcause ? "  FAILED: " : "",
                    qPrintable(error));
    }
    if (readOk && !exportUtf8.isEmpty()) {
        timer.restart();
        GedcomExportSettings settings;
        settings.formatIndex = 6;   // UTF-8 without byte-order mark
        bool internal = false;
        QString error;
        const int ecause = ExportGedcomFile(exportUtf8, settings, &internal, &error);
        std::printf("export seconds  %.3f%s%s\n", timer.nsecsElapsed() / 1e9, ecause ? "  FAILED: " : "",
                    qPrintable(error));
    }
    std::printf("peak memory MB  %.1f (at end)\n", PeakKilobytes() / 1024.0);
    std::fflush(stdout);
    // The process ends here: the tree is left to the system (freeing 3 million
    // nodes one by one would only add to the run time).
    std::_Exit(readOk ? 0 : 1);
}
