// The main frame's commands that the Query Window takes while it is active:
// select-all (Ctrl+A, also pressed with the focus outside the grid) selects
// every cell of the Result Set and does nothing on the definition pages.

#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "testing/quietsink.h"
#include "ui/commands/commandids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>

namespace {

const char kQcGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                         "0 @I1@ INDI\n1 NAME Hale /Brannock/\n1 BIRT\n2 DATE 1850\n"
                         "0 @I2@ INDI\n1 NAME Wenna /Brannock/\n1 BIRT\n2 DATE 1852\n"
                         "0 @I3@ INDI\n1 NAME Oswy /Tarrant/\n"
                         "0 TRLR\n";

class QueryWndCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kQcGedcom), QStringLiteral("qc.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
        SetQueryFolders(folder->path(), QDir(folder->path()).filePath(QStringLiteral("none")));
        QFile f(QDir(folder->path()).filePath(QStringLiteral("people.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
                "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\nTAG=\"Born\",\"INDI.BIRT.DATE\"\r\n");
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }
    static inline QTemporaryDir *folder = nullptr;
};

TEST_F(QueryWndCommandsTest, SelectAllTakesEveryResultCellAndOnlyThere)
{
    CQueryWnd window;
    window.resize(800, 500);
    window.show();
    ASSERT_NE(window.GetQuery(), nullptr);
    window.QueryBar()->RunQuery(false, false);
    CResultsWin *grid = window.ResultGrid();
    ASSERT_EQ(grid->GetRowCount(), 3);
    ASSERT_EQ(window.Tabs()->currentWidget(), grid);

    // On a definition page the key is taken but selects nothing.
    const GridRange before = grid->GetSelection();
    window.SelectPage(window.Tabs()->widget(0));   // General
    window.SelectAllResults();
    EXPECT_EQ(grid->GetSelection(), before);

    // The key itself, with the focus on the tab strip (not in the grid).
    window.SelectPage(grid);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Tabs()->tabBar()->setFocus();
    QTest::keyClick(window.Tabs()->tabBar(), Qt::Key_A, Qt::ControlModifier);
    GridRange all = grid->GetSelection();
    all.Normalize();
    EXPECT_EQ(all, (GridRange{0, 0, 2, grid->GetColumnCount() - 1}));
    EXPECT_TRUE(window.CanRunPageCommand(CommandId::EditDelete));
    EXPECT_TRUE(window.CanCopy());
}

} // namespace
