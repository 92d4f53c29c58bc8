// Relationship columns: the wording of the row labels, and the columns
// placed beside the diagram.

#include "diagram/engine/rtrelcolumns.h"

#include "testing/diagramfixture.h"

using namespace DiagramTest;

TEST(RelColumns, ShortRelationLabel_Wording)
{
    const QString root = QStringLiteral("root & siblings");
    struct Case
    {
        bool allRelatives;
        int U, D;
        bool couple;
        const char *label;
    };
    const Case cases[] = {
        // Person root.
        {false, 0, 0, false, "root & siblings"},
        {false, 1, 0, false, "parents"},
        {false, 2, 0, false, "grandparents"},
        {false, 3, 0, false, "great grandparents"},
        {false, 4, 0, false, "great x2 grandparents"},
        {false, 12, 0, false, "great x10 grandparents"},
        {false, -1, 0, false, "children/nephews/nieces"},
        {false, -2, 0, false, "grandchildren/great-nephews/great-nieces"},
        {false, -3, 0, false, "great grandchildren/great-nephews/great-nieces"},
        {false, 1, 1, false, "uncles/aunts"},
        {false, 2, 1, false, "great-uncles/great-aunts"},
        {false, 3, 1, false, "great great-uncles/great-aunts"},
        {false, 0, 1, false, "1st cousins "},
        {false, -1, 1, false, "1st cousins 1x removed"},
        {false, -3, 1, false, "1st cousins 3x removed"},
        {false, 1, 2, false, "1st cousins 1x removed"},
        {false, 0, 2, false, "2nd cousins "},
        {false, 0, 12, false, "12th cousins "},
        {false, 0, 22, false, "22nd cousins "},
        {false, 0, 111, false, "111th cousins "},
        // Couple root: its own row is U = 1.
        {false, 1, 0, true, "root & siblings"},
        {false, 0, 0, true, "children"},
        {false, -1, 0, true, "grandchildren"},
        {false, 2, 0, true, "parents"},
        {false, 1, 1, true, "siblings"},
        {false, 0, 1, true, "nephews/nieces"},
        {false, -1, 1, true, "great-nephews/great-nieces"},
        {false, 3, 1, true, "great-uncles/great-aunts"},
        {false, 1, 3, true, "2nd cousins "},
        {false, 0, 2, true, "1st cousins 1x removed"},
        // All relatives: above the parents' row the sub-key counts from the row.
        {true, 3, 2, false, "great grandparents"},
        {true, 2, 2, false, "great-uncles/great-aunts"},
        {true, 2, 3, false, "1st cousins 2x removed"},
        {true, 1, 2, false, "1st cousins 1x removed"},
        {false, 2, 2, false, "1st cousins 2x removed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtShortRelationLabel(c.allRelatives, c.U, c.D, c.couple, root), QString::fromLatin1(c.label))
            << "U " << c.U << " D " << c.D << (c.couple ? " couple" : " person") << (c.allRelatives ? " all" : "");
}

// The columns stand the gap beside the extent, as wide as the widest label;
// option 3 shows nothing and 0 only the left column.
TEST_F(DiagramFixture, RelColumns_PlacedBesideTheExtent)
{
    Load(Pedigree(3));
    auto group = BuildPerson(kKindAncestors, 1, 3, 0);
    ASSERT_TRUE(group->Relayout());
    const RtRect extent = group->GetRect();
    auto measure = [](const QString &text) { return int(text.size()) * 10; };
    CRtRelColumns columns;
    for (const int option : {3, 0, 1, 2}) {
        SCOPED_TRACE(option);
        const bool shown = columns.Compute(*group, option, extent, 25, QStringLiteral("me"), measure);
        EXPECT_EQ(shown, option != 3);
        if (!shown) {
            EXPECT_FALSE(columns.IsShown());
            EXPECT_TRUE(columns.rows.empty());
            continue;
        }
        EXPECT_EQ(columns.showLeft, option != 1);
        EXPECT_EQ(columns.showRight, option != 0);
        // Three rows, top first: grandparents, parents, the root.
        ASSERT_EQ(columns.rows.size(), 3u);
        EXPECT_EQ(columns.rows[0].text, QStringLiteral("grandparents"));
        EXPECT_EQ(columns.rows[1].text, QStringLiteral("parents"));
        EXPECT_EQ(columns.rows[2].text, QStringLiteral("me"));
        EXPECT_EQ(columns.labelWidth, 120);
        EXPECT_EQ(columns.left.right, extent.left - 25);
        EXPECT_EQ(columns.left.left, extent.left - 25 - 120);
        EXPECT_EQ(columns.right.left, extent.right + 25);
        RtRect grown = extent;
        columns.AddToExtent(grown, group->orientation);
        EXPECT_EQ(grown.left, option != 1 ? columns.left.left : extent.left);
        EXPECT_EQ(grown.right, option != 0 ? columns.right.right : extent.right);
    }
    // No measurable label: nothing shown.
    EXPECT_FALSE(columns.Compute(*group, 2, extent, 25, QString(), [](const QString &) { return 0; }));
    EXPECT_FALSE(columns.IsShown());
}
