// The bars of whole trees under the mouse: the main tree's bar up to its
// parents and a sibling sub-tree's bar are hit in box-and-bar moving in
// every orientation, follow a drag along the generation axis, offer their
// place back when moves stay within the row, and Reset Blue Ancestor Bar(s)
// from the box menu puts a sub-tree's bar back.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttreebars.h"
#include "testing/diagramfixture.h"
#include "ui/commands/commandids.h"
#include "testing/grab.h"

#include <QMenu>
#include <QTest>

using DiagramTest::Ged;
using DiagramTest::UncleFamily;

namespace {

class RelTreeBarsTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
        Load(UncleFamily());
    }

    void Build(int orientation)
    {
        CRelTreeView::DefaultOptions().orientation = orientation;
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAllRelatives));
        ASSERT_EQ(m_view->Options().orientation, orientation);
        group = m_view->MainTree();
        main = group->mainTree.get();
        father = main->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        sub = father->siblingTree.get();
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    }

    QWidget *Port() const { return m_view->viewport(); }
    // A layout point on the screen, scrolled into the middle first.
    QPoint Client(QPoint layout)
    {
        const QPoint drawn = group->orientation.ToDrawing(layout);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(drawn.x(), drawn.y(), c.width() / 2, c.height() / 2, true);
        return m_view->LogicalToClient(QPointF(drawn)).toPoint();
    }
    // The middle of a tree's bar on the screen.
    QPoint BarPoint(const CRtTree &tree)
    {
        RtTreeBar bar;
        EXPECT_TRUE(RtTreeBarOf(tree, &bar));
        return Client(QPoint((bar.x0 + bar.x1) / 2, bar.y));
    }
    // A client point moved by `along` units towards the ancestors.
    QPoint Towards(QPoint client, int along) const
    {
        const QPoint a = group->orientation.ToDrawing(QPoint(0, 0));
        const QPoint b = group->orientation.ToDrawing(QPoint(0, along));
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(b - a)).toPoint();
    }
    void Drag(QPoint from, int along)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Port(), Towards(from, along / 3));
        QTest::mouseMove(Port(), Towards(from, along));
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Towards(from, along));
    }

    CRtTreeGroup *group = nullptr;
    CRtTree *main = nullptr, *sub = nullptr;
    CRtNodeAnc *father = nullptr;
};

} // namespace

// In every orientation: the sub-tree's bar answers 11 and the main tree's
// 10 (with the tree, no box) in box-and-bar moving only; dragging either
// moves that tree's bar alone, by the movement along the generation axis.
TEST_F(RelTreeBarsTest, TreeBarsAreHitAndDraggedInEveryOrientation)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        Build(orientation);
        const int room = RtTreeBarRoom(*sub);
        ASSERT_GT(room, 16);
        const int along = std::min(40, room / 2);

        CRtHitInfo hit;
        QPoint at = BarPoint(*sub);
        ASSERT_EQ(m_view->Selection().HitTest(hit, at), kHitSubTreeBar);
        EXPECT_EQ(hit.tree, sub);
        EXPECT_EQ(hit.box, nullptr);
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
        EXPECT_EQ(m_view->Selection().HitTest(hit, at), 0) << "bars only in box-and-bar moving";
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        at = BarPoint(*main);
        ASSERT_EQ(m_view->Selection().HitTest(hit, at), kHitTreeBar);
        EXPECT_EQ(hit.tree, main);

        // Markers over both bars: yellow over the tree's bar up to its
        // parents, white over the sub-tree's (where the line is drawn
        // without them).
        const auto pixelAt = [&](QPoint p) { return LindorelTest::GrabImage(m_view->viewport()).pixelColor(p); };
        at = BarPoint(*main);
        EXPECT_EQ(pixelAt(at), QColor(255, 255, 0));
        at = BarPoint(*sub);
        EXPECT_EQ(pixelAt(at), QColor(255, 255, 255));
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
        EXPECT_NE(pixelAt(at), QColor(255, 255, 255)) << "the bar's line, without its marker";
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);

        m_view->SetEdited(false);
        Drag(BarPoint(*sub), along);
        EXPECT_NEAR(sub->parentsOffsetY, along, 4);
        EXPECT_EQ(main->parentsOffsetY, 0);
        EXPECT_FALSE(sub->parentsFollow);
        EXPECT_TRUE(m_view->IsEdited());
        // The moved bar is still under the mouse where it was dropped.
        at = BarPoint(*sub);
        EXPECT_EQ(m_view->Selection().HitTest(hit, at), kHitSubTreeBar);

        // Dragged down past the row it stops at the row's band top.
        Drag(at, -5000);
        EXPECT_EQ(sub->parentsOffsetY, 0);

        Drag(BarPoint(*main), along);
        EXPECT_NEAR(main->parentsOffsetY, along, 4);
        // A jitter within 2 units moves nothing.
        const int before = main->parentsOffsetY;
        Drag(BarPoint(*main), 1);
        EXPECT_EQ(main->parentsOffsetY, before);
    }
    CRelTreeView::DefaultOptions().orientation = 0;
}

// With moves kept within the row, a tree bar that left its row's place is
// offered it back (Cancel keeps it, OK puts it back) and is not dragged;
// a bar moved within the row stays attached.
TEST_F(RelTreeBarsTest, MovedTreeBarOffersToReattachWithinTheRow)
{
    Build(0);
    Drag(BarPoint(*sub), 30);
    ASSERT_GT(sub->parentsOffsetY, 20);
    const int moved = sub->parentsOffsetY;
    m_view->Drag().SetMoveWithinRow(true);
    for (int answer : {kIdCancel, kIdOk}) {
        SCOPED_TRACE(answer);
        CUtMessageScript script({answer});
        Drag(BarPoint(*sub), -15);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("re-attach it")));
        EXPECT_EQ(sub->parentsOffsetY, answer == kIdOk ? 0 : moved) << "no drag either way";
        EXPECT_EQ(sub->parentsFollow, answer == kIdOk);
    }
    CUtMessageScript none;
    Drag(BarPoint(*sub), 25);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_GT(sub->parentsOffsetY, 15) << "moved within the row";
    EXPECT_TRUE(sub->parentsFollow);
}

// Reset Blue Ancestor Bar(s): offered on the box menu and enabled only while
// a selected ancestor heads a sub-tree; it puts that sub-tree's bar back and
// leaves the main tree's bar alone.
TEST_F(RelTreeBarsTest, ResetBlueAncestorBarsFromTheBoxMenu)
{
    Build(0);
    Drag(BarPoint(*sub), 30);
    Drag(BarPoint(*main), 20);
    ASSERT_GT(sub->parentsOffsetY, 20);
    ASSERT_GT(main->parentsOffsetY, 10);
    const int mainRise = main->parentsOffsetY;
    m_view->SetMoveMode(CRelTreeView::kMoveOff);

    QStringList shown;
    QAction *reset = nullptr;
    bool trigger = false;
    m_view->runContextMenu = [&](QMenu &menu, QPoint) {
        shown.clear();
        reset = nullptr;
        for (QAction *a : menu.actions()) {
            shown << a->text();
            if (a->text() == QStringLiteral("Reset Blue Ancestor Bar(s)"))
                reset = a;
        }
        if (reset && trigger)
            reset->trigger();
    };
    bool enabled = true, checked = false;
    QString text;
    CRtNode *root = main->rootBox;
    ASSERT_NE(root, nullptr);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, m_view->Selection().BoxCentreClient(*root));
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, m_view->Selection().BoxCentreClient(*root));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(reset, nullptr) << "the root heads no sub-tree";
    m_view->OnUpdateBoxCommand(CommandId::DiagramResetAncestorBars, &enabled, &checked, &text);
    EXPECT_FALSE(enabled);

    m_view->Selection().SelectBox(father, true, true, true, false);
    m_view->OnUpdateBoxCommand(CommandId::DiagramResetAncestorBars, &enabled, &checked, &text);
    EXPECT_TRUE(enabled);
    m_view->SetEdited(false);
    trigger = true;
    const QSize c = m_view->ClientSize();
    const RtRect r = CRelTreeSelection::DrawnRect(*father);
    m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, m_view->Selection().BoxCentreClient(*father));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(shown.value(0), QStringLiteral("Reset Blue Ancestor Bar(s)"));
    EXPECT_EQ(sub->parentsOffsetY, 0);
    EXPECT_TRUE(sub->parentsFollow);
    EXPECT_EQ(main->parentsOffsetY, mainRise);
    EXPECT_TRUE(m_view->IsEdited());
    RtTreeBar bar;
    ASSERT_TRUE(RtTreeBarOf(*sub, &bar));
    EXPECT_EQ(bar.y, RtTreeBarBase(*sub));
}

// A lone child between its parents: the tree's bar runs between the
// parents' lines, and is hit (and marked) along all of it, not only above
// the child.
TEST_F(RelTreeBarsTest, TreeBarSpansTheParentsLines)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        Build(orientation);
        const CRtNodeAnc *mother = main->parents.mother.get();
        ASSERT_TRUE(mother && mother->visible && father->visible);
        RtTreeBar bar;
        ASSERT_TRUE(RtTreeBarOf(*main, &bar));
        const int fx = father->rect.CentreX(), mx = mother->rect.CentreX();
        EXPECT_LE(bar.x0, std::min(fx, mx));
        EXPECT_GE(bar.x1, std::max(fx, mx));
        const int rx = main->sets.front()->GetCurrentBox()->rect.CentreX();
        for (int px : {fx, mx}) {
            CRtHitInfo hit;
            const QPoint at = Client(QPoint(rx + (px - rx) * 3 / 4, bar.y));
            EXPECT_EQ(m_view->Selection().HitTest(hit, at), kHitTreeBar);
            EXPECT_EQ(hit.tree, main);
        }
    }
    CRelTreeView::DefaultOptions().orientation = 0;
}
