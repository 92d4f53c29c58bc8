// Benchmarks of the core utilities.

#include <benchmark/benchmark.h>

#include <QString>

static void BM_QStringAppend(benchmark::State &state)
{
    for (auto _ : state) {
        QString s;
        for (int i = 0; i < 1000; ++i)
            s += QLatin1Char('x');
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_QStringAppend);

BENCHMARK_MAIN();
