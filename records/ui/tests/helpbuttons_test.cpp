// The Help buttons of the Log Files and Fact Sets dialogs: enabled, and the
// dialogs name their template ids, by which the application's help guard
// opens their pages (app/tests/help_test.cpp checks that each id's page ships).
#include "records/ui/filelistdlgs.h"
#include "records/ui/groupsdlg.h"

#include "ui/dialoghelp.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

template <class Dialog> void ExpectHelpReachable(Dialog &dialog, int templateId)
{
    QPushButton *help = nullptr;
    for (QPushButton *b : dialog.template findChildren<QPushButton *>())
        if (IsDialogHelpButton(b))
            help = b;
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(help->toolTip().isEmpty()) << help->toolTip().toStdString();
    EXPECT_EQ(DialogTemplateId(&dialog), templateId);
}

TEST(RecordsHelpButtons, LogFilesAndFactSetsOpenTheirPages)
{
    CLogFilesDlg logs;
    ExpectHelpReachable(logs, 663);
    CGroupsDlg sets;
    ExpectHelpReachable(sets, 450);
}

} // namespace
