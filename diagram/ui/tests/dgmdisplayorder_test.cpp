// The Movement Control Box over a Diagram Window view: the scale's text and
// track bar, the scale edit, the moving-mode radios (with the page-boundary
// question), the fixed point, the spouse and sibling shifts (the diagram's
// order changes, the records do not), and closing the box.

#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/tests/sourceimages.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/ui/messageservice.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "ui/commands/commandids.h"
#include "ui/dialoghelp.h"
#include "ui/uiimages.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using DiagramTest::Ged;

namespace {

class DisplayOrderTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
    }
    void TearDown() override
    {
        delete CDgmDisplayOrderDlg::Instance();
        ViewFixture::TearDown();
    }

    CDgmDisplayOrderDlg *Box()
    {
        CDgmDisplayOrderDlg *box = CDgmDisplayOrderDlg::Open(m_view.get(), nullptr);
        EXPECT_NE(box, nullptr);
        return box;
    }
    // A click on a radio's or check box's indicator.
    static void Click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    template <class T> T *Control(CDgmDisplayOrderDlg *box, int id)
    {
        T *c = box->findChild<T *>(QString::number(id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    CRtNode *BoxOf(int person) const { return m_view->MainTree()->FindBox(Ind(person)); }
    // The people of a set list, in the diagram's order.
    static std::vector<CIndRec *> People(const std::vector<std::unique_ptr<CRtSet>> &sets)
    {
        std::vector<CIndRec *> out;
        for (const auto &s : sets)
            out.push_back(s->person);
        return out;
    }
    static std::vector<CIndRec *> Children(CFamRec *family)
    {
        std::vector<CIndRec *> out;
        for (CIndRec *c : family->GetChildren())
            out.push_back(c);
        return out;
    }
};

// A couple (1, 2) with the children 3, 4, 5 and 6.
Ged FourChildren()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 0, 1})
        g.AddPerson(sex);
    const int f = g.AddFamily(1, 2);
    for (int c : {3, 4, 5, 6})
        g.AddChild(f, c);
    return g;
}

} // namespace

// The scale as the box shows it: the percentage text and the track bar's
// position, and the scale each bar position sets.
TEST(DisplayOrderScale, TextsAndBarPositions)
{
    const struct
    {
        int scale;
        const char *text;
        int position;
    } cases[] = {
        {10000, "100%", 1}, {250, "2.5%", 40},    {1234, "12.34%", 37}, {1205, "12.05%", 37}, {1250, "12.5%", 36},
        {500, "5%", 39},    {251, "2.51%", 40},   {249, "2.49%", 40},   {50, "0.5%", 40},     {999900, "9999%", 1},
        {9999, "99.99%", 2}, {10250, "102.5%", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(CDgmDisplayOrderDlg::PercentText(c.scale), QString::fromLatin1(c.text));
        EXPECT_EQ(CDgmDisplayOrderDlg::TrackPosition(c.scale), c.position);
    }
    EXPECT_EQ(CDgmDisplayOrderDlg::ScaleAtPosition(1), 10000);
    EXPECT_EQ(CDgmDisplayOrderDlg::ScaleAtPosition(40), 250);
    // Every position gives back the scale it stands for.
    for (int p = 1; p <= 40; ++p)
        EXPECT_EQ(CDgmDisplayOrderDlg::TrackPosition(CDgmDisplayOrderDlg::ScaleAtPosition(p)), p) << p;
}

// The box shows the view's scale; the track bar sets it; typing into the
// edit applies values between 5 and 500 at once, others (such as "3") only
// when the edit loses the focus, limited by the view.
TEST_F(DisplayOrderTest, ScaleFollowsTheViewAndSetsIt)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Options().scaling = 1234;
    CDgmDisplayOrderDlg *box = Box();
    auto *edit = Control<QLineEdit>(box, 2668);
    auto *bar = Control<QSlider>(box, 2665);
    ASSERT_TRUE(edit && bar);
    EXPECT_EQ(edit->text(), QStringLiteral("12.34%"));
    EXPECT_EQ(bar->value(), 37);

    bar->setValue(40);
    EXPECT_EQ(m_view->Options().scaling, 250);
    EXPECT_EQ(edit->text(), QStringLiteral("2.5%"));
    bar->setValue(1);
    EXPECT_EQ(m_view->Options().scaling, 10000);
    EXPECT_EQ(edit->text(), QStringLiteral("100%"));

    box->activateWindow();
    edit->setFocus();
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(edit, &focusIn);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(m_view->Options().scaling, 10000) << "3% is outside 5-500: not applied while typing";
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(m_view->Options().scaling, 3000) << "30% applies at once";
    EXPECT_EQ(edit->text(), QStringLiteral("30")) << "the text is left as typed while the edit has the focus";
    QTest::keyClick(edit, Qt::Key_Backspace);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(m_view->Options().scaling, 300) << "3% applied when the edit loses the focus";
    EXPECT_EQ(edit->text(), QStringLiteral("3%"));

    // Hundredths typed are taken as typed (no rounding down to 12.33%).
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(edit, &focus);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12.34"));
    EXPECT_EQ(m_view->Options().scaling, 1234);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(edit->text(), QStringLiteral("12.34%"));

        // Text that is no number leaves the scale alone on leaving the edit.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(edit, &in);
    edit->setText(QStringLiteral("abc"));
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(m_view->Options().scaling, 1234);
    EXPECT_EQ(edit->text(), QStringLiteral("12.34%"));
}

// A new scale keeps the diagram point under the client centre and the page
// grid's origin where they were on the screen; values are limited to
// 50..999900.
TEST_F(DisplayOrderTest, ScaleKeepsTheCentreAndThePageGrid)
{
    Load(DiagramTest::Pedigree(4));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Geometry().SetShowPageBoundaries(true, false);
    const QSize c = m_view->ClientSize();
    const QPointF centre(c.width() / 2, c.height() / 2);
    const QPointF gridOnScreen =
        m_view->LogicalToClient(QPointF(m_view->Options().pageXOrigin, m_view->Options().pageYOrigin));
    const QPointF before = m_view->ClientToLogical(centre);
    const int pageW = m_view->PageLogWidth();
    m_view->Geometry().SetScaleKeepingCentre(5000);
    EXPECT_EQ(m_view->Options().scaling, 5000);
    EXPECT_EQ(m_view->PageLogWidth(), pageW * 2) << "half the scale: pages twice as large";
    const QPointF after = m_view->LogicalToClient(before);
    EXPECT_NEAR(after.x(), centre.x(), 1.5) << "pixels";
    EXPECT_NEAR(after.y(), centre.y(), 1.5) << "pixels";
    const QPointF gridAfter =
        m_view->LogicalToClient(QPointF(m_view->Options().pageXOrigin, m_view->Options().pageYOrigin));
    EXPECT_NEAR(gridAfter.x(), gridOnScreen.x(), 2.0);
    EXPECT_NEAR(gridAfter.y(), gridOnScreen.y(), 2.0);

    m_view->Geometry().SetScaleKeepingCentre(20);
    EXPECT_EQ(m_view->Options().scaling, 50);
    m_view->Geometry().SetScaleKeepingCentre(2000000);
    EXPECT_EQ(m_view->Options().scaling, 999900);
}

// The radios set the moving mode and show it; "...within row" is offered in
// box-and-bar moving only; "Everything" asks to show the page boundaries and
// a Cancel leaves the previous mode checked.
TEST_F(DisplayOrderTest, ModeRadiosAndThePageBoundaryQuestion)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CDgmDisplayOrderDlg *box = Box();
    auto *boxBar = Control<QRadioButton>(box, 2205);
    auto *tree = Control<QRadioButton>(box, 1878);
    auto *everything = Control<QRadioButton>(box, 2661);
    auto *within = Control<QCheckBox>(box, 2338);
    ASSERT_TRUE(boxBar && tree && everything && within);
    for (QRadioButton *r : box->findChildren<QRadioButton *>())
        EXPECT_FALSE(r->isChecked()) << "moving off checks none";
    EXPECT_FALSE(within->isEnabled());

    Click(boxBar);
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveBoxBar);
    EXPECT_TRUE(within->isEnabled());
    Click(within);
    EXPECT_TRUE(m_view->Drag().MoveWithinRow());

    Click(tree);
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveTree);
    EXPECT_TRUE(tree->isChecked());
    EXPECT_FALSE(boxBar->isChecked());
    EXPECT_FALSE(within->isEnabled());

    ASSERT_FALSE(m_view->PageBoundariesShown());
    {
        CUtMessageScript script({kIdCancel});
        Click(everything);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().startsWith(QStringLiteral("Selecting this option will cause page")));
    }
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveTree);
    EXPECT_TRUE(tree->isChecked());
    EXPECT_FALSE(everything->isChecked());
    EXPECT_FALSE(m_view->PageBoundariesShown());
    {
        CUtMessageScript script({kIdOk});
        Click(everything);
        EXPECT_EQ(script.Count(), 1);
    }
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveDiagram);
    EXPECT_TRUE(m_view->PageBoundariesShown());
    EXPECT_TRUE(everything->isChecked());

    // A mode set elsewhere (the view's own commands) shows in the box.
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    EXPECT_TRUE(boxBar->isChecked());
    EXPECT_FALSE(everything->isChecked());
}

// "Set" makes the one selected box the fixed point; two selected boxes
// disable it and every shift button.
TEST_F(DisplayOrderTest, FixedPointAndTwoSelectedBoxes)
{
    Load(FourChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CDgmDisplayOrderDlg *box = Box();
    auto *set = Control<QPushButton>(box, 2196);
    ASSERT_TRUE(set);
    CRtNode *child = BoxOf(4);
    ASSERT_TRUE(child);
    m_view->Selection().SelectBox(child, true, true, true, false);
    EXPECT_TRUE(set->isEnabled());
    EXPECT_TRUE(Control<QToolButton>(box, 1704)->isEnabled());
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveFixedPoint);
    EXPECT_EQ(m_view->Drag().FixedPointBox(), child);
    EXPECT_TRUE(Control<QRadioButton>(box, 2206)->isChecked());
    EXPECT_FALSE(set->isEnabled()) << "already the fixed point";

    m_view->Selection().SelectBox(BoxOf(5), false, true, true, false);
    ASSERT_EQ(m_view->SelectedBoxes().size(), 2u);
    EXPECT_FALSE(set->isEnabled());
    for (int id : {1702, 1703, 1704, 1705})
        EXPECT_FALSE(Control<QToolButton>(box, id)->isEnabled()) << id;

    // Clearing the fixed point keeps the mode.
    m_view->Drag().SetFixedPointBox(nullptr);
    EXPECT_EQ(m_view->Drag().FixedPointBox(), nullptr);
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveFixedPoint);
}

// The sibling arrows move a child's set among its shown siblings in the
// diagram only: the family's record keeps its order, the parent's box takes
// the out-of-order flag, and moving back into the recorded order clears it.
// A hidden sibling is passed over; the first sibling cannot move earlier.
TEST_F(DisplayOrderTest, SiblingShiftsChangeTheDiagramOrderOnly)
{
    Load(FourChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CFamRec *family = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(family);
    const std::vector<CIndRec *> recorded = Children(family);
    auto *second = static_cast<CRtNodeFam *>(BoxOf(4));
    ASSERT_TRUE(second && second->GetBoxKind() == kBoxFamily && second->set->parentBox);
    CRtNodeFam *parent = second->set->parentBox;
    const auto &sets = parent->childSets;
    CDgmDisplayOrderDlg *box = Box();
    auto *earlier = Control<QToolButton>(box, 1704);
    auto *later = Control<QToolButton>(box, 1705);
    ASSERT_TRUE(earlier && later);

    m_view->Selection().SelectBox(second, true, true, true, false);
    ASSERT_TRUE(earlier->isEnabled());
    QTest::mouseClick(earlier, Qt::LeftButton);
    EXPECT_EQ(People(sets), (std::vector<CIndRec *>{Ind(4), Ind(3), Ind(5), Ind(6)}));
    EXPECT_EQ(Children(family), recorded) << "the records keep their order";
    EXPECT_TRUE(parent->flags & 0x40);
    EXPECT_TRUE(m_view->IsEdited());
    EXPECT_FALSE(earlier->isEnabled()) << "first now";
    // The layout follows: 4 stands left of 3.
    EXPECT_LT(CRelTreeSelection::DrawnRect(*BoxOf(4)).left, CRelTreeSelection::DrawnRect(*BoxOf(3)).left);

    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_EQ(People(sets), recorded);
    EXPECT_FALSE(parent->flags & 0x40) << "back in the recorded order";

    // 5 hidden: 4 moving later lands after 5, next to 6.
    CRtNode *third = BoxOf(3), *fourth = BoxOf(4), *fifth = BoxOf(5);
    ASSERT_TRUE(third && fourth && fifth);
    m_view->Selection().SelectBox(fifth, true, true, true, false);
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramHideSelected));
    ASSERT_FALSE(fifth->visible);
    m_view->Selection().SelectBox(fourth, true, true, true, false);
    EXPECT_TRUE(m_view->Drag().ShiftSiblingBox(false));
    EXPECT_EQ(People(sets), (std::vector<CIndRec *>{Ind(3), Ind(5), Ind(6), Ind(4)}));
    EXPECT_FALSE(m_view->Drag().ShiftSiblingBox(false)) << "the last shown sibling";
    m_view->Selection().SelectBox(third, true, true, true, false);
    EXPECT_FALSE(m_view->Drag().ShiftSiblingBox(true)) << "the first sibling";
}

// While the diagram shows hidden boxes the shift buttons refuse with a
// message and nothing moves.
TEST_F(DisplayOrderTest, ShiftsRefusedWhileHiddenBoxesShow)
{
    Load(FourChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    auto *second = static_cast<CRtNodeFam *>(BoxOf(4));
    ASSERT_TRUE(second);
    const auto &sets = second->set->parentBox->childSets;
    const std::vector<CIndRec *> before = People(sets);
    m_view->BoxCommands().SetShowHiddenBoxes(true);
    CDgmDisplayOrderDlg *box = Box();
    m_view->Selection().SelectBox(second, true, true, true, false);
    auto *earlier = Control<QToolButton>(box, 1704);
    ASSERT_TRUE(earlier && earlier->isEnabled());
    CUtMessageScript script({kIdOk});
    QTest::mouseClick(earlier, Qt::LeftButton);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().front().startsWith(QStringLiteral("You cannot change the display order")));
    EXPECT_EQ(People(sets), before);
    EXPECT_FALSE(m_view->IsEdited());
}

// The spouse arrows move a family box among the person's families in the
// diagram; the person's record keeps the order of the families.
TEST_F(DisplayOrderTest, SpouseShiftsChangeTheDiagramOrderOnly)
{
    Ged g;
    for (int sex : {0, 1, 1, 1})
        g.AddPerson(sex);
    for (int wife : {2, 3, 4})
        g.AddFamily(1, wife);
    Load(g);
    CRelTreeView::DefaultOptions().spouseOption = 1;   // one box per marriage
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CFamRec *f1 = Ind(1)->GetNextSpouseFamily(nullptr);
    CFamRec *f2 = Ind(1)->GetNextSpouseFamily(f1);
    CFamRec *f3 = Ind(1)->GetNextSpouseFamily(f2);
    ASSERT_TRUE(f1 && f2 && f3);
    auto *first = static_cast<CRtNodeFam *>(BoxOf(1));
    ASSERT_TRUE(first && first->GetBoxKind() == kBoxFamily);
    CRtSet *set = first->set;
    auto families = [set] {
        std::vector<CFamRec *> out;
        for (const auto &b : set->boxes)
            out.push_back(b->family);
        return out;
    };
    ASSERT_EQ(families(), (std::vector<CFamRec *>{f1, f2, f3}));
    // The middle family's box (person 1 with wife 3).
    CRtNodeFam *middle = set->boxes[1].get();
    CDgmDisplayOrderDlg *box = Box();
    m_view->Selection().SelectBox(middle, true, true, true, false);
    auto *later = Control<QToolButton>(box, 1703);
    ASSERT_TRUE(later && later->isEnabled());
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_EQ(families(), (std::vector<CFamRec *>{f1, f3, f2}));
    EXPECT_TRUE(set->flags & kSetUserOrder);
    EXPECT_EQ(Ind(1)->GetNextSpouseFamily(nullptr), f1);
    EXPECT_EQ(Ind(1)->GetNextSpouseFamily(f1), f2) << "the record keeps its order";
    EXPECT_TRUE(m_view->IsEdited());
    auto *earlier = Control<QToolButton>(box, 1702);
    ASSERT_TRUE(earlier->isEnabled());
    QTest::mouseClick(earlier, Qt::LeftButton);
    EXPECT_EQ(families(), (std::vector<CFamRec *>{f1, f2, f3}));
    EXPECT_FALSE(set->flags & kSetUserOrder) << "back in the recorded order";
}

// Closing the box switches moving off in its diagram; a diagram drawn
// sideways shows the up and down arrows.
TEST_F(DisplayOrderTest, ClosingSwitchesMovingOffAndArrowsFollowTheOrientation)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CDgmDisplayOrderDlg *box = Box();
    EXPECT_EQ(box->IconSet(), 0);
    m_view->Options().orientation = 1;
    box->Refresh();
    EXPECT_EQ(box->IconSet(), 1);
    m_view->Options().orientation = 3;
    box->Refresh();
    EXPECT_EQ(box->IconSet(), 0);

    m_view->SetMoveMode(CRelTreeView::kMoveTree);
    box->close();
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance(), nullptr) << "closed at once, deleted later";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveOff);
    // Toggling opens it again, and again closes it.
    CDgmDisplayOrderDlg::Toggle(m_view.get(), nullptr);
    ASSERT_NE(CDgmDisplayOrderDlg::Instance(), nullptr);
    CDgmDisplayOrderDlg::Toggle(m_view.get(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance(), nullptr);
}

// Spouses in their own boxes, one marriage: the person's box can move past
// the wife shown on its right (she changes sides), not the other way; each
// arrow offered does something.
TEST_F(DisplayOrderTest, OwnSpouseBoxChangesSides)
{
    Ged g;
    for (int sex : {0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(1, 2), 3);
    Load(g);
    CRelTreeView::DefaultOptions().spouseOption = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    auto *husband = static_cast<CRtNodeFam *>(BoxOf(1));
    ASSERT_TRUE(husband && husband->GetBoxKind() == kBoxFamily && husband->SpouseShown());
    CDgmDisplayOrderDlg *box = Box();
    m_view->Selection().SelectBox(husband, true, true, true, false);
    auto *earlier = Control<QToolButton>(box, 1702);
    auto *later = Control<QToolButton>(box, 1703);
    ASSERT_TRUE(earlier && later);
    const bool right = husband->spouseRight;
    QToolButton *offered = right ? later : earlier;
    EXPECT_TRUE(offered->isEnabled());
    EXPECT_FALSE((right ? earlier : later)->isEnabled());
    QTest::mouseClick(offered, Qt::LeftButton);
    EXPECT_NE(husband->spouseRight, right) << "the wife changed sides";
    EXPECT_TRUE((right ? earlier : later)->isEnabled()) << "and can change back";
    EXPECT_FALSE(offered->isEnabled());
}

// The box opens at the top right corner of the diagram; moved and closed, it
// opens again at the same distances from that corner, kept inside the
// client area.
TEST_F(DisplayOrderTest, OpensAtTheRememberedPlace)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const QRect client(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
    CDgmDisplayOrderDlg *box = Box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frameGeometry().right(), client.right());
    EXPECT_EQ(box->frameGeometry().top(), client.top());
    box->move(box->pos() + QPoint(-40, 25));
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    box = Box();
    ASSERT_TRUE(box);
    EXPECT_EQ(client.right() - box->frameGeometry().right(), 40);
    EXPECT_EQ(box->frameGeometry().top() - client.top(), 25);
    // Dragged beyond the client area: it comes back inside.
    box->move(client.topLeft() - QPoint(500, 500));
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    box = Box();
    ASSERT_TRUE(box);
    EXPECT_GE(box->frameGeometry().left(), client.left());
    EXPECT_EQ(box->frameGeometry().top(), client.top());
}

// The box carries the program's icon in its title bar, and its Help button is
// live with the box's template id, so the dialog help opens the box's page.
TEST_F(DisplayOrderTest, ProgramIconAndHelp)
{
    const DiagramTest::SourceImages images;
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CDgmDisplayOrderDlg *box = Box();
    const QImage icon = box->windowIcon().pixmap(QSize(16, 16)).toImage();
    ASSERT_FALSE(icon.isNull()) << "no window icon";
    EXPECT_EQ(icon, UiAppIcon().pixmap(QSize(16, 16)).toImage()) << "not the program's icon";
    auto *help = Control<QPushButton>(box, 57670);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(IsDialogHelpButton(help));
    EXPECT_EQ(DialogTemplateId(box), 456);
}
