// The Tools menu's plugins: the plugins the user put on the Tools menu (the
// installed-plugin list), inline after the menu's marker. One chosen runs.

#include "plugins/ui/pluginmanagerdlg.h"

#include "plugins/host/pluginfiles.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QAction>
#include <QMenu>

void RegisterPluginMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    CMenuContainer plugins;
    plugins.first = CommandId::PluginsFirst;
    plugins.last = CommandId::PluginsLast;
    plugins.inlineItems = true;
    plugins.fill = [](QMenu &menu) {
        const QStringList names = ToolsMenuPluginNames();
        for (int i = 0; i < names.size() && i <= CommandId::PluginsLast - CommandId::PluginsFirst; ++i) {
            auto *action = new QAction(MenuItemText(names[i]), &menu);
            action->setData(CommandId::PluginsFirst + i);
            menu.addAction(action);
        }
    };
    plugins.run = [&registry](int id) { RunToolsMenuPlugin(registry.MainWindow(), id - CommandId::PluginsFirst); };
    containers->AddMenuContainer(CommandId::PluginsFirst, std::move(plugins));
}
