#include "propbox/panels/addpersonmenu.h"

#include "propbox/propboxhost.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

int RunAddPersonMenu(QWidget *parent, const QString &objectName, const QPoint &globalPos)
{
    QMenu menu(parent);
    menu.setObjectName(objectName);
    menu.addAction(QCoreApplication::translate("AddPersonMenu", "Create New record"))->setData(int(kAddPersonCreateNew));
    menu.addAction(QCoreApplication::translate("AddPersonMenu", "Link Existing Record"))->setData(int(kAddPersonLinkExisting));
    menu.addSeparator();
    menu.addAction(QCoreApplication::translate("AddPersonMenu", "Cancel"))->setData(int(kAddPersonCancel));
    return GetPropBoxHost().TrackPopupMenuWithData(&menu, globalPos);
}
