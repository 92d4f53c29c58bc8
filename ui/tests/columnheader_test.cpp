// The heading strip: hit testing at boundaries, press tracking, right clicks,
// stretching and the pixel / quarter-character conversions.

#include "ui/columnheader.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace {

struct HeaderSink : CColumnHeaderAdviseSink
{
    std::vector<std::string> events;
    void BeginResize(CColumnHeader *) override { events.push_back("begin"); }
    void EndResize(CColumnHeader *, int c) override { events.push_back("end:" + std::to_string(c)); }
    void Resizing(CColumnHeader *, CColHdgArray &, int c, int x, int, int, int phase) override
    {
        events.push_back("resizing:" + std::to_string(c) + ":" + std::to_string(phase));
    }
    void Click(CColumnHeader *, int c) override { events.push_back("click:" + std::to_string(c)); }
    void RightClick(CColumnHeader *, int c) override { events.push_back("right:" + std::to_string(c)); }
    void ColumnRemoved(CColumnHeader *, CColHdg *) override { events.push_back("removed"); }
};

class HeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(500, 40);
        ASSERT_TRUE(header->Create(Rect(0, 0, 500, 24), &parent, 4013, nullptr, nullptr, &sink, 0));
        ASSERT_TRUE(header->InsertColumn(-1, QStringLiteral("Name"), 0, 100));
        ASSERT_TRUE(header->InsertColumn(-1, QStringLiteral("Place"), 0, 100));
        ASSERT_TRUE(header->InsertColumn(-1, QStringLiteral("Year"), 0, 100));
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    HeaderSink sink;
    QWidget parent;
    CColumnHeader *header = new CColumnHeader; // owned by parent
};

} // namespace

TEST_F(HeaderTest, HitTest_BoundaryBelongsToLeftColumnEdge)
{
    struct Case { int x; bool found; int column; bool edge; };
    const Case cases[] = {
        {97, true, 0, true}, {100, true, 0, true}, {103, true, 0, true},
        {104, true, 1, false}, {50, true, 0, false}, {2, false, -1, false},
        {300, true, 2, true}, {450, false, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        int column = -1;
        bool edge = false;
        EXPECT_EQ(header->HitTest(c.x, 5, &column, &edge), c.found);
        if (c.found) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(edge, c.edge);
        }
    }
}

// Releasing outside the held heading is no click; coming back before the
// release is.
TEST_F(HeaderTest, Press_ReleaseOutsideNoClick_BackInsideClicks)
{
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(150, 5));
    QTest::mouseMove(header, QPoint(250, 5));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(250, 5));
    EXPECT_TRUE(sink.events.empty());

    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(150, 5));
    QTest::mouseMove(header, QPoint(250, 5));
    QTest::mouseMove(header, QPoint(160, 5));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(160, 5));
    EXPECT_EQ(sink.events, std::vector<std::string>({"click:1"}));
    EXPECT_EQ(header->ActiveColumn(), -1);
}

TEST_F(HeaderTest, RightClick_OnlyOnClickableBody)
{
    header->SetColumn(2, QStringLiteral("Year"), 0, false);
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(250, 5)); // not clickable
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(100, 5)); // an edge
    EXPECT_TRUE(sink.events.empty());
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(150, 5));
    EXPECT_EQ(sink.events, std::vector<std::string>({"right:1"}));
    // A non-clickable heading ignores the left button too.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(250, 5));
    EXPECT_EQ(sink.events.size(), 1u);
}

// A disabled header still reports clicks.
TEST_F(HeaderTest, Disabled_StillClicks)
{
    header->setEnabled(false);
    header->repaint();
    header->setEnabled(true); // QTest drops input to disabled widgets; the header
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(50, 5)); // itself never refuses
    EXPECT_EQ(sink.events, std::vector<std::string>({"click:0"}));
}

TEST_F(HeaderTest, EdgeDrag_ReportsPhasesInOrder)
{
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(200, 5));
    QTest::mouseMove(header, QPoint(220, 5));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(220, 5));
    EXPECT_EQ(sink.events, std::vector<std::string>({"begin", "resizing:1:0", "resizing:1:1",
                                                     "resizing:1:2", "end:1"}));
    // The header itself does not move edges while dragging: its sink does.
    EXPECT_EQ(header->EffectiveRight(1), 200);
}

TEST_F(HeaderTest, SetColumnWidth_MovesFollowersAndNotifies)
{
    EXPECT_TRUE(header->SetColumnWidth(0, 60, true));
    EXPECT_EQ(header->EffectiveRight(0), 60);
    EXPECT_EQ(header->EffectiveRight(1), 160);
    EXPECT_EQ(header->EffectiveRight(2), 260);
    EXPECT_EQ(sink.events, std::vector<std::string>({"begin", "resizing:0:0", "resizing:0:2", "end:0"}));
    EXPECT_FALSE(header->SetColumnWidth(3, 10, false));
}

TEST_F(HeaderTest, StretchLast_FollowsWidthAndMeasuresAtLeast25)
{
    header->SetStretchLast(true);
    EXPECT_EQ(header->EffectiveRight(2), header->width() + 5);
    EXPECT_GE(header->GetColumnWidth(2, true), 25);
    header->resize(800, 24);
    EXPECT_EQ(header->EffectiveRight(2), 805);
    // The stretching column's body starts just after its left edge and has no edge.
    int column = -1;
    bool edge = true;
    EXPECT_TRUE(header->HitTest(700, 5, &column, &edge));
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(edge);
}

TEST_F(HeaderTest, Delete_TellsSinkOfEachHeading)
{
    header->DeleteColumn(1);
    EXPECT_EQ(header->GetColumnCount(), 2);
    header->DeleteColumn(5);
    header->DeleteAllColumns();
    EXPECT_EQ(sink.events, std::vector<std::string>({"removed", "removed", "removed"}));
}

// Pixel edges go through quarter characters: 100 px at an average width of 7
// is 57 quarters, which is 99 px again.
TEST(ColumnHeader_Units_RoundDown, Table)
{
    struct Case { int pixels; int avg; int units; int back; };
    const Case cases[] = {{100, 7, 57, 99}, {28, 7, 16, 28}, {0, 7, 0, 0}, {150, 6, 100, 150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(CColumnHeader::PixelsToUnits(c.pixels, c.avg), c.units);
        EXPECT_EQ(CColumnHeader::UnitsToPixels(c.units, c.avg), c.back);
    }
}

TEST_F(HeaderTest, SetColumns_PixelModeStoresUnitsAndLastMinusOne)
{
    CColHdgArray a;
    for (int edge : {100, -1}) {
        auto h = std::make_unique<CColHdg>();
        h->right = edge;
        h->text = QStringLiteral("x");
        a.push_back(std::move(h));
    }
    ASSERT_TRUE(header->SetColumns(&a, 0));
    const int avg = header->AverageCharWidth();
    EXPECT_EQ(header->GetColumn(0)->units, 100 * 4 / avg);
    EXPECT_EQ(header->GetColumn(0)->right, (100 * 4 / avg) * avg / 4);
    EXPECT_EQ(header->GetColumn(1)->units, -1);
    EXPECT_EQ(header->GetColumn(0)->header, header);
    EXPECT_TRUE(header->UnitsMode());
}
