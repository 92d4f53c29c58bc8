// A sibling sub-tree's rows in the Diagram Window: its bar dragged below its
// band top lowers and detaches them, keeps the anchor where he stands on the
// screen and pushes the rows below down; the chart keeps it. A drag of a
// root-row box takes its tree's rows off the bands unless it moves within
// the row.

#include "diagram/engine/rthelpers.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/stdiofile.h"
#include "diagram/engine/rttreebars.h"
#include "diagram/ui/chartfile.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QTest>

using DiagramTest::UncleFamily;

namespace {

class SiblingRowsViewTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
        Load(UncleFamily());
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAllRelatives));
        group = m_view->MainTree();
        main = group->mainTree.get();
        father = main->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        sub = father->siblingTree.get();
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    }

    QWidget *Port() const { return m_view->viewport(); }
    QPoint Client(QPoint layout)
    {
        const QPoint drawn = group->orientation.ToDrawing(layout);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(drawn.x(), drawn.y(), c.width() / 2, c.height() / 2, true);
        return m_view->LogicalToClient(QPointF(drawn)).toPoint();
    }
    QPoint BarPoint(const CRtTree &tree)
    {
        RtTreeBar bar;
        EXPECT_TRUE(RtTreeBarOf(tree, &bar));
        // Beside the anchor's line, over the brothers' part of the bar.
        return Client(QPoint((bar.x0 + bar.x1) / 2, bar.y));
    }
    QPoint Towards(QPoint client, int along) const
    {
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(0, along)).toPoint();
    }
    void Drag(QPoint from, int along)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Port(), Towards(from, along / 3));
        QTest::mouseMove(Port(), Towards(from, along));
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Towards(from, along));
    }
    const CRtNode *BoxOf(int person) const { return group->FindBox(Ind(person)); }

    static QByteArray ChartBytes(const CRelTreeView &view)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        view.Files().WriteChartFile(file, QStringLiteral("{PROJECT-ID}"), QStringLiteral("Gwynne"));
        return bytes;
    }

    CRtTreeGroup *group = nullptr;
    CRtTree *main = nullptr, *sub = nullptr;
    CRtNodeAnc *father = nullptr;
};

} // namespace

// The uncle's bar dragged down past its band top: his row goes down with it
// by the distance past the band top, detached from the bands; the father
// (his anchor) stays where he stood and the root's row below goes down so
// that nothing overlaps; the anchor's line now comes down from the father's
// box to the bar. Saved and reopened, it stands the same and writes the same
// bytes. Dragged back up, the row is back beside the father.
TEST_F(SiblingRowsViewTest, SubTreeBarDraggedBelowItsBandTopLowersItsRows)
{
    const int fatherTop = father->rect.top, uncleTop = BoxOf(6)->rect.top, rootTop = BoxOf(1)->rect.top;
    const int height = father->rect.Height();
    const QByteArray untouched = ChartBytes(*m_view);
    m_view->SetEdited(false);

    Drag(BarPoint(*sub), -(height + 200));
    const int lowered = sub->rootRowOffset;
    EXPECT_NEAR(lowered, height + 200, 4);
    EXPECT_FALSE(sub->RowsAttached());
    EXPECT_EQ(father->rect.top, fatherTop) << "the anchor is kept in place";
    EXPECT_EQ(BoxOf(6)->rect.top, uncleTop - lowered);
    EXPECT_LT(BoxOf(1)->rect.top, rootTop) << "the row below is pushed down";
    EXPECT_LT(BoxOf(1)->rect.top, BoxOf(6)->rect.bottom) << "clear of the lowered row";
    EXPECT_TRUE(m_view->IsEdited());
    CRtHitInfo hit;
    EXPECT_EQ(m_view->Selection().HitTest(hit, BarPoint(*sub)), kHitSubTreeBar) << "the bar went down with the rows";
    bool fromBottom = false;
    for (const CRtLine &l : group->CollectLines())
        fromBottom |= l.kind == kLineAnchor && l.points.front() == QPoint(father->rect.CentreX(), father->rect.bottom);
    EXPECT_TRUE(fromBottom) << "the anchor's line comes down from his box";

    const QByteArray saved = ChartBytes(*m_view);
    EXPECT_NE(saved, untouched);
    CRelTreeView fresh;
    fresh.resize(900, 700);
    RtPrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.horzRes = page.physW = 1000;
    page.vertRes = page.physH = 1500;
    fresh.SetPrinterPage(page);
    {
        QByteArray bytes = saved;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        RtChartHeader header;
        ASSERT_EQ(RtReadChartHeader(file, &header), 0);
        fresh.ReadChartFile(file, header.version, QStringLiteral("/charts/Rows.qkc"), 0);
    }
    ASSERT_TRUE(fresh.MainTree());
    const CRtNode *uncle = fresh.MainTree()->FindBox(Ind(6));
    const CRtNode *root = fresh.MainTree()->FindBox(Ind(1));
    ASSERT_TRUE(uncle && root);
    EXPECT_EQ(uncle->rect.top, BoxOf(6)->rect.top);
    EXPECT_EQ(root->rect.top, BoxOf(1)->rect.top);
    EXPECT_EQ(ChartBytes(fresh), saved);

    // Back up past the band top: the uncle stands beside his brother again.
    Drag(BarPoint(*sub), lowered + 20);
    EXPECT_EQ(sub->rootRowOffset, 0);
    EXPECT_EQ(BoxOf(6)->rect.top - father->rect.top, uncleTop - fatherTop);
    EXPECT_EQ(BoxOf(1)->rect.top - father->rect.top, rootTop - fatherTop);
}

// A root-row box dragged down in box-and-bar moving: its set leaves its
// row's alignment and the tree's rows come off the bands; moving within the
// row, nothing is detached.
TEST_F(SiblingRowsViewTest, RootRowBoxDragDetachesTheTreesRows)
{
    for (const bool withinRow : {true, false}) {
        SCOPED_TRACE(withinRow ? "within the row" : "freely");
        ASSERT_TRUE(main->RowsAttached());
        m_view->Drag().SetMoveWithinRow(withinRow);
        CRtNode *root = const_cast<CRtNode *>(BoxOf(1));
        m_view->Selection().SelectBox(root, true, true, true, false);
        const int top = root->rect.top;
        const QPoint c = Client(QPoint(root->rect.CentreX(), root->rect.bottom + root->rect.Height() / 2));
        Drag(c, -120);
        EXPECT_LT(BoxOf(1)->rect.top, top - 100) << "the box went down";
        EXPECT_EQ(main->RowsAttached(), withinRow);
        EXPECT_EQ(BoxOf(1)->IsAttached(), withinRow);
        if (withinRow) {
            // Aligned again for the next round.
            root->SetRowAligned(true);
            m_view->RelayoutTrees();
        }
    }
    // Attach to Row takes them back to the bands.
    const_cast<CRtNode *>(BoxOf(1))->SetAttached(true);
    EXPECT_TRUE(main->RowsAttached());
}
