// The table-of-contents report entry in full mode: its record grid shows the
// item's records, "<< Select" replaces them through the selector, "Options..."
// opens the report options sheet on the dialog's own report, OK stores the
// grid's records and refuses an empty grid; a report that cannot be opened is
// told before any dialog shows.

#include "webuifixture.h"

#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"

#include "model/tree/recordkind.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "report/engine/newreport.h"
#include "report/ui/rptoptsdlg.h"

#include <QLineEdit>
#include <QPushButton>

namespace WebTocReportTests {
using namespace WebUiTest;

class WebTocReportTest : public WebUiFixture
{
protected:
    static std::unique_ptr<CWebTocRpt> Item(const QList<int> &ids)
    {
        auto r = std::make_unique<CWebTocRpt>(CWebTocItem::kStandardReport);
        r->reportName = QStringLiteral("Individual Summary");
        r->reportType = 0;
        r->recordKind = int(RecordKind::Individual);
        r->recordIds = ids;
        r->recordCount = int(ids.size());
        r->entryText = QStringLiteral("People");
        return r;
    }
};

TEST_F(WebTocReportTest, FullModeGridSelectOptionsAndOk)
{
    auto item = Item({1, 2});
    CWebTocRptDlg dialog(nullptr, item.get(), false, item->reportName);
    ASSERT_TRUE(dialog.OpenError().isEmpty()) << dialog.OpenError().toStdString();
    ASSERT_NE(dialog.Grid(), nullptr);
    ASSERT_NE(dialog.Report(), nullptr);
    EXPECT_EQ(dialog.Grid()->CollectRowIds(int(RecordKind::Individual)), (QList<int>{1, 2}));
    ASSERT_NE(dialog.OptionsButton(), nullptr);
    EXPECT_TRUE(dialog.OptionsButton()->isEnabled());

    // Options...: the sheet, captioned as the window says, edits the
    // dialog's report object only.
    QString caption;
    {
        CWebDialogDriver driver([&caption](QDialog &d) {
            caption = d.windowTitle();
            EXPECT_NE(qobject_cast<CRptOptsDlg *>(&d), nullptr);
            return int(QDialog::Rejected);
        });
        dialog.OnOptions();
    }
    EXPECT_EQ(caption, QStringLiteral("Report Options"));

    // << Select: the selector's rows replace the grid's.
    {
        CWebDialogDriver driver([](QDialog &d) {
            auto *selector = qobject_cast<CSelectorDlg *>(&d);
            EXPECT_NE(selector, nullptr);
            if (!selector)
                return int(QDialog::Rejected);
            selector->RemoveAll();
            selector->AddRecords({FindRecordById(int(RecordKind::Individual), 3)});
            return int(QDialog::Accepted);
        });
        dialog.OnSelect();
    }
    EXPECT_EQ(dialog.Grid()->CollectRowIds(int(RecordKind::Individual)), QList<int>{3});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(item->recordIds, QList<int>{3});
    EXPECT_EQ(dialog.entryText, QStringLiteral("People"));
}

TEST_F(WebTocReportTest, EmptyGridAndEmptyEntryAreRefused)
{
    auto item = Item({1});
    CWebTocRptDlg dialog(nullptr, item.get(), false, item->reportName);
    ASSERT_NE(dialog.Grid(), nullptr);
    dialog.Grid()->DeleteAllRows();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Please select a record (or records) to base the report on"));
    EXPECT_EQ(item->recordIds, QList<int>{1});
    dialog.EntryEdit()->setText(QStringLiteral("   "));
    dialog.accept();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Missing Table of Contents Entry"));
}

TEST_F(WebTocReportTest, EntryOnlyModeAndAMissingReport)
{
    auto item = Item({1});
    CWebTocRptDlg entryOnly(nullptr, item.get(), true, item->reportName);
    EXPECT_EQ(entryOnly.Grid(), nullptr);
    EXPECT_EQ(entryOnly.OptionsButton(), nullptr);

    item->reportName = QStringLiteral("No Such Report");
    CWebTocRptDlg missing(nullptr, item.get(), false, item->reportName);
    EXPECT_FALSE(missing.OpenError().isEmpty());
    EXPECT_EQ(missing.Grid(), nullptr);
}

// "Options..." then OK: the options taken in the sheet are kept with the item
// (as definition text) when the dialog is left with OK, and shown again the
// next time; Cancel in the dialog keeps the item's options as they were.
TEST_F(WebTocReportTest, OptionsTakenInTheSheetAreKeptWithTheItem)
{
    auto item = Item({1});
    item->reportName = QStringLiteral("Descendants By Generation");
    const auto setGenerations = [](CWebTocRptDlg &dialog, const QString &gens) {
        CWebDialogDriver driver([&gens](QDialog &d) {
            auto *sheet = qobject_cast<CRptOptsDlg *>(&d);
            EXPECT_NE(sheet, nullptr);
            if (!sheet)
                return int(QDialog::Rejected);
            auto *edit = sheet->findChild<QLineEdit *>(QStringLiteral("1847"));
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText(gens);
            sheet->accept();
            return sheet->result();
        });
        dialog.OnOptions();
    };
    {
        CWebTocRptDlg dialog(nullptr, item.get(), false, item->reportName);
        ASSERT_TRUE(dialog.OpenError().isEmpty()) << dialog.OpenError().toStdString();
        setGenerations(dialog, QStringLiteral("2"));
        EXPECT_EQ(dialog.Report()->options.gens, 2);
        EXPECT_TRUE(item->optionsText.isEmpty());   // not before OK
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    CRptSettings kept;
    ASSERT_TRUE(kept.FromText(item->optionsText));
    EXPECT_EQ(kept.gens, 2);
    {
        CWebTocRptDlg again(nullptr, item.get(), false, item->reportName);
        EXPECT_EQ(again.Report()->options.gens, 2);
        setGenerations(again, QStringLiteral("3"));
        again.reject();
    }
    ASSERT_TRUE(kept.FromText(item->optionsText));
    EXPECT_EQ(kept.gens, 2);
}

} // namespace WebTocReportTests
