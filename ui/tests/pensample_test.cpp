// The line sample of the line pages: its width text and where the line goes.

#include "ui/pensample.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(PenWidthSample, WidthTexts)
{
    const struct
    {
        int width;
        const char16_t *text;
    } cases[] = {{0, u"hairline"}, {-3, u"hairline"}, {1, u"\u00BC pt"}, {2, u"\u00BD pt"},
                 {6, u"1\u00BD pt"}, {9, u"2\u00BC pt"}, {8, u"2 pt"}};
    for (const auto &c : cases)
        EXPECT_EQ(PenWidthSampleText(c.width), QString::fromUtf16(c.text)) << c.width;
}

TEST(PenWidthSample, DrawsALineAcrossTheMiddle)
{
    const auto draw = [](int width, int style, bool text) {
        QImage img(200, 21, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        DrawPenWidthSample(p, QRect(0, 0, 200, 21), 0x0000ff, width, style, text);
        p.end();
        return img;
    };
    const QImage solid = draw(4, 0, false);
    EXPECT_EQ(solid.pixel(100, 10), qRgb(255, 0, 0)) << "red (0x0000ff as the files keep colours)";
    EXPECT_EQ(solid.pixel(100, 2), qRgb(255, 255, 255));
    EXPECT_EQ(solid.pixel(2, 10), qRgb(255, 0, 0));
    const QImage none = draw(-1, 0, true);
    EXPECT_EQ(none.pixel(100, 10), qRgb(255, 255, 255)) << "a negative width draws nothing";
    const QImage noStyle = draw(4, 2, false);
    EXPECT_EQ(noStyle.pixel(100, 10), qRgb(255, 255, 255));
    // With text the line starts after it.
    const QImage withText = draw(4, 0, true);
    EXPECT_EQ(withText.pixel(199 - 4, 9), qRgb(255, 0, 0));
    bool lineAtLeft = false;
    for (int y = 0; y < 21; ++y)
        lineAtLeft = lineAtLeft || withText.pixel(1, y) == qRgb(255, 0, 0);
    EXPECT_FALSE(lineAtLeft);
    // Dotted: gaps along the line.
    const QImage dotted = draw(8, 1, false);
    int gaps = 0;
    for (int x = 0; x < 200; ++x)
        gaps += dotted.pixel(x, 10) == qRgb(255, 255, 255);
    EXPECT_GT(gaps, 20);
}
