// Tree group services: moving the origin in each orientation, box counts,
// the root's presence and selection by rectangle.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

// A move given in the drawing frame moves the drawn diagram by exactly that
// much, whatever the orientation.
TEST_F(DiagramFixture, Group_MoveFollowsTheOrientation)
{
    Load(Pedigree(3));
    for (int o = 0; o <= 3; ++o) {
        SCOPED_TRACE(o);
        m_options.orientation = o;
        auto g = BuildPerson(kKindAncestors, 1, 3, 0);
        const RtRect before = g->GetRect();
        g->Move(100, 40);
        ASSERT_TRUE(g->Relayout());
        const RtRect after = g->GetRect();
        EXPECT_EQ(after.left - before.left, 100);
        EXPECT_EQ(after.right - before.right, 100);
        EXPECT_EQ(after.top - before.top, 40);
        EXPECT_EQ(after.bottom - before.bottom, 40);
    }
}

// Counts over the bands take hidden boxes too; the root goes missing with
// its record; a rectangle selects the boxes it meets, once.
TEST_F(DiagramFixture, Group_CountsRootAndRectangleSelection)
{
    Load(Pedigree(4));
    auto g = BuildPerson(kKindAncestors, 1, 4, 0);
    g->mainTree->parents.mother->visible = false;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->CountBoxes(), g->BoxCount());
    EXPECT_EQ(g->CountVisibleBoxes(), int(g->VisibleBoxes().size()));
    EXPECT_LT(g->CountVisibleBoxes(), g->CountBoxes());
    ASSERT_TRUE(g->FirstBand() && g->LastBand());
    EXPECT_EQ(g->LastBand()->generation, 3);

    EXPECT_FALSE(g->IsRootMissing());
    CIndRec *root = g->mainTree->rootPerson;
    g->mainTree->rootPerson = nullptr;
    EXPECT_TRUE(g->IsRootMissing());
    g->mainTree->rootPerson = root;

    const CRtNode *father = g->mainTree->parents.father.get();
    const RtRect drawn = g->orientation.ToDrawing(father->rect);
    RtRect corner{drawn.right, drawn.bottom, drawn.right + 5, drawn.bottom - 5};   // touches one corner
    std::vector<CRtNode *> picked = g->SelectInRect(corner);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], father);
    EXPECT_TRUE(father->selected);
    EXPECT_TRUE(g->SelectInRect(corner).empty());
    // The whole diagram: every shown box but the one already selected.
    EXPECT_EQ(int(g->SelectInRect(g->GetRect()).size()), g->CountVisibleBoxes() - 1);
}

// A family-built group misses its root without the family record.
TEST_F(DiagramFixture, Group_FamilyRootMissing)
{
    Ged ged;
    const int f = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
    ged.AddChild(f, ged.AddPerson(0));
    Load(ged);
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 2);
    ASSERT_TRUE(g->builtFromFamily);
    EXPECT_FALSE(g->IsRootMissing());
    g->mainTree->rootFamily = nullptr;
    EXPECT_TRUE(g->IsRootMissing());
}
