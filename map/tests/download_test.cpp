#include "map/tiledownloader.h"
#include "map/tileprovider.h"
#include "testing/localhttpserver.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>


namespace MapDownloadTests {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;
using LindorelTest::WaitFor;

QByteArray TilePng(QColor colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Finished
{
    int level, x, y;
    bool ok;
};

class MapDownloadTest : public ::testing::Test
{
protected:
    void Start(LocalHttpServer &server)
    {
        ASSERT_TRUE(server.isListening());
        provider.SetServer(server.BaseUrl());
        downloader.SetProvider(&provider);
        QObject::connect(&downloader, &CTileDownloader::tileFinished, &downloader,
                         [this](int level, int x, int y, bool ok, QRectF) { finished.append({level, x, y, ok}); });
    }
    QList<COSMCtrlDownloadTileItem> Wanted(int margin = 0)
    {
        return BuildWantedTileList(dir.path(), MapPosition(0, 0), 2, QRectF(0, 0, 510, 510), margin, true);
    }

    QTemporaryDir dir;
    COSMCtrlMapnikTileProvider provider;
    CTileDownloader downloader;
    QList<Finished> finished;
};

TEST_F(MapDownloadTest, TilesDownloadInParallelIntoTheCacheAndAreReusedOffline)
{
    const QByteArray png = TilePng(Qt::darkGreen);
    auto server = std::make_unique<LocalHttpServer>([&](const HttpRequest &) {
        HttpResponse r;
        r.body = png;
        r.contentType = "image/png";
        r.delayMs = 150;   // long enough for the transfers to overlap
        return r;
    });
    Start(*server);
    const auto wanted = Wanted();
    ASSERT_EQ(wanted.size(), 4);
    downloader.SetQueue(wanted);
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4; }));
    EXPECT_GE(server->peakOpen, 2);
    EXPECT_LE(server->peakOpen, downloader.MaxParallel());
    EXPECT_EQ(downloader.PeakParallel(), 2);
    for (const Finished &f : finished)
        EXPECT_TRUE(f.ok);
    // The nearest tiles were asked for first; every request named the program.
    ASSERT_EQ(server->requests.size(), 4);
    for (const HttpRequest &r : server->requests) {
        EXPECT_TRUE(r.headers.value("user-agent").startsWith("Lindorel/")) << r.headers.value("user-agent").constData();
        EXPECT_TRUE(r.path.startsWith("/2/"));
    }
    for (const auto &t : wanted) {
        EXPECT_TRUE(QFileInfo::exists(t.path)) << qPrintable(t.path);
        EXPECT_FALSE(QFileInfo::exists(t.path + QStringLiteral(".part")));
        EXPECT_FALSE(QImage(t.path).isNull());
    }

    // Offline: the server is gone, and nothing is wanted any more.
    server.reset();
    EXPECT_TRUE(Wanted().isEmpty());
    CTileMemoryCache memory;
    for (const auto &t : wanted)
        EXPECT_FALSE(memory.Get(t.path, t.x, t.y, t.level).isNull());
}

TEST_F(MapDownloadTest, FailedTilesLeaveNoFileAndAreNotRetriedUntilAsked)
{
    LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.status = 404;
        r.body = "<html>no such tile</html>";
        return r;
    });
    Start(server);
    downloader.SetQueue(Wanted());
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4 && !downloader.IsBusy(); }));
    for (const Finished &f : finished)
        EXPECT_FALSE(f.ok);
    EXPECT_EQ(server.requests.size(), 4);
    QDir cache(dir.path());
    for (const auto &t : Wanted())
        EXPECT_FALSE(QFileInfo::exists(t.path + QStringLiteral(".part")));
    EXPECT_EQ(Wanted().size(), 4);
    // Nothing more goes out until the view asks again.
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), 4);
}

// A server that never answers must not hold up the window: the event loop
// keeps running (a timer keeps firing) and the transfers end by time-out.
TEST_F(MapDownloadTest, SlowServerNeverBlocksTheEventLoop)
{
    LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.never = true;
        return r;
    });
    Start(server);
    downloader.SetTimeout(600);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    downloader.SetQueue(Wanted());
    EXPECT_LT(clock.elapsed(), 200);   // SetQueue returns at once
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4; }, 8000));
    EXPECT_GT(ticks, 20);
    for (const Finished &f : finished)
        EXPECT_FALSE(f.ok);
    for (const auto &t : Wanted())
        EXPECT_FALSE(QFileInfo::exists(t.path));
}

// The fault: a tile was written to the cache whatever its size, so a server
// that sent without end filled the disk. Each tile fails past the size limit
// and leaves no file.
TEST_F(MapDownloadTest, EndlessTileIsCutOffAtTheSizeLimit)
{
    LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.endless = true;
        return r;
    });
    Start(server);
    downloader.SetMaxTileBytes(300000);
    downloader.SetQueue(Wanted());
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4; }, 10000));
    for (const Finished &f : finished)
        EXPECT_FALSE(f.ok);
    for (const auto &t : Wanted()) {
        EXPECT_FALSE(QFileInfo::exists(t.path));
        EXPECT_FALSE(QFileInfo::exists(t.path + QStringLiteral(".part")));
    }
}

TEST_F(MapDownloadTest, RefreshOfflineKeepsTheOldTiles)
{
    const QByteArray png = TilePng(Qt::darkGreen);
    auto server = std::make_unique<LocalHttpServer>([&](const HttpRequest &) {
        HttpResponse r;
        r.body = png;
        return r;
    });
    Start(*server);
    const auto wanted = Wanted();
    downloader.SetQueue(wanted);
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4; }));
    const quint16 port = server->serverPort();
    server.reset();   // offline
    finished.clear();

    const auto visible = VisibleTiles(dir.path(), MapPosition(0, 0), 2, QRectF(0, 0, 510, 510));
    ASSERT_EQ(visible.size(), 4);
    CTileDownloader::BackUpTiles(visible);
    for (const auto &t : visible)
        EXPECT_TRUE(QFileInfo::exists(CTileDownloader::BackupPath(t.path)));
    provider.SetServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    downloader.SetQueue(Wanted(), true);
    ASSERT_TRUE(WaitFor([&]() { return finished.size() == 4; }, 8000));
    for (const Finished &f : finished)
        EXPECT_TRUE(f.ok);   // the backups came back
    for (const auto &t : visible) {
        EXPECT_TRUE(QFileInfo::exists(t.path));
        EXPECT_FALSE(QFileInfo::exists(CTileDownloader::BackupPath(t.path)));
    }
    EXPECT_TRUE(CTileDownloader::BackupPath(QStringLiteral("a.pn")).isEmpty());
}

TEST_F(MapDownloadTest, NoServerNoRequest)
{
    provider.SetServer(QString());
    downloader.SetProvider(&provider);
    QObject::connect(&downloader, &CTileDownloader::tileFinished, &downloader,
                     [this](int level, int x, int y, bool ok, QRectF) { finished.append({level, x, y, ok}); });
    downloader.SetQueue(Wanted());
    EXPECT_FALSE(downloader.IsBusy());
    EXPECT_EQ(finished.size(), 4);
    for (const Finished &f : finished)
        EXPECT_FALSE(f.ok);
}

} // namespace

namespace MapDownloadTests {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;
using LindorelTest::WaitFor;

// The test programs allow servers on this machine only: a real tile server is
// never asked.
TEST(MapDownloadGuard, TestsNeverReachTheInternet)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("LINDOREL_LOOPBACK_ONLY"));
    COSMCtrlMapnikTileProvider provider;
    provider.SetServer(QStringLiteral("https://tile.openstreetmap.org"));
    EXPECT_FALSE(MapHostAllowed(provider.GetTileUrl(1, 0, 0)));
    EXPECT_TRUE(MapHostAllowed(QUrl(QStringLiteral("http://127.0.0.1:8080/1/0/0.png"))));
    QTemporaryDir dir;
    CTileDownloader downloader;
    downloader.SetProvider(&provider);
    downloader.SetQueue(BuildWantedTileList(dir.path(), MapPosition(0, 0), 1, QRectF(0, 0, 300, 300), 0, true));
    EXPECT_FALSE(downloader.IsBusy());
}

} // namespace
