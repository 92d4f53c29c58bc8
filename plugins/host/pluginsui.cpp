#include "plugins/host/pluginsui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterPluginsUi(CCommandRegistry &registry)
{
    registry.AddToolWindowCommand(CommandId::ToolsPlugins, ToolWindow::PluginManager, false);
}
