// Loads generated worst cases of the GEDCOM reader at 10k, 100k and 1M
// repetitions of one construct, with the model set up as the program sets it
// up (InitDataModel). Every case must grow linearly: a path that scans what
// was read before (siblings, the text so far) shows up as a 10x step between
// the sizes growing into a 100x step.
//
//   worstcase_bench [--benchmark_filter=Children]
//
// Cases: continuation lines under one field, children of one family, spouse
// families of one person, citations on one fact, notes on one record, one
// very long value, records sharing one id (each a spouse and a child of one
// family), one family of many HUSB lines and many children.

#include "bench/shapedfiles.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "passclock.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <functional>

namespace {

using BenchFiles::Children;
using BenchFiles::Head;

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

using Generator = std::function<QByteArray(int)>;

QByteArray Continuations(int n)
{
    QByteArray out = Head() + "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 NOTE start\r\n";
    out.reserve(out.size() + qsizetype(n) * 14);
    for (int i = 0; i < n; ++i)
        out += "2 CONT line\r\n";
    return out + "0 TRLR\r\n";
}

QByteArray Spouses(int n)
{
    QByteArray out = Head();
    out.reserve(qsizetype(n) * 80);
    out += "0 @I1@ INDI\r\n1 SEX M\r\n";
    for (int i = 1; i <= n; ++i)
        out += "1 FAMS @F" + QByteArray::number(i) + "@\r\n";
    for (int i = 1; i <= n; ++i)
        out += "0 @F" + QByteArray::number(i) + "@ FAM\r\n1 HUSB @I1@\r\n";
    return out + "0 TRLR\r\n";
}

QByteArray Citations(int n)
{
    QByteArray out = Head() + "0 @S1@ SOUR\r\n1 TITL Register\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n";
    out.reserve(out.size() + qsizetype(n) * 24);
    for (int i = 0; i < n; ++i)
        out += "2 SOUR @S1@\r\n3 PAGE " + QByteArray::number(i) + "\r\n";
    return out + "0 TRLR\r\n";
}

QByteArray Notes(int n)
{
    QByteArray out = Head() + "0 @I1@ INDI\r\n";
    out.reserve(qsizetype(n) * 30);
    for (int i = 1; i <= n; ++i)
        out += "1 NOTE @N" + QByteArray::number(i) + "@\r\n";
    for (int i = 1; i <= n; ++i)
        out += "0 @N" + QByteArray::number(i) + "@ NOTE text\r\n";
    return out + "0 TRLR\r\n";
}

// n INDI records sharing one id, each a spouse and a child of F1 (a hostile
// file, or a careless merge of copies): the copies are renumbered, every
// pointer goes to the first, and no copy may become a third partner of F1.
QByteArray DuplicateIds(int n)
{
    QByteArray out = Head();
    out.reserve(qsizetype(n) * 50);
    out += "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I1@\r\n";
    for (int i = 0; i < n; ++i)
        out += i % 2 ? "0 @I1@ INDI\r\n1 SEX F\r\n1 FAMS @F1@\r\n1 FAMC @F1@\r\n"
                     : "0 @I1@ INDI\r\n1 SEX M\r\n1 FAMS @F1@\r\n1 FAMC @F1@\r\n";
    return out + "0 TRLR\r\n";
}

// One family with n/2 HUSB lines (distinct men, each naming it) and n/2
// children: n individual records in all.
QByteArray ManyPartners(int n)
{
    const int half = n / 2;
    QByteArray out = Head();
    out.reserve(qsizetype(n) * 60);
    out += "0 @F1@ FAM\r\n";
    for (int i = 1; i <= half; ++i)
        out += "1 HUSB @P" + QByteArray::number(i) + "@\r\n";
    for (int i = 1; i <= half; ++i)
        out += "1 CHIL @C" + QByteArray::number(i) + "@\r\n";
    for (int i = 1; i <= half; ++i) {
        out += "0 @P" + QByteArray::number(i) + "@ INDI\r\n1 SEX M\r\n1 FAMS @F1@\r\n";
        out += "0 @C" + QByteArray::number(i) + "@ INDI\r\n1 FAMC @F1@\r\n";
    }
    return out + "0 TRLR\r\n";
}

QByteArray LongValue(int n)
{
    // One value of n * 10 characters on a single line.
    QByteArray out = Head() + "0 @I1@ INDI\r\n1 NOTE ";
    out += QByteArray(qsizetype(n) * 10, 'x');
    out += "\r\n0 TRLR\r\n";
    return out;
}

void Load(benchmark::State &state, const Generator &make)
{
    const QByteArray bytes = make(int(state.range(0)));
#if defined(__GLIBC__)
    // Every load starts as in a freshly started program: what the earlier
    // cases (and the generator) freed goes back to the system first, so that
    // a small case does not run on heap pages a larger one already faulted in
    // while the next size pays for its own (that alone made the 100k cases
    // look up to twice as fast as in a program of their own).
    malloc_trim(0);
#endif
    GedcomReadOptions options;
    options.writeReport = false;
    for (auto _ : state) {
        GedcomReadResult result;
        PassClock::Start();
        ReadGedcomBytes(bytes, QStringLiteral("worst.ged"), options, &result);
        PassClock::Stop();
        // Every case reads in full (the long value in parts of the stream's
        // line limit): anything but 0 means the case did not load.
        if (result.status != 0) {
            state.SkipWithError("the file was not read");
            break;
        }
        state.counters["status"] = result.status;
        for (int i = 0; i < PassClock::kSteps; ++i)
            state.counters[QByteArray(PassClock::kStepNames[i]).append("_ms").toStdString()] = PassClock::StepMs(i);
        const NodePoolStats pool = GetNodePoolStats();
        state.counters["nodes_MB"] = double(pool.liveBytes + pool.liveTextBytes) / (1 << 20);
        state.counters["pool_MB"] = double(pool.reservedBytes) / (1 << 20);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    ClearRecordTree();
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
}

BENCHMARK_CAPTURE(Load, Continuations, &Continuations)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, Children, &Children)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, Spouses, &Spouses)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, Citations, &Citations)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, Notes, &Notes)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, LongValue, &LongValue)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, DuplicateIds, &DuplicateIds)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, ManyPartners, &ManyPartners)->Apply(Sizes);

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
    PassClock::Install();
    {
        // The first load fills the reader's lazy caches; no case should pay for it.
        GedcomReadOptions options;
        options.writeReport = false;
        GedcomReadResult result;
        ReadGedcomBytes(Children(10) + Citations(10), QStringLiteral("warm.ged"), options, &result);
        ClearRecordTree();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeDataModel();
    return 0;
}
