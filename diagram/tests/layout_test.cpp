// Layout of generated trees: the invariants on large ancestor, descendant and
// all-relatives diagrams, and the shape of a few small ones.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

int CountKind(const CRtTreeGroup &g, int kind)
{
    int n = 0;
    for (const CRtNode *b : g.VisibleBoxes())
        n += b->GetBoxKind() == kind;
    return n;
}

} // namespace

// Eight generations of ancestors: 255 boxes, each couple centred over its
// child, nothing overlapping.
TEST_F(DiagramFixture, Ancestors_EightGenerations_InvariantsHold)
{
    Load(Pedigree(8));
    auto g = BuildPerson(kKindAncestors, 1, 8, 0);
    ASSERT_TRUE(g->mainTree);
    EXPECT_EQ(int(g->VisibleBoxes().size()), 255);
    EXPECT_EQ(CountKind(*g, kBoxAncestor), 254);
    CheckInvariants(*g);
    // Generations stand one band above the other.
    for (int gen = 0; gen < 7; ++gen)
        EXPECT_GT(g->Band(gen + 1)->top, g->Band(gen)->top);
    // Every shown couple is centred over its child.
    for (const CRtNode *b : g->VisibleBoxes()) {
        if (b->GetBoxKind() != kBoxAncestor)
            continue;
        auto *a = static_cast<const CRtNodeAnc *>(b);
        if (a->ParentsShown())
            EXPECT_LE(std::abs(a->parents.CoupleX() - a->rect.CentreX()), 1);
    }
}

// The generation limit stops the ancestry with collapsed boxes.
TEST_F(DiagramFixture, Ancestors_GenerationLimit_CollapsesTheTopRow)
{
    Load(Pedigree(5));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    EXPECT_EQ(int(g->VisibleBoxes().size()), 7);
    for (const CRtNode *b : g->VisibleBoxes())
        if (b->AbsGeneration() == 2)
            EXPECT_EQ(b->expansion, kExpHidden);
    CheckInvariants(*g);
}

// Six generations of descendants with second marriages.
TEST_F(DiagramFixture, Descendants_SixGenerations_InvariantsHold)
{
    const Ged ged = Descendants(6, 7);
    Load(ged);
    CIndRec *a = Ind(1);
    auto g = BuildFamily(kKindDescendants, a->GetNextSpouseFamily(nullptr), 0, 6);
    ASSERT_TRUE(g->mainTree);
    CheckInvariants(*g);
    // Every descendant is shown once as a person: all children in the file.
    int children = 0;
    for (size_t i = 1; i < ged.people.size(); ++i)
        children += !ged.people[i].famc.empty();
    int shownPeople = 0;
    for (const CRtNode *b : g->VisibleBoxes())
        shownPeople += b->GetBoxKind() == kBoxFamily;
    EXPECT_EQ(shownPeople, children);
}

// The same tree with one box per marriage: a person married twice is shown
// twice, side by side.
TEST_F(DiagramFixture, Descendants_OneBoxPerMarriage_InvariantsHold)
{
    Load(Descendants(5, 11));
    m_options.spouseOption = 1;
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 5);
    EXPECT_EQ(CountKind(*g, kBoxSpouse), 0);
    CheckInvariants(*g);
}

// All relatives of someone in the middle of a population with remarriages:
// sub-trees of siblings, half-siblings and cousins beside the main line.
TEST_F(DiagramFixture, AllRelatives_HalfSiblingsAndRemarriages_InvariantsHold)
{
    const Ged ged = Population(6, 12, 3);
    Load(ged);
    // A person of the fourth generation with both parents.
    int root = 0;
    for (size_t i = ged.people.size() - 1; i > 0 && !root; --i)
        if (!ged.people[i].famc.empty() && !ged.people[i].fams.empty())
            root = int(i);
    ASSERT_NE(root, 0);
    auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
    ASSERT_TRUE(g->mainTree);
    EXPECT_GT(g->treeList.size(), 3u);
    int otherFamilies = 0;
    for (const CRtTree *t : g->treeList)
        otherFamilies += t->otherFamilies;
    EXPECT_GT(otherFamilies, 0) << "the population has remarried ancestors";
    CheckInvariants(*g);
}

// Kind 2 from a person: the siblings stand in the root row in record order.
TEST_F(DiagramFixture, Both_SiblingsInRecordOrder_AroundTheRoot)
{
    Ged ged;
    const int f = ged.AddPerson(0), m = ged.AddPerson(1);
    const int fam = ged.AddFamily(f, m);
    const int s1 = ged.AddPerson(1), root = ged.AddPerson(0), s2 = ged.AddPerson(0);
    for (int c : {s1, root, s2})
        ged.AddChild(fam, c);
    Load(ged);
    auto g = BuildPerson(kKindBoth, root, 2, 2);
    const auto &sets = g->mainTree->sets;
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->person->GetRecordId(), s1);
    EXPECT_EQ(sets[1]->person->GetRecordId(), root);
    EXPECT_LT(sets[0]->boxes[0]->rect.right, sets[1]->boxes[0]->rect.left);
    EXPECT_LT(sets[1]->boxes[0]->rect.right, sets[2]->boxes[0]->rect.left);
    EXPECT_TRUE(g->mainTree->rootBox->flags & kBoxRoot);
    CheckInvariants(*g);
}

// Two narrow sibling sets whose children are wide are kept apart by the
// descendant gap between the children, not by the sibling gap.
TEST_F(DiagramFixture, Descendants_WideChildren_SeparatedByDescendantGap)
{
    Ged ged;
    const int fam = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));
    int kids[2];
    for (int &k : kids) {
        k = ged.AddPerson(0);
        ged.AddChild(fam, k);
        const int f2 = ged.AddFamily(k, ged.AddPerson(1));
        for (int i = 0; i < 4; ++i)
            ged.AddChild(f2, ged.AddPerson(0));
    }
    Load(ged);
    m_options.spouseOption = 1;   // no spouse boxes: the sets are one box wide
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
    CheckInvariants(*g);
    const auto &sets = g->mainTree->sets;
    ASSERT_EQ(sets.size(), 2u);
    const CRtNodeFam &a = *sets[0]->boxes[0];
    const CRtNodeFam &b = *sets[1]->boxes[0];
    const int lastChildRight = a.childSets.back()->boxes[0]->rect.right;
    const int firstChildLeft = b.childSets.front()->boxes[0]->rect.left;
    EXPECT_EQ(firstChildLeft - lastChildRight, m_options.Dim(kDimDescGap));
    EXPECT_GT(b.rect.left - a.rect.right, m_options.Dim(kDimSibGap));
}

// Duplicate auto-closing: an ancestor reached through two lines shows its
// parents only at the first occurrence met (father's side first); the later
// one is collapsed.
TEST_F(DiagramFixture, Ancestors_DuplicateAncestor_SecondOccurrenceCollapsed)
{
    Ged ged;
    const int p = ged.AddPerson(0), q = ged.AddPerson(1);              // 1, 2
    const int x = ged.AddPerson(0);                                     // 3: shared grandfather
    ged.AddChild(ged.AddFamily(p, q), x);
    const int w1 = ged.AddPerson(1), w2 = ged.AddPerson(1);            // 4, 5
    const int father = ged.AddPerson(0), mother = ged.AddPerson(1);    // 6, 7: half-siblings
    ged.AddChild(ged.AddFamily(x, w1), father);
    ged.AddChild(ged.AddFamily(x, w2), mother);
    const int root = ged.AddPerson(0);                                  // 8
    ged.AddChild(ged.AddFamily(father, mother), root);
    Load(ged);
    struct Case
    {
        bool autoClose;
        int boxes;
    };
    for (const Case c : {Case{true, 9}, Case{false, 11}}) {
        SCOPED_TRACE(c.autoClose);
        m_options.dupsAutoClose = c.autoClose;
        auto g = BuildPerson(kKindAncestors, root, 5, 0);
        CheckInvariants(*g);
        EXPECT_EQ(int(g->VisibleBoxes().size()), c.boxes);
        std::vector<int> states;
        for (const CRtNode *n : g->VisibleBoxes())
            if (n->GetRecord() && n->GetRecord()->GetRecordId() == x)
                states.push_back(n->expansion);
        ASSERT_EQ(states.size(), 2u);
        if (c.autoClose) {
            EXPECT_EQ(std::count(states.begin(), states.end(), int(kExpShown)), 1);
            EXPECT_EQ(std::count(states.begin(), states.end(), int(kExpHidden)), 1);
        } else {
            EXPECT_EQ(std::count(states.begin(), states.end(), int(kExpShown)), 2);
        }
    }
}

// Pictures of the generated diagrams for a person to look at (set
// LINDOREL_DIAGRAM_DUMP to a folder).
TEST_F(DiagramFixture, Dump_Pictures)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_DIAGRAM_DUMP"))
        GTEST_SKIP() << "set LINDOREL_DIAGRAM_DUMP to write pictures";
    const Ged ged = Population(5, 8, 3);
    Load(ged);
    int root = 0;
    for (size_t i = ged.people.size() - 1; i > 0 && !root; --i)
        if (!ged.people[i].famc.empty() && !ged.people[i].fams.empty())
            root = int(i);
    DumpPicture(*BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations), QStringLiteral("allrel"));
    DumpPicture(*BuildPerson(kKindBoth, root, 4, 3), QStringLiteral("both"));
    DumpPicture(*BuildPerson(kKindAncestors, root, 5, 0), QStringLiteral("anc"));
    DumpPicture(*BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 6), QStringLiteral("desc"));
}

// Centring of children: on the midpoint of the first and last child by
// default, on the whole span with "Centre Descs & Spouses", on the first
// child with "KeepFirstChildNear".
TEST_F(DiagramFixture, Layout_ChildCentring)
{
    Ged g;
    const int top = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int parent = g.AddPerson(0);                              // 3
    g.AddChild(top, parent);
    const int fam = g.AddFamily(parent, g.AddPerson(1));            // 4
    const int first = g.AddPerson(1);
    g.AddChild(fam, first);
    g.AddFamily(g.AddPerson(0), first);   // the first child's husband stands on her left
    g.AddChild(fam, g.AddPerson(1));
    g.AddChild(fam, g.AddPerson(1));
    Load(g);
    struct Case
    {
        const char *what;
        bool span, keepNear;
    };
    for (const Case c : {Case{"midpoint", false, false}, Case{"span", true, false}, Case{"first child", false, true}}) {
        SCOPED_TRACE(c.what);
        m_options.centreDescsAndSpouses = c.span;
        m_options.keepFirstChildNear = c.keepNear;
        auto group = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 3);
        CheckInvariants(*group);
        const CRtNodeFam &f = *group->mainTree->sets.front()->GetCurrentBox();
        const auto &sets = f.childSets;
        ASSERT_EQ(sets.size(), 3u);
        const CRtNodeFam &a = *sets.front()->GetCurrentBox();
        const CRtNodeFam &z = *sets.back()->GetCurrentBox();
        ASSERT_TRUE(a.SpouseShown());
        ASSERT_LT(a.spouse->rect.left, a.rect.left);
        int centre;
        if (c.keepNear)
            centre = a.rect.CentreX();
        else if (c.span)
            centre = a.spouse->rect.left + (z.rect.right - a.spouse->rect.left) / 2;
        else
            centre = a.rect.CentreX() + (z.rect.CentreX() - a.rect.CentreX()) / 2;
        EXPECT_LE(std::abs(centre - f.midX), 1);
    }
}

// The invariants over many generated families and every diagram kind, with
// the spouse options that change the rows most.
TEST_F(DiagramFixture, Layout_ManySeeds_InvariantsHold)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Ged ged = Population(5, 10, seed);
        Load(ged);
        std::vector<int> roots;
        for (size_t i = ged.people.size() - 1; i > 0 && roots.size() < 2; --i)
            if (!ged.people[i].famc.empty() && !ged.people[i].fams.empty())
                roots.push_back(int(i));
        for (int root : roots) {
            for (int kind : {kKindAncestors, kKindDescendants, kKindBoth, kKindAllRelatives}) {
                for (int spouseOption : {1, 2}) {
                    SCOPED_TRACE(QStringLiteral("seed %1 root %2 kind %3 spouses %4")
                                     .arg(seed).arg(root).arg(kind).arg(spouseOption).toStdString());
                    m_options.spouseOption = spouseOption;
                    m_options.useDuplicatesWithSpouses = seed % 2;
                    auto g = BuildPerson(kind, root, kAllGenerations, kAllGenerations);
                    ASSERT_TRUE(g->mainTree);
                    CheckInvariants(*g);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

namespace {

// Boxes of different sizes, as text of different lengths gives them.
class VaryingMeasurer : public CRtBoxMeasurer
{
public:
    QSize MeasureBox(const CRtNode &box, const CTreeOpts &o) override
    {
        const CRecordNode *r = box.GetRecord();
        const int id = r ? r->GetRecordId() : 0;
        return QSize(o.Dim(kDimStdBoxWidth) / 2 + (id * 37) % 300, o.Dim(kDimStdBoxHeight) / 2 + (id * 53) % 120);
    }
};

struct MeasurerScope
{
    explicit MeasurerScope(CRtBoxMeasurer *m) { SetRtBoxMeasurer(m); }
    ~MeasurerScope() { SetRtBoxMeasurer(nullptr); }
};

} // namespace

// Boxes of many sizes: the layout still keeps every box in its band and
// clear of the others.
TEST_F(DiagramFixture, Layout_VaryingBoxSizes_InvariantsHold)
{
    VaryingMeasurer measurer;
    MeasurerScope scope(&measurer);
    const Ged ged = Population(6, 12, 5);
    Load(ged);
    int root = 0;
    for (size_t i = ged.people.size() - 1; i > 0 && !root; --i)
        if (!ged.people[i].famc.empty() && !ged.people[i].fams.empty())
            root = int(i);
    for (int kind : {kKindAncestors, kKindBoth, kKindAllRelatives}) {
        SCOPED_TRACE(kind);
        auto g = BuildPerson(kind, root, kAllGenerations, kAllGenerations);
        CheckInvariants(*g);
        // Boxes of one generation hang from one line: their tops agree.
        std::map<int, int> tops;
        for (const CRtNode *n : g->VisibleBoxes()) {
            auto [it, fresh] = tops.emplace(n->AbsGeneration(), n->rect.top);
            if (!fresh)
                EXPECT_EQ(it->second, n->rect.top);
        }
    }
}

// Room a box asks for beside itself (icons, numbers) keeps its neighbours away.
TEST_F(DiagramFixture, Layout_ExtentsKeepNeighboursAway)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNodeAnc *fa = g->mainTree->parents.father.get();
    CRtNodeAnc *mo = g->mainTree->parents.mother.get();
    EXPECT_EQ(mo->rect.left - fa->rect.right, m_options.Dim(kDimSpouseGap));
    fa->extents.right = 200;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(mo->rect.left - fa->rect.right, 200 + m_options.Dim(kDimSpouseGap));
    CheckInvariants(*g);
}
