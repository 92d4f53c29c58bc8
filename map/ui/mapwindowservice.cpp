// The Map kind's service: a Map Window (a reusable one when the preferences
// say so) showing the markers of a mode.

#include "map/ui/mapui.h"

#include "ui/commandregistry.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterMapWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Map, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::ShowMarkers))
            return;
        // Open: the window as it is (mode 4).
        const int mode = request.verb == WindowVerb::Open ? 4 : request.number;
        CSubView *window = host->OpenWindow(SubViewKind::Map, host->ReusesWindows(SubViewKind::Map), false);
        request.window = window;
        if (!window)
            return;
        CSubViewOpenRequest open;
        open.action = CSubViewOpenRequest::MapMarkers;
        open.kind = mode;
        open.record = request.verb == WindowVerb::Open ? nullptr : request.record;
        switch (mode) {
        case 0: open.name = QStringLiteral("All Places"); break;
        case 2: open.name = QStringLiteral("All Individuals"); break;
        default: break;
        }
        window->OpenRequest(open);
        host->ActivateView(window->GetParentView());
    });
}
