// The column box over its tree box and header: a long list sorted, resized,
// selected with keys and mouse, with every event reaching the owner's sink.

#include "ui/colbox.h"

#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "ui/dlgtoolbar.h"
#include "ui/virtualkey.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

struct RecordingSink : CColBoxSink
{
    std::vector<std::string> events;
    bool allowSort = true;
    bool swallowKeys = false;
    int compareCalls = 0;

    void add(const std::string &e) { events.push_back(e); }
    int count(const std::string &e) const { return int(std::count(events.begin(), events.end(), e)); }
    bool has(const std::string &e) const { return count(e) > 0; }

    bool LButtonDown(CColBox *, CTreeBoxItem *, int, int, int, int part) override
    { add("LButtonDown:" + std::to_string(part)); return true; }
    bool LButtonUp(CColBox *, CTreeBoxItem *, int, int, int, int) override { add("LButtonUp"); return true; }
    bool RButtonDown(CColBox *, CTreeBoxItem *, int, int, int, int) override { add("RButtonDown"); return true; }
    bool RButtonUp(CColBox *, CTreeBoxItem *, int, int, int, int) override { add("RButtonUp"); return true; }
    bool LButtonDblClk(CColBox *, CTreeBoxItem *, int) override { add("LButtonDblClk"); return true; }
    void TextClicked(CColBox *) override { add("TextClicked"); }
    bool KeyDown(CColBox *, int key, int, int) override
    { add("KeyDown:" + std::to_string(key)); return !swallowKeys; }
    void SelChanging(CColBox *) override { add("SelChanging"); }
    void SelChanged(CColBox *) override { add("SelChanged"); }
    int VScroll(CColBox *, int, int, const Rect &, bool) override { add("VScroll"); return 0; }
    void SetFocus(CColBox *) override { add("SetFocus"); }
    void KillFocus(CColBox *) override { add("KillFocus"); }
    bool HeaderClick(CColBox *, int column) override
    { add("HeaderClick:" + std::to_string(column)); return allowSort; }
    void HeaderRightClick(CColBox *, CColumnHeader *, int column) override
    { add("HeaderRightClick:" + std::to_string(column)); }
    void ColumnResizing(CColBox *, CColumnHeader *, int column) override
    { add("ColumnResizing:" + std::to_string(column)); }
    void ColumnResized(CColBox *, CColumnHeader *, int column) override
    { add("ColumnResized:" + std::to_string(column)); }
    int CompareItems(CColBox *, quintptr a, quint32, quintptr b, quint32) override
    { ++compareCalls; return a < b ? 1 : (a > b ? -1 : 0); } // reverse numeric order
    void ItemDeleting(CColBox *, CTreeBoxItem *) override { add("ItemDeleting"); }
    void DelayedNotify(CColBox *) override { add("DelayedNotify"); }
    void EraseBackground(CColBox *, QPainter *) override { add("EraseBackground"); }
};

constexpr int kRows = 10000;

// Name cells run in the reverse order of the row numbers; towns cycle.
QString rowText(int i)
{
    static const char *towns[] = {"york", "Aberdeen", "carlisle", "Bath", "derby"};
    return QStringLiteral("Name%1\t%2\t%3")
        .arg(kRows - i, 5, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(towns[i % 5]))
        .arg(1800 + i % 200);
}

class ColBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { Build(CTreeBox::kStyleQuickSort | CTreeBox::kStyleMultiSelect); }

    void Build(quint32 flags)
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 420);
        box = new CColBox;
        ASSERT_TRUE(box->Create(flags, false, Rect(0, 0, 600, 400), window.get(), 2100, &sink));
        const int edges[] = {150, 300, -1};
        ASSERT_TRUE(box->SetColumns(QStringLiteral("Name\tPlace\tYear"), 0, 3, edges));
        for (int i = 0; i < kRows; ++i)
            box->Tree()->InsertItem(nullptr, 1, 0, false, rowText(i), 0, 0, quintptr(i), 0, true);
        box->Tree()->Refresh();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        sink.events.clear();
    }

    QPoint rowPoint(int displayIndex) const
    {
        CTreeBox *t = box->Tree();
        CTreeBoxItem *row = t->GetItemAtRow(displayIndex);
        const int y = (displayIndex - t->TopIndex()) * t->RowHeight() + t->RowHeight() / 2;
        return QPoint(t->TextStart(row) + 2, y);
    }

    QStringList firstCells(int n, int column) const
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << box->GetCellText(box->Tree()->GetItemAtRow(i), column);
        return out;
    }

    std::vector<int> selectedIndexes() const
    {
        std::vector<int> out;
        for (CTreeBoxItem *r = box->Tree()->GetNextSelectedItem(nullptr); r;
             r = box->Tree()->GetNextSelectedItem(r))
            out.push_back(r->displayIndex);
        return out;
    }

    void clickHeading(int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        CColumnHeader *h = box->Header();
        const int x = (h->LeftEdge(column) + h->EffectiveRight(column)) / 2 - h->ScrollOffset();
        QTest::mouseClick(h, Qt::LeftButton, mods, QPoint(x, h->HeaderHeight() / 2));
    }

    RecordingSink sink;
    std::unique_ptr<QWidget> window;
    CColBox *box = nullptr; // owned by window
};

} // namespace

// A heading click sorts 10,000 rows by that column, caselessly; Alt sorts
// descending, and the box keeps no state: a plain click is ascending again.
TEST_F(ColBoxTest, HeadingClick_SortsTenThousandRowsByColumn)
{
    EXPECT_EQ(box->Tree()->RowCount(), unsigned(kRows));
    clickHeading(0);
    EXPECT_TRUE(sink.has("HeaderClick:0"));
    EXPECT_EQ(firstCells(2, 0), QStringList({"Name00001", "Name00002"}));

    clickHeading(1);
    EXPECT_EQ(box->GetCellText(box->Tree()->GetItemAtRow(0), 1), "Aberdeen");
    EXPECT_EQ(box->GetCellText(box->Tree()->GetItemAtRow(kRows / 5), 1), "Bath");
    EXPECT_EQ(box->GetCellText(box->Tree()->GetItemAtRow(kRows - 1), 1), "york");

    clickHeading(0, Qt::AltModifier);
    EXPECT_EQ(firstCells(2, 0), QStringList({"Name10000", "Name09999"}));
    clickHeading(0);
    EXPECT_EQ(firstCells(1, 0), QStringList({"Name00001"}));
    // Display indexes follow the new order (selection and hit tests rely on them).
    EXPECT_EQ(box->Tree()->GetItemAtRow(17)->displayIndex, 17);
}

// An owner that keeps its own order answers false and nothing moves.
TEST_F(ColBoxTest, HeadingClick_SinkRefusal_LeavesOrder)
{
    sink.allowSort = false;
    clickHeading(0);
    EXPECT_TRUE(sink.has("HeaderClick:0"));
    EXPECT_EQ(firstCells(1, 0), QStringList({"Name10000"}));
}

// Without the quick-sort style the owner's comparison alone orders the rows.
TEST_F(ColBoxTest, HeadingClick_WithoutQuickSort_UsesOwnerComparison)
{
    Build(CTreeBox::kStyleMultiSelect);
    clickHeading(1);
    EXPECT_GT(sink.compareCalls, 0);
    // The sink orders by descending row number, whatever the column.
    EXPECT_EQ(box->Tree()->GetItemAtRow(0)->data, quintptr(kRows - 1));
    EXPECT_EQ(box->Tree()->GetItemAtRow(kRows - 1)->data, quintptr(0));
}

// Dragging the edge between two headings moves that edge and every later
// one; the sink hears the start, each step and the end.
TEST_F(ColBoxTest, EdgeDrag_ResizesColumnAndShiftsFollowers)
{
    CColumnHeader *h = box->Header();
    const int edge = h->EffectiveRight(0);
    const int second = h->EffectiveRight(1);
    const int y = h->HeaderHeight() / 2;
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    EXPECT_EQ(h->State(), CColumnHeader::kDragging);
    QTest::mouseMove(h, QPoint(edge + 25, y));
    QTest::mouseMove(h, QPoint(edge + 50, y));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 50, y));
    EXPECT_EQ(h->EffectiveRight(0), edge + 50);
    EXPECT_EQ(h->EffectiveRight(1), second + 50);
    EXPECT_EQ(h->GetColumnWidth(0, false), edge + 50);
    EXPECT_GE(sink.count("ColumnResizing:0"), 3); // start, moves, end
    EXPECT_TRUE(sink.has("ColumnResized:0"));
    EXPECT_FALSE(sink.has("HeaderClick:0"));      // an edge press is never a click
    EXPECT_EQ(box->Tree()->SelLockCount(), 0);    // the selection lock is released
    EXPECT_EQ(box->Tree()->StateBits() & CTreeBox::kStateResizing, 0);
}

// An edge dragged left of the previous column's edge stops there (width 0).
TEST_F(ColBoxTest, EdgeDrag_PastPreviousEdge_StopsAtZeroWidth)
{
    CColumnHeader *h = box->Header();
    const int first = h->EffectiveRight(0);
    const int y = h->HeaderHeight() / 2;
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(h->EffectiveRight(1), y));
    QTest::mouseMove(h, QPoint(10, y));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
    EXPECT_EQ(h->EffectiveRight(1), first);
    EXPECT_EQ(h->GetColumnWidth(1, false), 0);
}

// Keys move the caret and extend the selection; each change is announced.
TEST_F(ColBoxTest, Keys_MoveAndExtendSelection)
{
    CTreeBox *t = box->Tree();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Home);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({0}));
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Down);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({2}));
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(t->Caret()->displayIndex, 4);
    EXPECT_TRUE(sink.has("KeyDown:" + std::to_string(kVkDown)));
    EXPECT_TRUE(sink.has("SelChanging"));
    EXPECT_TRUE(sink.has("SelChanged"));

    sink.events.clear();
    QTest::keyClick(t, Qt::Key_End);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({kRows - 1}));
    EXPECT_GT(t->TopIndex(), kRows - 100); // scrolled into view
    EXPECT_TRUE(sink.has("VScroll"));
    QTest::keyClick(t, Qt::Key_PageUp);
    EXPECT_EQ(t->Caret()->displayIndex, t->TopIndex());
}

// A sink that answers false for a key keeps the rows from acting on it.
TEST_F(ColBoxTest, Keys_SinkSwallows_NoSelectionChange)
{
    CTreeBox *t = box->Tree();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Home);
    sink.swallowKeys = true;
    QTest::keyClick(t, Qt::Key_Down);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({0}));
}

// Plain, Ctrl and Shift clicks on row texts; a right click on an unselected
// row selects only it; a click below the rows clears the selection.
TEST_F(ColBoxTest, Mouse_ClicksSelectRows)
{
    QWidget *vp = box->Tree()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({2}));
    EXPECT_TRUE(sink.has("LButtonDown:4"));
    EXPECT_TRUE(sink.has("LButtonUp"));
    EXPECT_TRUE(sink.has("TextClicked"));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, rowPoint(5));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({2, 5}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, rowPoint(8));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({5, 6, 7, 8}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, rowPoint(6));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({5, 7, 8}));

    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, rowPoint(7));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({5, 7, 8})); // selected row keeps the selection
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(selectedIndexes(), std::vector<int>({1}));
    EXPECT_TRUE(sink.has("RButtonDown"));
    EXPECT_TRUE(sink.has("RButtonUp"));

    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_TRUE(sink.has("LButtonDblClk"));
}

// Focus, scrolling, deletion, paint, header right click and the delayed
// notification all reach the owner.
TEST_F(ColBoxTest, Sink_SeesFocusScrollDeleteAndDelayedEvents)
{
    CTreeBox *t = box->Tree();
    QLineEdit *other = new QLineEdit(window.get());
    other->show();
    window->activateWindow();
    other->setFocus();
    QApplication::processEvents();
    t->setFocus();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(sink.has("SetFocus"));
    EXPECT_TRUE(sink.has("KillFocus"));

    t->SetTopRow(500);
    EXPECT_TRUE(sink.has("VScroll"));
    t->viewport()->repaint();
    EXPECT_TRUE(sink.has("EraseBackground"));

    t->DeleteItem(t->GetItemAtRow(0));
    EXPECT_EQ(sink.count("ItemDeleting"), 1);
    EXPECT_EQ(t->RowCount(), unsigned(kRows - 1));

    CColumnHeader *h = box->Header();
    QTest::mouseClick(h, Qt::RightButton, Qt::NoModifier, QPoint(h->EffectiveRight(1) - 20, 5));
    EXPECT_TRUE(sink.has("HeaderRightClick:1"));

    box->StartDelayedNotify();
    EXPECT_FALSE(sink.has("DelayedNotify"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.has("DelayedNotify"); }, 2000));
    EXPECT_EQ(sink.count("DelayedNotify"), 1);
}

TEST(ColBox_GetCellText_SplitsAtTabs, Table)
{
    struct Case { const char *text; int column; const char *cell; };
    const Case cases[] = {
        {"a\tb", 2, ""},          // fewer cells: empty
        {"whole", 0, "whole"},    // no TAB: the whole text
        {"a\tb\tc", 1, "b"},
        {"a\t\tc", 1, ""},
        {"a\tb\tc", 2, "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTreeBox::ColumnOfText(QString::fromLatin1(c.text), c.column), QString::fromLatin1(c.cell));
    }
}

TEST_F(ColBoxTest, MoveRows_UpAndDownAtTheEnds)
{
    Build(CTreeBox::kStyleMultiSelect);
    CTreeBox *t = box->Tree();
    t->DeleteAllItems();
    for (const char *s : {"A", "B", "C"})
        t->InsertItem(nullptr, 1, 0, false, QString::fromLatin1(s));
    auto order = [&] {
        return firstCells(3, 0).join(QString());
    };
    box->MoveRowUp(1);
    EXPECT_EQ(order(), "BAC");
    box->MoveRowUp(0);
    EXPECT_EQ(order(), "BAC");
    box->MoveRowDown(2);
    EXPECT_EQ(order(), "BAC");
    box->MoveRowDown(0);
    EXPECT_EQ(order(), "ABC");
    box->MoveRowUp(2);
    EXPECT_EQ(order(), "ACB");
}

// Stored widths: extra ones ignored, each clamped to 4..the maximum width.
TEST_F(ColBoxTest, RestoreColumnWidths_ClampsAndIgnoresExtra)
{
    const int savedMax = Prefs::maxColumnWidth;
    Prefs::maxColumnWidth = 700;
    CPrefsWndLayout layout;
    layout.SetColumnWidths({2, 5000, 90, 40, 40}, 1);
    EXPECT_TRUE(box->RestoreColumnWidths(&layout, 1));
    EXPECT_EQ(box->Header()->GetColumnWidth(0, false), 4);
    EXPECT_EQ(box->Header()->GetColumnWidth(1, false), 700);
    EXPECT_EQ(box->Header()->EffectiveRight(2), 4 + 700 + 90);

    CPrefsWndLayout empty;
    EXPECT_FALSE(box->RestoreColumnWidths(&empty, 0));
    EXPECT_FALSE(box->RestoreColumnWidths(nullptr, 0));

    CPrefsWndLayout out;
    box->SaveColumnWidths(&out, 0);
    EXPECT_EQ(out.GetColumnWidths(0), QList<int>({4, 700, 90}));
    Prefs::maxColumnWidth = savedMax;
}

namespace {
struct CmdOwner : CDlgCmdTarget
{
    std::vector<int> ran;
    bool OnCmdMsg(int id) override { ran.push_back(id); return true; }
    bool OnUpdateCmdUI(int id, bool *enabled, bool *) override { *enabled = id != 3002; return true; }
};
} // namespace

// Captions show when the box is wide enough and hide again when it narrows;
// the buttons run their commands in the owner and take its states.
TEST_F(ColBoxTest, ToolBar_CaptionsFollowWidthAndCommandsReachOwner)
{
    CmdOwner owner;
    const int ids[] = {3001, 0, 3002};
    box->CreateToolBar(3, ids, QString(), QString(), &owner, QStringLiteral("Add a new item"), QString());
    ASSERT_NE(box->ToolBar(), nullptr);
    EXPECT_GT(box->LeftThreshold(), 0);
    box->resize(box->LeftThreshold() + 60, 300);
    QApplication::processEvents();
    EXPECT_EQ(box->CaptionMode(), 2);
    box->resize(box->LeftThreshold() - 10, 300);
    QApplication::processEvents();
    EXPECT_EQ(box->CaptionMode(), 0);
    box->resize(box->LeftThreshold() + 60, 300);
    QApplication::processEvents();
    EXPECT_GE(box->CaptionMode(), 1);

    box->ToolBar()->ButtonAt(0)->trigger();
    EXPECT_EQ(owner.ran, std::vector<int>({3001}));
    box->UpdateToolBarUI();
    EXPECT_TRUE(box->ToolBar()->ButtonAt(0)->isEnabled());
    EXPECT_FALSE(box->ToolBar()->ButtonAt(2)->isEnabled());
    // The rows end where the bar begins.
    EXPECT_LE(box->Tree()->geometry().bottom(), box->ToolBar()->geometry().top());
}

// Catches a hot strip that is ignored: a button shows its hot picture while
// the pointer is over it (the icon's active form), its plain one otherwise.
TEST_F(ColBoxTest, ToolBar_HotPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto strip = [&dir](const char *name, QColor first, QColor second) {
        QImage image(32, 16, QImage::Format_ARGB32);
        image.fill(first);
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < 32; ++x)
                image.setPixelColor(x, y, second);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const QString plain = strip("plain.png", Qt::red, Qt::green);
    const QString hot = strip("hot.png", Qt::blue, Qt::yellow);
    const int ids[] = {3001, 0, 3002};
    box->CreateToolBar(3, ids, plain, hot, nullptr, QString(), QString());
    ASSERT_NE(box->ToolBar(), nullptr);
    const struct
    {
        int button;
        QColor normal, active;
    } cases[] = {{0, Qt::red, Qt::blue}, {2, Qt::green, Qt::yellow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const QIcon icon = box->ToolBar()->ButtonAt(c.button)->icon();
        EXPECT_EQ(icon.pixmap(16, 16, QIcon::Normal).toImage().pixelColor(8, 8), c.normal);
        EXPECT_EQ(icon.pixmap(16, 16, QIcon::Active).toImage().pixelColor(8, 8), c.active);
    }
}

TEST_F(ColBoxTest, ToolBar_EmulatorMode_DropsCaptions)
{
    Prefs::emulatorCompatMode = true;
    const int ids[] = {3001, 0, 3002};
    box->CreateToolBar(3, ids, QString(), QString(), nullptr, QStringLiteral("Left"), QStringLiteral("Right"));
    Prefs::emulatorCompatMode = false;
    EXPECT_TRUE(box->ToolBar()->ButtonAt(0)->text().isEmpty());
    EXPECT_EQ(box->LeftThreshold(), box->RightThreshold());
}

TEST_F(ColBoxTest, SpreadColumnsEvenly_LastTakesRemainder)
{
    box->SpreadColumnsEvenly();
    const int client = box->Tree()->viewport()->width();
    const int w = client / 3;
    EXPECT_EQ(box->Header()->GetColumnWidth(0, false), w);
    EXPECT_EQ(box->Header()->GetColumnWidth(1, false), w);
    EXPECT_EQ(box->Header()->EffectiveRight(2), client);
}

TEST_F(ColBoxTest, ColumnFromX_FollowsHorizontalScroll)
{
    int left = 0, right = 0;
    EXPECT_EQ(box->ColumnFromX(10, &left, &right), 0);
    EXPECT_EQ(right, box->Header()->EffectiveRight(0));
    EXPECT_EQ(box->ColumnFromX(box->Header()->EffectiveRight(0) + 1, &left, &right), 1);
    EXPECT_EQ(left, box->Header()->EffectiveRight(0) + box->Header()->AverageCharWidth());
}

namespace {
// Supplies the cells, draws them and compares whole rows.
struct OwnerDataSink : RecordingSink
{
    int cellCalls = 0, drawCalls = 0, rowCompares = 0, cursorCalls = 0;
    QString GetCellText(CColBox *, CTreeBoxItem *, QString &out, quintptr user, int column, int,
                        QPainter *, Size *) override
    {
        ++cellCalls;
        out = column == 1 ? QStringLiteral("cell %1").arg(999 - int(user), 3, 10, QLatin1Char('0'))
                          : QStringLiteral("row %1").arg(user);
        return out;
    }
    void DrawCell(CColBox *, CTreeBoxItem *, int, int, QPainter *, int, const Rect &, const QString &) override
    {
        ++drawCalls;
    }
    int CompareRows(CColBox *, CTreeBoxItem *a, CTreeBoxItem *b) override
    {
        ++rowCompares;
        return int(a->data) - int(b->data);
    }
    bool SetCursor(CColBox *, QWidget *, int, int) override
    {
        ++cursorCalls;
        return true;
    }
};
} // namespace

// In owner-data mode the cells, their drawing and the sort keys come from the
// owner; whole-row sorting asks the owner's row comparison; pointer moves ask
// about the cursor.
TEST(ColBox_OwnerData, CellsDrawingRowCompareAndCursor)
{
    OwnerDataSink sink; // outlives the box, which reports its rows' deletion
    QWidget window;
    window.resize(500, 300);
    auto *box = new CColBox;
    ASSERT_TRUE(box->Create(CTreeBox::kStyleQuickSort | CTreeBox::kStyleSinkText | CTreeBox::kStyleSinkDrawsText,
                            false, Rect(0, 0, 480, 280), &window, 2101, &sink));
    const int edges[] = {150, -1};
    box->SetColumns(QStringLiteral("Row\tCell"), 0, 2, edges);
    for (int i = 0; i < 50; ++i)
        box->Tree()->InsertItem(nullptr, 1, 0, false, QString(), 0, 0, quintptr(i), 0, true);
    box->Tree()->Refresh();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->Tree()->viewport()->repaint();
    EXPECT_GT(sink.drawCalls, 0);
    EXPECT_EQ(box->GetCellText(box->Tree()->GetItemAtRow(3), 1), QStringLiteral("cell 996"));

    CColumnHeader *h = box->Header();
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->EffectiveRight(0) + 40, 5));
    EXPECT_GT(sink.cellCalls, 50);
    EXPECT_EQ(box->Tree()->GetItemAtRow(0)->data, quintptr(49)); // "cell 950" sorts first

    box->Tree()->sortTopRowsByRowComparison = true;
    box->Tree()->SortItems();
    EXPECT_GT(sink.rowCompares, 0);
    EXPECT_EQ(box->Tree()->GetItemAtRow(0)->data, quintptr(0));

    QTest::mouseMove(box->Tree()->viewport(), QPoint(30, 30));
    EXPECT_GT(sink.cursorCalls, 0);
}

// A list whose last column runs to the end of the view scrolls sideways only
// for rows wider than their columns: not for its last cell, nor, once the
// list is made narrower and its columns set again, for text drawn further
// right before.
TEST(ColBox_OwnerData, NoSidewaysScrollForTheLastColumnOrAfterNarrowing)
{
    OwnerDataSink sink;
    QWidget window;
    window.resize(500, 300);
    auto *box = new CColBox;
    ASSERT_TRUE(box->Create(CTreeBox::kStyleSinkText | CTreeBox::kStyleSinkDrawsText, false, Rect(0, 0, 480, 280),
                            &window, 2102, &sink));
    const int wide[] = {300, -1};
    box->SetColumns(QStringLiteral("Row\tCell"), 0, 2, wide);
    for (int i = 0; i < 5; ++i)
        box->Tree()->InsertItem(nullptr, 1, 0, false, QString(), 0, 0, quintptr(i), 0, true);
    box->Tree()->Refresh();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar *sideways = box->Tree()->horizontalScrollBar();
    struct Step {
        int width;
        int firstEdge;
    };
    for (const Step step : {Step{480, 300}, Step{260, 120}, Step{480, 300}}) {
        SCOPED_TRACE(step.width);
        box->setGeometry(0, 0, step.width, 280);
        const int edges[] = {step.firstEdge, -1};
        box->SetColumns(QStringLiteral("Row\tCell"), 0, 2, edges);
        box->Tree()->viewport()->repaint();
        box->Tree()->UpdateScrollBars();
        EXPECT_GT(sink.drawCalls, 0);
        EXPECT_EQ(sideways->maximum(), 0);
    }
}
