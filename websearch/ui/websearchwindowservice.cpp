// The Web Search kind's service: a Web Search Window on an address for a
// record (the active or a reusable window when the preferences say so), or
// a new one as it is.

#include "websearch/ui/websearchui.h"

#include "ui/commands/commandregistry.h"
#include "websearch/ui/browserhost.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterWebSearchWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::WebSearch, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::Search &&
                      request.verb != WindowVerb::ShowPage))
            return;
        // A page for the program's own browser: nothing without one.
        if (request.verb == WindowVerb::ShowPage && !CQkWebView2::IsBrowserAvailable())
            return;
        const bool search = request.verb != WindowVerb::Open;
        const QString address = search ? request.name : QString();
        CRecordNode *record = search ? request.record.Get() : nullptr;
        const bool content = !address.isEmpty() || record;
        CSubView *window = nullptr;
        if (content && host->ReusesWindows(SubViewKind::WebSearch)) {
            CSubView *active = host->ActiveSubView();
            window = active && active->GetViewKind() == SubViewKind::WebSearch &&
                             host->IsViewReusable(active->GetParentView())
                         ? active
                         : host->ReusableWindow(SubViewKind::WebSearch);
            if (window)
                host->ActivateView(window->GetParentView());
        }
        if (!window)
            window = host->OpenWindow(SubViewKind::WebSearch);
        request.window = window;
        if (!window || !content)
            return;
        CSubViewOpenRequest open;
        open.action = CSubViewOpenRequest::WebSearch;
        open.name = address;
        open.record = record;
        window->OpenRequest(open);
    });

    // No menu or tool bar of its own: only its picture in the navigation bar.
    CWindowMode mode;
    mode.picture = WindowKindsPicture::WebSearch;
    mode.windowName = QStringLiteral("the Web Search Window");
    registry.AddWindowMode(SubViewKind::WebSearch, mode);
}
