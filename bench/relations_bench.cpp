// Relationship search on a generated population of 100,000 individuals, built
// in code through the relationship graph builder.
//
//   BM_RelationshipTwelveGenerationsApart: a fresh cache of one individual and
//     the wording of its relationship to an individual 12 generations below
//     (target: under 50 ms).
//   BM_AllRelativesOneRoot: the complete cache of one root (target: under 2 s).
//   BM_Pools: numbering the connected groups.

#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/recordnode.h"
#include "model/relations/relcache.h"
#include "model/relations/relcachegraph.h"
#include "model/relations/relpathlist.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QSet>

#include <deque>
#include <map>
#include <random>

namespace {

constexpr int kIndividuals = 100000;

// A population grown like the GEDCOM test generator's: a few hundred founders,
// most people marry (a third of them someone of the same generation who is
// already in the tree, the rest a newcomer without parents), one in ten marries
// again, about two children per couple, an occasional adoption.
struct Population
{
    std::shared_ptr<CRelGraph> graph;
    std::vector<std::vector<int>> generation;   // individuals with parents, per generation
};

const Population &GetPopulation()
{
    static Population pop = [] {
        Population p;
        std::mt19937 rng(1);
        auto chance = [&](int percent) { return int(rng() % 100) < percent; };
        CRelGraph::Builder b;
        std::vector<int> sexOf, genOf, famcOf;
        std::vector<bool> married;
        auto person = [&](int sex, int gen, int famc) {
            sexOf.push_back(sex);
            genOf.push_back(gen);
            famcOf.push_back(famc);
            married.push_back(false);
            return b.AddPerson(sex);
        };
        std::map<std::pair<int, int>, std::vector<int>> pool;   // (sex, generation) -> unmarried with parents
        std::deque<int> queue;
        for (int i = 0; i < 100; ++i)
            queue.push_back(person(i % 2, 0, -1));
        const int kids[] = {0, 1, 1, 2, 2, 2, 3, 3, 4};
        auto marry = [&](int a) {
            const int other = 1 - sexOf[std::size_t(a)];
            int spouse = -1;
            if (chance(35)) {
                auto &list = pool[{other, genOf[std::size_t(a)]}];
                while (!list.empty() && spouse < 0) {
                    const int j = list.back();
                    list.pop_back();
                    if (!married[std::size_t(j)] && famcOf[std::size_t(j)] != famcOf[std::size_t(a)])
                        spouse = j;
                }
            }
            if (spouse < 0)
                spouse = person(other, genOf[std::size_t(a)], -1);
            const int h = sexOf[std::size_t(a)] == 0 ? a : spouse;
            const int w = h == a ? spouse : a;
            const int f = b.AddFamily(chance(3) ? 0 : -1);
            b.AddPartner(f, h, true);
            b.AddPartner(f, w, false);
            married[std::size_t(h)] = married[std::size_t(w)] = true;
            const int n = kids[rng() % std::size(kids)];
            for (int k = 0; k < n && int(sexOf.size()) < kIndividuals; ++k) {
                const int gen = genOf[std::size_t(a)] + 1;
                const int c = person(chance(51) ? 0 : 1, gen, f);
                const bool adopted = chance(2);
                b.AddChild(f, c, !adopted, !adopted);
                queue.push_back(c);
                pool[{sexOf[std::size_t(c)], gen}].push_back(c);
                if (p.generation.size() <= std::size_t(gen))
                    p.generation.resize(std::size_t(gen) + 1);
                p.generation[std::size_t(gen)].push_back(c);
            }
        };
        while (int(sexOf.size()) < kIndividuals && !queue.empty()) {
            const int a = queue.front();
            queue.pop_front();
            if (married[std::size_t(a)] || !chance(80))
                continue;
            marry(a);
            if (chance(10) && int(sexOf.size()) < kIndividuals)
                marry(a);
        }
        p.graph = b.Finish();
        return p;
    }();
    return pop;
}

// Two individuals 12 generations apart with a relationship between them.
std::pair<int, int> PickPair(const Population &p, std::mt19937 &rng)
{
    const int generations = int(p.generation.size());
    const int g = 1 + int(rng() % std::uint32_t(qMax(1, generations - 13)));
    const auto &upper = p.generation[std::size_t(g)];
    const auto &lower = p.generation[std::size_t(g + 12)];
    return {upper[rng() % upper.size()], lower[rng() % lower.size()]};
}

void BM_RelationshipTwelveGenerationsApart(benchmark::State &state)
{
    const Population &p = GetPopulation();
    std::mt19937 rng(7);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto [a, b] = PickPair(p, rng);
        CRTypeListCache cache(0, 1, nullptr, 1);
        ComputeRelCacheOnGraph(p.graph, a, &cache);
        const QString text = cache.DescribePath(b, 512, 0, false, 0, false);
        found += text.isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(text);
    }
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["generations"] = double(p.generation.size());
}
BENCHMARK(BM_RelationshipTwelveGenerationsApart)->Unit(benchmark::kMillisecond);

void BM_AllRelativesOneRoot(benchmark::State &state)
{
    const Population &p = GetPopulation();
    const int root = p.generation[p.generation.size() / 2][17];
    int reached = 0, entries = 0;
    for (auto _ : state) {
        CRTypeListCache cache(0, int(state.range(0)), nullptr, 1);
        ComputeRelCacheOnGraph(p.graph, root, &cache);
        reached = cache.PersonCountWithPaths();
        entries = cache.EntryCount();
    }
    state.counters["reached"] = reached;
    state.counters["entries"] = entries;
}
BENCHMARK(BM_AllRelativesOneRoot)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_Pools(benchmark::State &state)
{
    const Population &p = GetPopulation();
    SetRelGraphOverride(p.graph);
    for (auto _ : state) {
        AcquirePools();
        benchmark::DoNotOptimize(GetPoolRange(nullptr, nullptr));
        ReleasePools();
    }
    SetRelGraphOverride(nullptr);
}
BENCHMARK(BM_Pools)->Unit(benchmark::kMillisecond);

// The same questions on the record tree read from the generated GEDCOM file
// (python3 shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o
// /tmp/big.ged; skipped when it is missing): the graph is read from the tree
// (once per iteration here, as after every structural change), then the root's
// cache is computed and one relationship worded.
class LoadedTree
{
public:
    static LoadedTree &Get()
    {
        static LoadedTree tree;
        return tree;
    }
    bool ok = false;
    QString error;
    std::vector<const CRecordNode *> individuals;

private:
    LoadedTree()
    {
        // LINDOREL_BIG_GED names another copy of the generated file.
        const QString path = qEnvironmentVariableIsSet("LINDOREL_BIG_GED") ? qEnvironmentVariable("LINDOREL_BIG_GED")
                                                                          : QStringLiteral("/tmp/big.ged");
        if (!QFileInfo::exists(path)) {
            error = QStringLiteral("no /tmp/big.ged");
            return;
        }
        if (!InitDataModel(nullptr)) {
            error = QStringLiteral("data model not set up");
            return;
        }
        GedcomReadOptions options;
        GedcomReadResult result;
        if (ReadGedcomFile(path, options, &result) != 0) {
            error = QStringLiteral("file not read");
            return;
        }
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            individuals.push_back(static_cast<const CRecordNode *>(r));
        ok = individuals.size() > 1000;
        if (!ok)
            error = QStringLiteral("too few individuals read");
    }
};

void BM_GraphFromRecordTree(benchmark::State &state)
{
    LoadedTree &t = LoadedTree::Get();
    if (!t.ok) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    int persons = 0;
    for (auto _ : state)
        persons = CRelGraph::FromRecordTree()->PersonCount();
    state.counters["individuals"] = persons;
}
BENCHMARK(BM_GraphFromRecordTree)->Unit(benchmark::kMillisecond);

// The picture after a simple commit: the old graph with a few records read again.
void BM_GraphPatchedAfterCommit(benchmark::State &state)
{
    LoadedTree &t = LoadedTree::Get();
    if (!t.ok) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    std::shared_ptr<CRelGraph> base = CRelGraph::FromRecordTree();
    QSet<const CRecordNode *> changed;
    for (int i = 0; i < 5; ++i)
        changed.insert(t.individuals[std::size_t(i) * 997]);
    bool patched = false;
    for (auto _ : state) {
        std::shared_ptr<CRelGraph> g = CRelGraph::Patched(*base, changed);
        patched = g != nullptr;   // null: the tree is to be read again
        benchmark::DoNotOptimize(g);
    }
    state.counters["patched"] = patched ? 1 : 0;
}
BENCHMARK(BM_GraphPatchedAfterCommit)->Unit(benchmark::kMillisecond);

void BM_RelationshipOnLoadedTree(benchmark::State &state)
{
    LoadedTree &t = LoadedTree::Get();
    if (!t.ok) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    std::mt19937 rng(3);
    std::size_t found = 0;
    for (auto _ : state) {
        ClearRelCaches(true, false);   // the graph is read again from the tree
        const CRecordNode *a = t.individuals[rng() % t.individuals.size()];
        const CRecordNode *b = t.individuals[rng() % t.individuals.size()];
        found += DescribeRelationship(a, b).isEmpty() ? 0 : 1;
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_RelationshipOnLoadedTree)->Unit(benchmark::kMillisecond);

// The usual case: the graph was read after the load; each question computes a
// fresh cache of its root.
void BM_RelationshipOnLoadedTreeReadGraph(benchmark::State &state)
{
    LoadedTree &t = LoadedTree::Get();
    if (!t.ok) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    ClearRelCaches(true, false);
    GetRelGraph();
    std::mt19937 rng(3);
    std::size_t found = 0;
    for (auto _ : state) {
        const CRecordNode *a = t.individuals[rng() % t.individuals.size()];
        const CRecordNode *b = t.individuals[rng() % t.individuals.size()];
        std::unique_ptr<CRTypeListCache> cache = ComputeStandaloneRelCache(a, nullptr, 1);
        found += cache->Describe(b).isEmpty() ? 0 : 1;
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_RelationshipOnLoadedTreeReadGraph)->Unit(benchmark::kMillisecond);

// Recording every path (up to 9 per kind) from an individual to a descendant
// 12 generations below, as the How Related window does: the graph was read
// after the load; each recording runs a fresh search.
void BM_RecordPathsTwelveGenerationsApart(benchmark::State &state)
{
    LoadedTree &t = LoadedTree::Get();
    if (!t.ok) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    CIndRec *descendant = nullptr;
    CIndRec *ancestor = nullptr;
    for (auto it = t.individuals.rbegin(); it != t.individuals.rend() && !ancestor; ++it) {
        auto *start = const_cast<CIndRec *>(dynamic_cast<const CIndRec *>(*it));
        CIndRec *p = start;
        for (int g = 0; g < 12 && p; ++g) {
            CFamRec *parents = p->GetNextParentFamily();
            CIndRec *up = parents ? parents->GetPartner1() : nullptr;
            if (!up && parents)
                up = parents->GetPartner2();
            p = up;
        }
        if (p) {
            descendant = start;
            ancestor = p;
        }
    }
    if (!ancestor) {
        state.SkipWithError("no two individuals 12 generations apart");
        return;
    }
    ClearRelCaches(true, false);
    GetRelGraph();
    int paths = 0;
    for (auto _ : state) {
        CRelPathList list;
        list.Reset(descendant);
        FindRelationPaths(ancestor, list, 9);
        paths = list.GetCount();
        benchmark::DoNotOptimize(list.GetFirst());
    }
    state.counters["paths"] = paths;
}
BENCHMARK(BM_RecordPathsTwelveGenerationsApart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
