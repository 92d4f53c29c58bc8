// Line pens, the hit-test record, the connector bands beside boxes and the
// outlines the layout packs blocks by.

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

TEST(Outline, SeparationOverSharedGenerations)
{
    CRtOutline left, right;
    left.Add(0, 0, 100);
    left.Add(-1, -50, 300);    // wide children
    right.Add(0, 0, 100);
    right.Add(-1, 0, 100);
    right.Add(-2, 0, 900);     // deeper than the left block: no constraint there
    bool found = false;
    // Row 0 asks for 100 + 10 - 0; row -1 for 300 + 40 - 0.
    EXPECT_EQ(left.SeparationOfRight(right, 40, &found), 340);
    EXPECT_TRUE(found);
    CRtOutline far;
    far.Add(5, 0, 10);
    EXPECT_EQ(left.SeparationOfRight(far, 40, &found), 0);
    EXPECT_FALSE(found);
    // Merging shifts and keeps the outermost edges.
    left.Merge(right, 1000);
    EXPECT_EQ(left.lo[size_t(0 - left.firstGen)], 0);
    EXPECT_EQ(left.hi[size_t(0 - left.firstGen)], 1100);
    EXPECT_EQ(left.firstGen, -2);
    EXPECT_EQ(left.lo[0], 1000);
}
