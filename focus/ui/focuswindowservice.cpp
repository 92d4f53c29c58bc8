// The Focus kind's service: the Focus Window opened (a reusable one first)
// and a person shown in it, for any feature that asks by kind.

#include "focus/ui/focusui.h"

#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

namespace {

CSubView *openFocusWindow(CWorkspaceHost &host)
{
    if (CSubView *window = host.ReusableWindow(SubViewKind::Focus))
        return window;
    return host.OpenWindow(SubViewKind::Focus);
}

} // namespace

void RegisterFocusWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Focus, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::ShowRecord))
            return;
        CSubView *window = openFocusWindow(*host);
        request.window = window;
        if (!window || request.verb == WindowVerb::Open)
            return;
        CSubViewOpenRequest open;
        open.action = CSubViewOpenRequest::ShowRecord;
        open.record = request.record.Get();
        open.family = request.family.Get();
        open.page = int(request.focusPage);
        window->OpenRequest(open);
        host->ActivateView(window->GetParentView());
        window->setFocus(Qt::OtherFocusReason);
        if (request.maximise)
            host->ShowWindowFrame(window, true);
    });

    // No menu or tool bar of its own: only its picture in the navigation bar.
    CWindowMode mode;
    mode.picture = WindowKindsPicture::Focus;
    mode.windowName = QStringLiteral("the Focus Window");
    registry.AddWindowMode(SubViewKind::Focus, mode);
}
