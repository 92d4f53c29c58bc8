#pragma once

// Menu containers: the tool-bar drop-downs and the submenus whose items are
// built afresh each time they open (View > Charts > More Diagrams, View >
// Query, View > Publish's report categories, Add > Research Note, the
// plugins of the Tools menu). The shell makes the menus, at the places its
// menu rows and tool bars give, and knows them by id only: the drop-down of
// a tool-bar button by the button's command id, a submenu by the first id
// of its menu row. The feature that owns the items fills the container each
// time it is shown, and runs the commands of its range of dynamic ids (an
// item's number is its place in the list the container showed).
//
// A feature adds its containers from its Register<Feature>Ui, through the
// registry it is given (MenuContainersOf: null when the registry keeps no
// menus, as a test's stand-in registry). Header only, like the registry.
// User-interface thread only.

#include "ui/commands/commandregistry.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;

struct CMenuContainer
{
    // Fills the menu; a drop-down or submenu is emptied first, an inline
    // container's items go after its marker in the parent menu instead.
    // Items of the range carry their id as the action's data.
    std::function<void(QMenu &menu)> fill;
    // The dynamic ids the container's items carry (first..last, inclusive;
    // none while last < first), and what choosing one does.
    int first = 0;
    int last = -1;
    std::function<void(int id)> run;
    // The items go into the parent menu after a hidden marker, not into a
    // submenu of their own (the Tools menu's plugins).
    bool inlineItems = false;
    // A drop-down whose items stay enabled in a project without its file
    // open (others are disabled there, except the commands they show).
    bool usableWithoutProject = false;
    // Commands of the menu rows that the container places itself: the
    // shell's rows leave them out.
    QList<int> placedCommands;
};

class CMenuContainerRegistry
{
public:
    virtual ~CMenuContainerRegistry() = default;

    // Adds the container of id (a drop-down button's command, or the first
    // id of a dynamic menu row), replacing what the id had.
    virtual void AddMenuContainer(int id, CMenuContainer container) = 0;

    // ---- what a container's filler and runner may ask ----
    // The command's own action, brought up to date (null when unknown): put
    // into a menu it shows the command's text, state and tip.
    virtual QAction *CommandAction(int id) = 0;
    // An item of text of its own that runs the command, enabled as the
    // command is; null when the command is unknown.
    virtual QAction *AddCommandItem(QMenu &menu, int id, const QString &text) = 0;
    // Fills a submenu from another container, as when it opens by itself.
    virtual void FillMenuContainer(int id, QMenu &menu) = 0;
    // Whether the program is in project mode with no project open: the
    // items of the lists are shown greyed and do nothing.
    virtual bool IsProjectModeWithoutProject() const = 0;
    // A folder of the program by id (AppFolder::, core/appids.h).
    virtual QString AppFolderPath(int folder) const = 0;
    // An item of a list (a file, a named list): its id as its data and
    // object name, greyed in project mode without a project.
    virtual QAction *AddListItem(QMenu &menu, int id, const QString &text) = 0;
    // The "<Empty>" item of a list that has nothing, disabled.
    virtual void AddEmptyItem(QMenu &menu, int id) = 0;

    // ---- what the shell's own menus show of a feature ----
    // A tool bar of the feature's that View > Toolbars shows or hides: the
    // item's command, the bar's number and the item's text ("Media
    // &Toolbar"). The items come in the order the features add them, before
    // the shell's own.
    virtual void AddToolBarToggle(int commandId, int toolBar, const QString &text) = 0;
    // The windows of a kind (SubViewKind::) can be locked against reuse
    // (Window > Lock Window, while CSubView::CanLock says so): name is what
    // the item's tip calls them while it is disabled ("Media": "Works on a
    // ... Media ... Window"), in the order the features add them. With
    // lockedWhenFixed the item shows checked for a window of the kind that
    // cannot be locked, as it is never reused (a Diagram Window showing a
    // saved chart).
    virtual void AddLockableKind(int kind, const QString &name, bool lockedWhenFixed = false) = 0;
};

// A tool bar's toggle of View > Toolbars (AddToolBarToggle).
struct CToolBarToggle
{
    int id = 0;
    int toolBar = 0;
    QString text;
};

// A kind whose windows can be locked (AddLockableKind).
struct CLockableKind
{
    int kind = 0;
    QString name;
    bool lockedWhenFixed = false;
};

// A name shown as it is in a menu: an "&" in it is no mnemonic.
inline QString MenuItemText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The menu containers behind a command registry, or null when it keeps none.
inline CMenuContainerRegistry *MenuContainersOf(CCommandRegistry &registry)
{
    return dynamic_cast<CMenuContainerRegistry *>(&registry);
}
