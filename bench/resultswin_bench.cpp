// The Result Set grid with 100,000 rows (LINDOREL_RESULTS_BENCH_N: any), offscreen: loading a query's result
// (every individual; a data-reference column and a function column), sorting
// it by each of the two columns from a heading, and writing it as a CSV file.
// The tree is generated in code as GEDCOM text and read once.
//
//   BM_ResultsLoad: LoadFromQuery of the 100,000-row result.
//   BM_ResultsSortDataRef: a sort by the birth-place column (data reference).
//   BM_ResultsSortFunction: a sort by the "=Text(...)" column (function).
//   BM_ResultsWriteCsv: the whole grid as a UTF-8 CSV file.
//   BM_QueryMenuBuild: View > Query's tree and menu over 22 + 450 query files
//     (built at every opening of the menu: the time is per opening).

#include "bench/widgetbenchmain.h"

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "query/qkquery.h"
#include "query/ui/querymenus.h"
#include "query/ui/resultswin.h"

#include <QAction>
#include <QMenu>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// LINDOREL_RESULTS_BENCH_N sets another number of individuals.
int Individuals()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("LINDOREL_RESULTS_BENCH_N", &ok);
    return ok && n > 0 ? n : 100000;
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
    static const char *const kSurnames[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Walker", "Wright"};
    static const char *const kPlaces[] = {"London, England", "Leeds, Yorkshire, England", "York, England",
                                          "Bristol, England", "Norwich, Norfolk, England", "Bath, Somerset, England"};
    QByteArray g = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    const int individuals = Individuals();
    g.reserve(qsizetype(individuals) * 100);
    for (int i = 1; i <= individuals; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + kGiven[rng() % 8] + " /" + kSurnames[rng() % 8]
             + "/\n1 BIRT\n2 DATE " + QByteArray::number(1700 + int(rng() % 300)) + "\n2 PLAC "
             + kPlaces[rng() % 6] + "\n";
    g += "0 TRLR\n";
    return g;
}

const char kQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\",,,160\r\n"
    "TAG=\"Name Text\",\"=Text(%INDI.NAME%)\",,,160\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";

struct Loaded
{
    QString error;
    QTemporaryDir dir;
    std::unique_ptr<CQkQuery> query;
    QWidget host;
    CResultsWin *grid = nullptr;

    static Loaded &Get()
    {
        if (!Instance())
            Instance().reset(new Loaded);
        return *Instance();
    }
    // The instance holds widgets: main() ends it while the application
    // object still lives (a static one would be destroyed after it).
    static std::unique_ptr<Loaded> &Instance()
    {
        static std::unique_ptr<Loaded> instance;
        return instance;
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
        ReadGedcomBytes(MakeGedcom(), QStringLiteral("bench.ged"), options, &result);
        SetQueryFolders(dir.path(), dir.path());
        QFile f(QDir(dir.path()).filePath(QStringLiteral("bench.qkq")));
        f.open(QIODevice::WriteOnly);
        f.write(kQuery);
        f.close();
        query = std::make_unique<CQkQuery>();
        if (!query->Load(QStringLiteral("bench"), true, error) || !query->Execute()) {
            query.reset();
            return;
        }
        host.resize(1000, 700);
        grid = new CResultsWin(&host);
        grid->resize(1000, 700);
        host.show();
    }
};

void BM_ResultsLoad(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    for (auto _ : state)
        l.grid->LoadFromQuery(l.query.get());
    state.counters["rows"] = l.grid->GetRowCount();
}
BENCHMARK(BM_ResultsLoad)->Unit(benchmark::kMillisecond);

void SortBy(benchmark::State &state, int column)
{
    Loaded &l = Loaded::Get();
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    bool descending = false;
    for (auto _ : state) {
        state.PauseTiming();
        l.grid->LoadFromQuery(l.query.get());   // the run's order
        state.ResumeTiming();
        l.grid->SortByColumn(column, descending);
        descending = !descending;
    }
    state.counters["rows"] = l.grid->GetRowCount();
}

void BM_ResultsSortDataRef(benchmark::State &state)
{
    SortBy(state, 0);
}
BENCHMARK(BM_ResultsSortDataRef)->Unit(benchmark::kMillisecond);

void BM_ResultsSortFunction(benchmark::State &state)
{
    SortBy(state, 1);
}
BENCHMARK(BM_ResultsSortFunction)->Unit(benchmark::kMillisecond);

void BM_ResultsWriteCsv(benchmark::State &state)
{
    Loaded &l = Loaded::Get();
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    l.grid->LoadFromQuery(l.query.get());
    const QString path = QDir(l.dir.path()).filePath(QStringLiteral("bench.csv"));
    for (auto _ : state) {
        const bool ok = l.grid->WriteCsv(path, true, false);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ResultsWriteCsv)->Unit(benchmark::kMillisecond);

// The query menu as View > Query builds it at every opening: the 22 shipped
// queries and 450 custom ones (in 15 groups, some nested), tree and menu.
void BM_QueryMenuBuild(benchmark::State &state)
{
    Loaded &l = Loaded::Get();   // the data model (the queries' types)
    if (!l.query) {
        state.SkipWithError(qPrintable(l.error));
        return;
    }
    static QTemporaryDir folders;
    const QString standard = QDir(folders.path()).filePath(QStringLiteral("standard"));
    const QString custom = QDir(folders.path()).filePath(QStringLiteral("custom"));
    if (!QDir(custom).exists()) {
        QDir().mkpath(standard);
        QDir().mkpath(custom);
        const QDir shipped(QStringLiteral(LINDOREL_SOURCE_DIR "/data/queries"));
        for (const QString &name : shipped.entryList({QStringLiteral("*.qkq")}, QDir::Files))
            QFile::copy(shipped.filePath(name), QDir(standard).filePath(name));
        for (int i = 0; i < 450; ++i) {
            QFile f(QDir(custom).filePath(QStringLiteral("Custom query %1.qkq").arg(i)));
            f.open(QIODevice::WriteOnly);
            QByteArray text = "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n";
            if (i % 10)
                text += "GROUP1=\"Group " + QByteArray::number(i % 15) + (i % 3 ? " | Sub" : "") + "\"\r\n";
            text += "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\nTAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
                    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";
            f.write(text);
        }
    }
    SetQueryFolders(standard, custom);
    int items = 0;
    for (auto _ : state) {
        QueryMenuGroup root;
        QueryMenuBuildGroups(root);
        QMenu menu;
        items = 0;
        QueryMenuFill(root, &menu, [&items](QMenu *into, int id, const QString &text) {
            ++items;
            QAction *a = into->addAction(text);
            a->setData(id);
            return a;
        });
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_QueryMenuBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv, WidgetBench::Screen::Offscreen,
                             [] { Loaded::Instance().reset(); });
}
