// Contours and outlines: the point list with its inline room, the separation
// two profiles ask for, the extent lists of "Limit Overhang", and the
// staircase outlines the all-relatives arrangement compares and merges.

#include "diagram/engine/rtcontour.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

namespace {

CRtContour Points(std::initializer_list<QPoint> pts)
{
    CRtContour c;
    for (const QPoint &p : pts)
        c.Add(p);
    return c;
}

std::vector<QPoint> ToVector(const CRtContour &c)
{
    std::vector<QPoint> out;
    for (int i = 0; i < c.Count(); ++i)
        out.push_back(c.GetAt(i));
    return out;
}

} // namespace

TEST(Contour, PointsBeyondTheInlineRoomReadBack)
{
    CRtContour c;
    for (int i = 0; i < CRtContour::kInlinePoints; ++i)
        c.Add(i, -i);
    EXPECT_FALSE(c.HasOverflow());
    c.Add(7000, 7001);   // the 201st point
    c.Add(8000, 8001);
    EXPECT_TRUE(c.HasOverflow());
    ASSERT_EQ(c.Count(), 202);
    EXPECT_EQ(c.GetAt(199), QPoint(199, -199));
    EXPECT_EQ(c.GetAt(200), QPoint(7000, 7001));
    EXPECT_EQ(c.Last(), QPoint(8000, 8001));

    // A copy is deep; shifting moves inline and overflow points alike.
    CRtContour copy = c;
    copy.Shift(1, 2);
    EXPECT_EQ(c.GetAt(200), QPoint(7000, 7001));
    EXPECT_EQ(copy.GetAt(0), QPoint(1, 2));
    EXPECT_EQ(copy.GetAt(200), QPoint(7001, 7003));

    // Taking over empties the other; appending reversed starts at the end.
    CRtContour taken;
    taken.TakeOver(copy);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(taken.Count(), 202);
    CRtContour rev;
    rev.AppendReversed(c);
    EXPECT_EQ(rev.GetAt(0), QPoint(8000, 8001));
    EXPECT_EQ(rev.GetAt(201), QPoint(0, 0));
    rev.SetAt(201, QPoint(5, 5));
    EXPECT_EQ(rev.Last(), QPoint(5, 5));
}

// Profiles: the right-hand one of the left block, the left-hand one of the
// right block. Descendant profiles grow downward, ancestor profiles upward.
TEST(Contour, SeparationOfTwoProfiles)
{
    struct Case
    {
        const char *what;
        CRtContour right, left;
        RtGrowth growth;
        int firstPoints, firstGap, laterGap, expected;
    };
    const Case cases[] = {
        {"two single boxes: the first gap plus their overlap", Points({{100, -160}}), Points({{40, -160}}),
         kGrowDown, 1, 30, 80, 90},
        {"boxes already apart may come closer", Points({{100, -160}}), Points({{300, -160}}), kGrowDown, 1, 30,
         80, -170},
        {"wide children below narrow boxes: the later gap counts there",
         Points({{100, -160}, {50, -300}, {400, -460}}), Points({{0, -160}, {50, -300}, {-20, -460}}), kGrowDown,
         1, 30, 80, 500},
        {"narrow children below wide boxes: the first gap wins",
         Points({{500, -160}, {300, -300}, {310, -460}}), Points({{0, -160}, {200, -300}, {210, -460}}), kGrowDown,
         1, 30, 80, 530},
        {"a deeper left block is not compared below the right one", Points({{100, -160}, {900, -460}}),
         Points({{0, -160}}), kGrowDown, 1, 30, 80, 130},
        {"nothing on the right: no separation", Points({{100, -160}}), CRtContour(), kGrowDown, 1, 30, 80, 0},
        // Ancestor pair: centre at the bottom, the box top, then above.
        {"a couple: the boxes keep the spouse gap", Points({{150, -20}, {300, 150}}),
         Points({{150, -20}, {0, 150}}), kGrowUp, 2, 40, 60, 340},
        {"a couple with wide ancestors: the ancestor gap above", Points({{150, -20}, {300, 150}, {700, 474}}),
         Points({{150, -20}, {0, 150}, {-300, 474}}), kGrowUp, 2, 40, 60, 1060},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtContourSeparation(c.right, c.left, c.growth, c.firstPoints, c.firstGap, c.laterGap), c.expected)
            << c.what;
}

TEST(Contour, ExtentListsOfLimitOverhang)
{
    CRtExtentList left, right;
    left.keepMax = true;
    right.keepMax = false;
    left.Add(0, 1, 100);
    left.Add(2, 1, 500);    // reaches entries 1 and 2
    right.Add(0, 1, 120);
    right.Add(1, 1, 300);   // reaches entries 0 and 1
    // Entry 0: 100 - 120; entry 1: 500 - 300.
    EXPECT_EQ(CRtExtentList::Separation(left, right), 200);
    // No common entry: the smallest integer, which never wins.
    CRtExtentList none;
    none.keepMax = false;
    EXPECT_EQ(CRtExtentList::Separation(left, none), INT_MIN);
    // A negative depth adds nothing.
    none.Add(-1, 3, 0);
    EXPECT_TRUE(none.values.empty());
}

TEST(Outline, FromBoxesTracesTheOuterEdges)
{
    // A wide box on top, two narrower boxes side by side below it after a
    // gap, one of them taller.
    const CRtOutline out = CRtOutline::FromBoxes({{0, 100, 400, 0}, {-50, -50, 100, -150}, {200, -50, 300, -250}});
    EXPECT_EQ(ToVector(out.left), (std::vector<QPoint>{{0, 100}, {0, 0}, {-50, -150}, {200, -250}}));
    EXPECT_EQ(ToVector(out.right), (std::vector<QPoint>{{400, 100}, {400, 0}, {300, -250}}));
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(out.GetBounds(&l, &t, &r, &b));
    EXPECT_EQ(l, -50);
    EXPECT_EQ(t, 100);
    EXPECT_EQ(r, 400);
    EXPECT_EQ(b, -250);
    EXPECT_TRUE(CRtOutline::FromBoxes({}).IsEmpty());
    EXPECT_FALSE(CRtOutline().GetBounds(&l, &t, &r, &b));
}

TEST(Outline, DistanceOverSharedHeights)
{
    const CRtOutline a = CRtOutline::FromBoxes({{0, 100, 100, 0}, {-100, -100, 500, -200}});
    struct Case
    {
        const char *what;
        CRtOutline b;
        bool found;
        int distance;
    };
    const Case cases[] = {
        {"the top row only", CRtOutline::FromBoxes({{300, 100, 400, 0}}), true, -200},
        {"the wide lower row counts", CRtOutline::FromBoxes({{300, 100, 400, -300}}), true, 200},
        {"touching heights share nothing", CRtOutline::FromBoxes({{0, 300, 10, 100}}), false, 0},
        {"far below", CRtOutline::FromBoxes({{0, -500, 10, -600}}), false, 0},
        {"an empty outline", CRtOutline(), false, 0},
    };
    for (const Case &c : cases) {
        bool found = !c.found;
        EXPECT_EQ(a.Distance(c.b, &found), c.distance) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(Outline, MergeTakesTheOuterTreeOverItsHeight)
{
    // The tree, and a sub-tree placed on its right over its lower half.
    CRtOutline tree = CRtOutline::FromBoxes({{0, 100, 100, 0}, {0, -100, 100, -200}, {0, -300, 100, -400}});
    const CRtOutline sub = CRtOutline::FromBoxes({{300, -100, 600, -200}});
    tree.Merge(sub);
    EXPECT_EQ(ToVector(tree.right), (std::vector<QPoint>{{100, 100}, {100, -100}, {600, -200}, {100, -400}}));
    EXPECT_EQ(ToVector(tree.left), (std::vector<QPoint>{{0, 100}, {0, -400}}));
    // The sub-tree reaching above the tree: its left staircase continues
    // above, the tree's below.
    CRtOutline tall = CRtOutline::FromBoxes({{0, 100, 100, 0}});
    tall.Merge(CRtOutline::FromBoxes({{200, 300, 250, -100}}));
    EXPECT_EQ(ToVector(tall.left), (std::vector<QPoint>{{200, 300}, {200, 100}, {0, 0}, {200, -100}}));
    EXPECT_EQ(ToVector(tall.right), (std::vector<QPoint>{{250, 300}, {250, -100}}));
    // Shifting moves both staircases.
    tall.ShiftXY(10, -20);
    EXPECT_EQ(tall.left.GetAt(0), QPoint(210, 280));
    EXPECT_EQ(tall.right.Last(), QPoint(260, -120));
}

TEST(Outline, GrowDownMovesInwardStepsAndTheEnd)
{
    // A narrow top, a wide middle, a narrow bottom.
    CRtOutline out = CRtOutline::FromBoxes({{40, 100, 60, 0}, {0, 0, 100, -100}, {40, -100, 60, -200}});
    out.GrowDown(30);
    // Left: the step inward (from 0 to 40) at -100 moves to -130; the end to -230.
    EXPECT_EQ(ToVector(out.left), (std::vector<QPoint>{{40, 100}, {40, 0}, {0, -130}, {40, -230}}));
    EXPECT_EQ(ToVector(out.right), (std::vector<QPoint>{{60, 100}, {60, 0}, {100, -130}, {60, -230}}));
    // A step moved below the next one swallows it.
    CRtOutline steps = CRtOutline::FromBoxes({{0, 100, 100, 0}, {50, 0, 100, -10}, {20, -10, 100, -100}});
    steps.GrowDown(50);
    EXPECT_EQ(ToVector(steps.left), (std::vector<QPoint>{{0, 100}, {0, -50}, {20, -150}}));
}

TEST(Outline, DropBelowLowersPastEachCollision)
{
    const CRtOutline above = CRtOutline::FromBoxes({{0, 100, 200, 0}, {0, 0, 500, -100}});
    // Clear of the upper box but not of the wide lower one: dropped below it.
    const CRtOutline other = CRtOutline::FromBoxes({{250, 50, 400, -50}});
    EXPECT_EQ(above.DropBelow(other, 20), 150);
    // Clear everywhere: no drop.
    EXPECT_EQ(above.DropBelow(CRtOutline::FromBoxes({{600, 50, 700, -50}}), 20), 0);
    // Colliding at the top already: level with the last point.
    EXPECT_EQ(above.DropBelow(CRtOutline::FromBoxes({{100, 50, 150, 0}}), 20), 150);
}
