// The record-hint cache files: one read and one write of a record in a file
// of 10,000 and of 50,000 records (a write rewrites the whole file). The
// store keeps a file's records after its first read: BM_CacheFirstRead reads
// a file it has not seen (the whole file parsed), BM_CacheRead one it has.

#include "hints/wdcacherecords.h"
#include "hints/wdcachestore.h"
#include "hints/wdfilestore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString MakeFile(QTemporaryDir &dir, int records, const QString &name = QStringLiteral("MyHeritageCache.dat"))
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QList<QPair<int, QByteArray>> list;
    MhCacheRecord r;
    r.bodyMd5 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    r.link = QStringLiteral("https://www.example.org/matches?id=123456");
    r.valueAddText = QStringLiteral("Adds: birth date, death place and 2 more");
    r.expiry = QDateTime::currentDateTimeUtc().addDays(30);
    for (int id = 1; id <= records; ++id) {
        r.recordPending = id % 7;
        list.append({id, MhEncodeCacheRecord(r)});
    }
    WdCompoundFileWriteAll(path, QStringLiteral("0123456789ABCDEF0123456789ABCDE"), list);
    return path;
}

void BM_CacheRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = MakeFile(dir, int(state.range(0)));
    QByteArray bytes;
    for (auto _ : state) {
        const WdCacheRead read = WdCompoundFileStore()->Read(1, path, QStringLiteral("0123456789ABCDEF0123456789ABCDE"),
                                                             int(state.range(0)) / 2, &bytes);
        benchmark::DoNotOptimize(read);
    }
}

void BM_CacheFirstRead(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray bytes;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = MakeFile(dir, int(state.range(0)), QStringLiteral("%1.dat").arg(++n));
        state.ResumeTiming();
        const WdCacheRead read = WdCompoundFileStore()->Read(1, path, QStringLiteral("0123456789ABCDEF0123456789ABCDE"),
                                                             int(state.range(0)) / 2, &bytes);
        benchmark::DoNotOptimize(read);
    }
}

void BM_CacheWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = MakeFile(dir, int(state.range(0)));
    MhCacheRecord r;
    r.link = QStringLiteral("https://www.example.org/matches?id=1");
    const QByteArray bytes = MhEncodeCacheRecord(r);
    for (auto _ : state) {
        const WdCacheWrite written = WdCompoundFileStore()->WriteRecord(
            1, path, QStringLiteral("0123456789ABCDEF0123456789ABCDE"), int(state.range(0)) / 2, bytes);
        benchmark::DoNotOptimize(written);
    }
}

} // namespace

BENCHMARK(BM_CacheFirstRead)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheRead)->Arg(10000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheWrite)->Arg(10000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
