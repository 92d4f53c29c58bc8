// Layout by contours: overhang limits, sets sharing out extra room, and the
// placement of the two sibling sub-trees of an all-relatives diagram.

#include "testing/diagramfixture.h"

#include <climits>
#include <map>

using namespace DiagramTest;

namespace {

const CRtNode *BoxOf(const CRtTreeGroup &g, int recordId)
{
    for (const CRtNode *n : g.VisibleBoxes())
        if (n->GetRecord() && n->GetRecord()->GetRecordId() == recordId && n->GetBoxKind() != kBoxSpouse)
            return n;
    return nullptr;
}

// The rightmost right edge (or leftmost left edge) of the shown boxes of
// some records.
int Reach(const CRtTreeGroup &g, const std::vector<int> &ids, bool right)
{
    int x = right ? INT_MIN : INT_MAX;
    for (int id : ids)
        if (const CRtNode *n = BoxOf(g, id))
            x = right ? std::max(x, n->rect.right) : std::min(x, n->rect.left);
    return x;
}

} // namespace

// A childless sibling after one with many children: without "Limit
// Overhang" it stands the sibling gap away and overhangs the children below;
// with it, it clears them.
TEST_F(DiagramFixture, Contours_LimitOverhangClearsTheRowBelow)
{
    Ged ged;
    const int fam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));   // 1, 2
    const int a = ged.AddPerson(0), b = ged.AddPerson(1);                // 3, 4
    ged.AddChild(fam, a);
    ged.AddChild(fam, b);
    const int af = ged.AddFamily(a, ged.AddPerson(1));                   // 5
    std::vector<int> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(ged.AddPerson(i % 2));
        ged.AddChild(af, kids.back());
    }
    Load(ged);
    m_options.spouseOption = 1;   // one box per person: the sets are one box wide
    for (bool limit : {false, true}) {
        SCOPED_TRACE(limit);
        m_options.limitOverhang = limit;
        m_options.overhangGens = 1;
        auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
        CheckInvariants(*g);
        const CRtNode *boxA = BoxOf(*g, a), *boxB = BoxOf(*g, b);
        ASSERT_TRUE(boxA && boxB);
        const int kidsRight = Reach(*g, kids, true);
        if (limit) {
            EXPECT_GE(boxB->rect.left, kidsRight);
        } else {
            EXPECT_EQ(boxB->rect.left - boxA->rect.right, m_options.Dim(kDimSibGap));
            EXPECT_LT(boxB->rect.left, kidsRight);
        }
    }
}

// A childless set between two sets whose children collide: the extra room
// the third set needs from the first is shared out, the middle set standing
// halfway.
TEST_F(DiagramFixture, Contours_SetBetweenWideSetsGetsAnEqualShare)
{
    Ged ged;
    const int fam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
    int sets[3];
    for (int &s : sets) {
        s = ged.AddPerson(0);
        ged.AddChild(fam, s);
    }
    for (int s : {sets[0], sets[2]}) {
        const int f = ged.AddFamily(s, ged.AddPerson(1));
        for (int i = 0; i < 6; ++i)
            ged.AddChild(f, ged.AddPerson(0));
    }
    Load(ged);
    m_options.spouseOption = 1;
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
    CheckInvariants(*g);
    const CRtNode *l = BoxOf(*g, sets[0]), *m = BoxOf(*g, sets[1]), *r = BoxOf(*g, sets[2]);
    ASSERT_TRUE(l && m && r);
    const int before = m->rect.left - l->rect.right, after = r->rect.left - m->rect.right;
    EXPECT_GT(before, m_options.Dim(kDimSibGap)) << "the children ask for more than the sibling gap";
    EXPECT_LE(std::abs(before - after), 1);
}

namespace {

// The root between a father and a mother who each have one sibling with a
// child with many children; the root has none, so the two cousins' children
// meet below the main tree. Returns the root; ids of the cousins' children
// in `left` and `right`, of the cousins in `cousins`.
int TwoSidedCousins(Ged &ged, std::vector<int> *left, std::vector<int> *right, int cousins[2])
{
    int parents[2];
    for (int side = 0; side < 2; ++side) {
        const int gfam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
        const int sib = ged.AddPerson(side);
        parents[side] = ged.AddPerson(side);
        // The father's sibling before him, the mother's after her: each on
        // the outer side.
        if (side == 0) {
            ged.AddChild(gfam, sib);
            ged.AddChild(gfam, parents[side]);
        } else {
            ged.AddChild(gfam, parents[side]);
            ged.AddChild(gfam, sib);
        }
        const int sfam = side == 0 ? ged.AddFamily(sib, ged.AddPerson(1)) : ged.AddFamily(ged.AddPerson(0), sib);
        cousins[side] = ged.AddPerson(0);
        ged.AddChild(sfam, cousins[side]);
        const int cfam = ged.AddFamily(cousins[side], ged.AddPerson(1));
        for (int i = 0; i < 7; ++i) {
            const int k = ged.AddPerson(i % 2);
            ged.AddChild(cfam, k);
            (side == 0 ? left : right)->push_back(k);
        }
    }
    const int root = ged.AddPerson(0);
    ged.AddChild(ged.AddFamily(parents[0], parents[1]), root);
    return root;
}

} // namespace

// Both sibling sub-trees needing more room from each other than from the
// main tree: the surplus is split evenly, so the diagram stays symmetric
// about the root instead of pushing the mother's side alone.
TEST_F(DiagramFixture, Contours_BothSiblingTreesShareTheSurplus)
{
    Ged ged;
    std::vector<int> left, right;
    int cousins[2];
    const int root = TwoSidedCousins(ged, &left, &right, cousins);
    Load(ged);
    m_options.proxyBoxes = 0;
    auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
    CheckInvariants(*g);
    const CRtNode *r = BoxOf(*g, root);
    const CRtNode *c0 = BoxOf(*g, cousins[0]), *c1 = BoxOf(*g, cousins[1]);
    ASSERT_TRUE(r && c0 && c1);
    const int l = Reach(*g, left, true), rr = Reach(*g, right, false);
    // The children of the two cousins meet below the root: exactly the
    // sub-tree gap apart, as far apart as the cousins from the root.
    EXPECT_EQ(rr - l, m_options.Dim(kDimSubtreeGap));
    EXPECT_LE(std::abs((r->rect.CentreX() - c0->rect.CentreX()) - (c1->rect.CentreX() - r->rect.CentreX())), 1);
}

// A sole ancestor's sibling tree goes first, on the left, or on the right
// when the tree's placement byte says so.
TEST_F(DiagramFixture, Contours_SoleAncestorPlacementByte)
{
    Ged ged;
    const int gfam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));   // 1, 2
    const int uncle = ged.AddPerson(0), father = ged.AddPerson(0);      // 3, 4
    ged.AddChild(gfam, uncle);
    ged.AddChild(gfam, father);
    const int mother = ged.AddPerson(1);                                 // 5
    const int root = ged.AddPerson(0);                                   // 6
    ged.AddChild(ged.AddFamily(father, mother), root);
    Load(ged);
    m_options.soleAncsNearParents = true;
    m_options.proxyBoxes = 0;
    for (int placement : {0, 1}) {
        SCOPED_TRACE(placement);
        auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
        ASSERT_TRUE(g->mainTree->soleAncFatherSide);
        g->mainTree->solePlacement = quint8(placement);
        ASSERT_TRUE(g->Relayout());
        CheckInvariants(*g);
        const CRtNode *u = BoxOf(*g, uncle), *f = BoxOf(*g, father), *m = BoxOf(*g, mother);
        ASSERT_TRUE(u && f && m);
        if (placement)
            EXPECT_GT(u->rect.left, m->rect.right);
        else
            EXPECT_LT(u->rect.right, f->rect.left);
    }
}

// Between sub-trees of an all-relatives diagram: the uncle's children
// (the father's sibling tree, on the left) tuck in under the father without
// "Limit Overhang"; with it, none of them reaches right of the main tree's
// leftmost box one generation up (and with two generations, two up).
TEST_F(DiagramFixture, Contours_LimitOverhangBetweenSubTrees)
{
    Ged ged;
    const int gf = ged.AddPerson(0), gm = ged.AddPerson(1);              // 1, 2
    const int gfam = ged.AddFamily(gf, gm);
    const int uncle = ged.AddPerson(0);                                  // 3
    const int father = ged.AddPerson(0), mother = ged.AddPerson(1);     // 4, 5
    ged.AddChild(gfam, uncle);
    ged.AddChild(gfam, father);
    const int ufam = ged.AddFamily(uncle, ged.AddPerson(1));             // 6
    std::vector<int> cousins;
    for (int i = 0; i < 5; ++i) {
        cousins.push_back(ged.AddPerson(i % 2));
        ged.AddChild(ufam, cousins.back());
    }
    const int pfam = ged.AddFamily(father, mother);
    const int root = ged.AddPerson(0);
    ged.AddChild(pfam, root);
    Load(ged);
    struct Case
    {
        bool limit;
        int gens;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}, Case{true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.gens);
        m_options.limitOverhang = c.limit;
        m_options.overhangGens = c.gens;
        auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
        CheckInvariants(*g);
        const CRtNode *fatherBox = BoxOf(*g, father), *rootBox = BoxOf(*g, root);
        ASSERT_TRUE(fatherBox && rootBox && BoxOf(*g, cousins.back()));
        ASSERT_NE(BoxOf(*g, cousins.back())->tree, rootBox->tree);
        // The main tree's leftmost outer edge per generation.
        std::map<int, int> mainLeft;
        for (const CRtNode *n : g->VisibleBoxes()) {
            if (n->tree != g->mainTree.get())
                continue;
            const int l = n->rect.left - n->extents.left;
            auto [it, added] = mainLeft.emplace(n->AbsGeneration(), l);
            if (!added)
                it->second = std::min(it->second, l);
        }
        int cousinsRight = INT_MIN;
        for (int id : cousins)
            cousinsRight = std::max(cousinsRight, BoxOf(*g, id)->rect.right + BoxOf(*g, id)->extents.right);
        int reachUp = INT_MAX;   // the main tree's leftmost edge over the generations the limit covers
        for (int k = 0; k <= c.gens; ++k)
            if (mainLeft.count(k))
                reachUp = std::min(reachUp, mainLeft[k]);
        if (c.limit)
            EXPECT_LE(cousinsRight, reachUp);
        else
            EXPECT_GT(cousinsRight, mainLeft[1]) << "the cousins tuck in under the father";
        // Never into the root's own row.
        EXPECT_LT(cousinsRight, rootBox->rect.left);
    }
}

// The root row's centring: with "Centre diagram root" the root stands on
// the tree's origin (its parents above it), without it the middle of the
// first and the last sibling does, the root off to one side.
TEST_F(DiagramFixture, Contours_RootRowCentredOnRootOrOnItsEnds)
{
    Ged ged;
    const int fam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
    const int before = ged.AddPerson(1), root = ged.AddPerson(0);
    ged.AddChild(fam, before);
    ged.AddChild(fam, root);
    for (int i = 0; i < 3; ++i)
        ged.AddChild(fam, ged.AddPerson(i % 2));
    Load(ged);
    for (const int centreRoot : {1, 0}) {
        SCOPED_TRACE(centreRoot);
        m_options.centreDiagramRoot = centreRoot;
        auto g = BuildPerson(kKindBoth, root, 1, 1);
        CheckInvariants(*g);
        const CRtTree &t = *g->mainTree;
        ASSERT_EQ(t.sets.size(), 5u);
        ASSERT_TRUE(t.rootBox);
        const int a = t.sets.front()->GetCurrentBox()->rect.CentreX();
        const int z = t.sets.back()->GetCurrentBox()->rect.CentreX();
        const int rootX = t.rootBox->rect.CentreX();
        const int centre = centreRoot ? rootX : a + (z - a) / 2;
        EXPECT_LE(std::abs(centre - t.originX), 1);
        EXPECT_LE(std::abs(t.parents.CoupleX() - t.originX), 1) << "the parents stand over the origin";
        if (!centreRoot)
            EXPECT_GT(std::abs(rootX - t.originX), m_options.Dim(kDimSibGap)) << "the root is off centre";
    }
}
