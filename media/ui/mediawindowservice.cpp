// The Media kind's service: a Media Window (a reusable one when the
// preferences say so) on every item, or on a record's.

#include "media/ui/mediaui.h"

#include "ui/commandregistry.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterMediaWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Media, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::ShowRecord))
            return;
        CSubView *window = host->OpenWindow(SubViewKind::Media, host->ReusesWindows(SubViewKind::Media), false);
        request.window = window;
        if (!window)
            return;
        if (request.verb == WindowVerb::ShowRecord && request.record) {
            CSubViewOpenRequest open;
            open.action = CSubViewOpenRequest::ShowRecord;
            open.record = request.record;
            window->OpenRequest(open);
        }
        host->ActivateView(window->GetParentView());
    });
}
