// The commands of project management and the project's files. The File menu
// is the shell's; these handlers reach the application through CProjectHost
// and the registry only.

#include "projects/ui/projectsui.h"

#include "core/ui/messageservice.h"
#include "media/ui/filelinks.h"
#include "model/facts/factset.h"
#include "projects/projecthost.h"
#include "projects/ui/deffiles.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/snapshotdlg.h"
#include "projects/ui/zipbackup.h"
#include "recordlists/ui/filestatsdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

#include <QFileInfo>

#include <utility>

void RegisterProjectsUi(CCommandRegistry &registry, CProjectHost *host)
{
    QWidget *frame = registry.MainWindow();
    const auto add = [&registry](int id, CCommandRegistry::Handler handler,
                                 CCommandRegistry::UpdateHandler update = {}) {
        registry.AddCommand(id, std::move(handler), std::move(update));
    };
    add(CommandId::FileProjectWindow, [&registry] { registry.OpenWindow(WindowKind::ProjectWindow); });
    add(CommandId::FileStatistics, registry.IfDataOpen([host, frame] {
            CFileStatsDlg dialog(host->GetDocPathName(), frame);
            RunProjectModal(dialog);
        }),
        registry.WhenDataOpen());
    add(CommandId::ToolsFileLinks, registry.IfDataOpen([&registry, host, frame] {
            QString data, title;
            if (host->IsProjectMode()) {
                host->GetProjectDataFolder(data, false);
                title = host->ProjectFolderPath(1);
            } else {
                data = host->GetDocFolder(false);
                title = host->GetDocPathName();
            }
            CFileMgrDlg dialog(host->IsProjectMode(), data, title, frame);
            if (RunProjectModal(dialog) == 3 && dialog.GoToLink())
                if (CRecordNode *record = CFileLinkTree::RecordOf(dialog.GoToLink()))
                    registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowRecord, record);
        }),
        registry.WhenDataOpen());
    add(CommandId::ToolsFindUncategorisedData, registry.IfDataOpen([frame] {
            CFindUdfsDlg dialog(frame);
            if (RunProjectModal(dialog) == QDialog::Accepted)
                UtMessageBox(frame, CFindUdfsDlg::ResultText(dialog.Count(), dialog.ListName()));
        }),
        registry.WhenDataOpen());
    auto hasPath = [host](CCmdUI &ui) { ui.enabled = host->HasDocument() && !host->GetDocPathName().isEmpty(); };
    auto projectOpen = [host](CCmdUI &ui) { ui.enabled = host->IsProjectMode() && host->IsProjectOpen(); };
    add(
        CommandId::BackupSmall, [host, frame] { BackupProject(frame, host, false, false, true); }, hasPath);
    add(
        CommandId::BackupMedium,
        [host, frame] {
            if (host->IsProjectMode() && host->IsProjectOpen())
                BackupProject(frame, host, true, false, true);
        },
        projectOpen);
    add(
        CommandId::BackupFull,
        [host, frame] {
            if (host->IsProjectMode() && host->IsProjectOpen())
                BackupProject(frame, host, true, true, true);
        },
        projectOpen);
    add(CommandId::BackupRestore, [host, frame] { RestoreBackup(frame, host); });
    // ---- Definition files ----
    add(CommandId::ExportDiagramType, [host, frame] { ExportDefinitionItem(frame, host, 5); });
    add(CommandId::ExportDiagramTextScheme, [host, frame] { ExportDefinitionItem(frame, host, 6); });
    add(CommandId::ExportReportType, [host, frame] { ExportDefinitionItem(frame, host, 7); });
    add(CommandId::ExportQuery, [host, frame] { ExportDefinitionItem(frame, host, 3); });
    add(CommandId::ExportAccentSet, [host, frame] { ExportDefinitionItem(frame, host, 12); });
    add(CommandId::ExportCustomFactSet, [host, frame] { ExportDefinitionItem(frame, host, 2); });
    // The Standard set as the user has it; the program's own copy when the
    // user's folder has none yet.
    add(CommandId::ExportStandardFactSet, [host, frame] {
        QString source = GetUserStandardPath();
        if (source.isEmpty() || !QFileInfo::exists(source))
            source = GetMasterStandardPath(0);
        ExportDefinitionFile(frame, host, DefinitionKind::FactSet, source);
    });
    add(CommandId::ExportSourceTemplateCollection, [host, frame] { ExportDefinitionItem(frame, host, 13); });
    add(CommandId::ExportPlugin, [host, frame] { ExportDefinitionItem(frame, host, 8); });
    add(CommandId::ExportChartFile, [host, frame] { ExportDefinitionItem(frame, host, 4); });
    add(CommandId::ExportUserCredentials, [host, frame] { ExportUserCredentials(frame, host); });
    // The colours in use, as a colour scheme file.
    add(CommandId::ExportColourScheme,
        [host, frame] { ExportDefinitionFile(frame, host, DefinitionKind::ColourScheme, QString()); });
    // Installing belongs to the command line's installer, plugged in at start-up.
    auto installerReady = [](CCmdUI &ui) {
        ui.enabled = HasDefinitionInstaller();
        if (!ui.enabled)
            ui.reason = QStringLiteral("Not available yet: this needs the installer of definition files, which is not "
                                       "part of this version.");
    };
    const struct
    {
        int id;
        int kind;
    } imports[] = {
        {CommandId::ImportChartFile, 4},
        {CommandId::ImportDiagramType, 5},
        {CommandId::ImportDiagramTextScheme, 6},
        {CommandId::ImportReportType, 7},
        {CommandId::ImportQuery, 3},
        {CommandId::ImportPropertyBoxTab, 9},
        {CommandId::ImportAccentSet, 12},
        {CommandId::ImportFactSet, 2},
        {CommandId::ImportSourceTemplateCollection, 13},
        {CommandId::ImportColourScheme, 10},
        {CommandId::ImportUserCredentials, 11},
        {CommandId::ImportPlugin, 8},
    };
    for (const auto &row : imports)
        add(
            row.id, [host, frame, kind = row.kind] { ImportDefinitionFile(frame, host, kind, false); },
            installerReady);
    // Another feature's window asks for a definition file by kind (the Diagram
    // Window's chart list imports and exports charts), over its own dialog.
    registry.AddWindowService(WindowKind::DefinitionFiles, [host, frame](const CWindowRequest &request) {
        QWidget *parent = request.parent ? request.parent : frame;
        if (request.verb == WindowVerb::ImportFile)
            request.done = ImportDefinitionFile(parent, host, request.number, false);
        else if (request.verb == WindowVerb::ExportFile)
            request.done = ExportDefinitionFile(parent, host, request.number, request.name);
    });
    add(
        CommandId::RevertToSnapshot,
        [host, frame] {
            if (!host->IsProjectMode() || !host->IsProjectOpen())
                return;
            // A revert the user wants to see reopens the project; a project
            // closed for a revert without reopening leaves the start page's
            // choice to the Project Window.
            RunSnapshotManager(frame, host, host->ProjectFilePath());
        },
        projectOpen);
}
