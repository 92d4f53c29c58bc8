// The application's shared pictures: the record and field lists drawn once at
// start-up, the window icon, and menu commands' pictures as dialog icons.

#include "app/qkapp.h"

#include "app/mainframe.h"
#include "recordlists/ui/nodeimages.h"
#include "ui/coolmenu.h"
#include "ui/uiimages.h"

#include <QGuiApplication>

void CQkApp::CreateImageLists()
{
    // Every window without an icon of its own shows the application's.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QIcon icon = UiAppIcon();
        if (!icon.isNull())
            QGuiApplication::setWindowIcon(icon);
    }
    // The lists keep their pixmaps: drawing them here spares the first
    // record list the work.
    RecordImageList();
    FieldImageList();
}

QIcon CQkApp::GetCommandIcon(int commandId) const
{
    // The strips' picture at 16 and 32 pixels (a window icon is drawn at
    // either); the menu manager's, made at 16, for what only it knows.
    CMainFrame *frame = GetMainFrame();
    const QIcon icon = UiCommandIcon(commandId, frame ? frame->devicePixelRatioF() : 1.0);
    if (!icon.isNull())
        return icon;
    CCoolMenuManager *menus = frame ? frame->MenuManager() : nullptr;
    return menus ? menus->GetCommandIcon(commandId) : QIcon();
}
