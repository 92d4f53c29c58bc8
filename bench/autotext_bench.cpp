// The autotext library at size: 1,000 ".kwt" files in 50 folders of one
// folder below the root. Measures the manager opening on it (the tree filled
// from disk, shown), that folder exported as a collection and the collection
// imported into an empty library. Runs under QT_QPA_PLATFORM=offscreen when no
// display is set.

#include "bench/widgetbenchmain.h"

#include "richtext/autotextfiles.h"
#include "richtext/edit/autotextmgrdlg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// shared/Autotext/Library/Folder f/Item i.kwt: 50 folders of 20 files.
struct Library
{
    Library()
    {
        root = dir.filePath(QStringLiteral("shared/Autotext"));
        installed = dir.filePath(QStringLiteral("program/Autotext"));
        QDir().mkpath(installed);
        const QByteArray body = "Title: \nType: Research Log\nDate: \nStatus: Open\n\n<b>Objective</b>\nSome text.\n";
        for (int f = 0; f < 50; ++f) {
            const QString folder = root + QStringLiteral("/Library/Folder %1").arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < 20; ++i) {
                QFile file(folder + QStringLiteral("/Item %1.kwt").arg(i));
                if (file.open(QIODevice::WriteOnly))
                    file.write(body);
            }
        }
    }
    QTemporaryDir dir;
    QString root, installed;
};

Library &TheLibrary()
{
    static Library library;
    return library;
}

void BM_OpenManager(benchmark::State &state)
{
    Library &lib = TheLibrary();
    for (auto _ : state) {
        CAutotextMgrDlg dlg;
        dlg.libraryFolder = lib.root;
        dlg.installFolder = lib.installed;
        dlg.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.Tree()->RowCount());
    }
}
BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportLibrary(benchmark::State &state)
{
    Library &lib = TheLibrary();
    const QString zip = lib.dir.filePath(QStringLiteral("all.qkaut"));
    for (auto _ : state) {
        AutotextExportRequest request;
        request.zipPath = zip;
        request.baseFolder = QFileInfo(lib.root).absolutePath();
        request.folders = {lib.root + QStringLiteral("/Library")};
        if (ExportAutotextFiles(request) != AutotextExportResult::Done)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportLibrary(benchmark::State &state)
{
    Library &lib = TheLibrary();
    const QString zip = lib.dir.filePath(QStringLiteral("library.qkaut"));
    AutotextExportRequest request;
    request.zipPath = zip;
    request.baseFolder = QFileInfo(lib.root).absolutePath();
    request.folders = {lib.root + QStringLiteral("/Library")};
    ExportAutotextFiles(request);
    int n = 0;
    for (auto _ : state) {
        const QString target = lib.dir.filePath(QStringLiteral("import%1/Autotext").arg(n++));
        QDir().mkpath(target);
        const AutotextImportOutcome outcome = ImportAutotextFiles(zip, target);
        if (!outcome.ok || outcome.errors)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
