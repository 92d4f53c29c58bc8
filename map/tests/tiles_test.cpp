#include "map/mapmarkers.h"
#include "map/tilecache.h"
#include "map/tileprovider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace MapTilesTests {

void WriteTileFile(const QString &path, QColor colour = Qt::green)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
}

TEST(MapTileProviders, PathsAndServers)
{
    COSMCtrlMapnikTileProvider standard;
    standard.SetServer(QString());   // whatever the machine's settings say
    EXPECT_FALSE(standard.HasServer());
    EXPECT_FALSE(standard.GetTileUrl(3, 4, 2).isValid());
    standard.ResetServer();
    EXPECT_EQ(standard.DefaultServer(), QStringLiteral("https://tile.openstreetmap.org"));

    standard.SetServer(QStringLiteral("https://tile.openstreetmap.org"));
    EXPECT_TRUE(standard.GetSecure());
    EXPECT_EQ(standard.GetPort(), 443);
    EXPECT_EQ(standard.GetTilePath(3, 4, 2), QStringLiteral("/3/4/2.png"));
    EXPECT_EQ(standard.GetTileUrl(3, 4, 2).toString(), QStringLiteral("https://tile.openstreetmap.org/3/4/2.png"));

    COSMCtrlNlsProvider nls;
    nls.SetServer(QStringLiteral("http://127.0.0.1:8081/maps/"));
    EXPECT_FALSE(nls.GetSecure());
    EXPECT_EQ(nls.GetPort(), 8081);
    EXPECT_EQ(nls.GetTilePath(3, 4, 2), QStringLiteral("/maps/nls/3/4/2.jpg"));
    EXPECT_EQ(nls.GetTileUrl(3, 4, 2).toString(), QStringLiteral("http://127.0.0.1:8081/maps/nls/3/4/2.jpg"));

    // Only web addresses are servers.
    nls.SetServer(QStringLiteral("file:///etc"));
    EXPECT_FALSE(nls.HasServer());
    EXPECT_TRUE(MapUserAgent().startsWith(QStringLiteral("Lindorel/")));
}

TEST(MapTileCache, WantedTilesAreMissingOnesNearestFirst)
{
    QTemporaryDir dir;
    const QString cache = dir.path();
    EXPECT_EQ(GetTilePath(cache, 3, 4, 2), cache + QStringLiteral("/3/4/2.png"));

    // The view is 2 x 2 tiles less a pixel: a tile whose edge lies on the
    // view's right or bottom edge is wanted too.
    const QRectF client(0, 0, 510, 510);
    const MapPosition centre(0, 0);   // zoom 2: the world is 4 x 4 tiles, the view 2 x 2
    QList<COSMCtrlDownloadTileItem> all = BuildWantedTileList(cache, centre, 2, client, 0, true);
    ASSERT_EQ(all.size(), 4);
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].distance, all[i].distance);
    QSet<QPair<int, int>> tiles;
    for (const auto &t : all)
        tiles.insert({t.x, t.y});
    EXPECT_EQ(tiles, (QSet<QPair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));

    WriteTileFile(GetTilePath(cache, 2, 1, 1));
    EXPECT_EQ(BuildWantedTileList(cache, centre, 2, client, 0, true).size(), 3);
    EXPECT_EQ(BuildWantedTileList(cache, centre, 2, client, 0, true, true).size(), 4);

    // With a margin the whole world of level 2 is wanted, no more.
    EXPECT_EQ(BuildWantedTileList(cache, centre, 2, client, 2, true, true).size(), 16);
}

TEST(MapTileCache, RowsOutsideTheWorldAreNeverWantedAndColumnsWrap)
{
    QTemporaryDir dir;
    const QRectF client(0, 0, 600, 300);
    // Near the top of the world and the date line at level 4.
    const MapPosition centre(179.0, 84.0);
    const auto list = BuildWantedTileList(dir.path(), centre, 4, client, 0, true);
    ASSERT_FALSE(list.isEmpty());
    bool wrapped = false;
    for (const auto &t : list) {
        EXPECT_GE(t.y, 0);
        EXPECT_LT(t.y, 16);
        EXPECT_GE(t.x, 0);
        EXPECT_LT(t.x, 16);
        wrapped = wrapped || t.x == 0;
    }
    EXPECT_TRUE(wrapped);
}

TEST(MapTileCache, MemoryCacheDropsTheTilesDecodedFirst)
{
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i)
        WriteTileFile(GetTilePath(dir.path(), 1, i % 2, i / 2));
    CTileMemoryCache cache;
    EXPECT_TRUE(cache.Get(GetTilePath(dir.path(), 1, 9, 9), 9, 9, 1).isNull());
    EXPECT_EQ(cache.Count(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(cache.Get(GetTilePath(dir.path(), 1, i % 2, i / 2), i % 2, i / 2, 1).isNull());
    // A lookup does not renew the first tile.
    cache.Get(GetTilePath(dir.path(), 1, 0, 0), 0, 0, 1);
    cache.Trim(3);
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_FALSE(cache.Contains(0, 0, 1));
    EXPECT_TRUE(cache.Contains(1, 1, 1));

    // A file that is not a picture is not entered.
    QFile bad(GetTilePath(dir.path(), 2, 0, 0));
    QDir().mkpath(QFileInfo(bad).absolutePath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<html>not a tile</html>");
    bad.close();
    EXPECT_TRUE(cache.Get(bad.fileName(), 0, 0, 2).isNull());
    EXPECT_FALSE(cache.Contains(0, 0, 2));
}

// Catches a small tile file of a huge picture being decoded (a 135 KB PNG of
// 5600 x 5600 is 119 MB in memory, 4.3 GB for one screen of such tiles).
TEST(MapTileCache, TilesMuchLargerThanATileAreNeverDecoded)
{
    QTemporaryDir dir;
    const auto write = [&](int level, int side) {
        const QString path = GetTilePath(dir.path(), level, 0, 0);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(side, side, QImage::Format_Mono);
        image.fill(0);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    CTileMemoryCache cache;
    EXPECT_TRUE(cache.Get(write(3, 5600), 0, 0, 3).isNull());
    EXPECT_FALSE(cache.Contains(0, 0, 3));
    EXPECT_TRUE(cache.Get(write(4, kMaxTileSide + 1), 0, 0, 4).isNull());
    // A tile of twice the size (a high-density server's) still shows.
    EXPECT_EQ(cache.Get(write(5, 512), 0, 0, 5).size(), QSize(512, 512));
    EXPECT_EQ(cache.Get(write(6, kMaxTileSide), 0, 0, 6).size(), QSize(kMaxTileSide, kMaxTileSide));
}

class MapMarkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 24 x 24 pin whose left half is transparent.
        QImage pin(24, 24, QImage::Format_ARGB32);
        pin.fill(Qt::transparent);
        for (int y = 0; y < 24; ++y)
            for (int x = 12; x < 24; ++x)
                pin.setPixel(x, y, qRgba(200, 0, 0, 255));
        QImage solid(24, 24, QImage::Format_ARGB32);
        solid.fill(Qt::blue);
        list.Icons().normal = {pin, solid};
        list.Icons().hot = {pin, solid};
        list.Icons().anchors = {QPoint(11, 23), QPoint(11, 11)};
    }
    CMapMarkerList list;
    const QRectF client{0, 0, 400, 300};
    const MapPosition centre{0, 0};
};

TEST_F(MapMarkersTest, TopMostOpaqueMarkerIsHit)
{
    EXPECT_EQ(list.Add(0, 0, 1, nullptr), 0);   // solid, centred on the view's centre
    EXPECT_EQ(list.Add(0, 0, 0, nullptr), 1);   // pin on top: tip at the centre
    QRect rect;
    ASSERT_TRUE(list.GetMarkerRect(1, centre, 5, client, &rect));
    EXPECT_EQ(rect, QRect(200 - 11, 150 - 23, 24, 24));
    // The pin's opaque right half is hit first.
    EXPECT_EQ(list.HitTest(QPoint(205, 140), centre, 5, client), 1);
    // Its transparent left half lets the click through to the solid marker.
    EXPECT_EQ(list.HitTest(QPoint(195, 145), centre, 5, client), 0);
    // Outside both.
    EXPECT_EQ(list.HitTest(QPoint(100, 100), centre, 5, client), -1);
    // Hidden and not hit-testable markers are passed over.
    list.At(1).visible = false;
    EXPECT_EQ(list.HitTest(QPoint(205, 140), centre, 5, client), 0);
    list.At(0).hitTestable = false;
    EXPECT_EQ(list.HitTest(QPoint(205, 145), centre, 5, client), -1);
}

TEST_F(MapMarkersTest, BoundsSelectionAndDragging)
{
    MapPosition nw, se;
    list.GetBounds(false, &nw, &se);
    EXPECT_EQ(nw, MapPosition(181, -91));
    EXPECT_EQ(se, MapPosition(-181, 91));

    list.Add(53.7, -2.0, 0, nullptr);
    list.Add(50.0, 2.7, 0, nullptr);
    int tag = 0;
    list.Add(48.0, -1.0, 1, &tag);
    list.GetBounds(false, &nw, &se);
    EXPECT_EQ(nw, MapPosition(-2.0, 53.7));
    EXPECT_EQ(se, MapPosition(2.7, 48.0));
    EXPECT_EQ(list.FindByData(&tag), 2);
    EXPECT_EQ(list.FindByData(&nw), -1);

    list.At(1).selected = true;
    list.GetBounds(true, &nw, &se);
    EXPECT_EQ(nw, MapPosition(2.7, 50.0));
    EXPECT_EQ(list.DeselectAll(), QList<int>{1});
    EXPECT_EQ(list.SelectAll().size(), 3);
    list.At(0).selected = false;
    EXPECT_EQ(list.DeleteSelected(), 2);
    EXPECT_EQ(list.Count(), 1);

    list.At(0).draggable = true;
    list.ToggleDragging();
    list.ToggleDragging();
    EXPECT_FALSE(list.At(0).draggable);
    EXPECT_FALSE(list.NewMarkersDraggable());
}

} // namespace
