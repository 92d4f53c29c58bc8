// Expanding and collapsing boxes, then laying out again.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

// Collapsing a family box hides its descendants; expanding shows them again.
TEST_F(DiagramFixture, Expand_FamilyBox_HideAndShowChildren)
{
    Load(Descendants(5, 7));
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 5);
    const size_t all = g->VisibleBoxes().size();
    CRtNodeFam *box = nullptr;
    for (const auto &s : g->mainTree->sets)
        if (s->GetCurrentBox()->expansion == kExpShown)
            box = s->GetCurrentBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->ToggleExpansion());
    EXPECT_EQ(box->expansion, kExpHidden);
    ASSERT_TRUE(g->Relayout());
    EXPECT_LT(g->VisibleBoxes().size(), all);
    CheckInvariants(*g);
    ASSERT_TRUE(box->ToggleExpansion());
    EXPECT_EQ(box->expansion, kExpShown);
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->VisibleBoxes().size(), all);
    CheckInvariants(*g);
}

// Expanding beyond the built generations builds one more generation.
TEST_F(DiagramFixture, Expand_BeyondTheLimit_BuildsOneGeneration)
{
    Load(Pedigree(5));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    EXPECT_EQ(g->VisibleBoxes().size(), 7u);
    CRtNodeAnc *top = g->mainTree->parents.father->parents.father.get();
    ASSERT_EQ(top->expansion, kExpHidden);
    ASSERT_TRUE(top->ToggleExpansion());
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->VisibleBoxes().size(), 9u);
    EXPECT_EQ(top->parents.father->expansion, kExpHidden);   // built collapsed
    CheckInvariants(*g);
    // Collapsing a lower box hides everything above it.
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    ASSERT_TRUE(father->ToggleExpansion());
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->VisibleBoxes().size(), 5u);   // the mother's side stays
    CheckInvariants(*g);
    ASSERT_TRUE(father->ToggleExpansion());
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->VisibleBoxes().size(), 9u);
}

// In an all-relatives diagram expanding a collapsed ancestor builds its
// sibling sub-tree.
TEST_F(DiagramFixture, Expand_AllRelatives_BuildsSiblingTree)
{
    Load(Pedigree(4));
    auto g = BuildPerson(kKindAllRelatives, 1, 1, kAllGenerations);
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    ASSERT_TRUE(father);
    EXPECT_EQ(father->expansion, kExpHidden);
    EXPECT_FALSE(father->siblingTree);
    ASSERT_TRUE(father->ToggleExpansion());
    ASSERT_TRUE(father->siblingTree);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    EXPECT_TRUE(father->siblingTree->parents.father->visible);
    // Collapsing hides the sub-tree.
    ASSERT_TRUE(father->ToggleExpansion());
    ASSERT_TRUE(g->Relayout());
    EXPECT_FALSE(father->siblingTree->parents.father->visible);
    CheckInvariants(*g);
}

// A hidden child box comes back with its siblings when its parents are
// expanded again while the window shows hidden boxes, as hidden ancestors
// do; with hidden boxes not shown it stays hidden.
TEST_F(DiagramFixture, Expand_HiddenChildFollowsShowHiddenBoxes)
{
    Ged ged;
    const int top = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
    const int parent = ged.AddPerson(0);
    ged.AddChild(top, parent);
    const int fam = ged.AddFamily(parent, ged.AddPerson(1));
    const int kept = ged.AddPerson(0), hidden = ged.AddPerson(1);
    ged.AddChild(fam, kept);
    ged.AddChild(fam, hidden);
    Load(ged);
    for (const bool showHidden : {true, false}) {
        SCOPED_TRACE(showHidden);
        auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
        g->showHiddenBoxes = showHidden;
        CRtNodeFam *box = g->mainTree->sets.front()->GetCurrentBox();
        ASSERT_EQ(box->childSets.size(), 2u);
        CRtNodeFam *child = box->childSets.back()->GetCurrentBox();
        ASSERT_EQ(child->Person()->GetRecordId(), hidden);
        ASSERT_TRUE(child->Hide(true, showHidden));   // the window keeps it shown while it shows hidden boxes
        EXPECT_EQ(child->visible, showHidden);
        ASSERT_TRUE(box->ToggleExpansion());
        EXPECT_FALSE(child->visible);
        ASSERT_TRUE(box->ToggleExpansion());
        EXPECT_EQ(box->expansion, kExpShown);
        EXPECT_TRUE(box->childSets.front()->GetCurrentBox()->visible);
        EXPECT_EQ(child->visible, showHidden);
        ASSERT_TRUE(g->Relayout());
        CheckInvariants(*g);
    }
}
