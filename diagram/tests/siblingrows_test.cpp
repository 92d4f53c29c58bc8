// A sibling sub-tree's rows lowered by hand (its root-row offset): the band
// of the lowered root row makes room for it, so the rows in the bands below
// (of every tree) go down with it and nothing overlaps; the line from the
// anchor then comes down from the anchor's box in every form; the tree
// record keeps it all.

#include "diagram/engine/rtanchorline.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rttreebars.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>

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

// The anchor's box spans x 0..200 and y 100..300 (centre 100), its line point
// at 400. The sub-tree's bar lowered to 50 runs below the box; at 200 it
// meets the box's side. Button radius 30.
TEST(SiblingRowsPieces, LoweredBelowTheAnchorTheLineComesDownFromItsBox)
{
    const RtRect anchor{0, 300, 200, 100};
    const RtRect proxy{600, 0, 800, -100};      // a proxy hanging from the bar at 50
    const RtRect sideProxy{600, 150, 800, 50};   // one hanging from the bar at 200
    const RtRect none{};
    struct Case
    {
        const char *name;
        bool band, shown, straight;
        int bar, c;
        RtRect root, box;
        int flatOffset;   // against an "alignside gap above" of 20
        std::vector<Piece> want;
    };
    const Case cases[] = {
        {"plain, hidden root", false, false, false, 50, 700, none, anchor, 0,
         {{{{100, 100}, {100, 50}}, false}, {{{100, 50}, {700, 50}}, true}}},
        {"plain, hidden root, flat offset: no drop below the box", false, false, false, 50, 700, none, anchor, 20,
         {{{{100, 100}, {100, 50}}, false}, {{{100, 50}, {700, 50}}, true}}},
        {"plain, straight", false, false, true, 50, 700, none, anchor, 0,
         {{{{100, 100}, {100, 50}, {700, 50}}, false}}},
        {"plain, proxy: into its top a quarter in", false, true, false, 50, 700, proxy, anchor, 0,
         {{{{100, 100}, {100, 50}, {650, 50}, {650, 0}}, true}}},
        {"band, hidden root", true, false, false, 50, 700, none, anchor, 0,
         {{{{100, 100}, {100, 50}}, false}, {{{100, 50}, {700, 50}}, true}}},
        {"band, straight", true, false, true, 50, 700, none, anchor, 0,
         {{{{100, 100}, {100, 50}, {700, 50}}, false}}},
        {"band, proxy: into its top at its centre", true, true, false, 50, 700, proxy, anchor, 0,
         {{{{100, 50}, {700, 50}}, true}, {{{100, 100}, {100, 50}}, false}, {{{700, 50}, {700, 0}}, false}}},
        {"plain, the bar meets the box: from its right side", false, false, false, 200, 700, none, anchor, 0,
         {{{{200, 200}, {700, 200}}, true}}},
        {"plain, the bar meets the box: from its left side", false, false, false, 200, -500, none, anchor, 0,
         {{{{0, 200}, {-500, 200}}, true}}},
        {"plain, straight from the side", false, false, true, 200, 700, none, anchor, 0,
         {{{{200, 200}, {700, 200}}, false}}},
        {"plain, proxy from the side", false, true, false, 200, 700, sideProxy, anchor, 0,
         {{{{200, 200}, {650, 200}, {650, 150}}, true}}},
        // Without the anchor's box the old form stands (up over the anchor).
        {"no box given", false, false, false, 50, 700, none, none, 0,
         {{{{100, 300}, {100, 400}}, false}, {{{100, 400}, {700, 400}}, true}, {{{700, 400}, {700, 50}}, false}}},
        // Not lowered past the anchor's top: the usual forms.
        {"bar above the anchor", false, false, false, 450, 700, none, anchor, 0,
         {{{{100, 300}, {100, 400}}, false}, {{{100, 400}, {700, 400}}, true}, {{{700, 400}, {700, 450}}, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtAnchorGeometry geo;
        geo.sx = 100;
        geo.anchorTop = 300;
        geo.sy = 400;
        geo.bar = c.bar;
        geo.c = c.c;
        geo.root = c.root;
        geo.rootShown = c.shown;
        geo.straight = c.straight;
        geo.anchor = c.box;
        const std::vector<RtAnchorPiece> got = RtAnchorPieces(geo, c.band, c.flatOffset, 20, 30);
        std::vector<RtAnchorPiece> want;
        for (const Piece &p : c.want)
            want.push_back(RtAnchorPiece{p.points, p.crossing});
        EXPECT_EQ(Show(got), Show(want));
    }
}

namespace {

// The root 1 with his parents 2 and 3, grandparents 4 and 5; the father's
// brother 6 (his sibling sub-tree) with his wife 7, their son 8 and 8's son
// 9; the root's wife 10 and their son 11.
Ged CousinsFamily()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    const int grand = g.AddFamily(4, 5);
    g.AddChild(grand, 2);
    g.AddChild(grand, 6);
    g.AddChild(g.AddFamily(6, 7), 8);
    g.AddChild(g.AddFamily(8, 0), 9);
    g.AddChild(g.AddFamily(1, 10), 11);
    return g;
}

class SiblingRowsTest : public FatherSubTreeFixture
{
protected:
    void Build(int proxyBoxes)
    {
        m_options.proxyBoxes = proxyBoxes;
        ASSERT_NO_FATAL_FAILURE(BuildAround(CousinsFamily()));
        for (int p : {1, 6, 8, 9, 11})
            ASSERT_TRUE(BoxOf(p) && BoxOf(p)->visible) << p;
    }


    // Every visible box's top, less the father's: the diagram seen from the
    // anchor, which the window keeps in place while a bar is dragged.
    std::map<std::pair<int, int>, int> FromFather() const
    {
        std::map<std::pair<int, int>, int> out;
        for (const CRtTree *t : m_group->treeList)
            t->ForEachBox([&](CRtNode *n) {
                if (n->visible && n->GetRecord())
                    out[{n->GetRecord()->GetRecordId(), n->GetBoxKind()}] = n->rect.top - father->rect.top;
            });
        return out;
    }

    QByteArray Written(const CRtTreeGroup &g) const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, g);
        return bytes;
    }
};

bool InRows(const CRtNode &n)
{
    return n.GetBoxKind() == kBoxFamily || n.GetBoxKind() == kBoxSpouse;
}

// The lowest edge of the visible boxes of one band.
int LowestIn(const CRtTreeGroup &g, const CRtBand *band)
{
    int low = INT_MAX;
    for (const CRtNode *n : g.VisibleBoxes())
        if (g.BandOf(*n) == band)
            low = std::min(low, n->rect.bottom);
    return low;
}

int HighestIn(const CRtTreeGroup &g, const CRtBand *band)
{
    int high = INT_MIN;
    for (const CRtNode *n : g.VisibleBoxes())
        if (g.BandOf(*n) == band)
            high = std::max(high, n->rect.top);
    return high;
}

} // namespace

// The uncle's rows lowered, attached or detached: seen from the father (his
// anchor), the uncle's root row goes down by the offset; every row in the
// bands below it (the cousins', and the main tree's) goes down together, far
// enough that the lowered row stays clear of them; the ancestors stay.
// Lowered so far that the bar runs below the father, the anchor line comes
// down from his box. Written and read back, the tree record and the places
// are the same; attached with the offset reset, all is as before.
TEST_F(SiblingRowsTest, LoweredSubTreeRowsPushTheRowsBelowDown)
{
    Build(0);
    const auto before = FromFather();
    const QByteArray unchanged = Written(*m_group);
    const int barOverUncle = RtTreeBarBase(*sub) - BoxOf(6)->rect.top;
    const int kDrop = 400;
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "attached");
        if (detached)
            EXPECT_TRUE(sub->DetachRows());
        sub->rootRowOffset = kDrop;
        ASSERT_TRUE(m_group->Relayout());
        const auto after = FromFather();
        const auto moved = [&](int person, int kind) {
            const std::pair<int, int> key{Ind(person)->GetRecordId(), kind};
            return before.at(key) - after.at(key);
        };
        EXPECT_EQ(moved(6, kBoxFamily), kDrop) << "the uncle goes down from his band's top";
        const int pushed = moved(1, kBoxFamily);
        EXPECT_GT(pushed, 0) << "the rows below make room";
        for (const CRtTree *t : m_group->treeList)
            t->ForEachBox([&](CRtNode *n) {
                if (!n->visible || !n->GetRecord())
                    return;
                SCOPED_TRACE(Describe(n).toStdString());
                const std::pair<int, int> key{n->GetRecord()->GetRecordId(), n->GetBoxKind()};
                const int m = before.at(key) - after.at(key);
                if (!InRows(*n))
                    EXPECT_EQ(m, 0) << "ancestors stay";
                else if (n->AbsGeneration() <= 0)
                    EXPECT_EQ(m, pushed) << "every row below goes down together";
            });
        // Clear of each other: the lowered row above the rows below it.
        const CRtBand *uncleBand = m_group->BandOf(*BoxOf(6));
        const CRtBand *rootBand = m_group->BandOf(*BoxOf(1));
        ASSERT_TRUE(uncleBand && rootBand && uncleBand != rootBand);
        EXPECT_GE(LowestIn(*m_group, uncleBand), HighestIn(*m_group, rootBand));
        CheckInvariants(*m_group);
        EXPECT_EQ(RtTreeBarBase(*sub) - BoxOf(6)->rect.top, barOverUncle) << "the bar went down with the row";
        ASSERT_LT(RtTreeBarBase(*sub), father->rect.bottom) << "lowered below the anchor";

        // The anchor line comes down from the father's box, never over it.
        bool fromBottom = false;
        for (const CRtLine &l : m_group->CollectLines()) {
            if (l.kind != kLineAnchor)
                continue;
            for (const QPoint &p : l.points)
                if (p.x() == father->rect.CentreX())
                    EXPECT_LE(p.y(), father->rect.bottom) << "no piece runs through or over the anchor";
            fromBottom |= l.points.front() == QPoint(father->rect.CentreX(), father->rect.bottom);
        }
        EXPECT_TRUE(fromBottom);

        // Written and read back: the same record, the uncle where he was.
        QByteArray bytes = Written(*m_group);
        auto fresh = std::make_unique<CRtTreeGroup>(&m_options);
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QDataStream in(&buffer);
            RtReadGroupRecord(in, kRtFileVersion, *fresh);
        }
        ASSERT_TRUE(fresh->Relayout());
        EXPECT_EQ(Written(*fresh), bytes);
        ASSERT_TRUE(fresh->FindBox(Ind(6)));
        EXPECT_EQ(fresh->FindBox(Ind(6))->rect.top, BoxOf(6)->rect.top);
        EXPECT_EQ(fresh->FindBox(Ind(9))->rect.top, BoxOf(9)->rect.top);

        EXPECT_TRUE(sub->AttachRows(true));
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(FromFather(), before);
        EXPECT_EQ(Written(*m_group), unchanged);
    }
}

// The main tree lowered: its root row goes down by the offset; the cousin
// beside it in the same band stays; the rows below (the root's son, the
// cousin's son) go down together, clear of the lowered row.
TEST_F(SiblingRowsTest, LoweredMainRowsPushOtherTreesRowsBelow)
{
    Build(0);
    const int root = BoxOf(1)->rect.top, cousin = BoxOf(8)->rect.top, son = BoxOf(11)->rect.top,
              cousinSon = BoxOf(9)->rect.top, fatherTop = father->rect.top;
    const int kDrop = 300;
    main->rootRowOffset = kDrop;
    ASSERT_TRUE(m_group->Relayout());
    EXPECT_EQ(root - BoxOf(1)->rect.top, kDrop);
    EXPECT_EQ(BoxOf(8)->rect.top, cousin) << "beside the lowered row, in its band";
    EXPECT_EQ(father->rect.top, fatherTop);
    const int pushed = son - BoxOf(11)->rect.top;
    EXPECT_GT(pushed, 0);
    EXPECT_EQ(cousinSon - BoxOf(9)->rect.top, pushed) << "another tree's row below is pushed as far";
    EXPECT_GE(BoxOf(1)->rect.bottom, HighestIn(*m_group, m_group->BandOf(*BoxOf(11))));
    CheckInvariants(*m_group);
}

// A proxy shown for the father among his brothers (Proxy Boxes 2): lowered
// rows take the proxy down too, and the line runs from the father's bottom
// into the proxy's top.
TEST_F(SiblingRowsTest, LoweredRowsWithAProxyAreJoinedIntoItsTop)
{
    Build(2);
    ASSERT_TRUE(sub->rootBox && sub->rootBox->visible) << "the proxy is shown";
    sub->rootRowOffset = 400;
    ASSERT_TRUE(m_group->Relayout());
    const CRtNode *proxy = sub->rootBox;
    ASSERT_LT(RtTreeBarBase(*sub), father->rect.bottom);
    bool joined = false;
    for (const CRtLine &l : m_group->CollectLines())
        if (l.kind == kLineAnchor && l.points.front() == QPoint(father->rect.CentreX(), father->rect.bottom))
            joined |= l.points.back().y() == proxy->rect.top && l.points.back().x() > proxy->rect.left
                      && l.points.back().x() < proxy->rect.right;
    EXPECT_TRUE(joined);
    CheckInvariants(*m_group);
}

namespace {

// The root 1 with his parents 2 and 3; the father an only child of 4 and 5.
Ged OnlyChildFamily()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    g.AddChild(g.AddFamily(4, 5), 2);
    return g;
}

class OnlyChildRowsTest : public FatherSubTreeFixture
{
};

} // namespace

// The father an only child: his sibling sub-tree has no box of its own in its
// row, only its bar from the grandparents down to him. Lowered, the bar still
// makes room: the root's row goes down as far as needed, and the bar stays
// above the root's box instead of running across his name.
TEST_F(OnlyChildRowsTest, LoweredBarOnlySubTreePushesTheRowBelowDown)
{
    ASSERT_NO_FATAL_FAILURE(BuildAround(OnlyChildFamily()));
    const CRtNode *root = BoxOf(1);
    ASSERT_TRUE(root && root->visible);
    const int gapBefore = father->rect.bottom - root->rect.top;
    RtTreeBar bar;
    ASSERT_TRUE(RtTreeBarOf(*sub, &bar));
    ASSERT_GT(bar.y, root->rect.top);
    for (const int drop : {60, 400}) {
        SCOPED_TRACE(drop);
        sub->rootRowOffset = drop;
        ASSERT_TRUE(m_group->Relayout());
        ASSERT_TRUE(RtTreeBarOf(*sub, &bar));
        if (drop > father->rect.Height())
            EXPECT_LT(bar.y, father->rect.bottom) << "lowered below the father";
        EXPECT_GT(bar.y, root->rect.top) << "the bar stays above the root's box";
        EXPECT_GE(father->rect.bottom - root->rect.top, gapBefore) << "the row below never comes up";
        CheckInvariants(*m_group);
    }
}
