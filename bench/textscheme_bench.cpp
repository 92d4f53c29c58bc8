// Filling the program's text-scheme list at start: 100 scheme files (50
// standard working copies, 50 custom schemes, each a copy of the shipped
// "Full Details" scheme of 12 lines) read into the list, the start-up cost of
// the diagram subsystem. The installed folder holds the same 50 standard
// files, so the pass also compares the two listings (no copies are made).
//
//   BM_FillSchemeList/100

#include "diagram/textschemes/textschemelist.h"

#include "model/datamodel.h"
#include "model/tree/datatree.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

void BM_FillSchemeList(benchmark::State &state)
{
    static QuietSink sink;
    static const bool started = [] {
        if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
            qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        return InitDataModel(&sink);
    }();
    if (!started) {
        state.SkipWithError("the data model does not start");
        return;
    }
    const QString shipped = QDir(qEnvironmentVariable("LINDOREL_DATA_DIR")).filePath(
        QStringLiteral("Text Schemes/Full Details.qkt"));
    if (!QFile::exists(shipped)) {
        state.SkipWithError("the shipped schemes are not built");
        return;
    }
    QTemporaryDir dir;
    const int count = int(state.range(0));
    for (int id : {6, 22, 23})
        QDir().mkpath(dir.filePath(QString::number(id)));
    for (int i = 0; i < count; ++i) {
        const bool custom = i % 2 == 1;
        const QString name = QStringLiteral("Scheme %1.qkt").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(shipped, dir.filePath(QStringLiteral("%1/%2").arg(custom ? 23 : 22).arg(name)));
        if (!custom)
            QFile::copy(shipped, dir.filePath(QStringLiteral("6/") + name));
    }
    struct Folders final : CTextSchemeFolderSink
    {
        QString TextSchemeFolder(int folderId) override { return dir->filePath(QString::number(folderId)); }
        const QTemporaryDir *dir = nullptr;
    } folders;
    folders.dir = &dir;
    SetTextSchemeFolderSink(&folders);
    int entries = 0;
    for (auto _ : state) {
        CTextSchemeList list;
        FindTextSchemeFiles(list);
        entries = list.Count();
        benchmark::DoNotOptimize(entries);
    }
    SetTextSchemeFolderSink(nullptr);
    state.counters["schemes"] = entries;
}
BENCHMARK(BM_FillSchemeList)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
