#include "model/ui/modelui.h"

#include "model/ui/addfactdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterModelUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ToolsFactTypes, [&registry] { ShowFactTypesDialog(registry.MainWindow()); });
    // Tools > How Related: the relationship window over the relations engine,
    // once it is registered.
    registry.AddToolWindowCommand(CommandId::ToolsHowRelated, ToolWindow::HowRelated, false);
}
