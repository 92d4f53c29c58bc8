// Keeping boxes off page boundaries, in every orientation, across and down.

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

// Whether a drawn box crosses a boundary line of the grid (within the
// margin) although it would fit on a page.
bool CutByBoundary(const RtRect &r, bool columns, QPoint topLeft, int count, int page, int margin)
{
    const int lo = columns ? r.left : -r.top, hi = columns ? r.right : -r.bottom;
    if (hi - lo >= page - 2 * margin)
        return false;
    const int start = columns ? topLeft.x() : -topLeft.y();
    for (int k = 1; k <= count + 40; ++k) {
        const int b = start + k * page;
        if (hi > b - margin && lo < b + margin)
            return true;
    }
    return false;
}

} // namespace

TEST_F(DiagramFixture, Pages_AvoidPageBreaksLeavesNoBoxAcrossAnEdge)
{
    // Three generations of wide descendant rows.
    const Ged ged = Descendants(4, 3);
    Load(ged);
    struct Case
    {
        int orientation;
        bool columns;
    };
    const Case cases[] = {{0, true}, {0, false}, {1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("orientation %1 %2").arg(c.orientation).arg(c.columns ? "columns" : "rows").toStdString());
        m_options.orientation = c.orientation;
        auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 4);
        const RtRect bounds = g->GetRect();
        ASSERT_GT(bounds.Width(), 0);
        // Pages a little over two boxes across, the grid at the diagram's corner.
        const int page = (c.columns ? m_options.Dim(kDimStdBoxWidth) : m_options.Dim(kDimStdBoxHeight)) * 5 / 2;
        const int margin = 20;
        const QPoint topLeft(bounds.left - 7, bounds.top + 7);
        const int count = (c.columns ? bounds.Width() : bounds.Height()) / page + 1;
        int cutBefore = 0;
        for (const CRtNode *n : g->VisibleBoxes())
            cutBefore += CutByBoundary(g->orientation.ToDrawing(n->rect), c.columns, topLeft, count, page, margin);
        ASSERT_GT(cutBefore, 0) << "the fixture must have boxes on an edge";
        EXPECT_TRUE(g->AvoidPageBreaks(c.columns, topLeft, count, page, page, margin));
        for (const CRtNode *n : g->VisibleBoxes())
            EXPECT_FALSE(CutByBoundary(g->orientation.ToDrawing(n->rect), c.columns, topLeft, count, page, margin))
                << Describe(n).toStdString();
        // The boxes still stand in their bands, clear of each other, joined
        // by their lines.
        CheckInvariants(*g);
        // Laid out again, the boxes go back.
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(g->GetRect().Width(), bounds.Width());
    }
}

TEST_F(DiagramFixture, Pages_BoxesWiderThanAPageAreLeftAlone)
{
    Load(Descendants(2, 3));
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 2);
    const RtRect before = g->GetRect();
    // Pages narrower than a box: nothing can be helped.
    const int page = m_options.Dim(kDimStdBoxWidth) / 2;
    EXPECT_FALSE(g->AvoidPageBreaks(true, QPoint(before.left, before.top), 40, page, page, 10));
    EXPECT_EQ(g->GetRect().left, before.left);
    EXPECT_EQ(g->GetRect().right, before.right);
    // A margin that leaves no room on a page is refused.
    EXPECT_FALSE(g->AvoidPageBreaks(true, QPoint(before.left, before.top), 4, 1000, 1000, 500));
}
