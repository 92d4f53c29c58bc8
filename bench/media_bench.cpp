// Thumbnails of many large pictures made in the background: the worker thread
// decodes and scales while the user-interface thread's event loop keeps
// running (a 10 ms timer must keep firing). Reports pictures per second and
// the longest gap between two timer ticks.
//
// Arg: number of media items. The items cycle over a few distinct 12-megapixel
// JPEG files (4000 x 3000) written once into a temporary folder: every item is
// decoded on its own (there is no disk cache here), the files only share the
// operating system's file cache.

#include "media/thumbloader.h"
#include "model/records/objrec.h"

#include <QCoreApplication>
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
    explicit BenchMediaRecord(const QString &file) : m_file(file) { SetKind(KindPicture); }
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
    std::_Exit(0);
}
