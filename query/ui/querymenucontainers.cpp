// View > Query and the Query button's drop-down: the Query Window, then every
// standard and custom query under its groups (built afresh at each opening),
// then the custom-query commands. A query chosen opens in a Query Window and
// runs after asking its values.

#include "query/ui/queryui.h"

#include "query/ui/querymenus.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QAction>
#include <QMenu>

void RegisterQueryMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    containers->AddLockableKind(SubViewKind::Query, QStringLiteral("Query"));
    CMenuContainer queries;
    queries.first = CommandId::QueriesFirst;
    queries.last = CommandId::QueriesLast;
    queries.placedCommands = {CommandId::QueryAllCustom, CommandId::QueryNewCustom};
    queries.fill = [containers](QMenu &menu) {
        if (QAction *window = containers->CommandAction(CommandId::ViewQueryWindow))
            menu.addAction(window);
        menu.addSeparator();
        QueryMenuGroup root;
        QueryMenuBuildGroups(root, CommandId::QueriesFirst, CommandId::QueriesLast);
        QueryMenuFill(root, &menu, [containers](QMenu *into, int id, const QString &text) {
            return containers->AddListItem(*into, id, text);
        });
        menu.addSeparator();
        for (int id : {CommandId::QueryAllCustom, CommandId::QueryNewCustom})
            if (QAction *action = containers->CommandAction(id))
                menu.addAction(action);
    };
    queries.run = [&registry](int id) {
        // The id belongs to the file's place in the folders' listing.
        QueryMenuGroup root;
        QueryMenuBuildGroups(root, CommandId::QueriesFirst, CommandId::QueriesLast);
        const QueryMenuItem *item = QueryMenuFindItem(root, id);
        if (!item)
            return;
        CWindowRequest request;
        request.kind = SubViewKind::Query;
        request.verb = WindowVerb::ShowQuery;
        request.name = item->name;
        request.number = item->source == 2 ? 1 : 0;
        request.run = true;
        registry.OpenWindow(request);
    };
    containers->AddMenuContainer(CommandId::ViewQueryWindow, std::move(queries));
}
