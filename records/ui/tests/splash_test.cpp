// The start-up splash: disabled it shows nothing; one at a time; a key
// press hides it and goes no further; WaitAndClose waits for its first
// second, or closes it at once after that.

#include "records/ui/splashwnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SplashTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (CSplashWnd *splash = CSplashWnd::Current())
            splash->Hide();
        CSplashWnd::SetSplashEnabled(false);
        QApplication::processEvents();
    }
};

// Catches a splash shown against "-nosplash", or waiting when there is none.
TEST_F(SplashTest, Disabled_ShowsNothingAndDoesNotWait)
{
    CSplashWnd::SetSplashEnabled(false);
    QWidget owner;
    CSplashWnd::Open(&owner);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::WaitAndClose();
    EXPECT_LT(clock.elapsed(), 500);
}

// Catches a second splash, or a key press that both hides the splash and
// still types into the window under it.
TEST_F(SplashTest, KeyPressHidesItAndIsSwallowed)
{
    CSplashWnd::SetSplashEnabled(true);
    QLineEdit edit;
    edit.show();
    CSplashWnd::Open(&edit);
    CSplashWnd *splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    CSplashWnd::Open(&edit);
    EXPECT_EQ(CSplashWnd::Current(), splash) << "at most one splash";
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(edit.text().isEmpty()) << "the press that hid the splash goes no further";
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
}

// Catches WaitAndClose returning before the splash was seen, or leaving it
// up.
TEST_F(SplashTest, WaitAndCloseWaitsForTheFirstTick)
{
    CSplashWnd::SetSplashEnabled(true);
    QWidget owner;
    CSplashWnd::Open(&owner);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::WaitAndClose();
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

} // namespace

// Catches a quit swallowed by the wait, or a wait that goes on after it.
TEST(SplashQuitTest, QuitWhileWaitingEndsTheWaitAndGoesOn)
{
    // Stands in for the application: takes the quit (so that this test
    // program goes on) after the splash's wait has seen it.
    class QuitCatcher final : public QObject
    {
    public:
        int quits = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == qApp && event->type() == QEvent::Quit) {
                ++quits;
                return true;
            }
            return false;
        }
    } catcher;
    qApp->installEventFilter(&catcher);
    CSplashWnd::SetSplashEnabled(true);
    QWidget owner;
    CSplashWnd::Open(&owner);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QTimer::singleShot(100, qApp, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::WaitAndClose();
    EXPECT_LT(clock.elapsed(), 800);
    EXPECT_EQ(catcher.quits, 1);
    qApp->removeEventFilter(&catcher);
    if (CSplashWnd *splash = CSplashWnd::Current())
        splash->Hide();
    CSplashWnd::SetSplashEnabled(false);
    QApplication::processEvents();
}
