// Rows detached from the bands (pinned) when the bands around them change
// afterwards: the pinned rows are never left outside their bands, and
// nothing overlaps them. The root row stays where it was pinned as long as
// its band's place is not lower than that; its band makes room for it, so
// the tree's lower rows and the rows of every tree below go down with the
// bands instead of running into them.

#include "testing/diagramfixture.h"

using DiagramTest::FatherSubTreeFixture;
using DiagramTest::Ged;

namespace {

// The root 1 with his parents 2 and 3, grandparents 4 and 5 and an uncle 6
// (the father's sibling sub-tree); the root's wife 7 and their son 8. The
// uncle has a wife 9, a son 10 (the root's generation) with a wife 11, and
// a grandson 12 (the son's generation).
Ged PinnedFamily()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    const int grand = g.AddFamily(4, 5);
    g.AddChild(grand, 2);
    g.AddChild(grand, 6);
    g.AddChild(g.AddFamily(1, 7), 8);
    g.AddChild(g.AddFamily(6, 9), 10);
    g.AddChild(g.AddFamily(10, 11), 12);
    return g;
}

class PinnedRowsTest : public FatherSubTreeFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BuildAround(PinnedFamily()));
        for (int person : {6, 10, 12, 8})
            ASSERT_TRUE(BoxOf(person) && BoxOf(person)->visible) << person;
    }

    int Top(int person) const { return BoxOf(person)->rect.top; }
};

} // namespace

// y grows upward here: the father's band (generation 1) grows upward when
// his box is lowered in it, so its top goes up and generation 0 stays.
TEST_F(PinnedRowsTest, PinnedRowsStayInsideTheirBandsAndClearOfOthers)
{
    const int kGrow = 400;
    const int uncle = Top(6), cousin = Top(10), cousinsSon = Top(12), son = Top(8);
    struct Case
    {
        const char *name;
        int offsetWhenDetached;   // the father's lowering when the uncle's rows were detached
        int offsetAfter;          // and afterwards
        int uncleMoved;           // how far the uncle's box goes up from where it started
    } cases[] = {
        // His band's place goes up: the uncle stays where he was pinned,
        // lower in the taller band; his son keeps his place in generation 0
        // and does not run into the generation below.
        {"the band above generation 0 grows after the detach", 0, kGrow, 0},
        // His band's place comes down below where he was pinned: he comes
        // down with it rather than stand above his band among his parents.
        {"the band shrinks after the detach", kGrow, 0, 0},
        // Nothing changed since: he stays where he was.
        {"detached and left", kGrow, kGrow, kGrow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        father->verticalOffset = c.offsetWhenDetached;
        ASSERT_TRUE(m_group->Relayout());
        ASSERT_TRUE(sub->DetachRows());
        ASSERT_TRUE(m_group->Relayout());
        father->verticalOffset = c.offsetAfter;
        ASSERT_TRUE(m_group->Relayout());
        // Every box inside its band (the father lowered in his band stands
        // below his wife, so the layout's other promises are not asked).
        for (const CRtNode *b : m_group->VisibleBoxes()) {
            const CRtBand *band = m_group->BandOf(*b);
            ASSERT_NE(band, nullptr);
            EXPECT_LE(b->rect.top, band->top) << DiagramTest::Describe(b).toStdString();
            EXPECT_GE(b->rect.bottom, band->top - band->height) << DiagramTest::Describe(b).toStdString();
        }
        EXPECT_EQ(Top(6) - uncle, c.uncleMoved);
        // The generations at and below the root's do not move.
        EXPECT_EQ(Top(10), cousin);
        EXPECT_EQ(Top(12), cousinsSon);
        EXPECT_EQ(Top(8), son);
        // The uncle's rows keep clear of the rows below them.
        EXPECT_GE(BoxOf(6)->rect.bottom, BoxOf(10)->rect.top);
        EXPECT_GE(BoxOf(10)->rect.bottom, BoxOf(8)->rect.top);

        father->verticalOffset = 0;
        EXPECT_TRUE(sub->AttachRows(true));
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(Top(6), uncle);
    }
}

// The main tree's rows detached, then the root's generation made taller by a
// box lowered in it: the rows below go down with the band, the other trees'
// as well as the main tree's, so nothing overlaps.
TEST_F(PinnedRowsTest, RowsBelowAPinnedRowGoDownWithItsBand)
{
    const int son = Top(8), cousinsSon = Top(12), root = Top(1);
    ASSERT_TRUE(main->DetachRows());
    ASSERT_TRUE(m_group->Relayout());
    EXPECT_EQ(Top(1), root) << "detaching alone moves nothing";
    const int kDrop = 300;
    main->rootRowOffset = kDrop;
    ASSERT_TRUE(m_group->Relayout());
    DiagramTest::CheckInvariants(*m_group);
    EXPECT_EQ(Top(1), root - kDrop);
    EXPECT_EQ(Top(8), son - kDrop);
    EXPECT_EQ(Top(12), cousinsSon - kDrop);
}
