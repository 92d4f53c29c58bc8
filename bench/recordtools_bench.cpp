// The record tools on the big tree (bench/bigtree.h, 100,000 individuals):
//
//   BM_FindCommonWord: the Find walk over record kinds 0-9 for a word most
//     records hold ("Smith" by default, LINDOREL_BENCH_WORD), the walk the
//     Find window runs, serving a timer whenever its pacer says so as the
//     window does.
//   BM_ReplaceAllNoConfirm: Find and Replace of that word without
//     confirmations, one undo step (the step's items reported as a counter),
//     then undone outside the timing.
//   BM_ReorderAll: every part of every individual and family re-ordered
//     (the first iteration moves, the others find everything in order).
//   BM_ListFlagSetOperations: the Named Lists and Record Flags dialog's two
//     list tasks over every individual with every individual already listed:
//     "copy the individuals without the flag into the list" (none added)
//     and "set the flag on the individuals not in the list" (none set), so
//     each is 100,000 look-ups in a 100,000-record list.

#include "bigtree.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/schema/customtypes.h"
#include "recordlists/flagops.h"
#include "recordlists/namedlist.h"
#include "records/ui/textsearch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

namespace {

QString Word()
{
    const QByteArray env = qgetenv("LINDOREL_BENCH_WORD");
    return env.isEmpty() ? QStringLiteral("Smith") : QString::fromUtf8(env);
}

QCoreApplication &App()
{
    static int argc = 1;
    static char name[] = "recordtools_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_FindCommonWord(benchmark::State &state)
{
    App();
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    TextSearch::Options options;
    options.searchText = Word();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        TextSearch::PumpPacer pacer;
        TextSearch::FindWalk(
            options, [&matches](CDataNode *) { ++matches; },
            [&pacer](int) {
                if (pacer.Due())
                    QCoreApplication::processEvents();
                return true;
            });
    }
    state.counters["matches"] = matches;
    state.counters["timer_ticks"] = ticks;
}
BENCHMARK(BM_FindCommonWord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllNoConfirm(benchmark::State &state)
{
    App();
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    CUndoLog::SetMaxLevels(100);
    CUndoLog::Reset();
    TextSearch::Options options;
    options.searchText = Word();
    int replaced = 0;
    for (auto _ : state) {
        CTextReplaceRun run(options, QStringLiteral("Smyth"));
        run.SetConfirmations(false);
        {
            CUndoStep step(130);
            run.Run();
        }
        CDataNode::BroadcastAndCommit();
        replaced = run.Replacements();
        state.PauseTiming();
        CUndoLog::Undo();
        state.ResumeTiming();
    }
    state.counters["replacements"] = replaced;
}
BENCHMARK(BM_ReplaceAllNoConfirm)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReorderAll(benchmark::State &state)
{
    App();
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    CUndoLog::SetMaxLevels(100);
    CUndoLog::Reset();
    int moved = 0;
    for (auto _ : state) {
        moved = 0;
        for (int kind = 0; kind < 2; ++kind) {
            CDataNode *root = CDataNode::GetRecordRoot(kind);
            for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
                auto *record = static_cast<CRecordNode *>(n);
                moved += record->ReorderAll(true, true, true, true, false) ? 1 : 0;
            }
        }
        CDataNode::BroadcastAndCommit();
    }
    state.counters["records_moved"] = moved;
}
BENCHMARK(BM_ReorderAll)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ListFlagSetOperations(benchmark::State &state)
{
    App();
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), true);
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Everyone (bench)"), false);
    if (!flag || !list) {
        state.SkipWithError("no flag type or list");
        return;
    }
    list->RemoveAll();
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        list->AddRecord(static_cast<CRecordNode *>(n), false, false);
    int added = 0, set = 0;
    for (auto _ : state) {
        added = AddFlaggedIndividualsToList(list, flag, false);
        set = SetFlagByListMembership(list, flag, false);
    }
    state.counters["listed"] = list->GetCount();
    state.counters["added"] = added;
    state.counters["flags_set"] = set;
}
BENCHMARK(BM_ListFlagSetOperations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
