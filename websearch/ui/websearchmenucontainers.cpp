// The Web Search button's drop-down: the Web Search Window and Search the
// Internet (both work without a project open).

#include "websearch/ui/websearchui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QMenu>

void RegisterWebSearchMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    containers->AddLockableKind(SubViewKind::WebSearch, QStringLiteral("Web Search"));
    CMenuContainer search;
    search.usableWithoutProject = true;
    search.fill = [containers](QMenu &menu) {
        containers->AddCommandItem(menu, CommandId::ViewWebSearchWindow, QStringLiteral("Web Search Window"));
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::InternetSearch, QStringLiteral("Search the Internet"));
    };
    containers->AddMenuContainer(CommandId::ViewWebSearchWindow, std::move(search));
}
