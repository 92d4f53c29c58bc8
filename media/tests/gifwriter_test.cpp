// The GIF writer: pictures of every palette size (2 to 256 colours), and
// pictures long enough that the coder's table fills and starts again, read
// back by Qt's own GIF reader pixel for pixel; the whole road through
// CISImageEx::SaveFile for a 24-bit picture.

#include "media/isimage.h"
#include "media/picturewriters.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage ReadGif(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

// An indexed picture of the given colours with noisy pixels (so the coder's
// table fills) or a few runs.
QImage Indexed(int w, int h, int colours, bool noise)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb((i * 37) % 256, (i * 91) % 256, 255 - i);
    image.setColorTable(table);
    QRandomGenerator random(colours * 7 + w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, noise ? random.bounded(colours) : ((x / 5 + y / 3) % colours));
    return image;
}

TEST(GifWriter, EveryPaletteSize_ReadBackPixelForPixel)
{
    struct Case
    {
        int w, h, colours;
        bool noise;
    };
    const Case cases[] = {
        {1, 1, 2, false},  {7, 3, 2, true},     {16, 16, 3, true},   {33, 17, 16, true},
        {64, 48, 17, false}, {300, 200, 256, true}, {512, 512, 5, true}, {1000, 3, 256, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " colours " << c.colours);
        const QImage image = Indexed(c.w, c.h, c.colours, c.noise);
        const QByteArray bytes = PictureWriters::WriteGif(image);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.startsWith("GIF89a"));
        EXPECT_EQ(bytes.back(), char(0x3B));
        const QImage back = ReadGif(bytes);
        ASSERT_FALSE(back.isNull());
        ASSERT_EQ(back.size(), image.size());
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                wrong += back.pixel(x, y) != image.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(PictureWriters::WriteGif(QImage()).isEmpty());
}

TEST(GifWriter, SaveFile_TwentyFourBitPictureReducedAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixelColor(x, y, x < 20 ? (y < 15 ? Qt::red : Qt::blue) : (y < 15 ? Qt::green : Qt::white));
    CISImageEx picture;
    picture.SetImage(img);
    const QString path = dir.filePath(QStringLiteral("quadrants.gif"));
    ASSERT_EQ(picture.SaveFile(path), CISImageEx::kOk);
    EXPECT_GT(picture.GetEncodedSize(CISImageEx::kGif), 0);
    CISImageEx back;
    ASSERT_EQ(back.LoadFile(path), CISImageEx::kOk);
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    const QImage shown = back.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(37, 2), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(2, 27), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(37, 27), qRgb(255, 255, 255));
}

} // namespace
