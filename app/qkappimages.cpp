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
    CMainFrame *frame = GetMainFrame();
    CCoolMenuManager *menus = frame ? frame->MenuManager() : nullptr;
    const QIcon icon = menus ? menus->GetCommandIcon(commandId) : QIcon();
    return icon.isNull() ? UiCommandIcon(commandId) : icon;
}
