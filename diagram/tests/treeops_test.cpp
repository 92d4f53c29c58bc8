// Tree-wide operations: closing unselected branches, the sole-ancestor side
// kept near the parents, relations between sub-trees, and the route
// operations of the box visitor (bringing a route's family forward,
// collecting the boxes off a route).

#include "testing/diagramfixture.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"

using namespace DiagramTest;

namespace {

// Root 7's father (3) has two siblings; his mother (6) none.
Ged OpsFatherWithSiblings()
{
    Ged g;
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int father = g.AddPerson(0);                              // 3
    g.AddChild(gpf, father);
    g.AddChild(gpf, g.AddPerson(1));                                // 4
    g.AddChild(gpf, g.AddPerson(0));                                // 5
    const int pf = g.AddFamily(father, g.AddPerson(1));             // mother 6
    g.AddChild(pf, g.AddPerson(0));                                 // 7
    return g;
}

struct OpsHost : CRtVisitHost
{
    void SelectBox(CRtNode *box) override { box->selected = true; }
    void DeselectBox(CRtNode *box) override { box->selected = false; }
};

int CountExpanded(const CRtTree &t)
{
    int n = 0;
    t.ForEachBox([&](CRtNode *b) {
        n += b->visible && b->GetBoxKind() == kBoxFamily && b->expansion == kExpShown;
    });
    return n;
}

} // namespace

// With nothing selected every expanded family box of the main tree closes;
// a selected grandchild keeps the branch down to it open and closes the
// others.
TEST_F(DiagramFixture, TreeOps_CloseUnselectedBranches)
{
    Load(Descendants(4, 7));
    auto g = BuildPerson(kKindDescendants, 1, 0, kAllGenerations);
    ASSERT_GT(CountExpanded(*g->mainTree), 2);
    // A box two rows down, and the family boxes above it.
    CRtNodeFam *deep = nullptr;
    g->mainTree->ForEachBox([&](CRtNode *b) {
        if (!deep && b->visible && b->GetBoxKind() == kBoxFamily && b->AbsGeneration() == -2)
            deep = static_cast<CRtNodeFam *>(b);
    });
    ASSERT_NE(deep, nullptr);
    deep->selected = true;
    g->CloseUnselectedBranches();
    for (CRtNodeFam *up = deep->set->parentBox; up; up = up->set->parentBox)
        EXPECT_EQ(up->expansion, kExpShown);
    g->mainTree->ForEachBox([&](CRtNode *b) {
        if (b->visible && b->GetBoxKind() == kBoxFamily && b->expansion == kExpShown) {
            // Only boxes on the way to the selected one stay open.
            bool onTheWay = false;
            for (CRtNodeFam *up = deep->set->parentBox; up; up = up->set->parentBox)
                onTheWay = onTheWay || up == b;
            EXPECT_TRUE(onTheWay) << Describe(b).toStdString();
        }
    });
    deep->selected = false;
    g->CloseUnselectedBranches();
    g->mainTree->rows.Build(*g->mainTree);
    EXPECT_EQ(CountExpanded(*g->mainTree), 0);
}

// "Keep Near Parents" on a parent box: only a parent with a sibling
// sub-tree takes the side; asking again for a side already kept changes
// nothing, and clearing it leaves neither.
TEST_F(DiagramFixture, TreeOps_KeepNearSide)
{
    Load(OpsFatherWithSiblings());
    m_options.proxyBoxes = 2;
    auto g = BuildPerson(kKindAllRelatives, 7, kAllGenerations, kAllGenerations);
    CRtTree &t = *g->mainTree;
    ASSERT_TRUE(t.parents.father && t.parents.father->siblingTree);
    ASSERT_TRUE(t.parents.mother);
    ASSERT_FALSE(t.parents.mother->siblingTree);
    t.soleAncFatherSide = t.soleAncMotherSide = false;
    EXPECT_FALSE(t.SetKeepNearSide(false, false));
    // The mother has no sibling sub-tree: no byte.
    EXPECT_TRUE(t.SetKeepNearSide(false, true));
    EXPECT_FALSE(t.soleAncFatherSide);
    EXPECT_FALSE(t.soleAncMotherSide);
    EXPECT_TRUE(t.SetKeepNearSide(true, false));
    EXPECT_TRUE(t.soleAncFatherSide);
    EXPECT_FALSE(t.SetKeepNearSide(true, false));
    EXPECT_TRUE(t.SetKeepNearSide(false, false));
    EXPECT_FALSE(t.soleAncFatherSide);
    EXPECT_TRUE(g->Relayout());
}

// Sub-tree relations: the father's sibling sub-tree hangs from his box in
// the main tree (code 8); the common tree of a sub-tree and the main tree is
// the main tree; a tree relates to itself through nothing.
TEST_F(DiagramFixture, TreeOps_SubTreeRelations)
{
    Load(OpsFatherWithSiblings());
    m_options.proxyBoxes = 2;
    auto g = BuildPerson(kKindAllRelatives, 7, kAllGenerations, kAllGenerations);
    CRtTree &main = *g->mainTree;
    const CRtTree *sib = main.parents.father->siblingTree.get();
    ASSERT_NE(sib, nullptr);
    bool otherFamilies = true;
    EXPECT_EQ(main.FindAnchorBoxTo(sib, &otherFamilies), main.parents.father.get());
    EXPECT_FALSE(otherFamilies);
    EXPECT_EQ(sib->FindAnchorBoxTo(&main, &otherFamilies), nullptr);
    EXPECT_EQ(sib->FindCommonTree(&main), &main);
    EXPECT_EQ(main.FindCommonTree(sib), &main);
    EXPECT_EQ(sib->FindCommonTree(sib), sib);
    int code = -1;
    EXPECT_EQ(sib->RelationTo(&main, &code), sib);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(main.RelationTo(&main, &code), nullptr);
    EXPECT_EQ(code, 0);
}

// Off-route boxes: only the kinds asked for, never a box on the route nor
// the main tree's root; bringing a route's family forward makes the parent
// family box current and moves the route to it.
TEST_F(DiagramFixture, TreeOps_RouteVisitorOperations)
{
    Load(Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, kAllGenerations, 0);
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    ASSERT_NE(father, nullptr);
    ASSERT_TRUE(father->AddRoute(4));
    OpsHost host;
    CRtVisitHost::OffRoute route;
    route.id = 4;
    route.otherBoxes = true;
    host.offRoute = &route;
    g->VisitBoxes(host, kVisitOffRoute);
    // Seven boxes: the root and the father stay.
    EXPECT_EQ(route.boxes.size(), 5u);
    for (const CRtNode *b : route.boxes) {
        EXPECT_NE(b, father);
        EXPECT_NE(b, g->mainTree->rootBox);
    }
    route.boxes.clear();
    route.otherBoxes = false;
    route.familyBoxes = true;
    g->VisitBoxes(host, kVisitOffRoute);
    EXPECT_TRUE(route.boxes.empty());   // an ancestors diagram's root row is its only family box
    // Without a route the walk collects nothing.
    host.offRoute = nullptr;
    g->VisitBoxes(host, kVisitOffRoute);
}

// A man with two wives, a child in each; the route runs through the child
// of the second (not current) marriage: bringing it forward makes that
// marriage current and the route moves onto it.
TEST_F(DiagramFixture, TreeOps_RouteFamilyForward)
{
    Ged ged;
    const int man = ged.AddPerson(0);
    const int f1 = ged.AddFamily(man, ged.AddPerson(1));
    const int f2 = ged.AddFamily(man, ged.AddPerson(1));
    ged.AddChild(f1, ged.AddPerson(0));
    ged.AddChild(f2, ged.AddPerson(1));
    Load(ged);
    m_options.useDuplicatesWithSpouses = 1;
    auto g = BuildPerson(kKindDescendants, 1, 0, 2);
    CRtSet &set = *g->mainTree->sets.front();
    ASSERT_EQ(set.boxes.size(), 2u);
    CRtNodeFam *first = set.boxes[0].get(), *second = set.boxes[1].get();
    ASSERT_TRUE(first->current);
    ASSERT_EQ(second->expansion, kExpShown);
    ASSERT_FALSE(second->childSets.empty());
    CRtNodeFam *child = second->childSets.front()->boxes.front().get();
    ASSERT_TRUE(child->AddRoute(3));
    ASSERT_TRUE(first->AddRoute(3));
    OpsHost host;
    g->treeChanged = false;
    g->VisitBoxes(host, kVisitRouteForward, 3);
    EXPECT_TRUE(second->current);
    EXPECT_FALSE(first->current);
    EXPECT_TRUE(second->HasRoute(3));
    EXPECT_FALSE(first->HasRoute(3));
    EXPECT_TRUE(g->treeChanged);
    // Another route's id moves nothing.
    g->VisitBoxes(host, kVisitRouteForward, 9);
    EXPECT_TRUE(second->current);
}
