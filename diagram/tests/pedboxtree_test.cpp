// The slots of a pedigree chart page: their order and what fills them.

#include "diagram/engine/rtpedboxtree.h"

#include "testing/diagramfixture.h"

using DiagramTest::DiagramFixture;

namespace {

std::vector<CRtPedBox *> PedGeneration(const CRtPedBoxTree &tree, int n)
{
    std::vector<CRtPedBox *> row;
    for (CRtPedBox *b = tree.GetGenerationStart(n); b; b = b->nextInGeneration)
        row.push_back(b);
    return row;
}

} // namespace

TEST_F(DiagramFixture, PedigreeSlotsRunFathersFirst)
{
    Load(DiagramTest::Pedigree(4));   // person n's parents are 2n and 2n+1
    CRtPedBoxTree tree;
    ASSERT_TRUE(tree.Build(4));
    tree.Fill(Ind(1), {});
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const std::vector<CRtPedBox *> row = PedGeneration(tree, g);
        ASSERT_EQ(int(row.size()), 1 << g);
        for (int k = 0; k < int(row.size()); ++k) {
            EXPECT_EQ(row[size_t(k)]->kind, CRtPedBox::kShow);
            EXPECT_EQ(row[size_t(k)]->person, Ind((1 << g) + k));
        }
    }
    EXPECT_EQ(tree.GetGenerationStart(4), nullptr);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(PedGeneration(tree, 0).size(), 1u);
    EXPECT_FALSE(tree.Build(0));
    EXPECT_EQ(tree.Root(), nullptr);
}

TEST_F(DiagramFixture, PedigreeSlotsOfPeopleShownElsewhere)
{
    Load(DiagramTest::Pedigree(3));
    // The root is shown all the same; the father was placed on another page.
    const std::unordered_set<const CIndRec *> placed{Ind(1), Ind(2)};
    // A record flag left over from elsewhere means nothing to the slots.
    Ind(3)->SetFlag(kNodeMark20);
    CRtPedBoxTree tree;
    ASSERT_TRUE(tree.Build(4));
    tree.Fill(Ind(1), placed);
    EXPECT_EQ(tree.Root()->mother->kind, CRtPedBox::kShow);
    EXPECT_EQ(tree.Root()->kind, CRtPedBox::kShow);
    EXPECT_EQ(tree.Root()->father->kind, CRtPedBox::kShownElsewhere);
    EXPECT_EQ(tree.Root()->father->person, Ind(2));
    for (CRtPedBox *b : {tree.Root()->father->father.get(), tree.Root()->father->mother->mother.get()}) {
        EXPECT_EQ(b->kind, CRtPedBox::kHidden);
        EXPECT_EQ(b->person, nullptr);
    }
    // Above the mother's parents (who have none): empty shown slots.
    const CRtPedBox *top = tree.Root()->mother->mother->father.get();
    EXPECT_EQ(top->kind, CRtPedBox::kShow);
    EXPECT_EQ(top->person, nullptr);
    Ind(3)->ClearFlag(kNodeMark20);
}
