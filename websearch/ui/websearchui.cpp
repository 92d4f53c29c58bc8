#include "websearch/ui/websearchui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "websearch/ui/websearchsubview.h"

void RegisterWebSearchUi(CCommandRegistry &registry)
{
    RegisterWebSearchMenuContainers(registry);
    RegisterWebSearchWindowService(registry);
    // The Web Search Window's kind, the search dialog's tool window.
    CSubViewWebSearch::Register(registry);
    auto open = registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::WebSearch); });
    registry.AddCommand(CommandId::ViewWebSearchWindow, open, registry.WhenDataOpen());
    // The Internet menu's item stays enabled; without a file it does nothing.
    registry.AddCommand(CommandId::InternetOpenWebSearch, open);
    // Internet > Search the Internet: the search dialog, a tool window.
    registry.AddToolWindowCommand(CommandId::InternetSearch, ToolWindow::InternetSearch, false);
}
