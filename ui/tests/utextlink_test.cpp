#include "ui/utextlink.h"

#include "ui/colours.h"
#include "ui/fontsettings.h"
#include "ui/syscolour.h"
#include "uitestsupport.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {

class RecordingLinkSink : public CUTextLinkSink
{
public:
    void OnLinkKeyDown(CUTextLink *, int key, int, int) override { events.push_back("key " + std::to_string(key)); }
    void OnLinkButtonDown(CUTextLink *, int, int x, int y) override
    {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnLinkClicked(CUTextLink *, int, int, int) override { events.push_back("clicked"); }
    std::vector<std::string> events;
};

class TextLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Col_Init();
        InitFontSettings();
        parent.resize(300, 100);
        parent.show();
        ASSERT_TRUE(link.Create(&parent, false, QRect(100, 10, 10, 10), &sink));
        link.SetText(QStringLiteral("Open project"));
    }
    RecordingLinkSink sink;
    QWidget parent;
    CUTextLink link;
};

TEST_F(TextLinkTest, SetText_FitsTheText)
{
    const QFontMetricsF metrics(*GetPrefFont(FontLink), &link);
    EXPECT_EQ(link.objectName(), QStringLiteral("-1"));
    EXPECT_EQ(link.geometry(),
              QRect(100, 10, int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Open project")))) + 8,
                    int(std::ceil(metrics.height())) + 4));
}

// The same text again neither resizes nor repaints.
TEST_F(TextLinkTest, SameText_NoRepaint)
{
    QApplication::processEvents();
    const int paints = link.PaintCount();
    const QRect before = link.geometry();
    link.SetText(QStringLiteral("Open project"));
    QApplication::processEvents();
    EXPECT_EQ(link.PaintCount(), paints);
    EXPECT_EQ(link.geometry(), before);
    link.SetText(QStringLiteral("Open project"), true, false, true);   // forced
    QApplication::processEvents();
    EXPECT_GT(link.PaintCount(), paints);
}

TEST_F(TextLinkTest, RightAligned_GrowsToTheLeft)
{
    link.SetText(QStringLiteral("A"), true, true);
    const int right = link.geometry().x() + link.geometry().width();
    link.SetText(QStringLiteral("A much longer text"), true, true);
    EXPECT_EQ(link.geometry().x() + link.geometry().width(), right);
    EXPECT_LT(link.geometry().x(), 100);
}

TEST_F(TextLinkTest, MouseAndKeys_ReachTheSink)
{
    EXPECT_FALSE(link.PaintFont().underline());
    UiTest::MouseMove(&link, QPoint(5, 5));
    EXPECT_TRUE(link.IsHot());
    EXPECT_TRUE(link.PaintFont().underline());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 6));
    link.setFocus();
    QTest::keyClick(&link, Qt::Key_Return);
    UiTest::Leave(&link);
    EXPECT_FALSE(link.IsHot());
    EXPECT_EQ(sink.events, (std::vector<std::string>{"down 5,6", "clicked", "key " + std::to_string(Qt::Key_Return)}));
}

// A link that is not clickable never calls the sink on mouse buttons and is
// never drawn underlined.
TEST_F(TextLinkTest, NotClickable_NoButtonsNoUnderline)
{
    link.SetClickable(false);
    link.SetAlwaysUnderline(true);
    UiTest::MouseMove(&link, QPoint(5, 5));
    EXPECT_FALSE(link.PaintFont().underline());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(TextLinkTest, Colours_FromTheColourTable)
{
    EXPECT_EQ(link.TextColour(), Col_QColor(51));
    link.SetAlternateLook(true);
    EXPECT_EQ(link.TextColour(), Col_QColor(52));
    EXPECT_EQ(link.BackgroundColour(), UtGetSysQColor(SysBtnFace));
    CUTextLink tableBackground;
    ASSERT_TRUE(tableBackground.Create(&parent, true, QRect(0, 0, 10, 10), nullptr, CUTextLink::ColourTable, 22));
    EXPECT_EQ(tableBackground.BackgroundColour(), Col_QColor(22));
    const QImage image = LindorelTest::GrabImage(tableBackground);   // no text: all background
    EXPECT_EQ(image.pixelColor(0, 0), Col_QColor(22));
}

// A text line with an empty caption is one continuous etched line.
TEST(TextLine, EmptyCaption_OneContinuousLine)
{
    QWidget parent;
    CUTextLine line;
    ASSERT_TRUE(line.Create(&parent, QRect(0, 0, 120, 20)));
    line.SetFont(QFont(QStringLiteral("Sans"), 10));
    const int y = line.CaptionHeight() / 2;
    QImage image = LindorelTest::GrabImage(line);
    const QRgb shadow = UtGetSysQColor(SysBtnShadow).rgb();
    for (int x = 1; x < 119; ++x)
        ASSERT_EQ(image.pixel(x, y), shadow) << x;
    line.SetText(QStringLiteral("Details"));
    image = LindorelTest::GrabImage(line);
    // The caption interrupts the line after the indent.
    const int inside = line.CaptionIndent() + line.CaptionWidth() / 2;
    EXPECT_NE(image.pixel(inside, y), shadow);
    EXPECT_EQ(image.pixel(1, y), shadow);
}

TEST(TextLine, CreateOverControl_TakesTheLabelsPlace)
{
    QWidget parent;
    auto *label = new QLabel(QStringLiteral("&Options"), &parent);
    label->setObjectName(QStringLiteral("1021"));
    label->setGeometry(5, 6, 200, 18);
    CUTextLine line;
    ASSERT_TRUE(line.CreateOverControl(&parent, 1021));
    EXPECT_EQ(line.geometry(), QRect(5, 6, 200, 18));
    EXPECT_EQ(line.Text(), QStringLiteral("Options"));
    EXPECT_EQ(parent.findChild<CUTextLine *>(QStringLiteral("1021")), &line);
    EXPECT_FALSE(line.CreateOverControl(&parent, 9999));
}

} // namespace
