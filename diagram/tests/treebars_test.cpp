// The bars of whole trees: where the main tree's bar up to its parents and a
// sibling sub-tree's bar stand, that the connectors run along them, how far
// a hand-made rise may take them, that the tree record keeps the rise, and
// the reset of the bars of sub-trees headed by selected ancestors.

#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rttreebars.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>

using DiagramTest::FatherSubTreeFixture;
using DiagramTest::Ged;
using DiagramTest::UncleFamily;

namespace {

class TreeBarsTest : public FatherSubTreeFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BuildAround(UncleFamily()));
    }


    // The level of every connector of a kind that starts at a box: up from
    // the box, across at that level (perhaps no distance), up to the parents.
    std::vector<int> LevelsOf(int kind, const CRtNode *from) const
    {
        std::vector<int> out;
        for (const CRtLine &l : m_group->CollectLines())
            if (l.kind == kind && l.from == from) {
                EXPECT_EQ(l.points.size(), 4u);
                if (l.points.size() == 4u && l.points[1].y() == l.points[2].y())
                    out.push_back(l.points[1].y());
            }
        return out;
    }

    // The anchor (the father) reaches his sub-tree's bar at y: along it, or
    // through his proxy (himself shown again among his siblings), whose own
    // line runs along it.
    bool AnchorJoinsBarAt(int y) const
    {
        const std::vector<CRtLine> lines = m_group->CollectLines();
        const CRtNode *proxy = sub->rootBox && sub->rootBox->visible ? sub->rootBox : nullptr;
        bool toProxy = false;
        for (const CRtLine &l : lines) {
            if (l.kind != kLineAnchor || l.from != father)
                continue;
            for (size_t i = 1; i < l.points.size(); ++i)
                if (!proxy && l.points[i].y() == y && l.points[i - 1].y() == y)
                    return true;
            if (proxy) {
                const QPoint e = l.points.back();
                toProxy |= e.x() >= proxy->rect.left && e.x() <= proxy->rect.right && e.y() <= proxy->rect.top
                           && e.y() >= proxy->rect.bottom;
            }
        }
        return toProxy && LevelsOf(kLineParents, proxy) == std::vector<int>{y};
    }
};

} // namespace

// Each tree with shown parents has one bar: the main tree's up to its
// parents (code 10) and the sub-tree's (code 11), which spans the uncle and
// the anchor, the father himself. The connectors run along them.
TEST_F(TreeBarsTest, BarsStandWhereTheirConnectorsRun)
{
    RtTreeBar mainBar, subBar;
    ASSERT_TRUE(RtTreeBarOf(*main, &mainBar));
    ASSERT_TRUE(RtTreeBarOf(*sub, &subBar));
    EXPECT_EQ(mainBar.code, kHitTreeBar);
    EXPECT_EQ(subBar.code, kHitSubTreeBar);
    EXPECT_EQ(mainBar.y, RtTreeBarBase(*main));
    EXPECT_EQ(subBar.y, RtTreeBarBase(*sub));
    EXPECT_EQ(RtTreeBars(*m_group).size(), 2u);

    EXPECT_EQ(LevelsOf(kLineParents, BoxOf(1)), std::vector<int>{mainBar.y});
    EXPECT_TRUE(AnchorJoinsBarAt(subBar.y));
    EXPECT_EQ(LevelsOf(kLineParents, BoxOf(6)), std::vector<int>{subBar.y});
    for (int x : {father->rect.CentreX(), BoxOf(6)->rect.CentreX(), sub->parents.CoupleX()}) {
        EXPECT_LE(subBar.x0, x);
        EXPECT_GE(subBar.x1, x);
    }
    // Between the rows: below the parents, above the row hanging from them.
    EXPECT_GE(subBar.y, BoxOf(6)->rect.top);
    EXPECT_GT(RtTreeBarRoom(*sub), 0);

    // No shown parents, no bar.
    sub->parents.father->visible = sub->parents.mother->visible = false;
    EXPECT_FALSE(RtTreeBarOf(*sub, &subBar));
}

// A rise moves the bar and its connectors, kept between the root row's band
// top and the lowest parent; the record keeps it.
TEST_F(TreeBarsTest, RiseMovesTheBarWithinItsRoom)
{
    const int base = RtTreeBarBase(*sub);
    const int room = RtTreeBarRoom(*sub);
    ASSERT_GT(room, 20);
    struct Case
    {
        const char *name;
        int asked, expected;
    } cases[] = {{"up", 20, 20}, {"far up: at the parents", room + 5000, room}, {"below the row: at the base", -300, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtSetTreeBarRise(*sub, c.asked, true);
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(sub->parentsOffsetY, c.expected);
        EXPECT_TRUE(AnchorJoinsBarAt(base + c.expected));
        EXPECT_EQ(LevelsOf(kLineParents, BoxOf(6)), std::vector<int>{base + c.expected});
    }
    EXPECT_FALSE(sub->parentsFollow) << "moved freely, the bar left its row's place";
    EXPECT_FALSE(RtSetTreeBarRise(*sub, -1, false)) << "no change";
    // The main tree's bar is its own.
    EXPECT_EQ(LevelsOf(kLineParents, BoxOf(1)), std::vector<int>{RtTreeBarBase(*main)});

    // A value that no longer fits (the parents came closer) is kept within
    // the room when laid out.
    sub->parentsOffsetY = room + 1000;
    RtTreeBar bar;
    ASSERT_TRUE(RtTreeBarOf(*sub, &bar));
    EXPECT_EQ(bar.y, base + room);

    // Written and read back, the tree keeps its bar.
    sub->parentsOffsetY = 30;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, *m_group);
    }
    CRtTreeGroup fresh(&m_options);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    RtReadGroupRecord(in, kRtFileVersion, fresh);
    ASSERT_TRUE(fresh.Relayout());
    ASSERT_TRUE(fresh.mainTree && fresh.mainTree->parents.father && fresh.mainTree->parents.father->siblingTree);
    const CRtTree &readSub = *fresh.mainTree->parents.father->siblingTree;
    EXPECT_EQ(readSub.parentsOffsetY, 30);
    EXPECT_FALSE(readSub.parentsFollow);
    ASSERT_TRUE(RtTreeBarOf(readSub, &bar));
    EXPECT_EQ(bar.y, RtTreeBarBase(readSub) + 30);
}

// Reset Blue Ancestor Bar(s): only an ancestor heading a sub-tree of its
// own takes it; its sub-tree's bar goes back to the row's place.
TEST_F(TreeBarsTest, ResetPutsSubTreeBarsBack)
{
    RtSetTreeBarRise(*sub, 25, true);
    RtSetTreeBarRise(*main, 15, true);
    father->junctionHeight = 7;
    EXPECT_TRUE(RtHeadsSubTree(*father));
    EXPECT_FALSE(RtHeadsSubTree(*BoxOf(1)));
    EXPECT_FALSE(RtHeadsSubTree(*main->parents.mother)) << "the mother has no sub-tree here";

    auto *root = const_cast<CRtNode *>(BoxOf(1));
    EXPECT_EQ(RtResetSubTreeBars({root, main->parents.mother.get()}), 0);
    EXPECT_EQ(sub->parentsOffsetY, 25);

    EXPECT_EQ(RtResetSubTreeBars({root, father}), 1);
    EXPECT_EQ(sub->parentsOffsetY, 0);
    EXPECT_TRUE(sub->parentsFollow);
    EXPECT_EQ(father->junctionHeight, 0);
    EXPECT_EQ(main->parentsOffsetY, 15) << "the main tree's bar is not a sub-tree's";
    EXPECT_EQ(RtResetSubTreeBars({father}), 0) << "nothing left to reset";
}
