// The main frame's menus: the document menu built from the command rows,
// the mode menu of the active window, the submenus and tool-bar drop-downs
// that the features' menu containers fill each time they open (and the
// commands of their ranges), printing and the frame's own commands.

#include "app/mainframe.h"
#include "core/appids.h"

#include "app/appcommandregistry.h"
#include "app/appcommands.h"
#include "app/appservices.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/helpservice.h"
#include "app/navigationwnd.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "ui/commands/menucontainers.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "propbox/propertydlg.h"
#include "report/ui/printchoosedlg.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

namespace {

QString stripAmp(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0).trimmed();
}

// Lock Window's tip while it is disabled: the kinds whose windows can be
// locked, by the names their features gave, in their order.
QString lockWindowReason(const QList<CLockableKind> &kinds)
{
    QStringList names;
    for (const CLockableKind &kind : kinds)
        if (!kind.name.isEmpty() && !names.contains(kind.name))
            names.append(kind.name);
    QString list = names.value(0);
    for (int i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? QStringLiteral(" or ") : QStringLiteral(", ")) + names[i];
    return QStringLiteral("Works on a %1 Window: a locked window is not reused for the next one opened.").arg(list);
}

// The toggles of View > Toolbars: the features' bars, as they registered
// them, then the Lists bar.
QList<CToolBarToggle> toolBarToggles(const CAppCommandRegistry *registry)
{
    QList<CToolBarToggle> toggles = registry ? registry->ToolBarToggles() : QList<CToolBarToggle>();
    toggles.append({CommandId::ViewListsToolbar, 291, CMainFrame::tr("Lists &Toolbar")});
    return toggles;
}

// The hidden marker after which an inline container's items go.
QString inlineMarkerName(int containerId)
{
    return QStringLiteral("menuContainer%1").arg(containerId);
}

} // namespace

bool CMainFrame::IsDynamicCommand(int id) const
{
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    return registry && registry->ContainerOfCommand(id);
}

// ---------------------------------------------------------------------------
// Commands

QList<QMdiSubWindow *> CMainFrame::OpenSubWindows() const
{
    return m_mdi ? m_mdi->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow *>();
}

void CMainFrame::CreateCommands()
{
    CCommandTable *t = m_commands;
    RegisterAppCommands(this, m_app, t);
    for (const AppMenuRow &row : AppMenuRows()) {
        const QString path = QString::fromLatin1(row.path);
        if (path.startsWith(QLatin1String("&File")) || path.startsWith(QLatin1String("&Help")))
            m_fileAndHelpCommands.insert(row.id);
    }
    for (int i = 0; i < 9; ++i)
        m_fileAndHelpCommands.insert(CommandId::FileMru1 + i);
    // The Internet menu never shows Match with FamilySearch (nor does any bar).
    if (QAction *match = t->Action(CommandId::InternetMatchFamilySearch))
        match->setVisible(false);
    // The frame's own commands: recent files, bars, window arrangement, help.
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(t);
    registry->SetOwner(QStringLiteral("Frame"));

    // Recent files.
    for (int i = 0; i < 9; ++i) {
        registry->AddCommand(
            CommandId::FileMru1 + i,
            [this, i] {
                const QStringList files = m_app ? m_app->GetRecentFiles() : QStringList();
                if (i < files.size())
                    m_app->OpenDocumentFile(files[i]);
            },
            [this, i](CCmdUI &ui) {
                const QStringList files = m_app ? m_app->GetRecentFiles() : QStringList();
                ui.enabled = i < files.size();
                ui.text =
                    ui.enabled ? QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]) : QStringLiteral("Recent File");
            });
        t->Action(CommandId::FileMru1 + i)->setVisible(false);
    }
    registry->AddCommand(
        CommandId::ViewNavigationBar,
        [this] {
            if (m_app && m_app->IsDataOpen())
                ShowNavigationBar(!IsNavigationBarShown());
        },
        [this](CCmdUI &ui) {
            ui.enabled = m_app && m_app->IsDataOpen();
            ui.checkable = true;
            ui.checked = IsNavigationBarShown();
        });
    // The Window menu's list of the open windows, in the order they were
    // opened, the active one checked (the nine first).
    for (int i = 0; i < 9; ++i) {
        registry->AddCommand(
            CommandId::WindowChild1 + i,
            [this, i] {
                const QList<QMdiSubWindow *> windows = OpenSubWindows();
                if (i >= windows.size())
                    return;
                QMdiSubWindow *window = windows[i];
                if (window->isMinimized())
                    window->showNormal();
                m_mdi->setActiveSubWindow(window);
            },
            [this, i](CCmdUI &ui) {
                const QList<QMdiSubWindow *> windows = OpenSubWindows();
                ui.enabled = i < windows.size();
                ui.checkable = true;
                ui.checked = ui.enabled && windows[i] == m_mdi->activeSubWindow();
                ui.text = ui.enabled ? QStringLiteral("&%1 %2").arg(i + 1).arg(windows[i]->windowTitle())
                                     : QStringLiteral("Window %1").arg(i + 1);
            });
        t->Action(CommandId::WindowChild1 + i)->setVisible(false);
    }
    registry->AddCommand(CommandId::WindowCascade, [this] { m_mdi->cascadeSubWindows(); });
    registry->AddCommand(CommandId::WindowTileHorz, [this] { m_mdi->tileSubWindows(); });
    registry->AddCommand(CommandId::WindowTileVert, [this] { m_mdi->tileSubWindows(); });
    registry->AddCommand(CommandId::WindowArrange, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            if (w->isMinimized())
                w->showMinimized();
    });
    registry->AddCommand(
        CommandId::WindowCloseNonEssential,
        [this] {
            if (m_navigation)
                m_navigation->CloseNonEssentialWindows();
        },
        [this](CCmdUI &ui) { ui.enabled = m_navigation && m_navigation->CanCloseNonEssentialWindows(); });
    registry->AddCommand(
        CommandId::ViewLockWindow,
        [this] {
            if (CQkView *view = GetActiveView())
                view->OnLockWindow();
        },
        [this, registry](CCmdUI &ui) {
            CQkView *view = GetActiveView();
            const bool canLock = view && view->GetSubView() && view->GetSubView()->CanLock();
            const CLockableKind *lockable = view ? registry->LockableKind(view->GetViewKind()) : nullptr;
            ui.checkable = true;
            ui.enabled = canLock;
            ui.checked = canLock ? !view->IsReusable() : (lockable && lockable->lockedWhenFixed);
            if (!canLock)
                ui.reason = lockWindowReason(registry->LockableKinds());
        });
    registry->AddCommand(CommandId::Placeholder, {}, [](CCmdUI &ui) { ui.enabled = false; });
    registry->AddCommand(CommandId::ViewResetToolbars, [this] { ArrangeToolBarsForView(-1); });
    for (const CToolBarToggle &toggle : toolBarToggles(registry)) {
        registry->AddCommand(
            toggle.id,
            [this, bar = toggle.toolBar] {
                if (QToolBar *b = GetToolBar(bar))
                    b->setVisible(!b->isVisible());
            },
            [this, bar = toggle.toolBar](CCmdUI &ui) {
                ui.checkable = true;
                QToolBar *b = GetToolBar(bar);
                ui.checked = b && b->isVisible();
            });
        if (QAction *action = t->Action(toggle.id))
            action->setText(toggle.text);
    }

    // The help pages (the dialogs' Help buttons and F1: RegisterHelpServices).
    RegisterHelpCommands(registry, this, m_app);

    // Back and Forward walk the Focus Window's history; they have no menu
    // item, only their keys, and work while a Focus Window is the active
    // window (which then decides whether there is a step to take).
    for (const auto &[id, text] :
         {std::pair{CommandId::ViewBack, "&Back"}, std::pair{CommandId::ViewForward, "&Forward"}})
        if (!t->Contains(id))
            t->Add(id, tr(text), {}, [](CCmdUI &ui) {
                ui.enabled = false;
                ui.reason = QStringLiteral("Works in the Focus Window: open one, or click in it, first.");
            });
    // Short-cuts of the frame (the menu texts show those of the Edit menu's
    // own undo and redo, which act without asking).
    const struct { int id; QKeySequence keys; } shortcuts[] = {{CommandId::EditUndoConfirmed, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                     {CommandId::EditRedoConfirmed, QKeySequence(Qt::CTRL | Qt::Key_Y)},
                     {CommandId::HideTip, QKeySequence(Qt::Key_Escape)},
                     {CommandId::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
                     {CommandId::FileSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
                     {CommandId::FilePrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
                     {CommandId::EditFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
                     {CommandId::EditFindInDiagram, QKeySequence(Qt::CTRL | Qt::Key_H)},
                     {CommandId::ToolsHowRelated, QKeySequence(Qt::CTRL | Qt::Key_R)},
                     {CommandId::EditGoToRecord, QKeySequence(Qt::CTRL | Qt::Key_G)},
                     {CommandId::ListsAddToNamedList, QKeySequence(Qt::Key_F4)},
                     {CommandId::DiagramSelectAllBoxes, QKeySequence(Qt::CTRL | Qt::Key_A)},
                     {CommandId::DiagramMarkBoxes, QKeySequence(Qt::CTRL | Qt::Key_M)},
                     {CommandId::DiagramFindNextBox, QKeySequence(Qt::Key_F3)},
                     {CommandId::MoveUp, QKeySequence(Qt::Key_F7)},
                     {CommandId::MoveDown, QKeySequence(Qt::Key_F8)},
                     {CommandId::GoToFileRoot, QKeySequence(Qt::ALT | Qt::Key_Home)},
                     {CommandId::ViewBack, QKeySequence(Qt::CTRL | Qt::Key_Left)},
                     {CommandId::ViewForward, QKeySequence(Qt::CTRL | Qt::Key_Right)},
                     {CommandId::ViewProperties, QKeySequence(Qt::ALT | Qt::Key_Return)},
                     {CommandId::EditReorderEventsByDate, QKeySequence(Qt::Key_F9)}};
    for (const auto &shortcut : shortcuts) {
        if (QAction *action = t->Action(shortcut.id)) {
            action->setShortcut(shortcut.keys);
            // Escape hides the main window's tip only: other windows (the
            // Witnesses window, tool windows) keep it for closing themselves.
            action->setShortcutContext(shortcut.id == CommandId::HideTip ? Qt::WindowShortcut
                                                                        : Qt::ApplicationShortcut);
            if (shortcut.id == CommandId::EditUndoConfirmed || shortcut.id == CommandId::EditRedoConfirmed ||
                shortcut.id == CommandId::HideTip || shortcut.id == CommandId::ViewBack ||
                shortcut.id == CommandId::ViewForward)
                addAction(action);   // not in a menu
        }
    }
    BindHelpKeys(this, t);
    // The Edit menu's undo and redo show the keys but do not own them.
    for (int id : {CommandId::EditUndoStep, CommandId::EditRedoStep})
        if (QAction *action = t->Action(id))
            action->setShortcutVisibleInContextMenu(true);
}

// ---------------------------------------------------------------------------
// Menus

QMenu *CMainFrame::MenuForPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    if (QMenu *menu = m_menusByPath.value(path))
        return menu;
    const int cut = path.lastIndexOf(QLatin1Char('|'));
    QMenu *menu = nullptr;
    if (cut < 0) {
        menu = menuBar()->addMenu(path);
    } else {
        QMenu *parent = MenuForPath(path.left(cut));
        menu = parent->addMenu(path.mid(cut + 1));
    }
    menu->setObjectName(path);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (m_app)
            m_app->CommitAllEdits(true);
        UpdateCommands();
        // Recent files and open windows show only the entries that exist.
        // A hidden action reads as disabled, so the counts decide, then the
        // entries shown are brought up to date (the recent files, hidden
        // at first, were never shown).
        const int files = m_app ? int(m_app->GetRecentFiles().size()) : 0;
        for (int i = 0; i < 9; ++i)
            if (QAction *mru = m_commands->Action(CommandId::FileMru1 + i)) {
                mru->setVisible(i < files);
                if (i < files)
                    m_commands->Update(CommandId::FileMru1 + i);
            }
        const int windows = int(OpenSubWindows().size());
        for (int i = 0; i < 9; ++i)
            if (QAction *entry = m_commands->Action(CommandId::WindowChild1 + i))
                entry->setVisible(i < windows);
        if (QAction *rule = menu->findChild<QAction *>(QStringLiteral("windowListRule"), Qt::FindDirectChildrenOnly))
            rule->setVisible(windows > 0);
        if (windows > 0)
            for (int i = 0; i < std::min(windows, 9); ++i)
                m_commands->Update(CommandId::WindowChild1 + i);
        const int first = menu->property("firstId").toInt();
        if (first)
            BuildDynamicMenu(menu, first);
        for (const QVariant &inlined : menu->property("inlineContainers").toList())
            BuildDynamicMenu(menu, inlined.toInt());
    });
    m_menusByPath.insert(path, menu);
    return menu;
}

void CMainFrame::CreateMenus()
{
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    for (const AppMenuRow &row : AppMenuRows()) {
        const QString path = QString::fromUtf8(row.path);
        if (path.isEmpty())
            continue;
        switch (row.kind) {
        case AppMenuRow::Separator:
            MenuForPath(path)->addSeparator();
            break;
        case AppMenuRow::RecentFiles: {
            QMenu *menu = MenuForPath(path);
            for (int i = 0; i < 9; ++i)
                menu->addAction(m_commands->Action(CommandId::FileMru1 + i));
            break;
        }
        case AppMenuRow::Dynamic: {
            const CMenuContainer *container = registry ? registry->MenuContainer(row.id) : nullptr;
            if (container && container->inlineItems) {
                // The container's items go inline into the menu, after this marker.
                QMenu *menu = MenuForPath(path);
                QAction *marker = menu->addSeparator();
                marker->setObjectName(inlineMarkerName(row.id));
                marker->setVisible(false);
                QVariantList inlined = menu->property("inlineContainers").toList();
                inlined.append(row.id);
                menu->setProperty("inlineContainers", inlined);
                break;
            }
            QMenu *menu = MenuForPath(path + QLatin1Char('|') + QString::fromUtf8(row.text));
            menu->setProperty("firstId", row.id);
            // A submenu named by a command shows that command until it first opens.
            if (m_commands->Contains(row.id))
                menu->addAction(m_commands->Action(row.id));
            else
                menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
            break;
        }
        default: {
            QAction *action = m_commands->Action(row.id);
            if (!action)
                continue;
            QMenu *menu = MenuForPath(path);
            if (registry && registry->IsPlacedByContainer(row.id))
                continue;   // its menu container places it
            menu->addAction(action);
            const QString text = QString::fromUtf8(row.text);
            const int tab = text.indexOf(QLatin1Char('\t'));
            if (tab > 0 && action->shortcut().isEmpty())
                action->setText(text);
            break;
        }
        }
    }
    // The open windows close the Window menu, after a rule.
    if (QMenu *window = m_menusByPath.value(QStringLiteral("&Window"))) {
        QAction *rule = window->addSeparator();
        rule->setObjectName(QStringLiteral("windowListRule"));
        rule->setParent(window);
        for (int i = 0; i < 9; ++i)
            window->addAction(m_commands->Action(CommandId::WindowChild1 + i));
    }
    // The navigation bar and tool-bar toggles live in the View menu.
    if (QMenu *view = m_menusByPath.value(QStringLiteral("&View"))) {
        QMenu *bars = view->addMenu(tr("&Toolbars"));
        bars->setObjectName(QStringLiteral("&View|&Toolbars"));
        for (const CToolBarToggle &toggle : toolBarToggles(CAppCommandRegistry::Of(m_commands)))
            if (QAction *action = m_commands->Action(toggle.id))
                bars->addAction(action);
        bars->addAction(m_commands->Action(CommandId::ViewResetToolbars));
        connect(bars, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    }
    // Dynamic items run through the frame.
    connect(menuBar(), &QMenuBar::triggered, this, [this](QAction *action) {
        const int id = action->data().toInt();
        if (IsDynamicCommand(id) && !m_commands->Contains(id))
            RunDynamicCommand(id);
    });
}

QMenu *CMainFrame::FindMenu(const QString &title) const
{
    for (QAction *action : menuBar()->actions())
        if (action->menu() && stripAmp(action->text()) == stripAmp(title))
            return action->menu();
    return nullptr;
}

QMenu *CMainFrame::FindMenuPath(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('|'));
    QMenu *menu = FindMenu(parts.value(0));
    for (int i = 1; menu && i < parts.size(); ++i) {
        QMenu *next = nullptr;
        for (QAction *action : menu->actions())
            if (action->menu() && stripAmp(action->text()) == stripAmp(parts[i]))
                next = action->menu();
        menu = next;
    }
    return menu;
}

void CMainFrame::RemoveModeMenus()
{
    // The mode menus the window kinds registered (CCommandRegistry::AddWindowMode).
    QStringList titles;
    if (CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands))
        for (const CAppCommandRegistry::KindMode *known : registry->WindowModes())
            if (known->mode.menuId)
                titles.append(known->mode.menuTitle);
    const QList<QAction *> actions = menuBar()->actions();
    for (int i = actions.size() - 1; i >= 0; --i)
        if (titles.contains(actions[i]->text())) {
            menuBar()->removeAction(actions[i]);
            if (QMenu *menu = actions[i]->menu())
                menu->deleteLater();
        }
}

bool CMainFrame::InsertModeMenu(const CWindowMode &mode)
{
    QAction *internet = nullptr;
    const QList<QAction *> actions = menuBar()->actions();
    for (QAction *action : actions)
        if (action->text() == QLatin1String("&Internet"))
            internet = action;
    if (!internet || actions.indexOf(internet) == 0)
        return false;
    auto *menu = new QMenu(mode.menuTitle, menuBar());
    menu->setObjectName(QString::number(mode.menuId));
    // The window kind's own commands, as its feature laid them out; a
    // submenu is made where it is first named.
    QHash<QString, QMenu *> submenus;
    for (const CWindowMenuItem &item : mode.menu) {
        QMenu *to = menu;
        if (!item.submenu.isEmpty()) {
            to = submenus.value(item.submenu);
            if (!to) {
                to = menu->addMenu(item.submenu);
                submenus.insert(item.submenu, to);
                connect(to, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
            }
        }
        if (item.id == 0) {
            to->addSeparator();
            continue;
        }
        const QString text = item.text.section(QLatin1Char('\t'), 0, 0);
        if (!m_commands->Contains(item.id)) {
            // A command only the kind's window answers: disabled elsewhere,
            // with a tip saying where it works.
            if (text.isEmpty())
                continue;
            const QString reason = QStringLiteral("Works in ") + mode.windowName +
                                   QStringLiteral(": open one, or click in it, first.");
            m_commands->Add(item.id, text, {}, [reason](CCmdUI &ui) {
                ui.enabled = false;
                ui.reason = reason;
            });
        }
        QAction *action = m_commands->Action(item.id);
        if (!action)
            continue;
        if (!text.isEmpty() && (!item.textWhenEmpty || action->text().isEmpty()))
            action->setText(text);
        if (item.checkable)
            action->setCheckable(true);
        to->addAction(action);
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    menuBar()->insertMenu(internet, menu);
    return true;
}

const CWindowMode *CMainFrame::ModeOf(int kind, int subKind) const
{
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    return registry && kind >= 0 ? registry->WindowMode(kind, subKind) : nullptr;
}

void CMainFrame::SetMenuForSubView(CSubView *subView)
{
    if (m_app)
        m_app->HideTrackingTip(nullptr);
    if (m_app && m_app->IsClosing())
        return;
    if (m_previewMode)
        return;
    const int kind = subView ? subView->GetViewKind() : -1;
    const int subKind = subView ? subView->GetSubKind() : 0;
    if (m_navigation)
        m_navigation->SelectSubView(subView);
    if (kind != m_menuKind || subKind != m_menuSubKind) {
        RemoveModeMenus();
        // The kind's own menu and bars, as its feature registered them.
        const CWindowMode *mode = ModeOf(kind, subKind);
        const bool inserted = mode && mode->menuId ? InsertModeMenu(*mode) : true;
        if (inserted || !m_app || !m_app->IsFirstStartupPass()) {
            m_menuKind = kind;
            m_menuSubKind = subKind;
            ArrangeToolBarsForView(kind);
        } else {
            ArrangeToolBarsForView(m_menuKind);
        }
        if (!mode || !mode->drawingBar)
            m_drawingBar = false;
    }
    UpdateCommands();
}

// ---------------------------------------------------------------------------
// Dynamic submenus

void CMainFrame::BuildDynamicMenu(QMenu *menu, int firstId)
{
    if (!menu || !m_app)
        return;
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    const CMenuContainer *container = registry ? registry->MenuContainer(firstId) : nullptr;
    if (container && container->inlineItems) {
        // The container's items go after its marker, in place of the last
        // opening's.
        const QList<QAction *> actions = menu->actions();
        int marker = -1;
        for (int i = 0; i < actions.size(); ++i) {
            const int id = actions[i]->data().toInt();
            if (actions[i]->objectName() == inlineMarkerName(firstId))
                marker = i;
            else if (marker >= 0 && id >= container->first && id <= container->last)
                menu->removeAction(actions[i]);
        }
        if (marker < 0 || !container->fill)
            return;
        QMenu items;
        container->fill(items);
        QAction *before = marker + 1 < actions.size() ? actions[marker + 1] : nullptr;
        for (QAction *action : items.actions()) {
            items.removeAction(action);
            if (action->parent() == &items)
                action->setParent(menu);
            menu->insertAction(before, action);
        }
        return;
    }
    // Every other container keeps nothing of the last opening.
    menu->clear();
    if (container && container->fill)
        container->fill(*menu);
}

bool CMainFrame::RunDynamicCommand(int id)
{
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    const CMenuContainer *container = m_app && registry ? registry->ContainerOfCommand(id) : nullptr;
    if (!container)
        return false;
    if (container->run)
        container->run(id);
    return true;
}

// ---------------------------------------------------------------------------
// Tool-bar drop-downs

QMenu *CMainFrame::CreateDropDownMenu(int buttonId)
{
    auto *menu = new QMenu(this);
    if (!FillDropDownMenu(menu, buttonId)) {
        delete menu;
        return nullptr;
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        const int id = action->data().toInt();
        if (IsDynamicCommand(id))
            RunDynamicCommand(id);
    });
    return menu;
}

bool CMainFrame::FillDropDownMenu(QMenu *menu, int buttonId)
{
    if (!m_app)
        return false;
    UpdateCommands();
    const bool noProject = m_app->IsProjectModeWithoutProject();
    // The button's container, filled by its feature; else the active
    // window's own drop-down.
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
    const CMenuContainer *container = registry ? registry->MenuContainer(buttonId) : nullptr;
    if (container && container->fill) {
        container->fill(*menu);
    } else {
        CSubView *sub = m_app->GetActiveSubView();
        if (!sub || !sub->FillDropDownMenu(menu, buttonId))
            return false;
    }
    if (noProject && !(container && container->usableWithoutProject))
        for (QAction *action : menu->actions())
            if (!m_commands->Ids().contains(action->objectName().toInt()))
                action->setEnabled(false);
    return true;
}

// ---------------------------------------------------------------------------
// Printing

void CMainFrame::OnFilePrint()
{
    if (!m_app || m_app->IsProjectModeWithoutProject())
        return;
    CSubView *sub = m_app->GetActiveSubView();
    if (!sub)
        return;
    if (!sub->PrintsItself()) {
        if (RunPrintChoice(this))
            ExecuteCommand(CommandId::PublishingToolsFinder);
        return;
    }
    // Without a printer a window that can keep its pages as a PDF file
    // offers that instead.
    if (!sub->HasPrinterSettings() && !sub->GetDefaultPrinter() && sub->CanSaveAsPdf()) {
        if (UtMessageBox(this, QStringLiteral("No printer detected.  Cannot print.\r\n\r\nDo you wish to save it as a "
                                              "PDF file instead?"),
                         QString(), kMbYesNo) == kIdYes)
            sub->SaveAsPdf();
        return;
    }
    if (!sub->CheckPrinter(false))
        return;
    // The print dialog on the window's own printer, with the pages to print.
    CSubViewPrintInfo info;
    info.maxPage = qMax(1, sub->GetPrintPageCount());
    if (!sub->DoPreparePrinting(info))
        return;
    if (QPrinter *printer = sub->GetPrinter())
        sub->PrintTo(*printer);
    sub->OnEndPrinting();
}

// ---------------------------------------------------------------------------
// Tool-window places, activation

QByteArray CMainFrame::ToolWindowPlacement(int window) const
{
    if (m_toolWindowPlacements.contains(window))
        return m_toolWindowPlacements.value(window);
    CRegKey key;
    QByteArray value;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Tool Windows"),
                 RegAccess::Read))
        key.QueryBinaryValue(QStringLiteral("Window %1").arg(window), &value);
    return value;
}

void CMainFrame::SetToolWindowPlacement(int window, const QByteArray &geometry)
{
    m_toolWindowPlacements.insert(window, geometry);
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Tool Windows")))
        key.SetBinaryValue(QStringLiteral("Window %1").arg(window), geometry);
}

void CMainFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && m_app && !m_closing) {
        // Activated again: the file may have been changed by another program.
        // Only the program as a whole losing the keyboard counts as leaving:
        // a window of its own taking it (the Note Window, a dialog) records
        // no control to return to, whose return would later take the focus
        // from wherever the user went meanwhile.
        if (isActiveWindow())
            m_app->OnActivateApp(true, nullptr);
        else if (!QApplication::activeWindow())
            m_app->OnActivateApp(false, QApplication::focusWidget());
    }
    if (event->type() == QEvent::LocaleChange && m_app && !m_closing) {
        // The system's regional settings changed: the date orders that
        // follow the locale take its new ones, and the windows show them.
        if (FollowLocaleDateDefaults()) {
            m_app->RedrawAllWindows(false);
            if (CPropertyDlg *box = FindPropertyBox(m_app))
                box->RebuildFonts();
        }
    }
    QMainWindow::changeEvent(event);
}
