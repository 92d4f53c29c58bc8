// A query over 100,000 individuals: two filters (birth place contains a town,
// no death) and four columns (name sorted, birth date, birth place, death
// date). The tree is generated in code as GEDCOM text and read once; with
// LINDOREL_QUERY_BENCH_INDIVIDUALS=N it has N individuals, with
// LINDOREL_QUERY_BENCH_GED=FILE the file is read instead (any size, e.g. one
// of gen_gedcom.py's).
//
//   BM_QueryTwoFiltersFourColumns: Execute, with the sort (target: under 1 s).
//   BM_QueryCancelledFromAnotherThread: a run that another thread cancels
//     right after it starts; the time until Execute returns.
//   BM_AllIndividuals: the standard "All Individuals" query (no filter, four
//     columns, sorted by name), a whole run.
//   BM_AllIndividualsUnsorted: the same query without its sort (the rows
//     and columns alone).
//   BM_GridKeysByName: the anchor of the sorted run: the same rows sorted by
//     name as the record grid sorts them (each row's key made once, the rows
//     put in order by their keys' numbers where the keys give them, else a
//     stable sort over the keys); "All Individuals" sorted should take at most 1.5x
//     this plus the unsorted run.
//   BM_AllIndividualsCancelled/N: the same run cancelled from another thread
//     after N ms: the time from the cancel until Execute returns (target:
//     under 0.5 s whichever step of the run it meets).

#include "query/qkquery.h"
#include "query/rowsortkeys.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <thread>

namespace {

int Individuals()
{
    const int n = qEnvironmentVariableIntValue("LINDOREL_QUERY_BENCH_INDIVIDUALS");
    return n > 0 ? n : 100000;
}

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

QByteArray MakeGedcom()
{
    std::mt19937 rng(7);
    static const char *const kGiven[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Sarah", "James", "Ann"};
    static const char *const kSurnames[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Walker", "Wright",
                                            "Green", "Hall", "Wood", "Clarke", "Hughes", "Lewis", "Harris"};
    static const char *const kPlaces[] = {"London, England", "Leeds, Yorkshire, England", "York, England",
                                          "Bristol, England", "Norwich, Norfolk, England", "Bath, Somerset, England"};
    static const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QByteArray g = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    const int individuals = Individuals();
    g.reserve(qsizetype(individuals) * 120);
    for (int i = 1; i <= individuals; ++i) {
        const int year = 1700 + int(rng() % 300);
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + kGiven[rng() % 8] + " /" + kSurnames[rng() % 15]
             + "/\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " + QByteArray::number(1 + rng() % 28) + " "
             + kMonths[rng() % 12] + " " + QByteArray::number(year) + "\n2 PLAC " + kPlaces[rng() % 6] + "\n";
        if (rng() % 3)
            g += "1 DEAT\n2 DATE " + QByteArray::number(year + 20 + int(rng() % 60)) + "\n";
    }
    g += "0 TRLR\n";
    return g;
}

const char kQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "TAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\"\r\n"
    "TAG=\"Died\",\"INDI.DEAT.DATE\"\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"London\"\r\n"
    "FILTER=GEN,EXC,IF,N,\"\",\"INDI.DEAT\",,\"exists\"\r\n";

const char kAllIndividualsQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "TAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\",,,160\r\n"
    "TAG=\"Died\",\"INDI.DEAT.DATE\"\r\n";

struct Loaded
{
    QString error;
    QTemporaryDir dir;
    std::unique_ptr<CQkQuery> query;
    std::unique_ptr<CQkQuery> all;        // "All Individuals"
    std::unique_ptr<CQkQuery> unsorted;   // the same without its sort

    static Loaded &Get()
    {
        static Loaded l;
        return l;
    }

private:
    Loaded()
    {
        if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
            qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        static QuietSink sink;
        if (!InitDataModel(&sink)) {
            error = QStringLiteral("data model not set up");
            return;
        }
        GedcomReadOptions options;
        options.reportFolder = dir.path();
        GedcomReadResult result;
        const QString file = qEnvironmentVariable("LINDOREL_QUERY_BENCH_GED");
        if (!file.isEmpty())
            ReadGedcomFile(file, options, &result);
        else
            ReadGedcomBytes(MakeGedcom(), QStringLiteral("bench.ged"), options, &result);
        if (CDataNode::GetRecordCount(0) < 1 || (file.isEmpty() && CDataNode::GetRecordCount(0) != Individuals())) {
            error = QStringLiteral("tree not read");
            return;
        }
        SetQueryFolders(dir.path(), dir.path());
        QFile f(QDir(dir.path()).filePath(QStringLiteral("bench.qkq")));
        f.open(QIODevice::WriteOnly);
        f.write(kQuery);   // 8-bit: the loader converts it
        f.close();
        QFile a(QDir(dir.path()).filePath(QStringLiteral("all.qkq")));
        a.open(QIODevice::WriteOnly);
        a.write(kAllIndividualsQuery);
        a.close();
        QFile u(QDir(dir.path()).filePath(QStringLiteral("unsorted.qkq")));
        u.open(QIODevice::WriteOnly);
        u.write(QByteArray(kAllIndividualsQuery).replace(",,ASC,160", ""));
        u.close();
        query = std::make_unique<CQkQuery>();
        if (!query->Load(QStringLiteral("bench"), true, error))
            query.reset();
        all = std::make_unique<CQkQuery>();
        if (!all->Load(QStringLiteral("all"), true, error))
            all.reset();
        unsorted = std::make_unique<CQkQuery>();
        if (!unsorted->Load(QStringLiteral("unsorted"), true, error))
            unsorted.reset();
    }
};

void BM_QueryTwoFiltersFourColumns(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    for (auto _ : state) {
        const bool ok = l.query->Execute();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["rows"] = double(l.query->ResultSet().size());
    state.counters["sorted"] = double(l.query->SortedRows().size());
}
BENCHMARK(BM_QueryTwoFiltersFourColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryCancelledFromAnotherThread(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    int cancelled = 0;
    for (auto _ : state) {
        bool ok = true;
        std::thread worker([&] { ok = l.query->Execute(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        l.query->RequestCancel();
        worker.join();
        cancelled += !ok;
    }
    state.counters["cancelled"] = cancelled;
}
BENCHMARK(BM_QueryCancelledFromAnotherThread)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AllIndividuals(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.all) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    for (auto _ : state) {
        const bool ok = l.all->Execute();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["sorted"] = double(l.all->SortedRows().size());
}
BENCHMARK(BM_AllIndividuals)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AllIndividualsUnsorted(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.unsorted) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    for (auto _ : state) {
        const bool ok = l.unsorted->Execute();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["rows"] = double(l.unsorted->ResultSet().size());
}
BENCHMARK(BM_AllIndividualsUnsorted)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GridKeysByName(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.unsorted || !l.unsorted->Execute()) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    const CQkRecordSet &set = l.unsorted->ResultSet();
    const std::vector<const CDataNode *> records(set.cbegin(), set.cend());
    for (auto _ : state) {
        CRowSortKeys keys;
        if (!keys.BuildRecords(records)) {
            state.SkipWithError("the records have no keys");
            return;
        }
        // As the grid does: one number per row where the keys give them,
        // the rows sorted by their numbers; else a stable sort over the keys.
        std::vector<quint32> order(records.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = quint32(i);
        std::vector<quint64> numbers;
        if (keys.Numbers(numbers)) {
            SortPlacesByNumbers(order.data(), numbers.data(), order.size());
        } else {
            std::stable_sort(order.begin(), order.end(),
                             [&keys](quint32 a, quint32 b) { return keys.Compare(a, b) < 0; });
        }
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["rows"] = double(records.size());
}
BENCHMARK(BM_GridKeysByName)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AllIndividualsCancelled(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.all) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    int cancelled = 0;
    for (auto _ : state) {
        bool ok = true;
        std::thread worker([&] { ok = l.all->Execute(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto from = std::chrono::steady_clock::now();
        l.all->RequestCancel();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
        cancelled += !ok;
    }
    state.counters["cancelled"] = cancelled;
}
BENCHMARK(BM_AllIndividualsCancelled)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
