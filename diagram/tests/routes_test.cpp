// Routes put on boxes along a tree's lines, and the lines they highlight.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

// Down from a great-grandfather: every box of his line to the root, or to the
// box asked for; the connectors between them highlighted.
TEST_F(DiagramFixture, Routes_AddDownAlongTheAncestorLine)
{
    Load(Pedigree(4));
    auto g = BuildPerson(kKindAncestors, 1, 4, 0);
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    CRtNodeAnc *top = father->parents.father->parents.father.get();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->AddRouteDown(5, father), 3);
    EXPECT_TRUE(father->HasRoute(5));
    EXPECT_FALSE(g->mainTree->rootBox->HasRoute(5));
    EXPECT_EQ(top->AddRouteDown(6), 4);
    EXPECT_TRUE(g->mainTree->rootBox->HasRoute(6));
    EXPECT_FALSE(g->mainTree->parents.mother->HasRoute(6));
    // Adding again adds nothing; each route keeps its own lines.
    EXPECT_EQ(top->AddRouteDown(6), 0);
    EXPECT_EQ(g->RouteLines(6).size(), 3u);
    EXPECT_EQ(g->RouteLines(5).size(), 2u);
}

// Up from a grandchild to the top set, or only to the set of the box asked
// for; a box not shown takes no route.
TEST_F(DiagramFixture, Routes_AddUpAlongTheFamilyBoxes)
{
    Ged ged;
    const int top = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));   // 1, 2
    const int son = ged.AddPerson(0);                                    // 3
    ged.AddChild(top, son);
    const int sonFam = ged.AddFamily(son, ged.AddPerson(1));             // 4
    const int grandchild = ged.AddPerson(1);                             // 5
    ged.AddChild(sonFam, grandchild);
    Load(ged);
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 5);
    CRtNodeFam *grandBox = nullptr;
    for (const CRtNode *b : g->VisibleBoxes())
        if (b->GetBoxKind() == kBoxFamily && static_cast<const CRtNodeFam *>(b)->Person() == Ind(grandchild))
            grandBox = const_cast<CRtNodeFam *>(static_cast<const CRtNodeFam *>(b));
    ASSERT_TRUE(grandBox);
    ASSERT_TRUE(grandBox->set->parentBox);
    // The root couple stands as the tree's parents; the son's set is a top set.
    CRtNodeFam *sonBox = grandBox->set->parentBox;
    EXPECT_EQ(sonBox->set->parentBox, nullptr);
    EXPECT_EQ(grandBox->AddRouteUp(3), 2);
    EXPECT_TRUE(sonBox->HasRoute(3));
    EXPECT_EQ(grandBox->AddRouteUp(4, grandBox), 1);
    EXPECT_FALSE(sonBox->HasRoute(4));
    // The grandchild's line up to the son's family, and the son's half of
    // the couple lines to where that line meets them.
    const std::vector<CRtLine> up = g->RouteLines(3);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].kind, kLineChild);
    EXPECT_EQ(up[1].kind, kLineCouple);
    EXPECT_NE(up[1].half, 0);
    EXPECT_TRUE(g->RouteLines(4).empty());
    // A box that is not shown takes no route itself.
    sonBox->visible = false;
    EXPECT_EQ(grandBox->AddRouteUp(8), 1);
    EXPECT_FALSE(sonBox->HasRoute(8));
}
