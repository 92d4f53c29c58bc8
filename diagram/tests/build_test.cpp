// Tree building: which records get boxes, in which order, with which
// generation and expansion state.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

// A man (1) with three wives (2, 3, 4), one child in each marriage (5, 6, 7),
// and his parents (8, 9) with a daughter (10) besides him.
Ged ThreeMarriages()
{
    Ged g;
    const int man = g.AddPerson(0);
    int wives[3];
    for (int &w : wives)
        w = g.AddPerson(1);
    int fams[3];
    for (int i = 0; i < 3; ++i)
        fams[i] = g.AddFamily(man, wives[i]);
    for (int i = 0; i < 3; ++i)
        g.AddChild(fams[i], g.AddPerson(i % 2));
    const int pf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(pf, man);
    g.AddChild(pf, g.AddPerson(1));
    return g;
}

} // namespace

// A couple without children, descendants diagram: only the two couple boxes,
// with nothing to expand.
TEST_F(DiagramFixture, Build_ChildlessCouple_KindDescendants)
{
    Ged g;
    g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    Load(g);
    auto group = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
    const CRtTree &t = *group->mainTree;
    EXPECT_TRUE(t.sets.empty());
    ASSERT_TRUE(t.parents.father && t.parents.mother);
    EXPECT_EQ(t.parents.father->expansion, kExpNone);
    EXPECT_EQ(t.parents.mother->expansion, kExpNone);
    EXPECT_TRUE(t.parents.father->flags & kBoxRoot);
    CheckInvariants(*group);
}

// Family boxes per spouse family, and which one is current.
TEST_F(DiagramFixture, Build_ThreeMarriages_FamilyBoxesAndCurrent)
{
    Load(ThreeMarriages());
    struct Case
    {
        const char *what;
        int spouseOption, spouseLayout, useDups;
        size_t boxes;
        int current;       // index of the current family box
        int spouseBoxes;   // shown spouse boxes
        int shownFamilyBoxes;
    };
    const Case cases[] = {
        // A man's spouses stand on his right; with spouses in their own boxes and
        // no duplicates the second marriage is current, so he stands between
        // his first wife and the others.
        {"own boxes", 2, 0, 0, 3, 1, 3, 1},
        {"own boxes, all on the right", 2, 2, 0, 3, 0, 3, 1},
        {"own boxes with duplicates", 2, 0, 1, 3, 0, 3, 3},
        {"one box per marriage", 1, 0, 0, 3, 1, 0, 3},
        {"no spouse info", 0, 0, 0, 1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_options.spouseOption = c.spouseOption;
        m_options.spouseLayout = c.spouseLayout;
        m_options.useDuplicatesWithSpouses = c.useDups;
        auto group = BuildPerson(kKindDescendants, 1, 0, 3);
        const CRtSet &set = *group->mainTree->sets.front();
        ASSERT_EQ(set.boxes.size(), c.boxes);
        EXPECT_EQ(set.GetCurrentBox(), set.boxes[size_t(c.current)].get());
        int spouses = 0, shown = 0;
        for (const auto &b : set.boxes) {
            spouses += b->SpouseShown();
            shown += b->visible;
        }
        EXPECT_EQ(spouses, c.spouseBoxes);
        EXPECT_EQ(shown, c.shownFamilyBoxes);
        // Every child is shown once, under the family it belongs to.
        int children = 0;
        for (const auto &b : set.boxes)
            children += int(b->childSets.size());
        EXPECT_EQ(children, 3);
        EXPECT_TRUE(set.FamiliesMatchRecords() || c.spouseOption == 0);
        CheckInvariants(*group);
    }
}

// Without spouse information the one family box holds the children of every
// marriage, family by family.
TEST_F(DiagramFixture, Build_NoSpouseInfo_ChildrenOfAllFamilies)
{
    Load(ThreeMarriages());
    m_options.spouseOption = 0;
    auto group = BuildPerson(kKindDescendants, 1, 0, 2);
    const CRtNodeFam &box = *group->mainTree->sets.front()->boxes.front();
    EXPECT_EQ(box.family, nullptr);
    ASSERT_EQ(box.childSets.size(), 3u);
    EXPECT_EQ(box.childSets[0]->person->GetRecordId(), 5);
    EXPECT_EQ(box.childSets[2]->person->GetRecordId(), 7);
}

// Generation limits per kind.
TEST_F(DiagramFixture, Build_GenerationCounts)
{
    Load(ThreeMarriages());
    struct Case
    {
        const char *what;
        int kind, anc, desc;
        int lowest, highest;   // band generations holding boxes
        size_t sets;
    };
    const Case cases[] = {
        {"ancestors, one generation: the root row only", kKindAncestors, 1, 0, 0, 0, 1},
        {"ancestors, two generations", kKindAncestors, 2, 0, 0, 1, 1},
        {"descendants, two generations", kKindDescendants, 0, 2, -1, 0, 1},
        {"both: siblings in the root row", kKindBoth, 1, 1, 0, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto group = BuildPerson(c.kind, 1, c.anc, c.desc);
        int lo = INT_MAX, hi = INT_MIN;
        for (const CRtNode *n : group->VisibleBoxes()) {
            lo = std::min(lo, n->AbsGeneration());
            hi = std::max(hi, n->AbsGeneration());
        }
        EXPECT_EQ(lo, c.lowest);
        EXPECT_EQ(hi, c.highest);
        EXPECT_EQ(group->mainTree->sets.size(), c.sets);
        CheckInvariants(*group);
    }
}

// Kind 0 from a person: the root has no family shown and nothing to expand.
TEST_F(DiagramFixture, Build_AncestorsRoot_NoFamilyNoExpansion)
{
    Load(ThreeMarriages());
    auto group = BuildPerson(kKindAncestors, 1, 3, 0);
    const CRtNodeFam &root = *group->mainTree->sets.front()->boxes.front();
    EXPECT_EQ(&root, group->mainTree->rootBox);
    EXPECT_EQ(root.family, nullptr);
    EXPECT_EQ(root.expansion, kExpNone);
    EXPECT_TRUE(root.childSets.empty());
}

// Kind 2: a sibling's own descendants only with "Expand sibling branches".
TEST_F(DiagramFixture, Build_Both_SiblingBranches)
{
    Ged g;
    const int pf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    const int root = g.AddPerson(0), sis = g.AddPerson(1);
    g.AddChild(pf, root);
    g.AddChild(pf, sis);
    g.AddChild(g.AddFamily(g.AddPerson(0), sis), g.AddPerson(0));
    Load(g);
    for (int expand : {0, 1}) {
        SCOPED_TRACE(expand);
        m_options.expandSiblingBranches = expand;
        auto group = BuildPerson(kKindBoth, root, 2, 3);
        const CRtNodeFam &sister = *group->mainTree->sets[1]->GetCurrentBox();
        EXPECT_EQ(sister.expansion, expand ? kExpShown : kExpHidden);
        EXPECT_EQ(sister.childSets.size(), expand ? 1u : 0u);
    }
}

// All relatives: an ancestor married twice gets an other-families sub-tree,
// before its tree in the list for a father, after it for a mother; the
// ancestors' parents stand in sibling sub-trees.
TEST_F(DiagramFixture, Build_AllRelatives_SubTreesInTheTreeList)
{
    Ged g;
    const int father = g.AddPerson(0), mother = g.AddPerson(1), second = g.AddPerson(1);   // 1, 2, 3
    const int pf = g.AddFamily(father, mother);
    g.AddChild(g.AddFamily(father, second), g.AddPerson(0));   // 4: half-brother
    const int root = g.AddPerson(0);                           // 5
    g.AddChild(pf, root);
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 6, 7
    g.AddChild(gpf, mother);
    g.AddChild(gpf, g.AddPerson(1));                                // 8: aunt
    Load(g);
    auto group = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
    const CRtTree *main = group->mainTree.get();
    const CRtNodeAnc *fa = main->parents.father.get();
    const CRtNodeAnc *mo = main->parents.mother.get();
    ASSERT_TRUE(fa && mo);
    ASSERT_TRUE(fa->otherFamiliesTree);
    EXPECT_FALSE(fa->siblingTree);   // no parents recorded
    ASSERT_TRUE(mo->siblingTree);
    EXPECT_FALSE(mo->parents.father);   // her parents stand in her sibling tree
    const auto &list = group->treeList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], fa->otherFamiliesTree.get());
    EXPECT_EQ(list[1], main);
    EXPECT_EQ(list[2], mo->siblingTree.get());
    EXPECT_EQ(mo->siblingTree->baseGeneration, 1);
    // The half-brother stands under the father's second wife in the root row.
    const CRtTree &other = *fa->otherFamiliesTree;
    ASSERT_EQ(other.sets.size(), 1u);
    EXPECT_FALSE(other.rootBox->visible);
    const CRtNodeFam &fam = *other.sets.front()->boxes.front();
    ASSERT_TRUE(fam.SpouseShown());
    ASSERT_EQ(fam.childSets.size(), 1u);
    EXPECT_EQ(fam.childSets.front()->boxes.front()->AbsGeneration(), 0);
    CheckInvariants(*group);
    // The sub-trees stand outside the main line: the father's to the left.
    EXPECT_LT(fam.spouse->rect.right, fa->rect.left);
}

// Proxy boxes: whether an ancestor is shown again among its siblings in its
// sibling sub-tree; the wrong-order rule as worded: the ancestor's box is not
// the first family box of the set nearest the main line.
TEST_F(DiagramFixture, Build_AllRelatives_ProxyDecision)
{
    // The father (3) is the eldest of three: on the father's side the set
    // nearest the main line is the youngest sibling's.
    Ged g;
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int father = g.AddPerson(0);                              // 3
    g.AddChild(gpf, father);
    g.AddChild(gpf, g.AddPerson(1));
    g.AddChild(gpf, g.AddPerson(0));
    const int pf = g.AddFamily(father, g.AddPerson(1));
    const int root = g.AddPerson(0);
    g.AddChild(pf, root);
    Load(g);
    struct Case
    {
        const char *what;
        int proxyBoxes, wrongOrder;
        bool shown;
    };
    const Case cases[] = {
        {"never", 0, 1, false},
        {"always", 2, 0, true},
        {"wrong sibling order", 1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_options.proxyBoxes = c.proxyBoxes;
        m_options.proxyIfWrongSibOrder = c.wrongOrder;
        m_options.proxyIfSib = 0;
        m_options.proxyIfOffset = 0;
        auto group = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
        const CRtTree *sib = group->mainTree->parents.father->siblingTree.get();
        ASSERT_TRUE(sib);
        ASSERT_EQ(sib->sets.size(), 3u);
        EXPECT_TRUE(sib->sets.front()->flags & kSetAnchor);
        EXPECT_EQ(sib->rootBox->visible, c.shown);
        CheckInvariants(*group);
    }
    // In the right sibling order (the youngest, nearest the main line on the
    // father's side) the proxy stays hidden, unless the ancestor's box is
    // not the first family box of his set: a father whose line goes on
    // through his second marriage.
    for (const bool secondMarriage : {false, true}) {
        SCOPED_TRACE(secondMarriage ? "through his second marriage" : "one marriage");
        Ged h;
        for (int sex : {0, 1, 0, 0, 1, 1, 0})
            h.AddPerson(sex);
        const int parents = h.AddFamily(1, 2);
        h.AddChild(parents, 3);   // an elder brother
        h.AddChild(parents, 4);   // the father, the youngest
        if (secondMarriage)
            h.AddFamily(4, 6);
        h.AddChild(h.AddFamily(4, 5), 7);
        Load(h);
        m_options.proxyBoxes = 1;
        m_options.proxyIfWrongSibOrder = 1;
        m_options.proxyIfSib = 0;
        m_options.proxyIfOffset = 0;
        auto group = BuildPerson(kKindAllRelatives, 7, kAllGenerations, kAllGenerations);
        const CRtTree *sib = group->mainTree->parents.father->siblingTree.get();
        ASSERT_TRUE(sib);
        ASSERT_EQ(sib->sets.size(), 2u);
        EXPECT_TRUE(sib->sets.back()->flags & kSetAnchor);
        EXPECT_EQ(sib->rootBox->visible, secondMarriage);
        CheckInvariants(*group);
    }
    Load(g);

    // Far from its place the proxy is shown by the pass after the layout.
    m_options.proxyBoxes = 1;
    m_options.proxyIfWrongSibOrder = 0;
    m_options.proxyIfOffset = 1;
    m_options.proxyIfOffsetAmt = 1;   // a thousandth of an inch
    auto group = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
    EXPECT_TRUE(group->mainTree->parents.father->siblingTree->rootBox->visible);
    CheckInvariants(*group);
}

// Set operations: current box swaps, proxies and the record-order test.
TEST_F(DiagramFixture, Sets_SwapProxyAndRecordOrder)
{
    Load(ThreeMarriages());
    m_options.useDuplicatesWithSpouses = 1;   // every family box shown
    auto g = BuildPerson(kKindDescendants, 1, 0, 2);
    CRtSet &set = *g->mainTree->sets.front();
    ASSERT_EQ(set.boxes.size(), 3u);
    EXPECT_TRUE(set.FamiliesMatchRecords());
    // Swapping to a hidden duplicate exchanges the visible bytes.
    CRtNodeFam *old = set.GetCurrentBox();
    CRtNodeFam *other = set.boxes[2].get();
    other->ChangeFlags(kBoxHiddenBox, true);
    other->visible = false;
    ASSERT_TRUE(set.SwapCurrentBox(other));
    EXPECT_EQ(set.GetCurrentBox(), other);
    EXPECT_TRUE(other->visible);
    EXPECT_FALSE(old->visible);
    EXPECT_TRUE(old->flags & kBoxHiddenBox);
    EXPECT_FALSE(other->flags & kBoxHiddenBox);
    EXPECT_EQ(g->mainTree->rootBox, other);   // the root mark moves along
    EXPECT_TRUE(other->flags & kBoxRoot);
    EXPECT_FALSE(set.SwapCurrentBox(other));  // already current
    // The proxy off hides the whole set, spouse boxes included.
    set.SetProxy(m_options, other, false, true);
    for (const auto &b : set.boxes) {
        EXPECT_FALSE(b->visible);
        if (b->spouse)
            EXPECT_FALSE(b->spouse->visible);
    }
    EXPECT_FALSE(set.IsVisible());
    // On: only the root box (and, with "Proxy Spouse Boxes" 0, not its spouse).
    m_options.proxySpouseBoxes = 0;
    set.SetProxy(m_options, other, true, true);
    EXPECT_TRUE(other->visible);
    EXPECT_FALSE(other->SpouseShown());
    EXPECT_FALSE(set.boxes[0]->visible);
}

// A person without a spouse family: one family box without a family, which
// matches the records exactly then.
TEST_F(DiagramFixture, Sets_NoFamily_MatchesRecords)
{
    Ged g;
    const int fam = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(fam, g.AddPerson(0));
    Load(g);
    auto group = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
    const CRtSet &set = *group->mainTree->sets.front();
    ASSERT_EQ(set.boxes.size(), 1u);
    EXPECT_EQ(set.boxes.front()->family, nullptr);
    EXPECT_TRUE(set.boxes.front()->childSets.empty());
    EXPECT_EQ(set.boxes.front()->expansion, kExpNone);
    EXPECT_TRUE(set.FamiliesMatchRecords());
    EXPECT_TRUE(set.HasVisibleWithin(0));
    EXPECT_FALSE(set.HasVisibleWithin(1));
}
