// Add Missing Attribute Values on the big tree (100,000 individuals):
// every attribute field of every individual and family looked up once
// against the table. Target: under 5 s.

#include "bigtree.h"

#include "language/packs/langfiles.h"
#include "language/packs/langpackops.h"

#include <benchmark/benchmark.h>

static void BM_AddMissingAttributeValues(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    for (auto _ : state) {
        QList<CLangTransItem> items;
        const int added = LangAddMissingAttributeValues(items);
        benchmark::DoNotOptimize(added);
        state.counters["added"] = added;
        // A second pass over a full table adds nothing.
        benchmark::DoNotOptimize(LangAddMissingAttributeValues(items));
    }
}
BENCHMARK(BM_AddMissingAttributeValues)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
