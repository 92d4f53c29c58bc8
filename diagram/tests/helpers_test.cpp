// Line pens, the hit-test record and the connector
// bands beside boxes (the layout's contours: contour_test.cpp).

#include "diagram/engine/rtbuildctx.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A box of a given kind for the band answers.
class TestBox : public CRtNode
{
public:
    TestBox(int kind, RtRect r) : CRtNode(nullptr, 0), m_kind(kind) { rect = r; }
    int GetBoxKind() const override { return m_kind; }
    CRecordNode *GetRecord() const override { return nullptr; }

private:
    int m_kind;
};

} // namespace

TEST(LinePen, WidthsAndDashes)
{
    struct Case
    {
        const char *what;
        bool userDash, dotted;
        int width, scale;
        bool keepThin;
        int penWidth;
        bool dashed;
    };
    const Case cases[] = {
        {"solid quarter point still one unit", false, false, 1, 100, false, 1, false},
        {"solid hairline", false, false, 0, 300, false, 0, false},
        {"solid scaled", false, false, 4, 300, false, 4, false},
        {"dotted hairline with user dash is raised to two quarter points", true, true, 0, 1000, false, 7, true},
        {"the same at 300", true, true, 0, 300, false, 2, true},
        {"dotted kept thin", true, true, 1, 300, true, 1, true},
        {"dotted without user dash rounds to zero", false, true, 1, 100, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPen pen = CreateLinePen(c.userDash, c.dotted, c.width, Qt::black, c.scale, c.keepThin);
        EXPECT_EQ(pen.width(), c.penWidth);
        EXPECT_EQ(pen.style() != Qt::SolidLine, c.dashed);
    }
    // The user dash is three pen widths on and three off.
    const QPen p = CreateLinePen(true, true, 0, Qt::black, 1000, false);
    EXPECT_EQ(p.dashPattern(), (QList<qreal>{3, 3}));
}

TEST(HitInfo, InitialValuesAndSelfCopy)
{
    CRtHitInfo h;
    EXPECT_EQ(h.box, nullptr);
    EXPECT_EQ(h.position, -1);
    EXPECT_TRUE(h.testButtons);
    EXPECT_FALSE(h.testLines);
    h.lineTolerance = 5;
    CRtHitInfo &same = h;
    h = same;
    EXPECT_EQ(h.lineTolerance, 5);
}

TEST(BuildCtx, BandsBesideBoxes)
{
    CTreeOpts o;
    o.SetDefaults(0);
    o.scaledDims[kDimMarrLineOff] = 10;
    o.scaledDims[kDimMarrLineGap] = 20;
    o.scaledDims[kDimStdBoxWidth] = 300;
    o.scaledDims[kDimStdBoxHeight] = 150;
    CRtBuildCtx ctx;
    ctx.options = &o;
    const TestBox child(kBoxPlain, RtRect{0, 200, 100, 100});
    EXPECT_EQ(ctx.GetBandTop(child), 110);
    EXPECT_EQ(ctx.GetBandBottom(child), 130);
    EXPECT_EQ(ctx.GetBandMiddle(child), 120);
    const TestBox anc(kBoxAncestor, RtRect{0, 100, 100, 0});
    EXPECT_EQ(ctx.GetBandTop(anc), 70);
    EXPECT_EQ(ctx.GetBandBottom(anc), 90);
    EXPECT_EQ(ctx.GetBandMiddle(anc), 80);
    // Top-aligned rows: the standard box hangs from the box's top edge.
    RtRect r = ctx.GetStandardBoxRect(anc);
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.bottom, -50);
    ctx.orientation.orientation = 1;   // turned: width and height exchange
    r = ctx.GetStandardBoxRect(anc);
    EXPECT_EQ(r.Width(), 150);
    EXPECT_EQ(r.Height(), 300);
}
