// The Media kind's service: a Media Window (a reusable one when the
// preferences say so) on every item, or on a record's.

#include "media/ui/mediaui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"
#include "ui/picturestrips.h"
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

    // The Media menu and tool bar while a Media Window is active.
    CWindowMode mode;
    mode.menuId = 243;
    mode.menuTitle = QStringLiteral("&Media");
    mode.toolBar = 229;
    mode.picture = WindowKindsPicture::Media;
    mode.windowName = QStringLiteral("the Media Window");
    namespace C = CommandId;
    mode.Add({C::MediaPaneLayout, C::MediaEnableLinkTool, C::MediaTogglePictureView, 0, C::MediaSelectPrevious,
              C::MediaSelectNext, 0, C::ZoomIn, C::ZoomOut, C::MediaAutosize, C::MediaFullSize, 0, C::MediaGrabber,
              C::MediaOpenInEditor, 0, C::ViewMediaToolbar});
    registry.AddWindowMode(SubViewKind::Media, mode);
}
