// The commands of project management and the project's files: the Project
// Window, file statistics and the search for uncategorised data, external
// file links, backups and their restoring, snapshots, definition files and
// the update check. Kept together so that they can move with the project
// code.

#include "app/appcommands.h"
#include "app/appcommands_p.h"
#include "projects/ui/deffiles.h"
#include "media/ui/filelinks.h"
#include "recordlists/ui/filestatsdlg.h"
#include "app/mainframe.h"
#include "projects/ui/projectdlgs.h"
#include "app/qkdoc.h"
#include "projects/ui/snapshotdlg.h"
#include "updates/ui/updatecheck.h"
#include "projects/ui/zipbackup.h"
#include "ui/commandids.h"

void RegisterProjectCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto dataOpen = AppDataOpenRule(app);
    const auto whenDataOpen = AppDataOpenGuard(app);
    add(CommandId::FileProjectWindow, [app] { app->ShowProjectWindow(false); });
    add(CommandId::FileStatistics, whenDataOpen([app, frame] {
            CFileStatsDlg dialog(app->GetDocPathName(), frame);
            RunProjectModal(dialog);
        }),
        dataOpen);
    add(CommandId::ToolsFileLinks, whenDataOpen([app, frame] {
            QString data, title;
            if (app->IsProjectMode()) {
                app->GetProjectDataFolder(data, false);
                app->GetProjectFolder(1, title, false);
            } else {
                data = app->GetDocFolder(false);
                title = app->GetDocPathName();
            }
            CFileMgrDlg dialog(app->IsProjectMode(), data, title, frame);
            if (RunProjectModal(dialog) == 3 && dialog.GoToLink())
                if (CRecordNode *record = CFileLinkTree::RecordOf(dialog.GoToLink()))
                    app->ShowInRecordsWindow(record);
        }),
        dataOpen);
    add(CommandId::ToolsFindUncategorisedData, whenDataOpen([frame] {
            CFindUdfsDlg dialog(frame);
            if (RunProjectModal(dialog) == QDialog::Accepted)
                UtMessageBox(frame, CFindUdfsDlg::ResultText(dialog.Count(), dialog.ListName()));
        }),
        dataOpen);
    auto hasPath = [app](CCmdUI &ui) {
        ui.enabled = app->GetDocument() && !app->GetDocument()->GetPathName().isEmpty();
    };
    auto projectOpen = [app](CCmdUI &ui) { ui.enabled = app->IsProjectMode() && app->IsProjectOpen(); };
    add(
        CommandId::BackupSmall, [app, frame] { BackupProject(frame, app, false, false, true); }, hasPath);
    add(
        CommandId::BackupMedium,
        [app, frame] {
            if (app->IsProjectMode() && app->IsProjectOpen())
                BackupProject(frame, app, true, false, true);
        },
        projectOpen);
    add(
        CommandId::BackupFull,
        [app, frame] {
            if (app->IsProjectMode() && app->IsProjectOpen())
                BackupProject(frame, app, true, true, true);
        },
        projectOpen);
    add(CommandId::BackupRestore, [app, frame] { RestoreBackup(frame, app); });
    add(CommandId::HelpCheckForUpdates, [app, frame] { CheckForUpdates(frame, app, UpdateCheckKind::User, false); });
    // ---- Definition files ----
    add(CommandId::ExportDiagramType, [app, frame] { ExportDefinitionItem(frame, app, 5); });
    add(CommandId::ExportDiagramTextScheme, [app, frame] { ExportDefinitionItem(frame, app, 6); });
    add(CommandId::ExportReportType, [app, frame] { ExportDefinitionItem(frame, app, 7); });
    add(CommandId::ExportQuery, [app, frame] { ExportDefinitionItem(frame, app, 3); });
    add(CommandId::ExportAccentSet, [app, frame] { ExportDefinitionItem(frame, app, 12); });
    add(CommandId::ExportCustomFactSet, [app, frame] { ExportDefinitionItem(frame, app, 2); });
    add(CommandId::ExportSourceTemplateCollection, [app, frame] { ExportDefinitionItem(frame, app, 13); });
    add(CommandId::ExportPlugin, [app, frame] { ExportDefinitionItem(frame, app, 8); });
    add(CommandId::ExportChartFile, [app, frame] { ExportDefinitionItem(frame, app, 4); });
    add(CommandId::ExportUserCredentials, [app, frame] { ExportUserCredentials(frame, app); });
    // Installing belongs to the command line's installer, plugged in at start-up.
    auto installerReady = [](CCmdUI &ui) {
        ui.enabled = HasDefinitionInstaller();
        if (!ui.enabled)
            ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                        QStringLiteral("the installer of definition files, which is not part of this version.");
    };
    add(
        CommandId::ImportChartFile, [app, frame] { ImportDefinitionFile(frame, app, 4, false); }, installerReady);
    add(
        CommandId::ImportDiagramType, [app, frame] { ImportDefinitionFile(frame, app, 5, false); }, installerReady);
    add(
        CommandId::ImportDiagramTextScheme, [app, frame] { ImportDefinitionFile(frame, app, 6, false); },
        installerReady);
    add(
        CommandId::ImportReportType, [app, frame] { ImportDefinitionFile(frame, app, 7, false); }, installerReady);
    add(
        CommandId::ImportQuery, [app, frame] { ImportDefinitionFile(frame, app, 3, false); }, installerReady);
    add(
        CommandId::ImportPropertyBoxTab, [app, frame] { ImportDefinitionFile(frame, app, 9, false); }, installerReady);
    add(
        CommandId::ImportAccentSet, [app, frame] { ImportDefinitionFile(frame, app, 12, false); }, installerReady);
    add(
        CommandId::ImportFactSet, [app, frame] { ImportDefinitionFile(frame, app, 2, false); }, installerReady);
    add(
        CommandId::ImportSourceTemplateCollection, [app, frame] { ImportDefinitionFile(frame, app, 13, false); },
        installerReady);
    add(
        CommandId::ImportColourScheme, [app, frame] { ImportDefinitionFile(frame, app, 10, false); }, installerReady);
    add(
        CommandId::ImportUserCredentials, [app, frame] { ImportDefinitionFile(frame, app, 11, false); },
        installerReady);
    add(
        CommandId::ImportPlugin, [app, frame] { ImportDefinitionFile(frame, app, 8, false); }, installerReady);
    add(
        CommandId::RevertToSnapshot,
        [app, frame] {
            if (!app->IsProjectMode() || !app->IsProjectOpen())
                return;
            // A revert the user wants to see reopens the project; a project
            // closed for a revert without reopening leaves the start page's
            // choice to the Project Window.
            RunSnapshotManager(frame, app, app->ProjectFilePath());
        },
        projectOpen);
}
