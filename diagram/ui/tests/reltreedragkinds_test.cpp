// Drags of the Diagram Window that the mouse tests meet nowhere else: a
// selection holding an item locked in position stays where it is, and in
// tree-moving mode a box dragged sideways takes its whole tree along (each
// move after the threshold by the mouse's own step).

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "core/startup.h"
#include "testing/diagramfixture.h"

#include <QTest>

#include <utility>

namespace {

class RelTreeDragKindsTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
    }
    QWidget *Port() const { return m_view->viewport(); }
    QPoint Offset(QPoint client, int dx, int dy) const
    {
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(dx, dy)).toPoint();
    }
    void Drag(QPoint from, const std::vector<QPoint> &path)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint &p : path)
            QTest::mouseMove(Port(), p);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, path.empty() ? from : path.back());
    }
    CRtLayerRect *AddRect(int left, int top, int right, int bottom)
    {
        auto item = CRtLayer::CreateLayer(kLayerRect);
        auto *r = static_cast<CRtLayerRect *>(item.get());
        r->rect.left = left;
        r->rect.top = top;
        r->rect.right = right;
        r->rect.bottom = bottom;
        m_view->Selection().AddItem(std::move(item));
        return r;
    }
    QPoint CentreOf(const CRtLayerRect *r) const
    {
        return m_view->LogicalToClient(QPointF(r->rect.CentreX(), r->rect.bottom + r->rect.Height() / 2)).toPoint();
    }
    // Two rectangles selected by the mouse, the second locked in position.
    std::pair<CRtLayerRect *, CRtLayerRect *> SelectedPairOneLocked()
    {
        m_view->BuildEmptyDiagram();
        m_view->Geometry().SetZoomPercent(10000);
        CRtLayerRect *a = AddRect(-300, 200, -100, 0);
        CRtLayerRect *b = AddRect(100, 200, 300, 0);
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CentreOf(a));
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CentreOf(b));
        EXPECT_TRUE(a->IsSelected() && b->IsSelected());
        b->lockPosition = true;
        return {a, b};
    }
};

} // namespace

TEST_F(RelTreeDragKindsTest, ALockedItemKeepsTheWholeSelectionInPlace)
{
    const auto [a, b] = SelectedPairOneLocked();
    const RtRect ra = a->rect, rb = b->rect;
    const QPoint from = CentreOf(a);
    Drag(from, {Offset(from, 30, 0), Offset(from, 90, -60)});
    EXPECT_EQ(a->rect.left, ra.left);
    EXPECT_EQ(a->rect.top, ra.top);
    EXPECT_EQ(b->rect.left, rb.left);
    EXPECT_FALSE(m_view->IsEdited());
    // Unlocked, the same drag moves both (the drag that moved nothing was a
    // click on a: it is selected alone now).
    b->lockPosition = false;
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CentreOf(a));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CentreOf(b));
    ASSERT_TRUE(a->IsSelected() && b->IsSelected());
    Drag(from, {Offset(from, 30, 0), Offset(from, 90, -60)});
    EXPECT_NEAR(a->rect.left, ra.left + 90, 4);
    EXPECT_NEAR(b->rect.left, rb.left + 90, 4);
    EXPECT_TRUE(m_view->IsEdited());
}

// A handle of a selection holding a locked item offers to unlock: Cancel
// keeps the lock, OK clears it; neither answer resizes, the next drag does.
TEST_F(RelTreeDragKindsTest, AHandleOfALockedItemOffersToUnlock)
{
    const auto [a, b] = SelectedPairOneLocked();
    const RtRect before = a->rect;
    const QPoint handle = m_view->LogicalToClient(QPointF(a->rect.right, a->rect.bottom + a->rect.Height() / 2)).toPoint();
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, handle), 7);
    for (const int answer : {kIdCancel, kIdOk}) {
        CUtMessageScript script({answer});
        Drag(handle, {Offset(handle, 20, 0), Offset(handle, 60, 0)});
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0],
                  QStringLiteral("Selection includes one or more items that are locked in position.  Unlock?"));
        EXPECT_EQ(a->rect.right, before.right) << "no resize after either answer";
        EXPECT_EQ(b->lockPosition, answer != kIdOk);
    }
    CUtMessageScript none;
    Drag(handle, {Offset(handle, 20, 0), Offset(handle, 60, 0)});
    EXPECT_EQ(none.Count(), 0);
    EXPECT_NEAR(a->rect.right, before.right + 60, 4);
}

TEST_F(RelTreeDragKindsTest, TreeMovingModeDragsTheWholeTree)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->SetMoveMode(CRelTreeView::kMoveTree);
    CRtNode *root = m_view->MainTree()->FindBox(Ind(1));
    CRtNode *father = m_view->MainTree()->FindBox(Ind(2));
    ASSERT_TRUE(root && father);
    const RtRect r0 = CRelTreeSelection::DrawnRect(*root), f0 = CRelTreeSelection::DrawnRect(*father);
    const QSize c = m_view->ClientSize();
    m_view->ScrollPointTo(r0.CentreX(), r0.bottom + r0.Height() / 2, c.width() / 2, c.height() / 2, true);
    const QPoint at = m_view->Selection().BoxCentreClient(*root);
    // Within the threshold nothing moves; past it the tree follows the mouse.
    Drag(at, {Offset(at, 3, 0)});
    EXPECT_EQ(CRelTreeSelection::DrawnRect(*root).left, r0.left);
    Drag(at, {Offset(at, 40, 0), Offset(at, 150, 0)});
    EXPECT_NEAR(CRelTreeSelection::DrawnRect(*root).left, r0.left + 150, 4);
    EXPECT_NEAR(CRelTreeSelection::DrawnRect(*father).left, f0.left + 150, 4);
}
