// The Media kind's service: a Media Window (a reusable one when the
// preferences say so) on every item, or on a record's.

#include "media/ui/mediaui.h"
#include "media/ui/mediacommands.h"
#include "media/ui/mediawnd.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterMediaWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Media, [&registry](const CWindowRequest &request) {
        // A record's media (or the selection's) as a list; the list's own
        // road asks for the window.
        if (request.verb == WindowVerb::ShowMedia) {
            ShowMediaOfSelection(registry, request.number == 1, request.record.Get(), request.field);
            request.done = true;
            return;
        }
        CWorkspaceHost *host = WorkspaceHost();
        if (!host || (request.verb != WindowVerb::Open && request.verb != WindowVerb::ShowRecord))
            return;
        CSubView *window = host->OpenWindow(SubViewKind::Media, host->ReusesWindows(SubViewKind::Media), false);
        request.window = window;
        if (!window)
            return;
        if (CRecordNode *record = request.verb == WindowVerb::ShowRecord ? request.record.Get() : nullptr) {
            CSubViewOpenRequest open;
            open.action = CSubViewOpenRequest::ShowRecord;
            open.record = record;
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
    // The window's own commands take the menu's texts (the tool bar keeps
    // its short labels); the zoom commands, shared with other windows, keep
    // theirs when they have one.
    namespace C = CommandId;
    static const struct
    {
        int id;
        const char *text;
        bool checkable;
    } kMenu[] = {
        {C::MediaListPaneOnly, "&List Pane Only", true},
        {C::MediaListAndDisplayPanes, "List && Display &Panes", true},
        {C::MediaDisplayPaneOnly, "&Display Pane Only", true},
        {0, nullptr, false},
        {C::MediaTogglePictureView, "Toggle Picture/Thumbnail View", false},
        {C::MediaSelectPrevious, "Select Previous Item", false},
        {C::MediaSelectNext, "Select Next Item", false},
        {0, nullptr, false},
        {C::ZoomIn, "&Zoom In\tNum+, Ctrl+L", false},
        {C::ZoomOut, "Zoom &Out\tNum-, Ctrl+K", false},
        {C::MediaAutosize, "Autosi&ze", true},
        {C::MediaFullSize, "Full Size", true},
        {C::MediaGrabber, "Grabber", true},
        {C::MediaShowTitlePane, "Show Title Pane", true},
        {0, nullptr, false},
        {C::MediaAddFrameLink, "Add Frame Link (e.g. to frame a person's face)", true},
        {C::MediaAddFrameOnly, "Add Frame Only", true},
        {C::MediaSelectFrame, "Select frame for current link (create if none)", true},
        {0, nullptr, false},
        {C::MediaAddSimpleLink, "Add &Simple Link...", false},
        {C::MediaKeywords, "&Keywords...", false},
        {C::MediaGenerateKeywords, "Generate Keywords", false},
        {MediaCmd::RunMediaQuery, "Run Media Query", false},
        {0, nullptr, false},
        {C::MediaOpenInEditor, "Play/Open in Default &Editor...", false},
        {C::MediaLocateOnDisk, "Lo&cate on Disk", false},
        {C::MediaRefreshThumbnail, "Refresh Thumbnail", false},
        {0, nullptr, false},
        {C::MediaEnableLinkTool, "Enable &Media Link Tool...", true},
        {C::ViewMediaToolbar, nullptr, false},
        {MediaCmd::Options, "&Options...", false},
    };
    for (const auto &entry : kMenu) {
        CWindowMenuItem item;
        item.id = entry.id;
        if (entry.text) {
            item.text = QString::fromLatin1(entry.text);
            item.textWhenEmpty = entry.id == C::ZoomIn || entry.id == C::ZoomOut;
        }
        item.checkable = entry.checkable;
        mode.menu.append(item);
    }
    registry.AddWindowMode(SubViewKind::Media, mode);
}
