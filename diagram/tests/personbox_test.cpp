// What every box has whatever its kind: orientation transforms, extents,
// flags by record, routes and the settings they keep alive.

#include "diagram/engine/rtbuildctx.h"
#include "diagram/engine/rttree.h"

#include <gtest/gtest.h>

namespace {

class PlainBox : public CRtNode
{
public:
    explicit PlainBox(CRecordNode *record = nullptr) : CRtNode(nullptr, 0), m_record(record) {}
    int GetBoxKind() const override { return kBoxPlain; }
    CRecordNode *GetRecord() const override { return m_record; }

private:
    CRecordNode *m_record;
};

bool Same(const RtRect &a, const RtRect &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Every orientation turns a rectangle into the drawing frame and back.
TEST(Orientation, RectanglesRoundTrip)
{
    const RtRect layout{0, 0, 100, -50};
    struct Case
    {
        int orientation;
        RtRect drawing;
    };
    const Case cases[] = {
        {0, {0, 0, 100, -50}},
        {1, {0, 0, 50, -100}},
        {2, {-50, 0, 0, -100}},
        {3, {0, 50, 100, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        CRtOrientation o;
        o.orientation = c.orientation;
        const RtRect d = o.ToDrawing(layout);
        EXPECT_TRUE(Same(d, c.drawing)) << d.left << ',' << d.top << ',' << d.right << ',' << d.bottom;
        EXPECT_TRUE(Same(o.ToLayout(d), layout));
        const QPoint p(30, -20);
        EXPECT_EQ(o.ToLayout(o.ToDrawing(p)), p);
    }
}

TEST(PersonBox, ExtentRectGrowsByTheExtents)
{
    PlainBox b;
    b.rect = RtRect{10, 100, 60, 40};
    b.extents = RtMargins{1, 2, 3, 4};
    const RtRect r = b.GetExtentRect();
    EXPECT_TRUE(Same(r, RtRect{9, 102, 63, 36}));
}

// A record map limits flag changes to the boxes of those records; a box
// without a record is never changed through a map.
TEST(PersonBox, ChangeFlagsByRecord)
{
    PlainBox none;
    std::unordered_set<const CRecordNode *> records;
    none.ChangeFlags(0x2, true, &records);
    EXPECT_EQ(none.flags, 0u);
    none.ChangeFlags(0x2, true, nullptr);
    EXPECT_EQ(none.flags, 0x2u);
    none.ChangeFlags(0x2, false);
    EXPECT_EQ(none.flags, 0u);
}

// Removing the last route frees the settings unless something else keeps them;
// a picture preference or silhouette choice alone does not.
TEST(PersonBox, RoutesKeepSettingsAlive)
{
    PlainBox b;
    EXPECT_TRUE(b.AddRoute(5));
    EXPECT_TRUE(b.AddRoute(7));
    EXPECT_TRUE(b.AddRoute(5));   // already there
    ASSERT_TRUE(b.settings);
    EXPECT_EQ(b.settings->routes, (std::vector<int>{7, 5}));
    b.settings->picturePreference = 3;
    b.settings->silhouetteIfNone = true;
    b.RemoveRoute(7);
    EXPECT_TRUE(b.HasRoute(5));
    b.RemoveRoute(5);
    EXPECT_FALSE(b.settings);
    b.AddRoute(1);
    b.settings->preventLinking = true;
    b.RemoveRoute(1);
    EXPECT_TRUE(b.settings);
    // A hidden box takes no route.
    PlainBox hidden;
    hidden.visible = false;
    EXPECT_FALSE(hidden.AddRoute(1));
    EXPECT_FALSE(hidden.settings);
}
