// Drawn items in the Diagram Window's view: each drawing tool driven with the
// mouse, grouping and stacking order on the layer list, the Format sheet on
// two items, copying and pasting items, deleting items, trees and records
// (with the confirmations scripted), and the right button's menus.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/ui/confirmdeletedlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/rtformatdlg.h"
#include "query/queryservices.h"
#include "testing/diagramfixture.h"

#include "core/ui/messageservice.h"
#include "ui/commands/commandids.h"
#include "testing/grab.h"

#include <QLineEdit>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QToolButton>

using DiagramTest::Ged;

namespace {

class RelTreeItemsTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->BuildEmptyDiagram();
        m_view->Geometry().SetZoomPercent(10000);
        m_view->SetEdited(false);
    }

    QWidget *Port() const { return m_view->viewport(); }
    QPoint At(QPoint logical) const { return m_view->LogicalToClient(QPointF(logical)).toPoint(); }
    QPoint Logical(QPoint client) const { return m_view->ClientToLogical(QPointF(client)).toPoint(); }
    void Drag(QPoint from, const std::vector<QPoint> &path, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(Port(), Qt::LeftButton, mods, from);
        for (const QPoint &p : path)
            QTest::mouseMove(Port(), p);
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, path.empty() ? from : path.back());
    }
    // A double click delivered as the window system does: press, release,
    // then the double-click event in place of the second press.
    void DoubleClick(QPoint p)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, p);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), Port()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Port(), &dbl);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, p);
    }
    CRtLayerRect *AddRect(int left, int top, int w = 200, int h = 100)
    {
        auto item = std::make_unique<CRtItemRect>();
        item->rect = RtRect{left, top, left + w, top - h};
        return static_cast<CRtLayerRect *>(m_view->Selection().AddItem(std::move(item)));
    }
    std::vector<CRtLayer *> Layers() const
    {
        std::vector<CRtLayer *> out;
        for (int i = 0; i < m_view->CountLayers(); ++i)
            out.push_back(m_view->GetLayerAt(i));
        return out;
    }
    void Select(std::initializer_list<CRtLayer *> items)
    {
        m_view->Selection().ClearSelection();
        for (CRtLayer *l : items)
            l->SetSelected(true);
    }
    bool Run(int id) { return m_view->OnItemCommand(id); }

};

Ged ItemsFamily()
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

// Each sized shape: made by dragging its corner, selected, the tool used up;
// Esc while sizing removes the new shape.
TEST_F(RelTreeItemsTest, SizedShapesDrawnByDragging)
{
    const struct
    {
        int command, kind;
    } cases[] = {{CommandId::DrawRectangle, kLayerRect},
                 {CommandId::DrawEllipse, kLayerEllipse},
                 {CommandId::DrawRoundedRectangle, kLayerRoundRect},
                 {CommandId::DrawArrow, kLayerArrow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        m_view->SetEdited(false);
        const int before = m_view->CountLayers();
        ASSERT_TRUE(Run(c.command));
        EXPECT_NE(m_view->ToolMode(), 0);
        const QPoint from = At(QPoint(-300, 200));
        Drag(from, {from + QPoint(40, 30), At(QPoint(-100, 100))});
        ASSERT_EQ(m_view->CountLayers(), before + 1);
        CRtLayer *item = m_view->GetLayerAt(0);
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_TRUE(item->IsSelected());
        const RtRect r = item->GetRect();
        EXPECT_NEAR(r.left, -300, 4);
        EXPECT_NEAR(r.top, 200, 4);
        EXPECT_NEAR(r.right, -100, 4);
        EXPECT_NEAR(r.bottom, 100, 4);
        EXPECT_EQ(m_view->ToolMode(), 0) << "a shape tool is used once";
        EXPECT_TRUE(m_view->IsEdited());
    }
    // Esc while sizing: the new rectangle goes.
    const int before = m_view->CountLayers();
    Run(CommandId::DrawRectangle);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    QTest::mouseMove(Port(), At(QPoint(100, -100)));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(100, -100)));
    EXPECT_EQ(m_view->CountLayers(), before);
    EXPECT_EQ(m_view->ToolMode(), 0);
}

// Pies: a rubber ellipse dragged from a corner (Ctrl: from the centre) makes
// the pie with that rectangle, selected, the tool still on; the pie with text
// is always a circle and keeps its proportions. Esc, the right button and a
// plain click make nothing.
TEST_F(RelTreeItemsTest, PiesDrawnByDragging)
{
    const struct
    {
        int command, tool, kind;
        QPoint from, to;
        Qt::KeyboardModifiers mods;
        RtRect expected;
        bool circle;
    } cases[] = {
        {CommandId::DrawPieShape, CRelTreeView::kToolPie, kLayerPie, {-300, 200}, {-100, 100}, Qt::NoModifier,
         {-300, 200, -100, 100}, false},
        {CommandId::DrawPieShape, CRelTreeView::kToolPie, kLayerPie, {500, 500}, {600, 450}, Qt::ControlModifier,
         {400, 550, 600, 450}, false},
        {CommandId::DrawPieShape, CRelTreeView::kToolPie, kLayerPie, {0, 0}, {-200, 50}, Qt::ShiftModifier,
         {-200, 200, 0, 0}, false},
        {CommandId::DrawPieShapeWithText, CRelTreeView::kToolTextPie, kLayerTextPie, {0, 0}, {200, -100},
         Qt::NoModifier, {0, 0, 200, -200}, true},
        {CommandId::DrawPieShapeWithText, CRelTreeView::kToolTextPie, kLayerTextPie, {1000, 1000}, {1030, 1100},
         Qt::ControlModifier, {900, 1100, 1100, 900}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 100 + int(c.mods));
        m_view->SetEdited(false);
        bool enabled = false, checked = false;
        ASSERT_TRUE(m_view->OnUpdateItemCommand(c.command, &enabled, &checked));
        EXPECT_TRUE(enabled);
        if (m_view->ToolMode() != c.tool)
            ASSERT_TRUE(Run(c.command));
        ASSERT_EQ(m_view->ToolMode(), c.tool);
        const int before = m_view->CountLayers();
        const QPoint from = At(c.from);
        Drag(from, {from + QPoint(5, 5), At(c.to)}, c.mods);
        ASSERT_EQ(m_view->CountLayers(), before + 1);
        CRtLayer *item = m_view->GetLayerAt(0);
        ASSERT_EQ(item->Kind(), c.kind);
        EXPECT_TRUE(item->IsSelected());
        const RtRect r = item->GetRect();
        EXPECT_NEAR(r.left, c.expected.left, 4);
        EXPECT_NEAR(r.top, c.expected.top, 4);
        EXPECT_NEAR(r.right, c.expected.right, 4);
        EXPECT_NEAR(r.bottom, c.expected.bottom, 4);
        auto *shape = static_cast<CRtLayerRect *>(item);
        EXPECT_EQ(shape->lockAspect, c.circle);
        if (c.kind == kLayerPie) {
            const auto *pie = static_cast<CRtItemPie *>(item);
            EXPECT_EQ(pie->toAngle, 450);
            EXPECT_EQ(pie->fromAngle, 3150);
        } else {
            const auto *pie = static_cast<CRtItemTextPie *>(item);
            EXPECT_EQ(pie->toAngle, 450);
            EXPECT_EQ(pie->fromAngle, 3150);
        }
        EXPECT_EQ(m_view->ToolMode(), c.tool) << "the pie tools stay on";
        EXPECT_TRUE(m_view->IsEdited());
    }
    // Nothing is made by Esc, the right button or a click.
    m_view->SetEdited(false);
    const int before = m_view->CountLayers();
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    QTest::mouseMove(Port(), At(QPoint(100, -100)));
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(100, -100)));
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    QTest::mouseMove(Port(), At(QPoint(100, -100)));
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(100, -100)));
    QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(100, -100)));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(100, -100)));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(300, 300)));
    EXPECT_EQ(m_view->CountLayers(), before);
    EXPECT_FALSE(m_view->IsEdited());
}

// Text boxes and lines: a click makes a one-inch text box "Text"; a drag
// makes it the dragged size; a line needs a movement; both tools stay on.
TEST_F(RelTreeItemsTest, TextBoxAndLineTools)
{
    Run(CommandId::DrawTextBox);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    ASSERT_EQ(m_view->CountLayers(), 1);
    auto *text = dynamic_cast<CRtItemText *>(m_view->GetLayerAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text.Text(), QStringLiteral("Text"));
    EXPECT_NEAR(text->rect.left, 0, 4);
    EXPECT_NEAR(text->rect.top, 0, 4);
    EXPECT_EQ(text->rect.Width(), m_view->LogicalDpi());
    EXPECT_EQ(text->rect.Height(), m_view->LogicalDpi());
    EXPECT_TRUE(text->IsSelected());
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolTextBox);

    Drag(At(QPoint(500, 300)), {At(QPoint(600, 250)), At(QPoint(700, 200))});
    ASSERT_EQ(m_view->CountLayers(), 2);
    EXPECT_NEAR(m_view->GetLayerAt(0)->GetRect().Width(), 200, 4);
    EXPECT_NEAR(m_view->GetLayerAt(0)->GetRect().Height(), 100, 4);

    Run(CommandId::DrawLine);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolLine);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(-400, -400)));
    EXPECT_EQ(m_view->CountLayers(), 2) << "a click makes no line";
    Drag(At(QPoint(-400, -400)), {At(QPoint(-300, -380)), At(QPoint(-200, -300))});
    ASSERT_EQ(m_view->CountLayers(), 3);
    auto *line = dynamic_cast<CRtItemLine *>(m_view->GetLayerAt(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->vertices.size(), 2u);
    EXPECT_NEAR(line->vertices[1].x(), -200, 4);
    EXPECT_NEAR(line->vertices[1].y(), -300, 4);
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolLine);
    Run(CommandId::DrawLine);
    EXPECT_EQ(m_view->ToolMode(), 0) << "choosing the active tool again ends it";
}

// New lines take the style of the first line of the diagram.
TEST_F(RelTreeItemsTest, NewLinesTakeTheTemplateStyle)
{
    auto templ = std::make_unique<CRtItemLine>();
    templ->lineWidth = 12;
    templ->lineColour = 0x0000ff;
    templ->lineStyle = 1;
    templ->SetTwoPoints(QPoint(-500, 500), QPoint(-400, 500));
    m_view->Selection().AddItem(std::move(templ));
    AddRect(0, 600);
    EXPECT_EQ(m_view->ItemCommands().FindLineStyleTemplate(), m_view->GetLayerAt(1));
    Run(CommandId::DrawLine);
    Drag(At(QPoint(0, 0)), {At(QPoint(100, 0)), At(QPoint(200, -50))});
    auto *line = dynamic_cast<CRtItemLine *>(m_view->GetLayerAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->lineWidth, 12);
    EXPECT_EQ(line->lineColour, 0x0000ffu);
    EXPECT_EQ(line->lineStyle, 1);
}

// A multi-segment line fixes a point per click and ends on a double click;
// a polygon and a freehand line end selected as a group of one.
TEST_F(RelTreeItemsTest, PointByPointAndFreehandTools)
{
    Run(CommandId::DrawMultiSegmentLine);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 0)));
    QTest::mouseMove(Port(), At(QPoint(200, 0)));
    DoubleClick(At(QPoint(200, 0)));
    ASSERT_EQ(m_view->CountLayers(), 1);
    auto *line = dynamic_cast<CRtItemLine *>(m_view->GetLayerAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->vertices.size(), 2u) << "the anchor and the one point";
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(m_view->ToolMode(), CRelTreeView::kToolMultiLine);
    Run(CommandId::DrawMultiSegmentLine);

    Run(CommandId::DrawPolygon);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 300)));
    QTest::mouseMove(Port(), At(QPoint(200, 300)));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(200, 300)));
    QTest::mouseMove(Port(), At(QPoint(100, 500)));
    DoubleClick(At(QPoint(100, 500)));
    ASSERT_EQ(m_view->CountLayers(), 2);
    CRtLayer *front = m_view->GetLayerAt(0);
    ASSERT_EQ(front->Kind(), kLayerGroup);
    EXPECT_TRUE(front->IsSelected());
    auto *group = static_cast<CRtItemGroup *>(front);
    ASSERT_EQ(group->CountChildren(), 1);
    ASSERT_EQ(group->Child(0)->Kind(), kLayerPolygon);
    EXPECT_EQ(static_cast<CRtItemLine *>(group->Child(0))->vertices.size(), 3u);
    Run(CommandId::DrawPolygon);

    Run(CommandId::DrawFreehand);
    Drag(At(QPoint(-300, -300)), {At(QPoint(-290, -300)), At(QPoint(-280, -290)), At(QPoint(-260, -280))});
    ASSERT_EQ(m_view->CountLayers(), 3);
    ASSERT_EQ(m_view->GetLayerAt(0)->Kind(), kLayerGroup);
    auto *trace = static_cast<CRtItemGroup *>(m_view->GetLayerAt(0));
    ASSERT_EQ(trace->CountChildren(), 1);
    EXPECT_EQ(static_cast<CRtItemLine *>(trace->Child(0))->vertices.size(), 4u);
    EXPECT_TRUE(m_view->IsEdited());
}

// Grouping items that are not adjacent puts the group at the front-most
// one's place; ungrouping puts them back one behind the other there.
TEST_F(RelTreeItemsTest, GroupAndUngroupKeepPlaceAndOrder)
{
    CRtLayer *e = AddRect(0, 0), *d = AddRect(10, 0), *c = AddRect(20, 0), *b = AddRect(30, 0), *a = AddRect(40, 0);
    ASSERT_EQ(Layers(), (std::vector<CRtLayer *>{a, b, c, d, e}));
    Select({b, d, e});
    Run(CommandId::DiagramMenuPicture5);
    ASSERT_EQ(m_view->CountLayers(), 3);
    CRtLayer *g = m_view->GetLayerAt(1);
    ASSERT_EQ(g->Kind(), kLayerGroup);
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{a, g, c}));
    EXPECT_TRUE(g->IsSelected());
    EXPECT_TRUE(m_view->IsEdited());
    auto *group = static_cast<CRtItemGroup *>(g);
    ASSERT_EQ(group->CountChildren(), 3);
    EXPECT_EQ(group->Child(0), b);
    EXPECT_EQ(group->Child(2), e);

    m_view->SetEdited(false);
    Run(CommandId::DiagramMenuPicture6);
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{a, b, d, e, c}));
    EXPECT_TRUE(b->IsSelected() && d->IsSelected() && e->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_TRUE(m_view->IsEdited());
}

// Group is offered for one ordinary item or several, not for one group alone.
TEST_F(RelTreeItemsTest, CanGroupRules)
{
    CRtLayer *x = AddRect(0, 0), *y = AddRect(10, 0);
    bool enabled = false, checked = false;
    Select({});
    EXPECT_FALSE(m_view->ItemCommands().CanGroup());
    Select({x});
    EXPECT_TRUE(m_view->ItemCommands().CanGroup());
    Select({x, y});
    EXPECT_TRUE(m_view->ItemCommands().CanGroup());
    Run(CommandId::DiagramMenuPicture5);
    ASSERT_TRUE(m_view->OnUpdateItemCommand(CommandId::DiagramMenuPicture5, &enabled, &checked));
    EXPECT_FALSE(enabled) << "a single group alone";
    ASSERT_TRUE(m_view->OnUpdateItemCommand(CommandId::DiagramMenuPicture6, &enabled, &checked));
    EXPECT_TRUE(enabled);
}

// Stacking order on the layer list.
TEST_F(RelTreeItemsTest, StackingOrder)
{
    CRtLayer *e = AddRect(0, 0), *d = AddRect(10, 0), *c = AddRect(20, 0), *b = AddRect(30, 0), *a = AddRect(40, 0);
    const struct
    {
        int command;
        std::vector<CRtLayer *> selected, after;
    } cases[] = {
        {CommandId::DiagramMenuPicture3, {a, b}, {a, b, c, d, e}},   // forward: the front two stay
        {CommandId::DiagramMenuPicture3, {b, d}, {b, a, d, c, e}},   // each one place forward
        {CommandId::DiagramMenuPicture4, {b, d}, {a, c, b, e, d}},   // each one place back
        {CommandId::DiagramMenuPicture1, {c, e}, {c, e, a, b, d}},   // to the front in order
        {CommandId::DiagramMenuPicture2, {a, c}, {b, d, e, a, c}},   // to the back in order
    };
    for (const auto &k : cases) {
        // Back to a, b, c, d, e first.
        for (CRtLayer *l : {e, d, c, b, a}) {
            Select({l});
            Run(CommandId::DiagramMenuPicture1);
        }
        ASSERT_EQ(Layers(), (std::vector<CRtLayer *>{a, b, c, d, e}));
        m_view->Selection().ClearSelection();
        for (CRtLayer *l : k.selected)
            l->SetSelected(true);
        m_view->SetEdited(false);
        Run(k.command);
        EXPECT_EQ(Layers(), k.after) << k.command;
        EXPECT_TRUE(m_view->IsEdited());
    }
}

// Send to Back with a box selected takes its whole tree layer behind the
// items, together with the selected item.
TEST_F(RelTreeItemsTest, SendToBackMovesTheTreeOfASelectedBox)
{
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtLayer *tree = m_view->GetLayerAt(0);
    CRtLayer *x = AddRect(0, 0), *y = AddRect(10, 0);
    ASSERT_EQ(Layers(), (std::vector<CRtLayer *>{y, x, tree}));
    m_view->Selection().SelectBox(m_view->MainTree()->FindBox(Ind(3)), true, false, false, false);
    y->SetSelected(true);
    int trees = 0;
    EXPECT_EQ(m_view->ItemCommands().CollectSelectedLayers(&trees), (std::vector<CRtLayer *>{y, tree}));
    EXPECT_EQ(trees, 1);
    EXPECT_FALSE(tree->IsSelected()) << "tree layers' flags are cleared again";
    Run(CommandId::DiagramMenuPicture2);
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{x, y, tree}));
    Run(CommandId::DiagramMenuPicture1);
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{y, tree, x}));
}

// A rebuild (a rebuilding option applied, Restore Installation Defaults, a
// refresh that fails) replaces the trees only: the drawn items stay, those in
// front of the tree in front of the new one, those sent behind it behind.
TEST_F(RelTreeItemsTest, RebuildKeepsTheDrawnItemsInTheirPlaces)
{
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtLayer *oldTree = m_view->GetLayerAt(0);
    CRtLayer *behind = AddRect(0, 0), *front = AddRect(10, 0), *top = AddRect(20, 0);
    Select({behind});
    Run(CommandId::DiagramMenuPicture2);
    ASSERT_EQ(Layers(), (std::vector<CRtLayer *>{top, front, oldTree, behind}));
    Select({front});
    m_view->SetEdited(false);

    m_view->Options().orientation = 1;
    m_view->RebuildDiagram();
    const std::vector<CRtLayer *> after = Layers();
    ASSERT_EQ(after.size(), 4u);
    CRtLayer *newTree = after[2];
    EXPECT_EQ(newTree->Kind(), kLayerTreeGroup);
    EXPECT_EQ(m_view->MainTree(), newTree);
    EXPECT_EQ(after, (std::vector<CRtLayer *>{top, front, newTree, behind}));
    EXPECT_TRUE(front->IsSelected()) << "a selected item stays selected";
    EXPECT_EQ(m_view->Selection().SelectedItems(), (std::vector<CRtLayer *>{front}));
    EXPECT_EQ(front->GetRect().left, 10) << "items keep their places";
    EXPECT_FALSE(m_view->IsEdited()) << "a rebuild alone is no edit";
}

// Format... on two items: the sheet's line width goes to both.
TEST_F(RelTreeItemsTest, FormatAppliesToBothItems)
{
    auto *x = AddRect(0, 0);
    auto *y = AddRect(300, 0);
    x->lineWidth = 4;
    y->lineWidth = 8;
    Select({x, y});
    bool enabled = false, checked = false;
    ASSERT_TRUE(m_view->OnUpdateItemCommand(CommandId::DiagramFormat, &enabled, &checked));
    EXPECT_TRUE(enabled);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CRtFormatDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Format"));
        EXPECT_EQ(dlg->Tabs()->currentIndex(), 0) << "the sheet opens at its first page";
        dlg->LinePage()->ChooseWidth(20);
        static_cast<QDialog *>(dlg)->accept();
    });
    ASSERT_TRUE(Run(CommandId::DiagramFormat));
    ASSERT_TRUE(seen);
    EXPECT_EQ(x->lineWidth, 20);
    EXPECT_EQ(y->lineWidth, 20);
    EXPECT_TRUE(m_view->IsEdited());
}

// The sheet's pages: text first, but last when a group is among the items;
// it opens at its first page either way.
TEST_F(RelTreeItemsTest, FormatSheetPutsTheTextPageLastForGroups)
{
    auto text = std::make_unique<CRtItemText>();
    text->rect = RtRect{0, 200, 300, 0};
    CRtLayer *alone = m_view->Selection().AddItem(std::move(text));
    auto group = std::make_unique<CRtItemGroup>();
    auto member = CRtLayer::CreateLayer(kLayerRect);
    static_cast<CRtLayerRect *>(member.get())->rect = RtRect{400, 200, 600, 0};
    group->AppendChild(std::move(member));
    CRtLayer *grouped = m_view->Selection().AddItem(std::move(group));
    for (const bool withGroup : {false, true}) {
        SCOPED_TRACE(withGroup ? "with a group" : "text alone");
        if (withGroup)
            Select({alone, grouped});
        else
            Select({alone});
        QStringList tabs;
        int current = -1;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<CRtFormatDlg *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            for (int i = 0; i < dlg->Tabs()->count(); ++i)
                tabs << dlg->Tabs()->tabText(i);
            current = dlg->Tabs()->currentIndex();
            dlg->reject();
        });
        ASSERT_TRUE(Run(CommandId::DiagramFormat));
        ASSERT_FALSE(tabs.isEmpty());
        EXPECT_EQ(current, 0);
        EXPECT_EQ(withGroup ? tabs.last() : tabs.first(), QStringLiteral("Text")) << tabs.join(u',').toStdString();
    }
}

// Copy and paste: a paste lands 30 units right and down of the item it
// would cover exactly, the next one 30 further; pasted items are selected
// in front. A damaged block pastes what came before the damage.
TEST_F(RelTreeItemsTest, PasteTwiceMovesThirtyUnitsEach)
{
    auto *x = AddRect(100, 200);
    x->lineWidth = 7;
    Select({x});
    bool enabled = false, checked = false;
    Run(CommandId::EditCopy);
    ASSERT_TRUE(m_view->OnUpdateItemCommand(CommandId::EditPaste, &enabled, &checked));
    ASSERT_TRUE(enabled) << "the clipboard holds the items";
    m_view->SetEdited(false);
    Run(CommandId::EditPaste);
    ASSERT_EQ(m_view->CountLayers(), 2);
    auto *first = dynamic_cast<CRtLayerRect *>(m_view->GetLayerAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.left, 130);
    EXPECT_EQ(first->rect.top, 170);
    EXPECT_EQ(first->lineWidth, 7);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(x->IsSelected());
    EXPECT_TRUE(m_view->IsEdited());
    Run(CommandId::EditPaste);
    ASSERT_EQ(m_view->CountLayers(), 3);
    auto *second = static_cast<CRtLayerRect *>(m_view->GetLayerAt(0));
    EXPECT_EQ(second->rect.left, 160);
    EXPECT_EQ(second->rect.top, 140);

    // Two items, the second cut short; a block of another kind of data.
    Select({x, first});
    QByteArray block = m_view->ItemCommands().CopyItemsBlock();
    EXPECT_EQ(m_view->ItemCommands().PasteItemsBlock(block.left(block.size() - 3)), 1);
    QByteArray wrongMagic = block;
    wrongMagic[0] = 0;
    EXPECT_EQ(m_view->ItemCommands().PasteItemsBlock(wrongMagic), 0);
    QByteArray unknownKind = block;
    unknownKind[12] = 99;
    EXPECT_EQ(m_view->ItemCommands().PasteItemsBlock(unknownKind), 0);
}

// Delete with only items selected asks once and deletes the selected items.
TEST_F(RelTreeItemsTest, DeleteSelectedItems)
{
    CRtLayer *x = AddRect(0, 0);
    CRtLayer *y = AddRect(10, 0);
    Select({x});
    {
        CUtMessageScript script({kIdCancel});
        Run(CommandId::EditDelete);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Delete selected items?"));
    }
    EXPECT_EQ(m_view->CountLayers(), 2);
    EXPECT_FALSE(m_view->IsEdited());
    CUtMessageScript script({kIdOk});
    Run(CommandId::EditDelete);
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{y}));
    EXPECT_TRUE(m_view->IsEdited());
}

// The Delete key runs the Delete command on the selection: the items'
// question, and the choice of deletion for boxes; nothing without a
// selection, and not with Ctrl held.
TEST_F(RelTreeItemsTest, DeleteKeyRunsTheDeleteCommand)
{
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtLayer *x = AddRect(0, 0);
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, modifiers);
        QCoreApplication::sendEvent(m_view.get(), &key);
    };
    int asked = 0;
    m_view->askDeleteType = [&](QWidget *) {
        ++asked;
        return -1;   // Cancel
    };
    {
        CUtMessageScript script({kIdOk});
        m_view->Selection().ClearSelection();
        press(Qt::NoModifier);
        EXPECT_EQ(script.Count(), 0) << "nothing selected: nothing asked";
        Select({x});
        press(Qt::ControlModifier);
        EXPECT_EQ(script.Count(), 0);
        press(Qt::NoModifier);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Delete selected items?"));
    }
    const std::vector<CRtLayer *> layers = Layers();
    EXPECT_EQ(std::count(layers.begin(), layers.end(), x), 0) << "the item went";
    m_view->Selection().ClearSelection();
    m_view->Selection().SelectBox(m_view->MainTree()->FindBox(Ind(3)), true, false, false, false);
    press(Qt::NoModifier);
    EXPECT_EQ(asked, 1) << "boxes ask which kind of deletion";
    EXPECT_NE(m_view->MainTree(), nullptr) << "Cancel deletes nothing";
}

// Delete with boxes selected and "diagram items" chosen: message 385 counts
// one tree, and only that tree layer goes.
TEST_F(RelTreeItemsTest, DeleteTreeOfSelectedBoxes)
{
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtLayer *x = AddRect(0, 0);
    m_view->Selection().SelectBox(m_view->MainTree()->FindBox(Ind(3)), true, false, false, false);
    m_view->Selection().SelectBox(m_view->MainTree()->FindBox(Ind(4)), false, false, false, false);
    m_view->askDeleteType = [](QWidget *) { return 0; };
    CUtMessageScript script({kIdOk});
    Run(CommandId::EditDelete);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("1 diagram tree will be deleted.  Proceed anyway?")));
    EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{x}));
    EXPECT_EQ(m_view->MainTree(), nullptr);
    EXPECT_TRUE(m_view->SelectedBoxes().empty());
}

// Deleting records: the count asked about, nothing when the confirmation is
// cancelled, every record when it is given.
TEST_F(RelTreeItemsTest, DeleteRecordsOnceEach)
{
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    const int before = CDataNode::GetRecordCount(0);
    CRtNode *son = m_view->MainTree()->FindBox(Ind(3));
    CRtNode *daughter = m_view->MainTree()->FindBox(Ind(4));
    ASSERT_TRUE(son && daughter);
    m_view->Selection().SelectBox(son, true, false, false, false);
    m_view->Selection().SelectBox(daughter, false, false, false, false);
    m_view->askDeleteType = [](QWidget *) { return 1; };
    int asked = -1;
    m_view->askDeleteRecords = [&](QWidget *, int n) {
        asked = n;
        return false;
    };
    Run(CommandId::EditDelete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(CDataNode::GetRecordCount(0), before) << "Cancel deletes nothing";

    // Confirmed: both records go, in one commit.
    m_view->askDeleteRecords = [&](QWidget *, int n) {
        asked = n;
        return true;
    };
    Run(CommandId::EditDelete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(CDataNode::GetRecordCount(0), before - 2);
}

// The confirmation dialogs: singular texts for one record, the button only
// with the check box ticked, the deletion type's result.
TEST_F(RelTreeItemsTest, ConfirmationDialogs)
{
    CConfirmDelDlg one(1);
    EXPECT_EQ(one.deleteButton->text(), QStringLiteral("Delete Record"));
    EXPECT_TRUE(one.countText->text().startsWith(
        QStringLiteral("The current selection includes 1 Individual record.  If you proceed this record will")));
    EXPECT_EQ(one.understood->text(), QStringLiteral("I understand that 1 record will be deleted"));
    EXPECT_FALSE(one.deleteButton->isEnabled());
    one.understood->click();
    EXPECT_TRUE(one.deleteButton->isEnabled());
    one.understood->click();
    EXPECT_FALSE(one.deleteButton->isEnabled());
    CConfirmDelDlg three(3);
    EXPECT_EQ(three.understood->text(), QStringLiteral("I understand that 3 records will be deleted"));
    EXPECT_TRUE(three.doubtText->text().contains(QStringLiteral("want these records to be deleted")));

    CConfirmDeleteTypeDlg type;
    EXPECT_TRUE(type.itemsButton->isChecked());
    type.recordsButton->setChecked(true);
    static_cast<QDialog &>(type).accept();
    EXPECT_EQ(type.Result(), 1);
}

// The right button's menus: on empty space, on an item, on boxes (marks and
// several boxes), none on a handle, none after a rubber band it ended.
TEST_F(RelTreeItemsTest, ContextMenusFollowTheHit)
{
    const auto texts = [](const QMenu &menu) {
        QStringList out;
        for (QAction *a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    QStringList shown, greyed;
    int menus = 0;
    m_view->runContextMenu = [&](QMenu &menu, QPoint) {
        ++menus;
        shown = texts(menu);
        greyed.clear();
        for (QAction *a : menu.actions())
            if (!a->isSeparator() && !a->isEnabled())
                greyed << a->text();
    };
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(2000, 2000)));
    EXPECT_EQ(shown, (QStringList{"Copy", "Paste", "-", "Insert into Diagram", "Diagram Root...", "-",
                                  "Sundry Colours...", "Diagram Options..."}));
    // A diagram of drawn items only still takes a root (its text boxes'
    // data comes from it).
    EXPECT_TRUE(greyed.isEmpty()) << greyed.join(QLatin1Char(',')).toStdString();

    // An item: selected by the press; Refresh only for items with text.
    CRtLayer *x = AddRect(0, 200);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(100, 150)));
    EXPECT_TRUE(x->IsSelected());
    EXPECT_EQ(shown, (QStringList{"Copy", "Paste", "-", "Order", "Grouping", "-", "Format..."}));
    auto inner = std::make_unique<CRtItemGroup>();
    auto text = std::make_unique<CRtItemText>();
    text->rect = RtRect{-600, 200, -400, 100};
    inner->AppendChild(std::move(text));
    auto outer = std::make_unique<CRtItemGroup>();
    outer->AppendChild(std::move(inner));
    m_view->Selection().AddItem(std::move(outer));
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(-500, 150)));
    EXPECT_TRUE(shown.contains(QStringLiteral("Refresh"))) << "a text box inside a nested group";

    // A selected item's size handle: no menu.
    Select({x});
    const int before = menus;
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(x->GetRect().right, x->GetRect().bottom)));
    EXPECT_EQ(menus, before) << "a size handle opens no menu";

    // The reduced menu of a book's chart-page selection.
    m_view->ItemCommands().SetPrintCopy(true);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(2000, 2000)));
    EXPECT_EQ(shown, (QStringList{"Sundry Colours...", "Diagram Options..."}));
    m_view->ItemCommands().SetPrintCopy(false);

    // Boxes: an unselected box is selected alone; marks decide "Mark".
    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *son = m_view->MainTree()->FindBox(Ind(3));
    CRtNode *daughter = m_view->MainTree()->FindBox(Ind(4));
    const auto centre = [&](CRtNode *box) {
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        return m_view->Selection().BoxCentreClient(*box);
    };
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, centre(son));
    ASSERT_EQ(m_view->SelectedBoxes(), (std::vector<CRtNode *>{son}));
    ASSERT_GE(shown.size(), 18);
    EXPECT_EQ(shown.front(), QStringLiteral("Autosize Box"));
    EXPECT_EQ(shown.back(), QStringLiteral("Properties..."));
    const auto actionOf = [](QMenu &menu, const QString &text) -> QAction * {
        for (QAction *a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QAction *mark = nullptr;
    m_view->runContextMenu = [&](QMenu &menu, QPoint) {
        shown = texts(menu);
        mark = actionOf(menu, QStringLiteral("Mark"));
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(mark->isChecked());
        mark->trigger();
    };
    m_view->Selection().SelectBox(daughter, false, false, false, false);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, centre(son));
    EXPECT_EQ(m_view->SelectedBoxes().size(), 2u) << "a selected box keeps the selection";
    EXPECT_TRUE((son->flags & kBoxMarked) && (daughter->flags & kBoxMarked)) << "Mark marks every box";
    m_view->runContextMenu = [&](QMenu &menu, QPoint) {
        shown = texts(menu);
        QAction *m = actionOf(menu, QStringLiteral("Mark"));
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isChecked());
        EXPECT_FALSE(actionOf(menu, QStringLiteral("Properties..."))->isEnabled());
        EXPECT_FALSE(actionOf(menu, QStringLiteral("Close Branch"))->isEnabled());
        m->trigger();
    };
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, centre(son));
    EXPECT_FALSE((son->flags & kBoxMarked) || (daughter->flags & kBoxMarked)) << "checked Mark unmarks";

    // A right button that ended a rubber band opens no menu.
    menus = 0;
    m_view->runContextMenu = [&](QMenu &, QPoint) { ++menus; };
    m_view->ToggleToolMode(CRelTreeView::kToolDragSelect);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(3000, 3000)));
    QTest::mouseMove(Port(), At(QPoint(3100, 2900)));
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(3100, 2900)));
    EXPECT_EQ(menus, 0);
}

// The rows of the three menus and their sub-menus, in order: the box menu
// (with moving on and hidden boxes shown), the item menu's Order and
// Grouping, the diagram menu's Insert into Diagram.
TEST_F(RelTreeItemsTest, ContextMenuRowsInOrder)
{
    // Texts, "-" for a separator; a sub-menu's rows follow its title in [].
    const std::function<QStringList(const QMenu &)> rows = [&rows](const QMenu &menu) {
        QStringList out;
        for (QAction *a : menu.actions()) {
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->menu())
                out << QStringLiteral("[") + rows(*a->menu()).join(QLatin1Char('|')) + QStringLiteral("]");
        }
        return out;
    };
    QStringList shown;
    m_view->runContextMenu = [&](QMenu &menu, QPoint) { shown = rows(menu); };

    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(2000, 2000)));
    EXPECT_EQ(shown, (QStringList{"Copy", "Paste", "-", "Insert into Diagram",
                                  "[Ancestor Tree...|Descendant Tree...|Ancestor && Descendant Tree...|"
                                  "All Relatives Tree...|-|Fan Chart...|-|Text Box|Picture...|-|Rectangle|"
                                  "Rounded Rectangle|Ellipse|Polygon|-|Line|Multi-Segment Line|Pie Shape|"
                                  "Pie Shape with Text|Arrow|-|Freehand]",
                                  "Diagram Root...", "-", "Sundry Colours...", "Diagram Options..."}));

    AddRect(0, 200);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(100, 150)));
    EXPECT_EQ(shown, (QStringList{"Copy", "Paste", "-", "Order",
                                  "[Bring to Front|Send to Back|Bring Forward|Send Backward]", "Grouping",
                                  "[Group|Ungroup]", "-", "Format..."}));

    Load(ItemsFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *son = m_view->MainTree()->FindBox(Ind(3));
    ASSERT_NE(son, nullptr);
    const auto centre = [&](CRtNode *box) {
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        return m_view->Selection().BoxCentreClient(*box);
    };
    const QStringList boxRows{"Autosize Box", "Align With Others in Same Row", "Box Size Affects Row Size",
                              "Attach to Row", "Keep Near Parents", "-", "Expand Branch (one level)",
                              "Expand Branch (all levels)", "Close Branch", "Select Branch Boxes", "-", "Hide",
                              "Mark", "-", "Order", "[Bring to Front|Send to Back|Bring Forward|Send Backward]",
                              "Format...", "-", "Properties..."};
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, centre(son));
    EXPECT_EQ(shown, boxRows);

    // Moving branches puts Reset Branch Moves first; shown hidden boxes
    // make Hide read "Hidden".
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    m_view->BoxCommands().SetShowHiddenBoxes(true);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, centre(son));
    QStringList expected = QStringList{"Reset Branch Moves", "-"} + boxRows;
    expected[expected.indexOf(QStringLiteral("Hide"))] = QStringLiteral("Hidden");
    EXPECT_EQ(shown, expected);
}

// "Properties..." in an item's menu: only a text about a chosen person (also
// inside a group) offers it, and it asks for that person's properties; a
// base person deleted since leaves it out.
TEST_F(RelTreeItemsTest, ItemPropertiesShowTheLinkedPerson)
{
    Load(ItemsFamily());
    std::vector<CRecordNode *> asked;
    QObject::connect(m_view.get(), &CRelTreeView::recordPropertiesRequested, m_view.get(),
            [&asked](CRecordNode *record) { asked.push_back(record); });
    QMenu *opened = nullptr;
    QStringList shown;
    m_view->runContextMenu = [&](QMenu &menu, QPoint) {
        shown.clear();
        for (QAction *a : menu.actions())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!menu.actions().isEmpty() && menu.actions().last()->text() == QStringLiteral("Properties..."))
            menu.actions().last()->trigger();
        opened = &menu;
    };
    auto about = std::make_unique<CRtItemText>();
    about->rect = RtRect{0, 200, 300, 100};
    about->basePersonId = 3;
    auto group = std::make_unique<CRtItemGroup>();
    group->AppendChild(std::move(about));
    m_view->Selection().AddItem(std::move(group));
    auto plain = std::make_unique<CRtItemText>();
    plain->rect = RtRect{1000, 200, 1300, 100};
    m_view->Selection().AddItem(std::move(plain));

    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(150, 150)));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList{"-", "Properties..."}));
    EXPECT_EQ(asked, (std::vector<CRecordNode *>{Ind(3)}));

    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(1150, 150)));
    EXPECT_FALSE(shown.contains(QStringLiteral("Properties..."))) << "a text about no one";

    Ind(3)->SetFlag(kNodeDeleted);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, At(QPoint(150, 150)));
    Ind(3)->ClearFlag(kNodeDeleted);
    EXPECT_FALSE(shown.contains(QStringLiteral("Properties..."))) << "a base person deleted since";
    EXPECT_EQ(asked.size(), 1u);
}

// The rescaling sizes of a page-grid corner drag and the scale text.
TEST_F(RelTreeItemsTest, PageDragSizesAndScale)
{
    QPoint mouse(2 * 1200, -5000);
    int w = 0, h = 0;
    CRelTreeItemCommands::ConstrainPageDrag(0, 0, &mouse, &w, &h, 2, 0, 2400, 3000);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 1500);
    EXPECT_EQ(mouse.x(), 2400);
    EXPECT_EQ(m_view->ItemCommands().ScaleForPageSize(1200, 1500, 2400, 3000, 300, 300), 20000);
    EXPECT_EQ(CRelTreeItemCommands::ScaleText(20000), QStringLiteral("Scale: 200%"));
    EXPECT_EQ(CRelTreeItemCommands::ScaleText(12345), QStringLiteral("Scale: 123.45%"));
    EXPECT_EQ(CRelTreeItemCommands::ScaleText(12340), QStringLiteral("Scale: 123.4%"));
}

// The Format sheet's Shape page: degrees to tenths (360 is 0, 45.56 is 455),
// a rotation the items disagree on opens blank and, left blank, keeps each
// item's own; a lock ticked goes to every item.
TEST_F(RelTreeItemsTest, ShapePageRotationAndLocks)
{
    const struct
    {
        const char *text;
        int tenths;
    } cases[] = {{"360", 0}, {"45.56", 455}, {"0", 0}, {"90", 900}, {"-1", -1}, {"361", -1}, {"abc", -1}, {"", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CRtFmtPageShape::ParseRotation(QString::fromLatin1(c.text)), c.tenths) << c.text;

    auto *x = AddRect(0, 0);
    auto *y = AddRect(300, 0);
    x->rotation = 100;
    y->rotation = 200;
    y->lockPosition = true;
    {
        CRtFormatDlg dlg({x, y});
        ASSERT_TRUE(dlg.HasPage(kFmtPageShape));
        CRtFmtPageShape *page = dlg.ShapePage();
        EXPECT_TRUE(page->rotationEdit->text().isEmpty());
        EXPECT_EQ(page->positionCheck->checkState(), Qt::PartiallyChecked);
        page->aspectCheck->click();
        ASSERT_TRUE(dlg.Apply());
    }
    EXPECT_EQ(x->rotation, 100);
    EXPECT_EQ(y->rotation, 200);
    EXPECT_TRUE(x->lockAspect && y->lockAspect);
    EXPECT_FALSE(x->lockPosition);
    EXPECT_TRUE(y->lockPosition) << "a lock left indeterminate keeps each item's own";

    CRtFormatDlg dlg({x, y});
    dlg.ShapePage()->rotationEdit->setText(QStringLiteral("45.56"));
    emit dlg.ShapePage()->rotationEdit->textEdited(QStringLiteral("45.56"));
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(x->rotation, 455);
    EXPECT_EQ(y->rotation, 455);
    CUtMessageScript script({kIdOk});
    dlg.ShapePage()->rotationEdit->setText(QStringLiteral("400"));
    EXPECT_FALSE(dlg.Apply());
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(x->rotation, 455) << "a refused value changes nothing";
}

// The rotation's up-down arrows: whole degrees within 0 to 360; from a mixed
// (blank) field they start at 0 and make the rotation apply to every item.
TEST_F(RelTreeItemsTest, ShapePageRotationArrows)
{
    auto *x = AddRect(0, 0);
    auto *y = AddRect(300, 0);
    x->rotation = 100;
    y->rotation = 200;
    CRtFormatDlg dlg({x, y});
    CRtFmtPageShape *page = dlg.ShapePage();
    ASSERT_TRUE(page->rotationEdit->text().isEmpty());
    page->rotationUp->click();
    EXPECT_EQ(page->rotationEdit->text(), QStringLiteral("1"));
    page->rotationDown->click();
    page->rotationDown->click();
    EXPECT_EQ(page->rotationEdit->text(), QStringLiteral("0")) << "no lower than 0";
    page->rotationEdit->setText(QStringLiteral("359.5"));
    page->rotationUp->click();
    page->rotationUp->click();
    EXPECT_EQ(page->rotationEdit->text(), QStringLiteral("360")) << "no higher than 360";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(page->rotationEdit, &down);
    EXPECT_EQ(page->rotationEdit->text(), QStringLiteral("359"));
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(x->rotation, 3590);
    EXPECT_EQ(y->rotation, 3590);
}

// A person shown in two boxes (cousins' marriage: the shared grandparents
// appear above both parents) and selected in both is deleted once.
TEST_F(RelTreeItemsTest, RecordShownTwiceIsDeletedOnce)
{
    Ged g;
    for (int i = 0; i < 9; ++i)
        g.AddPerson(i % 2);   // 1-9
    // 1 and 2 are the shared grandparents; 3 and 4 their sons; 5 and 6 the
    // sons' wives; 7 (son of 3) married 8 (daughter of 4); 9 their child.
    const int top = g.AddFamily(1, 2);
    g.AddChild(top, 3);
    g.people[4].sex = 0;
    g.AddChild(top, 4);
    const int a = g.AddFamily(3, 6);
    const int b = g.AddFamily(4, 5);
    g.people[7].sex = 0;
    g.people[8].sex = 1;
    g.AddChild(a, 7);
    g.AddChild(b, 8);
    const int c = g.AddFamily(7, 8);
    g.AddChild(c, 9);
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(9), nullptr, true, kKindAncestors));
    std::vector<CRtNode *> boxes;
    for (CRtTree *tree : m_view->MainTree()->treeList)
        tree->ForEachBox([&](CRtNode *n) {
            if (n->GetRecord() == Ind(1) && n->visible)
                boxes.push_back(n);
        });
    ASSERT_EQ(boxes.size(), 2u) << "the grandfather shows twice";
    m_view->Selection().SelectBox(boxes[0], true, false, false, false);
    m_view->Selection().SelectBox(boxes[1], false, false, false, false);
    const int before = CDataNode::GetRecordCount(0);
    m_view->askDeleteType = [](QWidget *) { return 1; };
    int asked = -1;
    m_view->askDeleteRecords = [&](QWidget *, int n) {
        asked = n;
        return true;
    };
    Run(CommandId::EditDelete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CDataNode::GetRecordCount(0), before - 1);
}

// The right button on a page-grid corner: dragging one column's corner to
// twice its distance makes the pages twice as wide, and the scale half,
// when the button is released; Esc keeps scale and origin, and no menu
// follows either drag.
TEST_F(RelTreeItemsTest, RightDragOfAPageCornerRescales)
{
    Ged g = ItemsFamily();
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->Geometry().SetShowPageBoundaries(true, false);
    m_view->Geometry().SetZoomPercent(2500);
    int menus = 0;
    m_view->runContextMenu = [&](QMenu &, QPoint) { ++menus; };
    QPoint topLeft;
    int rows = 0, cols = 0;
    m_view->Geometry().GetPageGrid(&topLeft, &rows, &cols);
    const int w = m_view->PageLogWidth();
    const int scale = m_view->Options().scaling;
    const QPoint corner = At(topLeft + QPoint(w, 0));
    const QPoint twice = At(topLeft + QPoint(2 * w, 0));

    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, corner);
    QTest::mouseMove(Port(), twice);
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, twice);
    EXPECT_EQ(m_view->Options().scaling, scale);
    EXPECT_EQ(menus, 0);

    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    const CTreeOpts savedDefaults = defaults;
    defaults.pageXOrigin = topLeft.x() - 777;
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, corner);
    QTest::mouseMove(Port(), (corner + twice) / 2);
    QTest::mouseMove(Port(), twice);
    QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, twice);
    EXPECT_EQ(menus, 0);
    const RtPrintableArea &area = m_view->Geometry().Printable();
    const int pageH = (area.height * 2 * w + area.width / 2) / area.width;
    EXPECT_NEAR(m_view->Options().scaling,
                m_view->ItemCommands().ScaleForPageSize(2 * w, pageH, area.width, area.height, 300, 300), scale / 100)
        << "the mouse lands on a pixel, a few units off the corner";
    EXPECT_NEAR(m_view->Options().scaling, scale / 2, scale / 50);
    EXPECT_EQ(m_view->Options().pageXOrigin, topLeft.x());
    EXPECT_EQ(m_view->Options().pageYOrigin, topLeft.y());
    EXPECT_EQ(defaults.pageXOrigin, topLeft.x()) << "the page origin becomes the next diagram's";
    EXPECT_TRUE(m_view->IsEdited());
    defaults = savedDefaults;
}

// A text box without a base person of its own shows the diagram root's
// data; one with a base person shows that person's.
TEST_F(RelTreeItemsTest, TextBoxShowsTheDiagramRootsData)
{
    Ged g = ItemsFamily();
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(3), nullptr, true, kKindDescendants));
    RegisterQueryServices();   // the template engine of texts
    struct Unregister
    {
        ~Unregister() { UnregisterQueryServices(); }
    } unregister;
    auto made = std::make_unique<CRtItemText>();
    made->rect = RtRect{0, 200, 600, 0};
    made->SetText(QStringLiteral("<%INDI.NAME%>"));
    auto *text = static_cast<CRtItemText *>(m_view->Selection().AddItem(std::move(made)));
    m_view->viewport()->grab();
    EXPECT_TRUE(text->ExpandedText().contains(QStringLiteral("N3"))) << text->ExpandedText().toStdString();
    // A base person of its own wins.
    text->basePersonId = 4;
    EXPECT_TRUE(text->ExpandedText().contains(QStringLiteral("N4"))) << text->ExpandedText().toStdString();
}

// Picture...: the chosen file at its natural size (300 dots per inch at the
// least) in the middle of the window, in front and not selected; a file
// that is no picture gives the loader's message and no item.
TEST_F(RelTreeItemsTest, InsertPictureAtItsNaturalSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(11811);   // 300 dpi
    image.setDotsPerMeterY(11811);
    const QString good = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(good));
    const QString bad = dir.filePath(QStringLiteral("q.xyz"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    AddRect(0, 0);
    QString chosen = good;
    m_view->askPictureFile = [&](QWidget *) { return chosen; };
    Run(CommandId::DrawImage);
    ASSERT_EQ(m_view->CountLayers(), 2);
    CRtLayer *pic = m_view->GetLayerAt(0);
    ASSERT_EQ(pic->Kind(), kLayerPicture);
    EXPECT_FALSE(pic->IsSelected());
    EXPECT_EQ(pic->GetRect().Width(), 120 * m_view->LogicalDpi() / 300);
    EXPECT_EQ(pic->GetRect().Height(), 60 * m_view->LogicalDpi() / 300);
    const QSize c = m_view->ClientSize();
    const QPoint centre = Logical(QPoint(c.width() / 2, c.height() / 2));
    EXPECT_NEAR(pic->GetRect().CentreX(), centre.x(), 2);
    EXPECT_TRUE(m_view->IsEdited());

    chosen = bad;
    CUtMessageScript script({kIdOk});
    Run(CommandId::DrawImage);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("Unable to load picture.  Format not recognised."));
    EXPECT_EQ(m_view->CountLayers(), 2);
    chosen.clear();
    Run(CommandId::DrawImage);
    EXPECT_EQ(m_view->CountLayers(), 2) << "Cancel does nothing";

    // Without the hook the program's file prompt asks: a script answers it
    // (no real file chooser opens), and its Cancel inserts nothing.
    m_view->askPictureFile = nullptr;
    {
        CUtDialogScript files({good, QString()});
        Run(CommandId::DrawImage);
        EXPECT_EQ(m_view->CountLayers(), 3);
        Run(CommandId::DrawImage);
        EXPECT_EQ(m_view->CountLayers(), 3) << "Cancel does nothing";
    }
}

// The handles of a selected item show over the items in front of it; a
// picture of the diagram (as exported or printed) shows no handles at all.
TEST_F(RelTreeItemsTest, HandlesShowOverItemsInFrontAndNeverInPictures)
{
    CRtLayerRect *under = AddRect(0, 0, 400, 200);
    CRtLayerRect *over = AddRect(300, 50, 300, 300);   // covers the right edge of the first
    over->fillColour = 0x0000ff;                        // red
    ASSERT_EQ(Layers().front(), over) << "the second stands in front";
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), green = qRgb(0, 255, 0);
    auto count = [](const QImage &img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    };
    const QPoint rightMiddle = At(QPoint(400, -100));   // a handle of the first, under the second
    Select({});
    m_view->viewport()->repaint();
    EXPECT_EQ(LindorelTest::GrabImage(m_view->viewport()).pixel(rightMiddle), red);
    Select({under});
    m_view->viewport()->repaint();
    const QImage screen = LindorelTest::GrabImage(m_view->viewport());
    EXPECT_EQ(screen.pixel(rightMiddle), white);
    EXPECT_GT(count(screen, green), 0) << "the rotation handle";

    RtExportRequest request;
    request.actualSize = true;
    request.background = false;
    const QImage picture = m_view->Painter().RenderExportPicture(request);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(count(picture, red), 0);
    EXPECT_EQ(count(picture, green), 0) << "no rotation handle in the picture";
    EXPECT_TRUE(under->IsSelected()) << "the selection stays";
    m_view->viewport()->repaint();
    EXPECT_EQ(LindorelTest::GrabImage(m_view->viewport()).pixel(rightMiddle), white) << "the screen shows handles again";
}

// The Delete key runs the Edit menu's Delete on the selection: selected items
// go after the question, unselected ones stay, and with nothing selected the
// key asks nothing.
TEST_F(RelTreeItemsTest, DeleteKeyDeletesTheSelection)
{
    CRtLayer *kept = AddRect(0, 0);
    CRtLayer *gone = AddRect(300, 0);
    m_view->setFocus();
    {
        m_view->Selection().ClearSelection();
        CUtMessageScript script({kIdOk});
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        EXPECT_EQ(script.Count(), 0);
        EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{gone, kept}));
    }
    {
        Select({gone});
        CUtMessageScript script({kIdCancel});
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{gone, kept})) << "Cancel keeps the item";
    }
    {
        Select({gone});
        CUtMessageScript script({kIdOk});
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("Delete selected items?")));
        EXPECT_EQ(Layers(), (std::vector<CRtLayer *>{kept}));
        EXPECT_TRUE(m_view->IsEdited());
    }
}
