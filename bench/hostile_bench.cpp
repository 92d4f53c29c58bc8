// Hostile shapes of a GEDCOM file that must cost linear time: links to
// records the file lacks (each replaced by a link that keeps the pointer,
// which takes it out of its list of siblings), and a family of very many
// children written back. Targets: 300,000 "1 FAMC" lines to missing families
// of one person load in under 2 s; a family of 50,000 children saves in
// under 0.5 s. The sizes step by ten so that a path growing with the square
// shows as a hundredfold step.
//
//   hostile_bench [--benchmark_filter=MissingFamilies]

#include "bench/shapedfiles.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using BenchFiles::Children;
using BenchFiles::Head;

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// One person with n FAMC lines, each to a family the file lacks.
QByteArray MissingFamilies(int n)
{
    QByteArray out = Head() + "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n";
    out.reserve(out.size() + qsizetype(n) * 20);
    for (int i = 1; i <= n; ++i)
        out += "1 FAMC @F" + QByteArray::number(i) + "@\r\n";
    return out + "0 TRLR\r\n";
}

bool Read(const QByteArray &bytes)
{
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(bytes, QStringLiteral("hostile.ged"), options, &result);
    return result.status == 0;
}

void LoadMissingFamilies(benchmark::State &state)
{
    const QByteArray bytes = MissingFamilies(int(state.range(0)));
    for (auto _ : state) {
        if (!Read(bytes)) {
            state.SkipWithError("the file was not read");
            break;
        }
        state.PauseTiming();
        ClearRecordTree();
        state.ResumeTiming();
    }
}

void SaveChildren(benchmark::State &state)
{
    if (!Read(Children(int(state.range(0))))) {
        state.SkipWithError("the file was not read");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.ged"));
    for (auto _ : state) {
        QString error;
        if (WriteGedcomFile(path, path, nullptr, &error) != 0) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    ClearRecordTree();
}

BENCHMARK(LoadMissingFamilies)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveChildren)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QuietSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the model could not be set up (LINDOREL_DATA_DIR)\n");
        return 1;
    }
    // The first load fills the reader's lazy caches; no case should pay for it.
    Read(Children(10) + MissingFamilies(10));
    ClearRecordTree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeDataModel();
    return 0;
}
