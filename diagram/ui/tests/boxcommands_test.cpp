// The Diagram Window's box and branch commands on small diagrams, the
// orientation-aware drawing primitives, the zig-zag connector, rectangle
// handles and the zoom level dialog.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/treedraw.h"
#include "diagram/ui/zoomleveldlg.h"
#include "diagram/ui/boxfeaturesdlg.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/startup.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rtpicture.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/undolog.h"
#include "testing/diagramfixture.h"
#include "ui/colourchooser.h"
#include "ui/commands/commandids.h"

#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace C = CommandId;
using DiagramTest::Ged;

// ---------------------------------------------------------------------------
// Drawing primitives

TEST(TreeDraw, MapsPointsAndRectanglesByOrientation)
{
    const struct
    {
        int orientation;
        QPoint point;
        RtRect rect;   // of the tree-space rectangle (left 0, top 100, right 40, bottom 0)
    } cases[] = {
        {0, {10, 20}, {0, 100, 40, 0}},
        {1, {-20, -10}, {-100, 0, 0, -40}},
        {2, {20, -10}, {0, 0, 100, -40}},
        {3, {10, -20}, {0, 0, 40, -100}},
        {7, {10, 20}, {0, 100, 40, 0}},   // unknown orientation: unmapped
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation);
        const CTreeDraw draw(c.orientation);
        EXPECT_EQ(draw.MapPoint(QPoint(10, 20)), c.point);
        const RtRect r = draw.MapRect(RtRect{0, 100, 40, 0});
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_GT(r.top, r.bottom) << "top stays above bottom";
        EXPECT_LT(r.left, r.right);
        // The engine's orientation maps alike.
        CRtOrientation o;
        o.orientation = draw.Orientation();
        EXPECT_EQ(o.ToDrawing(QPoint(10, 20)), c.point);
        EXPECT_EQ(draw.UnmapPoint(c.point), QPoint(10, 20));
    }
}

TEST(TreeDraw, PointCountsBoundTheFigures)
{
    const CTreeDraw draw(0);
    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    std::vector<QPoint> pts(30, QPoint(1, -1));
    EXPECT_FALSE(draw.Polyline(painter, pts.data(), 7, true)) << "seven points is too many for a short line";
    EXPECT_TRUE(draw.Polyline(painter, pts.data(), 6, true));
    EXPECT_FALSE(draw.Polyline(painter, pts.data(), 1, true));
    EXPECT_FALSE(draw.Polygon(painter, pts.data(), 22));
    EXPECT_TRUE(draw.Polygon(painter, pts.data(), 21));
    pts.resize(151);
    EXPECT_FALSE(draw.LongPolyline(painter, pts.data(), 151));
    EXPECT_TRUE(draw.LongPolyline(painter, pts.data(), 150));
    // The end point painted: back over the last segment to the start.
    const QPoint two[] = {{0, 0}, {10, 5}};
    const std::vector<QPoint> drawn = draw.PolylinePoints(two, 2, CTreeDraw::kMaxPolyline, true);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], QPoint(0, 0));
    EXPECT_EQ(drawn[1], QPoint(10, -5));
    EXPECT_EQ(drawn[2], QPoint(0, 0));
    EXPECT_EQ(draw.PolylinePoints(two, 2, CTreeDraw::kMaxPolyline, false).size(), 2u);
}

// A rectangle drawn bottom-up lands below the axis, as the table says.
TEST(TreeDraw, BottomUpRectangleIsDrawnBelowTheAxis)
{
    QImage image(60, 260, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, 130);   // diagram y 0 at row 130, y up
    painter.setPen(Qt::NoPen);
    CTreeDraw(3).FillRect(painter, RtRect{10, 100, 50, 0}, QBrush(Qt::black));
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 180), QColor(Qt::black)) << "y = -50";
    EXPECT_EQ(image.pixelColor(30, 80), QColor(Qt::white)) << "y = +50 stays empty";
}

// ---------------------------------------------------------------------------
// Zig-zag and handles

TEST(ZigzagLine, PointsSwingAndStopAtTheEnd)
{
    const struct
    {
        int length, b, a;
        size_t points;
    } cases[] = {{10, 50, 8, 2}, {50, 50, 8, 2}, {51, 50, 8, 3}, {150, 50, 8, 3}, {151, 50, 8, 4},
                 {2 * 148 + 1, 1, 1, 150}, {2 * 149 + 1, 1, 1, 151}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const auto p = CRelTreeBoxCommands::ZigzagPoints(QPoint(0, 0), QPoint(c.length, 0), c.b, c.a);
        ASSERT_EQ(p.size(), c.points);
        EXPECT_EQ(p.front(), QPoint(0, 0));
        EXPECT_EQ(p.back().x(), std::min(c.length, p.back().x())) << "never past the end";
        for (size_t i = 1; i + 1 < p.size(); ++i)
            EXPECT_EQ(std::abs(p[i].y()), c.a);
    }
    // Two points, the second pulled back to the end with y interpolated by
    // MulDiv(A, L, B).
    const auto p = CRelTreeBoxCommands::ZigzagPoints(QPoint(0, 0), QPoint(1, 0), 40, 20);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1], QPoint(1, 1));   // 20 * 1 / 40 rounded up the swing
}

TEST(ZigzagLine, DrawsInOneChunkOrMore)
{
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, 50);
    painter.setPen(QPen(Qt::black, 0));
    CRelTreeBoxCommands::DrawZigzagLine(CTreeDraw(0), painter, 10, 390, 0, 0, 5, 5);
    painter.end();
    // Every column along the line is drawn, and the line swings 5 pixels
    // either way.
    int columns = 0, top = 100, bottom = 0;
    for (int x = 10; x < 390; ++x) {
        bool any = false;
        for (int y = 40; y <= 60; ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                any = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        columns += any;
    }
    EXPECT_EQ(columns, 380);
    EXPECT_EQ(top, 45);
    EXPECT_EQ(bottom, 55);
    EXPECT_EQ(image.pixelColor(395, 50), QColor(Qt::white)) << "nothing past the end";
}

TEST(RectHandles, IndexClockwiseFromTopMiddle)
{
    const RtRect r{0, 100, 200, 0};   // centre (100, 50)
    const int h = 5, t = 40;
    const struct
    {
        QPoint p;
        int index;
        bool rotation;
    } cases[] = {
        {{100, 100}, 0, false}, {{200, 100}, 1, false}, {{200, 50}, 2, false}, {{200, 0}, 3, false},
        {{100, 0}, 4, false},   {{0, 0}, 5, false},     {{0, 50}, 6, false},   {{0, 100}, 7, false},
        {{100, 50}, -1, false}, {{205, 105}, 1, false}, {{206, 100}, -1, false}, {{100, 140}, -1, true},
        {{100, 146}, -1, false}, {{50, 50}, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.p.x()).arg(c.p.y()).toStdString());
        bool rotation = true;
        EXPECT_EQ(CRelTreeBoxCommands::HitTestRectHandles(c.p, r, h, t, &rotation), c.index);
        EXPECT_EQ(rotation, c.rotation);
    }
    EXPECT_EQ(CRelTreeBoxCommands::HitTestRectHandles(QPoint(0, 0), r, h, t, nullptr), 5);
}

TEST(ExtendRange, FirstValueStartsTheRange)
{
    bool started = false;
    int lo = 0, hi = 0;
    CRelTreeBoxCommands::ExtendRange(30, &started, &lo, &hi);
    EXPECT_TRUE(started);
    EXPECT_EQ(lo, 30);
    EXPECT_EQ(hi, 30);
    CRelTreeBoxCommands::ExtendRange(-5, &started, &lo, &hi);
    CRelTreeBoxCommands::ExtendRange(12, &started, &lo, &hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 30);
}

// ---------------------------------------------------------------------------
// Zoom level dialog

TEST(ZoomLevelDialog, ReadsTwoDecimalsAndRefusesZero)
{
    CZoomLevelDlg dlg;
    dlg.m_zoom = 12550;
    dlg.show();
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("125.5%"));
    {
        CUtMessageScript script;
        for (const char *bad : {"0", "abc", "  "}) {
            dlg.Edit()->setText(QString::fromLatin1(bad));
            dlg.accept();
            EXPECT_TRUE(dlg.isVisible()) << bad;
        }
        ASSERT_EQ(script.Count(), 3);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Zoom level must be greater than zero."));
    }
    dlg.Edit()->setText(QStringLiteral(" 150.256%"));
    dlg.accept();
    EXPECT_EQ(dlg.m_zoom, 15025);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Commands on a diagram

namespace {

class BoxCommandsTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2500, 3300));
    }

    bool Run(int id) { return m_view->OnBoxCommand(id); }
    bool Enabled(int id, bool *checked = nullptr, QString *text = nullptr)
    {
        bool enabled = false, check = false;
        QString t;
        EXPECT_TRUE(m_view->OnUpdateBoxCommand(id, &enabled, &check, &t));
        if (checked)
            *checked = check;
        if (text)
            *text = t;
        return enabled;
    }
    CRtNode *BoxOf(int person, const CRtNode *after = nullptr) const
    {
        return m_view->MainTree()->FindBox(Ind(person), after);
    }

};

// 1's parents are 2 and 3; 2's parents 4 and 5; 3's parents 4 and 6: person
// 4 stands twice among 1's ancestors.
Ged TwoLinesToOneAncestor()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 1})
        g.AddPerson(sex);
    const int f1 = g.AddFamily(2, 3);
    g.AddChild(f1, 1);
    const int f2 = g.AddFamily(4, 5);
    g.AddChild(f2, 2);
    const int f3 = g.AddFamily(4, 6);
    g.AddChild(f3, 3);
    return g;
}

// A couple (1, 2) with three children 3, 4 and 5.
Ged CoupleWithThreeChildren()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 0})
        g.AddPerson(sex);
    const int f = g.AddFamily(1, 2);
    for (int c : {3, 4, 5})
        g.AddChild(f, c);
    return g;
}

} // namespace

// Hiding the root is refused with the message and changes no selected box,
// also the ones before the root in the selection; other boxes hide and a
// selection of hidden boxes only is not unhidden by Hide Selected Boxes.
TEST_F(BoxCommandsTest, HidingTheRootIsRefused)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *root = m_view->Selection().GetRootBox();
    CRtNode *father = BoxOf(2);
    ASSERT_TRUE(root && father);
    m_view->SelectBox(root, false);
    m_view->SelectBox(father, true);   // the father first in the chain
    {
        CUtMessageScript script;
        ASSERT_TRUE(Run(C::DiagramBoxHidden));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Invalid selection.  You cannot hide the tree root."));
    }
    EXPECT_FALSE(father->flags & kBoxHiddenBox);
    EXPECT_TRUE(father->visible);
    EXPECT_FALSE(m_view->IsEdited());

    m_view->SelectBox(father, false);
    const int shown = m_view->MainTree()->CountVisibleBoxes();
    ASSERT_TRUE(Run(C::DiagramHideSelected));
    EXPECT_TRUE(father->flags & kBoxHiddenBox);
    EXPECT_LT(m_view->MainTree()->CountVisibleBoxes(), shown);
    EXPECT_TRUE(m_view->SelectedBoxes().empty()) << "a box no longer shown leaves the selection";
    EXPECT_TRUE(m_view->IsEdited());

    // Shown again with Show Hidden Boxes, selected, Hide Selected Boxes
    // leaves it hidden; Hidden unhides it.
    ASSERT_TRUE(Run(C::DiagramShowHidden));
    EXPECT_TRUE(father->visible);
    bool checked = false;
    EXPECT_TRUE(Enabled(C::DiagramShowHidden, &checked));
    EXPECT_TRUE(checked);
    m_view->SelectBox(father, false);
    ASSERT_TRUE(Run(C::DiagramHideSelected));
    EXPECT_TRUE(father->flags & kBoxHiddenBox);
    EXPECT_TRUE(Enabled(C::DiagramBoxHidden, &checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(Run(C::DiagramBoxHidden));
    EXPECT_FALSE(father->flags & kBoxHiddenBox);
}

// With Show Hidden Boxes on, a hidden child stays in sight when its parents'
// branch is closed and expanded again, as a hidden ancestor does.
TEST_F(BoxCommandsTest, ShownHiddenChildComesBackWithItsBranch)
{
    Load(CoupleWithThreeChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *father = BoxOf(1), *child = BoxOf(4);
    ASSERT_TRUE(father && child);
    m_view->SelectBox(child, false);
    ASSERT_TRUE(Run(C::DiagramHideSelected));
    ASSERT_FALSE(child->visible);
    ASSERT_TRUE(Run(C::DiagramShowHidden));
    ASSERT_TRUE(child->visible);
    m_view->SelectBox(father, false);
    ASSERT_TRUE(Run(C::DiagramCloseBranch));
    EXPECT_FALSE(child->visible);
    ASSERT_TRUE(Run(C::DiagramExpandOneLevel));
    EXPECT_EQ(father->expansion, kExpShown);
    EXPECT_TRUE(BoxOf(3)->visible);
    EXPECT_TRUE(child->visible);
}

// Find Next Box goes on to the person's next box and wraps round to the
// first; a person with one box gets the message.
TEST_F(BoxCommandsTest, FindNextBoxWraps)
{
    Load(TwoLinesToOneAncestor());
    CRelTreeView::DefaultOptions().dupsCheckFor = false;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *first = BoxOf(4);
    ASSERT_NE(first, nullptr);
    CRtNode *second = BoxOf(4, first);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    m_view->SelectBox(first, false);
    EXPECT_TRUE(Enabled(C::DiagramFindNextBox));
    ASSERT_TRUE(Run(C::DiagramFindNextBox));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->SelectedBoxes().front(), second);
    ASSERT_TRUE(Run(C::DiagramFindNextBox));
    EXPECT_EQ(m_view->SelectedBoxes().front(), first) << "wraps to the first box";

    m_view->SelectBox(BoxOf(1), false);
    CUtMessageScript script;
    ASSERT_TRUE(Run(C::DiagramFindNextBox));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("No other instances found"));
    EXPECT_EQ(m_view->SelectedBoxes().front(), BoxOf(1));
}

// Autosize with one fixed and one autosized box makes both autosize; again,
// it fixes both. Checked only while all autosize; its text follows "Fixed Layout".
TEST_F(BoxCommandsTest, BoxStateTogglesFollowTheWholeSelection)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *a = BoxOf(2), *b = BoxOf(3);
    a->flags |= kBoxFixedSize;
    m_view->SelectBox(a, false);
    m_view->SelectBox(b, true);
    bool checked = true;
    QString text;
    EXPECT_TRUE(Enabled(C::DiagramAutosizeBox, &checked, &text));
    EXPECT_FALSE(checked);
    EXPECT_EQ(text, QStringLiteral("Autosize Box"));
    ASSERT_TRUE(Run(C::DiagramAutosizeBox));
    EXPECT_FALSE(a->flags & kBoxFixedSize);
    EXPECT_FALSE(b->flags & kBoxFixedSize);
    Enabled(C::DiagramAutosizeBox, &checked);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(Run(C::DiagramAutosizeBox));
    EXPECT_TRUE((a->flags & kBoxFixedSize) && (b->flags & kBoxFixedSize));
    EXPECT_FALSE(m_view->IsEdited()) << "box state toggles leave the changed flag";

    // Align: one unaligned box makes both aligned.
    b->flags |= kBoxNotAligned;
    ASSERT_TRUE(Run(C::DiagramAlignInRow));
    EXPECT_FALSE((a->flags | b->flags) & kBoxNotAligned);
    ASSERT_TRUE(Run(C::DiagramAlignInRow));
    EXPECT_TRUE((a->flags & kBoxNotAligned) && (b->flags & kBoxNotAligned));

    m_view->Options().fixedLayout = true;
    Enabled(C::DiagramAutosizeBox, &checked, &text);
    EXPECT_EQ(text, QStringLiteral("Autosize Box (disabled)"));
    EXPECT_FALSE(checked);
    CUtMessageScript script({kIdCancel});
    ASSERT_TRUE(Run(C::DiagramAutosizeBox));
    EXPECT_EQ(script.Count(), 1);
    EXPECT_TRUE(m_view->Options().fixedLayout) << "cancelled";
    EXPECT_TRUE(a->flags & kBoxFixedSize);
}

// Align With Others and Attach to Row change the layout: an un-aligned box
// keeps its drop below the row, an aligned one stands on the row's edge with
// the other children; detaching keeps the box where it is. Both mark the
// diagram changed.
TEST_F(BoxCommandsTest, AlignAndAttachMoveTheBoxByItsRow)
{
    Load(CoupleWithThreeChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *kid = BoxOf(4), *other = BoxOf(5);
    ASSERT_TRUE(kid && other);
    ASSERT_EQ(kid->GetBoxKind(), kBoxFamily);
    auto edge = [](const CRtNode *n) { return n->IsTopAligned() ? n->rect.top : n->rect.bottom; };
    const int rowEdge = edge(other);
    ASSERT_EQ(edge(kid), rowEdge);
    static_cast<CRtNodeFam *>(kid)->set->rowOffset = 40;   // as a drag leaves it
    m_view->SelectBox(kid, false);

    bool checked = false;
    EXPECT_TRUE(Enabled(C::DiagramAlignInRow, &checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(Run(C::DiagramAlignInRow));
    EXPECT_TRUE(m_view->IsEdited());
    Enabled(C::DiagramAlignInRow, &checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(kid->RowDrop(), 40);
    EXPECT_EQ(edge(kid), rowEdge - 40) << "the un-aligned box keeps its drop";
    EXPECT_EQ(edge(other), rowEdge);

    m_view->SetEdited(false);
    ASSERT_TRUE(Run(C::DiagramAttachToRow));
    EXPECT_TRUE(m_view->IsEdited());
    EXPECT_FALSE(kid->IsAttached());
    EXPECT_TRUE(other->IsAttached()) << "each child stands in a set of its own";
    Enabled(C::DiagramAttachToRow, &checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(edge(kid), rowEdge - 40) << "the detached box stays";
    ASSERT_TRUE(Run(C::DiagramAttachToRow));
    EXPECT_TRUE(kid->IsAttached());

    ASSERT_TRUE(Run(C::DiagramAlignInRow));
    Enabled(C::DiagramAlignInRow, &checked);
    EXPECT_TRUE(checked);
    EXPECT_EQ(kid->RowDrop(), 0);
    EXPECT_EQ(edge(kid), edge(other)) << "aligned with the others in its row";
}

// Marks: Mark/Unmark marks all when one is unmarked, else unmarks; Select
// Marked Boxes selects exactly the marked ones; Clear All Marks clears.
TEST_F(BoxCommandsTest, MarksAndSelections)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *a = BoxOf(2), *b = BoxOf(3);
    a->flags |= kBoxMarked;
    m_view->SelectBox(a, false);
    m_view->SelectBox(b, true);
    ASSERT_TRUE(Run(C::DiagramMarkBoxes));
    EXPECT_TRUE((a->flags & kBoxMarked) && (b->flags & kBoxMarked));
    EXPECT_TRUE(Enabled(C::DiagramClearSelectedMarks));
    ASSERT_TRUE(Run(C::DiagramMarkBoxes));
    EXPECT_FALSE((a->flags | b->flags) & kBoxMarked);
    EXPECT_FALSE(Enabled(C::DiagramClearSelectedMarks));

    b->flags |= kBoxMarked;
    ASSERT_TRUE(Run(C::DiagramSelectMarked));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 1u);
    EXPECT_EQ(m_view->SelectedBoxes().front(), b);

    const int shown = m_view->MainTree()->CountVisibleBoxes();
    ASSERT_TRUE(Run(C::DiagramInvertSelection));
    EXPECT_EQ(int(m_view->SelectedBoxes().size()), shown - 1);
    EXPECT_FALSE(b->selected);
    ASSERT_TRUE(Run(C::DiagramSelectAllBoxes));
    EXPECT_EQ(int(m_view->SelectedBoxes().size()), shown);

    ASSERT_TRUE(Run(C::DiagramClearAllMarks));
    EXPECT_FALSE(b->flags & kBoxMarked);
}

// Expanding all levels of a box whose branches are all open reports it and
// changes nothing; closing then expanding opens them again; closing asks
// for the buttons first when they are off, and Cancel leaves everything.
TEST_F(BoxCommandsTest, BranchesOpenAndClose)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *father = BoxOf(2);
    m_view->SelectBox(father, false);
    if (father->expansion == kExpShown) {
        CUtMessageScript script;
        ASSERT_TRUE(Run(C::DiagramExpandAllLevels));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("No unexpanded branches found."));
    }
    const int shown = m_view->MainTree()->CountVisibleBoxes();
    EXPECT_TRUE(Enabled(C::DiagramCloseBranch));
    ASSERT_TRUE(Run(C::DiagramCloseBranch));
    EXPECT_EQ(father->expansion, kExpHidden);
    EXPECT_LT(m_view->MainTree()->CountVisibleBoxes(), shown);
    EXPECT_TRUE(m_view->BranchesToggled());
    EXPECT_FALSE(Enabled(C::DiagramCloseBranch));
    EXPECT_TRUE(Enabled(C::DiagramExpandOneLevel));
    ASSERT_TRUE(Run(C::DiagramExpandAllLevels));
    EXPECT_EQ(father->expansion, kExpShown);
    EXPECT_EQ(m_view->MainTree()->CountVisibleBoxes(), shown);

    m_view->Options().showExpansionButtons = 0;
    CUtMessageScript script({kIdCancel});
    ASSERT_TRUE(Run(C::DiagramCloseBranch));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("Expansion buttons will be displayed."));
    EXPECT_EQ(father->expansion, kExpShown);
    EXPECT_EQ(m_view->Options().showExpansionButtons, 0);
}

// Sizes: the selected boxes take the smallest height; Reset Row Heights
// waits for Make All Rows the Same Height, which also ends Avoid Page
// Boundaries; hidden boxes only change no size.
TEST_F(BoxCommandsTest, BoxAndRowSizes)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *a = BoxOf(2), *b = BoxOf(3);
    const int h = b->rect.Height();
    a->rect.bottom = a->rect.top - (h + 40);
    m_view->SelectBox(a, false);
    EXPECT_FALSE(Enabled(C::DiagramSelectedSameHeightMin)) << "two boxes needed";
    m_view->SelectBox(b, true);
    ASSERT_TRUE(Run(C::DiagramSelectedSameHeightMin));
    EXPECT_EQ(a->rect.Height(), h);
    EXPECT_TRUE((a->flags & kBoxFixedSize) && (b->flags & kBoxFixedSize));
    EXPECT_TRUE(m_view->IsEdited());
    ASSERT_TRUE(Run(C::DiagramSelectedSameWidthMax));
    EXPECT_EQ(a->rect.Width(), b->rect.Width());

    QString text;
    EXPECT_FALSE(Enabled(C::DiagramResetRowHeights, nullptr, &text));
    EXPECT_EQ(text, QStringLiteral("Reset Row Heights"));
    m_view->SetAvoidPageBoundaries(true);
    ASSERT_TRUE(Run(C::DiagramRowsSameHeight));
    EXPECT_GT(m_view->UniformRowHeight(), 0);
    EXPECT_FALSE(m_view->AvoidsPageBoundaries());
    EXPECT_TRUE(Enabled(C::DiagramResetRowHeights));
    ASSERT_TRUE(Run(C::DiagramResetRowHeights));
    EXPECT_EQ(m_view->UniformRowHeight(), 0);

    Enabled(C::DiagramAllBoxesSameHeight, nullptr, &text);
    EXPECT_EQ(text, QStringLiteral("Make All Boxes the Same Height"));
    ASSERT_TRUE(Run(C::DiagramResetBoxSizes));
    EXPECT_FALSE(a->flags & kBoxFixedSize);
}

// Move Down on the first child puts it after the second in the family's
// record, as one undo step; Move Up on the first is disabled.
TEST_F(BoxCommandsTest, MoveSiblingChangesTheRecordedOrder)
{
    Load(CoupleWithThreeChildren());
    CFamRec *family = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_NE(family, nullptr);
    ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(family, true, kKindDescendants));
    CRtNode *first = BoxOf(3);
    ASSERT_NE(first, nullptr);
    m_view->SelectBox(first, false);
    EXPECT_FALSE(Enabled(C::MoveUp));
    ASSERT_TRUE(Enabled(C::MoveDown));
    const bool was = CUndoLog::SetRecordingOn(true);
    ASSERT_TRUE(Run(C::MoveDown));
    CUndoLog::SetRecordingOn(was);
    EXPECT_EQ(family->GetNextChild(nullptr), Ind(4));
    EXPECT_EQ(family->GetNextChild(Ind(4)), Ind(3));
    EXPECT_EQ(family->GetNextChild(Ind(3)), Ind(5));
}

// ---------------------------------------------------------------------------
// Box features dialog and Override Box Features

// Boxes with different fills open with Box Fill indeterminate; left so, each
// box keeps its own fill while a line set in the dialog reaches both; one
// shared set serves boxes whose features end equal.
TEST_F(BoxCommandsTest, OverrideKeepsMixedGroupsPerBox)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *a = BoxOf(2), *b = BoxOf(3);
    CTO_AccentSet red, blue;
    red.DisableAll();
    red.enabled[kFeatFill] = true;
    red.fillColour = qRgb(255, 0, 0);
    blue = red;
    blue.fillColour = qRgb(0, 0, 255);
    for (auto [box, set] : {std::pair{a, &red}, std::pair{b, &blue}}) {
        box->settings = std::make_unique<CRtBoxSettings>();
        box->settings->ownFeatures = m_view->BoxCommands().InternOverrideSet(*set);
    }
    EXPECT_EQ(m_view->BoxCommands().CountOverrideSets(), 2);
    m_view->SelectBox(b, false);
    m_view->SelectBox(a, true);

    CBoxFeaturesDlg dlg;
    m_view->BoxCommands().FillOverrideDialog(dlg);
    EXPECT_TRUE(dlg.m_mixed[CBoxFeaturesDlg::kMixFill]);
    EXPECT_FALSE(dlg.m_mixed[CBoxFeaturesDlg::kMixLine]);
    dlg.Prepare();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Override Box Features"));
    EXPECT_EQ(dlg.GroupCheck(kFeatFill)->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dlg.IconGroup()->isHidden());
    EXPECT_FALSE(dlg.PictureGroup()->isHidden());
    dlg.GroupCheck(kFeatLine)->click();
    ASSERT_TRUE(dlg.Save());
    dlg.m_features.lineColour = qRgb(0, 128, 0);
    m_view->BoxCommands().ApplyOverrideDialog(dlg);

    ASSERT_TRUE(a->settings && a->settings->ownFeatures && b->settings && b->settings->ownFeatures);
    EXPECT_EQ(a->settings->ownFeatures->fillColour, qRgb(255, 0, 0));
    EXPECT_EQ(b->settings->ownFeatures->fillColour, qRgb(0, 0, 255));
    EXPECT_TRUE(a->settings->ownFeatures->enabled[kFeatLine]);
    EXPECT_EQ(b->settings->ownFeatures->lineColour, qRgb(0, 128, 0));
    EXPECT_EQ(m_view->BoxCommands().CountOverrideSets(), 2) << "the old sets were released";
    EXPECT_TRUE(m_view->IsEdited());

    // The same fill for both: one shared set.
    CBoxFeaturesDlg same;
    m_view->BoxCommands().FillOverrideDialog(same);
    same.Prepare();
    same.GroupCheck(kFeatFill)->click();   // indeterminate -> unchecked, not mixed
    EXPECT_EQ(same.GroupCheck(kFeatFill)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(same.m_mixed[CBoxFeaturesDlg::kMixFill]);
    same.GroupCheck(kFeatFill)->click();
    ASSERT_TRUE(same.Save());
    same.m_features.fillColour = qRgb(9, 9, 9);
    m_view->BoxCommands().ApplyOverrideDialog(same);
    EXPECT_EQ(a->settings->ownFeatures, b->settings->ownFeatures);
    EXPECT_EQ(m_view->BoxCommands().CountOverrideSets(), 1);

    // Every group off: the boxes drop their override.
    CBoxFeaturesDlg none;
    m_view->BoxCommands().FillOverrideDialog(none);
    none.Prepare();
    for (int f = kFeatTextColour; f <= kFeatShadow; ++f)
        none.GroupCheck(f)->setChecked(false);
    ASSERT_TRUE(none.Save());
    m_view->BoxCommands().ApplyOverrideDialog(none);
    EXPECT_FALSE(a->settings);
    EXPECT_FALSE(b->settings);
    EXPECT_EQ(m_view->BoxCommands().CountOverrideSets(), 0);
}

// Picture preferences read as numbers ("None" 0, negatives 0); "<no shadow>"
// hides the shadow's size; the silhouette text follows the preference.
TEST(BoxFeaturesDialog, OverrideFieldsAndVisibleControls)
{
    CBoxFeaturesDlg dlg;
    dlg.m_picture = true;
    dlg.m_features.enabled[kFeatShadow] = true;
    dlg.m_features.shadowPosition = 1;
    dlg.Prepare();
    dlg.show();
    EXPECT_TRUE(dlg.ShadowSizeEdit()->isVisible());
    dlg.ShadowCombo()->setCurrentIndex(kShadowNone);
    emit dlg.ShadowCombo()->activated(kShadowNone);
    EXPECT_FALSE(dlg.ShadowSizeEdit()->isVisible());
    const struct
    {
        const char *text;
        int value;
        const char *silhouette;
    } cases[] = {{"12", 12, "Show silhouette if none (m/f only)"},
                 {"-3", 0, "Show silhouette if none (m/f only)"},
                 {"None", 0, "Show silhouette (male/female only)"},
                 {"3rd", 3, "Show silhouette if none (m/f only)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        dlg.PreferenceCombo()->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.SilhouetteCheck()->text(), QString::fromLatin1(c.silhouette));
        ASSERT_TRUE(dlg.Save());
        EXPECT_EQ(dlg.m_picturePreference, c.value);
    }
}

// Rule mode: the default set's groups stay on (titles, no checks); an icon
// too small in dpi keeps the dialog open with the message; a ".BMP" icon
// shows the size field, a ".png" one hides it.
TEST(BoxFeaturesDialog, RuleModeChecksTheIcon)
{
    CTO_CondSetDef defaults;
    CBoxFeaturesDlg dlg;
    dlg.m_condSet = &defaults;
    dlg.m_features.CopyFrom(&defaults.features);
    dlg.m_features.enabled[kFeatIcon] = true;
    dlg.m_features.iconPath = QStringLiteral("/tmp/icon.BMP");
    dlg.Prepare();
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Box Features"));
    EXPECT_FALSE(dlg.GroupCheck(kFeatFill)->isVisible());
    EXPECT_TRUE(dlg.GroupCheck(kFeatTextColour)->isVisible());
    EXPECT_TRUE(dlg.IconSizeCombo()->isVisible());
    dlg.IconSizeCombo()->setEditText(QStringLiteral("40"));
    {
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0],
                  QStringLiteral("Icon size dots-per-inch value is too small.  The smallest allowed value is 50"));
        EXPECT_TRUE(dlg.isVisible());
    }
    dlg.SetIconPath(QStringLiteral("/tmp/icon.png"));
    EXPECT_FALSE(dlg.IconSizeCombo()->isVisible());
    dlg.IconSizeCombo()->setEditText(QStringLiteral("Default"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_features.iconDpi, 250);
}

// Silhouettes come from the first folder that has them; a missing one gives
// (0, 0) and is not looked for again until the silhouettes are dropped.
TEST_F(BoxCommandsTest, SilhouettesAreLookedForOnce)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    QImage male(30, 60, QImage::Format_RGB32);
    male.fill(Qt::gray);
    ASSERT_TRUE(male.save(second.filePath(QStringLiteral("Silhouette_M.jpg")), "JPG"));
    const QStringList saved = CRelTreeView::SilhouetteFolders();
    CRelTreeView::SilhouetteFolders() = {first.path(), second.path()};
    EXPECT_EQ(m_view->BoxCommands().GetSilhouetteSize(true), QSize(30, 60));
    EXPECT_EQ(m_view->BoxCommands().GetSilhouetteSize(false), QSize(0, 0));
    ASSERT_TRUE(male.save(first.filePath(QStringLiteral("Silhouette_F.jpg")), "JPG"));
    EXPECT_EQ(m_view->BoxCommands().GetSilhouetteSize(false), QSize(0, 0)) << "not looked for again";
    m_view->BoxCommands().DropSilhouettes();
    EXPECT_EQ(m_view->BoxCommands().GetSilhouetteSize(false), QSize(30, 60));
    CRelTreeView::SilhouetteFolders() = saved;
}

// Marks from a query: clearing first leaves only the found boxes marked and
// selects them; unmarking touches only the found boxes.
TEST_F(BoxCommandsTest, QueryMarksTouchOnlyTheFoundRecords)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    BoxOf(1)->flags |= kBoxMarked;
    const std::unordered_set<const CRecordNode *> found = {Ind(2), Ind(3)};
    m_view->BoxCommands().ApplyQueryMarks(found, true, true, true);
    EXPECT_FALSE(BoxOf(1)->flags & kBoxMarked);
    EXPECT_TRUE((BoxOf(2)->flags & kBoxMarked) && (BoxOf(3)->flags & kBoxMarked));
    ASSERT_EQ(m_view->SelectedBoxes().size(), 2u);

    BoxOf(1)->flags |= kBoxMarked;
    m_view->BoxCommands().ApplyQueryMarks({Ind(2)}, false, true, true);
    EXPECT_TRUE(BoxOf(1)->flags & kBoxMarked) << "unmarking clears nothing first";
    EXPECT_FALSE(BoxOf(2)->flags & kBoxMarked);
    EXPECT_TRUE(BoxOf(3)->flags & kBoxMarked);
}

// Choose Colours previews a change in the diagram, Cancel puts the colours
// back, and OK with "Save Options" makes them the default of new diagrams.
TEST_F(BoxCommandsTest, ChooseColoursPreviewsAndSaves)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const QRgb before = m_view->Options().colours[0].colour;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QRgb seen = 0;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<CColourChooserDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->SetPickerColour(Rgb(1, 2, 3));
            dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();   // << Select
            seen = m_view->Options().colours[0].colour;
            dlg->findChild<QPushButton *>(QString::fromLatin1(ok ? "730" : "2"))->click();
        });
        m_view->BoxCommands().ChooseColours();
        EXPECT_EQ(seen, qRgb(1, 2, 3)) << "previewed";
        EXPECT_EQ(m_view->Options().colours[0].colour, ok ? qRgb(1, 2, 3) : before);
        EXPECT_EQ(CRelTreeView::DefaultOptions().colours[0].colour, ok ? qRgb(1, 2, 3) : before);
    }
}

// "Print black & white" prints the boxes without colour; the screen keeps it.
TEST_F(BoxCommandsTest, BlackAndWhitePrintingHasNoColour)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Options().printBackground = 0;
    auto colourful = [this] {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_view->PrintGridPage(painter, image.rect(), -1, 100, 100);
        painter.end();
        int n = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += image.pixelColor(x, y).hsvSaturation() > 40;
        return n;
    };
    m_view->Options().printBlackWhite = 0;
    EXPECT_GT(colourful(), 100);
    m_view->Options().printBlackWhite = 1;
    EXPECT_EQ(colourful(), 0);
    EXPECT_FALSE(m_view->PersonBoxes()->blackAndWhite) << "the screen keeps its colours";
}

// Selected boxes keep their handles and frames on the screen: a printed
// page is the same with or without a selection.
TEST_F(BoxCommandsTest, SelectionIsNotPrinted)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const auto printed = [this] {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_view->PrintGridPage(painter, image.rect(), -1, 100, 100);
        painter.end();
        return image;
    };
    m_view->SelectBox(nullptr, false);
    ASSERT_TRUE(m_view->SelectedBoxes().empty());
    const QImage plain = printed();
    m_view->SelectBox(m_view->MainTree()->FindBox(Ind(2)), false);
    m_view->SelectBox(m_view->MainTree()->FindBox(Ind(1)), true);
    ASSERT_EQ(m_view->SelectedBoxes().size(), 2u);
    EXPECT_EQ(printed(), plain);
}

// Keep Near Parents on one child's family, then on a sibling's, leaves only
// the second kept near the parents.
TEST_F(BoxCommandsTest, KeepNearParentsKeepsOneSiblingFamily)
{
    Load(CoupleWithThreeChildren());
    CFamRec *family = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(family, true, kKindDescendants));
    CRtNode *first = BoxOf(3), *second = BoxOf(4);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetBoxKind(), kBoxFamily);
    m_view->SelectBox(first, false);
    bool checked = true;
    ASSERT_TRUE(Enabled(C::DiagramKeepNearParents, &checked));
    EXPECT_FALSE(checked);
    ASSERT_TRUE(Run(C::DiagramKeepNearParents));
    EXPECT_TRUE(static_cast<CRtNodeFam *>(first)->set->flags & kSetKeepNear);
    m_view->SelectBox(second, false);
    ASSERT_TRUE(Run(C::DiagramKeepNearParents));
    EXPECT_FALSE(static_cast<CRtNodeFam *>(first)->set->flags & kSetKeepNear);
    EXPECT_TRUE(static_cast<CRtNodeFam *>(second)->set->flags & kSetKeepNear);
    Enabled(C::DiagramKeepNearParents, &checked);
    EXPECT_TRUE(checked);
}

// A man with three wives: Move Down on the second wife puts her family last
// in his record; on the last it is disabled.
TEST_F(BoxCommandsTest, MoveSpouseChangesTheRecordedOrder)
{
    Ged g;
    for (int sex : {0, 1, 1, 1})
        g.AddPerson(sex);
    for (int wife : {2, 3, 4})
        g.AddFamily(1, wife);
    Load(g);
    CRelTreeView::DefaultOptions().spouseOption = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->Options().spouseOption = 2;
    CFamRec *f1 = Ind(1)->GetNextSpouseFamily(nullptr);
    CFamRec *f2 = Ind(1)->GetNextSpouseFamily(f1);
    CFamRec *f3 = Ind(1)->GetNextSpouseFamily(f2);
    ASSERT_TRUE(f1 && f2 && f3);
    CRtNode *last = BoxOf(4), *middle = BoxOf(3);
    ASSERT_TRUE(last && middle);
    m_view->SelectBox(last, false);
    EXPECT_FALSE(Enabled(C::MoveDown));
    EXPECT_TRUE(Enabled(C::MoveUp));
    m_view->SelectBox(middle, false);
    ASSERT_TRUE(Enabled(C::MoveDown));
    ASSERT_TRUE(Run(C::MoveDown));
    EXPECT_EQ(Ind(1)->GetNextSpouseFamily(nullptr), f1);
    EXPECT_EQ(Ind(1)->GetNextSpouseFamily(f1), f3);
    EXPECT_EQ(Ind(1)->GetNextSpouseFamily(f3), f2);
}

// Check for Duplicates asks first; Cancel changes nothing, OK switches the
// check on and leaves "Dups AutoClose" as it was.
TEST_F(BoxCommandsTest, CheckForDuplicatesAsksAndRestoresAutoClose)
{
    Load(TwoLinesToOneAncestor());
    CRelTreeView::DefaultOptions().dupsCheckFor = false;
    CRelTreeView::DefaultOptions().dupsAutoClose = false;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    {
        CUtMessageScript script({kIdCancel});
        ASSERT_TRUE(Run(C::DiagramCheckDuplicates));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_FALSE(m_view->Options().dupsCheckFor);
    }
    CUtMessageScript script({kIdOk});
    ASSERT_TRUE(Run(C::DiagramCheckDuplicates));
    EXPECT_TRUE(m_view->Options().dupsCheckFor);
    EXPECT_FALSE(m_view->Options().dupsAutoClose);
    EXPECT_NE(m_view->MainTree(), nullptr);
}

// The unzoomed mapping is the 100% one, whatever the zoom; the zoom stays.
TEST_F(BoxCommandsTest, UnzoomedMappingIsTheHundredPercentOne)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->SetZoomValue(0);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter at100(&image);
    m_view->Geometry().PrepareUnzoomedScreenDC(at100);
    const double scale100 = at100.worldTransform().m11();
    at100.end();
    m_view->ZoomOut();
    m_view->ZoomOut();
    const int zoom = m_view->Zoom();
    ASSERT_NE(zoom, 0);
    QPainter unzoomed(&image);
    m_view->Geometry().PrepareUnzoomedScreenDC(unzoomed);
    EXPECT_DOUBLE_EQ(unzoomed.worldTransform().m11(), scale100);
    unzoomed.end();
    EXPECT_EQ(m_view->Zoom(), zoom);
}

// A box scrolled out of sight is brought to the nearer edge of the client
// area (less two handles), or to its centre when asked.
TEST_F(BoxCommandsTest, BringBoxIntoViewScrollsOnlyAsFarAsNeeded)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *box = BoxOf(4);
    ASSERT_NE(box, nullptr);
    const QSize client = m_view->ClientSize();
    const int margin = 2 * m_view->Selection().HandleSize();
    // Far to the right of the box: it comes in at the left edge.
    m_view->ScrollPointTo(box->rect.right + 20000, box->rect.top, client.width() / 2, client.height() / 2, false);
    m_view->BoxCommands().BringBoxIntoView(box, false);
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(box->rect.left, 0)).x(), margin, 1);
    const QPoint scrolled = m_view->Geometry().ScrollPosition();
    m_view->BoxCommands().BringBoxIntoView(box, false);
    EXPECT_EQ(m_view->Geometry().ScrollPosition(), scrolled) << "already in view: nothing moves";
    m_view->BoxCommands().BringBoxIntoView(box, true);
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(box->rect.CentreX(), 0)).x(), client.width() / 2, 1);
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(0, box->rect.bottom + box->rect.Height() / 2)).y(),
                client.height() / 2, 1);
}

// Make All Boxes the Same Height gives every shown box the tallest height,
// fixed; the per-row command only evens out each row.
TEST_F(BoxCommandsTest, AllBoxesAndRowBoxesTakeTheTallestHeight)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *tall = BoxOf(4), *rowMate = BoxOf(5), *other = BoxOf(2);
    const int base = other->rect.Height();
    tall->rect.bottom = tall->rect.top - (base + 60);
    tall->height = base + 60;
    tall->flags |= kBoxFixedSize;
    ASSERT_TRUE(Run(C::DiagramRowBoxesSameHeight));
    EXPECT_EQ(rowMate->rect.Height(), base + 60) << "same row";
    EXPECT_EQ(other->rect.Height(), base) << "another row keeps its height";
    ASSERT_TRUE(Run(C::DiagramAllBoxesSameHeight));
    for (const CRtNode *b : m_view->MainTree()->VisibleBoxes()) {
        EXPECT_EQ(b->rect.Height(), base + 60);
        EXPECT_TRUE(b->flags & kBoxFixedSize);
    }
    EXPECT_TRUE(m_view->IsEdited());
}

// In moving mode the bars carry markers: ancestor bars yellow, children's
// bars green; without it there are none.
TEST_F(BoxCommandsTest, MovingModeMarksTheBars)
{
    auto count = [this](QRgb colour) {
        const QImage shot = m_view->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += (shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    const QRgb yellow = qRgb(255, 255, 0), green = qRgb(128, 255, 0);
    Load(CoupleWithThreeChildren());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(3), nullptr, true, kKindBoth));
    m_view->ViewWholeDiagram();
    EXPECT_EQ(count(yellow), 0);
    ASSERT_TRUE(Run(C::DiagramMoving));
    EXPECT_GT(count(yellow), 20) << "the parents' bar";
    EXPECT_EQ(m_view->GetMoveMode(), 1);
    ASSERT_TRUE(Run(C::DiagramMoving));
    EXPECT_EQ(count(yellow), 0);

    // The father's descendants: his family's children hang from a green bar.
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->ViewWholeDiagram();
    ASSERT_EQ(m_view->GetMoveMode(), 0);
    ASSERT_TRUE(Run(C::DiagramMoving));
    EXPECT_GT(count(green), 20) << "the children's bar";
}

// Scale Pictures to Fit Box Height: only with pictures beside the text; the
// picture takes the box's height and the box widens by what the picture grew.
TEST_F(BoxCommandsTest, ScalePicturesFitTheBoxHeight)
{
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *box = BoxOf(1);
    m_view->SelectBox(box, false);
    m_view->Options().pictureLayout = 2;
    {
        CUtMessageScript script;
        ASSERT_TRUE(Run(C::DiagramScalePictures));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Pictures can only be scaled when positioned at the side of the "
                                                    "text (see Pictures tab of Diagram Options)."));
    }
    m_view->Options().pictureLayout = 0;
    m_view->Options().pictureMarginsMidOnly = true;
    box->picture = std::make_unique<CRtPic>();
    box->picture->width = 100;
    box->picture->height = 200;
    const int h = box->rect.Height(), w = box->rect.Width();
    const CRtPic *picture = box->picture.get();
    ASSERT_TRUE(Run(C::DiagramScalePictures));
    if (box->picture.get() == picture) {   // the measurer may drop a picture without media
        EXPECT_EQ(picture->height, h);
        EXPECT_EQ(picture->width, h / 2);
    }
    EXPECT_EQ(box->rect.Width(), w + h / 2 - 100);
    EXPECT_TRUE(box->flags & kBoxFixedSize);
}

// The engine's zig-zag between two family boxes of one person is drawn by
// the view (through its host): the line swings the zig-zag height either
// side between the boxes.
TEST_F(BoxCommandsTest, EngineZigzagIsDrawnByTheView)
{
    DiagramTest::Ged ged;
    const int man = ged.AddPerson(0);
    ged.AddChild(ged.AddFamily(man, ged.AddPerson(1)), ged.AddPerson(0));
    ged.AddChild(ged.AddFamily(man, ged.AddPerson(1)), ged.AddPerson(1));
    Load(ged);
    m_options.spouseOption = 1;
    m_options.duplicateLine = 1;
    m_options.lineThickness = 0;
    m_options.SetKindAndGenerations(kKindDescendants, 0, 2, false, 0);
    CRtTreeGroup g(&m_options, m_view->BoxCommands().EngineHost());
    ASSERT_EQ(g.BuildFromRootCouple(Ind(man), nullptr, 0, 2), 1);
    const std::vector<CRtLine> lines = g.CollectLines();
    const auto dup = std::find_if(lines.begin(), lines.end(), [](const CRtLine &l) { return l.kind == kLineDuplicate; });
    ASSERT_NE(dup, lines.end());
    const RtRect b = g.GetRect();
    QImage img(b.Width() + 41, b.Height() + 41, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-(b.left - 20), b.top + 20);
    const QTransform t = p.transform();
    g.Draw(p, QRect());
    p.end();
    const int swing = m_options.Dim(kDimHalfZagHeight);
    ASSERT_GE(swing, 3);
    const QPoint a = t.map(QPoint(dup->points[0].x(), -dup->points[0].y()));
    const QPoint z = t.map(QPoint(dup->points[1].x(), -dup->points[1].y()));
    int highest = a.y(), lowest = a.y();
    for (int x = a.x() + 1; x < z.x(); ++x)
        for (int y = a.y() - 2 * swing; y <= a.y() + 2 * swing; ++y)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                highest = std::min(highest, y);
                lowest = std::max(lowest, y);
            }
    EXPECT_LE(highest, a.y() - swing + 1);
    EXPECT_GE(lowest, a.y() + swing - 1);
}
