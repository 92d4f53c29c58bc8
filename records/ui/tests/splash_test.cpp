// The start-up splash: disabled it shows nothing; one at a time; a key
// press hides it and goes no further; WaitAndClose waits for its first
// second, or closes it at once after that.

#include "records/ui/splashwnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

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
