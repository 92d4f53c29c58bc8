// The first-run preferences dialog at start-up.

#include "app/tests/appfixture.h"

#include "prefs/ui/prefsdialogs.h"

// Catches a first start that skips the dialog, choices that are not kept (so
// it would come back), and Cancel that does not end start-up.
TEST_F(AppTest, FirstRun_ShownOnceOnAnEmptyHome)
{
    PrefsScriptFirstRun(1);
    const int shown = PrefsFirstRunShownCount();
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(PrefsFirstRunShownCount(), shown + 1);
    StopApp();
    UtRegResetStore();
    CPrefs::ResetForTesting();
    CPrefs::Initialise();
    EXPECT_TRUE(Prefs::firstRunChoicesMade);
    EXPECT_TRUE(Prefs::wdFmpMatching);
    EXPECT_TRUE(Prefs::wdMhMatching);
    CPrefs::ResetForTesting();
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(PrefsFirstRunShownCount(), shown + 1);
    PrefsScriptFirstRun(0);
}

TEST_F(AppTest, FirstRun_CancelEndsStartup)
{
    PrefsScriptFirstRun(2);
    const int shown = PrefsFirstRunShownCount();
    EXPECT_FALSE(StartApp());
    EXPECT_EQ(PrefsFirstRunShownCount(), shown + 1);
    PrefsScriptFirstRun(0);
}
