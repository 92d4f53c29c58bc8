#include "ui/ubutton.h"

#include "ui/uiimages.h"
#include "uitestsupport.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace {

class RecordingButtonSink : public CUButtonSink
{
public:
    void OnButtonPressed(CUButton *) override { events.push_back("pressed"); }
    void OnButtonClicked(CUButton *) override { events.push_back("clicked"); }
    bool OnButtonMayPress(CUButton *) override
    {
        events.push_back("may");
        return mayPress;
    }
    bool OnButtonEraseBkgnd(CUButton *, ColorRef *colour) override
    {
        *colour = Rgb(0, 128, 0);
        return fillBackground;
    }
    void OnButtonMouseLeft(CUButton *b) override
    {
        events.push_back(b->IsInLeaveCallback() ? "left(in callback)" : "left");
    }
    std::vector<std::string> events;
    bool mayPress = true;
    bool fillBackground = false;
};

class UButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::UseSourceImages();
        parent.resize(200, 100);
        parent.show();
    }
    CUButton *make(int options, int image = ImgKitAdd, int kind = 1, int second = 0, int third = 0)
    {
        auto *b = new CUButton;
        if (!b->Create(QRect(10, 10, 24, 24), &parent, 1234, &sink, 16, 16, image, kind, options, second, third)) {
            delete b;
            return nullptr;
        }
        return b;
    }
    RecordingButtonSink sink;
    QWidget parent;
};

TEST_F(UButtonTest, Create_SetsIdAndFailsWithoutParentOrPicture)
{
    CUButton *b = make(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName(), QStringLiteral("1234"));
    CUButton orphan;
    EXPECT_FALSE(orphan.Create(QRect(0, 0, 10, 10), nullptr, 1, &sink, 16, 16, ImgKitAdd, 1, 0));
    CUButton missing;
    EXPECT_FALSE(missing.Create(QRect(0, 0, 10, 10), &parent, 1, &sink, 16, 16, 424242, 1, 0));
    EXPECT_EQ(missing.Sink(), nullptr);
    CUButton swatch;   // a swatch needs no picture
    EXPECT_TRUE(swatch.Create(QRect(0, 0, 10, 10), &parent, 1, &sink, 0, 0, 0, 1, CUButton::OptSwatch));
}

TEST_F(UButtonTest, Click_PressThenRelease)
{
    CUButton *b = make(0);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), CUButton::StatePressed);
    EXPECT_TRUE(b->IsPressing());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), CUButton::StateUp);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"may", "pressed", "clicked"}));
}

// Leaving while pressed shows the up look and gives no click; coming back
// before the release shows the pressed look again.
TEST_F(UButtonTest, Press_LeaveAndReenter)
{
    CUButton *b = make(0);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    UiTest::MouseMove(b, QPoint(100, 100), Qt::LeftButton);
    EXPECT_EQ(b->State(), CUButton::StateUp);
    UiTest::MouseMove(b, QPoint(6, 6), Qt::LeftButton);
    EXPECT_EQ(b->State(), CUButton::StatePressed);
    UiTest::MouseMove(b, QPoint(100, 100), Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"may", "pressed"}));
    EXPECT_FALSE(b->IsPressing());
}

// The hot latch keeps a drop-down button lit after its click until the
// owner schedules the reset, which happens on the next pass of the loop.
TEST_F(UButtonTest, HotLatch_StaysHotUntilReset)
{
    CUButton *b = make(CUButton::OptHotLatch);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), CUButton::StateHot);
    QTest::qWait(20);
    EXPECT_EQ(b->State(), CUButton::StateHot);
    b->ScheduleHotReset();
    EXPECT_TRUE(b->IsHoverTimerRunning());
    QTRY_COMPARE_WITH_TIMEOUT(b->State(), int(CUButton::StateUp), 1000);
    EXPECT_FALSE(b->IsHoverTimerRunning());
    // A button without the latch ignores the reset.
    CUButton *plain = make(0);
    plain->ScheduleHotReset();
    EXPECT_FALSE(plain->IsHoverTimerRunning());
}

TEST_F(UButtonTest, MayPressFalse_NoPressedLookNoClick)
{
    CUButton *b = make(0);
    sink.mayPress = false;
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), CUButton::StateUp);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"may"}));
}

TEST_F(UButtonTest, Disabled_IgnoresMouseAndReturnsToUp)
{
    CUButton *b = make(0, ImgKitAdd);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    b->setEnabled(false);   // ends the press
    EXPECT_EQ(b->State(), CUButton::StateDisabled);
    EXPECT_FALSE(b->IsPressing());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"may", "pressed"}));
    b->setEnabled(true);
    EXPECT_EQ(b->State(), CUButton::StateUp);
}

TEST_F(UButtonTest, SpaceKey_Clicks)
{
    CUButton *b = make(0);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_A);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"clicked"}));
}

// Link style: no pressed look, the release clicks, leaving is reported and
// the owner may fill the background.
TEST_F(UButtonTest, LinkStyle_ClickLeaveAndBackground)
{
    CUButton *b = make(CUButton::OptLink, ImgHistoryBack, 1, ImgHistoryBackDisabled, ImgHistoryBackHot);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    UiTest::MouseMove(b, QPoint(3, 3));
    EXPECT_TRUE(b->IsTracking());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, 3));
    UiTest::Leave(b);
    EXPECT_FALSE(b->IsTracking());
    EXPECT_EQ(sink.events, (std::vector<std::string>{"clicked", "left(in callback)"}));
    sink.fillBackground = true;
    const QImage image = LindorelTest::GrabImage(b);
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 128, 0));
}

// A black swatch is outlined in white; a hollow one shows no fill.
TEST_F(UButtonTest, Swatch_OutlineAndHollow)
{
    auto *b = new CUButton;
    ASSERT_TRUE(b->Create(QRect(0, 0, 40, 40), &parent, 7, &sink, 0, 0, 0, 1, CUButton::OptSwatch));
    b->SetColor(Rgb(0, 0, 0));
    QImage image = LindorelTest::GrabImage(b);
    // The swatch spans 10..29: its outline runs along x = 10.
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::black));
    b->SetColor(Rgb(255, 0, 0));
    image = LindorelTest::GrabImage(b);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::black));
    b->SetNoColor(true);
    EXPECT_TRUE(b->HasNoColor());
    image = LindorelTest::GrabImage(b);
    EXPECT_NE(image.pixelColor(20, 20), QColor(Qt::red));
    b->SetColor(Rgb(255, 0, 0));
    EXPECT_FALSE(b->HasNoColor());
}

} // namespace
