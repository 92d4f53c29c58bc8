#include "ui/utabctl.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <string>
#include <vector>

namespace {

class RecordingTabSink : public CUTabCtlSink
{
public:
    void TabSelected(CUTabCtl *, int index, int value) override
    {
        events.push_back("selected " + std::to_string(index) + " " + std::to_string(value));
    }
    void TabLeaving(CUTabCtl *, int index) override { events.push_back("leaving " + std::to_string(index)); }
    bool KeyDown(CUTabCtl *, int key, int, int) override { return key == consumeKey; }
    bool ClickOnSelected(CUTabCtl *) override
    {
        events.push_back("reselect");
        return true;
    }
    void BackClicked(CUTabCtl *) override { events.push_back("back"); }
    void ForwardClicked(CUTabCtl *) override { events.push_back("forward"); }
    std::vector<std::string> events;
    int consumeKey = -1;
};

class TabCtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::UseSourceImages();
        parent.resize(500, 200);
        parent.show();
        font = QFont(QStringLiteral("Sans"));
        font.setPixelSize(12);
        ASSERT_TRUE(tabs.CreateWnd(0, 0, QRect(0, 0, 400, 150), &parent, 3001, &font, &sink));
    }
    QPoint centreOf(int index)
    {
        QRect r;
        EXPECT_TRUE(tabs.GetTabRect(index, &r));
        return r.center();
    }
    void addTabs(int n)
    {
        for (int i = 0; i < n; ++i)
            tabs.AddTab(QStringLiteral("Tab number %1").arg(i), 100 + i);
    }
    RecordingTabSink sink;
    QWidget parent;
    QFont font;
    CUTabCtl tabs;
};

// The first tab becomes current without telling the owner; selecting it again
// does nothing unless asked.
TEST_F(TabCtlTest, FirstTab_CurrentWithoutSinkCall)
{
    EXPECT_EQ(tabs.objectName(), QStringLiteral("3001"));
    EXPECT_EQ(tabs.AddTab(QStringLiteral("General")), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.FirstVisible(), 0);
    tabs.SetCurSel(0, false, 7);
    EXPECT_TRUE(sink.events.empty());
    tabs.SetCurSel(0, true, 7);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"selected 0 7"}));
    EXPECT_EQ(tabs.SetCurSel(5), 0);   // out of range: ignored
}

// An empty text still measures as wide as "M" plus the indents.
TEST_F(TabCtlTest, EmptyText_AtLeastAsWideAsM)
{
    tabs.AddTab(QString());
    const QFontMetrics metrics(font);
    EXPECT_EQ(tabs.Tab(0).width, tabs.TextIndent() + tabs.TextIndent() / 2 + metrics.horizontalAdvance(QStringLiteral("M")));
    EXPECT_EQ(tabs.TabHeight(), metrics.height() * 3 / 2);
    EXPECT_EQ(tabs.SlantWidth(), tabs.TabHeight());
    EXPECT_EQ(tabs.TabGap(), tabs.TabHeight() / 2);
}

// Style 0 selects on the release; a press and release on different tabs
// select the tab under the release.
TEST_F(TabCtlTest, Click_SelectsOnRelease)
{
    addTabs(3);
    const QPoint first = centreOf(0);
    const QPoint second = centreOf(1);
    const QPoint third = centreOf(2);
    QTest::mousePress(&tabs, Qt::LeftButton, {}, second);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, third);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"leaving 0", "selected 2 0"}));
    sink.events.clear();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, third);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"reselect"}));
    sink.events.clear();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(first.x(), 120));   // on the page
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(TabCtlTest, Keys_MoveTheSelection)
{
    addTabs(3);
    tabs.setFocus();
    QTest::keyClick(&tabs, Qt::Key_Right);
    QTest::keyClick(&tabs, Qt::Key_Down);
    QTest::keyClick(&tabs, Qt::Key_Right);   // at the end: nothing
    EXPECT_EQ(tabs.GetCurSel(), 2);
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    sink.consumeKey = Qt::Key_Left;
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"leaving 0", "selected 1 1", "leaving 1", "selected 2 1",
                                                     "leaving 2", "selected 1 1"}));
}

// Tabs that overflow the row show both scroll buttons, back disabled and
// forward enabled; after scrolling to the end, forward is disabled.
TEST_F(TabCtlTest, Overflow_ScrollButtons)
{
    addTabs(2);
    EXPECT_FALSE(tabs.ScrollBackButton()->isVisible());
    addTabs(6);
    CUButton *back = tabs.ScrollBackButton();
    CUButton *forward = tabs.ScrollForwardButton();
    ASSERT_TRUE(back->isVisible());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(back->geometry(), QRect(400 - 32, 0, 16, 16));
    for (int i = 0; i < 20 && forward->isEnabled(); ++i)
        QTest::mouseClick(forward, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(back->isEnabled());
    EXPECT_GT(tabs.FirstVisible(), 0);
    int last = -1;
    bool allFit = false;
    bool none = false;
    tabs.FindLastVisible(&last, &allFit, &none, true);
    EXPECT_EQ(last, tabs.Count() - 1);
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(forward->isEnabled());
    // Selecting a tab far to the left scrolls it into view.
    tabs.SetCurSel(1);
    EXPECT_EQ(tabs.FirstVisible(), 1);
    tabs.SetCurSel(0);
    EXPECT_EQ(tabs.FirstVisible(), 0);
    tabs.DeleteAllTabs();
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

// Selecting the last tab scrolls until it is visible.
TEST_F(TabCtlTest, SetCurSel_ScrollsIntoView)
{
    addTabs(8);
    tabs.SetCurSel(7);
    int last = -1;
    bool allFit = false;
    bool none = false;
    tabs.FindLastVisible(&last, &allFit, &none, true);
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(allFit);
    QRect r;
    EXPECT_TRUE(tabs.GetTabRect(7, &r));
    EXPECT_LE(r.x() + r.width(), 400 - 2);
}

// A point in the triangle below a tab's slanted edge belongs to that tab,
// and the current tab wins over its neighbours.
TEST_F(TabCtlTest, HitTest_SlantedEdge)
{
    addTabs(3);
    QRect r0;
    QPoint end0;
    ASSERT_TRUE(tabs.GetTabRect(0, &r0, false, false, &end0));
    const int right = r0.x() + r0.width();
    const int bottomY = r0.y() + r0.height() - 1;
    // Just right of the tab's rectangle, near the bottom: under the slant.
    EXPECT_EQ(tabs.HitTest(right + 2, bottomY), 0);
    // Near the top, right of the rectangle: above the slant, the gap or tab 1.
    EXPECT_NE(tabs.HitTest(right + tabs.SlantWidth() - 1, r0.y() + 1), 0);
    // Where tab 1 starts inside tab 0's slant, the current tab 0 wins.
    QRect r1;
    ASSERT_TRUE(tabs.GetTabRect(1, &r1));
    ASSERT_LT(r1.x(), end0.x());
    EXPECT_EQ(tabs.HitTest(r1.x() + 1, bottomY), 0);
    tabs.SetCurSel(1);
    EXPECT_EQ(tabs.HitTest(r1.x() + 1, bottomY), 1);
    EXPECT_EQ(tabs.HitTest(r1.x() + 1, 100), -1);   // below the row
}

TEST_F(TabCtlTest, HistoryButtons_ReportClicks)
{
    tabs.AddTab(QStringLiteral("One"));
    ASSERT_TRUE(tabs.CreateHistoryButtons());
    CUButton *back = tabs.HistoryBackButton();
    CUButton *forward = tabs.HistoryForwardButton();
    EXPECT_FALSE(back->isEnabled());
    EXPECT_GE(tabs.TabHeight(), 23);
    EXPECT_EQ(back->geometry().topLeft(), QPoint(3, (tabs.TabHeight() - 19) / 2));
    EXPECT_EQ(tabs.CaptionWidth(), forward->geometry().x() + 24 + 6);
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(sink.events.empty());   // disabled
    tabs.EnableBackButton(true);
    tabs.EnableForwardButton(true);
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(forward, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"back", "forward"}));
    QRect r;
    ASSERT_TRUE(tabs.GetTabRect(0, &r));
    EXPECT_EQ(r.x(), tabs.CaptionWidth());
}

TEST_F(TabCtlTest, PageRect_AndMoveTab)
{
    tabs.AddTab(QStringLiteral("A"), 1);
    tabs.AddTab(QStringLiteral("B"), 2);
    QRect page;
    ASSERT_TRUE(tabs.GetPageRect(&page));
    EXPECT_EQ(page.top(), tabs.TabHeight() + 13);   // 0.138 inch at 96 dpi
    EXPECT_EQ(page.left(), 13);
    EXPECT_FALSE(tabs.MoveTab(true));
    EXPECT_TRUE(tabs.MoveTab(false));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(tabs.Tab(1).text, QStringLiteral("A"));
    EXPECT_FALSE(tabs.MoveTab(false));
    EXPECT_EQ(tabs.AddTab(QStringLiteral("Z"), 0, nullptr, 0, false, 0, 1), 0);   // position 1: first
    EXPECT_EQ(tabs.GetCurSel(), 2);   // the current tab stays the same tab
}

// A windowless strip lives in a rectangle of its parent, which forwards the
// mouse and draws it.
TEST(TabCtlWindowless, ParentForwardsClicksAndDraws)
{
    UiTest::UseSourceImages();
    RecordingTabSink sink;
    QWidget parent;
    parent.resize(300, 120);
    CUTabCtl strip;
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(12);
    ASSERT_TRUE(strip.Create(0, 0, QRect(20, 10, 260, 100), &parent, &font, &sink));
    EXPECT_TRUE(strip.IsWindowless());
    EXPECT_EQ(strip.ScrollBackButton()->parentWidget(), &parent);
    strip.AddTab(QStringLiteral("Left"));
    strip.AddTab(QStringLiteral("Right"));
    QRect r;
    ASSERT_TRUE(strip.GetTabRect(1, &r));
    EXPECT_GE(r.x(), 20);
    strip.OnLButtonDown(0, r.center().x(), r.center().y());
    strip.OnLButtonUp(0, r.center().x(), r.center().y());
    EXPECT_EQ(strip.GetCurSel(), 1);
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    strip.Draw(&painter, image.rect());
    painter.end();
    EXPECT_GT(UiTest::DistinctColours(image), 2);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));   // outside the bounds untouched
}

// A shrinkable strip narrowed step by step first shortens the last tabs'
// texts to their first word and "...", then drops their text.
TEST(TabCtlShrink, TextsShortenThenDrop)
{
    UiTest::UseSourceImages();
    RecordingTabSink sink;
    QWidget parent;
    CUTabCtl strip;
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(12);
    ASSERT_TRUE(strip.Create(0, 2, QRect(0, 0, 2000, 100), &parent, &font, &sink));
    strip.AddTab(QStringLiteral("General facts"));
    strip.AddTab(QStringLiteral("Family members"));
    strip.AddTab(QStringLiteral("Source citations"));
    int full = strip.SlantWidth();
    for (int i = 0; i < 3; ++i)
        full += strip.Tab(i).fullWidth + strip.TabGap();
    strip.ShrinkTabs(QRect(0, 0, full + 10, 100));
    EXPECT_EQ(strip.Tab(2).width, strip.Tab(2).fullWidth);
    strip.ShrinkTabs(QRect(0, 0, full - 5, 100));
    EXPECT_EQ(strip.Tab(2).width, strip.Tab(2).shortWidth);
    EXPECT_EQ(strip.Tab(2).shortText, QStringLiteral("Source..."));
    EXPECT_EQ(strip.Tab(0).width, strip.Tab(0).fullWidth);
    strip.ShrinkTabs(QRect(0, 0, 60, 100));
    EXPECT_EQ(strip.Tab(2).width, strip.Tab(2).imageOnlyWidth);
    EXPECT_EQ(strip.Tab(0).width, strip.Tab(0).imageOnlyWidth);
}

// With a neighbour rectangle the strip shares its row until the tabs would
// reach the neighbour, then moves below it.
TEST(TabCtlNeighbour, MovesBelowWhenTabsReachIt)
{
    UiTest::UseSourceImages();
    RecordingTabSink sink;
    QWidget parent;
    parent.resize(600, 300);
    CUTabCtl strip;
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(12);
    ASSERT_TRUE(strip.Create(0, 0, QRect(0, 0, 600, 200), &parent, &font, &sink));
    strip.AddTab(QStringLiteral("One"));
    const QRect neighbour(400, 0, 200, 30);
    strip.SetBounds(QRect(0, 0, 600, 200), &neighbour);
    EXPECT_EQ(strip.Bounds().top(), std::max(0, 30 - strip.TabHeight()));
    for (int i = 0; i < 6; ++i)
        strip.AddTab(QStringLiteral("Another tab"));
    strip.SetBounds(QRect(0, 0, 600, 200), &neighbour);
    EXPECT_EQ(strip.Bounds().top(), 30);
}

} // namespace

namespace {

// Every drawing style paints tabs and page inside the bounds only, and
// styles 1 and 2 act on the press.
TEST(TabCtlStyles, DrawAndSelect)
{
    UiTest::UseSourceImages();
    for (int style = 0; style <= 2; ++style) {
        SCOPED_TRACE(style);
        RecordingTabSink sink;
        QWidget parent;
        parent.resize(320, 140);
        CUTabCtl strip;
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(12);
        ASSERT_TRUE(strip.Create(style, 0, QRect(10, 10, 300, 120), &parent, &font, &sink));
        strip.AddTab(QStringLiteral("First"));
        strip.AddTab(QStringLiteral("Second"));
        QImage image(320, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        strip.Draw(&painter, image.rect());
        painter.end();
        EXPECT_GT(UiTest::DistinctColours(image), 2);
        EXPECT_EQ(image.pixelColor(319, 139), QColor(Qt::white));
        QRect r;
        ASSERT_TRUE(strip.GetTabRect(1, &r));
        strip.OnLButtonDown(0, r.center().x(), r.center().y());
        EXPECT_EQ(strip.GetCurSel(), style == 0 ? 0 : 1);
        strip.OnLButtonUp(0, r.center().x(), r.center().y());
        EXPECT_EQ(strip.GetCurSel(), 1);
    }
}

} // namespace
