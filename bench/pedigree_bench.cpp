// Pedigree charts of a generated family file of 100,000 individuals, built
// from drawn items as View > Charts > Pedigree Chart... builds them:
//
//   BM_PedigreeCharts/5/3: the defaults (5 generations per chart, 3
//                          continuation levels)
//   BM_PedigreeCharts/8/5: 8 generations per chart, 5 levels
//
// The root is the person of the file with the deepest ancestry (a late
// generation). Each run reports the charts built, the items made (every
// item, members of groups included) and the memory the charts hold (heap
// in use after the build less before it).

#include "benchhome.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtpedigree.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "query/queryservices.h"
#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

constexpr int kPopulation = 100000;

bool LoadPopulation()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded == 1;
    loaded = 0;
    static QuietSink sink;
    if (!InitDataModel(&sink))
        return false;
    const QString path = LindorelTest::GeneratedGedcom(kPopulation);
    if (path.isEmpty())
        return false;
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(path, options, &result) != 0)
        return false;
    loaded = 1;
    return true;
}

int AncestryDepth(CIndRec *person, int limit)
{
    if (!person || limit <= 0)
        return 0;
    CFamRec *family = person->GetNextParentFamily(nullptr);
    if (!family)
        return 1;
    CIndRec *father = nullptr, *mother = nullptr;
    family->GetPartners(&father, &mother);
    return 1 + std::max(AncestryDepth(father, limit - 1), AncestryDepth(mother, limit - 1));
}

CIndRec *DeepestRoot()
{
    static CIndRec *root = nullptr;
    if (root)
        return root;
    int best = -1;
    for (int id = kPopulation; id > 0 && best < 40; id -= 97) {
        CIndRec *p = FindIndRecById(id);
        const int depth = p ? AncestryDepth(p, 40) : 0;
        if (depth > best) {
            best = depth;
            root = p;
        }
    }
    return root;
}

int CountItems(const CRtLayer *layer)
{
    int n = 1;
    if (const auto *group = dynamic_cast<const CRtItemGroup *>(layer))
        for (int i = 0; i < group->CountChildren(); ++i)
            n += CountItems(group->Child(i));
    return n;
}

void BM_PedigreeCharts(benchmark::State &state)
{
    if (!LoadPopulation()) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = DeepestRoot();
    if (!root) {
        state.SkipWithError("no root person");
        return;
    }
    CRtPedigreeSettings s;
    s.rootPerson = root;
    s.generations = int(state.range(0));
    s.continuationLevels = int(state.range(1));
    s.boxTemplate = QStringLiteral(
        "%INDI.NAME%\n=CombineText_AB(%INDI.BIRT.DATE:COMPACT%, %INDI.BIRT.PLAC:TIDY%, \"1#    b. #, ## \")\n"
        "=ExistsText(%INDI%,CombineText_AB(%<<<MARR>>>.DATE:COMPACT%, %<<<MARR>>>.PLAC:TIDY%, \"1#    m. #, ## \"))\n"
        "=CombineText_AB(%INDI.DEAT.DATE:COMPACT%, %INDI.DEAT.PLAC:TIDY%, \"1#    d. #, ## \")");
    for (LogFont &f : s.fonts) {
        f.lfHeight = 200;
        f.lfWeight = 400;
        f.lfFaceName = QStringLiteral("DejaVu Sans");
    }
    int charts = 0, items = 0;
    long growthKb = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        CRtPedigreeBuilder builder(s, 300, 2400, 3150);
        if (!builder.BuildPedigreeCharts()) {
            state.SkipWithError("no chart");
            return;
        }
        growthKb = std::max(growthKb, long((mallinfo2().uordblks - before) / 1024));
        charts = 0;
        for (const CRtItemGroup *chart : builder.Charts())
            charts += chart != nullptr;
        items = 0;
        for (const auto &layer : builder.Layers())
            items += CountItems(layer.get());
        state.PauseTiming();
        builder.TakeLayers();
        state.ResumeTiming();
    }
    state.counters["charts"] = charts;
    state.counters["items"] = items;
    state.counters["heap_kb"] = double(growthKb);
}
BENCHMARK(BM_PedigreeCharts)->Args({5, 3})->Args({8, 5})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for measuring
    RegisterQueryServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    BenchHome::Exit(0);   // the record tree is left to the system
}
