// The impatient user closes the main window while a long report of the
// generated 100,000-person project is being made: the close box stops the
// report as its Cancel would (soon, no report window left) instead of closing
// the project under the report that still reads it, and the window closes
// once the report has stopped.
#include "appfixture.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/progressdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "report/ui/selectrptrootdlg.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace CloseMidTaskTests {

// The main thread's own CPU time: a busy machine stretches wall time many
// times over, but not the work the window's thread does after the close box.
qint64 ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Far above what the work needs (half a second), far below the report's own time.
constexpr qint64 kGenerousMs = 4000;

class CloseMidTaskJourney : public AppTest
{
protected:
    int CountViews(int kind) const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, kind); v; v = m_app->FindNextView(v, kind))
            ++n;
        return n;
    }
};

TEST_F(CloseMidTaskJourney, CloseBoxDuringALongReport_StopsTheReportFirst)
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

    // The close box, pressed once the report's progress window has been up a while.
    bool closePressed = false;
    bool reportRunningAtClose = false;
    QElapsedTimer sinceClose;
    qint64 cpuAtClose = 0;
    QElapsedTimer shown;
    // The window really closes (hides) only once no work runs behind a
    // progress window: the project is never closed under the report.
    bool closedUnderWork = false;
    struct CloseWatch : QObject
    {
        bool *under;
        explicit CloseWatch(bool *u) : under(u) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide && CUtProgressDlg::AnyShown())
                *under = true;
            return false;
        }
    } watch(&closedUnderWork);
    frame->installEventFilter(&watch);
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (closePressed || !CUtProgressDlg::AnyShown())
            return;
        if (!shown.isValid())
            shown.start();
        if (shown.elapsed() < 300)
            return;
        closePressed = true;
        reportRunningAtClose = true;
        sinceClose.start();
        cpuAtClose = ThreadCpuMs();
        frame->close();
    });
    look.start();
    ASSERT_TRUE(ChooseCommand(frame, command));
    const qint64 ms = sinceClose.isValid() ? sinceClose.elapsed() : -1;
    const qint64 cpuMs = sinceClose.isValid() ? ThreadCpuMs() - cpuAtClose : -1;
    look.stop();
    TestModal().OnDialog({});
    if (!closePressed)
        GTEST_SKIP() << "the report was done before the close box was pressed";
    std::printf("[ close    ] report stopped %lld ms (%lld ms of the window thread's CPU) after the close box\n",
                static_cast<long long>(ms), static_cast<long long>(cpuMs));
    EXPECT_TRUE(reportRunningAtClose);
    EXPECT_LT(cpuMs, kGenerousMs) << "the close box did not stop the report";
    EXPECT_FALSE(CUtProgressDlg::AnyShown());
    EXPECT_EQ(CountViews(SubViewKind::Report), reportsBefore) << "the stopped report's window stayed";
    SpinIdle();
    frame->removeEventFilter(&watch);
    EXPECT_FALSE(closedUnderWork) << "the window closed while the report still ran";
}

} // namespace CloseMidTaskTests
