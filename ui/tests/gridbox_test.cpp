// The general grid box: ranges, rows added and deleted around the selection,
// caret moves by keys and mouse, copy quoting, wheel remainders, paging,
// scroll ranges and relayout after a resize, painting only what is visible,
// and the in-place editing calls.

#include "ui/gridbox.h"
#include "ui/gridpane.h"
#include "ui/tests/uitestsupport.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <map>

namespace {

void *RowPtr(int i)
{
    return reinterpret_cast<void *>(quintptr(i + 1));
}

// A sink whose cell texts come from a table ("r,c" by default) and that
// records the calls tests look at.
class TableSink : public CGridBoxSink
{
public:
    std::map<std::pair<int, int>, QString> texts;   // overrides of "r,c"
    std::vector<std::pair<int, int>> asked;         // cells painted
    bool recordAsked = false;
    int selChanged = 0;
    int vScrolls = 0;
    std::vector<int> belowRows;
    std::vector<QString> events;
    bool openEditor = false;
    bool closeEditor = true;
    int stateImage = -1;

    QString GetCellText(CGridBox *, QPixmap *, int *, int *, int row, int column, void *, int, CGridPane *,
                        QPainter *painter) override
    {
        if (painter && recordAsked)
            asked.emplace_back(row, column);
        const auto it = texts.find({row, column});
        if (it != texts.end())
            return it->second;
        return QStringLiteral("%1,%2").arg(row).arg(column);
    }
    void OnSelChanged(CGridBox *) override { ++selChanged; }
    void OnVScroll(CGridBox *) override { ++vScrolls; }
    void DrawBelowRows(CGridBox *, CGridPane *, QPainter *, int y) override { belowRows.push_back(y); }
    bool QueryEndEdit(CGridBox *, int row, int column, void *, int, const Rect &) override
    {
        events.push_back(QStringLiteral("query %1,%2").arg(row).arg(column));
        return closeEditor;
    }
    int BeginEdit(CGridBox *, CGridPane *, int row, int column, void *, int, const Rect &) override
    {
        events.push_back(QStringLiteral("begin %1,%2").arg(row).arg(column));
        return openEditor ? 1 : 0;
    }
    int EndEdit(CGridBox *, int row, int column, bool save) override
    {
        events.push_back(QStringLiteral("end %1,%2 %3").arg(row).arg(column).arg(save ? 1 : 0));
        return 0;
    }
    void GetStateImage(CGridBox *, int row, int column, int *index) override
    {
        *index = row == 0 && column == 0 ? stateImage : -1;
    }
};

class GridBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { UiTest::UseSourceImages(); }

    CGridBox *Make(int rows, int columns, int options = 0, QSize size = QSize(400, 300), int columnWidth = 80)
    {
        parent.resize(size + QSize(20, 20));
        grid = new CGridBox;
        EXPECT_TRUE(grid->Create(QRect(QPoint(0, 0), size), &parent, 1200, &sink, 16, 16, options));
        grid->SetRowHeight(20, false);
        for (int c = 0; c < columns; ++c)
            grid->InsertColumn(QStringLiteral("Col %1").arg(c), columnWidth, 0, 100 + c);
        for (int r = 0; r < rows; ++r)
            grid->AddRow(RowPtr(r));
        parent.show();
        grid->Relayout();
        return grid;
    }

    CGridPane *Pane() { return grid->Pane(); }
    // The centre of a cell in pane coordinates (first visible column at x 1).
    QPoint CellPoint(int row, int column)
    {
        int x = 1;
        for (int c = grid->FirstColumn(); c < column; ++c)
            x += grid->GetColumnWidth(c) + 1;
        return QPoint(x + grid->GetColumnWidth(column) / 2, (row - grid->TopRow()) * grid->RowHeight() + 5);
    }
    void Wheel(int delta)
    {
        const QPointF pos(10, 10);
        QWheelEvent event(pos, Pane()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Pane(), &event);
    }

    QWidget parent;
    TableSink sink;
    CGridBox *grid = nullptr;
};

} // namespace

// Contains(-1, -1) is the "unset" question; Normalize orders both directions.
TEST(GridRangeTest, ContainsAndNormalize)
{
    GridRange unset;
    EXPECT_TRUE(unset.Contains(-1, -1));
    EXPECT_FALSE(unset.IsSet());
    GridRange r{5, 3, 1, 0};
    EXPECT_FALSE(r.IsOrdered());
    r.Normalize();
    EXPECT_EQ(r, (GridRange{1, 0, 5, 3}));
    EXPECT_TRUE(r.IsOrdered());
    EXPECT_FALSE(r.Contains(-1, -1));
    const struct
    {
        int row, column;
        bool inside;
    } cases[] = {{1, 0, true}, {5, 3, true}, {3, 2, true}, {0, 0, false}, {6, 3, false}, {5, 4, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(r.Contains(c.row, c.column), c.inside);
    }
}

// Position 0 inserts at the top without moving the selection; 2 adds nothing;
// any position into an empty grid appends and selects row 0.
TEST_F(GridBoxTest, AddRow_Positions)
{
    Make(0, 2);
    EXPECT_EQ(grid->GetSelection(), (GridRange{-1, 0, -1, 0}));
    EXPECT_EQ(grid->AddRow(RowPtr(10), 7), 0);
    EXPECT_EQ(grid->GetSelection(), (GridRange{0, 0, 0, 0}));
    EXPECT_EQ(grid->AddRow(RowPtr(11), 1), 1);
    grid->SetCaret(1, 1);
    EXPECT_EQ(grid->AddRow(RowPtr(12), 0), 0);
    EXPECT_EQ(grid->GetRowData(0), RowPtr(12));
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 1, 1, 1}));   // not shifted
    EXPECT_EQ(grid->AddRow(RowPtr(13), 2), -1);
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->FindRow(RowPtr(11)), 2);
    EXPECT_EQ(grid->FindRow(RowPtr(99)), -1);
    EXPECT_EQ(grid->GetRowData(3), nullptr);
}

// InsertRow before the selection keeps the same row selected (one row).
TEST_F(GridBoxTest, InsertRow_BeforeSelectionFollowsTheRow)
{
    Make(5, 2);
    grid->SetCaret(2, 0);
    grid->SetCaret(3, 1, true);
    EXPECT_EQ(grid->InsertRow(1, RowPtr(50)), 1);
    EXPECT_EQ(grid->GetSelection(), (GridRange{3, 0, 3, 1}));
    EXPECT_EQ(grid->GetAnchor().y, 3);
    EXPECT_EQ(grid->InsertRow(99, RowPtr(51)), 6);   // past the end appends
}

// The selection and the marked rows after a deletion.
TEST_F(GridBoxTest, DeleteRow_SelectionRules)
{
    const struct
    {
        const char *name;
        int rows, anchor, caret, deleted;
        int firstRow, lastRow, anchorRow;
    } cases[] = {
        {"only selected row is the last", 5, 4, 4, 4, 3, 3, 3},
        {"only selected row, rows follow", 5, 2, 2, 2, 2, 2, 2},
        {"row above the selection", 5, 3, 3, 1, 2, 2, 2},
        {"row below the selection", 5, 1, 1, 3, 1, 1, 1},
        {"several rows, anchor at the bottom", 6, 4, 2, 3, 2, 3, 3},
        {"several rows, anchor at the top", 6, 2, 4, 2, 2, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.rows, 2);
        grid->SetCaret(c.anchor, 0);
        if (c.caret != c.anchor)
            grid->SetCaret(c.caret, 0, true);
        grid->markedRows = {c.deleted, c.deleted + 1, 0};
        EXPECT_TRUE(grid->DeleteRow(c.deleted));
        EXPECT_EQ(grid->GetSelection().firstRow, c.firstRow);
        EXPECT_EQ(grid->GetSelection().lastRow, c.lastRow);
        EXPECT_EQ(grid->GetAnchor().y, c.anchorRow);
        EXPECT_EQ(grid->markedRows, (QList<int>{c.deleted, 0}));
        EXPECT_FALSE(grid->DeleteRow(c.rows));
        delete grid;
    }
    grid = nullptr;
}

// Cells are quoted, quotation marks doubled, TAB between cells and CR LF after
// each row's last; TAB and newline inside a cell stay inside its quotes; a
// null text gives an empty quoted cell.
TEST_F(GridBoxTest, Copy_QuotesCells)
{
    Make(3, 3);
    sink.texts[{0, 0}] = QStringLiteral("say \"hi\"");
    sink.texts[{0, 1}] = QStringLiteral("a\tb");
    sink.texts[{1, 0}] = QStringLiteral("two\nlines");
    sink.texts[{1, 1}] = QString();
    grid->SetCaret(0, 0);
    grid->SetCaret(1, 1, true);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(Pane(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("\"say \"\"hi\"\"\"\t\"a\tb\"\r\n\"two\nlines\"\t\"\"\r\n"));
    // Copied also while the selection is hidden.
    grid->ShowSelection(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(Pane(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\"say")));
}

TEST_F(GridBoxTest, Copy_EmptyGridCopiesNothing)
{
    Make(0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    grid->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// 120 scrolls 3 rows; two half-notches scroll 1 then 2; a change of
// direction drops the carried remainder.
TEST_F(GridBoxTest, Wheel_RemaindersCarry)
{
    Make(200, 2);
    grid->SetTopRow(50);
    ASSERT_EQ(grid->TopRow(), 50);
    Wheel(-120);
    EXPECT_EQ(grid->TopRow(), 53);
    Wheel(-60);
    EXPECT_EQ(grid->TopRow(), 54);
    EXPECT_EQ(Pane()->WheelRemainder(), -20);
    Wheel(-60);
    EXPECT_EQ(grid->TopRow(), 56);
    EXPECT_EQ(Pane()->WheelRemainder(), 0);
    Wheel(-30);
    EXPECT_EQ(grid->TopRow(), 56);
    Wheel(30);   // the -30 is dropped first: 30 is still less than a row
    EXPECT_EQ(grid->TopRow(), 56);
    Wheel(30);
    EXPECT_EQ(grid->TopRow(), 55);
    Wheel(120000);   // stops at the top
    EXPECT_EQ(grid->TopRow(), 0);
    Wheel(-120000);   // and at the last page
    EXPECT_EQ(grid->TopRow(), 200 - Pane()->GetVisibleRowCount());
}

// Shift+arrows extend from the anchor; at the last column the caret stays and
// the range is taken again from the anchor.
TEST_F(GridBoxTest, Keys_ExtendSelection)
{
    Make(10, 3);
    grid->SetCaret(2, 1);
    QTest::keyClick(Pane(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Pane(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 1, 3, 2}));
    const int changes = sink.selChanged;
    QTest::keyClick(Pane(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 1, 3, 2}));
    EXPECT_EQ(sink.selChanged, changes + 1);
    QTest::keyClick(Pane(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(Pane(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 1, 2, 2}));
    EXPECT_EQ(grid->GetCaret(), Point(2, 1));
    // A plain arrow starts from the anchor and collapses.
    QTest::keyClick(Pane(), Qt::Key_Left);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 0, 2, 0}));
    QTest::keyClick(Pane(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 0, 9, 0}));
    QTest::keyClick(Pane(), Qt::Key_Home);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 0, 2, 0}));
    QTest::keyClick(Pane(), Qt::Key_End);
    EXPECT_EQ(grid->GetSelection(), (GridRange{2, 2, 2, 2}));
    QTest::keyClick(Pane(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{0, 0, 9, 2}));
}

// Page Down goes to the last visible row; from there, with a single cell,
// a page on; with a multi-cell selection only to the last visible row.
TEST_F(GridBoxTest, Keys_PageDownAndUp)
{
    Make(100, 2);
    const int visible = Pane()->GetVisibleRowCount();
    ASSERT_GT(visible, 3);
    grid->SetCaret(0, 0);
    QTest::keyClick(Pane(), Qt::Key_PageDown);
    EXPECT_EQ(grid->GetAnchor().y, visible - 1);
    EXPECT_EQ(grid->TopRow(), 0);
    QTest::keyClick(Pane(), Qt::Key_PageDown);
    EXPECT_EQ(grid->GetAnchor().y, 2 * visible - 2);
    EXPECT_EQ(grid->GetBottomRow(), std::min(grid->TopRow() + visible + 1, 99));
    const int last = Pane()->GetLastVisibleRow();
    EXPECT_EQ(last, 2 * visible - 2);
    QTest::keyClick(Pane(), Qt::Key_Down, Qt::ShiftModifier);   // scrolls, two rows selected
    grid->SetCaret(last, 0);
    grid->SetCaret(last - 1, 1, true);
    QTest::keyClick(Pane(), Qt::Key_PageDown);
    EXPECT_EQ(grid->GetSelection(), (GridRange{Pane()->GetLastVisibleRow(), 0, Pane()->GetLastVisibleRow(), 0}));
    QTest::keyClick(Pane(), Qt::Key_PageUp);
    EXPECT_EQ(grid->GetAnchor().y, grid->TopRow());
    const int top = grid->TopRow();
    QTest::keyClick(Pane(), Qt::Key_PageUp);
    EXPECT_EQ(grid->GetAnchor().y, std::max(0, top - (visible - 1)));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(Pane(), Qt::Key_PageDown);
    EXPECT_EQ(grid->GetAnchor().y, 99);
}

// A click selects its cell, Shift+click and a drag extend, a click right of
// the last column selects nothing unless the last column stretches.
TEST_F(GridBoxTest, Mouse_ClickShiftClickDrag)
{
    Make(10, 3, 0, QSize(400, 300), 60);
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 0, 1, 0}));
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(3, 2));
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 0, 3, 2}));
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, CellPoint(4, 1));
    UiTest::MouseMove(Pane(), CellPoint(6, 2), Qt::LeftButton);
    UiTest::MouseMove(Pane(), CellPoint(5, 0), Qt::LeftButton);
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, CellPoint(5, 0));
    EXPECT_EQ(grid->GetSelection(), (GridRange{4, 0, 5, 1}));
    EXPECT_EQ(grid->GetAnchor(), Point(1, 4));
    // Right of the last column (3 x 61 + 1 pixels wide).
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_EQ(grid->GetSelection(), (GridRange{4, 0, 5, 1}));
    delete grid;

    Make(10, 3, CGridBox::kStretchLast, QSize(400, 300), 60);
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_EQ(grid->GetSelection(), (GridRange{0, 2, 0, 2}));
}

// The right button moves the caret (no extension) before the sink hears it.
TEST_F(GridBoxTest, Mouse_RightButtonMovesCaret)
{
    Make(10, 3);
    grid->SetCaret(0, 0);
    grid->SetCaret(2, 2, true);
    QTest::mouseClick(Pane(), Qt::RightButton, Qt::ShiftModifier, CellPoint(5, 1));
    EXPECT_EQ(grid->GetSelection(), (GridRange{5, 1, 5, 1}));
}

// In editing mode: Shift+arrow moves without extending; a move asks the sink
// to close the open editor (saving) and then opens one on the new cell.
TEST_F(GridBoxTest, EditMode_CaretMovesOpenAndCloseEditors)
{
    Make(5, 3, CGridBox::kEditMode);
    sink.openEditor = true;
    grid->SetCaret(1, 1);
    EXPECT_TRUE(grid->IsEditing());
    sink.events.clear();
    QTest::keyClick(Pane(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 2, 1, 2}));
    EXPECT_EQ(sink.events, (std::vector<QString>{QStringLiteral("query 1,2"), QStringLiteral("end 1,1 1"),
                                                 QStringLiteral("begin 1,2")}));
    // A sink that keeps its editor open is not asked to begin another.
    sink.closeEditor = false;
    sink.events.clear();
    QTest::keyClick(Pane(), Qt::Key_Down);
    EXPECT_EQ(sink.events, (std::vector<QString>{QStringLiteral("query 2,2")}));
    sink.events.clear();
    delete grid;
    grid = nullptr;
    EXPECT_EQ(sink.events, (std::vector<QString>{QStringLiteral("end 1,2 0")}));
}

// Painting asks only for the visible cells of a large grid; the rows' lower
// free space is offered to the sink.
TEST_F(GridBoxTest, Paint_AsksOnlyVisibleCells)
{
    Make(100000, 8, 0, QSize(400, 300));
    sink.recordAsked = true;
    const QImage image = LindorelTest::GrabImage(grid);
    EXPECT_FALSE(image.isNull());
    const int visibleRows = Pane()->height() / grid->RowHeight() + 1;
    ASSERT_FALSE(sink.asked.empty());
    for (const auto &cell : sink.asked) {
        EXPECT_LE(cell.first, visibleRows);
        EXPECT_LE(cell.second, 400 / 81);
    }
    EXPECT_TRUE(sink.belowRows.empty());
}

// An empty grid draws its text one row down, centred, and still offers the
// space below the rows (y 0).
TEST_F(GridBoxTest, Paint_EmptyGridText)
{
    Make(0, 3);
    grid->emptyText = QStringLiteral("No results");
    const QImage image = LindorelTest::GrabImage(Pane());
    ASSERT_EQ(sink.belowRows.empty(), false);
    EXPECT_EQ(sink.belowRows.back(), 0);
    // Some grey text pixels in the second row band, none in the first.
    auto inkIn = [&](int top, int bottom) {
        const QRgb background = image.pixel(1, 1);
        int ink = 0;
        for (int y = top; y < bottom && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != background;
        return ink;
    };
    EXPECT_EQ(inkIn(0, grid->RowHeight()), 0);
    EXPECT_GT(inkIn(grid->RowHeight(), 3 * grid->RowHeight()), 0);
    EXPECT_EQ(grid->GetTopRow(), -1);
    EXPECT_EQ(grid->GetBottomRow(), -1);
}

// A row already visible in the middle becomes the last visible row.
TEST_F(GridBoxTest, EnsureRowVisible_MakesRowTheLastVisible)
{
    Make(100, 2);
    const int visible = Pane()->GetVisibleRowCount();
    grid->SetTopRow(10);
    grid->EnsureRowVisible(12);
    EXPECT_EQ(grid->TopRow(), std::max(0, 12 - visible + 1));
    grid->EnsureRowVisible(50);
    EXPECT_EQ(grid->TopRow(), 50 - visible + 1);
    grid->EnsureRowVisible(3);
    EXPECT_EQ(grid->TopRow(), 3);
    EXPECT_GE(sink.vScrolls, 3);
}

// A resize lays the pane out again and the bar ranges follow.
TEST_F(GridBoxTest, Relayout_AfterResize)
{
    Make(100, 8, 0, QSize(400, 300));
    QScrollBar *v = grid->VertBar();
    QScrollBar *h = grid->HorzBar();
    ASSERT_TRUE(v && h);
    const int headerHeight = grid->GetHeaderHeight();
    EXPECT_EQ(Pane()->geometry().top(), headerHeight);
    EXPECT_EQ(Pane()->width(), 400 - v->width());
    const int visible = Pane()->GetVisibleRowCount();
    EXPECT_EQ(v->pageStep(), visible);
    EXPECT_EQ(v->maximum(), 100 - visible);
    EXPECT_EQ(h->maximum(), 8 - Pane()->GetVisibleColumnCount());

    grid->resize(700, 500);
    EXPECT_EQ(Pane()->width(), 700 - v->width());
    EXPECT_EQ(Pane()->height(), 500 - headerHeight - h->height());
    EXPECT_EQ(Pane()->GetVisibleRowCount(), Pane()->height() / grid->RowHeight());
    EXPECT_EQ(v->pageStep(), Pane()->GetVisibleRowCount());
    EXPECT_EQ(h->maximum(), 8 - Pane()->GetVisibleColumnCount());
    EXPECT_EQ(v->geometry().left(), 700 - v->width());
}

// Option 0x1: the vertical bar shows only while the rows do not fit, and a
// hidden bar keeps left-button moves from the sink until the button is up.
TEST_F(GridBoxTest, AutoHideBar_ShowsAndHides)
{
    Make(2, 2, CGridBox::kAutoHideVertBar, QSize(300, 200));
    EXPECT_EQ(grid->HorzBar(), nullptr);
    EXPECT_TRUE(grid->VertBar()->isHidden());
    EXPECT_EQ(Pane()->width(), 300);
    for (int r = 2; r < 40; ++r)
        grid->AddRow(RowPtr(r));
    EXPECT_FALSE(grid->VertBar()->isHidden());
    EXPECT_EQ(Pane()->width(), 300 - grid->VertBar()->width());
    while (grid->GetRowCount() > 2)
        grid->DeleteRow(grid->GetRowCount() - 1);
    EXPECT_TRUE(grid->VertBar()->isHidden());
    EXPECT_TRUE(grid->IsBarJustHidden());
    EXPECT_EQ(Pane()->width(), 300);
    UiTest::MouseMove(Pane(), QPoint(5, 5));
    EXPECT_FALSE(grid->IsBarJustHidden());
}

// Line moves stop at columnCount - visible; a thumb position may make the
// last column the first visible one; the header scrolls with the pane.
TEST_F(GridBoxTest, HorizontalScroll_ByWholeColumns)
{
    Make(10, 8, 0, QSize(400, 300), 100);
    const int visible = Pane()->GetVisibleColumnCount();
    ASSERT_EQ(visible, 3);
    for (int i = 0; i < 10; ++i)
        grid->OnHScroll(kGridLineDown, 0, true);
    EXPECT_EQ(grid->FirstColumn(), 8 - visible);
    EXPECT_EQ(grid->Header()->ScrollOffset(), (8 - visible) * 101);
    grid->ScrollToColumn(7);
    EXPECT_EQ(grid->FirstColumn(), 7);
    // A page is the columns visible from the first one: only the last here.
    EXPECT_EQ(Pane()->GetVisibleColumnCount(), 1);
    grid->OnHScroll(kGridPageUp, 0, true);
    EXPECT_EQ(grid->FirstColumn(), 6);
    // A caret move to a hidden column brings it into view.
    grid->SetCaret(0, 0);
    EXPECT_EQ(grid->FirstColumn(), 0);
    EXPECT_EQ(grid->Header()->ScrollOffset(), 0);
}

// Invalidating rows below the visible area repaints nothing; a cell range
// that does not touch the visible rows gives no rectangle.
TEST_F(GridBoxTest, RangeRect_OutsideTheView)
{
    Make(1000, 3);
    Rect r;
    EXPECT_FALSE(Pane()->GetRangeRect(&r, 0, 500, 2, 600, false));
    EXPECT_TRUE(Pane()->GetRangeRect(&r, 0, 0, 2, 0, false));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, grid->RowHeight());
    EXPECT_TRUE(Pane()->GetRangeRect(&r, 0, 1, 0, 1, false));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 81);
    EXPECT_FALSE(Pane()->GetRangeRect(&r, 2, 1, 1, 1, false));   // empty range
    EXPECT_TRUE(Pane()->GetRangeRect(&r, 0, 500, 2, 600, true) == false);
}

// With a stretching last column the total width counts its widest text.
TEST_F(GridBoxTest, StretchLast_TotalWidthFromText)
{
    Make(3, 2, CGridBox::kStretchLast, QSize(400, 300), 50);
    sink.texts[{1, 1}] = QStringLiteral("a much longer last-column text");
    grid->MeasureLastColumn(-1);
    const int expected = grid->MeasureText(sink.texts[{1, 1}], false) + 4;
    EXPECT_EQ(grid->lastColumnTextWidth, expected);
    EXPECT_EQ(grid->GetTotalWidth(), 50 + 1 + expected);
    Rect cell;
    ASSERT_TRUE(grid->GetCellRect(0, 1, &cell));
    EXPECT_EQ(cell.right, Pane()->mapToGlobal(QPoint(0, 0)).x() + Pane()->width() + 1);
}

// Text heights pick the state-image size, and each size loads its 19 cells.
TEST_F(GridBoxTest, StateImages_SizeByFontHeight)
{
    const struct
    {
        int height, size;
    } cases[] = {{12, 0}, {18, 0}, {19, 1}, {22, 1}, {23, 2}, {30, 2}, {31, 3}, {60, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(CGridBox::StateImageSizeForHeight(c.height), c.size);
    }
    Make(3, 2, CGridBox::kStateImages);
    EXPECT_EQ(grid->stateImageWidth, 13);
    EXPECT_EQ(grid->stateImageColumnWidth, 18);
    QFont big = grid->Font();
    big.setPixelSize(40);
    grid->SetFont(big);
    EXPECT_EQ(grid->StateImageSize(), CGridBox::StateImageSizeForHeight(QFontMetrics(big).height()));
    EXPECT_EQ(grid->stateImageWidth, 26);
    // A state image is drawn in the cell's image column.
    sink.stateImage = 1;
    sink.texts[{1, 0}] = QString();
    grid->SetRowHeight(30, true);
    const QImage image = LindorelTest::GrabImage(Pane());
    Rect imageRect;
    ASSERT_TRUE(grid->GetCellImageRect(0, 0, &imageRect));
    const QPoint origin = Pane()->mapToGlobal(QPoint(0, 0));
    const QRect box(imageRect.left - origin.x(), imageRect.top - origin.y(), imageRect.Width(),
                    imageRect.Height());
    auto ink = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixel(x, y) != image.pixel(box.right() + 30, y);
        return n;
    };
    EXPECT_GT(ink(box), 20);
    EXPECT_EQ(ink(box.translated(0, grid->RowHeight())), 0);
}

// Deleting a column clamps the anchor and selection columns.
TEST_F(GridBoxTest, DeleteColumn_ClampsSelection)
{
    Make(3, 3);
    grid->SetCaret(1, 2);
    grid->DeleteColumn(2);
    EXPECT_EQ(grid->GetSelection(), (GridRange{1, 1, 1, 1}));
    EXPECT_EQ(grid->GetAnchor(), Point(1, 1));
    EXPECT_EQ(grid->Header()->GetColumnCount(), 2);
    grid->DeleteAll(true);
    EXPECT_EQ(grid->GetColumnCount(), 0);
    EXPECT_EQ(grid->GetSelection(), GridRange{});
}

// Automatic bars (0x80, 0x100): rows that fill between H - bar height and H
// get a vertical bar only when the horizontal bar is shown.
TEST_F(GridBoxTest, AutoBars_VerticalNeededOnlyWithHorizontal)
{
    const struct
    {
        int columns;
        bool horizontal;
    } cases[] = {{5, true}, {2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        Make(0, c.columns, CGridBox::kAutoVertBar | CGridBox::kAutoHorzBar, QSize(400, 300), 100);
        const int barHeight = grid->HorzBar()->sizeHint().height();
        ASSERT_GT(barHeight, 5);
        grid->resize(400, grid->GetHeaderHeight() + 10 * grid->RowHeight() + barHeight / 2);
        for (int r = 0; r < 10; ++r)
            grid->AddRow(RowPtr(r));
        grid->Relayout();
        EXPECT_EQ(!grid->HorzBar()->isHidden(), c.horizontal);
        EXPECT_EQ(!grid->VertBar()->isHidden(), c.horizontal);
        delete grid;
    }
    grid = nullptr;
}

// Dragging a column edge in the header changes the grid column's width, never
// below 0, tells the sink each step, and a heading click reaches the sink.
TEST_F(GridBoxTest, Header_DragEdgeAndClick)
{
    class HeaderSink : public TableSink
    {
    public:
        std::vector<int> changes;
        int begun = 0, ended = 0, clicked = -1, clickedValue = -1;
        void OnBeginColumnResize(CGridBox *) override { ++begun; }
        void OnColumnResizing(CGridBox *, int, int change) override { changes.push_back(change); }
        void OnColumnResized(CGridBox *, int) override { ++ended; }
        void OnHeaderClick(CGridBox *, CGridColumn *column, int index) override
        {
            clicked = index;
            clickedValue = column->value;
        }
    } headerSink;
    Make(5, 3, 0, QSize(400, 300), 80);
    grid->SetSink(&headerSink);
    CColumnHeader *header = grid->Header();
    const int y = header->height() / 2;
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(81, y));
    UiTest::MouseMove(header, QPoint(60, y), Qt::LeftButton);
    EXPECT_TRUE(grid->IsSelectionHidden());
    UiTest::MouseMove(header, QPoint(-40, y), Qt::LeftButton);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(-40, y));
    EXPECT_EQ(headerSink.begun, 1);
    EXPECT_EQ(headerSink.ended, 1);
    EXPECT_FALSE(grid->IsSelectionHidden());
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    ASSERT_FALSE(headerSink.changes.empty());
    int sum = 0;
    for (int change : headerSink.changes)
        sum += change;
    EXPECT_EQ(sum, -80);
    EXPECT_EQ(grid->GetColumnWidth(1), 80);

    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
    EXPECT_EQ(headerSink.clicked, 1);
    EXPECT_EQ(headerSink.clickedValue, 101);
    grid->SetSink(&sink);
}

// Catches a right-aligned year run into the next column's text (a birth year
// against its place) and a number wider than its column drawn over the
// column before it: the year keeps a gap at its right, the wide number is cut.
TEST_F(GridBoxTest, Paint_RightAlignedKeepsAGapAndItsColumn)
{
    const struct
    {
        int width;
        const char *text;
    } cases[] = {{60, "1793"}, {24, "17931794"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Make(1, 3);
        grid->SetColumn(1, QStringLiteral("Born"), 1, 101);
        grid->SetColumnWidth(1, c.width);
        sink.texts[{0, 0}] = QString();
        sink.texts[{0, 1}] = QString();
        sink.texts[{0, 2}] = QString();
        const QImage blank = LindorelTest::GrabImage(Pane());
        sink.texts[{0, 1}] = QString::fromLatin1(c.text);
        const QImage image = LindorelTest::GrabImage(Pane());
        const int left = 1 + grid->GetColumnWidth(0) + 1;   // column 1 in the pane
        const int right = left + grid->GetColumnWidth(1);
        // The text's pixels: what differs from the row drawn without it.
        auto ink = [&](int from, int to) {
            int n = 0;
            for (int y = 0; y < grid->RowHeight(); ++y)
                for (int x = std::max(0, from); x < to; ++x)
                    n += image.pixel(x, y) != blank.pixel(x, y);
            return n;
        };
        EXPECT_GT(ink(left, right), 0) << "the number is drawn";
        EXPECT_EQ(ink(right - 4, right), 0) << "a gap before the next column";
        EXPECT_EQ(ink(0, left - 1), 0) << "nothing over the column before";
        delete grid;
        grid = nullptr;
        sink.texts.clear();
    }
}
