#include "records/ui/recordtoolsui.h"

#include "workspace/workspacehost.h"

#include "records/ui/addnamedreldlg.h"
#include "records/ui/finddlg.h"
#include "records/ui/howrelateddlg.h"
#include "records/ui/recidsdlg.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"
#include "records/ui/validatedlg.h"

#include "model/relations/relpathlist.h"
#include "model/tree/undolog.h"

#include "model/tree/recordnode.h"
#include "recordlists/ui/namedrelative.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

namespace {

// Without an application the tools keep their results to themselves.
class CNoRecordToolsHost final : public CRecordToolsHost
{
public:
    void OpenResultSet(CQkResultSet *resultSet) override { delete resultSet; }
    void ShowNamedList(const QString &) override {}
    void CommitAllEdits() override {}
    void ListenToBroadcasts(QObject *, std::function<void(BroadcastHint)>) override {}
    bool IsProjectOpen() const override { return false; }
    bool CanValidate() const override { return false; }
    void RunValidation(int) override {}
};

CNoRecordToolsHost g_noHost;
CRecordToolsHost *g_host = &g_noHost;   // not owned

} // namespace

void SetRecordToolsHost(CRecordToolsHost *host)
{
    g_host = host ? host : &g_noHost;
}

CRecordToolsHost &GetRecordToolsHost()
{
    return *g_host;
}

void RegisterRecordToolsUi(CCommandRegistry &registry)
{
    // Names dropped on the Property Box add relatives through this dialog.
    SetAddNamedRelativeRunner(&RunAddNamedRelative);
    // Edit > Find opens this window (the command is the record lists').
    registry.AddToolWindow(ToolWindow::Find, [&registry](QWidget *owner) -> QWidget * {
        auto *dialog = new CQkFindDlg(owner);
        dialog->SetLocator([&registry](CDataNode *field, bool allTab) {
            CDataNode *record = TextSearch::RecordOf(field);
            if (!record)
                return;
            // The found field itself: on the All tab when asked, else on the
            // tab that shows it.
            CWindowRequest request;
            request.kind = WindowKind::PropertyBox;
            request.verb = WindowVerb::LocateField;
            request.field = field;
            request.number = allTab ? 1 : 0;
            registry.OpenWindow(request);
        });
        return dialog;
    });
    // Tools > How Related opens this window (the command is the model's).
    registry.AddToolWindow(ToolWindow::HowRelated, [&registry](QWidget *owner) -> QWidget * {
        auto *dialog = new CHowRelatedDlg(owner);
        dialog->SetSelectionSource([] {
            CWorkspaceHost *host = WorkspaceHost();
            return host ? host->SelectedRecords() : QList<CRecordNode *>();
        });
        dialog->SetReportOpener([&registry](CIndRec *first, CIndRec *second, bool bloodOnly, int route) {
            CHowRelatedRequest request;
            request.first = first;
            request.second = second;
            request.bloodOnly = bloodOnly;
            request.route = route;
            SetPendingHowRelatedRequest(request);
            CWindowRequest report;
            report.kind = SubViewKind::Report;
            report.verb = WindowVerb::OpenReport;
            report.name = QStringLiteral("How Related");
            registry.OpenWindow(report);
        });
        return dialog;
    });
    registry.AddCommand(CommandId::EditFindAndReplace,
                        registry.IfDataOpen([&registry] { RunFindAndReplace(registry.MainWindow()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ToolsReorderData,
                        registry.IfDataOpen([&registry] { RunReorderTool(registry.MainWindow()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ToolsRecordIdentifiers, registry.IfDataOpen([&registry] {
                            CWorkWithRecIdsDlg dialog(registry.MainWindow());
                            RunRecordDialog(&dialog);
                        }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ToolsValidate, registry.IfDataOpen([&registry] { RunValidateTool(registry.MainWindow()); }),
                        registry.WhenDataOpen());
}

void RunValidateTool(QWidget *parent)
{
    CRecordToolsHost &host = GetRecordToolsHost();
    if (!host.CanValidate())
        return;
    // What validation changes is not undone step by step.
    CUndoLog::Clear();
    CUndoLog::Reset();
    CValidateDlg dialog(parent);
    dialog.projectOpen = host.IsProjectOpen();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    host.RunValidation((dialog.correctGeneral ? 1 : 0) | (dialog.correctMedia ? 2 : 0));
}
