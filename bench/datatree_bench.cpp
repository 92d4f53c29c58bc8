// Record tree: building and freeing 100,000 individuals with a name and two facts
// (date and place each) through the public node operations, as the GEDCOM reader
// and an import do; and the memory each field node takes.
//
// Run: build-xxx/bench/datatree_bench [--benchmark_filter=...]

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPeople = 100000;

CSchema *Schema()
{
    static std::unique_ptr<CSchema> schema = [] {
        auto s = std::make_unique<CSchema>();
        QString error;
        if (!s->LoadFile(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/qk.xr"), &error)) {
            std::fprintf(stderr, "schema not loaded: %s\n", qPrintable(error));
            return std::unique_ptr<CSchema>();
        }
        return s;
    }();
    return schema.get();
}

struct BuildResult
{
    quint64 valuesSet = 0;
};

void SetValue(CDataNode *node, const QString &text, BuildResult &r)
{
    if (!node)
        return;
    if (node->SetFromGedcomValue(text))
        ++r.valuesSet;
}

// Value texts made once, outside the timing (a reader gets them from its file).
struct Texts
{
    static constexpr int kCount = 4096;
    QString names[kCount];
    QString dates[kCount];
    QString places[kCount];
    Texts()
    {
        for (int i = 0; i < kCount; ++i) {
            names[i] = QStringLiteral("Given%1 /Surname%2/").arg(i).arg(i % 977);
            dates[i] = QStringLiteral("%1 MAR %2").arg(1 + i % 28).arg(1800 + i % 200);
            places[i] = QStringLiteral("Town %1, County %2").arg(i % 5000).arg(i % 90);
        }
    }
};

const Texts &GetTexts()
{
    static const Texts texts;
    return texts;
}

// Builds the people under the individuals' list root. withEdits uses the edit
// path (undo steps, change marks) instead of the reader's plain assignment.
BuildResult BuildPeople(bool withEdits)
{
    const Texts &t = GetTexts();
    BuildResult r;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (int i = 0; i < kPeople; ++i) {
        CDataNode *person = root->AddChild(nullptr, false, nullptr, withEdits, withEdits);
        if (!person)
            break;
        CDataNode *name = person->AddChildOfType(TypeId::NAME, true, nullptr, withEdits, withEdits);
        const QString &nameText = t.names[i % Texts::kCount];
        if (withEdits && name)
            name->SetTextValue(nameText);
        else
            SetValue(name, nameText, r);
        const int facts[2] = {TypeId::BIRT, TypeId::DEAT};
        for (int f = 0; f < 2; ++f) {
            CDataNode *fact = person->AddChildOfType(facts[f], false, nullptr, withEdits, withEdits);
            if (!fact)
                continue;
            CDataNode *date = fact->AddChildOfType(TypeId::DATE, false, nullptr, withEdits, withEdits);
            CDataNode *place = fact->AddChildOfType(TypeId::PLAC, false, nullptr, withEdits, withEdits);
            const QString &dateText = t.dates[(i + f * 977) % Texts::kCount];
            const QString &placeText = t.places[(i + f * 131) % Texts::kCount];
            if (withEdits) {
                if (date)
                    date->SetTextValue(dateText);
                if (place)
                    place->SetTextValue(placeText);
            } else {
                SetValue(date, dateText, r);
                SetValue(place, placeText, r);
            }
        }
    }
    return r;
}

// The reader's way: change tracking and undo off while the tree is built.
void BM_BuildAndFree100k(benchmark::State &state)
{
    if (!Schema()) {
        state.SkipWithError("schema not loaded");
        return;
    }
    GetTexts();
    NodePoolStats stats;
    for (auto _ : state) {
        InitDataTree(nullptr, Schema());
        CUndoLog::Clear();
        GetDataTreeFlags().changeTracking = false;
        const BuildResult built = BuildPeople(false);
        benchmark::DoNotOptimize(built.valuesSet);
        stats = GetNodePoolStats();
        FreeDataTree();
    }
    const double nodes = double(stats.liveNodes);
    state.counters["nodes"] = nodes;
    state.counters["pool_bytes_per_node"] = nodes > 0 ? double(stats.liveBytes) / nodes : 0;
    state.counters["text_bytes_per_value"] =
        stats.liveTexts ? double(stats.liveTextBytes) / double(stats.liveTexts) : 0;
    static bool printed = false;
    if (!printed) {
        printed = true;
        std::printf("sizeof(CDataNode)=%zu sizeof(CPlainTextNode)=%zu sizeof(CRecordNode)=%zu\n",
                    sizeof(CDataNode), sizeof(CPlainTextNode), sizeof(CRecordNode));
        std::printf("%.0f pooled nodes for %d people, %.1f pool bytes per node; %llu pooled texts, "
                    "%.1f bytes per text; %.1f MB reserved\n",
                    nodes, kPeople, nodes > 0 ? double(stats.liveBytes) / nodes : 0.0,
                    static_cast<unsigned long long>(stats.liveTexts),
                    stats.liveTexts ? double(stats.liveTextBytes) / double(stats.liveTexts) : 0.0,
                    double(stats.reservedBytes) / 1e6);
    }
}
BENCHMARK(BM_BuildAndFree100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The edit path: every addition and value inside undo steps with change marks,
// then one commit.
void BM_BuildEditedAndCommit100k(benchmark::State &state)
{
    if (!Schema()) {
        state.SkipWithError("schema not loaded");
        return;
    }
    GetTexts();
    for (auto _ : state) {
        InitDataTree(nullptr, Schema());
        {
            CUndoStep step(488);
            BuildPeople(true);
        }
        CDataNode::BroadcastAndCommit();
        FreeDataTree();
    }
}
BENCHMARK(BM_BuildEditedAndCommit100k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
