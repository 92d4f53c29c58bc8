// Thumbnails of many large pictures made in the background: the worker thread
// decodes and scales while the user-interface thread's event loop keeps
// running (a 10 ms timer must keep firing). Reports pictures per second and
// the longest gap between two timer ticks.
//
// Arg: number of media items. The items cycle over a few distinct 12-megapixel
// JPEG files (4000 x 3000) written once into a temporary folder: every item is
// decoded on its own, the files only share the operating system's file cache.
//
// BM_ThumbnailsWithCache: the same with the disk cache ("ThumbCache.dat"):
// a cold pass that decodes and stores, then a pass that reads the cache, each
// timed to the first screenful (30 thumbnails) and to the last.
// BM_RepairLinks: Auto-Repair's search for 1,000 moved files among 100,000
// files in 1,000 folders.

#include "benchhome.h"
#include "media/autorepair.h"
#include "media/thumbloader.h"
#include "model/records/objrec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchMediaRecord : public CObjRec
{
public:
    explicit BenchMediaRecord(const QString &file, int id = 0) : m_file(file)
    {
        SetKind(KindPicture);
        if (id > 0)
            SetRecordId(id);
    }
    QString GetStoredPath() const override { return m_file; }

private:
    QString m_file;
};

const QStringList &BenchPictures()
{
    static QTemporaryDir dir;
    static QStringList files;
    if (files.isEmpty()) {
        for (int i = 0; i < 6; ++i) {
            QImage img(4000, 3000, QImage::Format_RGB888);
            QPainter p(&img);
            QLinearGradient g(0, 0, 4000, 3000);
            g.setColorAt(0, QColor::fromHsv(i * 50, 200, 230));
            g.setColorAt(1, QColor::fromHsv((i * 50 + 120) % 360, 150, 60));
            p.fillRect(img.rect(), g);
            for (int k = 0; k < 200; ++k)
                p.fillRect((k * 397 + i * 71) % 3900, (k * 211) % 2900, 100, 100, QColor::fromHsv((k * 37) % 360, 180, 200));
            p.end();
            const QString path = dir.filePath(QStringLiteral("pic%1.jpg").arg(i));
            QImageWriter(path, "jpeg").write(img);
            files.append(path);
        }
    }
    return files;
}

void BM_ThumbnailsInBackground(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList &files = BenchPictures();
    double maxGapMs = 0, ticks = 0, seconds = 0;
    for (auto _ : state) {
        CThumbLoader::Init(nullptr);
        std::vector<std::unique_ptr<BenchMediaRecord>> items;
        items.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            items.push_back(std::make_unique<BenchMediaRecord>(files.at(i % files.size())));
            CThumbLoader::GetEntry(items.back().get(), nullptr, true);
        }
        QElapsedTimer clock, sinceTick;
        QTimer timer;
        timer.setInterval(10);
        int tickCount = 0;
        double gap = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            ++tickCount;
        });
        clock.start();
        sinceTick.start();
        timer.start();
        CThumbLoader::Start();
        while (CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seconds = clock.nsecsElapsed() / 1e9;
        timer.stop();
        int made = 0;
        for (auto &m : items)
            made += m->GetFirstFrame() && m->GetFirstFrame()->thumbnail;
        if (made != count)
            state.SkipWithError("not every thumbnail was made");
        maxGapMs = gap;
        ticks = tickCount;
        items.clear();
        CThumbLoader::Shutdown();
    }
    state.counters["pictures_per_s"] = count / seconds;
    state.counters["timer_ticks"] = ticks;
    state.counters["max_tick_gap_ms"] = maxGapMs;
}
BENCHMARK(BM_ThumbnailsInBackground)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One pass of the loader over count items with ids (the cache's keys): the
// seconds to the first screenful and to the last thumbnail.
void ThumbnailPass(int count, double *firstScreen, double *all)
{
    const QStringList &files = BenchPictures();
    CThumbLoader::Init(nullptr);
    std::vector<std::unique_ptr<BenchMediaRecord>> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_unique<BenchMediaRecord>(files.at(i % files.size()), i + 1));
        CThumbLoader::GetEntry(items.back().get(), nullptr, true);
    }
    const int screen = std::min(30, count);
    QElapsedTimer clock;
    clock.start();
    CThumbLoader::Start();
    *firstScreen = -1;
    while (CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (*firstScreen < 0) {
            int made = 0;
            for (int i = 0; i < screen; ++i)
                made += items[size_t(i)]->GetFirstFrame() && items[size_t(i)]->GetFirstFrame()->thumbnail;
            if (made == screen)
                *firstScreen = clock.nsecsElapsed() / 1e9;
        }
    }
    *all = clock.nsecsElapsed() / 1e9;
    if (*firstScreen < 0)
        *firstScreen = *all;
    items.clear();
    CThumbLoader::Shutdown();
}

QString g_benchCacheFile;

void BM_ThumbnailsWithCache(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    g_benchCacheFile = dir.filePath(QStringLiteral("Cache/ThumbCache.dat"));
    QDir().mkpath(dir.filePath(QStringLiteral("Cache")));
    CThumbLoader::SetCacheLocator([] { return g_benchCacheFile; });
    double coldFirst = 0, coldAll = 0, warmFirst = 0, warmAll = 0;
    int hits = 0;
    for (auto _ : state) {
        QFile::remove(g_benchCacheFile);
        ThumbnailPass(count, &coldFirst, &coldAll);
        const int before = CThumbLoader::CacheHitCount();
        ThumbnailPass(count, &warmFirst, &warmAll);
        hits = CThumbLoader::CacheHitCount() - before;
    }
    CThumbLoader::SetCacheLocator(nullptr);
    if (hits < count)
        state.SkipWithError("the second pass did not read every thumbnail from the cache");
    state.counters["cold_first_screen_s"] = coldFirst;
    state.counters["cold_all_s"] = coldAll;
    state.counters["cached_first_screen_s"] = warmFirst;
    state.counters["cached_all_s"] = warmAll;
    state.counters["cache_hits"] = hits;
}
BENCHMARK(BM_ThumbnailsWithCache)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 files in 1,000 folders of 100; 1,000 of them are the moved files
// (one in every tenth folder, ten each), looked for from the tree's root.
QString RepairTree()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int f = 0; f < 1000; ++f) {
            const QString folder = dir.filePath(QStringLiteral("Folder%1/Sub%2").arg(f / 50).arg(f));
            QDir().mkpath(folder);
            for (int k = 0; k < 100; ++k) {
                const bool moved = f % 10 == 0 && k % 10 == 0;
                const QString name = moved ? QStringLiteral("moved%1-%2.jpg").arg(f).arg(k)
                                           : QStringLiteral("other%1-%2.jpg").arg(f).arg(k);
                QFile file(folder + u'/' + name);
                file.open(QIODevice::WriteOnly);
            }
        }
    }
    return dir.path();
}

void BM_RepairLinks(benchmark::State &state)
{
    const QString root = RepairTree();
    QList<CMeAutoRepairLink> links;
    for (int f = 0; f < 1000; f += 10)
        for (int k = 0; k < 100; k += 10)
            links << CMeAutoRepairLink::FromStoredPath(
                QStringLiteral("/gone/Sub%1/moved%1-%2.jpg").arg(f).arg(k));
    int repaired = 0, searched = 0;
    for (auto _ : state) {
        CMeRepairSearch search(links, root);
        search.SetOtherRoots({});
        search.SetHomeFolder(QString());
        search.Run();
        repaired = search.Repaired();
        searched = search.FoldersSearched();
    }
    if (repaired != int(links.size()))
        state.SkipWithError("not every moved file was found");
    state.counters["links"] = double(links.size());
    state.counters["repaired"] = repaired;
    state.counters["folders_searched"] = searched;
}
BENCHMARK(BM_RepairLinks)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    BenchHome::Exit(0);
}
