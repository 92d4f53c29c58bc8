#include "map/tiledownloader.h"
#include "map/ui/mapicons.h"
#include "map/ui/osmctrl.h"
#include "testing/localhttpserver.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace MapCtrlTests {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;
using LindorelTest::WaitFor;

void WriteColouredTile(const QString &path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

bool Near(QRgb a, QColor b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

class MapCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        provider.SetServer(QString());   // no server: never the internet
        ctrl = std::make_unique<COSMCtrl>();
        ctrl->resize(600, 400);
        ctrl->SetAnimationEnabled(false);
        ctrl->SetTileProvider(&provider);
        ctrl->SetCacheFolder(dir.path());
        MapMakeMarkerIcons(&ctrl->Markers().Icons());
    }
    QTemporaryDir dir;
    COSMCtrlMapnikTileProvider provider;
    std::unique_ptr<COSMCtrl> ctrl;
};

// Cached tiles are drawn where the projection puts them, a missing tile from
// its parent level, and rows beyond the world in the missing-tile colour.
TEST_F(MapCtrlTest, DrawsCachedTilesAndFallbacks)
{
    WriteColouredTile(GetTilePath(dir.path(), 1, 0, 0), QColor(200, 30, 30));
    WriteColouredTile(GetTilePath(dir.path(), 1, 1, 0), QColor(30, 200, 30));
    WriteColouredTile(GetTilePath(dir.path(), 0, 0, 0), QColor(30, 30, 200));
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 0), 1, false));
    ctrl->ShowCentreCross(false);
    const QImage image = LindorelTest::GrabImage(ctrl);
    // Level 1: the world is 512 pixels wide, centred on the control.
    EXPECT_TRUE(Near(image.pixel(150, 100), QColor(200, 30, 30)));   // tile (0,0)
    EXPECT_TRUE(Near(image.pixel(400, 100), QColor(30, 200, 30)));   // tile (1,0)
    // Row 1 is missing: drawn from the parent tile of level 0.
    EXPECT_TRUE(Near(image.pixel(150, 330), QColor(30, 30, 200)));
    // Beyond the world (west of it the world repeats; no row above 0 here).
    EXPECT_TRUE(Near(image.pixel(30, 100), QColor(30, 200, 30)));   // column -1 wraps to 1

    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 80), 1, false));
    const QImage top = LindorelTest::GrabImage(ctrl);
    EXPECT_TRUE(Near(top.pixel(300, 5), QColor::fromRgba(COSMCtrl::kMissingTileColour), 3));
}

TEST_F(MapCtrlTest, MarkersAreDrawnAndHitWhereTheProjectionSays)
{
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(-2.0, 53.7), 9, false));
    const int index = ctrl->AddMarker(53.7421, -2.0143, 4, nullptr);   // a round marker, centred
    QPointF p;
    ASSERT_TRUE(ctrl->PositionToClient(MapPosition(-2.0143, 53.7421), &p));
    const QImage image = LindorelTest::GrabImage(ctrl);
    const QPoint at(int(p.x() + 0.5), int(p.y() + 0.5));
    // The marker's ring (its colour) a few pixels off its centre.
    EXPECT_TRUE(Near(image.pixel(at + QPoint(5, 0)), MapMarkerColour(4), 60));
    int hit = -1;
    EXPECT_EQ(ctrl->HitTest(at + QPoint(5, 0), &hit), MapHit::Marker);
    EXPECT_EQ(hit, index);
    EXPECT_EQ(ctrl->HitTest(at + QPoint(60, 60), &hit), MapHit::Map);
    // The navigation pad's arrows.
    EXPECT_EQ(ctrl->HitTest(QPoint(8 + 17, 8 + 5), &hit), MapHit::North);
    EXPECT_EQ(ctrl->HitTest(QPoint(8 + 17, 8 + 48), &hit), MapHit::South);
}

TEST_F(MapCtrlTest, ZoomAndCentreAreValidated)
{
    EXPECT_FALSE(ctrl->SetZoom(-0.5, false));
    EXPECT_FALSE(ctrl->SetZoom(18.5, false));
    EXPECT_TRUE(ctrl->SetZoom(3.5, false));
    EXPECT_EQ(ctrl->ZoomSlider()->value(), 145);
    EXPECT_FALSE(ctrl->SetCenterAndZoom(MapPosition(0, 89), 3, false));
    EXPECT_TRUE(ctrl->SetCenterAndZoom(MapPosition(540, 10), 3, false));
    EXPECT_DOUBLE_EQ(ctrl->Centre().longitude, 180);
}

TEST_F(MapCtrlTest, WheelZoomKeepsThePlaceUnderThePointer)
{
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(-2.0, 53.7), 8, false));
    const QPointF pointer(420, 130);
    MapPosition before;
    ASSERT_TRUE(ctrl->ClientToPosition(pointer, &before));
    QWheelEvent wheel(pointer, ctrl->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(ctrl.get(), &wheel);
    EXPECT_EQ(ctrl->Zoom(), 9.0);
    QPointF after;
    ASSERT_TRUE(ctrl->PositionToClient(before, &after));
    EXPECT_NEAR(after.x(), pointer.x(), 1.0);
    EXPECT_NEAR(after.y(), pointer.y(), 1.0);
}

TEST_F(MapCtrlTest, KeysPanAndZoom)
{
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 0), 4, false));
    QTest::keyClick(ctrl.get(), Qt::Key_Right);
    QPointF p;
    ASSERT_TRUE(ctrl->PositionToClient(MapPosition(0, 0), &p));
    EXPECT_NEAR(p.x(), 300 - 20, 0.5);
    QTest::keyClick(ctrl.get(), Qt::Key_Plus);
    EXPECT_EQ(ctrl->Zoom(), 5.0);
    QTest::keyClick(ctrl.get(), Qt::Key_Minus);
    QTest::keyClick(ctrl.get(), Qt::Key_Minus);
    EXPECT_EQ(ctrl->Zoom(), 3.0);
    // Backspace: one tile west.
    const double before = ctrl->Centre().longitude;
    QTest::keyClick(ctrl.get(), Qt::Key_Backspace);
    EXPECT_NEAR(ctrl->Centre().longitude, before - 45.0, 1e-9);
}

TEST_F(MapCtrlTest, AnimatedZoomTakesItsTimeAndEndsOnTheTarget)
{
    ctrl->SetAnimationEnabled(true);
    ASSERT_TRUE(ctrl->SetZoom(3, false));
    ASSERT_TRUE(ctrl->SetZoom(9, true));
    EXPECT_EQ(ctrl->LastAnimationMs(), 2000);
    EXPECT_TRUE(ctrl->IsAnimating());
    ASSERT_TRUE(WaitFor([&]() { return !ctrl->IsAnimating(); }, 4000));
    EXPECT_EQ(ctrl->Zoom(), 9.0);
    ASSERT_TRUE(ctrl->SetZoom(10, true));
    EXPECT_EQ(ctrl->LastAnimationMs(), 500);
    ASSERT_TRUE(WaitFor([&]() { return !ctrl->IsAnimating(); }, 4000));
    ASSERT_TRUE(ctrl->SetCenter(MapPosition(1, 1), true));
    EXPECT_EQ(ctrl->LastAnimationMs(), 1000);
    ASSERT_TRUE(WaitFor([&]() { return !ctrl->IsAnimating(); }, 4000));
    EXPECT_DOUBLE_EQ(ctrl->Centre().latitude, 1.0);
}

TEST_F(MapCtrlTest, ScaleTexts)
{
    EXPECT_EQ(COSMCtrl::FormatScaleText(4, true), QStringLiteral("4 Kilometers"));
    EXPECT_EQ(COSMCtrl::FormatScaleText(0.3, true), QStringLiteral("300 Meters"));
    EXPECT_EQ(COSMCtrl::FormatScaleText(0.3, false), QStringLiteral("0.300 Miles"));
    EXPECT_EQ(COSMCtrl::FormatScaleText(20, false), QStringLiteral("20 Miles"));
    ctrl->SetDistanceUnits(1);
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 0), 5, false));
    double distance = 0;
    bool metric = false;
    int length = 0;
    ctrl->GetScaleBarMetrics(&distance, &metric, &length);
    // One tile at level 5 on the equator is 1252 km: the bar stands for 2000 km.
    EXPECT_TRUE(metric);
    EXPECT_DOUBLE_EQ(distance, 2000.0);
    EXPECT_NEAR(length, 2000.0 / 1252.3 * 256, 1.5);
}

// The attribution box (bottom right) and the scale bar (bottom left) never
// meet: in a narrow map the box wraps within the map and the bar goes above
// it; both texts (the long historical-map credit too) stay inside the map.
TEST_F(MapCtrlTest, AttributionAndScaleBarStayApartAtAnyWidth)
{
    ctrl->SetDistanceUnits(2);
    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    for (const int kind : {1, 3}) {
        ctrl->SetAttributionKind(kind);
        for (const int width : {130, 200, 300, 420, 900}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", width " << width);
            ctrl->resize(width, 400);
            QApplication::processEvents();
            // Wide open spaces, up north (a long bar), and a short bar.
            for (const double zoom : {2.0, 7.5, 12.0}) {
                ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(-1.86, 53.72), zoom, false));
                const QLabel *box = ctrl->AttributionLink();
                ASSERT_TRUE(box->isVisible());
                const QRect bar = ctrl->ScaleBarArea(ctrl->rect(), ctrl->fontMetrics());
                ASSERT_FALSE(bar.isEmpty());
                EXPECT_FALSE(bar.intersects(box->geometry())) << zoom;
                EXPECT_TRUE(ctrl->rect().contains(box->geometry())) << zoom;
                // The box shows its whole text.
                EXPECT_GE(box->height(), box->heightForWidth(box->width()));
            }
        }
    }
    // Wide: the bar keeps its corner.
    ctrl->resize(900, 400);
    QApplication::processEvents();
    const QRect bar = ctrl->ScaleBarArea(ctrl->rect(), ctrl->fontMetrics());
    EXPECT_EQ(bar.bottom(), ctrl->height() - 15);
}

// A tile server that never answers must not hold up the window: paint, input
// and timers go on while the downloads wait.
TEST_F(MapCtrlTest, SlowTileServerNeverBlocksTheWindow)
{
    LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.never = true;
        return r;
    });
    provider.SetServer(server.BaseUrl());
    ctrl->Downloader()->SetTimeout(3000);
    ctrl->show();
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 0), 3, false));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&]() { return server.requests.size() >= 2; }, 3000));
    QTest::keyClick(ctrl.get(), Qt::Key_Plus);
    const QImage image = LindorelTest::GrabImage(ctrl);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(image.isNull());
    QTest::qWait(300);
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(ctrl->Zoom(), 4.0);
    EXPECT_LE(ctrl->Downloader()->InFlightCount(), ctrl->Downloader()->MaxParallel());
    ctrl.reset();   // closing while transfers are open is safe
}

TEST_F(MapCtrlTest, DownloadedTilesAppearOnTheMap)
{
    QImage green(256, 256, QImage::Format_RGB32);
    green.fill(QColor(20, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    LocalHttpServer server([&](const HttpRequest &) {
        HttpResponse r;
        r.body = png;
        return r;
    });
    provider.SetServer(server.BaseUrl());
    ctrl->ShowCentreCross(false);
    ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(0, 0), 2, false));
    ASSERT_TRUE(WaitFor([&]() { return !ctrl->Downloader()->IsBusy() && server.requests.size() >= 16; }, 8000));
    const QImage image = LindorelTest::GrabImage(ctrl);
    EXPECT_TRUE(Near(image.pixel(300, 200), QColor(20, 160, 60)));
    EXPECT_TRUE(QFileInfo::exists(GetTilePath(dir.path(), 2, 1, 1)));
}

} // namespace
