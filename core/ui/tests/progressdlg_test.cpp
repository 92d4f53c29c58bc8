#include "core/ui/progressdlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <climits>

namespace {

QProgressBar *bar(CUtProgressDlg &dlg)
{
    return dlg.findChild<QProgressBar *>("bar");
}

// Showing disables the parent; closing and destroying enable it again.
TEST(ProgressDlg, CreateModeless_DisablesParentUntilClosed)
{
    QMainWindow main;
    main.show();
    {
        CUtProgressDlg dlg(&main);
        EXPECT_EQ(dlg.objectName(), QString("275"));
        ASSERT_TRUE(dlg.CreateModeless(&main, true, false));
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.CreateModeless(&main, true, false)); // already shown
        dlg.Close();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_FALSE(dlg.isVisible());
        ASSERT_TRUE(dlg.CreateModeless(nullptr, false, false)); // every window
        EXPECT_FALSE(main.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled()); // the destructor enables it again
}

// Disabling the windows takes their focus away: closing gives it back to the
// widget that had it, and the window that was active is again. Without that,
// the window activated later hands the focus to its first widget (in the
// main window, the first MDI window's, which then became the active one).
TEST(ProgressDlg, Close_GivesFocusAndActivationBack)
{
    for (const bool parentOnly : {true, false}) {
        SCOPED_TRACE(parentOnly);
        QWidget main;
        auto *first = new QLineEdit(&main);
        auto *second = new QLineEdit(&main);
        auto *layout = new QVBoxLayout(&main);
        layout->addWidget(first);
        layout->addWidget(second);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        second->setFocus();
        ASSERT_EQ(main.focusWidget(), second);
        {
            CUtProgressDlg dlg(&main);
            ASSERT_TRUE(dlg.CreateModeless(&main, parentOnly, false));
            dlg.activateWindow();
            QTest::qWait(20);
            dlg.Close();
            QTest::qWait(20);
        }
        EXPECT_EQ(main.focusWidget(), second);
        EXPECT_EQ(QApplication::activeWindow(), &main);
        main.activateWindow();
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

// A window made to delete itself goes away after Close.
TEST(ProgressDlg, AutoDelete_DeletedAfterClose)
{
    QPointer<CUtProgressDlg> dlg = new CUtProgressDlg;
    ASSERT_TRUE(dlg->CreateModeless(nullptr, false, true));
    dlg->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

// The title line carries "Step n of m: " only for a step within the steps.
TEST(ProgressDlg, StepText_Table)
{
    CUtProgressDlg dlg;
    struct Case { int step; int steps; const char *expected; };
    const Case cases[] = {{2, 3, "Step 2 of 3: Copying"}, {0, 3, "Copying"}, {4, 3, "Copying"},
                          {3, 3, "Step 3 of 3: Copying"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        dlg.SetCountText("12");
        dlg.SetStepText("Copying", false, c.step, c.steps);
        EXPECT_EQ(dlg.TitleText(), QString(c.expected));
        EXPECT_TRUE(dlg.CountText().isEmpty());
    }
}

// The box has one size (so that the window manager draws no resize handle
// along its bottom edge), at least 360 pixels wide; a step text longer
// than it can hold widens it, up to 720 pixels, and the text stays whole.
TEST(ProgressDlg, OneSizeWidenedForALongText)
{
    CUtProgressDlg dlg;
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GE(dlg.width(), 360);
    const int before = dlg.width();
    dlg.SetStepText(QStringLiteral("Checking date order of spouses, children and facts of every record in the file ..."));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GT(dlg.width(), before);
    EXPECT_LE(dlg.width(), 720);
    dlg.show();
    QLabel *title = dlg.findChild<QLabel *>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    dlg.SetStepText(QString(500, QLatin1Char('x')));
    EXPECT_EQ(dlg.width(), 720);
}

// The bar follows the count in per-cent steps and stops at the total.
TEST(ProgressDlg, Total_StepIt_Bar)
{
    CUtProgressDlg dlg;
    dlg.SetTotal(250);
    EXPECT_EQ(bar(dlg)->maximum(), 250);
    for (int i = 0; i < 5; ++i)
        dlg.StepIt();
    EXPECT_EQ(bar(dlg)->value(), 4); // moves every 2 steps (1 per cent)
    for (int i = 0; i < 300; ++i)
        dlg.StepIt();
    EXPECT_EQ(bar(dlg)->value(), 250);
    dlg.SetTotal(INT_MAX); // counter mode
    for (int i = 0; i < 61; ++i)
        dlg.StepIt();
    EXPECT_EQ(dlg.CountText(), QString("60"));
    dlg.SetStepText("Reset", true);
    EXPECT_EQ(bar(dlg)->maximum(), 100);
    EXPECT_EQ(bar(dlg)->value(), 0);
    dlg.FillBar();
    EXPECT_EQ(bar(dlg)->value(), 100);
    dlg.SetMarquee(true, 30);
    EXPECT_EQ(bar(dlg)->maximum(), 0);
    dlg.SetMarquee(false, 30);
    EXPECT_EQ(bar(dlg)->maximum(), 100);
}

// A jump of many per cent serves events once, not once per per cent (a
// load whose bar jumped from 5 to 60 per cent painted the window 55 times
// before it heard Cancel); the count never goes back nor past the total.
class CountingProgressDlg : public CUtProgressDlg
{
public:
    bool PumpMessages() override
    {
        ++pumps;
        return CUtProgressDlg::PumpMessages();
    }
    int pumps = 0;
};

TEST(ProgressDlg, AdvanceTo_OneMoveServesEventsOnce)
{
    CountingProgressDlg dlg;
    dlg.SetTotal(100);
    dlg.pumps = 0;
    dlg.AdvanceTo(60);
    EXPECT_EQ(dlg.Count(), 60);
    EXPECT_EQ(bar(dlg)->value(), 60);
    EXPECT_EQ(dlg.pumps, 1);
    dlg.AdvanceTo(30);
    EXPECT_EQ(dlg.Count(), 60);
    dlg.AdvanceTo(500);
    EXPECT_EQ(dlg.Count(), 100);
    EXPECT_EQ(bar(dlg)->value(), 100);
}

// Counter mode: events are served at the 30th step (a short task hears an
// early Cancel), and the count line follows every 30 steps; a long run of
// quick steps then serves them by time, not every 30 steps (a build of 5.8
// million steps spent two thirds of its time laying out and painting the
// window). Each serving either doubles the steps to the next one (at most
// 20 can, from 30 steps to the most, 2^24) or comes at least 25 ms after the
// one before (and halves them only when 50 ms went by).
TEST(ProgressDlg, CounterMode_ServesEarlyThenByTime)
{
    CountingProgressDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr, false, false));
    dlg.SetTotal(INT_MAX);
    dlg.pumps = 0;
    for (int i = 0; i < 30; ++i)
        dlg.StepIt();
    EXPECT_GE(dlg.pumps, 1);
    EXPECT_EQ(dlg.CountText(), QString("30"));

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 600000; ++i)
        dlg.StepIt();
    const qint64 elapsed = t.elapsed();
    EXPECT_EQ(dlg.CountText(), QString("600030"));
    EXPECT_LE(dlg.pumps, 21 + int(elapsed / 25) + int(elapsed / 50)) << elapsed << " ms";
    EXPECT_GE(dlg.pumps, 2);

    // Steps slower than the longest wait between servings serve each one.
    const int before = dlg.pumps;
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(60);
        dlg.StepIt();
    }
    EXPECT_EQ(dlg.pumps, before + 3);

    // Back in counter mode, the first serving is again at the 30th step.
    dlg.SetTotal(INT_MAX);
    dlg.pumps = 0;
    for (int i = 0; i < 30; ++i)
        dlg.StepIt();
    EXPECT_GE(dlg.pumps, 1);
    dlg.Close();
}

// Cancel only sets the flag and disables itself; the window stays; Escape does the same.
TEST(ProgressDlg, Cancel_SetsFlagKeepsWindow)
{
    CUtProgressDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr, false, false));
    auto *cancel = dlg.findChild<QPushButton *>("2");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(dlg.IsCancelled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(dlg.isVisible());
    dlg.WaitWithTimer(5000); // returns at once once cancelled

    CUtProgressDlg other;
    ASSERT_TRUE(other.CreateModeless(nullptr, false, false));
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(other.IsCancelled());
    EXPECT_TRUE(other.isVisible());
    other.close();
    EXPECT_TRUE(other.isVisible()); // closing asks to cancel, the task closes it
}

// The wait serves events for about the time asked.
TEST(ProgressDlg, WaitWithTimer_ReturnsAfterTime)
{
    CUtProgressDlg dlg;
    QElapsedTimer t;
    t.start();
    dlg.WaitWithTimer(50);
    EXPECT_GE(t.elapsed(), 45);
}

} // namespace
