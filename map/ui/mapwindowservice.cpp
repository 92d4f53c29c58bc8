// The Map kind's service: a Map Window (a reusable one when the preferences
// say so) showing the markers of a mode.

#include "map/ui/mapui.h"

#include "map/ui/mapwindow.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterMapWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Map, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::ShowMarkers))
            return;
        // Open: the window as it is.
        const int mode = request.verb == WindowVerb::Open ? int(MapMode::AsItIs) : request.number;
        CSubView *window = host->OpenWindow(SubViewKind::Map, host->ReusesWindows(SubViewKind::Map), false);
        request.window = window;
        if (!window)
            return;
        CSubViewOpenRequest open;
        open.action = CSubViewOpenRequest::MapMarkers;
        open.kind = mode;
        open.record = request.verb == WindowVerb::Open ? nullptr : request.record.Get();
        switch (mode) {
        case MapMode::AllPlaces: open.name = QStringLiteral("All Places"); break;
        case MapMode::AllIndividuals: open.name = QStringLiteral("All Individuals"); break;
        default: break;
        }
        window->OpenRequest(open);
        host->ActivateView(window->GetParentView());
    });

    // The Map menu, laid out by the map's window, and the map tool bar. The
    // Map Window's own commands take the menu's text (the tool bar keeps its
    // short labels); the ones shared with other windows keep theirs.
    CWindowMode mode;
    mode.menuId = 876;
    mode.menuTitle = QStringLiteral("&Map");
    mode.toolBar = 725;
    mode.picture = WindowKindsPicture::Map;
    mode.windowName = QStringLiteral("the Map Window");
    for (const MapMenuEntry &entry : MapMenuLayout()) {
        CWindowMenuItem item;
        item.id = entry.id;
        if (entry.submenu)
            item.submenu = QString::fromLatin1(entry.submenu);
        if (entry.id != 0) {
            item.text = MapCommandText(entry.id);
            item.textWhenEmpty = entry.id == CommandId::ZoomIn || entry.id == CommandId::ZoomOut ||
                                 entry.id == CommandId::SelectArea || entry.id == CommandId::ListsOptions;
        }
        mode.menu.append(item);
    }
    registry.AddWindowMode(SubViewKind::Map, mode);
}
