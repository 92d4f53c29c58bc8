// The Query Window's Result Set reached the way a user reaches it: the cell's
// right-click menu takes the Property Box to the field itself (All tab) or to
// the record's properties, the Map Window button names the selection, and
// the main menu's Edit > Copy and Edit > Move Up reach the window's pages;
// File > Print Preview of a query not yet run runs it first. Then View > More
// Workspace Windows > Reports Window offers the Publishing Tools Finder first.

#include "app/tests/journey.h"

#include "books/ui/booksui.h"
#include "books/ui/publishfinderdlg.h"
#include "propbox/pages/proppageall.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/taggrid.h"
#include "query/ui/qrypagecol.h"
#include "query/ui/querysubview.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "ui/gridpane.h"
#include "testing/modalscript.h"

namespace {

const char kSqGedcom[] = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                         "0 @I1@ INDI\n1 NAME Ansel /Thorne/\n1 SEX M\n1 BIRT\n2 DATE 4 JUN 1850\n"
                         "2 PLAC Yarrow, Bexshire\n"
                         "0 @I2@ INDI\n1 NAME Briony /Thorne/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Tolbury\n"
                         "0 TRLR\n";

} // namespace

TEST_F(Journey, QueryResults_CellMenuAndEditMenuReachTheFieldsAndPages)
{
    struct HookReset
    {
        ~HookReset() { TestModal().OnMenuId({}); }
    } hookReset;
    Start();
    const QString file = Home() + QStringLiteral("/files/Thornes.ged");
    AppTestWriteFile(file, kSqGedcom);
    OpenFile(file);
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    CResultsWin *grid = window->ResultGrid();
    ASSERT_EQ(grid->GetRowCount(), 0);

    // File > Print Preview before any run: the query runs, then its pages show.
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    ASSERT_TRUE(m_frame->IsInPrintPreview());
    EXPECT_EQ(grid->GetRowCount(), 2);
    QTest::mouseClick(m_frame->PreviewFrame()->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    ASSERT_FALSE(m_frame->IsInPrintPreview());

    window->SelectPage(grid);
    Settle();
    // Row 0 is Ansel (by name); column 2 his birth place.
    CDataNode *place = grid->GetCellItem(0, 2);
    ASSERT_NE(place, nullptr);
    ASSERT_FALSE(place->IsRecord());
    const auto rightClick = [&](int row, int column) {
        Rect cell;
        ASSERT_TRUE(grid->Pane()->GetCellRect(&cell, row, column, false));
        QTest::mouseClick(grid->Pane(), Qt::RightButton, Qt::NoModifier,
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        Settle();
    };
    QStringList entries;
    TestModal().OnMenuId([&](QMenu *menu) {
        entries.clear();
        for (QAction *action : menu->actions())
            entries << action->text();
        return int(CResultsWin::kMenuLocateAllTab);
    });
    rightClick(0, 2);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Locate in Property Box"), QStringLiteral("Locate in All Tab")}));
    {
        auto *box = qobject_cast<CPropertyDlg *>(m_app->GetToolWindow(ToolWindow::PropertyBox));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->GetRecord(), place->GetOwnerRecord());
        auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
        ASSERT_TRUE(all);
        ASSERT_TRUE(all->Grid());
        EXPECT_EQ(all->Grid()->GetCaretObject(), place);   // the field, not just its record
    }

    // Edit > Copy reaches the Result Set's cells; on the Columns page Edit >
    // Move Up reaches its list (greyed on a read-only standard query).
    m_app->ActivateSubViewFrame(sub->GetParentView());
    Settle();
    ASSERT_EQ(m_app->GetActiveSubView(), sub);
    EXPECT_TRUE(Enabled(CommandId::EditCopy));
    window->SelectPage(window->ColumnsPage());
    Settle();
    EXPECT_FALSE(Enabled(CommandId::EditCopy));
    window->ColumnsPage()->SelectRow(1);
    EXPECT_EQ(Enabled(CommandId::MoveUp), window->ColumnsPage()->IsCommandEnabled(CommandId::MoveUp));
    window->SelectPage(grid);
    Settle();

    // The Map Window button's drop-down names the Result Set's selection:
    // one person by name, two as "Selected Individuals".
    const auto mapEntries = [&] {
        QMenu menu;
        m_frame->FillDropDownMenu(&menu, CommandId::ViewMapWindow);
        QStringList texts;
        for (QAction *action : menu.actions())
            if (!action->isSeparator() && action->isEnabled())
                texts << action->text();
        return texts;
    };
    grid->SetCaret(0, 0);
    Settle();
    EXPECT_TRUE(mapEntries().contains(QStringLiteral("Map Places for Selected Individual")) ||
                mapEntries().filter(QStringLiteral("Map Places for Ansel")).size() == 1)
        << mapEntries().join(u'|').toStdString();
    grid->SetCaret(1, 0, true);
    Settle();
    EXPECT_TRUE(mapEntries().contains(QStringLiteral("Map Places for Selected Individuals")))
        << mapEntries().join(u'|').toStdString();

}

// View > More Workspace Windows > Reports Window: a report must be chosen
// first, so the user is asked; Cancel opens nothing, OK the finder.
TEST_F(Journey, ReportsWindow_AsksToChooseAReportFirst)
{
    Start();
    int finders = 0;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (qobject_cast<CPublishFinderDlg *>(&dialog))
            ++finders;
        dialog.reject();
        return dialog.result();
    });
    const QString question = QStringLiteral("To view the Report Window, you must first select a report.  Do you wish "
                                            "to choose a report now using the Publishing Tools Finder?");
    Script().Push(kIdCancel);
    ASSERT_TRUE(Run(CommandId::ViewReportsWindow));
    EXPECT_EQ(Script().Texts().last(), question);
    EXPECT_EQ(finders, 0);
    Script().Push(kIdOk);
    ASSERT_TRUE(Run(CommandId::ViewReportsWindow));
    EXPECT_EQ(Script().Texts().last(), question);
    EXPECT_EQ(finders, 1);
}
