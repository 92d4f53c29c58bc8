#pragma once

// CAppMenuContainers: the application's side of the menu containers
// (ui/commands/menucontainers.h). A base of CAppCommandRegistry, so that a
// feature reaches it through the registry it registers with; the main
// frame's menus and tool bars ask it for the container of a drop-down button
// or a dynamic submenu, and for the container whose range holds a chosen
// item. User-interface thread only.

#include "ui/commands/menucontainers.h"

#include <QHash>
#include <QList>

class CAppCommandRegistry;

class CAppMenuContainers : public CMenuContainerRegistry
{
public:
    void AddMenuContainer(int id, CMenuContainer container) override;
    QAction *CommandAction(int id) override;
    QAction *AddCommandItem(QMenu &menu, int id, const QString &text) override;
    void FillMenuContainer(int id, QMenu &menu) override;
    bool IsProjectModeWithoutProject() const override;
    QString AppFolderPath(int folder) const override;
    QAction *AddListItem(QMenu &menu, int id, const QString &text) override;
    void AddEmptyItem(QMenu &menu, int id) override;
    void AddToolBarToggle(int commandId, int toolBar, const QString &text) override;
    void AddLockableKind(int kind, const QString &name, bool lockedWhenFixed = false) override;

    // ---- the frame's side ----
    // The container of a drop-down button or dynamic submenu (null: none).
    const CMenuContainer *MenuContainer(int id) const;
    // The container whose range holds the id (null: none).
    const CMenuContainer *ContainerOfCommand(int id) const;
    // Whether a container places the command of a menu row itself.
    bool IsPlacedByContainer(int commandId) const;
    // The features' tool-bar toggles and lockable kinds, in the order added.
    const QList<CToolBarToggle> &ToolBarToggles() const { return m_toolBarToggles; }
    const QList<CLockableKind> &LockableKinds() const { return m_lockableKinds; }
    // The kind's registration as lockable (null: none).
    const CLockableKind *LockableKind(int kind) const;

private:
    const CAppCommandRegistry &registry() const;
    CAppCommandRegistry &registry();

    QHash<int, CMenuContainer> m_containers;
    QList<CToolBarToggle> m_toolBarToggles;
    QList<CLockableKind> m_lockableKinds;
};
