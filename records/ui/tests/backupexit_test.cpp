// The exit backup prompt: which backup "Backup" asks for under each
// "Backup on Exit" setting, the size menu (grey items, dismissal), Skip,
// Cancel and the ask-again box.

#include "records/ui/backupexitdlg.h"

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class BackupExitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TestModal().OnMenuId({});
        TestModal().OnDialog({});
        Prefs::backupOnExit = m_savedSetting;
    }

    // A shown dialog with its inputs set.
    std::unique_ptr<CBackupExitDlg> Open(bool project, int setting)
    {
        auto dialog = std::make_unique<CBackupExitDlg>();
        dialog->name = project ? QStringLiteral("Ashworth Family") : QStringLiteral("/home/ann/trees/ashworth.ged");
        dialog->projectOpen = project;
        dialog->documentHasPath = true;
        dialog->backupOnExit = setting;
        dialog->alwaysPrompt = true;
        EXPECT_TRUE(dialog->Initialise());
        dialog->show();
        return dialog;
    }

    static void Press(QDialog *dialog, const char *id)
    {
        auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    int m_savedSetting = Prefs::backupOnExit;
};

// Catches a size taken from the wrong setting, or the menu opened for a
// plain GEDCOM file.
TEST_F(BackupExitTest, Backup_SizeFollowsTheSettingWithoutMenu)
{
    struct Case {
        bool project;
        int setting;
        int expected;
    };
    const Case cases[] = {
        {true, 0, BackupExitResult::Small},  {true, 1, BackupExitResult::Medium},
        {true, 2, BackupExitResult::Full},   {false, 1, BackupExitResult::Small},
        {false, 2, BackupExitResult::Small}, {false, 3, BackupExitResult::Small},
    };
    int menus = 0;
    TestModal().OnMenuId([&menus](QMenu *) {
        ++menus;
        return 0;
    });
    for (const Case &c : cases) {
        auto dialog = Open(c.project, c.setting);
        Press(dialog.get(), "1785");
        EXPECT_EQ(dialog->Choice(), c.expected) << c.project << " " << c.setting;
        EXPECT_EQ(dialog->result(), c.expected);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(menus, 0);
}

// Catches a dismissed menu or a grey item ending the dialog.
TEST_F(BackupExitTest, Backup_AskMenu_DismissKeepsOpenChoiceEnds)
{
    auto dialog = Open(true, 3);
    dialog->documentHasPath = false;
    QStringList texts;
    QList<bool> enabled;
    int answer = 0;
    TestModal().OnMenuId([&](QMenu *menu) {
        texts.clear();
        enabled.clear();
        for (QAction *action : menu->actions()) {
            texts << action->text();
            enabled << action->isEnabled();
        }
        return answer;
    });
    Press(dialog.get(), "1785");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Choice(), BackupExitResult::Cancel);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), QStringLiteral("Small (Gedcom File Only)"));
    EXPECT_EQ(enabled, (QList<bool>{false, true, true}));

    answer = BackupExitResult::Small;   // grey: no document path
    Press(dialog.get(), "1785");
    EXPECT_TRUE(dialog->isVisible());

    answer = BackupExitResult::Full;
    Press(dialog.get(), "1785");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->Choice(), BackupExitResult::Full);
}

// Catches Skip or Cancel losing the ask-again answer, and the project
// question shown for a plain file.
TEST_F(BackupExitTest, SkipCancelAndQuestion)
{
    auto file = Open(false, 3);
    EXPECT_EQ(file->findChild<QLabel *>(QStringLiteral("2487"))->text(),
              QStringLiteral("Backup the current Gedcom File before exiting?"));
    EXPECT_TRUE(file->findChild<QCheckBox *>(QStringLiteral("1786"))->isChecked());
    file->findChild<QCheckBox *>(QStringLiteral("1786"))->setChecked(false);
    Press(file.get(), "3");
    EXPECT_EQ(file->Choice(), BackupExitResult::Skip);
    EXPECT_FALSE(file->alwaysPrompt);

    auto project = Open(true, 3);
    EXPECT_EQ(project->findChild<QLabel *>(QStringLiteral("2487"))->text(),
              QStringLiteral("Backup the current project before exiting?"));
    Press(project.get(), "2");
    EXPECT_EQ(project->Choice(), BackupExitResult::Cancel);
    EXPECT_FALSE(project->isVisible());
}

// Catches the prompt run reading the wrong setting or dropping the answer.
TEST_F(BackupExitTest, RunPrompt_TakesSettingAndReturnsAnswers)
{
    Prefs::backupOnExit = 1;
    TestModal().OnDialog([](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("1786"))->setChecked(false);
        dialog->findChild<QPushButton *>(QStringLiteral("1785"))->click();
        return dialog->result();
    });
    bool always = true;
    EXPECT_EQ(RunBackupExitPrompt(nullptr, QStringLiteral("Ashworth"), true, true, &always),
              BackupExitResult::Medium);
    EXPECT_FALSE(always);
    TestModal().OnDialog({});

    CUtDialogScript script{QStringLiteral("full"), QStringLiteral("skip"), QStringLiteral("cancel")};
    EXPECT_EQ(RunBackupExitPrompt(nullptr, QString(), true, true, &always), BackupExitResult::Full);
    EXPECT_EQ(RunBackupExitPrompt(nullptr, QString(), true, true, &always), BackupExitResult::Skip);
    EXPECT_EQ(RunBackupExitPrompt(nullptr, QString(), true, true, &always), BackupExitResult::Cancel);
    EXPECT_EQ(RunBackupExitPrompt(nullptr, QString(), true, true, &always), BackupExitResult::Cancel);
}

} // namespace
