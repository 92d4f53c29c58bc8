// An ancestor lowered in his row by hand (Box & Bar moving) takes his other
// marriages, which stand beside him in the row, down with him: they keep
// their height against his box and stay beside it rather than slide over or
// under it.

#include "testing/diagramfixture.h"

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

// The root 1 with his parents 2 and 3; the father's other wife 4 and their
// son 5.
TEST_F(DiagramFixture, OtherFamiliesFollowTheirLoweredAnchor)
{
    Ged g;
    for (int sex : {0, 0, 1, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    g.AddChild(g.AddFamily(2, 4), 5);
    Load(g);
    auto group = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
    ASSERT_TRUE(group->Relayout());
    CRtNodeAnc *father = group->mainTree->parents.father.get();
    ASSERT_TRUE(father && father->otherFamiliesTree);
    const CRtNode *wife = group->FindBox(Ind(4));
    ASSERT_TRUE(wife && wife->visible);
    ASSERT_EQ(wife->tree, father->otherFamiliesTree.get());
    const int fatherTop = father->rect.top, wifeTop = wife->rect.top;
    const bool wifeOnTheLeft = wife->rect.right <= father->rect.left;
    ASSERT_TRUE(wifeOnTheLeft || wife->rect.left >= father->rect.right);

    for (const int drop : {60, 400, 0}) {
        SCOPED_TRACE(drop);
        father->verticalOffset = drop;
        ASSERT_TRUE(group->Relayout());
        // Heights against the band of the father's generation, which grows
        // upward: the father and his other wife stand as far below its top.
        const CRtBand *band = group->BandOf(*father);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->top - father->rect.top - (band->top - wife->rect.top), wifeTop - fatherTop);
        EXPECT_EQ(father->rect.top - wife->rect.top, fatherTop - wifeTop);
        EXPECT_GE(wife->rect.bottom, band->top - band->height);
        if (wifeOnTheLeft)
            EXPECT_LE(wife->rect.right, father->rect.left);
        else
            EXPECT_GE(wife->rect.left, father->rect.right);
    }
}
