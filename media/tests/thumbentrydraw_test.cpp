// A thumbnail entry drawn into cells of odd shapes: aligned at its own height
// or stretched, fitted with its aspect kept, never enlarged, with a shadow;
// checked pixel by pixel on an image.

#include "media/thumbloader.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRgb kRed = qRgb(220, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

std::unique_ptr<CThumbEntry> Entry(int width, int height)
{
    auto entry = std::make_unique<CThumbEntry>();
    entry->thumbnail = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    entry->thumbnail->fill(kRed);
    return entry;
}

QImage Canvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(kWhite);
    return canvas;
}

bool IsRed(const QImage &image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return qRed(c) > 180 && qGreen(c) < 40 && qBlue(c) < 40;
}

// The columns [first, last] of row y that are red.
std::pair<int, int> RedSpan(const QImage &image, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (IsRed(image, x, y)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

std::pair<int, int> RedSpanDown(const QImage &image, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (IsRed(image, x, y)) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

TEST(ThumbEntryDraw, Aligned_AtOwnHeight_LeftCentreRight)
{
    struct Case
    {
        int pictureWidth;
        int alignment;
        int first;
        int last;
    };
    // Cell x 10..109 (100 wide), 60 high.
    const Case cases[] = {
        {40, 0, 10, 49},
        {40, 1, 40, 79},
        {40, 2, 70, 109},
        // Wider than the cell, same height: not resized; right-aligned stays at the left edge.
        {150, 2, 10, 159},
        {150, 0, 10, 159},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pictureWidth * 10 + c.alignment);
        auto entry = Entry(c.pictureWidth, 60);
        QImage canvas = Canvas(200, 80);
        {
            QPainter p(&canvas);
            entry->DrawAligned(p, Rect(10, 10, 110, 70), c.alignment);
        }
        EXPECT_EQ(RedSpan(canvas, 40), std::make_pair(c.first, c.last));
        EXPECT_EQ(RedSpanDown(canvas, c.first), std::make_pair(10, 69));
    }
}

TEST(ThumbEntryDraw, Aligned_OtherHeight_StretchedToTheCell)
{
    auto entry = Entry(30, 90);   // tall and narrow into a wide, low cell
    QImage canvas = Canvas(200, 80);
    {
        QPainter p(&canvas);
        entry->DrawAligned(p, Rect(20, 5, 180, 45), 1);
    }
    EXPECT_EQ(RedSpan(canvas, 25), std::make_pair(20, 179));
    EXPECT_EQ(RedSpanDown(canvas, 100), std::make_pair(5, 44));
}

TEST(ThumbEntryDraw, Fitted_ShrinksKeepingAspectAndCentres)
{
    struct Case
    {
        int pw, ph;          // picture
        Rect cell;
        Rect expected;       // where the red lands
    };
    const Case cases[] = {
        // Wide picture into a square: width decides, 100 x 25 centred.
        {200, 50, Rect(0, 0, 100, 100), Rect(0, 37, 100, 62)},
        // Tall picture into a wide cell: height decides, 20 x 60.
        {40, 120, Rect(10, 10, 210, 70), Rect(100, 10, 120, 70)},
        // Both limits: height first, then still too wide.
        {300, 200, Rect(0, 0, 90, 150), Rect(0, 45, 90, 105)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pw * 1000 + c.ph);
        auto entry = Entry(c.pw, c.ph);
        QImage canvas = Canvas(240, 170);
        {
            QPainter p(&canvas);
            entry->DrawFitted(p, c.cell);
        }
        const int midY = (c.expected.top + c.expected.bottom) / 2;
        const int midX = (c.expected.left + c.expected.right) / 2;
        EXPECT_EQ(RedSpan(canvas, midY), std::make_pair(c.expected.left, c.expected.right - 1));
        EXPECT_EQ(RedSpanDown(canvas, midX), std::make_pair(c.expected.top, c.expected.bottom - 1));
        // The picture keeps to its cell.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (IsRed(canvas, x, y))
                    ASSERT_TRUE(c.cell.Contains(x, y)) << x << "," << y;
    }
}

TEST(ThumbEntryDraw, Fitted_SmallPicture_OwnSizeCentredWithShadow)
{
    auto entry = Entry(20, 10);
    QImage canvas = Canvas(100, 100);
    {
        QPainter p(&canvas);
        entry->DrawFitted(p, Rect(0, 0, 100, 100));
    }
    EXPECT_EQ(RedSpan(canvas, 50), std::make_pair(40, 59));
    EXPECT_EQ(RedSpanDown(canvas, 50), std::make_pair(45, 54));
    // A shadow below and right of the picture; the far corner stays white.
    const QRgb below = canvas.pixel(50, 57);
    const QRgb right = canvas.pixel(62, 50);
    EXPECT_LT(qGray(below), 250);
    EXPECT_LT(qGray(right), 250);
    EXPECT_FALSE(IsRed(canvas, 50, 57));
    EXPECT_EQ(canvas.pixel(5, 5), kWhite);
}

TEST(ThumbEntryDraw, NoPicture_DrawsNothing_FreePictureDropsIt)
{
    auto entry = Entry(20, 20);
    entry->FreePicture();
    EXPECT_EQ(entry->thumbnail, nullptr);
    entry->FreePicture();   // twice is harmless
    QImage canvas = Canvas(50, 50);
    {
        QPainter p(&canvas);
        entry->DrawFitted(p, Rect(0, 0, 50, 50));
        entry->DrawAligned(p, Rect(0, 0, 50, 50), 1);
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(canvas.pixel(x, y), kWhite);
}
