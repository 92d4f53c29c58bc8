#include "app/appmenucontainers.h"

#include "app/appcommandregistry.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"

#include <QAction>
#include <QMenu>

// Only ever a base of the application's registry.
const CAppCommandRegistry &CAppMenuContainers::registry() const
{
    return static_cast<const CAppCommandRegistry &>(*this);
}

CAppCommandRegistry &CAppMenuContainers::registry()
{
    return static_cast<CAppCommandRegistry &>(*this);
}

void CAppMenuContainers::AddMenuContainer(int id, CMenuContainer container)
{
    m_containers.insert(id, std::move(container));
}

void CAppMenuContainers::AddToolBarToggle(int commandId, int toolBar, const QString &text)
{
    for (CToolBarToggle &known : m_toolBarToggles)
        if (known.id == commandId) {
            known.toolBar = toolBar;
            known.text = text;
            return;
        }
    m_toolBarToggles.append({commandId, toolBar, text});
}

void CAppMenuContainers::AddLockableKind(int kind, const QString &name, bool lockedWhenFixed)
{
    for (CLockableKind &known : m_lockableKinds)
        if (known.kind == kind) {
            known.name = name;
            known.lockedWhenFixed = lockedWhenFixed;
            return;
        }
    m_lockableKinds.append({kind, name, lockedWhenFixed});
}

const CLockableKind *CAppMenuContainers::LockableKind(int kind) const
{
    for (const CLockableKind &known : m_lockableKinds)
        if (known.kind == kind)
            return &known;
    return nullptr;
}

const CMenuContainer *CAppMenuContainers::MenuContainer(int id) const
{
    auto it = m_containers.constFind(id);
    return it == m_containers.constEnd() ? nullptr : &*it;
}

const CMenuContainer *CAppMenuContainers::ContainerOfCommand(int id) const
{
    for (const CMenuContainer &container : m_containers)
        if (id >= container.first && id <= container.last)
            return &container;
    return nullptr;
}

bool CAppMenuContainers::IsPlacedByContainer(int commandId) const
{
    for (const CMenuContainer &container : m_containers)
        if (container.placedCommands.contains(commandId))
            return true;
    return false;
}

QAction *CAppMenuContainers::CommandAction(int id)
{
    CCommandTable *table = registry().Table();
    if (!table || !table->Contains(id))
        return nullptr;
    table->Update(id);
    return table->Action(id);
}

QAction *CAppMenuContainers::AddCommandItem(QMenu &menu, int id, const QString &text)
{
    CCommandTable *table = registry().Table();
    QAction *action = table ? table->Action(id) : nullptr;
    if (!action)
        return nullptr;
    QAction *copy = menu.addAction(text);
    copy->setEnabled(action->isEnabled());
    copy->setStatusTip(action->statusTip());
    CAppCommandRegistry *self = &registry();
    QObject::connect(copy, &QAction::triggered, self, [self, id] { self->ExecuteCommand(id); });
    return copy;
}

void CAppMenuContainers::FillMenuContainer(int id, QMenu &menu)
{
    if (CMainFrame *frame = registry().Frame()) {
        frame->BuildDynamicMenu(&menu, id);
        return;
    }
    if (const CMenuContainer *container = MenuContainer(id); container && container->fill) {
        menu.clear();
        container->fill(menu);
    }
}

bool CAppMenuContainers::IsProjectModeWithoutProject() const
{
    CQkApp *app = registry().App();
    return app && app->IsProjectModeWithoutProject();
}

QString CAppMenuContainers::AppFolderPath(int folder) const
{
    CQkApp *app = registry().App();
    return app ? app->AppFolder(folder) : QString();
}

QAction *CAppMenuContainers::AddListItem(QMenu &menu, int id, const QString &text)
{
    QAction *action = menu.addAction(text);
    action->setData(id);
    action->setObjectName(QString::number(id));
    action->setEnabled(!IsProjectModeWithoutProject());
    return action;
}

void CAppMenuContainers::AddEmptyItem(QMenu &menu, int id)
{
    QAction *action = menu.addAction(QStringLiteral("<Empty>"));
    action->setData(id);
    action->setEnabled(false);
}
