// Saving pictures: every kind written and read back with its size, kind and
// colours; the resolution records (300 dpi as 11811 pixels per metre in PNG,
// no resolution in a fresh BMP); WBMP light pixels white; a 1-bit TIFF with
// palette entry 0 black; Photo CD refused; resizing files with fit.

#include "media/isimage.h"
#include "media/picturereaders.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Four quadrants of clear colours, so a written picture's colours can be checked.
void Quadrants(CISImageEx &picture, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, x < w / 2 ? (y < h / 2 ? Qt::red : Qt::blue) : (y < h / 2 ? Qt::green : Qt::white));
    picture.SetImage(img);
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(PictureWriters, EveryKindIsWrittenAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CISImageEx source;
    Quadrants(source, 40, 20);
    struct Case
    {
        unsigned kind;
        const char *file;
        unsigned readKind;
        int tolerance;   // colour difference allowed (lossy or quantised)
    };
    const Case cases[] = {
        {CISImageEx::kJpeg, "a.jpg", CISImageEx::kJpeg, 40},
        {CISImageEx::kJpegGrey, "b.jpg", CISImageEx::kJpegGrey, -1},
        {CISImageEx::kBmp, "c.bmp", CISImageEx::kBmp, 0},
        {CISImageEx::kBmp8, "d.bmp", CISImageEx::kBmp8, 8},
        {CISImageEx::kPcx, "e.pcx", CISImageEx::kPcx, 0},
        {CISImageEx::kPcx8, "f.pcx", CISImageEx::kPcx8, 8},
        {CISImageEx::kPng, "g.png", CISImageEx::kPng, 0},
        {CISImageEx::kPng8, "h.png", CISImageEx::kPng8, 8},
        {CISImageEx::kTiff, "i.tif", CISImageEx::kTiff, 0},
        {CISImageEx::kTiff8, "j.tif", CISImageEx::kTiff8, 8},
        {CISImageEx::kTga, "k.tga", CISImageEx::kTga, 0},
        {CISImageEx::kTga8, "l.tga", CISImageEx::kTga, 8},   // written as true colour
        {CISImageEx::kPsd, "m.psd", CISImageEx::kPsd, 0},
        {CISImageEx::kPsd8, "n.psd", CISImageEx::kPsd8, 8},
        {CISImageEx::kTiff1, "o.tif", CISImageEx::kTiff1, -1},
        {CISImageEx::kPng1, "p.png", CISImageEx::kPng1, -1},
        {CISImageEx::kBmp1, "q.bmp", CISImageEx::kBmp1, -1},
        {CISImageEx::kWbmp, "r.wbmp", CISImageEx::kWbmp, -1},
#ifdef LINDOREL_HAVE_LIBWMF
        {CISImageEx::kWmf, "s.wmf", CISImageEx::kWmf, 60},
#endif
#ifdef LINDOREL_HAVE_EMF2SVG
        {CISImageEx::kEmf, "t.emf", CISImageEx::kEmf, 60},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        ASSERT_EQ(source.SaveFile(path, c.kind), CISImageEx::kOk);
        EXPECT_EQ(CISImageEx::KindFromContents(path), c.readKind);
        CISImageEx back;
        ASSERT_EQ(back.LoadFile(path, CISImageEx::kNone, 0, true), CISImageEx::kOk);
        if (c.kind != CISImageEx::kWmf && c.kind != CISImageEx::kEmf)
            EXPECT_EQ(back.GetSize(), Size(40, 20));
        else
            EXPECT_NEAR(double(back.Width()) / back.Height(), 2.0, 0.15);
        const QImage img = back.ToQImage();
        const int bx = img.width() * 3 / 4, by = img.height() * 3 / 4;   // white quadrant
        EXPECT_TRUE(Near(img.pixel(bx, by), qRgb(255, 255, 255), 20)) << std::hex << img.pixel(bx, by);
        if (c.tolerance >= 0) {
            EXPECT_TRUE(Near(img.pixel(img.width() / 4, img.height() / 4), qRgb(255, 0, 0), c.tolerance));
            EXPECT_TRUE(Near(img.pixel(img.width() / 4, by), qRgb(0, 0, 255), c.tolerance));
        }
        // The same bytes through memory, and the size measured first.
        QByteArray bytes;
        ASSERT_EQ(source.SaveToMemory(&bytes, c.kind), CISImageEx::kOk);
        EXPECT_EQ(source.GetEncodedSize(c.kind), bytes.size());
        if (c.kind != CISImageEx::kTiff && c.kind != CISImageEx::kTiff8 && c.kind != CISImageEx::kTiff1) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
    }
}

TEST(PictureWriters, ResolutionRecordsAndRefusedKinds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 300-dpi JPEG saved as PNG carries 11811 pixels per metre.
    CISImageEx source;
    Quadrants(source, 30, 20);
    source.saveXRes = source.saveYRes = 300;
    source.saveResUnit = 2;
    const QString jpeg = dir.filePath(QStringLiteral("300.jpg"));
    ASSERT_EQ(source.SaveFile(jpeg, CISImageEx::kJpeg), CISImageEx::kOk);
    CISImageEx loaded;
    ASSERT_EQ(loaded.LoadFile(jpeg), CISImageEx::kOk);
    EXPECT_EQ(loaded.readXRes, 300);
    QByteArray png;
    ASSERT_EQ(loaded.SaveToMemory(&png, CISImageEx::kPng), CISImageEx::kOk);
    const qsizetype phys = png.indexOf("pHYs");
    ASSERT_GT(phys, 0);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys + 4), 11811u);
    EXPECT_EQ(loaded.GetResolutionInfo(CISImageEx::kPng).x, 11811.0);
    EXPECT_EQ(loaded.GetResolutionInfo(CISImageEx::kTiff).unit, 2);

    // A fresh picture (no unit) saved as BMP: no resolution.
    CISImageEx fresh;
    Quadrants(fresh, 10, 10);
    QByteArray bmp;
    ASSERT_EQ(fresh.SaveToMemory(&bmp, CISImageEx::kBmp), CISImageEx::kOk);
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 38), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 42), 0);
    // An explicit resolution applies to that write only.
    const Size dpi(150, 150);
    ASSERT_EQ(fresh.SaveFile(dir.filePath(QStringLiteral("150.bmp")), CISImageEx::kNone, &dpi), CISImageEx::kOk);
    EXPECT_EQ(fresh.saveResUnit, 1);
    CISImageEx back;
    ASSERT_EQ(back.LoadFile(dir.filePath(QStringLiteral("150.bmp"))), CISImageEx::kOk);
    EXPECT_EQ(back.readXRes, 150);

    // Photo CD is not written; nothing is created; empty pictures and unknown extensions refused.
    for (const unsigned kind : {unsigned(CISImageEx::kPhotoCd)}) {
        const QString path = dir.filePath(QStringLiteral("no%1").arg(kind));
        EXPECT_EQ(fresh.SaveFile(path, kind), CISImageEx::kCannotWrite);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(fresh.GetEncodedSize(kind), 0);
    }
    EXPECT_FALSE(CISImageEx::ErrorText(CISImageEx::kCannotWrite).isEmpty());
    EXPECT_EQ(fresh.SaveFile(dir.filePath(QStringLiteral("x.unknown"))), CISImageEx::kBadParam);
    CISImageEx empty;
    EXPECT_EQ(empty.SaveFile(dir.filePath(QStringLiteral("e.png"))), CISImageEx::kBadParam);
    EXPECT_TRUE(empty.EncodeToBuffer(CISImageEx::kPng).isEmpty());
}

TEST(PictureWriters, TwoColourKindsFollowTheThreshold)
{
    // Light grey is white, dark grey black, whatever the source depth.
    QImage img(4, 1, QImage::Format_RGB888);
    img.setPixelColor(0, 0, QColor(230, 230, 230));
    img.setPixelColor(1, 0, QColor(20, 20, 20));
    img.setPixelColor(2, 0, Qt::white);
    img.setPixelColor(3, 0, Qt::black);
    CISImageEx rgb;
    rgb.SetImage(img);
    CISImageEx eight;
    ASSERT_EQ(rgb.To8Bit(eight), CISImageEx::kOk);
    for (const CISImageEx *source : {&rgb, &eight}) {
        QByteArray wbmp;
        ASSERT_EQ(source->SaveToMemory(&wbmp, CISImageEx::kWbmp), CISImageEx::kOk);
        CISImageEx back;
        ASSERT_EQ(back.LoadFromMemory(wbmp, CISImageEx::kWbmp), CISImageEx::kOk);
        const QImage b = back.ToQImage();
        EXPECT_EQ(b.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(b.pixel(1, 0) & 0xFFFFFF, 0u);
        EXPECT_EQ(b.pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
    // 1-bit TIFF: palette entry 0 black.
    QTemporaryDir dir;
    const QString tif = dir.filePath(QStringLiteral("one.tif"));
    ASSERT_EQ(rgb.SaveFile(tif, CISImageEx::kTiff1), CISImageEx::kOk);
    CISImageEx back;
    ASSERT_EQ(back.LoadFile(tif), CISImageEx::kOk);
    EXPECT_EQ(back.GetDepth(), 1u);
    EXPECT_EQ(back.ToQImage().pixel(3, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(back.ToQImage().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PictureWriters, ResizeImageFileFitsInsideTheBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        QSize picture;
        QSize box;
        bool fit;
        Size written;
    };
    const Case cases[] = {
        {QSize(4000, 3000), QSize(800, 800), true, Size(800, 600)},
        {QSize(600, 400), QSize(800, 800), true, Size(600, 400)},
        {QSize(300, 900), QSize(800, 600), true, Size(200, 600)},
        {QSize(600, 400), QSize(100, 100), false, Size(100, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture.width());
        QImage img(c.picture, QImage::Format_RGB888);
        img.fill(Qt::darkGreen);
        const QString src = dir.filePath(QStringLiteral("src.png"));
        ASSERT_TRUE(QImageWriter(src, "png").write(img));
        const QString out = dir.filePath(QStringLiteral("out.jpg"));
        Size written;
        ASSERT_TRUE(ResizeImageFile(src, out, c.box.width(), c.box.height(), c.fit, CISImageEx::kNone, &written,
                                    CISImageEx::kJpeg));
        EXPECT_EQ(written, c.written);
        CISImageEx back;
        ASSERT_EQ(back.LoadFile(out), CISImageEx::kOk);
        EXPECT_EQ(back.GetSize(), c.written);
    }
    Size none(1, 1);
    EXPECT_FALSE(ResizeImageFile(dir.filePath(QStringLiteral("missing.png")), dir.filePath(QStringLiteral("x.png")),
                                 10, 10, true, CISImageEx::kNone, &none, CISImageEx::kNone));
    EXPECT_EQ(none, Size());
}
