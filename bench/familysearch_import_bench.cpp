// A FamilySearch Family Tree import of 511 persons (nine generations of
// ancestors, each reply naming the person and both parents) into the large
// generated tree (bench/bigtree.h: /tmp/big.ged, 100,000 people), through the
// program's client against a stand-in service on this machine; each run is
// taken back by its undo step. Beside it, the same number of look-ups of a
// FamilySearch Id by walking every Individual, as the walk did before it kept
// an index of the ids for the run.

#include "bigtree.h"

#include "familysearch/fsclient.h"
#include "familysearch/fsimportwalk.h"
#include "familysearch/fsrequest.h"
#include "familysearch/tests/fsstubserver.h"
#include "model/records/indrec.h"
#include "model/tree/undolog.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 511;

class QuietProgress : public CFsImportProgress
{
public:
    bool IsCancelled() const override { return false; }
    void Pump() override {}
    void SetCountText(const QString &) override {}
    void WaitOneSecond() override {}
};

QByteArray PersonJson(int n)
{
    const QByteArray id = "BP" + QByteArray::number(n);
    const QByteArray name = "Bench Person" + QByteArray::number(n);
    return R"({"id":")" + id + R"(","names":[{"nameForms":[{"fullText":")" + name + R"("}]}],"display":{"name":")"
           + name + R"(","gender":")" + (n % 2 == 0 ? "Male" : "Female") + R"("},"facts":[{"type":"http://gedcomx.org/Birth","date":{"original":"1 JAN )"
           + QByteArray::number(2000 - 25 * (31 - __builtin_clz(unsigned(n)))) + R"("}}]})";
}

// Person n's reply: n and, within the pedigree, both parents (2n, 2n + 1).
QByteArray Reply(int n)
{
    QByteArray persons = PersonJson(n);
    QByteArray links;
    if (2 * n + 1 <= kPersons) {
        persons += "," + PersonJson(2 * n) + "," + PersonJson(2 * n + 1);
        links = R"(,"childAndParentsRelationships":[{"father":{"resourceId":"BP)" + QByteArray::number(2 * n)
                + R"("},"mother":{"resourceId":"BP)" + QByteArray::number(2 * n + 1) + R"("},"child":{"resourceId":"BP)"
                + QByteArray::number(n) + R"("}}],"relationships":[{"type":"http://gedcomx.org/Couple","person1":{"resourceId":"BP)"
                + QByteArray::number(2 * n) + R"("},"person2":{"resourceId":"BP)" + QByteArray::number(2 * n + 1) + R"("}}])";
    }
    return "{\"persons\":[" + persons + "]" + links + "}";
}

struct Service
{
    FsTest::StubServer server;
    FsTest::RecordingWait wait;
    Service()
    {
        server.UseForClient();
        FsSignOut();
        FsAdoptAccessToken(QStringLiteral("BENCH-TOKEN"));
        SetFsWaitSink(&wait);
        FsSetRequestTimeout(10000);
        for (int n = 1; n <= kPersons; ++n)
            server.Json(QStringLiteral("/platform/tree/persons/BP%1").arg(n), Reply(n));
    }
};

void BM_ImportIntoBigTree(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    static Service service;
    QuietProgress progress;
    int imported = 0;
    for (auto _ : state) {
        CFsImportWalk walk;
        walk.SetProgress(&progress);
        bool failed = false;
        CIndRec *start = walk.Run(nullptr, QStringLiteral("BP1"), kFsAncestors, 9, &failed);
        imported = walk.ImportedCount();
        state.PauseTiming();
        if (failed || !start)
            state.SkipWithError("the import failed");
        CUndoLog::Undo();
        CDataNode::BroadcastAndCommit();
        state.ResumeTiming();
    }
    state.counters["imported"] = imported;
}
BENCHMARK(BM_ImportIntoBigTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the walk's look-ups cost without the index: one walk over every
// Individual per person met.
void BM_ScanLookups(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    for (auto _ : state) {
        int found = 0;
        for (int n = 1; n <= kPersons; ++n) {
            bool existed = false;
            found += CFsImportWalk::FindIndividualByFsId(QStringLiteral("BP%1").arg(n), &existed) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
