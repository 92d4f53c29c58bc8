// Range slider: the range invariant, thumb and range drags with snapping and
// the minimum span; the size grip taking a placeholder's place.

#include "ui/rangeslider.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct SliderSink : CUSliderSink
{
    int changes = 0;
    int destroyed = 0;
    void OnSliderChanged(CUSlider *) override { ++changes; }
    void OnSliderDestroyed(CUSlider *) override { ++destroyed; }
};

class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(700, 80);
        ASSERT_TRUE(slider->Create(&host, &sink, nullptr, Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 0, 255),
                                   Rect(0, 0, 640, 60)));
        slider->SetRange(1700, 2000);
        slider->SetValueAndSpan(1900, 50, false);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Drags a part from its centre to the x of a number.
    void drag(const QRect &from, int toNumber)
    {
        const QPoint start = from.center();
        const int dx = slider->PositionOf(toNumber) - (from.left() + from.width() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, start + QPoint(dx / 2, 0));
        QTest::mouseMove(slider, start + QPoint(dx, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
    SliderSink sink;
    QWidget host;
    CUSlider *slider = new CUSlider; // owned by host
};

} // namespace

TEST(CUSlider_SetRange, KeepsRangeInside)
{
    struct Case { int value, span, min, max, value2, span2; };
    const Case cases[] = {
        {1900, 500, 1800, 2000, 2000, 200}, // span cut, then the value moved up
        {1810, 50, 1800, 2000, 1850, 50},   // range started below the minimum
        {2100, 50, 1800, 2000, 2000, 50},   // above the maximum
        {1900, 50, 1800, 2000, 1900, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        SliderSink sink;   // outlives the host, which destroys the slider
        QWidget host;
        CUSlider *s = new CUSlider;
        ASSERT_TRUE(s->Create(&host, &sink, nullptr, 0, 0, 0, Rect(0, 0, 400, 50)));
        s->SetValueAndSpan(c.value, c.span, false);
        s->SetRange(c.min, c.max);
        EXPECT_EQ(s->Value(), c.value2);
        EXPECT_EQ(s->Span(), c.span2);
        EXPECT_EQ(sink.changes, 0);
    }
    QWidget host;
    EXPECT_FALSE(CUSlider().Create(&host, nullptr, nullptr, 0, 0, 0, Rect()));
}

TEST_F(SliderTest, UpperThumb_SnapsToFivesAboveMinimumSpan)
{
    slider->snapTo5 = true;
    slider->minimumSpan = 20;
    drag(slider->UpperThumbRect(), 1933);
    EXPECT_EQ(slider->Value() % 5, 0);
    EXPECT_NEAR(slider->Value(), 1933, 5);
    EXPECT_EQ(slider->Value() - slider->Span(), 1850); // the lower end stays
    EXPECT_GT(sink.changes, 0);
    // A move that would leave less than the minimum span is ignored.
    const int before = slider->Value();
    drag(slider->UpperThumbRect(), 1700);
    EXPECT_EQ(slider->Value(), before);
    drag(slider->UpperThumbRect(), 1871);
    EXPECT_EQ(slider->Value(), 1870);
    EXPECT_EQ(slider->Span(), 20);
}

TEST_F(SliderTest, LowerThumb_FarLeftStopsAtMinimum)
{
    drag(slider->LowerThumbRect(), 1500);
    EXPECT_EQ(slider->Value(), 1900);
    EXPECT_GE(slider->Value() - slider->Span(), slider->Minimum());
    EXPECT_LE(slider->Value() - slider->Span(), 1702);
}

TEST_F(SliderTest, Range_KeepsSpanAndStopsAtMaximum)
{
    drag(slider->RangeRect(), 2300);
    EXPECT_EQ(slider->Value(), 2000);
    EXPECT_EQ(slider->Span(), 50);
}

TEST_F(SliderTest, Hover_MarksHotPart)
{
    QTest::mouseMove(slider, slider->UpperThumbRect().center());
    EXPECT_EQ(slider->HotPart(), CUSlider::kUpperHot);
    QTest::mouseMove(slider, QPoint(2, 2));
    EXPECT_EQ(slider->HotPart(), CUSlider::kNone);
}

TEST(CUSlider_Destroy, TellsSink)
{
    SliderSink sink;
    {
        QWidget host;
        CUSlider *s = new CUSlider;
        s->Create(&host, &sink, nullptr, 0, 0, 0, Rect(0, 0, 100, 40));
    }
    EXPECT_EQ(sink.destroyed, 1);
}

TEST(CUResizeBox_FromControl, TakesPlaceholderPlace)
{
    QWidget dialog;
    dialog.resize(300, 200);
    QWidget *placeholder = new QWidget(&dialog);
    placeholder->setObjectName(QStringLiteral("1875"));
    placeholder->setGeometry(280, 180, 16, 16);
    auto *grip = new CUResizeBox;
    ASSERT_TRUE(grip->CreateFromControl(&dialog, 1875));
    EXPECT_EQ(grip->geometry(), QRect(280, 180, 16, 16));
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("1875")), nullptr);
    EXPECT_FALSE(CUResizeBox().CreateFromControl(&dialog, 1875));
}
