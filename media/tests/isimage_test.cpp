// The picture object: kinds from contents, loading a table of real files
// (orientation, alpha, pages, palettes, truncation, PCX and PSD),
// resolution rules, transforms, the tiling of large enlargements and the
// lossless JPEG transforms.

#include "media/isimage.h"
#include "media/thumbloader.h"
#include "model/records/objrec.h"
#include "prefs/prefvalues.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

QString FixturePath(const char *name)
{
    return QStringLiteral(LINDOREL_TEST_DATA_DIR "/") + QLatin1String(name);
}

// A picture whose four quadrants have different colours, so turns can be checked.
QImage QuadrantPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, x < w / 2 ? (y < h / 2 ? Qt::red : Qt::blue) : (y < h / 2 ? Qt::green : Qt::yellow));
    return img;
}

void SetOrientation(const QString &path, int orientation)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.Orientation"] = uint16_t(orientation);
    image->writeMetadata();
}

int ReadOrientation(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    auto it = image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    return it == image->exifData().end() ? 0 : int(it->toLong());
}

class IsImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_autoRotate = Prefs::autoRotateImages;
        Prefs::autoRotateImages = true;
    }
    void TearDown() override { Prefs::autoRotateImages = m_autoRotate; }

    QString Write(const QImage &img, const char *name, const char *format, int quality = 90)
    {
        const QString p = m_dir.filePath(QLatin1String(name));
        QImageWriter w(p, format);
        w.setQuality(quality);
        EXPECT_TRUE(w.write(img)) << name;
        return p;
    }

    QTemporaryDir m_dir;
    bool m_autoRotate = true;
};

} // namespace

// The fixture table: each file loads with the expected kind, size and depth,
// or fails with the expected error and leaves the picture empty.
TEST_F(IsImageTest, LoadFile_FixtureTable_LoadsOrFailsCleanly)
{
    const QString jpegRotated = Write(QuadrantPicture(40, 30), "rotated.jpg", "jpeg");
    SetOrientation(jpegRotated, 6);
    const QString jpegMirrored = Write(QuadrantPicture(40, 30), "mirrored.jpg", "jpeg");
    SetOrientation(jpegMirrored, 2);
    QImage alpha(20, 10, QImage::Format_ARGB32);
    alpha.fill(qRgba(10, 20, 30, 40));
    const QString png = Write(alpha, "alpha.png", "png");
    const QString bmp = Write(QuadrantPicture(33, 17), "plain.bmp", "bmp");
    const QString bmp8 = Write(QuadrantPicture(16, 16).convertToFormat(QImage::Format_Indexed8), "palette.bmp", "bmp");
    // A truncated JPEG: the second half of the scan data is missing.
    const QString whole = Write(QuadrantPicture(200, 200), "whole.jpg", "jpeg");
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.jpg"));
    QFile out(truncated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    out.close();

    struct Case
    {
        QString path;
        int page;
        int result;
        unsigned kind;
        int width, height;
        unsigned depth;
    };
    const Case cases[] = {
        {jpegRotated, 0, CISImageEx::kOk, CISImageEx::kJpeg, 30, 40, 24},   // EXIF 6: a quarter turn
        {jpegMirrored, 0, CISImageEx::kOk, CISImageEx::kJpeg, 40, 30, 24},  // mirrored orientations are left
        {png, 0, CISImageEx::kOk, CISImageEx::kPng, 20, 10, 24},
        {bmp, 0, CISImageEx::kOk, CISImageEx::kBmp, 33, 17, 24},
        {bmp8, 0, CISImageEx::kOk, CISImageEx::kBmp8, 16, 16, 8},
        {FixturePath("multipage.tif"), 0, CISImageEx::kOk, CISImageEx::kTiff, 40, 30, 24},
        {FixturePath("multipage.tif"), 1, CISImageEx::kOk, CISImageEx::kTiff, 20, 10, 24},
        {FixturePath("mono.tif"), 0, CISImageEx::kOk, CISImageEx::kTiff1, 64, 32, 1},
        {FixturePath("small.gif"), 0, CISImageEx::kOk, CISImageEx::kGif, 16, 8, 8},
        {truncated, 0, CISImageEx::kBadJpg, CISImageEx::kNone, 0, 0, 0},
        {FixturePath("tiny.pcx"), 0, CISImageEx::kOk, CISImageEx::kPcx, 12, 10, 24},
        {FixturePath("tiny.psd"), 0, CISImageEx::kOk, CISImageEx::kPsd, 12, 10, 24},
        {m_dir.filePath(QStringLiteral("missing.jpg")), 0, CISImageEx::kFileOpen, CISImageEx::kNone, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " page " + std::to_string(c.page));
        CISImageEx image;
        EXPECT_EQ(image.LoadFile(c.path, CISImageEx::kNone, c.page), c.result);
        EXPECT_EQ(image.kind, c.kind);
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(image.GetDepth(), c.depth);
        EXPECT_FALSE(CISImageEx::ErrorText(c.result).isEmpty());
    }
    EXPECT_EQ(CISImageEx::PageCount(FixturePath("multipage.tif")), 2);

    // The orientation is read, but only applied while the preference is on.
    Prefs::autoRotateImages = false;
    CISImageEx upright;
    ASSERT_EQ(upright.LoadFile(jpegRotated), CISImageEx::kOk);
    EXPECT_EQ(upright.GetSize(), Size(40, 30));
    EXPECT_EQ(ReadImageMetadata(jpegRotated).orientation, 6);

    // The alpha channel survives only through the PNG-with-alpha load.
    CISImageEx withAlpha;
    ASSERT_EQ(withAlpha.LoadPngWithAlpha(png, CISImageEx::kPng), CISImageEx::kOk);
    EXPECT_EQ(withAlpha.GetDepth(), 32u);
    EXPECT_EQ(qAlpha(withAlpha.Image().pixel(3, 3)), 40);
    EXPECT_EQ(withAlpha.LoadPngWithAlpha(png, CISImageEx::kJpeg), CISImageEx::kBadParam);
}

// Kinds by contents follow the header's depth; unknown contents fall back to
// the name, and memory without a name to JPEG.
TEST_F(IsImageTest, KindFromHeader_RefinesByDepthAndFallsBack)
{
    QByteArray png1 = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001001020000");
    EXPECT_EQ(CISImageEx::KindFromHeader(png1, QString()), CISImageEx::kPng1);   // 1 bit, colour type 2
    QByteArray png8 = png1;
    png8[24] = 8;
    png8[25] = 3;
    EXPECT_EQ(CISImageEx::KindFromHeader(png8, QString()), CISImageEx::kPng8);
    png8[25] = 6;
    EXPECT_EQ(CISImageEx::KindFromHeader(png8, QString()), CISImageEx::kPng);
    const QByteArray junk("not a picture at all, just words");
    EXPECT_EQ(CISImageEx::KindFromHeader(junk, QStringLiteral("x.bmp")), CISImageEx::kBmp);
    EXPECT_EQ(CISImageEx::KindFromHeader(junk, QStringLiteral("x.txt")), CISImageEx::kNone);
    EXPECT_EQ(CISImageEx::KindFromMemory(junk), CISImageEx::kJpeg);
    EXPECT_EQ(CISImageEx::KindFromContents(FixturePath("tiny.pcx")), CISImageEx::kPcx);   // 3 planes of 8 bits
    EXPECT_EQ(CISImageEx::KindFromContents(FixturePath("tiny.psd")), CISImageEx::kPsd);
    EXPECT_EQ(CISImageEx::KindFromExtension(QStringLiteral("a/b.WBM")), CISImageEx::kWbmp);
    EXPECT_EQ(CISImageEx::KindFromExtension(QStringLiteral("photo.pcd")), CISImageEx::kNone);
    EXPECT_EQ(CISImageEx::KindFromName(QStringLiteral("TIF")), CISImageEx::kTiff);
    EXPECT_EQ(CISImageEx::ErrorText(8), QStringLiteral("Error #8!"));
    EXPECT_EQ(CISImageEx::ErrorText(9), QStringLiteral("bad JPG file"));
}

// A fax TIFF (204 x 98) is stretched to square pixels; a 300 x 300 one is not.
TEST_F(IsImageTest, LoadFile_FaxResolutionTiff_IsStretched)
{
    CISImageEx fax;
    ASSERT_EQ(fax.LoadFile(FixturePath("fax.tif")), CISImageEx::kOk);
    EXPECT_EQ(fax.readXRes, 204);
    EXPECT_EQ(fax.readYRes, 98);
    EXPECT_EQ(fax.Width(), 100);
    EXPECT_EQ(fax.Height(), int(50 / (98.0 / 204.0)));
    CISImageEx page;
    ASSERT_EQ(page.LoadFile(FixturePath("multipage.tif")), CISImageEx::kOk);
    EXPECT_EQ(page.GetSize(), Size(40, 30));
}

// Memory loads take the kind from the bytes and name the path "memory".
TEST_F(IsImageTest, LoadFromMemory_ReadsAndNamesMemory)
{
    QFile f(Write(QuadrantPicture(8, 6), "m.png", "png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CISImageEx image;
    ASSERT_EQ(image.LoadFromMemory(f.readAll()), CISImageEx::kOk);
    EXPECT_EQ(image.path, QStringLiteral("memory"));
    EXPECT_EQ(image.GetSize(), Size(8, 6));
    EXPECT_NE(image.LoadFromMemory(QByteArray("garbage bytes")), CISImageEx::kOk);
    EXPECT_TRUE(image.IsEmpty());
}

// Quarter turns of every depth swap the sides and move the corners; other
// angles are refused and change nothing.
TEST_F(IsImageTest, Rotate_QuarterTurnsByDepth)
{
    CISImageEx rgb;
    rgb.SetImage(QuadrantPicture(40, 20));
    ASSERT_EQ(rgb.Rotate(90), CISImageEx::kOk);
    EXPECT_EQ(rgb.GetSize(), Size(20, 40));
    EXPECT_EQ(rgb.GetDepth(), 24u);
    EXPECT_EQ(QColor(rgb.Image().pixel(19, 0)), QColor(Qt::red));   // top-left went to top-right

    CISImageEx mono;
    ASSERT_EQ(mono.Create(100, 50, 1), CISImageEx::kOk);
    ASSERT_EQ(mono.Rotate(90), CISImageEx::kOk);
    EXPECT_EQ(mono.GetSize(), Size(50, 100));
    EXPECT_EQ(mono.GetDepth(), 1u);
    EXPECT_EQ(mono.Rotate(45), CISImageEx::kBadParam);
    EXPECT_EQ(mono.GetSize(), Size(50, 100));

    CISImageEx pal;
    pal.SetImage(QuadrantPicture(6, 4).convertToFormat(QImage::Format_Indexed8));
    ASSERT_EQ(pal.Rotate(270), CISImageEx::kOk);
    EXPECT_EQ(pal.GetSize(), Size(4, 6));
    EXPECT_EQ(pal.GetDepth(), 8u);
}

// Scaling: resize keeps depth and attributes; crop takes the exclusive rectangle.
TEST_F(IsImageTest, ResizeAndCrop_KeepDepthAndBounds)
{
    CISImageEx src;
    src.SetImage(QuadrantPicture(100, 80));
    src.kind = CISImageEx::kPng;
    CISImageEx small;
    ASSERT_EQ(small.ResizeFrom(src, Size(50, 40)), CISImageEx::kOk);
    EXPECT_EQ(small.GetSize(), Size(50, 40));
    EXPECT_EQ(small.kind, unsigned(CISImageEx::kPng));
    CISImageEx part;
    ASSERT_EQ(part.CropFrom(Rect(50, 0, 100, 40), src), CISImageEx::kOk);
    EXPECT_EQ(part.GetSize(), Size(50, 40));
    EXPECT_EQ(QColor(part.Image().pixel(0, 0)), QColor(Qt::green));
    EXPECT_EQ(part.CropFrom(Rect(50, 0, 101, 40), src), CISImageEx::kBadParam);
}

// Large enlargements are drawn in tiles of at most 1800 pixels; moderate ones
// are resized once.
TEST_F(IsImageTest, DrawScaled_TilesOnlyLargeEnlargements)
{
    CISImageEx src;
    src.SetImage(QuadrantPicture(1000, 1000));
    QImage target(20, 20, QImage::Format_RGB32);
    QPainter painter(&target);
    int tiles = 0;
    EXPECT_EQ(src.DrawScaled(painter, Point(0, 0), Size(4000, 4000), nullptr, nullptr, nullptr, &tiles), 0);
    EXPECT_EQ(tiles, 9);
    tiles = 0;
    EXPECT_EQ(src.DrawScaled(painter, Point(0, 0), Size(1500, 1500), nullptr, nullptr, nullptr, &tiles), 0);
    EXPECT_EQ(tiles, 0);
    EXPECT_EQ(QColor(target.pixel(5, 5)), QColor(Qt::red));
}

TEST_F(IsImageTest, GammaForLevel_FollowsTheBands)
{
    const std::pair<int, int> cases[] = {{0, 0}, {45, 4}, {55, 7}, {65, 15}, {75, 30}, {95, 85}, {150, 100}};
    for (auto [level, gamma] : cases)
        EXPECT_EQ(CISImageEx::GammaForLevel(level), gamma) << level;
}

// Conversions: grey through the luminance formula, one bit by the distance
// from white, 24 bits from a palette.
TEST_F(IsImageTest, Conversions_KeepSizeAndMapColours)
{
    CISImageEx src;
    src.SetImage(QuadrantPicture(10, 10));
    CISImageEx grey, bits, back;
    ASSERT_EQ(src.ToGray8Bit(grey), 0);
    EXPECT_EQ(grey.GetDepth(), 8u);
    EXPECT_EQ(grey.Image().pixelIndex(0, 0), int(0.299 * 255));   // red
    ASSERT_EQ(src.ToOneBit(bits, 128, 0), 0);
    EXPECT_EQ(bits.GetDepth(), 1u);
    EXPECT_EQ(bits.Image().pixelIndex(9, 9), 0);   // yellow is far from white
    ASSERT_EQ(grey.To24Bit(back), 0);
    EXPECT_EQ(back.GetDepth(), 24u);
    EXPECT_EQ(back.GetSize(), Size(10, 10));
}

// Lossless JPEG turns move the blocks (sides swap, colours keep their
// corners) and reset a stored orientation.
TEST_F(IsImageTest, LosslessJpegTransform_TurnsAndResetsOrientation)
{
    const QString p = Write(QuadrantPicture(32, 16), "turn.jpg", "jpeg", 100);
    SetOrientation(p, 6);
    const QString turned = m_dir.filePath(QStringLiteral("turned.jpg"));
    ASSERT_EQ(LosslessJpegTransform(p, turned, JpegTransform::Rotate90), 0);
    QImage result(turned);
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.size(), QSize(16, 32));
    const QColor corner = result.pixelColor(14, 1);   // the red quadrant is now top-right
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.blue(), 60);
    EXPECT_EQ(ReadOrientation(turned), 1);
    EXPECT_EQ(LosslessJpegTransform(m_dir.filePath(QStringLiteral("none.jpg")), turned, JpegTransform::FlipVertical),
              CISImageEx::kFileOpen);
    EXPECT_EQ(LosslessJpegTransform(FixturePath("small.gif"), turned, JpegTransform::FlipVertical),
              CISImageEx::kBadJpg);
}

namespace {
class IsImageTurnRecord : public CObjRec
{
public:
    explicit IsImageTurnRecord(const QString &file) : m_file(file) { SetKind(KindPicture); }
    QString GetStoredPath() const override { return m_file; }

private:
    QString m_file;
};
} // namespace

// The model's own loader (the viewer's picture) turns a picture by its EXIF
// orientation exactly as the picture object does for the thumbnails, and only
// while "Auto-rotate Images" is on.
TEST_F(IsImageTest, MediaObjectLoad_TurnsAsTheThumbnailsDo)
{
    const QString path = Write(QuadrantPicture(40, 30), "turned.jpg", "jpeg", 100);
    SetOrientation(path, 6);
    CThumbLoader::Init(nullptr);
    {
        IsImageTurnRecord media(path);
        CISImageEx thumbSide;
        ASSERT_EQ(thumbSide.LoadFile(path), CISImageEx::kOk);
        media.AddLoadRef();
        ASSERT_TRUE(media.IsLoaded()) << media.GetErrorText().toStdString();
        const QImage *viewerSide = media.GetImage();
        ASSERT_EQ(viewerSide->size(), QSize(30, 40));
        EXPECT_EQ(media.GetSize(), Size(30, 40));
        // The same colour in each corner: both turned the same way.
        const QImage &t = thumbSide.Image();
        for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 37), QPoint(27, 37)}) {
            const QColor a = viewerSide->pixelColor(corner), b = t.pixelColor(corner);
            EXPECT_NEAR(a.red(), b.red(), 24);
            EXPECT_NEAR(a.green(), b.green(), 24);
            EXPECT_NEAR(a.blue(), b.blue(), 24);
        }
        // A quarter turn clockwise brings the bottom-left (blue) quadrant to the top left.
        EXPECT_GT(viewerSide->pixelColor(2, 2).blue(), 180);
        EXPECT_LT(viewerSide->pixelColor(2, 2).red(), 80);

        Prefs::autoRotateImages = false;
        media.Reload();
        ASSERT_TRUE(media.IsLoaded());
        EXPECT_EQ(media.GetImage()->size(), QSize(40, 30));
        media.ReleaseLoad();
    }
    CThumbLoader::Shutdown();
}
