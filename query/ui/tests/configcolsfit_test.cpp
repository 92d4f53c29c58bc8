// Configure Columns shows every offered item, its type and every chosen
// column whole: no text of either list is cut ("Relationship ...",
// "List Members..."), for the Individuals records list and a named list
// that offers list-membership columns, and after a column is added.

#include "query/ui/configcolsdlg.h"
#include "query/ui/tests/queryfolderstest.h"

#include "prefs/prefs.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTreeWidget>

namespace {

struct FitSink : CUiAppSink
{
    QString AppFolder(int) override { return QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class ConfigColsFitTest : public QueryFoldersTest
{
protected:
    static void SetUpTestSuite()
    {
        QueryFoldersTest::SetUpTestSuite();
        for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
            CPrefs::SetDefaultColumnSet(kind);
        CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), false);
        CreateNamedListIfAbsent(QStringLiteral("Work in Progress"), false);
    }
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        SetUiAppSink(&sink);
    }
    void TearDown() override { SetUiAppSink(nullptr); }

    // Each cell's text fits its column, and all columns fit the list's
    // width without a horizontal scroll.
    static void ExpectWhole(QTreeWidget *tree, const char *what)
    {
        const QFontMetrics fm = tree->fontMetrics();
        int total = 0;
        for (int c = 0; c < tree->columnCount(); ++c) {
            for (int r = 0; r < tree->topLevelItemCount(); ++r) {
                const QString text = tree->topLevelItem(r)->text(c);
                EXPECT_GE(tree->columnWidth(c), fm.horizontalAdvance(text))
                    << what << ": column " << c << " cuts \"" << text.toStdString() << '"';
            }
            if (c + 1 < tree->columnCount())
                total += tree->columnWidth(c);
        }
        EXPECT_LE(total, tree->viewport()->width()) << what << ": the columns run past the list";
    }
    FitSink sink;
};

TEST_F(ConfigColsFitTest, OfferedAndChosenTextsAreWhole)
{
    struct Case
    {
        int target;
        int kind;
        const char *list;
    } const cases[] = {{CConfigColsDlg::kRecordsList, 0, ""},
                       {CConfigColsDlg::kNamedList, -1, "Bookmarks"}};
    for (const Case &c : cases) {
        CConfigColsDlg dialog(nullptr);
        dialog.SetTarget(c.target, c.kind, QString::fromLatin1(c.list));
        ASSERT_TRUE(dialog.Prepare());
        dialog.show();
        QApplication::processEvents();
        ExpectWhole(dialog.OfferedBox(), "offered");
        ExpectWhole(dialog.ChosenBox(), "chosen");
        // A long item added keeps the chosen list whole too.
        QTreeWidgetItem *longest = nullptr;
        for (int r = 0; r < dialog.OfferedBox()->topLevelItemCount(); ++r) {
            QTreeWidgetItem *row = dialog.OfferedBox()->topLevelItem(r);
            if (!row->text(0).startsWith(u'<') && (!longest || row->text(0).size() > longest->text(0).size()))
                longest = row;
        }
        ASSERT_TRUE(longest);
        dialog.OfferedBox()->setCurrentItem(longest);
        longest->setSelected(true);
        ASSERT_TRUE(dialog.AddSelected());
        QApplication::processEvents();
        ExpectWhole(dialog.ChosenBox(), "chosen after Add");
    }
}

} // namespace
