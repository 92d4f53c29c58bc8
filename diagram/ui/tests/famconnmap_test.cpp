// The Family Connection Mapper on small diagrams: its tool bar's pictures,
// its reversed route list and moves, the three-state checks, new-route
// colours, deleting items, and connecting two selected boxes.

#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/rtroutelistbox.h"
#include "diagram/ui/tests/sourceimages.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/startup.h"
#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "testing/diagramfixture.h"
#include "ui/comboptsize.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using DiagramTest::Ged;

class FamConnMapTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2500, 3300));
    }
    void TearDown() override
    {
        if (CFamConnMapDlg::Instance())
            CFamConnMapDlg::Toggle(nullptr, nullptr);
        m_view.reset();
    }
    CFamConnMapDlg *Open()
    {
        CFamConnMapDlg::Toggle(m_view.get(), nullptr);
        return CFamConnMapDlg::Instance();
    }
    std::vector<int> ListedIds(CFamConnMapDlg *mapper) const
    {
        std::vector<int> ids;
        for (int i = 0; i < mapper->RouteList()->count(); ++i)
            ids.push_back(int(mapper->RouteList()->GetItemData(i)));
        return ids;
    }
    std::vector<int> RouteIds() const
    {
        std::vector<int> ids;
        for (const CRtRoute &r : m_view->Routes())
            ids.push_back(r.id);
        return ids;
    }
    CRtNode *BoxOf(int person) const { return m_view->MainTree()->FindBox(Ind(person)); }

};

// Three generations down from the couple 1 = 2: children 3 and 4; 3 = 5 with
// child 6; 6 = 7 with child 8.
Ged ThreeGenerations()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0, 1, 0})
        g.AddPerson(sex);
    const int f1 = g.AddFamily(1, 2);
    g.AddChild(f1, 3);
    g.AddChild(f1, 4);
    const int f2 = g.AddFamily(3, 5);
    g.AddChild(f2, 6);
    const int f3 = g.AddFamily(6, 7);
    g.AddChild(f3, 8);
    return g;
}

}   // namespace

// Opening on a diagram without routes makes one, unchecked; the command
// closes the window again.
TEST_F(FamConnMapTest, OpensWithADefaultRouteAndClosesOnTheCommand)
{
    const DiagramTest::SourceImages images;
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(mapper->windowTitle(), QStringLiteral("Family Connection Mapper"));
    ASSERT_EQ(m_view->Routes().size(), 1u);
    ASSERT_EQ(mapper->RouteList()->count(), 1);
    EXPECT_EQ(mapper->RouteList()->GetCheck(0), 0);
    // The tool bar shows pictures, its tips name the commands.
    const struct { int id; const char *tip; } buttons[] = {
        {33717, "Delete"}, {32833, "Move Up"}, {32834, "Move Down"}, {33719, "Connect Two Boxes"}, {33588, "Menu"}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.id);
        auto *button = mapper->findChild<QToolButton *>(QString::number(b.id));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tip));
    }
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
}

// The window comes back where it was left inside the diagram and as large
// as it was left, never smaller than it first opened; Escape closes it.
TEST_F(FamConnMapTest, ReopensWhereAndAsLargeAsItWasLeft)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->show();
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_TRUE(mapper->isSizeGripEnabled());
    const QSize least = mapper->minimumSize();
    const QPoint origin = m_view->viewport()->mapToGlobal(QPoint(0, 0));
    mapper->resize(least + QSize(60, 40));
    mapper->move(origin + QPoint(50, 30));
    QCoreApplication::processEvents();
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);
    ASSERT_EQ(CFamConnMapDlg::Instance(), nullptr);

    mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(mapper->size(), least + QSize(60, 40));
    EXPECT_EQ(mapper->pos() - origin, QPoint(50, 30));
    QTest::keyClick(mapper, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
}

// The remembered rectangle comes back exactly; a diagram too small for the
// remembered offset cuts it, and the cut offset is what is remembered next.
TEST_F(FamConnMapTest, ReopensOnItsLastRectangleAndKeepsTheCutOffset)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->resize(1000, 800);
    m_view->show();
    QCoreApplication::processEvents();
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    const QPoint origin = m_view->viewport()->mapToGlobal(QPoint(0, 0));
    const QRect last(origin + QPoint(300, 200), mapper->minimumSize() + QSize(37, 23));
    mapper->setGeometry(last);
    QCoreApplication::processEvents();
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);
    ASSERT_EQ(CFamConnMapDlg::Instance(), nullptr);

    mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(mapper->geometry(), last);
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);

    // A narrow, low diagram: the window is pushed back inside it.
    m_view->resize(last.width() + 120, last.height() + 90);
    QCoreApplication::processEvents();
    const QSize room = m_view->viewport()->size() - last.size();
    ASSERT_LT(room.width(), 300);
    ASSERT_LT(room.height(), 200);
    const QPoint cut(qMax(0, room.width()), qMax(0, room.height()));
    mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(mapper->pos() - m_view->viewport()->mapToGlobal(QPoint(0, 0)), cut);
    EXPECT_EQ(mapper->size(), last.size());
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);

    // Back in a large diagram it opens where it was last put, not at the
    // offset it was cut from.
    m_view->resize(1000, 800);
    QCoreApplication::processEvents();
    mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(mapper->pos() - m_view->viewport()->mapToGlobal(QPoint(0, 0)), cut);
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);
}

// Routes R1, R2, R3 are listed R3, R2, R1; Move Up on R2 lists R2 first and
// puts it after R3 in the window's list; Move Down undoes it.
TEST_F(FamConnMapTest, ListIsReversedAndMovesFollowIt)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const int r1 = m_view->Paths().AddRoute(), r2 = m_view->Paths().AddRoute(), r3 = m_view->Paths().AddRoute();
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    EXPECT_EQ(ListedIds(mapper), (std::vector<int>{r3, r2, r1}));
    mapper->RouteList()->setCurrentRow(1);
    mapper->MoveUp();
    EXPECT_EQ(ListedIds(mapper), (std::vector<int>{r2, r3, r1}));
    EXPECT_EQ(RouteIds(), (std::vector<int>{r1, r3, r2}));
    EXPECT_EQ(mapper->RouteList()->currentRow(), 0);
    mapper->MoveDown();
    EXPECT_EQ(ListedIds(mapper), (std::vector<int>{r3, r2, r1}));
    EXPECT_EQ(RouteIds(), (std::vector<int>{r1, r2, r3}));
    // At the ends nothing moves.
    mapper->RouteList()->setCurrentRow(2);
    mapper->MoveDown();
    EXPECT_EQ(RouteIds(), (std::vector<int>{r1, r2, r3}));

    // Deleting the last item selects the new last; deleting the only one
    // leaves nothing selected and Format... disabled.
    mapper->DeleteRoute();
    EXPECT_EQ(mapper->RouteList()->currentRow(), 1);
    EXPECT_EQ(RouteIds(), (std::vector<int>{r2, r3}));
    mapper->DeleteRoute();
    mapper->DeleteRoute();
    EXPECT_TRUE(m_view->Routes().empty());
    EXPECT_EQ(mapper->RouteList()->currentRow(), -1);
    EXPECT_FALSE(mapper->findChild<QPushButton *>(QStringLiteral("4"))->isEnabled());
}

// A route's check follows the selected boxes: indeterminate when one of two
// carries it; unchecking takes it off both; checking with nothing selected
// says so and clears the check.
TEST_F(FamConnMapTest, ChecksFollowTheSelectedBoxes)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const int id = m_view->Paths().AddRoute();
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    CRtNode *father = BoxOf(2);
    CRtNode *mother = BoxOf(3);
    ASSERT_TRUE(father && mother);
    father->AddRoute(id);
    m_view->SelectBox(father, false);
    m_view->SelectBox(mother, true);   // the selection signal refreshes the checks
    EXPECT_EQ(mapper->RouteList()->GetCheck(0), 2);

    mapper->RouteList()->SetCheck(0, 0);
    mapper->OnCheckChanged(0);
    EXPECT_FALSE(father->HasRoute(id));
    EXPECT_FALSE(mother->HasRoute(id));
    mapper->RouteList()->SetCheck(0, 1);
    mapper->OnCheckChanged(0);
    EXPECT_TRUE(father->HasRoute(id) && mother->HasRoute(id));
    mapper->RefreshChecks();
    EXPECT_EQ(mapper->RouteList()->GetCheck(0), 1);

    m_view->Selection().ClearSelection();
    CUtMessageScript script;
    mapper->RouteList()->SetCheck(0, 1);
    mapper->OnCheckChanged(0);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("No diagram boxes selected"));
    EXPECT_EQ(mapper->RouteList()->GetCheck(0), 0);
}

// A double click on a route's text formats the route; one on its check box
// only clicks the check (twice), and opens nothing.
TEST_F(FamConnMapTest, DoubleClickFormatsFromTheTextOnly)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    mapper->show();
    int formats = 0;
    mapper->runRouteDialog = [&](CFamConnRouteDlg &) {
        ++formats;
        return false;
    };
    CRtRouteListBox *list = mapper->RouteList();
    ASSERT_EQ(list->count(), 1);
    m_view->SelectBox(BoxOf(2), false);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QWidget *port = list->viewport();
    const QPoint check(row.left() + list->CheckAreaWidth() / 2, row.center().y());
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, check);
    EXPECT_EQ(formats, 0) << "the check box does not open Format";
    EXPECT_EQ(list->GetCheck(0), 0) << "clicked twice: back where it was";
    // Apart from the first, so that its presses make a double click of their own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + list->CheckAreaWidth() + 6,
                                                                         row.center().y()));
    EXPECT_EQ(formats, 1);
}

// New routes take the palette by the number listed; the route dialog's
// values go into the route.
TEST_F(FamConnMapTest, NewRouteColoursFromThePalette)
{
    EXPECT_EQ(CFamConnRouteDlg::PaletteColour(5), qRgb(255, 255, 0));
    EXPECT_EQ(CFamConnRouteDlg::PaletteColour(12), qRgb(0, 255, 0));
    EXPECT_EQ(CFamConnRouteDlg::PaletteColour(-1), qRgb(255, 0, 0));
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    for (int i = 0; i < 5; ++i)
        m_view->Paths().AddRoute();
    CFamConnMapDlg *mapper = Open();
    ASSERT_TRUE(mapper);
    mapper->runRouteDialog = [](CFamConnRouteDlg &dlg) {
        EXPECT_EQ(dlg.colour, qRgb(255, 255, 0)) << "five routes listed";
        dlg.Width()->SetSelectedSize(20);
        dlg.TypeList()->setCurrentIndex(1);
        return true;
    };
    ASSERT_TRUE(mapper->NewRoute());
    ASSERT_EQ(m_view->Routes().size(), 6u);
    const CRtRoute &made = m_view->Routes().back();
    EXPECT_EQ(made.colour, qRgb(255, 255, 0));
    EXPECT_EQ(made.width, 20);
    EXPECT_EQ(made.kind, 1);
    EXPECT_EQ(ListedIds(mapper).front(), made.id);
    mapper->runRouteDialog = [](CFamConnRouteDlg &) { return false; };
    EXPECT_FALSE(mapper->NewRoute());
    EXPECT_EQ(m_view->Routes().size(), 6u);
}

// Connect Two Boxes: refused with other than two boxes or boxes of two
// trees; a grandparent and a grandchild mark the boxes between; "Replace
// existing route?" answered No keeps the old marks.
TEST_F(FamConnMapTest, ConnectTwoBoxesMarksTheWayBetween)
{
    Load(ThreeGenerations());
    ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(Ind(1)->GetNextSpouseFamily(), true, kKindDescendants));
    const int id = m_view->Paths().AddRoute();
    {
        CUtMessageScript script;
        m_view->SelectBox(BoxOf(1), false);
        EXPECT_FALSE(m_view->Paths().ConnectRouteBoxes(id));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("You must select two boxes in the same tree")));
    }
    CRtNode *top = BoxOf(1);
    CRtNode *bottom = BoxOf(8);
    ASSERT_TRUE(top && bottom && BoxOf(6) && BoxOf(3));
    m_view->SelectBox(top, false);
    m_view->SelectBox(bottom, true);
    ASSERT_TRUE(m_view->Paths().ConnectRouteBoxes(id));
    for (int p : {1, 3, 6, 8})
        EXPECT_TRUE(BoxOf(p)->HasRoute(id)) << p;
    EXPECT_FALSE(BoxOf(4)->HasRoute(id)) << "the other child is off the way";

    // A second connection, keeping the first: 4 joins, 8 stays.
    m_view->SelectBox(BoxOf(4), false);
    m_view->SelectBox(BoxOf(3), true);
    {
        CUtMessageScript script({kIdNo});
        ASSERT_TRUE(m_view->Paths().ConnectRouteBoxes(id));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Replace existing route?"));
    }
    EXPECT_TRUE(BoxOf(4)->HasRoute(id));
    EXPECT_TRUE(BoxOf(8)->HasRoute(id));
    // Yes replaces; Cancel changes nothing.
    {
        CUtMessageScript script({kIdCancel});
        EXPECT_FALSE(m_view->Paths().ConnectRouteBoxes(id));
    }
    EXPECT_TRUE(BoxOf(8)->HasRoute(id));
    {
        CUtMessageScript script({kIdYes});
        ASSERT_TRUE(m_view->Paths().ConnectRouteBoxes(id));
    }
    EXPECT_FALSE(BoxOf(8)->HasRoute(id));
    EXPECT_TRUE(BoxOf(4)->HasRoute(id) && BoxOf(3)->HasRoute(id));
}
