// The impatient user on the generated file of 100,000 people, the works the
// other cancel journeys try on small files only: a new project made from the
// large file (Cancel in each of its steps), a report of the large project, a
// query over it and a GEDCOM export of it (Cancel at several moments). Each Cancel gives control back
// soon and leaves the program as it was before: the project that was open stays
// open with its records, no half project on disk, no report window, the query's
// rows as they were.
//
// The time from each press until the command has returned is printed (and
// recorded as a test property) for reading by hand; the tests assert only a
// bound generous enough for a busy machine, as the other cancel journeys do.

#include "appfixture.h"
#include "app/tests/cancelpresser.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "core/ui/progressdlg.h"
#include "model/ui/gedcomexportdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectwnd.h"
#include "query/ui/querysubview.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "report/ui/selectrptrootdlg.h"
#include "testing/testenv.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace {

class CancelMoreJourney : public AppTest
{
protected:
    void Note(const char *what, const QString &at, qint64 ms)
    {
        std::printf("[ cancel   ] %s, %s: answered in %lld ms\n", what, qPrintable(at), static_cast<long long>(ms));
        std::fflush(stdout);
        RecordProperty(QStringLiteral("%1 %2").arg(QLatin1String(what), at).toStdString(), int(ms));
    }

    int CountViews(int kind) const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, kind); v; v = m_app->FindNextView(v, kind))
            ++n;
        return n;
    }

    // The project that was open is open, unchanged.
    void ExpectStillOpen(const QString &path, int people, int families)
    {
        Settle();
        EXPECT_FALSE(m_app->IsLoading());
        EXPECT_EQ(m_app->GetDocPathName(), path);
        EXPECT_TRUE(m_app->IsProjectMode());
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
        EXPECT_EQ(CDataNode::GetRecordCount(1), families);
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
        EXPECT_TRUE(m_app->GetMainFrame()->isEnabled());
    }
};

} // namespace

// Catches a new project's import of a large file whose steps go on long after
// Cancel (a pass over every record, a validation or a save that never asks),
// and one that stops but leaves its folder or closes the project that was open.
TEST_F(CancelMoreJourney, ProjectImportOfALargeFile_CancelInEachStepIsAnsweredSoon)
{
    const QString big = LindorelTest::GeneratedGedcom(100000);
    if (big.isEmpty())
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    ASSERT_TRUE(StartAppOnSmith());
    const QString path = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const int families = CDataNode::GetRecordCount(1);
    const QString projects = Home() + QStringLiteral("/projects");
    ASSERT_TRUE(UtCreateFolderPath(projects));
    const QStringList projectsBefore = FolderListing(projects);

    const QString steps[] = {QStringLiteral("Reading file..."), QStringLiteral("Linking records..."),
                             QStringLiteral("Checking records..."), QStringLiteral("Validating the imported data..."),
                             QStringLiteral("Saving the project...")};
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        NewProjectSettings s;
        s.importMode = 1;
        s.importPath = big;
        s.name = QStringLiteral("Big");
        s.location = projects;
        s.folderPath = projects + QStringLiteral("/Big");
        CProjectDlg window(m_app.get(), nullptr);
        window.show();
        CancelPresser presser(0, step);
        EXPECT_FALSE(CreateNewProject(m_app.get(), s, &window));
        const qint64 ms = presser.SincePress();
        presser.Stop();
        window.hide();
        if (!presser.Pressed()) {
            // A step this import does not show (the steps it showed are listed).
            ADD_FAILURE() << "no such step; seen: " << presser.StepsSeen().join(u'|').toStdString();
            continue;
        }
        Note("project import", step, ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        EXPECT_EQ(FolderListing(projects), projectsBefore);
        ExpectStillOpen(path, people, families);
    }
}

// Catches a report of a large project whose generation goes on after Cancel
// (a pass over the subjects or a layout of the pages that never asks), and
// a cancelled report that leaves its window.
TEST_F(CancelMoreJourney, ReportOfALargeProject_CancelIsAnsweredSoonAtAnyMoment)
{
    if (!StartAppOnGeneratedProject(100000) || CDataNode::GetRecordCount(0) != 100000)
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    CMainFrame *frame = m_app->GetMainFrame();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        root = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    SpinIdle();
    const QString path = m_app->GetDocPathName();
    const int families = CDataNode::GetRecordCount(1);
    const int reportsBefore = CountViews(SubViewKind::Report);
    const int command =
        DynamicMenuId(frame, CommandId::ReportsNarrativeFirst, QStringLiteral("Descendants By Generation"));
    ASSERT_GE(command, 0);
    TestModal().OnDialog([](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    for (const int delay : {100, 800, 2500}) {
        SCOPED_TRACE(delay);
        CancelPresser presser(delay);
        ASSERT_TRUE(ChooseCommand(frame, command));
        const qint64 ms = presser.SincePress();
        presser.Stop();
        if (!presser.Pressed()) {
            // The report was done before the moment came: nothing to measure.
            Settle();
            break;
        }
        Note("report", QStringLiteral("after %1 ms").arg(delay), ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        EXPECT_EQ(CountViews(SubViewKind::Report), reportsBefore) << "the cancelled report's window stayed";
        ExpectStillOpen(path, 100000, families);
    }
    TestModal().OnDialog({});
}

// Catches a query over a large project that goes on after Cancel Query, and
// one that throws away the rows of the last whole run.
TEST_F(CancelMoreJourney, QueryOverALargeProject_CancelIsAnsweredSoonAtAnyMoment)
{
    if (!StartAppOnGeneratedProject(100000) || CDataNode::GetRecordCount(0) != 100000)
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    CMainFrame *frame = m_app->GetMainFrame();
    const QString path = m_app->GetDocPathName();
    const int families = CDataNode::GetRecordCount(1);
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewQueryWindow));
    CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Query);
    auto *sub = view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    const int at = bar->Combo()->findText(QStringLiteral("All Individuals"));
    ASSERT_GE(at, 0);
    bar->Combo()->setCurrentIndex(at);
    bar->LoadSelectedQuery();

    // One whole run: its rows stay through the cancelled ones.
    QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
    ASSERT_EQ(window->ResultGrid()->GetRowCount(), 100000);
    const void *firstRow = window->ResultGrid()->GetRowData(0);

    for (const int delay : {50, 400, 1200}) {
        SCOPED_TRACE(delay);
        QElapsedTimer sinceRun, sincePress;
        bool pressed = false;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (pressed || !bar->RunningQuery() || sinceRun.elapsed() < delay)
                return;
            pressed = true;
            sincePress.start();
            QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->CancelAction()), Qt::LeftButton);
        });
        tick.start();
        sinceRun.start();
        QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
        const qint64 ms = sincePress.isValid() ? sincePress.elapsed() : -1;
        tick.stop();
        if (!pressed) {
            Settle();
            break;   // the run was done before the moment came
        }
        Note("query All Individuals", QStringLiteral("after %1 ms").arg(delay), ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        Settle();
        EXPECT_EQ(bar->RunningQuery(), nullptr);
        EXPECT_EQ(window->ResultGrid()->GetRowCount(), 100000);
        EXPECT_EQ(window->ResultGrid()->GetRowData(0), firstRow);
        ExpectStillOpen(path, 100000, families);
    }
}

// Catches an export of a large project with no window to stop it (it took
// seconds with nothing on the screen), one that goes on after Cancel, and one
// that leaves a half-written file or replaces the file that was there.
TEST_F(CancelMoreJourney, GedcomExportOfALargeProject_CancelLeavesTheTargetAsItWas)
{
    if (!StartAppOnGeneratedProject(100000) || CDataNode::GetRecordCount(0) != 100000)
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    CMainFrame *frame = m_app->GetMainFrame();
    const QString path = m_app->GetDocPathName();
    const int families = CDataNode::GetRecordCount(1);
    const QString folder = Home() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Big.ged");
    const QByteArray earlier = "0 HEAD\r\n0 TRLR\r\n";
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an earlier file" : "a new file");
        if (existing)
            AppTestWriteFile(target, earlier);
        CUtDialogScript files({target});
        CGedcomExportDlgDriver driver([](CGedcomExportDlg &dialog) {
            dialog.accept();
            return dialog.result();
        });
        const int boxes = int(Script().Texts().size());
        CancelPresser presser(300);
        ASSERT_TRUE(ChooseCommand(frame, CommandId::ExportGedcom));
        const qint64 ms = presser.SincePress();
        presser.Stop();
        ASSERT_TRUE(presser.Pressed()) << "no progress window while the export ran";
        Note("GEDCOM export", existing ? QStringLiteral("over a file") : QStringLiteral("new file"), ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        EXPECT_EQ(int(Script().Texts().size()), boxes) << "a cancel is no failure to report";
        if (existing)
            EXPECT_EQ(TestFiles::ReadBytes(target), earlier);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(FolderListing(folder), existing ? QStringList{QStringLiteral("Big.ged")} : QStringList());
        ExpectStillOpen(path, 100000, families);
    }
}
