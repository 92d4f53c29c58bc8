#include "plugins/host/pluginsui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterPluginsUi(CCommandRegistry &registry)
{
    registry.AddToolWindowCommand(CommandId::ToolsPlugins, ToolWindow::PluginManager, false);
}
