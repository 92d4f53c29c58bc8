// Linked trees: which relatives get a tree of their own, and where the child
// trees and the trees of an Everyone diagram are placed.

#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rtlinked.h"

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

class LinkedFixture : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_options.SetKindAndGenerations(kKindAllRelatives, 1000, 1000, false, 0);
        m_options.spouseOption = 2;
    }

    CRtLinkedTree::GroupFactory Factory()
    {
        return [this] { return std::make_unique<CRtTreeGroup>(&m_options); };
    }
    CRtLinkedTree::AddLayer Adder()
    {
        return [this](std::unique_ptr<CRtTreeGroup> g) { layers.push_back(std::move(g)); };
    }
    void RelayoutAll()
    {
        for (auto &g : layers)
            g->Relayout();
    }
    // Plans from a root, builds, lays out and places the child trees, then
    // lays every group out again at its new origin.
    void PlanAndPlace(CRtLinkedTree &root, CIndRec *person, CFamRec *family)
    {
        CRtLinkedMarks marks;
        CRtLinkedTree::Build(root, person, family, true, marks);
        CRtLinkedTree::CreateTreeGroups(root, Factory(), Adder(), 0);
        RelayoutAll();
        CRtLinkedTree::LayoutChildren(root, GapX(), GapY(), 0);
        RelayoutAll();
    }
    int GapX() const { return m_options.Dim(kDimTreeGapX); }
    int GapY() const { return m_options.Dim(kDimTreeGapY); }
    static CFamRec *Fam(int person, int index = 0)
    {
        const QList<CFamRec *> f = Ind(person)->GetSpouseFamilies();
        return index < f.size() ? f[index] : nullptr;
    }
    static const CRtNode *BoxOf(const CRtTreeGroup &g, int person)
    {
        for (const CRtNode *n : g.VisibleBoxes())
            if (n->GetRecord() == Ind(person))
                return n;
        return nullptr;
    }

    std::vector<std::unique_ptr<CRtTreeGroup>> layers;
};

} // namespace

// A person without parents and spouses: one tree, nothing queued.
TEST_F(LinkedFixture, Linked_LonePerson_OneTree)
{
    Ged g;
    g.AddPerson(0);
    g.AddPerson(1);   // someone unrelated
    Load(g);
    CRtLinkedTree root;
    PlanAndPlace(root, Ind(1), nullptr);
    EXPECT_TRUE(root.children.empty());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(root.group, layers.front().get());
    ASSERT_NE(BoxOf(*root.group, 1), nullptr);
    EXPECT_EQ(BoxOf(*root.group, 2), nullptr);
}

// A spouse with parents of their own gets a tree: rooted at another marriage
// of theirs that has a spouse or children, else at the spouse; the tree
// hangs below the parent tree, under the couple.
TEST_F(LinkedFixture, Linked_SpouseWithParents_OwnTreeUnderTheCouple)
{
    struct Case
    {
        bool otherMarriage;
        const char *what;
    };
    for (const Case c : {Case{false, "rooted at the spouse"}, Case{true, "rooted at the other marriage"}}) {
        SCOPED_TRACE(c.what);
        layers.clear();
        // 1 root, 2 and 3 his parents; 4 his wife with a son 5; 6 and 7 her
        // parents with another daughter 8; with otherMarriage, 4 married 9
        // before.
        Ged g;
        const int root = g.AddPerson(0);
        g.AddChild(g.AddFamily(g.AddPerson(0), g.AddPerson(1)), root);
        const int wife = g.AddPerson(1);
        const int marriage = g.AddFamily(root, wife);
        g.AddChild(marriage, g.AddPerson(0));
        const int herParents = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
        g.AddChild(herParents, wife);
        g.AddChild(herParents, g.AddPerson(1));
        if (c.otherMarriage)
            g.AddFamily(g.AddPerson(0), wife);
        Load(g);

        CRtLinkedTree node;
        PlanAndPlace(node, Ind(root), nullptr);
        ASSERT_EQ(node.children.size(), 1u);
        const CRtLinkedTree &child = *node.children.front();
        if (c.otherMarriage) {
            EXPECT_EQ(child.rootFamily, Fam(wife, 1));
            EXPECT_EQ(child.rootIndividual, nullptr);
        } else {
            EXPECT_EQ(child.rootIndividual, Ind(wife));
            EXPECT_EQ(child.rootFamily, nullptr);
        }
        ASSERT_TRUE(node.group && child.group);
        // Her parents are shown in her tree, not in his.
        EXPECT_EQ(BoxOf(*node.group, 6), nullptr);
        EXPECT_NE(BoxOf(*child.group, 6), nullptr);
        // Under the couple: the anchor lies across the two boxes, and the
        // child's origin came to it.
        const CRtNode *his = BoxOf(*node.group, root);
        const CRtNode *hers = BoxOf(*node.group, wife);
        ASSERT_TRUE(his && hers);
        EXPECT_GE(child.anchorX, std::min(his->rect.left, hers->rect.left));
        EXPECT_LE(child.anchorX, std::max(his->rect.right, hers->rect.right));
        EXPECT_EQ(child.group->GetOrigin().x(), child.anchorX);
        // Below the parent tree by the gap, after both were laid out again.
        EXPECT_LE(child.group->GetRect().top, node.group->GetRect().bottom - GapY());
        CheckInvariants(*child.group);
    }
}

// A second set of parents of a descendant becomes a child tree rooted at
// that family when it has children and neither partner was claimed; a
// family reached by the walk anyway gets no tree.
TEST_F(LinkedFixture, Linked_SecondParents_TreeUnderTheChild)
{
    // 1 and 2 with son 3; 3 also has adoptive parents 4 and 5.
    Ged g;
    const int father = g.AddPerson(0), mother = g.AddPerson(1);
    const int roots = g.AddFamily(father, mother);
    const int son = g.AddPerson(0);
    g.AddChild(roots, son);
    const int adoptive = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(adoptive, son);
    // 6, a brother of 1 whose second marriage (to 7) has a child 8: his
    // families are walked with him, so the second one gets no tree.
    const int grand = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(grand, father);
    const int uncle = g.AddPerson(0);
    g.AddChild(grand, uncle);
    g.AddFamily(uncle, g.AddPerson(1));
    g.AddChild(g.AddFamily(uncle, g.AddPerson(1)), g.AddPerson(0));
    Load(g);

    CRtLinkedTree node;
    PlanAndPlace(node, nullptr, Fam(father));
    ASSERT_EQ(node.children.size(), 1u);
    const CRtLinkedTree &child = *node.children.front();
    EXPECT_EQ(child.rootFamily, Ind(son)->GetParentFamilies().value(1));
    ASSERT_TRUE(node.group && child.group);
    // It hangs under the son, the one it shares with the parent tree.
    EXPECT_EQ(child.anchorX, BoxOf(*node.group, son)->rect.CentreX());
    EXPECT_EQ(child.group->GetOrigin().x(), child.anchorX);
    EXPECT_LE(child.group->GetRect().top, node.group->GetRect().bottom - GapY());
}

// Child trees whose people have no box in the parent tree stand under its
// middle; trees that would overlap there are stacked, the later one lower.
TEST_F(LinkedFixture, Linked_UnlinkedChildren_UnderTheMiddleAndStacked)
{
    // The parent tree: 1 with his parents 2 and 3 and a sister 4. The
    // child trees: couples 5+6 and 7+8 with a child each, unrelated to him.
    Ged g;
    const int him = g.AddPerson(0);
    const int parents = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(parents, him);
    g.AddChild(parents, g.AddPerson(1));
    int husbands[2];
    for (int &h : husbands) {
        h = g.AddPerson(0);
        const int w = g.AddPerson(1);
        const int c = g.AddPerson(0);
        g.AddChild(g.AddFamily(h, w), c);
    }
    Load(g);
    CRtLinkedTree node;
    CRtLinkedMarks marks;
    CRtLinkedTree::Build(node, Ind(him), nullptr, true, marks);
    ASSERT_TRUE(node.children.empty());
    for (int h : husbands) {
        node.children.push_back(std::make_unique<CRtLinkedTree>());
        node.children.back()->rootFamily = Fam(h);
    }
    CRtLinkedTree::CreateTreeGroups(node, Factory(), Adder(), 0);
    ASSERT_EQ(layers.size(), 3u);
    RelayoutAll();
    const int middle = node.group->GetRect().CentreX();
    CRtLinkedTree::LayoutChildren(node, GapX(), GapY(), 0);
    RelayoutAll();
    ASSERT_EQ(node.children.size(), 2u);
    const CRtTreeGroup *a = node.children[0]->group;
    const CRtTreeGroup *b = node.children[1]->group;
    ASSERT_TRUE(a && b);
    for (const auto &child : node.children) {
        EXPECT_EQ(child->anchorX, middle);
        EXPECT_EQ(child->group->GetOrigin().x(), middle);
    }
    EXPECT_EQ(node.children[0]->rootFamily, Fam(husbands[0])) << "equal anchors keep their order";
    const RtRect ra = a->GetRect(), rb = b->GetRect();
    EXPECT_LE(ra.top, node.group->GetRect().bottom - GapY());
    EXPECT_FALSE(ra.Intersects(rb));
    EXPECT_LE(rb.top, ra.bottom - GapX()) << "the second tree is not below the first by the gap";
    // The node's outline now reaches down over both.
    int l = 0, t = 0, r = 0, bottom = 0;
    ASSERT_TRUE(node.outline.GetBounds(&l, &t, &r, &bottom));
    EXPECT_LE(bottom, rb.bottom);
    CRtLinkedTree::FreeChildren(node);
    EXPECT_TRUE(node.children.empty());
}

// Two child trees that would overlap are stacked: the later one lower.
TEST_F(LinkedFixture, Linked_OverlappingChildren_Stacked)
{
    // A couple with two sons, each with a second set of parents (with a
    // daughter each, so the trees are wide enough to meet).
    Ged g;
    const int roots = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    int second[2];
    for (int &f : second) {
        const int son = g.AddPerson(0);
        g.AddChild(roots, son);
        f = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
        g.AddChild(f, son);
        g.AddChild(f, g.AddPerson(1));
    }
    Load(g);
    CRtLinkedTree node;
    PlanAndPlace(node, nullptr, Fam(1));
    ASSERT_EQ(node.children.size(), 2u);
    const CRtTreeGroup *a = node.children[0]->group;
    const CRtTreeGroup *b = node.children[1]->group;
    ASSERT_TRUE(a && b);
    // Each hangs under its son, and the sons stand closer than the trees are wide.
    EXPECT_EQ(node.children[0]->anchorX, BoxOf(*node.group, 3)->rect.CentreX());
    EXPECT_EQ(node.children[1]->anchorX, BoxOf(*node.group, 7)->rect.CentreX());
    const RtRect ra = a->GetRect(), rb = b->GetRect();
    EXPECT_FALSE(ra.Intersects(rb));
    EXPECT_LT(rb.top, ra.bottom) << "the second tree is not below the first";
    EXPECT_LE(ra.top, node.group->GetRect().bottom - GapY());
}

// Connected groups: people joined through partners, children and siblings;
// numbered in record order, the first member representing the group.
TEST_F(LinkedFixture, Linked_ConnectedGroups_Numbering)
{
    Ged g;
    const int a = g.AddPerson(0);            // 1: group 0 with 2 and 3
    const int lone = g.AddPerson(1);         // 2: alone -> group 1
    const int b = g.AddPerson(1);            // 3
    g.AddChild(g.AddFamily(a, b), g.AddPerson(0));   // 4
    // 5 and 6 siblings in a family without parents: group 2.
    const int sibs = g.AddFamily(0, 0);
    g.AddChild(sibs, g.AddPerson(0));
    g.AddChild(sibs, g.AddPerson(1));
    Load(g);
    const RtConnectedGroups groups = RtConnectedGroups::Number();
    ASSERT_EQ(groups.representatives.size(), 3u);
    EXPECT_EQ(groups.representatives[0], Ind(a));
    EXPECT_EQ(groups.representatives[1], Ind(lone));
    EXPECT_EQ(groups.representatives[2], Ind(5));
    EXPECT_EQ(groups.GroupOf(Ind(4)), 0);
    EXPECT_EQ(groups.GroupOf(Ind(3)), 0);
    EXPECT_EQ(groups.GroupOf(Ind(6)), 2);
}

// The roots of the descendant-trees Everyone diagram, by the listing rules:
//   1 x 2 (F1), son 3           -> 1 (the husband of a wife without parents)
//   4 x 5 (F2), son 8; 5 the daughter of 6 x 7 (F3)
//                               -> 6 (4 and 5 come under 5's parents)
//   9 alone with a son 10 (F4)  -> 9
//   11 without any family       -> 11
//   F5 without partners, children 12 and 13 -> the family F5
//   3 x 14 (F6): 3 has parents, 14 is his wife -> nobody
//   15 in a family of his own only (F7), no children -> 15
TEST_F(LinkedFixture, Linked_Progenitors_ListingRules)
{
    Ged g;
    for (int sex : {0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(1, 2), 3);
    g.AddChild(g.AddFamily(4, 5), 8);
    g.AddChild(g.AddFamily(6, 7), 5);
    g.AddChild(g.AddFamily(9, 0), 10);
    const int noPartners = g.AddFamily(0, 0);
    g.AddChild(noPartners, 12);
    g.AddChild(noPartners, 13);
    g.AddFamily(3, 14);
    g.AddFamily(15, 0);
    Load(g);
    const RtProgenitors roots = RtProgenitors::Collect();
    std::vector<int> persons;
    for (const CIndRec *p : roots.persons)
        persons.push_back(p->GetRecordId());
    EXPECT_EQ(persons, (std::vector<int>{1, 6, 9, 11, 15}));
    ASSERT_EQ(roots.families.size(), 1u);
    EXPECT_EQ(roots.families.front()->GetRecordId(), noPartners);
}

// Everyone: one tree per group of connected people, the root's group first,
// the others in rows below it without overlapping.
TEST_F(LinkedFixture, Linked_Everyone_ThreeGroupsPlacedInRows)
{
    Ged g;
    // Group of 1: a couple with children.
    const int first = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(first, g.AddPerson(0));
    g.AddChild(first, g.AddPerson(1));
    // Group of 5: a couple with a son.
    const int second = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(second, g.AddPerson(0));
    // Group of 8: one person.
    const int single = g.AddPerson(1);
    Load(g);

    CRtMultiTreePlan plan;
    ASSERT_TRUE(plan.Plan(CRtMultiTreePlan::kEveryone, Ind(7), nullptr));
    ASSERT_EQ(plan.roots.size(), 3u);
    // The root's group first; the others from their first member's marriage,
    // or the person alone.
    EXPECT_EQ(plan.roots[0]->rootIndividual, Ind(7));
    EXPECT_EQ(plan.roots[1]->rootFamily, Fam(1));
    EXPECT_EQ(plan.roots[2]->rootIndividual, Ind(single));
    plan.CreateTreeGroups(Factory(), Adder(), 0);
    ASSERT_EQ(layers.size(), 3u);
    RelayoutAll();
    plan.LayoutChildren(GapX(), GapY());
    plan.PlaceRoots(GapX(), GapY());
    RelayoutAll();
    const RtRect main = plan.roots[0]->group->GetRect();
    for (size_t i = 1; i < 3; ++i) {
        const RtRect r = plan.roots[i]->group->GetRect();
        EXPECT_LE(r.top, main.bottom - GapY()) << "tree " << i << " is not below the root's tree";
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.Intersects(plan.roots[j]->group->GetRect())) << i << " meets " << j;
    }
    plan.Free();
    EXPECT_TRUE(plan.roots.empty());
}

// An Everyone plan needs a person to start from: a family without partners
// plans nothing.
TEST_F(LinkedFixture, Linked_Everyone_FamilyWithoutPartners_NothingPlanned)
{
    Ged g;
    g.AddChild(g.AddFamily(0, 0), g.AddPerson(0));
    Load(g);
    CRtMultiTreePlan plan;
    CFamRec *family = Ind(1)->GetNextParentFamily();
    ASSERT_NE(family, nullptr);
    EXPECT_FALSE(plan.Plan(CRtMultiTreePlan::kEveryone, nullptr, family));
    EXPECT_TRUE(plan.roots.empty());
    // All relatives plus indirect relatives plans from the family itself.
    EXPECT_TRUE(plan.Plan(CRtMultiTreePlan::kAllRelativesPlus, nullptr, family));
    EXPECT_EQ(plan.roots.size(), 1u);
}

// Rows of linked trees: each tree goes the gap right of the one before at
// the cursor's top; one that would pass the area's right edge starts a new
// row below the lowest tree so far (the horizontal gap also parts rows);
// without wrapping trees only go right. Trees without an outline stay.
TEST(LinkedRows, PlaceInRows_WrapsAtTheAreaEdge)
{
    auto tree = [](int width, int height) {
        auto node = std::make_unique<CRtLinkedTree>();
        node->outline = CRtOutline::FromBoxes({RtOuterBox{0, 0, width, -height}});
        node->hasOutline = true;
        return node;
    };
    const int gap = 50;
    RtRect area{0, 0, 1000, -300};
    RtRect cursor{0, -350, 0, -350};
    auto a = tree(400, 100), b = tree(400, 200), c = tree(300, 100), d = tree(100, 100);
    auto bounds = [](const CRtLinkedTree &n) {
        RtRect r;
        EXPECT_TRUE(n.outline.GetBounds(&r.left, &r.top, &r.right, &r.bottom));
        return r;
    };
    CRtLinkedTree::PlaceInRows(*a, true, area, cursor, gap);
    EXPECT_EQ(bounds(*a).left, gap);   // the first of a row also keeps the gap
    EXPECT_EQ(bounds(*a).top, -350);
    CRtLinkedTree::PlaceInRows(*b, true, area, cursor, gap);
    EXPECT_EQ(bounds(*b).left, bounds(*a).right + gap);
    EXPECT_EQ(bounds(*b).top, -350);
    EXPECT_EQ(cursor.bottom, -550);    // the taller of the two
    // 300 more would pass 1000: a new row below the lowest, at the left edge.
    CRtLinkedTree::PlaceInRows(*c, true, area, cursor, gap);
    EXPECT_EQ(bounds(*c).left, area.left);
    EXPECT_EQ(bounds(*c).top, -550 - gap);
    EXPECT_EQ(area.right, 1000);
    // Without wrapping: straight on to the right, the area growing.
    CRtLinkedTree::PlaceInRows(*d, false, area, cursor, gap);
    EXPECT_EQ(bounds(*d).left, bounds(*c).right);
    EXPECT_EQ(area.right, 1000);
    auto wide = tree(2000, 10);
    CRtLinkedTree::PlaceInRows(*wide, false, area, cursor, gap);
    EXPECT_EQ(area.right, bounds(*wide).right);
    // No outline: nothing moves, the cursor stays.
    const RtRect before = cursor;
    CRtLinkedTree empty;
    CRtLinkedTree::PlaceInRows(empty, true, area, cursor, gap);
    EXPECT_EQ(cursor.right, before.right);
    EXPECT_EQ(cursor.bottom, before.bottom);
}
