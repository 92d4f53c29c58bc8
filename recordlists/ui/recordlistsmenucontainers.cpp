// View > Named Lists: the named lists of the open file (its header's list
// fields, in order; "<all named lists...>" after the 39th). A list chosen
// shows in the Records Window.

#include "recordlists/ui/recordlistsui.h"

#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"
#include "workspace/subview.h"

#include <QMenu>

namespace {

QStringList namedListNames()
{
    QStringList names;
    CRecordNode *header = GetHeaderRecord(false);
    for (CDataNode *n = header ? header->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (n->GetTypeId() == TypeId::NamedList) {
            QString name;
            n->GetDisplayText(name, 0);
            if (!name.isEmpty())
                names << name;
        }
    return names;
}

} // namespace

void RegisterRecordListsMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    CMenuContainer lists;
    lists.first = CommandId::NamedListsFirst;
    lists.last = CommandId::NamedListsLast;
    lists.fill = [containers](QMenu &menu) {
        const QStringList names = namedListNames();
        for (int i = 0; i < names.size(); ++i) {
            if (i == 39) {
                containers->AddListItem(menu, CommandId::NamedListsAll, QStringLiteral("<all named lists...>"));
                break;
            }
            containers->AddListItem(menu, CommandId::NamedListsFirst + i, MenuItemText(names[i]));
        }
        if (names.isEmpty())
            containers->AddEmptyItem(menu, CommandId::NamedListsFirst);
    };
    lists.run = [&registry, containers](int id) {
        if (containers->IsProjectModeWithoutProject())
            return;
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::ShowList;
        request.page = -1;
        if (id != CommandId::NamedListsAll) {
            const QStringList names = namedListNames();
            const int index = id - CommandId::NamedListsFirst;
            if (index >= names.size())
                return;
            request.name = names[index];
        }
        CWindowRequest open;
        open.kind = SubViewKind::Records;
        open.number = -1;
        if (registry.OpenWindow(open) && open.window)
            open.window->OpenRequest(request);
    };
    containers->AddMenuContainer(CommandId::NamedListsFirst, std::move(lists));
}
