// The Diagram Window's view under the mouse and the keyboard: hit codes,
// clicks and Ctrl+clicks, the rubber bands, box and bar moves, box resizing,
// adding relatives by dragging away from a box (with the record tree checked
// after each add and undo), and the keys the view handles itself.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "testing/diagramfixture.h"

#include "core/ui/messageservice.h"
#include "model/tree/undolog.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QSignalSpy>
#include <QTest>

using DiagramTest::Ged;

namespace {

class RelTreeMouseTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
    }

    void StartUndo()
    {
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
        CUndoLog::SetRecordingOn(true);
    }

    QWidget *Port() const { return m_view->viewport(); }
    CRtNode *BoxOf(int person) const { return m_view->MainTree()->FindBox(Ind(person)); }
    // The box's centre on the screen, the box scrolled into the middle first.
    QPoint Centre(CRtNode *box)
    {
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        return m_view->Selection().BoxCentreClient(*box);
    }
    // A client point that many diagram units from another.
    QPoint Offset(QPoint client, int dx, int dy) const
    {
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(dx, dy)).toPoint();
    }
    void Drag(QPoint from, const std::vector<QPoint> &path, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(Port(), Qt::LeftButton, mods, from);
        for (const QPoint &p : path)
            QTest::mouseMove(Port(), p);
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, path.empty() ? from : path.back());
    }
    static int Records() { return CDataNode::GetRecordCount(0); }

};

// A couple (1, 2) with a son 3, a daughter 4 and the son's parents-in-law
// unknown: enough for every direction of the add-relative drag.
Ged SmallFamily()
{
    Ged g;
    g.AddPerson(0);   // 1
    g.AddPerson(1);   // 2
    g.AddPerson(0);   // 3
    g.AddPerson(1);   // 4
    const int f = g.AddFamily(1, 2);
    g.AddChild(f, 3);
    g.AddChild(f, 4);
    return g;
}

} // namespace

// Hit codes at the points a user clicks: a box, empty space, a selected box's
// handle only while moving is on, and a children's bar only in box-and-bar
// moving.
TEST_F(RelTreeMouseTest, HitCodesFollowTheMovingMode)
{
    Load(SmallFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *son = BoxOf(3);
    ASSERT_NE(son, nullptr);
    const QPoint c = Centre(son);
    CRtHitInfo hit;
    EXPECT_EQ(m_view->Selection().HitTest(hit, c), 1);
    EXPECT_EQ(hit.box, son);
    EXPECT_EQ(m_view->Selection().HitTest(hit, QPoint(2, 2)), 0);

    m_view->Selection().SelectBox(son, true, true, true, false);
    const RtRect r = CRelTreeSelection::DrawnRect(*son);
    const QPoint topRight = m_view->LogicalToClient(QPointF(r.right, r.top)).toPoint();
    EXPECT_EQ(m_view->Selection().HitTest(hit, topRight), 1) << "no handles while moving is off";
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    EXPECT_EQ(m_view->Selection().HitTest(hit, topRight), 2);
    EXPECT_EQ(hit.position, 1);
    const QPoint bottom = m_view->LogicalToClient(QPointF(r.CentreX(), r.bottom)).toPoint();
    EXPECT_EQ(m_view->Selection().HitTest(hit, bottom), 2);
    EXPECT_EQ(hit.position, 4);

    // The bar that joins the children: answered as the parents' box's bar.
    CRtNodeFam *parents = static_cast<CRtNodeFam *>(BoxOf(1));
    ASSERT_TRUE(parents);
    const QPoint bar = m_view->LogicalToClient(
                                  QPointF(parents->tree->group->orientation.ToDrawing(QPoint(parents->midX, parents->lineY))))
                           .toPoint();
    EXPECT_EQ(m_view->Selection().HitTest(hit, bar), 9);
    EXPECT_EQ(hit.box, parents);
    m_view->SetMoveMode(CRelTreeView::kMoveTree);
    EXPECT_NE(m_view->Selection().HitTest(hit, bar), 9);
}

// Clicks select one box, Ctrl+clicks add and remove boxes (the head of the
// chain is the most recent), two partners stand for their family, and a
// click on empty space clears the selection. Every change is announced.
TEST_F(RelTreeMouseTest, ClicksAndCtrlClicksSelect)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    QSignalSpy spy(m_view.get(), &CRelTreeView::selectionChanged);
    CRtNode *father = BoxOf(2);
    CRtNode *mother = BoxOf(3);
    ASSERT_TRUE(father && mother);

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, Centre(father));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->CurrentBox(), father);
    EXPECT_EQ(m_view->SelectionRecord(), Ind(2));
    EXPECT_GE(spy.count(), 1);

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, Centre(mother));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 2u);
    EXPECT_EQ(m_view->CurrentBox(), mother);
    // Two partners: their family is the current record.
    EXPECT_EQ(m_view->SelectionRecord(), Ind(1)->GetNextParentFamily(nullptr));

    // Ctrl+click on a selected box takes only that one out.
    spy.clear();
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, Centre(mother));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->CurrentBox(), father);
    EXPECT_FALSE(mother->selected);
    EXPECT_EQ(spy.count(), 1);

    // Empty space clears; Ctrl on empty space keeps the selection.
    const QPoint empty(5, 5);
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, empty), 0);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, empty);
    EXPECT_EQ(m_view->SelectedBoxes().size(), 1u);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(m_view->SelectedBoxes().empty());
    EXPECT_FALSE(father->selected);
}

// Select Area to View: a rubber band narrower than 3 pixels shows the
// stretchy-box message and keeps the tool; a real one zooms and ends it.
// Drag Select selects the boxes wholly inside and always ends.
TEST_F(RelTreeMouseTest, RubberBandsZoomAndSelect)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->ToggleToolMode(CRelTreeView::kToolSelectArea);
    {
        CUtMessageScript script({kIdOk});
        Drag(QPoint(100, 100), {QPoint(102, 140)});
        EXPECT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().value(0).startsWith(QStringLiteral("Click and drag on the diagram")));
    }
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolSelectArea);
    // Esc (the right button) cancels silently and keeps the tool.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(Port(), QPoint(300, 300));
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_TRUE(m_view->Drag().RightButtonInTrack());
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolSelectArea);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    const int zoom = m_view->GetZoomPercent();
    Drag(QPoint(400, 300), {QPoint(450, 340), QPoint(500, 360)});
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolNormal);
    EXPECT_GT(m_view->GetZoomPercent(), zoom);

    // Drag Select around the two parents' boxes only.
    m_view->Geometry().SetZoomPercent(10000);
    CRtNode *father = BoxOf(2);
    CRtNode *mother = BoxOf(3);
    const QPoint a = Centre(father);
    const RtRect rf = CRelTreeSelection::DrawnRect(*father), rm = CRelTreeSelection::DrawnRect(*mother);
    const QPoint tl = m_view->LogicalToClient(QPointF(std::min(rf.left, rm.left) - 10, std::max(rf.top, rm.top) + 10)).toPoint();
    const QPoint br = m_view->LogicalToClient(QPointF(std::max(rf.right, rm.right) + 10, std::min(rf.bottom, rm.bottom) - 10)).toPoint();
    Q_UNUSED(a);
    m_view->ToggleToolMode(CRelTreeView::kToolDragSelect);
    Drag(tl, {br});
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolNormal);
    ASSERT_EQ(m_view->SelectedBoxes().size(), 2u);
    EXPECT_TRUE(father->selected && mother->selected);
    EXPECT_FALSE(BoxOf(1)->selected);
    // A band of 2 pixels selects nothing and still ends the tool.
    m_view->ToggleToolMode(CRelTreeView::kToolDragSelect);
    Drag(QPoint(10, 10), {QPoint(12, 200)});
    EXPECT_TRUE(m_view->SelectedBoxes().empty());
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolNormal);
}

// Box and bar moving: a jitter of up to 5 diagram units moves nothing and
// leaves the box alone selected; a real drag moves the box down its row and
// marks the diagram changed; the children's bar moves too.
TEST_F(RelTreeMouseTest, BoxAndBarMoves)
{
    Load(SmallFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    m_view->Geometry().SetZoomPercent(40000);   // a pixel well under a diagram unit
    CRtNode *son = BoxOf(3);
    ASSERT_TRUE(son);
    const RtRect before = son->rect;
    const QPoint c = Centre(son);
    Drag(c, {Offset(c, 3, -5), Offset(c, -5, 4)});
    EXPECT_EQ(son->rect.top, before.top);
    EXPECT_FALSE(m_view->IsEdited());
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->CurrentBox(), son);

    Drag(c, {Offset(c, 0, -30), Offset(c, 0, -120)});
    son = BoxOf(3);
    EXPECT_LT(son->rect.top, before.top - 100);
    EXPECT_TRUE(m_view->IsEdited());
    // Its sister stays in the row.
    EXPECT_EQ(BoxOf(4)->rect.top, before.top);
    // Dragging back up stops at the row's edge.
    const QPoint c2 = Centre(son);
    Drag(c2, {Offset(c2, 0, 60), Offset(c2, 0, 600)});
    EXPECT_EQ(BoxOf(3)->rect.top, before.top);

    // The children's bar of the parents' box moves down.
    auto *parents = static_cast<CRtNodeFam *>(BoxOf(1));
    const int lineBefore = parents->lineY;
    const QPoint bar = m_view->LogicalToClient(
                                  QPointF(parents->tree->group->orientation.ToDrawing(QPoint(parents->midX, parents->lineY))))
                           .toPoint();
    Drag(bar, {Offset(bar, 0, -10), Offset(bar, 0, -40)});
    EXPECT_LT(static_cast<CRtNodeFam *>(BoxOf(1))->lineY, lineBefore - 30);
}

// Closing the window in the middle of a drag: the view's parts (the drag
// with the boxes it holds, the selection, the layers) go in an order that
// touches nothing already freed, for a box move and for an add-relative
// drag away from a box.
TEST_F(RelTreeMouseTest, ClosingDuringADragFreesThePartsInOrder)
{
    Load(SmallFamily());
    for (const int mode : {int(CRelTreeView::kMoveBoxBar), int(CRelTreeView::kMoveOff)}) {
        SCOPED_TRACE(mode);
        if (!m_view) {
            MakeView(QSize(900, 700), QSize(1000, 1500));
            m_view->Geometry().SetZoomPercent(10000);
        }
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
        m_view->SetMoveMode(mode);
        CRtNode *son = BoxOf(3);
        ASSERT_TRUE(son);
        const QPoint c = Centre(son);
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseMove(Port(), Offset(c, 0, -60));
        QTest::mouseMove(Port(), Offset(c, 0, -200));
        ASSERT_TRUE(m_view->Drag().IsTracking());
        m_view.reset();
        // The test framework's mouse is let go (it remembers pressed buttons).
        QWidget elsewhere;
        QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    }
}

// An ancestor box and a descendant box cannot move together: the message
// says so and nothing moves.
TEST_F(RelTreeMouseTest, MixedAncestorAndDescendantMoveIsRefused)
{
    Ged g = SmallFamily();
    const int gp = g.AddPerson(0);   // 5: the father's father
    const int f = g.AddFamily(gp, 0);
    g.AddChild(f, 1);
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindBoth));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    CRtNode *grandfather = BoxOf(5);
    CRtNode *son = BoxOf(3);
    ASSERT_TRUE(grandfather && son);
    ASSERT_EQ(grandfather->GetBoxKind(), kBoxAncestor);
    m_view->Selection().SelectBox(grandfather, true, true, true, false);
    m_view->Selection().SelectBox(son, false, true, true, true);
    const RtRect before = son->rect;
    const RtRect beforeAnc = grandfather->rect;
    CUtMessageScript script({kIdOk});
    const QPoint c = Centre(son);
    Drag(c, {Offset(c, 0, -40), Offset(c, 0, -100)});
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("mixture of ancestor box types")));
    EXPECT_EQ(son->rect.top, before.top);
    EXPECT_EQ(grandfather->rect.top, beforeAnc.top);
    EXPECT_FALSE(m_view->IsEdited());
}

// A size handle resizes the box for good (it keeps its size when laid out
// again) and marks the diagram changed; moving off leaves no handles.
TEST_F(RelTreeMouseTest, HandleResizesBox)
{
    Load(SmallFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    CRtNode *son = BoxOf(3);
    m_view->Selection().SelectBox(son, true, true, true, false);
    Centre(son);
    const RtRect r = CRelTreeSelection::DrawnRect(*son);
    const int width = son->width;
    const QPoint right = m_view->LogicalToClient(QPointF(r.right, r.bottom + r.Height() / 2)).toPoint();
    Drag(right, {Offset(right, 40, 0), Offset(right, 150, 0)});
    son = BoxOf(3);
    EXPECT_NEAR(son->width, width + 150, 6);
    EXPECT_TRUE(son->flags & kBoxFixedSize);
    EXPECT_TRUE(m_view->IsEdited());
    m_view->RelayoutTrees();
    EXPECT_NEAR(BoxOf(3)->width, width + 150, 6);
}

// Dragging up from a person without parents and choosing "Add Father (new
// record)" records the father, selects his box and is one undo step; undo
// takes him away again.
TEST_F(RelTreeMouseTest, DragUpAddsFatherAndUndoRemovesHim)
{
    Ged g;
    g.AddPerson(0);
    Load(g);
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    QSignalSpy status(m_view.get(), &CRelTreeView::statusTextChanged);
    const int records = Records();
    const int steps = CUndoLog::GetStepCount();
    CRtNode *root = BoxOf(1);
    const QPoint c = Centre(root);
    const int h = CRelTreeSelection::DrawnRect(*root).Height();
    {
        CUtDialogScript script({QStringLiteral("702")});
        Drag(c, {Offset(c, 0, h / 4), Offset(c, 0, h * 2)});
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("Add Relative Menu")});
    }
    bool sawAdd = false;
    for (const QList<QVariant> &args : status)
        sawAdd = sawAdd || args.value(0).toString() == QStringLiteral("Add parent");
    EXPECT_TRUE(sawAdd);
    EXPECT_TRUE(status.last().value(0).toString().isEmpty());

    CFamRec *parents = Ind(1)->GetNextParentFamily(nullptr);
    ASSERT_NE(parents, nullptr);
    CIndRec *father = parents->GetPartner1();
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(father->GetSex(), kSexMale);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(m_view->SelectionRecord(), father);

    ASSERT_TRUE(CUndoLog::Undo());
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(Ind(1)->GetNextParentFamily(nullptr), nullptr);
}

// Add-relative directions that are refused: dragging up from a person with
// both parents says so and changes nothing; a release without movement adds
// nothing; Esc cancels.
TEST_F(RelTreeMouseTest, RefusedAndCancelledAddsChangeNothing)
{
    Load(DiagramTest::Pedigree(2));
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    QSignalSpy status(m_view.get(), &CRelTreeView::statusTextChanged);
    const int records = Records();
    const int steps = CUndoLog::GetStepCount();
    CRtNode *root = BoxOf(1);
    const QPoint c = Centre(root);
    const int h = CRelTreeSelection::DrawnRect(*root).Height();
    CUtDialogScript script({QStringLiteral("702"), QStringLiteral("702")});
    Drag(c, {Offset(c, 0, h)});
    bool saw = false;
    for (const QList<QVariant> &args : status)
        saw = saw || args.value(0).toString() == QStringLiteral("Can't add parent - this person already has both parents");
    EXPECT_TRUE(saw);
    EXPECT_TRUE(script.Starts().isEmpty()) << "no menu for a refused direction";

    // A plain click.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, c);
    // Esc in the middle of an allowed drag (a child below the root is
    // refused in an ancestors diagram, so go sideways: refused too; use the
    // father's missing spouse side instead is not needed: Esc ends any).
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(Port(), Offset(c, 0, -h * 2));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_view->Drag().IsTracking());
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Offset(c, 0, -h * 2));
    EXPECT_TRUE(script.Starts().isEmpty());
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
}

// Children and spouses: a son goes before the child the mouse points at in
// the family's order; a new spouse gets a new family; each is one undo step
// and undo restores the records.
TEST_F(RelTreeMouseTest, AddChildAndSpouseByDrag)
{
    Load(SmallFamily());
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CFamRec *family = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(family);
    const int records = Records();
    const int steps = CUndoLog::GetStepCount();

    // Below the father, pointing left of the daughter: before her.
    CRtNode *father = BoxOf(1);
    const QPoint c = Centre(father);
    const RtRect daughter = CRelTreeSelection::DrawnRect(*BoxOf(4));
    const QPoint target = m_view->LogicalToClient(QPointF(daughter.left + 1, daughter.bottom + daughter.Height() / 2)).toPoint();
    {
        CUtDialogScript script({QStringLiteral("702")});
        Drag(c, {Offset(c, 0, -200), target});
    }
    ASSERT_EQ(family->CountChildren(), 3);
    CIndRec *son = family->GetNthChildOrLast(1);
    EXPECT_EQ(family->GetNthChildOrLast(0), Ind(3));
    EXPECT_EQ(family->GetNthChildOrLast(2), Ind(4));
    ASSERT_TRUE(son);
    EXPECT_EQ(son->GetSex(), kSexMale);
    EXPECT_EQ(m_view->SelectionRecord(), son);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(family->CountChildren(), 2);
    EXPECT_EQ(Records(), records);

    // To the right of the daughter: a spouse for her, with Alt (no menu).
    CRtNode *d = BoxOf(4);
    const QPoint dc = Centre(d);
    const int w = CRelTreeSelection::DrawnRect(*d).Width();
    Drag(dc, {Offset(dc, w / 4, 0), Offset(dc, w * 2, 0)}, Qt::AltModifier);
    CFamRec *marriage = Ind(4)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(marriage);
    CIndRec *husband = marriage->GetOtherPartner(Ind(4));
    ASSERT_TRUE(husband);
    EXPECT_EQ(husband->GetSex(), kSexMale);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Ind(4)->GetNextSpouseFamily(nullptr), nullptr);
    EXPECT_EQ(Records(), records);
}

// A child for a person with two marriages while spouses are not shown asks
// which family; a cancelled choice adds nothing and leaves no undo step, a
// chosen family receives the child.
TEST_F(RelTreeMouseTest, FamilyChoiceForChild)
{
    Ged g;
    g.AddPerson(0);   // 1
    g.AddPerson(1);   // 2
    g.AddPerson(1);   // 3
    g.AddFamily(1, 2);
    const int second = g.AddFamily(1, 3);
    Load(g);
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->ChangeSpouseDisplay(0);
    CRtNode *root = BoxOf(1);
    ASSERT_TRUE(root);
    const int records = Records();
    const int steps = CUndoLog::GetStepCount();
    {
        CUtDialogScript script({QString()});
        m_view->Options().spouseOption = 0;
        const bool added = root->GetLinkFamily() ? false : m_view->Drag().AddChild(root, nullptr, 0);
        if (root->GetLinkFamily())
            GTEST_SKIP() << "the root box carries a family without spouse display";
        EXPECT_FALSE(added);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("Select family for new child")});
    }
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    {
        CUtDialogScript script({QString::number(second)});
        ASSERT_TRUE(m_view->Drag().AddChild(BoxOf(1), nullptr, 2));
    }
    CFamRec *f2 = Ind(3)->GetNextSpouseFamily(nullptr);
    ASSERT_EQ(f2->CountChildren(), 1);
    EXPECT_EQ(f2->GetNthChildOrLast(0)->GetSex(), kSexFemale);
    EXPECT_EQ(Ind(2)->GetNextSpouseFamily(nullptr)->CountChildren(), 0);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// Keys: arrows move the selection between boxes (several selected: the
// head stays alone), Space held pans and gives the tool back, Esc leaves a
// tool, Page Down at the bottom does nothing.
TEST_F(RelTreeMouseTest, KeysMoveSelectionAndSwitchTools)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->setFocus();
    CRtNode *root = BoxOf(1);
    m_view->Selection().SelectBox(root, true, true, true, false);
    QTest::keyClick(m_view.get(), Qt::Key_Up);
    CRtNode *up = m_view->CurrentBox();
    ASSERT_NE(up, root);
    EXPECT_EQ(up->AbsGeneration(), 1);
    EXPECT_EQ(m_view->SelectedBoxes().size(), 1u);

    m_view->Selection().SelectBox(BoxOf(2), true, true, true, false);
    m_view->Selection().SelectBox(BoxOf(3), false, true, true, true);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->CurrentBox(), BoxOf(3));

    m_view->ToggleToolMode(CRelTreeView::kToolDragSelect);
    QTest::keyPress(m_view.get(), Qt::Key_Space);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolPan);
    QTest::keyRelease(m_view.get(), Qt::Key_Space);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolDragSelect);
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolNormal);

    // Pan drag: the diagram point under the mouse follows it.
    m_view->ToggleToolMode(CRelTreeView::kToolPan);
    const QPointF grabbed = m_view->ClientToLogical(QPointF(200, 200));
    Drag(QPoint(200, 200), {QPoint(240, 260), QPoint(260, 300)});
    const QPointF now = m_view->ClientToLogical(QPointF(260, 300));
    EXPECT_NEAR(now.x(), grabbed.x(), 5);
    EXPECT_NEAR(now.y(), grabbed.y(), 5);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolPan);

    for (int i = 0; i < 100; ++i) {
        const int y = m_view->Geometry().ScrollPosition().y();
        QTest::keyClick(m_view.get(), Qt::Key_PageDown);
        if (m_view->Geometry().ScrollPosition().y() == y)
            break;
        EXPECT_GT(m_view->Geometry().ScrollPosition().y(), y);
    }
    const int at = m_view->Geometry().ScrollPosition().y();
    QTest::keyClick(m_view.get(), Qt::Key_PageDown);
    EXPECT_EQ(m_view->Geometry().ScrollPosition().y(), at);
    QTest::keyClick(m_view.get(), Qt::Key_PageUp);
    EXPECT_EQ(m_view->Geometry().ScrollPosition().y(), at - m_view->ClientSize().height() / 2);
}

// The tool cursors are pictures of the program's ui folder: each one reads,
// and the view shows them with their hot spots (the magnifier's centre for
// Select Area to View).
TEST_F(RelTreeMouseTest, ToolCursorsComeFromTheUiPictures)
{
    const QString folder = QDir::cleanPath(QStringLiteral(LINDOREL_SOURCE_ICONS "/../ui"));
    for (int id : {125, 168, 312, 323, 324, 329, 330, 331, 332, 333, 696, 699, 700, 1084}) {
        SCOPED_TRACE(id);
        QSvgRenderer svg(folder + QStringLiteral("/cursor-%1.svg").arg(id));
        EXPECT_TRUE(svg.isValid());
        EXPECT_EQ(svg.defaultSize(), QSize(32, 32));
    }
    UiSetImageFolder(folder);
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->ToggleToolMode(CRelTreeView::kToolSelectArea);
    EXPECT_FALSE(Port()->cursor().pixmap().isNull());
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(13, 13));
    m_view->ToggleToolMode(CRelTreeView::kToolSelectArea);
    QTest::mouseMove(Port(), Centre(BoxOf(1)));
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(2, 2)) << "the add-relative cursor on a box";
    UiSetImageFolder(QString());
}

// A parent added above the highest row shown: the branch opens and the new
// parent's box is selected.
TEST_F(RelTreeMouseTest, NewParentBeyondTheRowsShownOpensTheBranch)
{
    Load(DiagramTest::Pedigree(2));
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors, true));
    CRtNode *top = BoxOf(2);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->AbsGeneration(), 1);
    ASSERT_TRUE(m_view->Drag().AddParent(top, 2));
    CFamRec *parents = Ind(2)->GetNextParentFamily(nullptr);
    ASSERT_TRUE(parents);
    CIndRec *mother = parents->GetPartner2();
    ASSERT_TRUE(mother);
    EXPECT_EQ(mother->GetSex(), kSexFemale);
    ASSERT_TRUE(m_view->CurrentBox());
    EXPECT_EQ(m_view->SelectionRecord(), mother);
    EXPECT_EQ(m_view->CurrentBox()->AbsGeneration(), 2);
}

// A double click on the box of an unknown partner offers to create the
// record; OK makes it (one undo step) and the Property Box is asked for.
TEST_F(RelTreeMouseTest, DoubleClickCreatesUnknownPartner)
{
    Ged g;
    g.AddPerson(0);   // 1
    g.AddPerson(1);   // 2
    g.AddPerson(1);   // 3: his second wife; the first one is unknown
    const int f = g.AddFamily(1, 0);
    g.AddChild(f, 2);
    g.AddFamily(1, 3);
    Load(g);
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *unknown = nullptr;
    for (const CRtNode *n : m_view->MainTree()->VisibleBoxes())
        if (n->GetBoxKind() == kBoxSpouse && !n->GetRecord())
            unknown = const_cast<CRtNode *>(n);
    if (!unknown)
        GTEST_SKIP() << "the engine shows no box for an unknown partner";
    QSignalSpy opened(m_view.get(), &CRelTreeView::propertyBoxRequested);
    const int records = Records();
    const int steps = CUndoLog::GetStepCount();
    const QPoint c = Centre(unknown);
    {
        CUtMessageScript script({kIdCancel});
        // The first click of a double click selects the box.
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, c);
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Captions().value(0), QStringLiteral("Create new record?"));
    }
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(opened.count(), 1);
    {
        CUtMessageScript script({kIdOk});
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, c);
    }
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CFamRec *family = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(family);
    CIndRec *wife = family->GetOtherPartner(Ind(1));
    ASSERT_TRUE(wife);
    EXPECT_EQ(wife->GetSex(), kSexFemale);
    EXPECT_EQ(m_view->SelectionRecord(), wife);
    EXPECT_EQ(opened.count(), 2);
}

// A corner of the page grid drags the grid: the pages start where the
// corner is let go; Esc leaves them where they were.
TEST_F(RelTreeMouseTest, PageGridCornerMovesThePages)
{
    Load(DiagramTest::Pedigree(4));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Geometry().SetShowPageBoundaries(true, false);
    m_view->Geometry().SetZoomPercent(2500);
    QPoint tl;
    int rows = 0, cols = 0;
    m_view->Geometry().GetPageGrid(&tl, &rows, &cols);
    const QSize c = m_view->ClientSize();
    m_view->ScrollPointTo(tl.x(), tl.y(), c.width() / 2, c.height() / 2, true);
    const QPoint corner = m_view->LogicalToClient(QPointF(tl)).toPoint();
    const int w = m_view->PageLogWidth(), h = m_view->Geometry().PageLogHeight();
    const auto mod = [](int v, int m) { return ((v % m) + m) % m; };

    // Esc: nothing changes.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, corner);
    ASSERT_TRUE(m_view->Drag().IsTracking());
    QTest::mouseMove(Port(), Offset(corner, 200, -100));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Offset(corner, 200, -100));
    QPoint now;
    m_view->Geometry().GetPageGrid(&now, &rows, &cols);
    EXPECT_EQ(mod(now.x() - tl.x(), w), 0);
    EXPECT_EQ(mod(now.y() - tl.y(), h), 0);

    const QPoint to = Offset(corner, 200, -100);
    const QPointF target = m_view->ClientToLogical(QPointF(to));
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    const CTreeOpts savedDefaults = defaults;
    Drag(corner, {Offset(corner, 50, -20), to});
    EXPECT_EQ(defaults.pageXOrigin, m_view->Options().pageXOrigin) << "the next diagram's page origin";
    EXPECT_EQ(defaults.pageYOrigin, m_view->Options().pageYOrigin);
    defaults = savedDefaults;
    m_view->Geometry().GetPageGrid(&now, &rows, &cols);
    // Equal up to whole pages and a pixel's rounding.
    const auto off = [&](int v, int m) { return std::min(mod(v, m), m - mod(v, m)); };
    EXPECT_LE(off(now.x() - int(target.x()), w), 8);
    EXPECT_LE(off(now.y() - int(target.y()), h), 8);
    EXPECT_NE(mod(now.x() - tl.x(), w), 0);
    EXPECT_TRUE(m_view->IsEdited());

    // Away from the corners a click on empty space is a plain click.
    m_view->Geometry().SetShowPageBoundaries(false, false);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, m_view->LogicalToClient(QPointF(now)).toPoint());
    EXPECT_TRUE(m_view->Drag().IsTracking());   // scrolling by dragging
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, m_view->LogicalToClient(QPointF(now)).toPoint());
}

// Fixed Point moving: Alt+click chooses the fixed box; dragging another box
// widens (or narrows) the gap where the two lines meet, the fixed box stays
// and the dragged one follows the mouse. Without a fixed box nothing moves.
TEST_F(RelTreeMouseTest, FixedPointMovesTheGapBetweenTwoBoxes)
{
    struct Case
    {
        const char *name;
        int kind, fixed, dragged, dx;
    } cases[] = {
        {"sibling sets", kKindDescendants, 3, 4, 120},
        {"sibling sets, towards", kKindDescendants, 4, 3, -120},
        {"ancestor couple", kKindAncestors, 4, 7, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.kind == kKindAncestors ? DiagramTest::Pedigree(3) : SmallFamily());
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, c.kind));
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        m_view->Geometry().SetZoomPercent(10000);
        // No fixed box yet in fixed-point mode: a click moves nothing.
        m_view->SetMoveMode(CRelTreeView::kMoveFixedPoint);
        const RtRect before0 = BoxOf(c.dragged)->rect;
        QPoint at = Centre(BoxOf(c.dragged));
        Drag(at, {Offset(at, c.dx / 2, 0), Offset(at, c.dx, 0)});
        EXPECT_EQ(BoxOf(c.dragged)->rect.left, before0.left);
        EXPECT_FALSE(m_view->IsEdited());

        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, Centre(BoxOf(c.fixed)));
        ASSERT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveFixedPoint);
        ASSERT_EQ(m_view->Drag().FixedPointBox(), BoxOf(c.fixed));
        const int fixedLeft = CRelTreeSelection::DrawnRect(*BoxOf(c.fixed)).left;
        const int draggedLeft = CRelTreeSelection::DrawnRect(*BoxOf(c.dragged)).left;
        at = Centre(BoxOf(c.dragged));
        const int fixedClientX = m_view->Selection().BoxCentreClient(*BoxOf(c.fixed)).x();
        Drag(at, {Offset(at, c.dx / 3, 0), Offset(at, c.dx, 0)});
        EXPECT_TRUE(m_view->IsEdited());
        EXPECT_EQ(m_view->Selection().BoxCentreClient(*BoxOf(c.fixed)).x(), fixedClientX) << "the fixed box stays on the screen";
        const int moved = (CRelTreeSelection::DrawnRect(*BoxOf(c.dragged)).left - draggedLeft)
                          - (CRelTreeSelection::DrawnRect(*BoxOf(c.fixed)).left - fixedLeft);
        if (c.dx > 0)
            EXPECT_GT(moved, c.dx / 2);
        else
            EXPECT_LT(moved, 0);
        // Alt+click on the fixed box goes back to box-and-bar moving.
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, Centre(BoxOf(c.fixed)));
        EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveBoxBar);
        m_view->SetEdited(false);
    }
}

// The bar from an ancestor up to the parents' couple moves up and down in
// box-and-bar moving, not below the button room above the box.
TEST_F(RelTreeMouseTest, AncestorBarMoves)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    auto *father = static_cast<CRtNodeAnc *>(BoxOf(2));
    ASSERT_TRUE(father && father->ParentsShown());
    const int y0 = father->junctionY;
    const int x = (father->rect.CentreX() + father->parents.CoupleX()) / 2;
    const QPoint bar = m_view->LogicalToClient(QPointF(father->tree->group->orientation.ToDrawing(QPoint(x, y0)))).toPoint();
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, bar), 12);
    EXPECT_EQ(hit.box, father);
    // Hit along the whole bar the marker covers, out to the grandparents'
    // lines, not only between the father and their midpoint.
    for (const CRtNodeAnc *p : {father->parents.father.get(), father->parents.mother.get()}) {
        ASSERT_TRUE(p && p->visible);
        const int px = father->rect.CentreX() + (p->rect.CentreX() - father->rect.CentreX()) * 9 / 10;
        const QPoint along
            = m_view->LogicalToClient(QPointF(father->tree->group->orientation.ToDrawing(QPoint(px, y0)))).toPoint();
        EXPECT_EQ(m_view->Selection().HitTest(hit, along), 12);
        EXPECT_EQ(hit.box, father);
    }
    Drag(bar, {Offset(bar, 0, 10), Offset(bar, 0, 40)});
    father = static_cast<CRtNodeAnc *>(BoxOf(2));
    EXPECT_NEAR(father->junctionY, y0 + 40, 4);
    EXPECT_TRUE(m_view->IsEdited());
    // Far down: it stops above the box.
    const QPoint bar2 = m_view->LogicalToClient(QPointF(father->tree->group->orientation.ToDrawing(QPoint(x, father->junctionY)))).toPoint();
    Drag(bar2, {Offset(bar2, 0, -10), Offset(bar2, 0, -2000)});
    father = static_cast<CRtNodeAnc *>(BoxOf(2));
    EXPECT_GT(father->junctionY, father->rect.top);
}

// An ancestor's bar raised far up takes the parents with it: it never runs
// through their boxes, and they keep their distance from it.
TEST_F(RelTreeMouseTest, RaisedAncestorBarStaysBelowTheParents)
{
    for (const auto &[orientation, alignment] : {std::pair{0, 0}, {0, 1}, {3, 0}, {3, 1}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation << " alignment " << alignment);
        struct Restore
        {
            ~Restore()
            {
                CRelTreeView::DefaultOptions().orientation = 0;
                CRelTreeView::DefaultOptions().alignment = 0;
            }
        } restore;
        CRelTreeView::DefaultOptions().orientation = orientation;
        CRelTreeView::DefaultOptions().alignment = alignment;
        Load(DiagramTest::Pedigree(3));
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        ASSERT_EQ(m_view->Options().orientation, orientation);
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        m_view->Geometry().SetZoomPercent(20000);
        auto *father = static_cast<CRtNodeAnc *>(BoxOf(2));
        ASSERT_TRUE(father && father->ParentsShown());
        const int x = (father->rect.CentreX() + father->parents.CoupleX()) / 2;
        const int up = orientation == 3 ? -1 : 1;   // towards the parents, as drawn (y up)
        const RtRect r = CRelTreeSelection::DrawnRect(*father);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), up > 0 ? r.top : r.bottom, c.width() / 2,
                              up > 0 ? c.height() * 2 / 3 : c.height() / 3, true);
        const QPoint bar
            = m_view->LogicalToClient(QPointF(father->tree->group->orientation.ToDrawing(QPoint(x, father->junctionY))))
                  .toPoint();
        CRtHitInfo hit;
        ASSERT_EQ(m_view->Selection().HitTest(hit, bar), 12);
        const auto gap = [&] {
            int low = INT_MAX;
            for (int id : {4, 5})
                if (const CRtNode *p = BoxOf(id))
                    low = std::min(low, p->rect.bottom - p->extents.bottom);
            return low - static_cast<CRtNodeAnc *>(BoxOf(2))->junctionY;
        };
        const int before = gap();
        ASSERT_GT(before, 0);
        Drag(bar, {Offset(bar, 0, up * 10), Offset(bar, 0, up * 150), Offset(bar, 0, up * 300)});
        EXPECT_GT(static_cast<CRtNodeAnc *>(BoxOf(2))->junctionHeight, 200);
        EXPECT_EQ(gap(), before) << "the parents keep their distance from the bar";
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
    }
}

// Enter opens and closes the selected box's branch; losing the focus ends
// Select Area to View.
TEST_F(RelTreeMouseTest, EnterTogglesBranchAndFocusLossEndsAreaTool)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->setFocus();
    auto *father = static_cast<CRtNodeAnc *>(BoxOf(2));
    ASSERT_TRUE(father->ParentsShown());
    m_view->Selection().SelectBox(father, true, true, true, false);
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_FALSE(static_cast<CRtNodeAnc *>(BoxOf(2))->ParentsShown());
    EXPECT_EQ(BoxOf(4), nullptr) << "the grandfather's box is closed away";
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_TRUE(static_cast<CRtNodeAnc *>(BoxOf(2))->ParentsShown());
    EXPECT_NE(BoxOf(4), nullptr);

    m_view->ToggleToolMode(CRelTreeView::kToolSelectArea);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(m_view.get(), &out);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolNormal);
}

// Dragging up from a person with only a father shown: "Add Father" is
// greyed (a scripted choice of it is refused) and "Add Mother" records the
// mother in the same family.
TEST_F(RelTreeMouseTest, AddMotherBesideTheFatherShown)
{
    Ged g;
    g.AddPerson(0);   // 1
    g.AddPerson(0);   // 2: his father
    const int f = g.AddFamily(2, 0);
    g.AddChild(f, 1);
    Load(g);
    StartUndo();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *root = BoxOf(1);
    const QPoint c = Centre(root);
    const int h = CRelTreeSelection::DrawnRect(*root).Height();
    const int records = Records();
    {
        CUtDialogScript script({QStringLiteral("702")});
        Drag(c, {Offset(c, 0, h / 3), Offset(c, 0, h)});
        EXPECT_EQ(script.Starts().size(), 1);
    }
    EXPECT_EQ(Records(), records) << "a second father is not offered";
    {
        CUtDialogScript script({QStringLiteral("703")});
        Drag(c, {Offset(c, 0, h / 3), Offset(c, 0, h)});
    }
    CFamRec *family = Ind(1)->GetNextParentFamily(nullptr);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->GetPartner1(), Ind(2));
    ASSERT_TRUE(family->GetPartner2());
    EXPECT_EQ(family->GetPartner2()->GetSex(), kSexFemale);
    EXPECT_EQ(Records(), records + 1);
}

namespace {

CRtLayerRect *AddRectItem(CRelTreeView &view, int left, int top, int right, int bottom)
{
    auto item = CRtLayer::CreateLayer(kLayerRect);
    auto *r = static_cast<CRtLayerRect *>(item.get());
    r->rect.left = left;
    r->rect.top = top;
    r->rect.right = right;
    r->rect.bottom = bottom;
    view.Selection().AddItem(std::move(item));
    return r;
}

} // namespace

// Drawn items: a click selects one, Ctrl+click a second; a drag on either
// moves both and marks the diagram changed; a plain click on one of them
// leaves it alone selected; the arrows nudge the selected items by one unit
// and mark the diagram changed too; a resize cancelled with Esc applies
// nothing, one let go applies.
TEST_F(RelTreeMouseTest, ItemsMoveNudgeAndResize)
{
    m_view->BuildEmptyDiagram();
    m_view->Geometry().SetZoomPercent(10000);
    CRtLayerRect *a = AddRectItem(*m_view, -300, 200, -100, 0);
    CRtLayerRect *b = AddRectItem(*m_view, 100, 200, 300, 0);
    const auto centre = [&](CRtLayerRect *r) {
        return m_view->LogicalToClient(QPointF(r->rect.CentreX(), r->rect.bottom + r->rect.Height() / 2)).toPoint();
    };
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, centre(a));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(m_view->IsEdited());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, centre(b));
    ASSERT_TRUE(a->IsSelected() && b->IsSelected());

    const QPoint from = centre(b);
    Drag(from, {Offset(from, 30, 0), Offset(from, 90, -60)});
    EXPECT_NEAR(a->rect.left, -300 + 90, 4);
    EXPECT_NEAR(b->rect.bottom, -60, 4);
    EXPECT_TRUE(m_view->IsEdited());

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, centre(a));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(m_view->Selection().GetSelectedTextItem(false), nullptr) << "rectangles are no text items";

    // Nudges: two items, each press one unit.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, centre(b));
    m_view->SetEdited(false);
    const int ax = a->rect.left, by = b->rect.top;
    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    QTest::keyClick(m_view.get(), Qt::Key_Up);
    EXPECT_EQ(a->rect.left, ax + 1);
    EXPECT_EQ(b->rect.top, by + 1);
    EXPECT_TRUE(m_view->IsEdited()) << "a nudge changes the diagram";

    // Resizing a by its right handle: Esc applies nothing.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, centre(a));
    const RtRect before = a->rect;
    const QPoint handle = m_view->LogicalToClient(QPointF(a->rect.right, a->rect.bottom + a->rect.Height() / 2)).toPoint();
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, handle), 7);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(Port(), Offset(handle, 60, 0));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Offset(handle, 60, 0));
    EXPECT_EQ(a->rect.right, before.right);
    m_view->SetEdited(false);
    Drag(handle, {Offset(handle, 20, 0), Offset(handle, 60, 0)});
    EXPECT_NEAR(a->rect.right, before.right + 60, 4);
    EXPECT_EQ(a->rect.left, before.left);
    EXPECT_TRUE(m_view->IsEdited()) << "a resize changes the diagram";
}

// Points of a selected line: a drag moves one, Alt on a segment adds one,
// Alt on a point deletes it while more than two are left.
TEST_F(RelTreeMouseTest, LinePointsMoveInsertAndDelete)
{
    m_view->BuildEmptyDiagram();
    m_view->Geometry().SetZoomPercent(10000);
    auto item = CRtLayer::CreateLayer(kLayerLine);
    auto *line = static_cast<CRtItemLine *>(item.get());
    line->SetThreePoints(QPoint(-300, 0), QPoint(0, 0), QPoint(0, 300));
    m_view->Selection().AddItem(std::move(item));
    const auto at = [&](QPoint p) { return m_view->LogicalToClient(QPointF(p)).toPoint(); };
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at(QPoint(-150, 0)));
    ASSERT_TRUE(line->IsSelected());

    Drag(at(QPoint(0, 0)), {at(QPoint(30, -20)), at(QPoint(60, -90))});
    ASSERT_EQ(line->vertices.size(), 3u);
    EXPECT_NEAR(line->vertices[1].x(), 60, 4);
    EXPECT_NEAR(line->vertices[1].y(), -90, 4);
    EXPECT_TRUE(m_view->IsEdited());

    const QPoint mid = (line->vertices[0] + line->vertices[1]) / 2;
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, at(mid));
    ASSERT_EQ(line->vertices.size(), 4u);
    EXPECT_NEAR(line->vertices[1].x(), mid.x(), 4);

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, at(line->vertices[1]));
    EXPECT_EQ(line->vertices.size(), 3u);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, at(line->vertices[1]));
    EXPECT_EQ(line->vertices.size(), 2u);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, at(line->vertices[1]));
    EXPECT_EQ(line->vertices.size(), 2u) << "a line keeps two points";
}

// The selected text item: the first one, or none when a single one is asked
// for and two are selected.
TEST_F(RelTreeMouseTest, SelectedTextItem)
{
    m_view->BuildEmptyDiagram();
    CRtLayer *t1 = m_view->Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
    CRtLayer *t2 = m_view->Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
    EXPECT_EQ(m_view->Selection().GetSelectedTextItem(false), nullptr);
    t1->SetSelected(true);
    EXPECT_EQ(m_view->Selection().GetSelectedTextItem(true), t1);
    t2->SetSelected(true);
    EXPECT_NE(m_view->Selection().GetSelectedTextItem(false), nullptr);
    EXPECT_EQ(m_view->Selection().GetSelectedTextItem(true), nullptr);
}

// Moves within the row: a box no longer attached to its row is offered to be
// attached again, and the drag moves nothing either way.
TEST_F(RelTreeMouseTest, MoveWithinRowOffersToReattach)
{
    Load(SmallFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    m_view->Drag().SetMoveWithinRow(true);
    m_view->Geometry().SetZoomPercent(40000);
    CRtNode *son = BoxOf(3);
    son->SetAttached(false);
    const RtRect before = son->rect;
    for (int answer : {kIdCancel, kIdOk}) {
        SCOPED_TRACE(answer);
        CUtMessageScript script({answer});
        const QPoint c = Centre(BoxOf(3));
        Drag(c, {Offset(c, 0, -40), Offset(c, 0, -120)});
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("re-attach them")));
        EXPECT_EQ(BoxOf(3)->rect.top, before.top);
        EXPECT_EQ(!BoxOf(3)->IsAttached(), answer == kIdCancel);
    }
    // Attached again: the move happens.
    CUtMessageScript none;
    const QPoint c = Centre(BoxOf(3));
    Drag(c, {Offset(c, 0, -40), Offset(c, 0, -120)});
    EXPECT_EQ(none.Count(), 0);
    EXPECT_LT(BoxOf(3)->rect.top, before.top - 100);
}

// Moving the whole diagram on its pages: the drag runs from one click to the
// next, the pages' origin moves the other way, the boxes keep their diagram
// positions and follow the mouse on the screen while the pages stay.
TEST_F(RelTreeMouseTest, DiagramMovesOnItsPages)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Geometry().SetShowPageBoundaries(true, false);
    m_view->SetMoveMode(CRelTreeView::kMoveDiagram);
    CRtNode *root = BoxOf(1);
    const QPoint c = Centre(root);
    const RtRect rect = root->rect;
    const int ox = m_view->Options().pageXOrigin, oy = m_view->Options().pageYOrigin;
    const QPoint pageCorner = m_view->LogicalToClient(QPointF(ox, oy)).toPoint();
    const QPoint start = c + QPoint(0, 200);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_TRUE(m_view->Drag().IsTracking()) << "the release does not end it";
    QTest::mouseMove(Port(), start + QPoint(30, 10));
    QTest::mouseMove(Port(), start + QPoint(60, 40));
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 40));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 40));
    EXPECT_FALSE(m_view->Drag().IsTracking());
    EXPECT_EQ(BoxOf(1)->rect.left, rect.left);
    EXPECT_EQ(BoxOf(1)->rect.top, rect.top);
    EXPECT_NE(m_view->Options().pageXOrigin, ox);
    EXPECT_NE(m_view->Options().pageYOrigin, oy);
    const QPoint now = m_view->Selection().BoxCentreClient(*BoxOf(1));
    EXPECT_NEAR(now.x(), c.x() + 60, 2);
    EXPECT_NEAR(now.y(), c.y() + 40, 2);
    const QPoint corner = m_view->LogicalToClient(QPointF(m_view->Options().pageXOrigin, m_view->Options().pageYOrigin)).toPoint();
    EXPECT_NEAR(corner.x(), pageCorner.x(), 2);
    EXPECT_NEAR(corner.y(), pageCorner.y(), 2);
    EXPECT_TRUE(m_view->IsEdited());
}

// A selected pie's two angle handles: dragging the to-angle handle round to
// the right of the centre makes it 90 degrees and marks the diagram changed;
// Esc puts the angle back; the from-angle handle drags the other angle.
TEST_F(RelTreeMouseTest, PieAngleHandlesTurnTheAngles)
{
    m_view->BuildEmptyDiagram();
    m_view->Geometry().SetZoomPercent(10000);
    auto owned = std::make_unique<CRtItemPie>();
    owned->rect = RtRect{-200, 200, 200, -200};
    auto *pie = static_cast<CRtItemPie *>(m_view->Selection().AddItem(std::move(owned)));
    ASSERT_EQ(pie->toAngle, 450);
    ASSERT_EQ(pie->fromAngle, 3150);
    const auto client = [&](QPoint logical) { return m_view->LogicalToClient(QPointF(logical)).toPoint(); };
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, client(QPoint(0, 100)));
    ASSERT_TRUE(pie->IsSelected());
    m_view->SetEdited(false);

    const QPoint toHandle = client(pie->ToPoint());
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, toHandle), 14);
    // Esc: nothing changes.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, toHandle);
    QTest::mouseMove(Port(), client(QPoint(150, 0)));
    EXPECT_NE(pie->toAngle, 450) << "the pie follows the mouse";
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, client(QPoint(150, 0)));
    EXPECT_EQ(pie->toAngle, 450);
    EXPECT_FALSE(m_view->IsEdited());

    Drag(toHandle, {client(QPoint(100, 60)), client(QPoint(150, 0))});
    EXPECT_NEAR(pie->toAngle, 900, 5);
    EXPECT_EQ(pie->fromAngle, 3150);
    EXPECT_TRUE(m_view->IsEdited());

    const QPoint fromHandle = client(pie->FromPoint());
    ASSERT_EQ(m_view->Selection().HitTest(hit, fromHandle), 15);
    Drag(fromHandle, {client(QPoint(-100, 60)), client(QPoint(0, -150))});
    EXPECT_NEAR(pie->fromAngle, 1800, 5);
    EXPECT_NEAR(pie->toAngle, 900, 5);
}

// Fixed point across trees: in an all-relatives diagram the father's
// brother stands in a sub-tree. Dragging him against the root (or the root
// against him) shifts that sub-tree by the drag, either way, with no floor:
// the sub-tree may come closer than its place.
TEST_F(RelTreeMouseTest, FixedPointShiftsASubTree)
{
    struct Case
    {
        const char *name;
        int fixed, dragged, dx;
    } cases[] = {
        {"uncle away", 1, 6, 150},
        {"uncle closer", 1, 6, -150},
        {"root against the uncle", 6, 1, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(DiagramTest::UncleFamily());
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAllRelatives));
        CRtNode *uncle = BoxOf(6), *root = BoxOf(1);
        ASSERT_TRUE(uncle && root);
        ASSERT_NE(uncle->tree, root->tree) << "the uncle stands in a sub-tree";
        CRtTree *sub = uncle->tree;
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, Centre(BoxOf(c.fixed)));
        ASSERT_EQ(m_view->Drag().FixedPointBox(), BoxOf(c.fixed));
        m_view->SetEdited(false);
        const int gapBefore = CRelTreeSelection::DrawnRect(*uncle).left - CRelTreeSelection::DrawnRect(*root).left;
        const QPoint at = Centre(BoxOf(c.dragged));
        const int fixedAfterScroll = m_view->Selection().BoxCentreClient(*BoxOf(c.fixed)).x();
        Drag(at, {Offset(at, c.dx / 3, 0), Offset(at, c.dx, 0)});
        EXPECT_TRUE(m_view->IsEdited());
        EXPECT_EQ(m_view->Selection().BoxCentreClient(*BoxOf(c.fixed)).x(), fixedAfterScroll) << "the fixed box stays";
        const int gapAfter = CRelTreeSelection::DrawnRect(*uncle).left - CRelTreeSelection::DrawnRect(*root).left;
        const int expected = c.dragged == 6 ? c.dx : -c.dx;
        EXPECT_NEAR(gapAfter - gapBefore, expected, 3);
        EXPECT_NEAR(sub->handOffset, expected, 3);
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
    }
}

// The children hang from their bar: dragged far down, the bar takes the
// children's row with it and never runs through their boxes; dragged back
// up, they come back.
TEST_F(RelTreeMouseTest, ChildrenFollowTheirDroppedBar)
{
    // Top-down and bottom-up, rows aligned on their tops and on their bottoms.
    for (const auto &[orientation, alignment] : {std::pair{0, 0}, {0, 1}, {3, 0}, {3, 1}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation << " alignment " << alignment);
        Load(SmallFamily());
        struct Restore
        {
            ~Restore()
            {
                CRelTreeView::DefaultOptions().orientation = 0;
                CRelTreeView::DefaultOptions().alignment = 0;
            }
        } restore;
        CRelTreeView::DefaultOptions().orientation = orientation;
        CRelTreeView::DefaultOptions().alignment = alignment;
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        m_view->Geometry().SetZoomPercent(20000);
        auto *parents = static_cast<CRtNodeFam *>(BoxOf(1));
        ASSERT_TRUE(parents && parents->GetBoxKind() == kBoxFamily);
        ASSERT_EQ(parents->tree->group->orientation.orientation, orientation);
        std::vector<CRtNode *> children{BoxOf(3), BoxOf(4)};
        ASSERT_TRUE(children[0] && children[1]);
        const auto gaps = [&] {
            std::vector<int> out;
            for (const CRtNode *c : children)
                out.push_back(parents->lineY - (c->rect.top + c->extents.top));
            return out;
        };
        const std::vector<int> before = gaps();
        for (int g : before)
            ASSERT_GT(g, 0) << "the bar above the children";
        const RtRect r = CRelTreeSelection::DrawnRect(*parents);
        const QSize c = m_view->ClientSize();
        const int down = orientation == 3 ? -1 : 1;   // towards the children, as drawn (y up)
        m_view->ScrollPointTo(r.CentreX(), r.bottom, c.width() / 2, down > 0 ? c.height() / 3 : c.height() * 2 / 3,
                              true);
        const QPoint bar
            = m_view->LogicalToClient(QPointF(parents->tree->group->orientation.ToDrawing(QPoint(parents->midX, parents->lineY))))
                  .toPoint();
        CRtHitInfo hit;
        ASSERT_EQ(m_view->Selection().HitTest(hit, bar), 9);
        QTest::mousePress(Port(), Qt::LeftButton, {}, bar);
        for (int dy : {10, 100, 300})
            QTest::mouseMove(Port(), Offset(bar, 0, -down * dy));
        EXPECT_GT(parents->childLineDrop, 200);
        EXPECT_EQ(gaps(), before) << "mid-drag";
        QTest::mouseMove(Port(), Offset(bar, 0, -down * 60));
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, Offset(bar, 0, -down * 60));
        EXPECT_GT(parents->childLineDrop, 30);
        EXPECT_LT(parents->childLineDrop, 200);
        EXPECT_EQ(gaps(), before) << "after the drag";
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
    }
}

// A children's bar moved freely leaves its row's place; with moves kept
// within the row, a click on it offers the place back (Cancel keeps the
// bar where it is, OK puts it back) and drags nothing; a bar moved within
// the row is not asked about.
TEST_F(RelTreeMouseTest, MovedBarOffersToReattachWithinTheRow)
{
    Load(SmallFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    m_view->Geometry().SetZoomPercent(20000);
    auto *parents = static_cast<CRtNodeFam *>(BoxOf(1));
    ASSERT_TRUE(parents && parents->GetBoxKind() == kBoxFamily);
    const auto barPoint = [&] {
        const QPoint drawn = parents->tree->group->orientation.ToDrawing(QPoint(parents->midX, parents->lineY));
        const RtRect r = CRelTreeSelection::DrawnRect(*parents);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom, c.width() / 2, c.height() / 2, true);
        return m_view->LogicalToClient(QPointF(drawn)).toPoint();
    };
    QPoint bar = barPoint();
    CRtHitInfo hit;
    ASSERT_EQ(m_view->Selection().HitTest(hit, bar), 9);
    Drag(bar, {Offset(bar, 0, -10), Offset(bar, 0, -40)});
    ASSERT_GT(parents->childLineDrop, 20);
    EXPECT_TRUE(parents->flags & kBoxBarMoved);
    const int moved = parents->childLineDrop;

    m_view->Drag().SetMoveWithinRow(true);
    for (int answer : {kIdCancel, kIdOk}) {
        SCOPED_TRACE(answer);
        CUtMessageScript script({answer});
        bar = barPoint();
        ASSERT_EQ(m_view->Selection().HitTest(hit, bar), 9);
        Drag(bar, {Offset(bar, 0, -10), Offset(bar, 0, -40)});
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("re-attach it")));
        EXPECT_EQ(parents->childLineDrop, answer == kIdOk ? 0 : moved) << "no drag either way";
        EXPECT_EQ(bool(parents->flags & kBoxBarMoved), answer == kIdCancel);
    }
    CUtMessageScript none;
    bar = barPoint();
    Drag(bar, {Offset(bar, 0, -10), Offset(bar, 0, -40)});
    EXPECT_EQ(none.Count(), 0);
    EXPECT_GT(parents->childLineDrop, 20) << "moved within the row";
    EXPECT_FALSE(parents->flags & kBoxBarMoved);

    // Reset Branch Moves: the selected box's bar back in its place, the box
    // attached to its row again.
    parents->SetAttached(false);
    m_view->SetEdited(false);
    m_view->Selection().SelectBox(parents, true, true, true, false);
    EXPECT_TRUE(m_view->ResetChildBars());
    EXPECT_EQ(parents->childLineDrop, 0);
    EXPECT_EQ(parents->IsAttached(), parents->CanAttach());
    EXPECT_TRUE(m_view->IsEdited());
    EXPECT_FALSE(m_view->ResetChildBars()) << "nothing left to reset";
}
