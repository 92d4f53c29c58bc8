// Printed markers: each marker is its cell of the printing strip resized to
// the printer's resolution (never the screen picture stretched), placed where
// the screen puts the icon, with the strip's first colour left out; without
// the strip a printout shows no markers.
//
// LINDOREL_WRITE_MARKER_STRIP=1 writes data/map/map_markers24_prn.bmp from the
// screen's marker pictures when they have changed.

#include "map/tileprovider.h"
#include "map/ui/mapicons.h"
#include "map/ui/osmctrl.h"
#include "media/isimage.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace MarkerPrintTests {

QString SourceStrip()
{
    return QStringLiteral(LINDOREL_SOURCE_DIR "/data/map/map_markers24_prn.bmp");
}

QString InstalledStrip()
{
    return QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Program/map_markers24_prn.bmp");
}

// The strip in the sources is the screen's twelve markers on the colour left
// out, and the picture object reads it as a 24-bit BMP.
TEST(MarkerPrintStrip, FileHoldsTheScreenMarkersOnTheLeftOutColour)
{
    const QImage expected = MapPrintStripImage();
    ASSERT_EQ(expected.size(), QSize(24 * 12, 24));
    QImage stored(SourceStrip());
    if (stored.convertToFormat(QImage::Format_RGB32) != expected.convertToFormat(QImage::Format_RGB32) &&
        qEnvironmentVariableIntValue("LINDOREL_WRITE_MARKER_STRIP") == 1) {
        ASSERT_TRUE(expected.save(SourceStrip(), "BMP"));
        stored.load(SourceStrip());
    }
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32))
        << "run with LINDOREL_WRITE_MARKER_STRIP=1 to write the strip";
    CISImageEx strip;
    ASSERT_EQ(strip.LoadFile(SourceStrip(), CISImageEx::kBmp, 0, true, false), CISImageEx::kOk);
    EXPECT_EQ(strip.GetDepth(), 24u);
    // Every cell starts with the left-out colour and holds its marker's colour.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(stored.pixel(i * 24, 0) & 0xffffff, kMapPrintStripKey & 0xffffff) << i;
        const QPoint inside = i < 4 ? QPoint(6, 9) : QPoint(6, 11);
        EXPECT_EQ(stored.pixel(i * 24 + inside.x(), inside.y()) & 0xffffff, MapMarkerColour(i).rgb() & 0xffffff)
            << i;
    }
}

class MarkerPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        provider.SetServer(QString());   // no server: never the internet
        ctrl = std::make_unique<COSMCtrl>();
        ctrl->resize(300, 200);
        ctrl->SetAnimationEnabled(false);
        ctrl->SetTileProvider(&provider);
        ctrl->SetCacheFolder(dir.path());
        ctrl->SetDownloadTiles(false);
        ctrl->ShowCentreCross(false);   // as the printed page has it
        MapMakeMarkerIcons(&ctrl->Markers().Icons());
        ASSERT_TRUE(ctrl->SetCenterAndZoom(MapPosition(-2.0, 53.7), 7, false));
        COSMCtrl::PrintStripOverride() = InstalledStrip();
    }
    void TearDown() override { COSMCtrl::PrintStripOverride().clear(); }

    // The control printed at scale device pixels a screen pixel, with or
    // without its markers.
    QImage Print(double scale, bool markers = true)
    {
        QImage page(int(300 * scale + 0.5), int(200 * scale + 0.5), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRect client = ctrl->rect();
        ctrl->SetPrinting(true);
        ctrl->Draw(painter, client, &client, false, false, false, markers);
        ctrl->SetPrinting(false);
        return page;
    }

    // Where the icon of the marker at the position lands on the device.
    QRect DeviceRect(const MapPosition &at, int icon, double scale)
    {
        QPointF p;
        EXPECT_TRUE(ctrl->PositionToClient(at, &p));
        const QPoint anchor = ctrl->Markers().Icons().anchors[icon];
        const QRect screen(int(p.x() + 0.5) - anchor.x(), int(p.y() + 0.5) - anchor.y(), 24, 24);
        return QTransform::fromScale(scale, scale).mapRect(QRectF(screen)).toAlignedRect();
    }

    QTemporaryDir dir;
    COSMCtrlMapnikTileProvider provider;
    std::unique_ptr<COSMCtrl> ctrl;
};

// The printed marker is its strip cell resized to the device rectangle with
// the left-out colour showing the map: its colour where the screen has it,
// sharp edges (no blend with the left-out magenta anywhere), and nothing
// changed outside its rectangle.
TEST_F(MarkerPrintTest, MarkerIsItsCellAtThePrintersResolution)
{
    const MapPosition at(-2.01, 53.71);
    struct Case
    {
        int icon;
        double scale;
    };
    for (const Case &c : {Case{0, 1.0}, Case{5, 2.5}, Case{9, 4.0}, Case{2, 6.25}}) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon << " scale " << c.scale);
        ctrl->DeleteAllMarkers();
        const QImage bare = Print(c.scale, false);
        ctrl->AddMarker(at.latitude, at.longitude, c.icon, nullptr);
        const QImage page = Print(c.scale);
        const QRect device = DeviceRect(at, c.icon, c.scale);

        // What the cell looks like at that size: the strip's cell resized
        // with its first colour kept out of the blend.
        CISImageEx strip, cell, expected;
        ASSERT_EQ(strip.LoadFile(InstalledStrip(), CISImageEx::kBmp, 0, true, false), CISImageEx::kOk);
        ASSERT_EQ(cell.CropFrom(Rect(c.icon * 24, 0, c.icon * 24 + 24, 24), strip), CISImageEx::kOk);
        Size size(24, 24);
        UtFitSizeToRect(2, size, Rect(device.left(), device.top(), device.right() + 1, device.bottom() + 1), true,
                        true);
        EXPECT_GE(size.cx, device.width() - 1);
        ColorRef mask = 0;
        ASSERT_EQ(expected.ResizeFromMasked(size, cell, &mask), CISImageEx::kOk);
        const QImage want = expected.Image().convertToFormat(QImage::Format_RGB32);
        const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));

        int markerPixels = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb got = page.pixel(x, y) & 0xffffff;
                const QRgb q = page.pixel(x, y);
                ASSERT_FALSE(qRed(q) > 200 && qBlue(q) > 200 && qGreen(q) < 80) << x << "," << y;
                const QPoint in(x - device.left(), y - device.top());
                if (!want.rect().contains(in)) {
                    ASSERT_EQ(got, bare.pixel(x, y) & 0xffffff) << x << "," << y;
                    continue;
                }
                const QRgb w = want.pixel(in) & 0xffffff;
                if (w == (key & 0xffffff)) {
                    ASSERT_EQ(got, bare.pixel(x, y) & 0xffffff) << x << "," << y;
                } else {
                    ASSERT_EQ(got, w) << x << "," << y;
                    ++markerPixels;
                }
            }
        // A marker covers a good part of its rectangle at any resolution.
        EXPECT_GT(markerPixels, device.width() * device.height() / 4);
        // Its own colour a few screen pixels left of its centre line.
        const QPoint probe = device.topLeft() + QPoint(int(6 * c.scale), int((c.icon < 4 ? 9 : 11) * c.scale));
        const QColor colour = page.pixelColor(probe);
        const QColor own = MapMarkerColour(c.icon);
        EXPECT_NEAR(colour.red(), own.red(), 30);
        EXPECT_NEAR(colour.green(), own.green(), 30);
        EXPECT_NEAR(colour.blue(), own.blue(), 30);
    }
}

// A selected marker prints like any other: printing draws no selection frame.
TEST_F(MarkerPrintTest, SelectedMarkerPrintsItsPlainCell)
{
    const MapPosition at(-2.0, 53.7);
    const int index = ctrl->AddMarker(at.latitude, at.longitude, 6, nullptr);
    const QImage plain = Print(3.0);
    ctrl->SelectMarker(index);
    ASSERT_TRUE(ctrl->Markers().At(index).selected);
    EXPECT_EQ(Print(3.0), plain);
}

// Without the strip the map prints without markers, while the screen still
// shows them; a strip too narrow for an icon index leaves that marker out.
TEST_F(MarkerPrintTest, MissingStripOrCellPrintsNoMarker)
{
    const MapPosition at(-2.03, 53.72);
    const QImage bare = Print(2.0, false);
    ctrl->AddMarker(at.latitude, at.longitude, 4, nullptr);
    ASSERT_NE(Print(2.0), bare);

    COSMCtrl::PrintStripOverride() = dir.filePath(QStringLiteral("none.bmp"));
    EXPECT_EQ(Print(2.0), bare);
    QPointF p;
    ASSERT_TRUE(ctrl->PositionToClient(at, &p));
    const QImage screen = LindorelTest::GrabImage(ctrl);
    const QColor ring = screen.pixelColor(int(p.x() + 0.5) + 5, int(p.y() + 0.5));
    EXPECT_NEAR(ring.red(), MapMarkerColour(4).red(), 60);

    // A garbage file under the name is no strip either.
    QFile junk(dir.filePath(QStringLiteral("junk.bmp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM not really a bitmap");
    junk.close();
    COSMCtrl::PrintStripOverride() = junk.fileName();
    EXPECT_EQ(Print(2.0), bare);

    // Four cells only: icon 4 has none.
    QImage shortStrip = MapPrintStripImage().copy(0, 0, 4 * 24, 24);
    const QString shortPath = dir.filePath(QStringLiteral("short.bmp"));
    ASSERT_TRUE(shortStrip.save(shortPath, "BMP"));
    COSMCtrl::PrintStripOverride() = shortPath;
    EXPECT_EQ(Print(2.0), bare);
    ctrl->AddMarker(at.latitude, at.longitude, 3, nullptr);
    EXPECT_NE(Print(2.0), bare);
}

// A marker drawn only from zoom 5 to 10 is left out at 4.99 and 10.01 on
// paper too; hidden markers (the date filter) are not printed.
TEST_F(MarkerPrintTest, ZoomRangeAndVisibilityHoldOnPaper)
{
    const MapPosition at(-2.0, 53.7);
    struct Case
    {
        double zoom;
        bool printed;
    };
    for (const Case &c : {Case{4.99, false}, Case{5.0, true}, Case{10.0, true}, Case{10.01, false}}) {
        SCOPED_TRACE(c.zoom);
        ctrl->DeleteAllMarkers();
        ASSERT_TRUE(ctrl->SetCenterAndZoom(at, c.zoom, false));
        const QImage bare = Print(2.0, false);
        const int index = ctrl->AddMarker(at.latitude, at.longitude, 8, nullptr);
        ctrl->Markers().At(index).minZoom = 5;
        ctrl->Markers().At(index).maxZoom = 10;
        EXPECT_EQ(Print(2.0) != bare, c.printed);
        ctrl->Markers().At(index).visible = false;
        EXPECT_EQ(Print(2.0), bare);
    }
}

} // namespace MarkerPrintTests
