#include "core/ui/utdraw.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

TEST(UtDraw, AverageWidths_Formulas)
{
    const QFontMetrics fm(QFont("Sans", 10));
    EXPECT_EQ(UtAverageCharWidth(fm),
              (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    EXPECT_EQ(UtAverageDigitWidth(fm), (fm.horizontalAdvance("23456789") + 4) / 8);
}

// The panels' measures follow from the three text heights.
TEST(UtDraw, LayoutMetrics_Table)
{
    struct Case { int h8, h10, icon, gap, buttonWidth, buttonHeight, margin; };
    const Case cases[] = {
        {11, 13, 10, 5, 17, 16, 1}, {14, 18, 15, 6, 23, 22, 2}, {17, 21, 17, 7, 27, 25, 2},
        {21, 27, 20, 9, 35, 32, 3}, {32, 40, 30, 13, 52, 48, 5}, {3, 4, 10, 5, 13, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h8);
        const UtLayoutMetrics m = UtComputeLayoutMetrics(96, c.h8, c.h10, 12);
        EXPECT_EQ(m.iconSize, c.icon);
        EXPECT_EQ(m.gap, c.gap);
        EXPECT_EQ(m.smallGap, c.gap / 5);
        EXPECT_EQ(m.buttonWidth, c.buttonWidth);
        EXPECT_EQ(m.buttonHeight, c.buttonHeight);
        EXPECT_EQ(m.buttonMargin, c.margin);
    }
    UtResetLayoutMetrics();
    const UtLayoutMetrics &first = UtInitLayoutMetrics();
    EXPECT_TRUE(first.set);
    EXPECT_GE(first.h8, 8);
    EXPECT_EQ(&UtInitLayoutMetrics(), &first);
}

// The grip's lowest, rightmost dot ends exactly at the rectangle's right and bottom.
TEST(UtDraw, SizeGrip_EndsAtCorner)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        UtDrawSizeGrip(&p, Rect(0, 0, 16, 16));
    }
    EXPECT_NE(image.pixel(15, 15), 0u);  // last pixel inside (right/bottom exclusive)
    EXPECT_EQ(image.pixel(16, 16), 0u);  // nothing outside
    EXPECT_EQ(image.pixel(2, 2), 0u);    // the triangle leaves the top-left empty
    EXPECT_NE(image.pixel(5, 13), 0u);   // third dot of the bottom row
    QImage empty(10, 10, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    {
        QPainter p(&empty);
        UtDrawSplitGrip(&p, Rect(5, 5, 5, 9)); // empty rectangle: nothing drawn
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(empty.pixel(x, y), 0u);
}

TEST(UtDraw, BitmapStrip_CellsAndBounds)
{
    QTemporaryDir dir;
    QImage strip(48, 16, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = dir.filePath("strip.png");
    ASSERT_TRUE(strip.save(path));
    QIcon icon;
    ASSERT_TRUE(UtLoadIconFromBitmapStrip(&icon, path, 1, 16, 16));
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_FALSE(UtLoadIconFromBitmapStrip(&icon, path, 3, 16, 16));
    EXPECT_FALSE(UtLoadIconFromBitmapStrip(&icon, dir.filePath("none.png"), 0, 16, 16));
    EXPECT_EQ(UtLoadImageStrip(path, 16, 16).size(), 3);
}

} // namespace
