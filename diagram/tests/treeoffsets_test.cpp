// A tree's own offsets as its record keeps them: the set x offset moves the
// tree's top sets (with their descendants) across from its parents, the
// parents offset x the parents pair across from the sets; zero offsets leave
// the layout as it was. The minimum band height raises every band lower
// than it that has room at all.

#include "testing/diagramfixture.h"

namespace {

using namespace DiagramTest;

struct OffsetSnapshot
{
    int root = 0;      // the main tree's root box centre
    int child = 0;     // a descendant of the root
    int father = 0;    // the root's father box centre
    bool hasChild = false, hasFather = false;
};

OffsetSnapshot OffsetTake(const CRtTreeGroup &g)
{
    OffsetSnapshot s;
    const CRtTree &t = *g.mainTree;
    s.root = t.rootBox->rect.CentreX();
    for (const auto &set : t.sets)
        for (const auto &f : set->boxes)
            for (const auto &c : f->childSets)
                if (const CRtNodeFam *cb = c->GetCurrentBox(); cb && cb->visible && !s.hasChild) {
                    s.child = cb->rect.CentreX();
                    s.hasChild = true;
                }
    s.hasFather = t.parents.father && t.parents.father->visible;
    s.father = s.hasFather ? t.parents.father->rect.CentreX() : 0;
    return s;
}

} // namespace

TEST_F(DiagramFixture, TreeOffsets_SetAndParentsOffsetsMoveThePartsOfTheTree)
{
    Ged g = Pedigree(3);
    // Person 1 gets a wife and a child so that his set has a descendant.
    const int wife = g.AddPerson(1);
    g.AddChild(g.AddFamily(1, wife), g.AddPerson(0));
    Load(g);
    struct Case
    {
        const char *name;
        int setX, parentsX;
    };
    const Case cases[] = {{"none", 0, 0}, {"sets right", 900, 0}, {"sets left", -700, 0},
                          {"parents right", 0, 600}, {"both", 400, -300}};
    auto base = BuildPerson(kKindBoth, 1, 2, 2);
    ASSERT_TRUE(base->Relayout());
    const OffsetSnapshot before = OffsetTake(*base);
    ASSERT_TRUE(before.hasChild);
    ASSERT_TRUE(before.hasFather);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto group = BuildPerson(kKindBoth, 1, 2, 2);
        group->mainTree->setXOffset = c.setX;
        group->mainTree->parentsOffsetX = c.parentsX;
        ASSERT_TRUE(group->Relayout());
        const OffsetSnapshot after = OffsetTake(*group);
        // Across from each other: the sets by the set offset, the parents
        // by the parents offset (where the whole tree lands is the group's).
        EXPECT_EQ((after.root - after.father) - (before.root - before.father), c.setX - c.parentsX);
        EXPECT_EQ(after.child - after.root, before.child - before.root);
        // A second layout lands on the same places.
        ASSERT_TRUE(group->Relayout());
        const OffsetSnapshot again = OffsetTake(*group);
        EXPECT_EQ(again.root, after.root);
        EXPECT_EQ(again.father, after.father);
    }
}

TEST_F(DiagramFixture, TreeOffsets_MinimumBandHeightRaisesEveryLowerBand)
{
    Load(Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    ASSERT_TRUE(g->Relayout());
    const int natural = g->Band(1)->height;
    ASSERT_GT(natural, 0);
    struct Case
    {
        int minimum;
        int expected;
    };
    // Below the natural height nothing changes; above it the band grows.
    const Case cases[] = {{0, natural}, {natural / 2, natural}, {natural, natural}, {natural + 1, natural + 1},
                          {natural * 2, natural * 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minimum);
        g->minBandHeight = c.minimum;
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(g->Band(1)->height, c.expected);
        EXPECT_EQ(g->Band(2)->top - g->Band(1)->top, g->Band(2)->height);
    }
}
