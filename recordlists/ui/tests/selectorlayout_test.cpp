// The multi-record selector opens where it was left: its rectangle (one for
// the selectors of every kind), and for its own kind the column widths of
// its grids and the sort keys of its sources. Nothing is remembered while it
// is being built.

#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

using RecordsTest::FamilyWindowTest;

class SelectorLayoutTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        for (int kind : {0, 1})
            if (CPrefsWndLayout *layout = CPrefs::GetWndLayout(2, kind))
                *layout = CPrefsWndLayout();
    }
};

TEST_F(SelectorLayoutTest, ReopensWhereItWasLeftSortedAsLeft)
{
    QRect left;
    {
        CSelectorDlg first(0);
        ASSERT_TRUE(first.Prepare());
        ASSERT_NE(first.Layout(), nullptr);
        EXPECT_EQ(first.WindowLayout(), CPrefs::GetWndLayout(2, 0));
        first.show();
        QApplication::processEvents();
        first.setGeometry(QRect(40, 50, 700, 450));
        QApplication::processEvents();
        left = first.geometry();
        // Sorted by the second column, descending; widths set by the user.
        first.AvailableGrid()->Sort(1, true, 0, true);
        first.AvailableGrid()->Header()->SetColumnWidth(0, 173, false);
        first.AvailableGrid()->EndResize(first.AvailableGrid()->Header(), 0);
        first.SelectionGrid()->Header()->SetColumnWidth(0, 211, false);
        first.SelectionGrid()->EndResize(first.SelectionGrid()->Header(), 0);
        first.reject();
    }
    const CPrefsWndLayout *stored = CPrefs::GetWndLayout(2, 0);
    EXPECT_EQ(stored->rect.ToQRect(), left);
    EXPECT_EQ(stored->GetColumnWidths(0).value(0), 173);
    EXPECT_EQ(stored->GetColumnWidths(1).value(0), -2);   // column 1 reversed
    EXPECT_EQ(stored->GetColumnWidths(2).value(0), 211);

    CSelectorDlg again(0);
    ASSERT_TRUE(again.Prepare());
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), left);
    EXPECT_EQ(again.AvailableGrid()->Header()->GetColumnWidth(0, false), 173);
    EXPECT_EQ(again.SelectionGrid()->Header()->GetColumnWidth(0, false), 211);
    EXPECT_EQ(again.AvailableGrid()->SortKeys()[0].column, 1);
    EXPECT_TRUE(again.AvailableGrid()->SortKeys()[0].reverse);
    // Opening changed nothing that was stored.
    EXPECT_EQ(stored->GetColumnWidths(0).value(0), 173);
}

TEST_F(SelectorLayoutTest, RectangleIsSharedColumnsBelongToTheKind)
{
    {
        CSelectorDlg people(0);
        ASSERT_TRUE(people.Prepare());
        people.show();
        QApplication::processEvents();
        people.setGeometry(QRect(60, 70, 680, 430));
        QApplication::processEvents();
        people.AvailableGrid()->Header()->SetColumnWidth(0, 155, false);
        people.AvailableGrid()->EndResize(people.AvailableGrid()->Header(), 0);
        people.reject();
    }
    CSelectorDlg families(1);
    ASSERT_TRUE(families.Prepare());
    families.show();
    QApplication::processEvents();
    // The individuals' rectangle, but the families' own (unset) columns.
    EXPECT_EQ(families.geometry(), QRect(60, 70, 680, 430));
    EXPECT_EQ(families.Layout(), CPrefs::GetWndLayout(2, 1));
    EXPECT_TRUE(families.Layout()->GetColumnWidths(0).isEmpty());
    EXPECT_NE(families.AvailableGrid()->Header()->GetColumnWidth(0, false), 155);
}

// Opened for the first time, too narrow for its grids' columns, it grows so
// that they show, as far as the screen allows, and stays on the screen.
TEST_F(SelectorLayoutTest, FirstOpeningGrowsUntilTheColumnsShow)
{
    CSelectorDlg selector(0);
    ASSERT_TRUE(selector.Prepare());
    selector.resize(420, 400);
    selector.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QRect screen = selector.screen()->availableGeometry();
    EXPECT_GT(selector.width(), 420);
    EXPECT_LE(selector.width(), screen.width() * 9 / 10);
    EXPECT_GE(selector.x(), screen.left());
    EXPECT_LE(selector.geometry().right(), screen.right());
    // Where the screen gave it room, each grid shows its last column.
    if (selector.width() < screen.width() * 9 / 10)
        for (CTagGrid *grid : {selector.AvailableGrid(), selector.SelectionGrid()}) {
            int total = 0;
            for (int i = 0; i < grid->Header()->GetColumnCount(); ++i)
                total += grid->Header()->GetColumnWidth(i, true);
            EXPECT_LE(total, grid->Box()->viewport()->width());
        }
}

// Nothing selected yet, the selection's columns keep the default widths of
// the kind's column set, which together run past the grid's edge: the
// columns wider than their headings give way so that every heading, the
// last one's too, shows whole ("Format" not cut to "Fo...").
TEST_F(SelectorLayoutTest, EmptySelectionShowsEveryHeadingWhole)
{
    CSelectorDlg selector(0);
    ASSERT_TRUE(selector.Prepare());
    selector.show();
    QApplication::processEvents();
    selector.setGeometry(QRect(0, 0, 1600, 500));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    CTagGrid *grid = selector.SelectionGrid();
    ASSERT_EQ(grid->Box()->HeadItem(), nullptr);
    const int columns = grid->Header()->GetColumnCount();
    ASSERT_GT(columns, 3);
    int wanted = 0;
    for (int i = 0; i < columns; ++i)
        wanted += grid->FitWantedWidth(i);
    ASSERT_LE(wanted, grid->ColumnRoom()) << "the headings alone need more than the grid has";
    int before = 0;
    for (int i = 0; i + 1 < columns; ++i) {
        EXPECT_GE(grid->Header()->GetColumnWidth(i, true), grid->FitWantedWidth(i)) << "column " << i;
        before += grid->Header()->GetColumnWidth(i, true);
    }
    EXPECT_LE(before + grid->FitWantedWidth(columns - 1), grid->ColumnRoom());
}

// Half of a dialog at a large scale holds few of a list's columns, so the
// list scrolls sideways: a long place past the edge is not cut (cutting
// saves no room there), and scrolled to its end the list shows its
// stretching last column's heading and texts whole. The places of the
// fixture are made long.
TEST_F(SelectorLayoutTest, NarrowListScrollsSidewaysToWholeColumns)
{
    const QString place = QStringLiteral("Heptonstall, Calderdale, West Yorkshire, England");
    ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes().replace("London, England", place.toUtf8())));
    CSelectorDlg selector(0);
    ASSERT_TRUE(selector.Prepare());
    selector.AddRecords({CDataNode::GetRecordRoot(0)->GetFirstChild()});
    selector.show();
    QApplication::processEvents();
    selector.setGeometry(QRect(0, 0, 700, 400));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    for (CTagGrid *grid : {selector.AvailableGrid(), selector.SelectionGrid()}) {
        SCOPED_TRACE(grid == selector.AvailableGrid() ? "records" : "selection");
        CColumnHeader *header = grid->Header();
        const int columns = header->GetColumnCount();
        const int room = grid->ColumnRoom();
        int birthPlace = -1;
        int before = 0;   // the columns before the last
        for (int i = 0; i + 1 < columns; ++i) {
            if (header->GetColumn(i)->text == QLatin1String("Birth Place"))
                birthPlace = i;
            before += header->GetColumnWidth(i, true);
        }
        ASSERT_GE(birthPlace, 0);
        ASSERT_GT(before + header->LeastWidth(columns - 1), room) << "the columns fit: nothing to scroll";
        EXPECT_GT(grid->FitWantedWidth(birthPlace), QFontMetrics(grid->Box()->font()).horizontalAdvance(place));
        // The columns reached by scrolling (past the room's edge) are whole;
        // the long place is one of them.
        int right = 0;
        for (int i = 0; i + 1 < columns; ++i) {
            right += header->GetColumnWidth(i, true);
            if (right > room || i == birthPlace)
                EXPECT_GE(header->GetColumnWidth(i, true), std::min(grid->FitWantedWidth(i), room))
                    << header->GetColumn(i)->text.toStdString();
        }
        EXPECT_GE(header->LeastWidth(columns - 1), grid->FitWantedWidth(columns - 1));
        // The scroll bar reaches the last column's end.
        const QScrollBar *sideways = grid->Box()->horizontalScrollBar();
        EXPECT_GE(sideways->maximum() + grid->Box()->viewport()->width(), before + header->LeastWidth(columns - 1));
    }
    // Widened until the columns' shares fit, the lists give back what the
    // narrow room made them take, and nothing scrolls.
    selector.setGeometry(QRect(0, 0, 1800, 400));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    for (CTagGrid *grid : {selector.AvailableGrid(), selector.SelectionGrid()}) {
        SCOPED_TRACE(grid == selector.AvailableGrid() ? "records widened" : "selection widened");
        EXPECT_EQ(grid->Box()->horizontalScrollBar()->maximum(), 0);
    }
}

} // namespace
