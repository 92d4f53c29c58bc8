// The Columns page of the Query Window over query folders of the test's own:
// a field added from the tree twice takes its next instance, the checks of a
// typed expression, the row texts (no heading, sort, hidden and buddy), a
// column whose stored text does not parse, pending edits asked about before
// another row, and what standard and read-only queries refuse.

#include "query/ui/qrypagecol.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datarefpath.h"
#include "query/qkquery.h"
#include "query/ui/querywnd.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

class QryPageColTest : public QueryFoldersTest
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
        Write(true, QStringLiteral("Mine"), "TYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n");
        Write(true, QStringLiteral("Locked"), "TYPE=INDI\r\nATTR=READ_ONLY\r\nTAG=\"Name\",\"INDI.NAME\"\r\n");
        Write(false, QStringLiteral("Std"), "TYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\nTAG=\"Born\",\"INDI.BIRT.DATE\"\r\n");
        Write(true, QStringLiteral("Broken"),
              "TYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\nTAG=\"Odd\",\"=NoSuchThing(%INDI%)\"\r\n");
    }
    static void Write(bool isCustom, const QString &name, const QByteArray &body)
    {
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\n" + body);
    }
    CQryPageCol *Open(const QString &name, bool isCustom)
    {
        QString error;
        CQkQuery *query = LoadQuery(name, isCustom, error);
        EXPECT_NE(query, nullptr) << error.toStdString();
        window.reset(new CQueryWnd);
        window->resize(900, 600);
        window->SetQuery(query);
        window->SelectPage(window->ColumnsPage());
        return window->ColumnsPage();
    }
    // Selects the field tree's row whose reference is code (rows open as they are searched).
    static bool SelectField(CTypeTree *tree, const QString &code)
    {
        std::function<CTreeBoxItem *(CTreeBoxItem *, int)> find = [&](CTreeBoxItem *row, int depth) -> CTreeBoxItem * {
            for (; row; row = row->nextSibling) {
                QString text;
                if (row->data && tree->BuildDataRef(row, text, false, false) == code)
                    return row;
                if (depth < 3 && !(row->key & CTypeTree::kKeyLinked)) {
                    if (row->expandState == 2)
                        tree->ExpandItem(row, true);
                    if (CTreeBoxItem *found = find(row->firstChild, depth + 1))
                        return found;
                }
            }
            return nullptr;
        };
        CTreeBoxItem *row = find(tree->HeadItem(), 0);
        if (!row)
            return false;
        tree->SelectItem(row, true, true);
        tree->SetCaretItem(row, true);
        return true;
    }
    std::unique_ptr<CQueryWnd> window;
};

} // namespace

TEST_F(QryPageColTest, AFieldAddedAgainTakesItsNextInstance)
{
    CQryPageCol *page = Open(QStringLiteral("Mine"), true);
    ASSERT_EQ(page->RowCount(), 1);
    ASSERT_TRUE(SelectField(page->Tree(), QStringLiteral("INDI.BIRT.PLAC")));
    EXPECT_TRUE(page->AddFieldButton()->isEnabled());
    EXPECT_FALSE(page->DescriptionBox()->toPlainText().isEmpty());
    page->SetDescriptionMode(CQryPageCol::kReference);
    EXPECT_EQ(page->DescriptionBox()->toPlainText(), QStringLiteral("%INDI.BIRT[1].PLAC%"));

    CQkQuery *query = window->GetQuery();
    QStringList headings;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(page->AddFieldAsColumn()) << i;
        headings << query->columns.back()->heading;
    }
    ASSERT_EQ(query->columns.size(), 4u);
    EXPECT_TRUE(headings[1].endsWith(QStringLiteral(" (2)"))) << headings[1].toStdString();
    EXPECT_TRUE(headings[2].endsWith(QStringLiteral(" (3)"))) << headings[2].toStdString();
    EXPECT_EQ(headings[1].chopped(4), headings[0]);
    // Each a distinct instance of the birth, in order.
    int index[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(query->columns[std::size_t(i + 1)]->rawText));
        CDataRefPath first;
        first.Parse(query->columns[1]->rawText);
        ASSERT_TRUE(path.MatchIgnoringIndex(first, &index[i])) << i;
    }
    EXPECT_EQ(index[0] + 1, index[1]);
    EXPECT_EQ(index[1] + 1, index[2]);
    EXPECT_EQ(page->RowCount(), 4);
    // The file holds them.
    QString error;
    std::unique_ptr<CQkQuery> saved(LoadQuery(QStringLiteral("Mine"), true, error));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->columns.size(), 4u);
}

TEST_F(QryPageColTest, TypedExpressionsAreCheckedBeforeTheyAreAdded)
{
    const struct {
        const char *typed;
        const char *message;   // null: accepted
    } cases[] = {
        {"", "Missing expression."},
        {"=NoSuchFunction(", "The expression entered is not recognised as a valid function, or some parameters "
                             "were entered incorrectly."},
        {"not a reference at all", "The expression entered is not recognised as a valid tag 'address'."},
        {"%FAM.MARR.DATE%", "Invalid data reference for the current query type."},
        {"%INDI.BIRT.DATE%", nullptr},
        {"=AgeAt(%INDI%,Today())", nullptr},
    };
    CQryPageCol *page = Open(QStringLiteral("Mine"), true);
    CQkQuery *query = window->GetQuery();
    for (const auto &c : cases) {
        const size_t before = query->columns.size();
        page->HeadingBox()->setText(QStringLiteral("H"));
        page->ExpressionBox()->setText(QString::fromLatin1(c.typed));
        CUtMessageScript messages({kIdOk});
        const bool added = page->AddColumn();
        if (c.message) {
            EXPECT_FALSE(added) << c.typed;
            ASSERT_EQ(messages.Count(), 1) << c.typed;
            EXPECT_EQ(messages.Texts()[0].toStdString(), std::string(c.message));
            EXPECT_EQ(query->columns.size(), before) << c.typed;
        } else {
            EXPECT_TRUE(added) << c.typed;
            EXPECT_EQ(messages.Count(), 0) << c.typed;
            ASSERT_EQ(query->columns.size(), before + 1) << c.typed;
            EXPECT_TRUE(query->columns.back()->enabled) << c.typed;
        }
    }
    // A data reference is stored without its percent signs.
    EXPECT_EQ(query->columns[1]->rawText, QStringLiteral("INDI.BIRT.DATE"));
}

TEST_F(QryPageColTest, RowTextsShowHeadingExpressionSortAndType)
{
    CQryPageCol *page = Open(QStringLiteral("Mine"), true);
    CQkQuery *query = window->GetQuery();
    const struct {
        const char *heading;
        int sort;
        int type;
        const char *row;
        bool hidden, buddy;
    } cases[] = {
        {"   ", 1, 0, "<no heading>\t%INDI.BIRT.DATE%\tA\t", false, false},
        {" Born ", 2, 1, "Born\t%INDI.BIRT.DATE%\tD\tY", true, false},
        {"Born", 0, 2, "Born\t%INDI.BIRT.DATE%\t\tY", true, true},
    };
    for (const auto &c : cases) {
        page->HeadingBox()->setText(QString::fromLatin1(c.heading));
        page->ExpressionBox()->setText(QStringLiteral("%INDI.BIRT.DATE%"));
        page->SortBox()->setCurrentIndex(c.sort);
        page->TypeBox()->setCurrentIndex(c.type);
        ASSERT_TRUE(page->AddColumn());
        const CQkQueryCol &column = *query->columns.back();
        EXPECT_EQ(page->RowText(page->RowCount() - 1).toStdString(), std::string(c.row));
        // An empty heading stays empty in the query.
        EXPECT_EQ(column.heading, QString::fromLatin1(c.heading));
        EXPECT_EQ(column.hidden, c.hidden);
        EXPECT_EQ(column.buddy, c.buddy);
        EXPECT_EQ(column.sort, c.sort);
    }
    // Selecting a row shows it; Update rewrites it in place.
    page->SelectRow(2);
    EXPECT_EQ(page->TypeBox()->currentText(), QStringLiteral("Hidden"));
    EXPECT_EQ(page->SortBox()->currentText(), QStringLiteral("Descending"));
    EXPECT_TRUE(page->UpdateButton()->isEnabled());
    page->HeadingBox()->setText(QStringLiteral("Place"));
    page->ExpressionBox()->setText(QStringLiteral("%INDI.BIRT.PLAC%"));
    ASSERT_TRUE(page->UpdateColumn());
    EXPECT_EQ(query->columns[2]->rawText, QStringLiteral("INDI.BIRT.PLAC"));
    EXPECT_TRUE(page->RowText(2).startsWith(QStringLiteral("Place\t%INDI.BIRT.PLAC%")));
}

TEST_F(QryPageColTest, AColumnThatDoesNotParseLoadsDisabled)
{
    CQryPageCol *page = Open(QStringLiteral("Broken"), true);
    CQkQuery *query = window->GetQuery();
    ASSERT_EQ(query->columns.size(), 2u);
    EXPECT_FALSE(query->columns[1]->enabled);
    EXPECT_EQ(page->RowText(1).section(u'\t', 1, 1), QStringLiteral("=NoSuchThing(%INDI%)"));
    page->SelectRow(1);
    EXPECT_EQ(page->ExpressionBox()->text(), QStringLiteral("=NoSuchThing(%INDI%)"));
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(page->ToggleColumnEnabled());
        EXPECT_EQ(messages.Count(), 1);
        EXPECT_FALSE(query->columns[1]->enabled);
    }
    // Corrected and updated, it comes back enabled; then it can be turned off and on.
    page->ExpressionBox()->setText(QStringLiteral("=Year(%INDI.BIRT.DATE%)"));
    ASSERT_TRUE(page->UpdateColumn());
    EXPECT_TRUE(query->columns[1]->enabled);
    ASSERT_TRUE(page->ToggleColumnEnabled());
    EXPECT_FALSE(query->columns[1]->enabled);
    ASSERT_TRUE(page->ToggleColumnEnabled());
    EXPECT_TRUE(query->columns[1]->enabled);
}

TEST_F(QryPageColTest, PendingEditsAreAskedAboutBeforeMovingOn)
{
    CQryPageCol *page = Open(QStringLiteral("Mine"), true);
    CQkQuery *query = window->GetQuery();
    page->SelectRow(0);
    page->HeadingBox()->setText(QStringLiteral("Full name"));
    emit page->HeadingBox()->textEdited(page->HeadingBox()->text());
    ASSERT_TRUE(page->IsPending());
    {
        CUtDialogScript cancel({QString()});
        EXPECT_FALSE(window->CommitPageEdits());
        EXPECT_EQ(cancel.Starts(), QStringList{QStringLiteral("column")});
        EXPECT_TRUE(page->IsPending());
    }
    {
        CUtDialogScript update({QStringLiteral("update")});
        EXPECT_TRUE(window->CommitPageEdits());
        EXPECT_EQ(query->columns[0]->heading, QStringLiteral("Full name"));
        EXPECT_FALSE(page->IsPending());
    }
    // Move Down and Up keep the list and the query in step.
    page->ExpressionBox()->setText(QStringLiteral("%INDI.SEX%"));
    ASSERT_TRUE(page->AddColumn());
    page->SelectRow(0);
    ASSERT_TRUE(page->MoveColumn(false));
    EXPECT_EQ(query->columns[1]->heading, QStringLiteral("Full name"));
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_TRUE(page->RowText(1).startsWith(QStringLiteral("Full name\t")));
    EXPECT_FALSE(page->MoveColumn(false));
    ASSERT_TRUE(page->DeleteColumn());
    EXPECT_EQ(query->columns.size(), 1u);
    EXPECT_EQ(page->RowCount(), 1);
}

TEST_F(QryPageColTest, StandardAndReadOnlyQueriesExplainTheirRefusal)
{
    {
        CQryPageCol *page = Open(QStringLiteral("Std"), false);
        CQkQuery *query = window->GetQuery();
        EXPECT_FALSE(page->HeadingBox()->isEnabled());
        EXPECT_FALSE(page->AddButton()->isEnabled());
        page->SelectRow(1);
        ASSERT_TRUE(SelectField(page->Tree(), QStringLiteral("INDI.SEX")));
        CUtMessageScript messages({kIdCancel, kIdCancel});
        EXPECT_FALSE(page->AddFieldAsColumn());
        EXPECT_FALSE(page->DeleteColumn());
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This is a standard query and not editable")));
        EXPECT_EQ(messages.Flags()[0], kMbOkCancel);
        EXPECT_EQ(query->columns.size(), 2u);
        // Move Up says nothing and does nothing.
        EXPECT_FALSE(page->MoveColumn(true));
        EXPECT_EQ(messages.Count(), 2);
        EXPECT_EQ(query->columns[1]->heading, QStringLiteral("Born"));
    }
    {
        CQryPageCol *page = Open(QStringLiteral("Locked"), true);
        page->SelectRow(0);
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(page->DeleteColumn());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This custom query has the 'Read Only' option")));
        EXPECT_EQ(window->GetQuery()->columns.size(), 1u);
    }
}
