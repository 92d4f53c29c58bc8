// An impatient user on the generated file of 100,000 people: Cancel pressed
// in the progress window of a load and of the Everyone diagram, at several
// moments of the work, driven through the main window's commands. Each
// Cancel gives control back soon and leaves the program as it was: the
// project that was open stays open with its records, no diagram window is
// left.
//
// The time from each press until the command has returned is printed (and
// recorded as a test property) for reading by hand; the tests assert only a
// bound generous enough for a busy machine.

#include "appfixture.h"
#include "app/tests/cancelpresser.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "core/ui/progressdlg.h"
#include "model/tree/datanode.h"
#include "testing/testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class CancelLatencyJourney : public AppTest
{
protected:
    // The sample project with its data replaced by the generated file.
    bool StartOnBigProject()
    {
        return StartAppOnGeneratedProject(100000) && CDataNode::GetRecordCount(0) == 100000;
    }

    int CountDiagrams() const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Diagram); v;
             v = m_app->FindNextView(v, SubViewKind::Diagram))
            ++n;
        return n;
    }

    void Note(const char *what, const QString &at, qint64 ms)
    {
        std::printf("[ cancel   ] %s, %s: answered in %lld ms\n", what, qPrintable(at), static_cast<long long>(ms));
        std::fflush(stdout);
        RecordProperty(QStringLiteral("%1 %2").arg(QLatin1String(what), at).toStdString(), int(ms));
    }
};

} // namespace

// Catches a load of a large file whose steps do not hear Cancel for long (a
// pass over every record with no question between), and a cancelled load
// that leaves the project that was open closed or changed.
TEST_F(CancelLatencyJourney, LoadOfALargeFile_CancelInEachStepIsAnsweredSoonAndKeepsTheProject)
{
    const QString big = LindorelTest::GeneratedGedcom(100000);
    if (big.isEmpty())
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    ASSERT_TRUE(StartAppOnSmith());
    const QString path = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const int families = CDataNode::GetRecordCount(1);
    ASSERT_GT(people, 0);

    const QString steps[] = {QStringLiteral("Reading file..."), QStringLiteral("Linking records..."),
                             QStringLiteral("Checking records...")};
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        CancelPresser presser(0, step);
        CUtDialogScript files({big});
        ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::FileOpen));
        const qint64 ms = presser.SincePress();
        presser.Stop();
        ASSERT_TRUE(presser.Pressed());
        Note("load", step, ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        Settle();
        EXPECT_FALSE(m_app->GetLastOpenResult());
        EXPECT_EQ(m_app->GetDocPathName(), path);
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
        EXPECT_EQ(CDataNode::GetRecordCount(1), families);
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
    }
}

// Catches an Everyone diagram of a large file whose build goes on long after
// Cancel (a layout or placing loop that never asks), and a cancelled build
// that leaves its window.
TEST_F(CancelLatencyJourney, EveryoneDiagramOfALargeFile_CancelIsAnsweredSoonAtAnyMoment)
{
    if (!StartOnBigProject())
        GTEST_SKIP() << "the generated file of 100,000 individuals is not available";
    CMainFrame *frame = m_app->GetMainFrame();
    const int before = CountDiagrams();
    for (const int delay : {200, 1500, 4000}) {
        SCOPED_TRACE(delay);
        CancelPresser presser(delay);
        ASSERT_TRUE(ChooseCommand(frame, CommandId::ChartEveryone));
        const qint64 ms = presser.SincePress();
        presser.Stop();
        if (!presser.Pressed()) {
            // The build ended before the moment came: nothing to measure.
            Settle();
            break;
        }
        Note("Everyone diagram", QStringLiteral("after %1 ms").arg(delay), ms);
        EXPECT_LT(ms, kGenerousCancelMs);
        Settle();
        EXPECT_EQ(CountDiagrams(), before);
        EXPECT_TRUE(frame->isEnabled());
    }
}
