// Generation rows and the bands they share: row order, partial rebuilds,
// trimming, "Style-Rels" sub-keys, the minimum band height and band offsets.

#include "testing/diagramfixture.h"

#include <climits>
#include <stdexcept>

using namespace DiagramTest;

namespace {

// Root 9 with a sister; their father 5 has a brother 7 with two children
// (cousins 10, 11); the father's parents 1 and 2 have their own parents 3, 4.
struct BandsCousinsTree
{
    Ged ged;
    int root = 0, cousin = 0, uncle = 0, father = 0;

    BandsCousinsTree()
    {
        const int ggf = ged.AddPerson(0), ggm = ged.AddPerson(1);   // 1, 2
        const int gf = ged.AddPerson(0), gm = ged.AddPerson(1);     // 3, 4
        ged.AddChild(ged.AddFamily(ggf, ggm), gf);
        const int gfam = ged.AddFamily(gf, gm);
        father = ged.AddPerson(0);                                  // 5
        const int mother = ged.AddPerson(1);                        // 6
        uncle = ged.AddPerson(0);                                   // 7
        ged.AddChild(gfam, uncle);
        ged.AddChild(gfam, father);
        const int ufam = ged.AddFamily(uncle, ged.AddPerson(1));    // 8
        const int pfam = ged.AddFamily(father, mother);
        root = ged.AddPerson(0);                                    // 9
        ged.AddChild(pfam, root);
        cousin = ged.AddPerson(0);                                  // 10
        ged.AddChild(ufam, cousin);
        ged.AddChild(ufam, ged.AddPerson(1));                       // 11
        ged.AddChild(pfam, ged.AddPerson(1));                       // 12
    }
};

const CRtNode *BandsBoxOf(const CRtTreeGroup &g, int id)
{
    for (const CRtNode *b : g.VisibleBoxes())
        if (b->GetRecord() && b->GetRecord()->GetRecordId() == id && b->GetBoxKind() != kBoxSpouse)
            return b;
    return nullptr;
}

std::vector<CRtNode *> BandsRowBoxes(const CRtTree &t, int gen)
{
    const CRtGenRows::Row *r = t.rows.RowFor(gen);
    return r ? r->boxes : std::vector<CRtNode *>{};
}

} // namespace

// Rows from a generation: deleting or emptying the range, trimming what was
// emptied, and building again to the same rows.
TEST_F(DiagramFixture, Rows_PartialRebuildDeleteEmptyAndTrim)
{
    Load(Pedigree(5));
    auto g = BuildPerson(kKindAncestors, 1, 5, 0);
    CRtTree &t = *g->mainTree;
    ASSERT_EQ(t.rows.HighestGeneration(), 4);
    const std::vector<CRtNode *> second = BandsRowBoxes(t, 2);
    ASSERT_EQ(second.size(), 4u);
    // Row order: each box's father then mother, left to right.
    EXPECT_EQ(second[0], t.parents.father->parents.father.get());
    EXPECT_EQ(second[3], t.parents.mother->parents.mother.get());

    // The same rows again from generation 2 up.
    ASSERT_TRUE(t.rows.Build(t, 2, 0, true));
    EXPECT_EQ(BandsRowBoxes(t, 2), second);
    EXPECT_EQ(t.rows.HighestGeneration(), 4);

    // Generations 3 and 4 cut off: emptied rows stay until trimmed.
    for (auto *a : {t.parents.father.get(), t.parents.mother.get()})
        for (auto *p : {a->parents.father.get(), a->parents.mother.get()})
            p->parents = CRtParentPair{};
    ASSERT_TRUE(t.rows.Build(t, 3, 0, false));
    EXPECT_EQ(t.rows.HighestGeneration(), 4);
    EXPECT_EQ(t.rows.FirstBox(3, false), nullptr);
    int hi = 0, lo = 0;
    ASSERT_TRUE(t.rows.GetRange(&hi, &lo, true));
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(lo, 0);
    t.rows.TrimEmptyRows();
    EXPECT_EQ(t.rows.HighestGeneration(), 2);
    // Deleting instead leaves nothing to trim.
    ASSERT_TRUE(t.rows.Build(t, 2, 0, true));
    EXPECT_EQ(t.rows.HighestGeneration(), 2);
}

// A generation outside the rows is an argument error; a rebuild that would
// need a missing row below its range fails without touching the rows.
TEST_F(DiagramFixture, Rows_OutOfRangeGenerations)
{
    Load(Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    CRtTree &t = *g->mainTree;
    EXPECT_THROW(t.rows.RowAt(7), std::invalid_argument);
    EXPECT_THROW(t.rows.RowAt(-3), std::invalid_argument);
    EXPECT_EQ(t.rows.FirstBox(9, false), nullptr);
    EXPECT_NO_THROW(t.rows.RowAt(2));
    EXPECT_FALSE(t.rows.Build(t, 6, 0, true));
    EXPECT_FALSE(t.rows.Build(t, -5, 0, true));
    EXPECT_EQ(t.rows.HighestGeneration(), 2);
    // First and last, visible or not.
    CRtNode *mother = t.parents.mother.get();
    mother->visible = false;
    EXPECT_EQ(t.rows.LastBox(1, false), mother);
    EXPECT_EQ(t.rows.LastBox(1, true), t.parents.father.get());
}

// A tree with neither sets nor parents has no rows, but the group still has
// band 0.
TEST_F(DiagramFixture, Bands_EmptyTreeStillHasBandZero)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 1, 0);
    CRtTree &t = *g->mainTree;
    t.sets.clear();
    t.parents = CRtParentPair{};
    ASSERT_TRUE(t.rows.Build(t));
    EXPECT_TRUE(t.rows.ancestorRows.empty());
    EXPECT_TRUE(t.rows.descendantRows.empty());
    g->RebuildBands();
    g->SetBandPositions();
    ASSERT_EQ(g->Bands().size(), 1u);
    EXPECT_EQ(g->Bands()[0].generation, 0);
    EXPECT_EQ(g->Bands()[0].height, 0);
}

// "Style-Rels" off: one band per generation shared by every tree. On: the
// uncle's sibling sub-tree (base generation 1) gets bands of its own, above
// the main tree's in each generation, and the layout still holds.
TEST_F(DiagramFixture, Bands_StyleRelsSplitsSubTreeLevels)
{
    BandsCousinsTree c;
    Load(c.ged);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        m_options.styleRels = style;
        auto g = BuildPerson(kKindAllRelatives, c.root, kAllGenerations, kAllGenerations);
        CheckInvariants(*g);
        const CRtNode *root = BandsBoxOf(*g, c.root), *cousin = BandsBoxOf(*g, c.cousin);
        const CRtNode *uncle = BandsBoxOf(*g, c.uncle), *father = BandsBoxOf(*g, c.father);
        ASSERT_TRUE(root && cousin && uncle && father);
        ASSERT_EQ(root->AbsGeneration(), cousin->AbsGeneration());
        ASSERT_EQ(uncle->AbsGeneration(), father->AbsGeneration());
        const CRtBand *rootBand = g->BandOf(*root), *cousinBand = g->BandOf(*cousin);
        ASSERT_TRUE(rootBand && cousinBand);
        // The chain runs up by generation, then sub-key.
        for (size_t i = 1; i < g->Bands().size(); ++i) {
            const CRtBand &a = g->Bands()[i - 1], &b = g->Bands()[i];
            EXPECT_LT(std::make_pair(a.generation, a.subKey), std::make_pair(b.generation, b.subKey));
            EXPECT_EQ(b.top - b.height, a.top);
        }
        if (!style) {
            for (const CRtBand &b : g->Bands())
                EXPECT_EQ(b.subKey, 0);
            EXPECT_EQ(rootBand, cousinBand);
            EXPECT_EQ(root->rect.top, cousin->rect.top);
            EXPECT_EQ(uncle->rect.top, father->rect.top);
        } else {
            EXPECT_EQ(rootBand->subKey, 0);
            EXPECT_EQ(cousinBand->subKey, uncle->tree->baseGeneration);
            EXPECT_GT(cousinBand->subKey, 0);
            EXPECT_EQ(cousinBand->generation, 0);
            // The cousins stand above the root, below the parents.
            EXPECT_GT(cousin->rect.bottom, root->rect.top);
            EXPECT_LT(cousin->rect.top, father->rect.bottom);
            EXPECT_GT(uncle->rect.bottom, father->rect.top);
        }
    }
}

// Band offsets from band 0 and the gap between a band and the one of the
// same sub-key a generation down, against the tops they come from.
TEST_F(DiagramFixture, Bands_OffsetsAndGapAbove)
{
    BandsCousinsTree c;
    Load(c.ged);
    m_options.styleRels = 1;
    auto g = BuildPerson(kKindAllRelatives, c.root, kAllGenerations, kAllGenerations);
    const CRtBand *zero = g->Band(0, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(g->BandOffset(0, 0), 0);
    for (const CRtBand &b : g->Bands()) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(b.generation).arg(b.subKey).toStdString());
        if (b.generation >= 0)
            EXPECT_EQ(g->BandOffset(b.generation, b.subKey), (b.top - b.height) - (zero->top - zero->height));
        else
            EXPECT_EQ(g->BandOffset(b.generation, b.subKey), b.top - zero->top);
        // Between (g, k) and (g - 1, k): exactly the bands stacked there.
        if (const CRtBand *below = g->Band(b.generation - 1, b.subKey))
            EXPECT_EQ(g->GapAbove(b.generation, b.subKey), (b.top - b.height) - below->top);
    }
    const int key = g->SubKeyOf(*BandsBoxOf(*g, c.cousin)->tree);
    // Band 0 of the sub-tree level sits on band 0 of the main tree.
    EXPECT_EQ(g->GapAbove(1, key), g->Band(1, 0)->height);
    EXPECT_EQ(g->BandOffset(0, key), zero->height);
}

// The minimum band height lifts a band with a visible box, never one whose
// boxes are all hidden.
TEST_F(DiagramFixture, Bands_MinimumHeightAndHiddenRows)
{
    Load(Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    const int natural = g->Band(1)->height;
    ASSERT_GT(natural, 0);
    g->minBandHeight = natural * 3;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->Band(1)->height, natural * 3);
    EXPECT_EQ(g->Band(2)->top - g->Band(1)->top, g->Band(2)->height);
    CheckInvariants(*g);
    for (auto *a : {g->mainTree->parents.father.get(), g->mainTree->parents.mother.get()})
        for (auto *p : {a->parents.father.get(), a->parents.mother.get()})
            p->visible = false;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(g->Band(2)->height, 0);
    EXPECT_EQ(g->Band(1)->height, natural * 3);
}

// An all-relatives diagram of a person without parents: no band above the
// root's row holds room, with or without "Style-Rels", so nothing empty
// stands above the root.
TEST_F(DiagramFixture, Bands_RootWithoutParentsHasNoRoomAbove)
{
    Ged ged;
    const int root = ged.AddPerson(0);                              // 1
    const int wife = ged.AddPerson(1);                              // 2
    const int fam = ged.AddFamily(root, wife);
    const int wifeParents = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));   // 3, 4
    ged.AddChild(wifeParents, wife);
    ged.AddChild(wifeParents, ged.AddPerson(0));                    // 5, the wife's brother
    for (int i = 0; i < 2; ++i)
        ged.AddChild(fam, ged.AddPerson(i % 2));                    // 6, 7
    Load(ged);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        m_options.styleRels = style;
        auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
        CheckInvariants(*g);
        const CRtNode *rootBox = BandsBoxOf(*g, root);
        ASSERT_TRUE(rootBox);
        const CRtBand *rootBand = g->BandOf(*rootBox);
        ASSERT_TRUE(rootBand);
        int highestBox = INT_MIN;
        for (const CRtNode *b : g->VisibleBoxes())
            highestBox = std::max(highestBox, b->rect.top + b->extents.top);
        for (const CRtBand &b : g->Bands()) {
            SCOPED_TRACE(testing::Message() << b.generation << "/" << b.subKey);
            if (b.height > 0)
                EXPECT_TRUE(b.hasVisible);
            EXPECT_LE(b.top - b.height, highestBox) << "a band wholly above every box";
        }
        for (const auto &t : g->treeList)
            EXPECT_EQ(t->rows.RowFor(t->rows.HighestGeneration()) == nullptr
                          || !t->rows.RowAt(t->rows.HighestGeneration()).boxes.empty(),
                      true);
        // The main tree has no ancestor rows at all.
        EXPECT_TRUE(g->mainTree->rows.ancestorRows.empty());
    }
}
