// The structure the window walks: parent, child and partner boxes, hiding
// boxes, and moving a person's families and spouses within their set.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

CRtNode *FindBox(const CRtTreeGroup &g, int recordId, int kind)
{
    for (const CRtTree *t : g.treeList) {
        CRtNode *found = nullptr;
        t->ForEachBox([&](CRtNode *n) {
            if (!found && n->GetBoxKind() == kind && n->GetRecord() && n->GetRecord()->GetRecordId() == recordId)
                found = n;
        });
        if (found)
            return found;
    }
    return nullptr;
}

int IdOf(const CRtNode *n)
{
    return n && n->GetRecord() ? n->GetRecord()->GetRecordId() : 0;
}

// Grandparents 1, 2; parents 3, 4; the root 5 with a wife 6 and children 7, 8.
struct Family
{
    int gf, gm, father, mother, root, wife, kid1, kid2, parentsFam, marriage;
};

Family ThreeGenerations(Ged &g)
{
    Family f{};
    f.gf = g.AddPerson(0);
    f.gm = g.AddPerson(1);
    f.father = g.AddPerson(0);
    f.mother = g.AddPerson(1);
    g.AddChild(g.AddFamily(f.gf, f.gm), f.father);
    f.parentsFam = g.AddFamily(f.father, f.mother);
    f.root = g.AddPerson(0);
    g.AddChild(f.parentsFam, f.root);
    f.wife = g.AddPerson(1);
    f.marriage = g.AddFamily(f.root, f.wife);
    f.kid1 = g.AddPerson(0);
    f.kid2 = g.AddPerson(1);
    g.AddChild(f.marriage, f.kid1);
    g.AddChild(f.marriage, f.kid2);
    return f;
}

} // namespace

TEST_F(DiagramFixture, NodeOps_ParentChildAndPartnerBoxes)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    CheckInvariants(*g);
    CRtNode *root = FindBox(*g, f.root, kBoxFamily);
    CRtNode *wife = FindBox(*g, f.wife, kBoxSpouse);
    CRtNode *father = FindBox(*g, f.father, kBoxAncestor);
    CRtNode *mother = FindBox(*g, f.mother, kBoxAncestor);
    CRtNode *gf = FindBox(*g, f.gf, kBoxAncestor);
    CRtNode *kid1 = FindBox(*g, f.kid1, kBoxFamily);
    ASSERT_TRUE(root && wife && father && mother && gf && kid1);
    struct Case
    {
        const char *what;
        CRtNode *got;
        int expectedId;
    };
    const Case cases[] = {
        {"root up", root->GetFirstParentBox(), f.father},
        {"spouse up: as its family box", wife->GetFirstParentBox(), f.father},
        {"father up", father->GetFirstParentBox(), f.gf},
        {"grandfather up: collapsed above", gf->GetFirstParentBox(), 0},
        {"father down", father->GetChildBox(), f.root},
        {"grandfather down", gf->GetChildBox(), f.father},
        {"root down: the first child", root->GetChildBox(), f.kid1},
        {"spouse down", wife->GetChildBox(), f.kid1},
        {"child up", kid1->GetFirstParentBox(), f.root},
        {"father's partner", father->GetPartnerBox(), f.mother},
        {"mother's partner", mother->GetPartnerBox(), f.father},
        {"root's partner", root->GetPartnerBox(), f.wife},
        {"wife's partner", wife->GetPartnerBox(), f.root},
        {"wife's owner", wife->GetOwnerBox(), f.root},
        {"root's owner", root->GetOwnerBox(), f.root},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IdOf(c.got), c.expectedId) << c.what;
    EXPECT_EQ(father->GetLinkFamily()->GetRecordId(), f.parentsFam);
    EXPECT_EQ(wife->GetLinkFamily()->GetRecordId(), f.marriage);
    int kind = -1;
    EXPECT_EQ(mother->GetDuplicateAnchorBox(&kind), father);
    EXPECT_EQ(kind, int(kBoxAncestor));
    EXPECT_EQ(wife->GetDuplicateAnchorBox(&kind), root);
    EXPECT_EQ(kind, int(kBoxFamily));
    // Standard rows: everything attaches and aligns until the user moves it.
    EXPECT_TRUE(father->CanAttach() && father->HasStandardJunction());
    EXPECT_TRUE(kid1->CanAttach() && kid1->HasStandardJunction());
    father->ChangeFlags(kBoxNotAttached, true);
    EXPECT_FALSE(father->CanAttach());
    EXPECT_FALSE(gf->CanAttach()) << "a box above a detached one follows it";
    EXPECT_TRUE(root->IsTopAligned());
}

TEST_F(DiagramFixture, NodeOps_HidingBoxes)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    CRtNode *root = FindBox(*g, f.root, kBoxFamily);
    auto *father = static_cast<CRtNodeAnc *>(FindBox(*g, f.father, kBoxAncestor));
    auto *mother = static_cast<CRtNodeAnc *>(FindBox(*g, f.mother, kBoxAncestor));
    CRtNode *gf = FindBox(*g, f.gf, kBoxAncestor);
    ASSERT_TRUE(root && father && mother && gf);

    EXPECT_FALSE(root->Hide(true, false)) << "the tree root cannot be hidden";
    EXPECT_FALSE(root->flags & kBoxHiddenBox);

    // Hiding the father hides what stands above him.
    ASSERT_TRUE(father->Hide(true, false));
    EXPECT_TRUE(father->flags & kBoxHiddenBox);
    EXPECT_FALSE(father->visible);
    EXPECT_FALSE(gf->visible);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    // With `keep` the box stays shown while flagged.
    ASSERT_TRUE(mother->Hide(true, true));
    EXPECT_TRUE(mother->visible);
    ASSERT_TRUE(mother->Hide(false, false));
    EXPECT_FALSE(mother->flags & kBoxHiddenBox);

    // Both children of the root hidden: the root's children count as hidden.
    auto *kid1 = static_cast<CRtNodeFam *>(FindBox(*g, f.kid1, kBoxFamily));
    auto *kid2 = static_cast<CRtNodeFam *>(FindBox(*g, f.kid2, kBoxFamily));
    ASSERT_TRUE(kid1->Hide(true, false));
    EXPECT_EQ(root->expansion, int(kExpShown));
    ASSERT_TRUE(kid2->Hide(true, false));
    EXPECT_EQ(root->expansion, int(kExpHidden));
    EXPECT_FALSE(kid1->visible || kid2->visible);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
}

namespace {

// A man married three times, children in the first and third marriages.
struct ThreeWives
{
    int man, wives[3], families[3];
};

ThreeWives Married3(Ged &g)
{
    ThreeWives t{};
    t.man = g.AddPerson(0);
    for (int i = 0; i < 3; ++i) {
        t.wives[i] = g.AddPerson(1);
        t.families[i] = g.AddFamily(t.man, t.wives[i]);
    }
    g.AddChild(t.families[0], g.AddPerson(0));
    g.AddChild(t.families[2], g.AddPerson(1));
    return t;
}

std::vector<int> FamilyOrder(const CRtSet &s)
{
    std::vector<int> out;
    for (const auto &b : s.boxes)
        out.push_back(b->family ? b->family->GetRecordId() : 0);
    return out;
}

} // namespace

// One box per marriage: the family boxes themselves move; the set remembers
// that its order is the user's until it matches the records again.
TEST_F(DiagramFixture, NodeOps_MoveFamiliesOneBoxPerMarriage)
{
    Ged ged;
    const ThreeWives t = Married3(ged);
    Load(ged);
    m_options.spouseOption = 1;
    auto g = BuildPerson(kKindDescendants, t.man, 0, 3);
    CRtSet &s = *g->mainTree->sets.front();
    ASSERT_EQ(s.boxes.size(), 3u);
    const int f0 = t.families[0], f1 = t.families[1], f2 = t.families[2];
    CRtNodeFam *third = s.boxes[2].get();
    EXPECT_EQ(s.GetFirstShownChild(), s.boxes[0].get());
    EXPECT_EQ(s.boxes[0]->GetNextShownSibling(), s.boxes[1].get());
    EXPECT_EQ(third->GetNextShownSibling(), nullptr);

    bool earlier = false, later = false;
    third->CanMoveSpouse(&earlier, &later);
    EXPECT_TRUE(earlier);
    EXPECT_FALSE(later);

    ASSERT_TRUE(third->MoveEarlier());
    EXPECT_EQ(FamilyOrder(s), (std::vector<int>{f0, f2, f1}));
    EXPECT_TRUE(s.flags & kSetUserOrder);
    EXPECT_TRUE(s.flags & kSetOutOfOrder);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    EXPECT_LT(third->rect.right, s.boxes[2]->rect.left) << "the moved box stands before the one it passed";

    ASSERT_TRUE(third->MoveLater());
    EXPECT_EQ(FamilyOrder(s), (std::vector<int>{f0, f1, f2}));
    EXPECT_FALSE(s.flags & (kSetUserOrder | kSetOutOfOrder));
    EXPECT_FALSE(third->MoveLater()) << "nothing after the last box";
    EXPECT_FALSE(s.boxes[0]->MoveEarlier()) << "nothing before the first box";
}

// Spouses in their own boxes, the person shown once: moving the current
// family's spouse to the side it stands on only changes the side; moving a
// later spouse earlier past the current family makes that family current.
TEST_F(DiagramFixture, NodeOps_MoveSpousesSeparateLayout)
{
    Ged ged;
    const ThreeWives t = Married3(ged);
    Load(ged);
    m_options.spouseOption = 2;
    m_options.useDuplicatesWithSpouses = false;
    auto g = BuildPerson(kKindDescendants, t.man, 0, 3);
    CRtSet &s = *g->mainTree->sets.front();
    ASSERT_EQ(s.boxes.size(), 3u);
    CRtNodeFam *cur = s.GetCurrentBox();
    ASSERT_TRUE(cur && cur->spouse);
    const bool side = s.side;
    // The spouses leave the side they stand on: only the side changes.
    ASSERT_TRUE(side ? cur->spouse->MoveEarlier() : cur->spouse->MoveLater());
    EXPECT_EQ(s.side, !side);
    EXPECT_EQ(s.GetCurrentBox(), cur);
    for (const auto &b : s.boxes)
        if (b->current)
            EXPECT_EQ(b->spouseRight, s.side);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);

    // A family box with no neighbour in the way cannot move.
    bool earlier = true, later = true;
    CRtNodeFam *first = s.boxes[0].get();
    first->CanMoveSibling(&earlier, &later);
    EXPECT_FALSE(earlier);
    EXPECT_FALSE(later) << "the root set has no sibling sets";
}

// Arrow keys by orientation: along the generation, towards the parents and
// towards the children, as the diagram is drawn.
TEST_F(DiagramFixture, NodeOps_NavigateBoxPerOrientation)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    const int left = 37, up = 38, right = 39, down = 40;
    struct Case
    {
        int orientation, key, expected;
    };
    // From the father: his wife is the next box of his generation, his own
    // father the box above, the root below.
    const Case cases[] = {
        {0, left, 0}, {0, right, f.mother}, {0, up, f.gf}, {0, down, f.root},
        {1, left, f.gf}, {1, up, 0}, {1, right, f.root}, {1, down, f.mother},
        {2, left, f.root}, {2, up, 0}, {2, right, f.gf}, {2, down, f.mother},
        {3, left, 0}, {3, right, f.mother}, {3, up, f.root}, {3, down, f.gf},
        {0, 13, 0},   // not an arrow key
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("orientation %1 key %2").arg(c.orientation).arg(c.key).toStdString());
        m_options.orientation = c.orientation;
        auto g = BuildPerson(kKindBoth, f.root, 2, 2);
        const CRtNode *father = FindBox(*g, f.father, kBoxAncestor);
        ASSERT_TRUE(father);
        EXPECT_EQ(IdOf(g->NavigateBox(father, c.key)), c.expected);
    }
}

TEST_F(DiagramFixture, NodeOps_FindBoxAndCount)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    const CRecordNode *kid2 = Ind(f.kid2);
    CRtNode *found = g->FindBox(kid2);
    ASSERT_TRUE(found);
    EXPECT_EQ(IdOf(found), f.kid2);
    // After its only box: none further on.
    EXPECT_EQ(g->FindBox(kid2, found), nullptr);
    // Searching after a box of a higher generation still finds it below.
    EXPECT_EQ(g->FindBox(kid2, FindBox(*g, f.gf, kBoxAncestor)), found);
    EXPECT_EQ(g->FindBox(nullptr), nullptr);
    EXPECT_EQ(g->CountVisibleBoxes(), int(g->VisibleBoxes().size()));
}

// "Alignment" as drawn: rows aligned on their tops unless the option says
// bottoms; a bottom-up diagram turns that over in the layout frame; the
// mixed settings split ancestors from descendants in kind 2 only.
TEST(TreeGroupAlignment, BytesFromTheOptions)
{
    struct Case
    {
        int alignment, orientation, kind;
        bool ancestors, descendants;
    };
    const Case cases[] = {
        {0, 0, kKindDescendants, true, true},  {0, 3, kKindDescendants, false, false},
        {1, 0, kKindAncestors, false, false},  {1, 3, kKindAncestors, true, true},
        {2, 0, kKindBoth, false, true},        {2, 0, kKindAncestors, true, true},
        {2, 3, kKindAncestors, false, false},  {3, 0, kKindBoth, true, false},
        {3, 3, kKindAllRelatives, false, false},
    };
    for (const Case &c : cases) {
        CTreeOpts o;
        o.SetDefaults(0);
        o.alignment = c.alignment;
        o.orientation = c.orientation;
        o.contents = c.kind;
        CRtTreeGroup g(&o);
        EXPECT_EQ(g.ancestorAligned, c.ancestors) << c.alignment << ' ' << c.orientation << ' ' << c.kind;
        EXPECT_EQ(g.descendantAligned, c.descendants) << c.alignment << ' ' << c.orientation << ' ' << c.kind;
    }
}
