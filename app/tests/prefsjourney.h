// Journeys through Tools > Preferences: the dialog opened from the main
// window, one page chosen and changed, and OK pressed.
#pragma once

#include "appfixture.h"

#include "app/mainframe.h"
#include "core/ui/appmodal.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QDialog>
#include <QString>

#include <functional>

// The main window's steps of the application fixture, for helpers outside it.
struct AppTestSteps : AppTest
{
    using AppTest::ChooseCommand;
    using AppTest::Settle;
};

// Runs Tools > Preferences on the page of the given number, lets edit change
// it and presses OK. False when the command did not run or the page was not
// reached.
inline bool RunPreferencesPageThroughMenu(CMainFrame *frame, int pageNumber,
                                          const std::function<void(CPrefsPage *)> &edit)
{
    bool reached = false;
    TestModal().Prepare([&](QDialog *dialog) {
        auto *dlg = qobject_cast<CPrefsDlg *>(dialog);
        CPrefsPage *page = dlg ? dlg->PageForNumber(pageNumber) : nullptr;
        if (!page || !dlg->SelectPage(page))
            return;
        edit(page);
        reached = true;
    });
    bool ran = false;
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        ran = AppTestSteps::ChooseCommand(frame, CommandId::ToolsPreferences);
    }
    TestModal().Prepare({});
    AppTestSteps::Settle();
    return ran && reached;
}
