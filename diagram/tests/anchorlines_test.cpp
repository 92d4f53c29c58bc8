// The line that joins a sibling sub-tree (uncles and aunts in an
// all-relatives diagram) to its anchor: its pieces in the plain and the
// "Style-Rels" layouts, with and without a proxy box and the straight form,
// the "Flat Rels - Ancestor Offset" drop; which sub-trees the layout lets go
// straight; and that the line drawn joins the anchor to its parents.

#include "diagram/engine/rtanchorline.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rtpens.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QPen>

using namespace DiagramTest;

namespace {

using Pts = std::vector<QPoint>;

struct Piece
{
    Pts points;
    bool crossing;
};

std::string Show(const std::vector<RtAnchorPiece> &pieces)
{
    std::string s;
    for (const RtAnchorPiece &p : pieces) {
        s += p.crossing ? "x[" : "s[";
        for (const QPoint &pt : p.points)
            s += "(" + std::to_string(pt.x()) + "," + std::to_string(pt.y()) + ")";
        s += "] ";
    }
    return s;
}

} // namespace

// The anchor box spans x 0..200, its top at 300, its line point at 400; the
// sub-tree's bar at 450. Button radius 30.
TEST(AnchorLinePieces, EachFormJoinsTheAnchorToTheRoot)
{
    const RtRect below{600, 300, 800, 100};    // a proxy in the anchor's row
    const RtRect above{600, 600, 800, 500};    // a proxy in a band of its own
    const RtRect across{600, 450, 800, 350};   // a proxy the line point meets
    const RtRect over{0, 600, 200, 500};       // a proxy right above the anchor
    const RtRect none{};
    struct Case
    {
        const char *name;
        bool band, shown, straight;
        int sx, c;
        RtRect root;
        int flatOffset;   // against an "alignside gap above" of 20
        std::vector<Piece> want;
    };
    const Case cases[] = {
        // Plain form.
        {"plain, hidden root", false, false, false, 100, 700, none, 0,
         {{{{100, 300}, {100, 400}}, false}, {{{100, 400}, {700, 400}}, true}, {{{700, 400}, {700, 450}}, false}}},
        {"plain, hidden root, flat offset drops the line point", false, false, false, 100, 700, none, 20,
         {{{{100, 300}, {100, 370}}, false}, {{{100, 370}, {700, 370}}, true}, {{{700, 370}, {700, 450}}, false}}},
        {"plain, straight", false, false, true, 100, 700, none, 0, {{{{100, 300}, {100, 450}, {700, 450}}, false}}},
        {"plain, straight, root above the anchor", false, false, true, 100, 100, none, 0,
         {{{{100, 300}, {100, 450}}, false}}},
        {"plain, proxy in the row: down into its top a quarter in", false, true, false, 100, 700, below, 0,
         {{{{100, 300}, {100, 400}, {650, 400}, {650, 300}}, true}}},
        {"plain, proxy on the left: a quarter in from the right", false, true, false, 1000, 700, below, 0,
         {{{{1000, 300}, {1000, 400}, {750, 400}, {750, 300}}, true}}},
        {"plain, proxy above: up into its bottom", false, true, false, 100, 700, above, 0,
         {{{{100, 300}, {100, 400}, {650, 400}, {650, 500}}, true}}},
        {"plain, proxy above the anchor itself: straight up", false, true, false, 100, 100, over, 0,
         {{{{100, 300}, {100, 500}}, true}}},
        {"plain, proxy met at its side (right)", false, true, false, 100, 700, across, 0,
         {{{{100, 300}, {100, 400}, {600, 400}}, true}}},
        {"plain, proxy met at its side (left)", false, true, false, 1000, 700, across, 0,
         {{{{1000, 300}, {1000, 400}, {800, 400}}, true}}},
        // Band form ("Style-Rels").
        {"band, hidden root", true, false, false, 100, 700, none, 0,
         {{{{100, 400}, {700, 400}}, true}, {{{100, 400}, {100, 300}}, false}, {{{700, 400}, {700, 450}}, false}}},
        {"band, flat offset changes nothing", true, false, false, 100, 700, none, 20,
         {{{{100, 400}, {700, 400}}, true}, {{{100, 400}, {100, 300}}, false}, {{{700, 400}, {700, 450}}, false}}},
        {"band, straight", true, false, true, 100, 700, none, 0, {{{{100, 300}, {100, 450}, {700, 450}}, false}}},
        {"band, straight to a proxy's bottom", true, true, true, 100, 700, above, 0,
         {{{{100, 300}, {100, 500}, {700, 500}}, false}}},
        {"band, proxy above", true, true, false, 100, 700, above, 0,
         {{{{100, 400}, {700, 400}}, true}, {{{100, 400}, {100, 300}}, false}, {{{700, 400}, {700, 500}}, false}}},
        {"band, proxy met at its side", true, true, false, 100, 700, across, 0,
         {{{{100, 400}, {600, 400}}, true}, {{{100, 400}, {100, 300}}, false}}},
        {"band, proxy met at its side from the right", true, true, false, 1000, 700, across, 0,
         {{{{1000, 400}, {800, 400}}, true}, {{{1000, 400}, {1000, 300}}, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtAnchorGeometry geo;
        geo.sx = c.sx;
        geo.anchorTop = 300;
        geo.sy = 400;
        geo.bar = 450;
        geo.c = c.c;
        geo.root = c.root;
        geo.rootShown = c.shown;
        geo.straight = c.straight;
        const std::vector<RtAnchorPiece> got = RtAnchorPieces(geo, c.band, c.flatOffset, 20, 30);
        std::vector<RtAnchorPiece> want;
        for (const Piece &p : c.want)
            want.push_back(RtAnchorPiece{p.points, p.crossing});
        EXPECT_EQ(Show(got), Show(want));
    }
}

TEST(AnchorLinePieces, TidyDropsRepeatsAndStraightRunsButKeepsTurnsBack)
{
    struct Case
    {
        Pts in, out;
    };
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {0, 5}}, {{0, 0}, {0, 5}}},
        {{{0, 0}, {0, 5}, {0, 9}, {4, 9}}, {{0, 0}, {0, 9}, {4, 9}}},
        {{{0, 0}, {8, 0}, {3, 0}}, {{0, 0}, {8, 0}, {3, 0}}},   // back along the bar: kept
        {{{1, 1}}, {{1, 1}}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        Pts p = c.in;
        RtTidyPolyline(p);
        EXPECT_EQ(p, c.out);
    }
}

namespace {

// The uncle family (person 1, his father 2 with a brother 6, grandparents 4
// and 5) as an all-relatives diagram.
class AnchorLineTest : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        Load(UncleFamily());
    }

    std::unique_ptr<CRtTreeGroup> Build(int styleRels, int proxyBoxes)
    {
        m_options.styleRels = styleRels;
        m_options.proxyBoxes = proxyBoxes;
        auto g = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
        EXPECT_TRUE(g->Relayout());
        return g;
    }

    static std::vector<const CRtLine *> AnchorLines(const std::vector<CRtLine> &lines)
    {
        std::vector<const CRtLine *> out;
        for (const CRtLine &l : lines)
            if (l.kind == kLineAnchor)
                out.push_back(&l);
        return out;
    }
};

} // namespace

// Whatever the form, the pieces start at the anchor's top, are joined end to
// end or at the line point, and reach the parents' couple line; the tree's
// straight-line byte is what the layout found.
TEST_F(AnchorLineTest, TheLineJoinsTheAnchorToItsParentsInEveryForm)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        auto g = Build(style, 0);
        CRtNodeAnc *father = g->mainTree->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        CRtTree *sub = father->siblingTree.get();
        ASSERT_TRUE(sub->rootBox);
        EXPECT_FALSE(sub->rootBox->visible);
        // The uncle stands aside: the way up from the father is free.
        EXPECT_TRUE(sub->straightLine);
        const std::vector<CRtLine> lines = g->CollectLines();
        const auto anchor = AnchorLines(lines);
        ASSERT_FALSE(anchor.empty());
        const QPoint start(father->rect.CentreX(), father->rect.top);
        bool startsAtAnchor = false, reachesParents = false;
        const CRtParentPair &pp = sub->parents;
        for (const CRtLine *l : anchor) {
            EXPECT_EQ(l->from, father);
            EXPECT_EQ(l->to, pp.father.get());
            startsAtAnchor |= l->points.front() == start || l->points.back() == start;
            reachesParents |= l->points.back().x() == pp.CoupleX() && l->points.back().y() >= pp.father->rect.bottom;
            for (size_t i = 1; i < l->points.size(); ++i)
                EXPECT_TRUE(l->points[i].x() == l->points[i - 1].x() || l->points[i].y() == l->points[i - 1].y());
        }
        EXPECT_TRUE(startsAtAnchor);
        EXPECT_TRUE(reachesParents);
        DumpPicture(*g, QStringLiteral("anchor-style%1").arg(style));
    }
}

// A sibling standing right above the anchor blocks the straight way: the
// line then goes up to the anchor's line point and across as a crossing line.
TEST_F(AnchorLineTest, ASiblingInTheWayTakesTheStraightFormAway)
{
    auto g = Build(0, 0);
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    CRtTree *sub = father->siblingTree.get();
    ASSERT_TRUE(sub && sub->rootBox);
    CRtNodeFam *uncle = nullptr;
    for (const auto &s : sub->sets)
        if (s->GetCurrentBox() != sub->rootBox && s->GetCurrentBox()->visible)
            uncle = s->GetCurrentBox();
    ASSERT_NE(uncle, nullptr);
    const int clearance = m_options.Dim(kDimMinBoxGap);
    EXPECT_TRUE(RtAnchorLineStraight(*sub, clearance));
    // Move the uncle over the father's centre (as a hand-made shift would).
    const int dx = father->rect.CentreX() - uncle->rect.CentreX();
    uncle->rect.Offset(dx, 0);
    const int rootX = sub->rootPointX;
    if (rootX != father->rect.CentreX()) {
        EXPECT_FALSE(RtAnchorLineStraight(*sub, clearance));
        sub->straightLine = false;
        bool crossing = false;
        for (const CRtLine &l : g->CollectLines())
            crossing |= l.kind == kLineAnchor && l.crossing;
        EXPECT_TRUE(crossing);
    }
    uncle->rect.Offset(-dx, 0);
    // Shown again (a proxy), the root never takes the straight form.
    sub->rootBox->visible = true;
    EXPECT_FALSE(RtAnchorLineStraight(*sub, clearance));
    sub->rootBox->visible = false;
    // Only all-relatives diagrams draw the straight form; other kinds never set it.
    auto both = BuildPerson(kKindBoth, 1, kAllGenerations, kAllGenerations);
    ASSERT_TRUE(both->Relayout());
    for (const CRtTree *t : both->treeList)
        EXPECT_FALSE(t->straightLine);
}

// Crossing pieces take the crossing pen: dashed with "Xing Line Type" 1,
// solid with 0; on paper a dashed pen follows the "Dotted Line" print style.
TEST_F(AnchorLineTest, CrossingAndPrintedDottedPens)
{
    m_options.xingLineType = 1;
    EXPECT_NE(RtCrossingPen(m_options, 300).style(), Qt::SolidLine);
    m_options.xingLineType = 0;
    EXPECT_EQ(RtCrossingPen(m_options, 300).style(), Qt::SolidLine);
    // A quarter-point dashed pen is thickened to half a point unless the
    // print options keep the printer's default (thin) lines; black and
    // white makes it black.
    m_options.xingLineType = 1;
    m_options.dottedLineThickness = 1;
    m_options.colours[3].colour = qRgb(10, 200, 30);
    m_options.printerDefaultLineThickness = 0;
    EXPECT_EQ(RtCrossingPen(m_options, 288).width(), 2);
    EXPECT_EQ(RtCrossingPen(m_options, 288).color(), QColor(qRgb(10, 200, 30)));
    m_options.printerDefaultLineThickness = 1;
    EXPECT_EQ(RtCrossingPen(m_options, 288).width(), 1);
    EXPECT_EQ(RtCrossingPen(m_options, 288, true).color(), QColor(Qt::black));
    m_options.xingLineType = 0;
    QPen dashed(Qt::black);
    dashed.setWidth(4);
    dashed.setDashPattern({3, 3});
    struct Case
    {
        int style;
        Qt::PenStyle penStyle;
        QList<qreal> pattern;
    };
    const Case cases[] = {{-1, Qt::NoPen, {}},          {0, Qt::SolidLine, {}},       {1, Qt::CustomDashLine, {1, 2}},
                          {3, Qt::CustomDashLine, {3, 3}}, {5, Qt::CustomDashLine, {10, 4}}, {7, Qt::CustomDashLine, {3, 3}},
                          {10, Qt::CustomDashLine, {1, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        const QPen p = RtPrintDottedPen(dashed, c.style);
        EXPECT_EQ(p.style(), c.penStyle);
        if (c.penStyle == Qt::CustomDashLine)
            EXPECT_EQ(p.dashPattern(), c.pattern);
    }
    // A solid pen stays solid whatever the style.
    EXPECT_EQ(RtPrintDottedPen(QPen(Qt::black), -1).style(), Qt::SolidLine);
}

// With the proxy always shown the root is a box: the whole line is one
// crossing line from the anchor's top to the proxy's edge, and the proxy
// (the anchor's own box among its siblings) joins the parents itself.
TEST_F(AnchorLineTest, AShownProxyIsJoinedByOneCrossingLine)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        auto g = Build(style, 2);
        CRtNodeAnc *father = g->mainTree->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        CRtTree *sub = father->siblingTree.get();
        ASSERT_TRUE(sub->rootBox && sub->rootBox->visible);
        EXPECT_FALSE(sub->straightLine);
        const RtRect &R = sub->rootBox->rect;
        const std::vector<CRtLine> lines = g->CollectLines();
        const auto anchor = AnchorLines(lines);
        ASSERT_FALSE(anchor.empty());
        bool endsOnProxy = false;
        for (const CRtLine *l : anchor) {
            EXPECT_EQ(l->from, father);
            const QPoint e = l->points.back();
            const bool onEdge = ((e.y() == R.top || e.y() == R.bottom) && e.x() >= R.left && e.x() <= R.right)
                                || ((e.x() == R.left || e.x() == R.right) && e.y() <= R.top && e.y() >= R.bottom);
            endsOnProxy |= onEdge;
        }
        EXPECT_TRUE(endsOnProxy);
        if (style == 0) {
            ASSERT_EQ(anchor.size(), 1u);
            EXPECT_TRUE(anchor.front()->crossing);
        }
        // The proxy's own line runs up to the parents.
        bool proxyUp = false;
        for (const CRtLine &l : lines)
            proxyUp |= l.kind == kLineParents && l.from == sub->rootBox;
        EXPECT_TRUE(proxyUp);
        DumpPicture(*g, QStringLiteral("anchor-proxy-style%1").arg(style));
        // Taken off the straight way, a hidden root's line crosses.
        auto h = Build(style, 0);
        CRtTree *hs = h->mainTree->parents.father->siblingTree.get();
        hs->straightLine = false;
        bool crossing = false;
        for (const CRtLine &l : h->CollectLines())
            crossing |= l.kind == kLineAnchor && l.crossing;
        EXPECT_EQ(crossing, hs->rootPointX != h->mainTree->parents.father->rect.CentreX());
        DumpPicture(*h, QStringLiteral("anchor-crossing-style%1").arg(style));
    }
}

// The forms are worked out, never stored: a diagram written, read back and
// laid out writes the same bytes again and draws the same anchor lines.
TEST_F(AnchorLineTest, ReadBackTheDiagramWritesTheSameBytesAndLines)
{
    auto lineText = [](const CRtTreeGroup &g) {
        std::string s;
        for (const CRtLine &l : g.CollectLines())
            if (l.kind == kLineAnchor) {
                s += l.crossing ? "x" : "s";
                for (const QPoint &p : l.points)
                    s += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
                s += " ";
            }
        return s;
    };
    auto write = [](const CRtTreeGroup &g) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, g);
        return bytes;
    };
    for (int style : {0, 1})
        for (int proxies : {0, 2}) {
            SCOPED_TRACE(std::to_string(style) + "/" + std::to_string(proxies));
            auto g = Build(style, proxies);
            const QByteArray bytes = write(*g);
            CRtTreeGroup fresh(&m_options);
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QDataStream in(&buffer);
            RtReadGroupRecord(in, kRtFileVersion, fresh);
            ASSERT_TRUE(fresh.Relayout());
            EXPECT_EQ(write(fresh), bytes);
            EXPECT_EQ(lineText(fresh), lineText(*g));
            EXPECT_FALSE(lineText(fresh).empty());
        }
}
