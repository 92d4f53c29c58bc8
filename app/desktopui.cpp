// File > Print Preview (in the windows that show their pages) and File >
// Backup/Restore > Backup Options (the backup page of the Preferences).

#include "app/desktopui.h"

#include "app/appcommandregistry.h"
#include "app/appcommands_p.h"
#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/qkapp.h"
#include "workspace/subview.h"
#include "prefs/ui/prefsdlg.h"
#include "propbox/propertydlg.h"
#include "ui/commandids.h"

void CQkApp::OnBackupOptions()
{
    CMainFrame *frame = GetMainFrame();
    if (!frame)
        return;
    CommitAllEdits(true);
    // The focus goes back to the Property Box when it was there.
    CPropBoxFocusKeeper keeper;
    RunPreferencesDialog(this, frame, CPrefsDlg::kPageBackup);
}

void RegisterDesktopUi(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    add(
        CommandId::FilePrintPreview,
        [app, frame] {
            if (!app->IsDataOpen() || frame->IsInPrintPreview())
                return;
            CSubView *sub = app->GetActiveSubView();
            if (sub && sub->CanPrintPreview())
                frame->DoPrintPreview(sub);
        },
        [app, frame](CCmdUI &ui) {
            CSubView *sub = app->GetActiveSubView();
            ui.enabled = app->IsDataOpen() && sub && sub->CanPrintPreview() && !frame->IsInPrintPreview();
            if (!ui.enabled && app->IsDataOpen() && !frame->IsInPrintPreview())
                ui.reason = QStringLiteral("The print preview shows the pages of the Diagram Window and of a "
                                           "Query Window's Result Set; this window has none.");
        });
    add(CommandId::BackupOptions, [app] { app->OnBackupOptions(); });
}
