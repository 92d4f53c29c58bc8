#include "records/ui/recordtoolsui.h"

#include "records/ui/finddlg.h"
#include "records/ui/recidsdlg.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

namespace {

CRecordToolsHost *g_host = nullptr;   // not owned

} // namespace

void SetRecordToolsHost(CRecordToolsHost *host)
{
    g_host = host;
}

CRecordToolsHost *GetRecordToolsHost()
{
    return g_host;
}

void RegisterRecordToolsUi(CCommandRegistry &registry)
{
    // Edit > Find opens this window (the command is the record lists').
    registry.AddToolWindow(ToolWindow::Find, [&registry](QWidget *owner) -> QWidget * {
        auto *dialog = new CQkFindDlg(owner);
        dialog->SetLocator([&registry](CDataNode *field) {
            if (CDataNode *record = TextSearch::RecordOf(field))
                registry.ShowRecordInPropertyBox(static_cast<CRecordNode *>(record));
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
}
