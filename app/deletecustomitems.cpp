#include "app/deletecustomitems.h"

#include "app/appcommandregistry.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/filelistdlgs.h"
#include "ui/commandids.h"

namespace {

// The user's folders of custom types (application folders 17 and 21).
constexpr int kCustomDiagramsFolder = 17;
constexpr int kCustomReportsFolder = 21;

} // namespace

void RegisterCustomItemCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    // Reports made by plugins would be deleted from the plugin window, and the
    // command would ask first; plugins make no report types in this program,
    // so there is nothing to ask.
    const struct
    {
        int id, kind, folder;
    } commands[] = {
        {CommandId::DeleteCustomDiagram, CDeleteCustomItemDlg::kDiagrams, kCustomDiagramsFolder},
        {CommandId::DeleteCustomReport, CDeleteCustomItemDlg::kReports, kCustomReportsFolder},
    };
    for (const auto &c : commands)
        registry.AddCommand(c.id, [app, frame, kind = c.kind, folder = c.folder] {
            CDeleteCustomItemDlg dialog(frame, kind);
            dialog.m_strFolder = app->AppFolder(folder);
            RunRecordDialog(&dialog);
        });
}
