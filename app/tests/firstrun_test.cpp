// The first-run preferences dialog at start-up.

#include "app/tests/appfixture.h"

#include "core/ui/messageservice.h"

// Catches a first start that skips the dialog, choices that are not kept (so
// it would come back), and Cancel that does not end start-up.
TEST_F(AppTest, FirstRun_ShownOnceOnAnEmptyHome)
{
    {
        CUtDialogScript script({QStringLiteral("ok")});
        ASSERT_TRUE(StartApp());
        EXPECT_TRUE(script.Starts().contains(QStringLiteral("962")));
        StopApp();
    }
    UtRegResetStore();
    CPrefs::ResetForTesting();
    CPrefs::Initialise();
    EXPECT_TRUE(Prefs::firstRunChoicesMade);
    EXPECT_TRUE(Prefs::wdFmpMatching);
    EXPECT_TRUE(Prefs::wdMhMatching);
    CPrefs::ResetForTesting();
    CUtDialogScript again;
    ASSERT_TRUE(StartApp());
    EXPECT_FALSE(again.Starts().contains(QStringLiteral("962")));
}

TEST_F(AppTest, FirstRun_CancelEndsStartup)
{
    CUtDialogScript script({QStringLiteral("cancel")});
    EXPECT_FALSE(StartApp());
    EXPECT_TRUE(script.Starts().contains(QStringLiteral("962")));
}
