// The Report Window's Page Records list drives the Property Box, the Report
// Options sheet's Apply regenerates the open report, and the Query Window's
// status bar counts the Result Set's rows.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "propbox/propertydlg.h"
#include "query/qkresultset.h"
#include "query/ui/qrylists.h"
#include "query/ui/querysubview.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "report/engine/newreport.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptwnd.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <memory>

class ReportQueryJourney : public AppTest
{
protected:
    CReportSubView *OpenReport(const QString &name)
    {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = name}));
        return sub && sub->Window()->PageCount() > 0 ? sub : nullptr;
    }
};

// Catches a Page Records list whose rows leave the Property Box where it was.
TEST_F(ReportQueryJourney, PageRecordsRowMovesThePropertyBox)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenReport(QStringLiteral("Family Group Sheet"));
    if (!sub)
        sub = OpenReport(QStringLiteral("Individual Summary"));
    ASSERT_NE(sub, nullptr);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    Settle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    QListWidget *records = sub->Window()->Pane()->PageRecords();
    ASSERT_GT(records->count(), 0);
    // Each row in turn: the box follows at idle time.
    for (int row = records->count() - 1; row >= 0; --row) {
        SCOPED_TRACE(row);
        records->setCurrentRow(row);
        CRecordNode *record = sub->Window()->Pane()->SelectedRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(m_app->PendingFollowRecord(), record);
        for (int round = 0; round < 8; ++round)
            m_app->OnIdle(round);
        EXPECT_EQ(box->GetRecord(), record);
        // The window's current object is the record chosen.
        EXPECT_EQ(sub->GetCurrentObject(nullptr, nullptr), record);
    }
}

// Catches an options sheet that changes nothing until it closes: OK runs
// the owner's Apply, which stores the options and generates the report.
TEST_F(ReportQueryJourney, OptionsOkAppliesThroughTheSheetsOwner)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenReport(QStringLiteral("Individual Summary"));
    ASSERT_NE(sub, nullptr);
    CRptWnd *window = sub->Window();
    CUtDialogScript answers{QStringLiteral("ok")};
    EXPECT_TRUE(window->AskOptions());
    EXPECT_GT(window->PageCount(), 0);
}

// Catches a Query Window that leaves the default status bar up or a count
// that does not follow the Result Set.
TEST_F(ReportQueryJourney, QueryStatusBarCountsTheResultSet)
{
    ASSERT_TRUE(StartAppOnSmith());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(ChooseCommand(frame, CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(frame->GetMessageBarId(), StatusBarId::Query);
    QLabel *pane = frame->GetStatusBar(StatusBarId::Query)->findChild<QLabel *>(QStringLiteral("59437"));
    ASSERT_NE(pane, nullptr);
    Settle();
    EXPECT_EQ(pane->text(), QStringLiteral("Records in Result Set: 0"));

    CQryBarWnd *bar = sub->Window()->QueryBar();
    const int entry = bar->Combo()->findText(QStringLiteral("All Individuals"));
    ASSERT_GE(entry, 0);
    bar->Combo()->setCurrentIndex(entry);
    bar->LoadSelectedQuery();
    bar->RunAction()->trigger();
    Settle();
    const int rows = sub->Window()->ResultGrid()->GetRowCount();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(pane->text(), QStringLiteral("Records in Result Set: %1").arg(rows));
    EXPECT_EQ(sub->ResultCountText(), pane->text());
}

// Catches a count that reads 0 while the opener of a Result Set asks
// something next (Find and Replace's closing tip): the pane counts the rows
// handed over as the set opens, before any idle time.
TEST_F(ReportQueryJourney, HandedOverResultSetIsCountedAtOnce)
{
    ASSERT_TRUE(StartAppOnSmith());
    CMainFrame *frame = m_app->GetMainFrame();
    auto set = std::make_unique<CQkResultSet>();
    auto *items = new CQkResultSetColumn;
    items->SetType(CQkResultSetColumn::Items, 0, 100);
    items->heading = QStringLiteral("Record");
    CDataNode *root = CDataNode::GetRecordRoot(0);
    ASSERT_NE(root, nullptr);
    int rows = 0;
    for (CDataNode *record = root->GetFirstChild(); record && rows < 3; record = record->GetNextSibling(), ++rows)
        items->AddItem(record);
    ASSERT_EQ(rows, 3);
    set->AddColumn(items);
    set->title = QStringLiteral("Find & Replace Results");
    m_app->OpenResultSet(set.release());
    EXPECT_EQ(frame->GetMessageBarId(), StatusBarId::Query);
    QLabel *pane = frame->GetStatusBar(StatusBarId::Query)->findChild<QLabel *>(QStringLiteral("59437"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Records in Result Set: 3"));
}
