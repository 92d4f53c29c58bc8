// Cancelling long work from the progress window or the query bar, driven
// through the main window: a report being opened or refreshed, the Everyone
// diagram being built and a query being run. Each Cancel gives control back
// and leaves the program as it was before the command: no half report,
// diagram window or result list is kept, the pages, windows and rows shown
// before stay. Closing the project while a query runs cancels the run first,
// then closes.
//
// The progress window serves events as the work steps; a timer served there
// presses its Cancel once a number of steps have passed, so the press lands
// in the middle of the work on the small sample project.

#include "app/tests/appfixture.h"

#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "query/ui/querysubview.h"
#include "report/ui/reportsubview.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "query/qkquery.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "report/engine/newreport.h"
#include "report/ui/rptwnd.h"
#include "report/ui/selectrptrootdlg.h"
#include "testing/testenv.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Presses Cancel in the progress window once it has counted `steps` steps.
class CancelAfterSteps
{
public:
    explicit CancelAfterSteps(int steps) : m_steps(steps)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    bool Pressed() const { return m_pressed; }
    int StepsAtPress() const { return m_stepsAtPress; }
    QString Title() const { return m_title; }

private:
    void Poll()
    {
        if (m_pressed)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CUtProgressDlg *>(w);
            if (!dialog || !dialog->isVisible() || dialog->Count() < m_steps)
                continue;
            m_stepsAtPress = dialog->Count();
            m_title = dialog->TitleText();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("2")), Qt::LeftButton);
            m_pressed = true;
            return;
        }
    }

    int m_steps;
    bool m_pressed = false;
    int m_stepsAtPress = -1;
    QString m_title;
    QTimer m_timer;
};

// No progress window is left on the screen.
bool NoProgressWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CUtProgressDlg *>(w) && w->isVisible())
            return false;
    return true;
}

class CancelWorkJourney : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());   // the sample project
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(m_root, nullptr);
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_root});
        SpinIdle();
    }

    int CountViews(int kind) const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, kind); v; v = m_app->FindNextView(v, kind))
            ++n;
        return n;
    }

    // Reports > Narrative Reports > Descendants By Generation on the root,
    // its subject dialog answered with OK.
    bool OpenDescendantsReport()
    {
        const int command = DynamicMenuId(m_frame, CommandId::ReportsNarrativeFirst,
                                          QStringLiteral("Descendants By Generation"));
        if (command < 0)
            return false;
        TestModal().OnDialog([](QDialog *dialog) {
            auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
            if (!subject || !subject->Initialise())
                return int(QDialog::Rejected);
            subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
            return subject->result();
        });
        const bool ran = ChooseCommand(m_frame, command);
        TestModal().OnDialog({});
        return ran;
    }

    static QImage PageImage(CNewReport &report, int page)
    {
        QImage image(620, 877, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report.DrawPage(painter, page);
        return image;
    }

    CMainFrame *m_frame = nullptr;
    CIndRec *m_root = nullptr;
};

} // namespace

// A report being opened: Cancel closes the window opened for it, with no
// message; a report shown and refreshed (the pane's Refresh Report): Cancel
// keeps its pages as they were.
TEST_F(CancelWorkJourney, ReportGeneration_CancelLeavesTheReportWindowAsBefore)
{
    Start();
    const int reportsBefore = CountViews(SubViewKind::Report);
    const int boxesBefore = int(Script().Texts().size());
    {
        CancelAfterSteps cancel(5);
        ASSERT_TRUE(OpenDescendantsReport());
        Settle();
        ASSERT_TRUE(cancel.Pressed()) << "no progress window counted 5 steps";
        EXPECT_EQ(cancel.Title(), QStringLiteral("Generating Report..."));
    }
    EXPECT_EQ(CountViews(SubViewKind::Report), reportsBefore) << "the cancelled report's window stayed";
    EXPECT_EQ(int(Script().Texts().size()), boxesBefore) << "a cancel is no failure to report";
    EXPECT_TRUE(NoProgressWindowShown());
    EXPECT_TRUE(m_frame->isEnabled());

    // The whole report, then Report > Refresh cancelled half-way.
    ASSERT_TRUE(OpenDescendantsReport());
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    const int pages = report->PageCount();
    const int entries = report->EntryCount();
    ASSERT_GT(pages, 0);
    const QImage firstPage = PageImage(*report, 0);
    const QImage lastPage = PageImage(*report, pages - 1);
    QPushButton *refresh = sub->Window()->Pane()->Button(RptCmd::Refresh);
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->isEnabled());
    {
        CancelAfterSteps cancel(5);
        QTest::mouseClick(refresh, Qt::LeftButton);
        ASSERT_TRUE(cancel.Pressed());
    }
    ASSERT_EQ(sub->Window()->Report(), report);
    EXPECT_FALSE(report->IsGenerating());
    EXPECT_TRUE(report->WasCancelled());
    EXPECT_EQ(report->PageCount(), pages);
    EXPECT_EQ(sub->Window()->PageCount(), pages);
    EXPECT_EQ(report->EntryCount(), entries);
    EXPECT_TRUE(PageImage(*report, 0) == firstPage) << "the first page changed";
    EXPECT_TRUE(PageImage(*report, pages - 1) == lastPage) << "the last page changed";
    EXPECT_EQ(int(Script().Texts().size()), boxesBefore);
    EXPECT_TRUE(NoProgressWindowShown());

    // Refreshed to the end it is the same report again.
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_FALSE(report->WasCancelled());
    EXPECT_EQ(report->PageCount(), pages);
    EXPECT_TRUE(PageImage(*report, 0) == firstPage);
}

// View > Charts > Everyone...: Cancel during the build leaves no diagram
// window and no message; the build run to its end shows the diagram.
TEST_F(CancelWorkJourney, EveryoneDiagram_CancelLeavesNoDiagramWindow)
{
    Start();
    const int diagramsBefore = CountViews(SubViewKind::Diagram);
    const int boxesBefore = int(Script().Texts().size());
    {
        CancelAfterSteps cancel(5);
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ChartEveryone));
        Settle();
        ASSERT_TRUE(cancel.Pressed()) << "no progress window counted 5 steps";
        EXPECT_EQ(cancel.Title(), QStringLiteral("Building the diagram..."));
    }
    EXPECT_EQ(CountViews(SubViewKind::Diagram), diagramsBefore) << "the cancelled diagram's window stayed";
    EXPECT_EQ(int(Script().Texts().size()), boxesBefore) << "a cancel is no failure to report";
    EXPECT_TRUE(NoProgressWindowShown());
    EXPECT_TRUE(m_frame->isEnabled());

    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ChartEveryone));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub->View()->MainTree(), nullptr);
    EXPECT_FALSE(sub->View()->BuildWasCancelled());
    EXPECT_EQ(CountViews(SubViewKind::Diagram), diagramsBefore + 1);
}

namespace {

class CancelQueryJourney : public CancelWorkJourney
{
protected:
    // The sample project's data replaced by the generated file of 100,000
    // individuals: a run of "All Individuals" lasts long enough to be
    // cancelled from a timer.
    bool StartOnBigProject()
    {
        if (!StartAppOnGeneratedProject(100000))
            return false;
        m_frame = m_app->GetMainFrame();
        return CDataNode::GetRecordCount(0) == 100000;
    }

    CQueryWnd *OpenAllIndividuals()
    {
        if (!m_frame->ExecuteCommand(CommandId::ViewQueryWindow))
            return nullptr;
        CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Query);
        auto *sub = view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
        if (!sub)
            return nullptr;
        CQryBarWnd *bar = sub->Window()->QueryBar();
        const int at = bar->Combo()->findText(QStringLiteral("All Individuals"));
        if (at < 0)
            return nullptr;
        bar->Combo()->setCurrentIndex(at);
        bar->LoadSelectedQuery();
        return sub->Window();
    }

    // Runs the window's query with Run Query; `during` is called once from
    // the event loop while the run is in progress.
    bool RunWithin(CQryBarWnd *bar, const std::function<void()> &during)
    {
        bool called = false;
        QElapsedTimer sinceTick, sinceCall;
        qint64 longestGap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (sinceTick.isValid() && bar->RunningQuery())
                longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.start();
            if (called || !bar->RunningQuery())
                return;
            called = true;
            sinceCall.start();
            during();
        });
        tick.start();
        QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
        // For reading by hand: how long the window went unserved, and how
        // long the run went on after the call.
        RecordProperty("longest_unserved_ms", int(longestGap));
        if (sinceCall.isValid())
            RecordProperty("call_to_end_ms", int(sinceCall.elapsed()));
        return called;
    }
};

} // namespace

// Cancel Query during a run keeps the rows of the last run; Close Project
// during a run cancels it (no "Query cancelled" box), then closes.
TEST_F(CancelQueryJourney, QueryRun_CancelKeepsThePreviousRowsAndCloseProjectWaitsForTheCancel)
{
    if (!StartOnBigProject())
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    CQueryWnd *window = OpenAllIndividuals();
    ASSERT_NE(window, nullptr);
    CQryBarWnd *bar = window->QueryBar();

    // Empty before any run: a cancelled first run leaves it empty.
    const int boxesBefore = int(Script().Texts().size());
    ASSERT_TRUE(RunWithin(bar, [&] { QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->CancelAction()), Qt::LeftButton); }));
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 0);
    ASSERT_EQ(int(Script().Texts().size()), boxesBefore + 1);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Query cancelled"));

    // A whole run, then a cancelled one: the rows of the whole run stay.
    QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
    ASSERT_EQ(window->ResultGrid()->GetRowCount(), 100000);
    const void *firstRow = window->ResultGrid()->GetRowData(0);
    ASSERT_TRUE(RunWithin(bar, [&] { QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->CancelAction()), Qt::LeftButton); }));
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 100000);
    EXPECT_EQ(window->ResultGrid()->GetRowData(0), firstRow);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Query cancelled"));
    EXPECT_EQ(bar->RunningQuery(), nullptr);

    // File > Close Project during a run: the run stops, then the project closes.
    const int boxes = int(Script().Texts().size());
    ASSERT_TRUE(RunWithin(bar, [&] { m_frame->ExecuteCommand(CommandId::FileCloseProject); }));
    Settle();
    EXPECT_EQ(int(Script().Texts().size()), boxes) << "no box for a run stopped by the close";
    EXPECT_TRUE(m_app->GetDocument()->GetPathName().isEmpty()) << "the project stayed open";
    EXPECT_EQ(m_app->FindNextView(nullptr, SubViewKind::Query), nullptr);
}
