// The picture helpers of drawing and transforms: 1-bit turns into a new
// picture, the masked resize that never blends the transparent colour, the
// screen bitmap and the clipboard, drawing in logical units (tiled only for
// huge enlargements), metafiles fitted into a box, the preview of a picture
// file, the whole-picture decode of the viewer and the diagram.

#include "media/isimage.h"
#include "media/picturepreview.h"
#include "media/pictureloader.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Four quadrants of clear colours.
QImage HelperQuadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, x < w / 2 ? (y < h / 2 ? Qt::red : Qt::blue) : (y < h / 2 ? Qt::green : Qt::yellow));
    return img;
}

} // namespace

// A 1-bit 100 x 50 picture turned by 90 is 50 x 100 with its set pixels moved
// clockwise and its palette kept; 180 and 270 likewise; 45 is refused and
// changes nothing.
TEST(ImageHelpers, RotateInto_OneBitTurnsBitByBit)
{
    CISImageEx source;
    ASSERT_EQ(source.Create(100, 50, 1), CISImageEx::kOk);
    source.SetPalette({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QImage img = source.Image();
    img.fill(0);
    img.setPixel(3, 7, 1);    // one marked pixel off every axis
    img.setPixel(99, 0, 1);   // the top-right corner
    source.SetImage(img);
    ASSERT_EQ(source.GetDepth(), 1u);
    const struct
    {
        int angle;
        int w, h;
        QPoint marked, corner;
    } cases[] = {
        {90, 50, 100, QPoint(50 - 1 - 7, 3), QPoint(49, 99)},
        {180, 100, 50, QPoint(100 - 1 - 3, 50 - 1 - 7), QPoint(0, 49)},
        {270, 50, 100, QPoint(7, 100 - 1 - 3), QPoint(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        CISImageEx turned;
        ASSERT_EQ(source.RotateInto(turned, c.angle), CISImageEx::kOk);
        EXPECT_EQ(turned.GetDepth(), 1u);
        ASSERT_EQ(turned.Width(), c.w);
        ASSERT_EQ(turned.Height(), c.h);
        EXPECT_EQ(turned.GetPalette(), source.GetPalette());
        int ones = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ones += turned.Image().pixelIndex(x, y);
        EXPECT_EQ(ones, 2);
        EXPECT_EQ(turned.Image().pixelIndex(c.marked), 1);
        EXPECT_EQ(turned.Image().pixelIndex(c.corner), 1);
        // Rotate takes the same turn over in place.
        CISImageEx copy;
        ASSERT_EQ(copy.CopyFrom(source), CISImageEx::kOk);
        ASSERT_EQ(copy.Rotate(c.angle), CISImageEx::kOk);
        EXPECT_EQ(copy.Image(), turned.Image());
    }
    CISImageEx unused;
    EXPECT_EQ(source.RotateInto(unused, 45), CISImageEx::kBadParam);
    EXPECT_EQ(source.Rotate(45), CISImageEx::kBadParam);
    EXPECT_EQ(source.Width(), 100);
    EXPECT_EQ(source.Image().pixelIndex(3, 7), 1);
}

// The masked resize: the first pixel's colour comes back as the mask, and no
// pixel of the copy is a blend of it: every pixel is the mask colour or the
// colour of the shape (to rounding). 8-bit sources take the mask through their palette.
TEST(ImageHelpers, ResizeFromMasked_NeverBlendsTheMaskColour)
{
    QImage shape(40, 40, QImage::Format_RGB888);
    shape.fill(QColor(255, 0, 255));   // magenta: the colour left out
    {
        QPainter p(&shape);
        p.fillRect(QRect(7, 9, 19, 17), QColor(20, 120, 40));
    }
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "8 bits" : "24 bits");
        CISImageEx source;
        source.SetImage(indexed ? shape.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither) : shape);
        ASSERT_EQ(source.GetDepth(), indexed ? 8u : 24u);
        for (const Size size : {Size(13, 11), Size(90, 70)}) {
            CISImageEx resized;
            ColorRef mask = 0;
            ASSERT_EQ(resized.ResizeFromMasked(size, source, &mask), CISImageEx::kOk);
            EXPECT_EQ(mask, Rgb(255, 0, 255));
            ASSERT_EQ(resized.GetSize(), size);
            EXPECT_EQ(resized.GetDepth(), 24u);
            int keyed = 0, other = 0;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x) {
                    const QRgb c = resized.Image().pixel(x, y);
                    if ((c & 0xFFFFFF) == 0xFF00FF)
                        ++keyed;
                    else if (std::abs(qRed(c) - 20) <= 3 && std::abs(qGreen(c) - 120) <= 3 && std::abs(qBlue(c) - 40) <= 3)
                        ++other;   // the shape's colour (to rounding), never mixed with magenta
                    else
                        ADD_FAILURE() << "blended pixel at " << x << "," << y << ": " << std::hex << c;
                }
            EXPECT_GT(keyed, 0);
            EXPECT_GT(other, 0);
        }
    }
    CISImageEx empty, out;
    EXPECT_EQ(out.ResizeFromMasked(Size(5, 5), empty, nullptr), CISImageEx::kBadParam);
}

// The screen bitmap and back: 24 and 8 bits give the same colours, 32 bits
// none; a bitmap with transparent parts comes in white there; the
// clipboard's picture is read, an empty clipboard gives 5.
TEST(ImageHelpers, BitmapAndClipboard_RoundTrip)
{
    const QImage quads = HelperQuadrants(30, 20);
    CISImageEx rgb, indexed, alpha;
    rgb.SetImage(quads);
    indexed.SetImage(quads.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither));
    alpha.SetImage(quads.convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(alpha.GetDepth(), 32u);
    for (CISImageEx *picture : {&rgb, &indexed}) {
        QImage bitmap;
        ASSERT_EQ(picture->ToBitmap(&bitmap), CISImageEx::kOk);
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
        EXPECT_EQ(bitmap.pixel(2, 2), qRgb(255, 0, 0));
        EXPECT_EQ(bitmap.pixel(27, 17), qRgb(255, 255, 0));
        CISImageEx back;
        ASSERT_EQ(back.FromBitmap(bitmap), CISImageEx::kOk);
        EXPECT_EQ(back.GetDepth(), 24u);
        EXPECT_EQ(back.Image().pixel(27, 2), qRgb(0, 255, 0));
    }
    QImage none;
    EXPECT_EQ(alpha.ToBitmap(&none), CISImageEx::kWrongDepth);
    EXPECT_TRUE(none.isNull());
    CISImageEx empty;
    EXPECT_EQ(empty.ToBitmap(&none), CISImageEx::kBadParam);
    EXPECT_EQ(empty.FromBitmap(QImage()), CISImageEx::kBadParam);

    QImage see(4, 4, QImage::Format_ARGB32);
    see.fill(Qt::transparent);
    see.setPixel(1, 1, qRgba(0, 0, 255, 255));
    CISImageEx flat;
    ASSERT_EQ(flat.FromBitmap(see), CISImageEx::kOk);
    EXPECT_EQ(flat.GetDepth(), 24u);
    EXPECT_EQ(flat.Image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flat.Image().pixel(1, 1), qRgb(0, 0, 255));

    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setImage(quads);
    EXPECT_TRUE(CISImageEx::ClipboardHasPicture());
    CISImageEx pasted;
    ASSERT_EQ(pasted.FromClipboard(), CISImageEx::kOk);
    EXPECT_EQ(pasted.GetSize(), Size(30, 20));
    EXPECT_EQ(pasted.GetDepth(), 24u);
    EXPECT_EQ(pasted.Image().pixel(2, 17), qRgb(0, 0, 255));
    clipboard->setText(QStringLiteral("words, not a picture"));
    EXPECT_FALSE(CISImageEx::ClipboardHasPicture());
    EXPECT_EQ(pasted.FromClipboard(), CISImageEx::kBadParam);
    EXPECT_TRUE(pasted.IsEmpty());
}

// Drawing in logical units: a painter scaled 5 times draws a 1000 x 1000
// picture at 400 x 400 units over 2000 x 2000 device pixels (12,000,000
// bytes): 4 tiles of 360 units (1800 device pixels); unscaled it is one
// stretch. Either way the quadrants land where they belong.
TEST(ImageHelpers, DrawScaledLogical_TilesOnlyHugeEnlargements)
{
    CISImageEx picture;
    picture.SetImage(HelperQuadrants(1000, 1000));
    const struct
    {
        double scale;
        int tiles;
    } cases[] = {{5.0, 4}, {1.0, 0}, {2.0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        const int side = int(400 * c.scale);
        QImage target(side, side, QImage::Format_RGB32);
        target.fill(Qt::black);
        int tiles = 0;
        {
            QPainter painter(&target);
            painter.scale(c.scale, c.scale);
            ASSERT_EQ(picture.DrawScaledLogical(painter, Point(0, 0), Size(400, 400), &tiles), CISImageEx::kOk);
        }
        EXPECT_EQ(tiles, c.tiles);
        EXPECT_EQ(target.pixel(side / 4, side / 4), qRgb(255, 0, 0));
        EXPECT_EQ(target.pixel(side * 3 / 4, side / 4), qRgb(0, 255, 0));
        EXPECT_EQ(target.pixel(side / 4, side * 3 / 4), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(side - 2, side - 2), qRgb(255, 255, 0));
    }
    CISImageEx empty;
    QImage target(10, 10, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_EQ(empty.DrawScaledLogical(painter, Point(0, 0), Size(5, 5)), CISImageEx::kBadParam);
}

// A cut taken from another picture is that picture's part (tiles of large
// enlargements are cut this way).
TEST(ImageHelpers, CropFrom_AnotherPictureTakesItsPart)
{
    CISImageEx source, part;
    source.SetImage(HelperQuadrants(40, 40));
    ASSERT_EQ(part.CropFrom(Rect(20, 20, 30, 25), source), CISImageEx::kOk);
    ASSERT_EQ(part.GetSize(), Size(10, 5));
    EXPECT_EQ(part.Image().pixel(0, 0), qRgb(255, 255, 0));
    int tiles = 0;
    QImage target(4000, 4000, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        ASSERT_EQ(source.DrawScaled(painter, Point(0, 0), Size(4000, 4000), nullptr, nullptr, nullptr, &tiles),
                  CISImageEx::kOk);
    }
    EXPECT_EQ(tiles, 9);
    EXPECT_EQ(target.pixel(3999, 3999), qRgb(255, 255, 0));
    EXPECT_EQ(target.pixel(100, 3900), qRgb(0, 0, 255));
}

// Where a metafile goes in a box: relatively wider fills the width, centred
// up and down; taller fills the height, centred across.
TEST(ImageHelpers, MetafileFittedRect_Table)
{
    const struct
    {
        QSizeF metafile;
        Rect box, expected;
    } cases[] = {
        {QSizeF(200, 100), Rect(0, 0, 100, 100), Rect(0, 25, 100, 75)},
        {QSizeF(100, 200), Rect(0, 0, 100, 100), Rect(25, 0, 75, 100)},
        {QSizeF(50, 50), Rect(10, 20, 110, 70), Rect(35, 20, 85, 70)},
        {QSizeF(300, 100), Rect(10, 10, 310, 110), Rect(10, 10, 310, 110)},
        {QSizeF(0, 100), Rect(0, 0, 100, 100), Rect()},
        {QSizeF(100, 100), Rect(0, 0, 0, 100), Rect()},
    };
    for (const auto &c : cases) {
        const Rect got = MetafileFittedRect(c.metafile, c.box);
        EXPECT_EQ(got, c.expected) << c.metafile.width() << "x" << c.metafile.height();
    }
}

#ifdef LINDOREL_HAVE_LIBWMF
// A WMF written by our writer (one bitmap record), twice as wide as high,
// drawn into a square: the picture fills the width and the middle half; the
// bands above and below are left alone.
TEST(ImageHelpers, DrawMetafileFitted_WmfFillsTheWidthCentred)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage wide(200, 100, QImage::Format_RGB888);
    wide.fill(QColor(0, 0, 200));
    CISImageEx picture;
    picture.SetImage(wide);
    const QString path = dir.filePath(QStringLiteral("wide.wmf"));
    ASSERT_EQ(picture.SaveFile(path, CISImageEx::kWmf), CISImageEx::kOk);
    QImage box(100, 100, QImage::Format_RGB32);
    box.fill(Qt::white);
    {
        QPainter painter(&box);
        ASSERT_EQ(DrawMetafileFitted(painter, Rect(0, 0, 100, 100), path), CISImageEx::kOk);
    }
    EXPECT_EQ(box.pixel(50, 5), qRgb(255, 255, 255));
    EXPECT_EQ(box.pixel(50, 94), qRgb(255, 255, 255));
    const QRgb middle = box.pixel(50, 50);
    EXPECT_LT(qRed(middle), 60);
    EXPECT_GT(qBlue(middle), 150);
    EXPECT_GT(qBlue(box.pixel(2, 40)), 150) << "the full width";

    // Not a metafile, a missing file: errors, nothing drawn.
    const QString text = dir.filePath(QStringLiteral("words.wmf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a metafile at all");
    }
    QPainter painter(&box);
    EXPECT_NE(DrawMetafileFitted(painter, Rect(0, 0, 100, 100), text), CISImageEx::kOk);
    EXPECT_EQ(DrawMetafileFitted(painter, Rect(0, 0, 100, 100), dir.filePath(QStringLiteral("gone.wmf"))),
              CISImageEx::kFileOpen);
}
#endif

// The preview of a picture file: a 2000 x 1000 JPEG in a 296 x 96 area is
// drawn at 192 x 96, centred; a PCX smaller than the area as it is; with
// transparent drawing the first pixel's colour is left out of the drawing.
TEST(ImageHelpers, PicturePreview_FitsCentresAndLeavesTheMaskOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CISImageEx big;
    big.SetImage(HelperQuadrants(2000, 1000));
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_EQ(big.SaveFile(jpeg, CISImageEx::kJpeg), CISImageEx::kOk);
    QImage icon(40, 20, QImage::Format_RGB888);
    icon.fill(QColor(255, 0, 255));
    {
        QPainter p(&icon);
        p.fillRect(QRect(10, 5, 20, 10), QColor(0, 128, 0));
    }
    CISImageEx small;
    small.SetImage(icon);
    const QString pcx = dir.filePath(QStringLiteral("icon.pcx"));
    ASSERT_EQ(small.SaveFile(pcx, CISImageEx::kPcx), CISImageEx::kOk);

    const Rect area(2, 2, 298, 98);
    CPicturePreview preview;
    ASSERT_TRUE(preview.Prepare(jpeg, area, false));
    EXPECT_EQ(preview.PictureRect(), Rect(2 + 52, 2, 2 + 52 + 192, 98));
    ASSERT_TRUE(preview.Prepare(pcx, area, true));
    EXPECT_EQ(preview.PictureRect(), Rect(2 + 128, 2 + 38, 2 + 128 + 40, 2 + 38 + 20));
    QImage target(300, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        preview.Paint(painter);
    }
    EXPECT_EQ(target.pixel(2 + 128 + 1, 2 + 38 + 1), qRgb(255, 255, 255)) << "the mask colour is left out";
    EXPECT_EQ(target.pixel(2 + 128 + 20, 2 + 38 + 10), qRgb(0, 128, 0));
    EXPECT_FALSE(preview.Prepare(dir.filePath(QStringLiteral("gone.jpg")), area, false));
    EXPECT_TRUE(preview.PictureRect().IsEmpty());
}

// The whole-picture decode of the viewer and the diagram reads every kind
// (here a PCX, which Qt's plugins do not read), turns it, keeps its
// resolution; a damaged file fails with the reason.
TEST(ImageHelpers, DecodePictureFile_EveryKindTurned)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CISImageEx picture;
    picture.SetImage(HelperQuadrants(60, 30));
    const QString pcx = dir.filePath(QStringLiteral("q.pcx"));
    ASSERT_EQ(picture.SaveFile(pcx, CISImageEx::kPcx), CISImageEx::kOk);
    QImage out;
    QString error;
    ASSERT_TRUE(DecodePictureFile(pcx, 0, &out, &error)) << error.toStdString();
    EXPECT_EQ(out.size(), QSize(60, 30));
    EXPECT_EQ(out.pixel(1, 1), qRgb(255, 0, 0));
    ASSERT_TRUE(DecodePictureFile(pcx, 90, &out, &error));
    EXPECT_EQ(out.size(), QSize(30, 60));
    EXPECT_EQ(out.pixel(28, 1), qRgb(255, 0, 0)) << "the top-left quadrant turned to the top right";
    EXPECT_GT(out.dotsPerMeterX(), 0);

    const QString cut = dir.filePath(QStringLiteral("cut.pcx"));
    {
        QFile in(pcx), f(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(in.read(100));
    }
    EXPECT_FALSE(DecodePictureFile(cut, 0, &out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(out.isNull());

    CPictureRequest request;
    request.path = pcx;
    request.maxHeight = 15;
    const CPictureResult result = CPictureLoader::Decode(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.pixels, QSize(60, 30));
    EXPECT_EQ(result.image.size(), QSize(30, 15));
}
