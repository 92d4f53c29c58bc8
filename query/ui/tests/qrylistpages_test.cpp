// What the Columns and the Rows pages of the Query Window share in their
// lists, seen from a user's side on both pages: the list's tool bar (Delete,
// Move Up, Move Down with their pictures and tips, enabled for the selected
// row) and its Move Down moving the row in the list and in the query, and the
// Add and Update buttons under the editor.

#include "query/ui/qrypagecol.h"
#include "query/ui/qrypagerow.h"
#include "query/ui/tests/queryfolderstest.h"

#include "query/qkquery.h"
#include "query/ui/querywnd.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

class QryListPagesTest : public QueryFoldersTest
{
protected:
    static void SetUpTestSuite()
    {
        QueryFoldersTest::SetUpTestSuite();
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    }
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        QFile f(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Two.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
                "FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"null\"\r\n"
                "FILTER=GEN,EXC,UNLESS,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"Yarrow\"\r\n"
                "TAG=\"Name\",\"INDI.NAME\"\r\nTAG=\"Born\",\"INDI.BIRT.DATE\"\r\n");
        f.close();
        QString error;
        CQkQuery *query = LoadQuery(QStringLiteral("Two"), true, error);
        ASSERT_NE(query, nullptr) << error.toStdString();
        window.reset(new CQueryWnd);
        window->resize(900, 600);
        window->SetQuery(query);
        // The tool bars follow the page only while they are on the screen.
        window->show();
    }
    std::unique_ptr<CQueryWnd> window;
};

// One page as the test drives it.
struct PageCase
{
    const char *name;
    QWidget *page;
    CColBox *list;
    QPushButton *add, *update;
    const char *addId, *updateId;
    std::function<void(int)> selectRow;
    std::function<QString(int)> rowText;
    // What the query holds at a place, to see that a move reaches it.
    std::function<QString(int)> queryItem;
};

} // namespace

TEST_F(QryListPagesTest, ListToolBarsAndButtonsOfBothPages)
{
    CQryPageCol *columns = window->ColumnsPage();
    CQryPageRow *rows = window->RowsPage();
    CQkQuery *query = window->GetQuery();
    const PageCase cases[] = {
        {"columns", columns, columns->List(), columns->AddButton(), columns->UpdateButton(), "1137", "1136",
         [columns](int row) { columns->SelectRow(row); }, [columns](int row) { return columns->RowText(row); },
         [query](int at) { return query->columns[std::size_t(at)]->heading; }},
        {"rows", rows, rows->List(), rows->AddButton(), rows->UpdateButton(), "1146", "1145",
         [rows](int row) { rows->SelectRow(row); }, [rows](int row) { return rows->RowText(row); },
         [query](int at) { return query->filters[std::size_t(at)]->GetDescription(); }},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        window->SelectPage(c.page);
        EXPECT_EQ(c.add->text(), QStringLiteral("&Add"));
        EXPECT_EQ(c.add->objectName(), QLatin1String(c.addId));
        EXPECT_EQ(c.update->text(), QStringLiteral("&Update"));
        EXPECT_EQ(c.update->objectName(), QLatin1String(c.updateId));

        CDlgToolBar *bar = c.list->ToolBar();
        ASSERT_NE(bar, nullptr);
        const struct { int index; const char *tip; } buttons[] = {{0, "Delete"}, {2, "Move Up"}, {3, "Move Down"}};
        for (const auto &b : buttons) {
            QAction *action = bar->ButtonAt(b.index);
            ASSERT_NE(action, nullptr) << b.tip;
            EXPECT_EQ(action->toolTip(), QLatin1String(b.tip));
            EXPECT_FALSE(action->icon().isNull()) << b.tip;
        }

        // The first of two rows: Delete and Move Down, not Move Up.
        c.selectRow(0);
        c.list->UpdateToolBarUI();
        EXPECT_TRUE(bar->ButtonAt(0)->isEnabled());
        EXPECT_FALSE(bar->ButtonAt(2)->isEnabled());
        EXPECT_TRUE(bar->ButtonAt(3)->isEnabled());

        // Move Down swaps the two rows in the list and in the query and keeps
        // the moved row selected: now only Move Up.
        const QString first = c.rowText(0), second = c.rowText(1);
        const QString firstItem = c.queryItem(0), secondItem = c.queryItem(1);
        ASSERT_NE(first, second);
        bar->ButtonAt(3)->trigger();
        EXPECT_EQ(c.rowText(0), second);
        EXPECT_EQ(c.rowText(1), first);
        EXPECT_EQ(c.queryItem(0), secondItem);
        EXPECT_EQ(c.queryItem(1), firstItem);
        c.list->UpdateToolBarUI();
        EXPECT_TRUE(bar->ButtonAt(2)->isEnabled());
        EXPECT_FALSE(bar->ButtonAt(3)->isEnabled());
        // Selecting the other row shows it: Move Down again.
        c.selectRow(0);
        c.list->UpdateToolBarUI();
        EXPECT_TRUE(bar->ButtonAt(3)->isEnabled());
    }
}
