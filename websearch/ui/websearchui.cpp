#include "websearch/ui/websearchui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterWebSearchUi(CCommandRegistry &registry)
{
    auto open = registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(SubViewKind::WebSearch); });
    registry.AddCommand(CommandId::ViewWebSearchWindow, open, registry.WhenDataOpen());
    // The Internet menu's item stays enabled; without a file it does nothing.
    registry.AddCommand(CommandId::InternetOpenWebSearch, open);
    // Internet > Search the Internet: the search dialog, a tool window.
    registry.AddToolWindowCommand(CommandId::InternetSearch, ToolWindow::InternetSearch, false);
}
