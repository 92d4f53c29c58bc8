// Moving boxes in the Diagram Window with the mouse, as a user does on the
// sample project: Diagram > Enable Moving/Resizing, then a press on a box, a
// drag away from its parents along the generation axis and a release. The
// box goes with the mouse; the other boxes of its row stay where they were,
// in every orientation and row alignment, for rows above and below the
// diagram's root row.

#include "app/tests/appfixture.h"

#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "ui/commands/commandids.h"

#include <QTest>

#include <vector>

namespace {

// The set a family or spouse box moves with (its spouses' boxes move too).
const CRtSet *MoveModeSetOf(const CRtNode *n)
{
    if (n->GetBoxKind() == kBoxFamily)
        return static_cast<const CRtNodeFam *>(n)->set;
    if (n->GetBoxKind() == kBoxSpouse && static_cast<const CRtNodeSpoz *>(n)->owner)
        return static_cast<const CRtNodeSpoz *>(n)->owner->set;
    return nullptr;
}

struct MoveModeRowPlace
{
    const CRtNode *box;
    int along;   // the box's top along the generation axis (layout frame)
};

std::vector<MoveModeRowPlace> MoveModeRow(CRelTreeView *view, int generation)
{
    std::vector<MoveModeRowPlace> out;
    for (CRtTree *t : view->MainTree()->treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (n->visible && n->AbsGeneration() == generation)
                out.push_back({n, n->rect.top});
        });
    return out;
}

} // namespace

TEST_F(AppTest, MoveMode_DraggedBoxMovesAndItsRowStays)
{
    ASSERT_TRUE(StartApp());
    // Someone with parents, grandparents and a family of his own: the All
    // Relatives diagram shows the parents' family in a row above his and his
    // children in a row below.
    CIndRec *person = nullptr;
    for (int id = 1; id < 5000 && !person; ++id) {
        CIndRec *p = FindIndRecById(id);
        CFamRec *f = p ? p->GetNextParentFamily() : nullptr;
        CIndRec *dad = f ? f->GetPartner1() : nullptr;
        if (dad && dad->GetNextParentFamily() && p->GetNextSpouseFamily()
            && p->GetNextSpouseFamily()->GetNextChild(nullptr))
            person = p;
    }
    ASSERT_NE(person, nullptr) << "the sample has a grandchild with children";

    struct Case
    {
        int orientation;
        int alignment;
        int generation;   // of the box dragged
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 0, -1}, {0, 1, 1}, {0, 1, -1}, {1, 0, 1}, {2, 1, -1}, {3, 0, 1}, {3, 0, -1}, {3, 1, 1},
    };
    const CTreeOpts saved = CRelTreeView::DefaultOptions();
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " alignment " << k.alignment
                                        << " generation " << k.generation);
        CRelTreeView::DefaultOptions().orientation = k.orientation;
        CRelTreeView::DefaultOptions().alignment = k.alignment;
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person});
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::ChartAllRelatives));
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr);
        SpinIdle();
        CRelTreeView *view = sub->View();
        ASSERT_NE(view->MainTree(), nullptr);
        if (view->GetMoveMode() == CRelTreeView::kMoveOff)
            ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::DiagramMoving));
        ASSERT_EQ(view->GetMoveMode(), CRelTreeView::kMoveBoxBar);

        // The first family box of the row, pressed in its middle.
        const std::vector<MoveModeRowPlace> before = MoveModeRow(view, k.generation);
        const CRtNode *box = nullptr;
        for (const MoveModeRowPlace &p : before)
            if (!box && p.box->GetBoxKind() == kBoxFamily)
                box = p.box;
        ASSERT_NE(box, nullptr);
        ASSERT_GT(before.size(), 2u);
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize size = view->ClientSize();
        view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, size.width() / 2, size.height() / 2, true);
        QWidget *port = view->viewport();
        const QPoint press = view->Selection().BoxCentreClient(*box);
        const QPointF start = view->ClientToLogical(QPointF(press));
        // Away from the parents: down in a top-down tree.
        const QPointF step(view->MainTree()->orientation.ToDrawing(QPoint(0, -40)));
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, press);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(port, view->LogicalToClient(start + step * i).toPoint());
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, view->LogicalToClient(start + step * 4).toPoint());
        SpinIdle(2);

        EXPECT_TRUE(view->IsEdited());
        for (const MoveModeRowPlace &p : MoveModeRow(view, k.generation)) {
            int was = 0;
            for (const MoveModeRowPlace &q : before)
                if (q.box == p.box)
                    was = q.along;
            if (p.box == box)
                EXPECT_NEAR(p.along, was - 160, 2) << "the dragged box follows the mouse";
            else if (MoveModeSetOf(p.box) != MoveModeSetOf(box))
                EXPECT_EQ(p.along, was) << "another box of the row stays";
        }
    }
    CRelTreeView::DefaultOptions() = saved;
}
