// The main frame's menus: the document menu built from the command rows,
// the mode menu of the active window, the submenus rebuilt from files, named
// lists, queries and plugins each time they open, the dynamic command
// ranges, the tool-bar drop-downs, printing and the frame's own commands.

#include "app/mainframe.h"
#include "core/appids.h"
#include "model/schema/schematypeids.h"

#include "plugins/host/pluginfiles.h"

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
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utmenu.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "diagram/ui/diagramopen.h"
#include "media/ui/mediacommands.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "propbox/propertydlg.h"
#include "query/qkquery.h"
#include "query/ui/querymenus.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/ui/printchoosedlg.h"
#include "report/ui/reportsubview.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace {

QString stripAmp(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0).trimmed();
}

// The ranges of commands whose meaning is an index into a list built from
// files, named lists, queries or plugins.
struct Range { int first, last; };
constexpr Range kStandardDiagrams{CommandId::MoreDiagramsFirst, CommandId::MoreDiagramsLast};
constexpr Range kCustomDiagrams{CommandId::CustomDiagramsFirst, CommandId::CustomDiagramsLast};
constexpr Range kQueries{CommandId::QueriesFirst, CommandId::QueriesLast};
constexpr Range kReports{CommandId::ReportsFirst, CommandId::ReportsLast};
constexpr Range kCustomReports{CommandId::CustomReportsFirst, CommandId::ReportsLast};
constexpr Range kNamedLists{CommandId::NamedListsFirst, CommandId::NamedListsLast};
constexpr Range kResearchNotes{CommandId::ResearchNotesFirst, CommandId::ResearchNotesEmpty};
constexpr Range kPlugins{CommandId::PluginsFirst, CommandId::PluginsLast};

bool in(const Range &r, int id) { return id >= r.first && id <= r.last; }

// A file list of a folder, names without the extension, sorted without case.
QStringList listFiles(const QString &folder, const QString &extension)
{
    QStringList names;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        UtListFiles(&names, folder + QStringLiteral("/*.") + extension, extension, true);
    return names;
}

// Custom Reports: the custom definitions merged with the report plugins of
// the plugins folder, sorted ignoring case (files first among equal names).
QList<QPair<QString, int>> customReportEntries(const QString &folder)
{
    QList<QPair<QString, int>> entries;
    for (const QString &name : listFiles(folder, QStringLiteral("qkr")))
        entries.append({name, kRptCustom});
    for (const QString &name : ListReportPlugins())
        entries.append({name, kRptPlugin});
    std::stable_sort(entries.begin(), entries.end(), [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QString doubleAmp(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The catalog category of the standard reports' submenu that starts at
// firstId; -1 for an id that starts none.
int reportCategoryOfMenu(int firstId)
{
    switch (firstId) {
    case CommandId::ReportsMiscellaneousFirst: return 5;   // miscellaneous
    case CommandId::ReportsRecordDetailFirst: return 3;    // record detail
    case CommandId::ReportsSpecialDataFirst: return 4;     // special data
    case CommandId::ReportsNarrativeFirst: return 1;       // narrative
    case CommandId::ReportsOutlineFirst: return 2;         // outline
    default: return -1;
    }
}

// The first id of the standard reports' submenu that holds id.
int reportMenuFirstId(int id)
{
    for (int first :
         {CommandId::ReportsOutlineFirst, CommandId::ReportsNarrativeFirst, CommandId::ReportsSpecialDataFirst,
          CommandId::ReportsRecordDetailFirst, CommandId::ReportsMiscellaneousFirst})
        if (id >= first)
            return first;
    return -1;
}

// The standard reports of one catalog category, in the sorted order of the
// standard folder (a report the catalog does not list is miscellaneous). The
// shipped definitions are copied into the folder first.
QStringList standardReportsOf(int category)
{
    QStringList files;
    ListReportFiles(files, kRptStandard);
    QStringList kept;
    for (const QString &name : files)
        if (GetReportCategory(name) == category)
            kept << name;
    return kept;
}

// The named lists of the open file: the header's list fields, in order.
QStringList namedListNames()
{
    QStringList names;
    CRecordNode *header = GetHeaderRecord(false);
    for (CDataNode *n = header ? header->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (n->GetTypeId() == TypeId::NamedList) {
            QString name;
            n->GetDisplayText(name, 0);
            if (!name.isEmpty())
                names << name;
        }
    return names;
}

} // namespace

bool CMainFrame::IsDynamicCommand(int id)
{
    return in(kStandardDiagrams, id) || in(kCustomDiagrams, id) || in(kQueries, id) || in(kReports, id) ||
           in(kNamedLists, id) || in(kResearchNotes, id) || in(kPlugins, id);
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
        [this](CCmdUI &ui) {
            CQkView *view = GetActiveView();
            const bool canLock = view && view->GetSubView() && view->GetSubView()->CanLock();
            ui.checkable = true;
            ui.enabled = canLock;
            ui.checked = canLock ? !view->IsReusable() : (view && view->GetViewKind() == SubViewKind::Diagram);
            if (!canLock)
                ui.reason = QStringLiteral("Works on a Diagram, Media, Query, Report or Web Search Window: "
                                           "a locked window is not reused for the next one opened.");
        });
    registry->AddCommand(CommandId::Placeholder, {}, [](CCmdUI &ui) { ui.enabled = false; });
    registry->AddCommand(CommandId::ViewResetToolbars, [this] { ArrangeToolBarsForView(-1); });
    const struct
    {
        int id, bar;
    } toggles[] = {
        {CommandId::ViewDiagramToolbar, 157}, {CommandId::ViewMediaToolbar, 229}, {CommandId::ViewListsToolbar, 291}};
    for (const auto &toggle : toggles)
        registry->AddCommand(
            toggle.id,
            [this, bar = toggle.bar] {
                if (QToolBar *b = GetToolBar(bar))
                    b->setVisible(!b->isVisible());
            },
            [this, bar = toggle.bar](CCmdUI &ui) {
                ui.checkable = true;
                QToolBar *b = GetToolBar(bar);
                ui.checked = b && b->isVisible();
            });
    t->Action(CommandId::ViewDiagramToolbar)->setText(tr("Diagram &Toolbar"));
    t->Action(CommandId::ViewMediaToolbar)->setText(tr("Media &Toolbar"));
    t->Action(CommandId::ViewListsToolbar)->setText(tr("Lists &Toolbar"));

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
        if (menu->objectName() == QLatin1String("&Tools"))
            BuildDynamicMenu(menu, kPlugins.first);
    });
    m_menusByPath.insert(path, menu);
    return menu;
}

void CMainFrame::CreateMenus()
{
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
            if (row.id == kPlugins.first) {
                // Plugin items go inline into the Tools menu, after this marker.
                QAction *marker = MenuForPath(path)->addSeparator();
                marker->setObjectName(QStringLiteral("pluginMarker"));
                marker->setVisible(false);
                break;
            }
            QMenu *menu = MenuForPath(path + QLatin1Char('|') + QString::fromUtf8(row.text));
            menu->setProperty("firstId", row.id);
            if (row.id == CommandId::ViewQueryWindow)
                menu->addAction(m_commands->Action(CommandId::ViewQueryWindow));
            else
                menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
            break;
        }
        default: {
            QAction *action = m_commands->Action(row.id);
            if (!action)
                continue;
            QMenu *menu = MenuForPath(path);
            if (row.id == CommandId::QueryAllCustom || row.id == CommandId::QueryNewCustom)
                continue;   // added by the query menu builder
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
        for (int id : {CommandId::ViewDiagramToolbar, CommandId::ViewMediaToolbar, CommandId::ViewListsToolbar,
                       CommandId::ViewResetToolbars})
            bars->addAction(m_commands->Action(id));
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
    const bool greyed = m_app->IsProjectModeWithoutProject();
    auto addItem = [menu, greyed](int id, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setData(id);
        action->setObjectName(QString::number(id));
        action->setEnabled(!greyed);
        return action;
    };
    auto addEmpty = [menu](int id) {
        QAction *action = menu->addAction(QStringLiteral("<Empty>"));
        action->setData(id);
        action->setEnabled(false);
    };

    if (firstId == kPlugins.first) {
        // The plugins listed for the menu go after the marker.
        const QList<QAction *> actions = menu->actions();
        int marker = -1;
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->objectName() == QLatin1String("pluginMarker"))
                marker = i;
            else if (marker >= 0 && in(kPlugins, actions[i]->data().toInt()))
                menu->removeAction(actions[i]);
        }
        if (marker < 0)
            return;
        // The plugins the user put on the Tools menu (the installed-plugin list).
        const QStringList plugins = ToolsMenuPluginNames();
        QAction *before = marker + 1 < actions.size() ? actions[marker + 1] : nullptr;
        for (int i = 0; i < plugins.size() && i <= kPlugins.last - kPlugins.first; ++i) {
            auto *action = new QAction(doubleAmp(plugins[i]), menu);
            action->setData(kPlugins.first + i);
            menu->insertAction(before, action);
        }
        return;
    }

    // Every other builder keeps nothing of the last opening.
    menu->clear();
    if (firstId == kStandardDiagrams.first || firstId == kCustomDiagrams.first) {
        const bool custom = firstId == kCustomDiagrams.first;
        const QStringList files = listFiles(custom ? m_app->AppFolder(AppFolder::DiagramsCustom) : StandardDiagramFolder(), QStringLiteral("qkdx"));
        QString previousGroup;
        bool any = false;
        for (int i = 0; i < files.size() && firstId + i <= (custom ? kCustomDiagrams.last : kStandardDiagrams.last);
             ++i) {
            const QString &name = files[i];
            QString group = name.section(QLatin1Char(' '), 0, 0);
            if (name.startsWith(QLatin1Char(' ')) || !name.contains(QLatin1Char(' ')))
                group = previousGroup;
            if (!custom && i > 0 && group.compare(previousGroup, Qt::CaseInsensitive) != 0)
                menu->addSeparator();
            previousGroup = group;
            if (!custom && (name.compare(QLatin1String("All Relatives + Indirect Relatives"), Qt::CaseInsensitive) == 0 ||
                            name.compare(QLatin1String("Everyone"), Qt::CaseInsensitive) == 0 ||
                            name.compare(QLatin1String("Waterfall"), Qt::CaseInsensitive) == 0))
                continue;   // they have items of their own
            addItem(firstId + i, doubleAmp(name));
            any = true;
        }
        if (!any)
            addEmpty(firstId);
        if (custom) {
            menu->addSeparator();
            m_commands->Update(CommandId::DeleteCustomDiagram);
            menu->addAction(m_commands->Action(CommandId::DeleteCustomDiagram));
        }
        return;
    }
    if (firstId == CommandId::ViewQueryWindow) {
        // The queries under their groups, built afresh at every opening.
        menu->addAction(m_commands->Action(CommandId::ViewQueryWindow));
        menu->addSeparator();
        QueryMenuGroup root;
        QueryMenuBuildGroups(root, kQueries.first, kQueries.last);
        QueryMenuFill(root, menu, [greyed](QMenu *into, int id, const QString &text) {
            QAction *action = into->addAction(text);
            action->setData(id);
            action->setObjectName(QString::number(id));
            action->setEnabled(!greyed);
            return action;
        });
        menu->addSeparator();
        menu->addAction(m_commands->Action(CommandId::QueryAllCustom));
        menu->addAction(m_commands->Action(CommandId::QueryNewCustom));
        return;
    }
    if (firstId >= kReports.first && firstId < kCustomReports.first) {
        // Standard reports of the submenu's catalog category.
        int count = 0;
        const int category = reportCategoryOfMenu(firstId);
        if (category >= 0) {
            const QStringList files = standardReportsOf(category);
            // The submenu ends where the next one starts.
            int next = CommandId::CustomReportsFirst;
            for (int first : {CommandId::ReportsOutlineFirst, CommandId::ReportsNarrativeFirst,
                              CommandId::ReportsSpecialDataFirst, CommandId::ReportsRecordDetailFirst})
                if (first > firstId)
                    next = first;
            for (int i = 0; i < files.size() && firstId + i < next; ++i, ++count)
                addItem(firstId + i, doubleAmp(files[i]));
        }
        if (count == 0)
            addEmpty(firstId);
        return;
    }
    if (firstId == kCustomReports.first) {
        const auto files = customReportEntries(m_app->AppFolder(AppFolder::ReportsCustom));
        for (int i = 0; i < files.size() && firstId + i <= kCustomReports.last; ++i)
            addItem(firstId + i, doubleAmp(files[i].first));
        if (files.isEmpty())
            addEmpty(firstId);
        menu->addSeparator();
        m_commands->Update(CommandId::DeleteCustomReport);
        menu->addAction(m_commands->Action(CommandId::DeleteCustomReport));
        return;
    }
    if (firstId == kNamedLists.first) {
        const QStringList names = namedListNames();
        for (int i = 0; i < names.size(); ++i) {
            if (i == 39) {
                addItem(CommandId::NamedListsAll, QStringLiteral("<all named lists...>"));
                break;
            }
            addItem(kNamedLists.first + i, doubleAmp(names[i]));
        }
        if (names.isEmpty())
            addEmpty(firstId);
        return;
    }
    if (firstId == kResearchNotes.first) {
        int next = kResearchNotes.first;
        int counter = 0;
        const bool any = UtAddFolderFilesToMenu(menu, &next, CommandId::ResearchNotesLastTemplate, m_app->AppFolder(AppFolder::AutotextResearch),
                                                QStringLiteral("kwt"), &counter, -1, nullptr);
        for (QAction *action : menu->actions())
            if (!action->menu())
                action->setEnabled(!greyed);
        if (any)
            menu->addSeparator();
        addItem(CommandId::ResearchNotesEmpty, QStringLiteral("<Empty Research Note>"));
        return;
    }
}

bool CMainFrame::RunDynamicCommand(int id)
{
    if (!m_app || !IsDynamicCommand(id))
        return false;
    const bool noProject = m_app->IsProjectModeWithoutProject();
    if (in(kStandardDiagrams, id) || in(kCustomDiagrams, id)) {
        if (noProject)
            return true;
        const bool custom = in(kCustomDiagrams, id);
        const QStringList files = listFiles(custom ? m_app->AppFolder(AppFolder::DiagramsCustom) : StandardDiagramFolder(), QStringLiteral("qkdx"));
        const int index = id - (custom ? kCustomDiagrams.first : kStandardDiagrams.first);
        if (index < files.size())
            m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::DiagramType, .number = custom ? 1 : 0,
                               .name = files[index]});
        return true;
    }
    if (in(kResearchNotes, id)) {
        QString path;
        if (id != CommandId::ResearchNotesEmpty) {
            int next = kResearchNotes.first, counter = 0;
            if (!UtAddFolderFilesToMenu(nullptr, &next, CommandId::ResearchNotesLastTemplate, m_app->AppFolder(AppFolder::AutotextResearch),
                                        QStringLiteral("kwt"), &counter, id - kResearchNotes.first, &path))
                return true;
        }
        if (CRecordNode *note = m_app->AddResearchNote(path)) {
            m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = note});
            // The new note's text opens in the Note Window.
            OpenRichEditDlg(m_app, note, TypeId::TEXT, 0, true);
        }
        return true;
    }
    if (in(kQueries, id)) {
        // The id belongs to the file's place in the folders' listing.
        QueryMenuGroup root;
        QueryMenuBuildGroups(root, kQueries.first, kQueries.last);
        if (const QueryMenuItem *item = QueryMenuFindItem(root, id))
            m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery,
                               .number = item->source == 2 ? 1 : 0, .name = item->name, .run = true});
        return true;
    }
    if (in(kNamedLists, id)) {
        if (noProject)
            return true;
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::ShowList;
        request.page = -1;
        if (id != CommandId::NamedListsAll) {
            const QStringList names = namedListNames();
            const int index = id - kNamedLists.first;
            if (index >= names.size())
                return true;
            request.name = names[index];
        }
        if (CSubView *records = m_app->OpenWindow({.kind = SubViewKind::Records}))
            records->OpenRequest(request);
        return true;
    }
    if (in(kCustomReports, id)) {
        const auto files = customReportEntries(m_app->AppFolder(AppFolder::ReportsCustom));
        const int index = id - kCustomReports.first;
        if (index < files.size())
            OpenReportFile(files[index].first, files[index].second);
        return true;
    }
    if (in(kReports, id)) {
        // The same list as the submenu's: the (id - first)-th report of its category.
        const int first = reportMenuFirstId(id);
        const QStringList files = standardReportsOf(reportCategoryOfMenu(first));
        const int index = id - first;
        if (index < files.size())
            OpenReportFile(files[index], kRptStandard);   // asks for the subjects, then shows it
        return true;
    }
    if (in(kPlugins, id)) {
        RunToolsMenuPlugin(this, id - kPlugins.first);
        return true;
    }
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
    auto addCommand = [this, menu](int id, const QString &text = QString()) {
        QAction *action = m_commands->Action(id);
        if (!action)
            return;
        if (text.isEmpty()) {
            menu->addAction(action);
        } else {
            QAction *copy = menu->addAction(text);
            copy->setEnabled(action->isEnabled());
            copy->setStatusTip(action->statusTip());
            connect(copy, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        }
    };
    UpdateCommands();
    const bool noProject = m_app->IsProjectModeWithoutProject();
    switch (buttonId) {
    case CommandId::SourceDropDown:
        addCommand(CommandId::AddSourceFromTemplate,
                   QStringLiteral("Create Source from Template / Prepare Citation..."));
        addCommand(CommandId::AddGenericSource, QStringLiteral("Create Generic Source Record / Prepare Citation"));
        menu->addSeparator();
        addCommand(CommandId::AddCitationToExistingSource, QStringLiteral("Prepare Citation to Existing Source..."));
        addCommand(CommandId::ViewPreparedCitation, QStringLiteral("View Prepared Citation..."));
        menu->addSeparator();
        addCommand(CommandId::HelpLearnToGetStarted, QStringLiteral("Learn about Source-Driven Data Entry..."));
        break;
    case CommandId::MediaDropDown: {
        auto *all = menu->addAction(QStringLiteral("View All Media"));
        connect(all, &QAction::triggered, this,
                [this] { m_app->OpenWindow({.kind = SubViewKind::Media, .verb = WindowVerb::ShowRecord}); });
        // The active window's selection (or its current record) names the
        // other two: its own media, and the media linked to its people or
        // families (the link kinds are asked first).
        CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
        CWorkspaceHost *host = WorkspaceHost();
        QList<CRecordNode *> selected = host ? host->SelectedRecords() : QList<CRecordNode *>();
        if (selected.isEmpty())
            if (CRecordNode *current = host ? host->CurrentRecord() : nullptr)
                selected.append(current);
        bool individuals = false, families = false;
        for (CRecordNode *record : selected) {
            individuals = individuals || dynamic_cast<CIndRec *>(record);
            families = families || dynamic_cast<CFamRec *>(record);
        }
        QString name;
        if (selected.size() == 1)
            if (auto *person = dynamic_cast<CIndRec *>(selected.first()))
                person->GetDisplayText(name, 0);
        const bool several = selected.size() > 1;
        QString own = !name.isEmpty() ? QStringLiteral("View Pictures (etc) of ") + name
                      : several ? (individuals ? QStringLiteral("View Pictures (etc) of Selected Individuals")
                                               : QStringLiteral("View Media for Selected Records"))
                                : QStringLiteral("View Media for Selected Record");
        QString linked = !name.isEmpty() ? QStringLiteral("View Media Linked to ") + name + QStringLiteral("...")
                         : several       ? QStringLiteral("View Media Linked to Selected Records...")
                                         : QStringLiteral("View Media Linked to Selected Record...");
        // Names are shown as they are: an "&" in one is not a mnemonic.
        own.replace(u'&', QStringLiteral("&&"));
        linked.replace(u'&', QStringLiteral("&&"));
        QAction *ownAction = menu->addAction(own);
        ownAction->setEnabled(registry && !selected.isEmpty());
        QAction *linkedAction = menu->addAction(linked);
        linkedAction->setEnabled(registry && (individuals || families));
        if (registry) {
            connect(ownAction, &QAction::triggered, this,
                    [registry] { ShowMediaOfSelection(*registry, false, nullptr, nullptr); });
            connect(linkedAction, &QAction::triggered, this,
                    [registry] { ShowMediaOfSelection(*registry, true, nullptr, nullptr); });
        }
        break;
    }
    case CommandId::ChartsDropDown: {
        if (!Prefs::toolbarIncKeyDgms) {
            addCommand(CommandId::DiagramAncestors, QStringLiteral("Ancestors..."));
            addCommand(CommandId::DiagramDescendants, QStringLiteral("Descendants..."));
            addCommand(CommandId::DiagramAncestorsAndDescendants, QStringLiteral("Ancestors && Descendants..."));
            addCommand(CommandId::DiagramAllRelatives, QStringLiteral("All Relatives..."));
            menu->addSeparator();
        }
        addCommand(CommandId::ChartAllRelativesIndirect,
                   QStringLiteral("All Relatives + Indirect Relatives Diagram..."));
        addCommand(CommandId::ChartEveryone, QStringLiteral("Everyone Diagram..."));
        menu->addSeparator();
        addCommand(CommandId::ChartPedigree, QStringLiteral("Pedigree Chart..."));
        addCommand(CommandId::ChartFan, QStringLiteral("Fan Chart..."));
        addCommand(CommandId::ChartWaterfall, QStringLiteral("Waterfall..."));
        addCommand(CommandId::ToolsHowRelated, QStringLiteral("How Related..."));
        menu->addSeparator();
        QMenu *dna = menu->addMenu(QStringLiteral("DNA Diagrams"));
        for (int id : {CommandId::ChartSharedYChromosome, CommandId::ChartSharedMitochondrialDna,
                       CommandId::ChartOverlappingXChromosome, CommandId::ChartSharedAutosomalDna})
            dna->addAction(m_commands->Action(id));
        menu->addSeparator();
        addCommand(CommandId::BlankDiagram, QStringLiteral("Blank Diagram"));
        menu->addSeparator();
        BuildDynamicMenu(menu->addMenu(QStringLiteral("More Diagrams")), kStandardDiagrams.first);
        BuildDynamicMenu(menu->addMenu(QStringLiteral("Custom Diagrams")), kCustomDiagrams.first);
        menu->addSeparator();
        addCommand(CommandId::ChartSavedCharts, QStringLiteral("Saved Charts..."));
        break;
    }
    case CommandId::PublishDropDown: {
        // A copy of View > Publish; its submenus are filled when opened.
        if (QMenu *publish = FindMenuPath(QStringLiteral("View|Publish"))) {
            for (QAction *action : publish->actions()) {
                if (action->isSeparator()) {
                    menu->addSeparator();
                } else if (QMenu *sub = action->menu()) {
                    QMenu *copy = menu->addMenu(sub->title());
                    const int first = sub->property("firstId").toInt();
                    connect(copy, &QMenu::aboutToShow, this, [this, copy, first] { BuildDynamicMenu(copy, first); });
                    copy->addAction(QStringLiteral("(empty)"))->setData(first);
                } else {
                    menu->addAction(action);
                }
            }
        }
        break;
    }
    case CommandId::ViewQueryWindow: BuildDynamicMenu(menu, CommandId::ViewQueryWindow); break;
    case CommandId::ViewMapWindow: {
        auto addMap = [this, menu](const QString &text, int mode, bool enabled = true) {
            QAction *action = menu->addAction(text);
            action->setEnabled(enabled);
            connect(action, &QAction::triggered, this, [this, mode] {
                m_app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowMarkers,
                                   .record = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr,
                                   .number = mode});
            });
        };
        addMap(QStringLiteral("Map All Places"), MapMode::AllPlaces);
        // The window's first selected record names the entry; a second
        // selected record makes it the selection's.
        CWorkspaceHost *host = WorkspaceHost();
        const QList<CRecordNode *> selected = host ? host->SelectedRecords() : QList<CRecordNode *>();
        CRecordNode *record = selected.isEmpty() ? (host ? host->CurrentRecord() : nullptr) : selected.first();
        const bool several = selected.size() > 1;
        QString name;
        if (record)
            record->GetDisplayText(name, 0);
        if (dynamic_cast<CIndRec *>(record))
            addMap(several          ? QStringLiteral("Map Places for Selected Individuals")
                   : name.isEmpty() ? QStringLiteral("Map Places for Selected Individual")
                                    : QStringLiteral("Map Places for ") + name,
                   MapMode::Individuals);
        else if (record && record->GetTypeId() == TypeId::PlaceRec)
            addMap(several          ? QStringLiteral("Map Locations of Selected Place Records")
                   : name.isEmpty() ? QStringLiteral("Map Location of Selected Place Record")
                                    : QStringLiteral("Map Location of ") + name,
                   MapMode::Places);
        else
            addMap(QStringLiteral("Map Places for Selected Individuals"), MapMode::Individuals, false);
        addMap(QStringLiteral("Map Places for All Individuals"), MapMode::AllIndividuals);
        menu->addSeparator();
        addMap(QStringLiteral("View Map Window"), MapMode::AsItIs);
        break;
    }
    case CommandId::ViewWebSearchWindow:
        addCommand(CommandId::ViewWebSearchWindow, QStringLiteral("Web Search Window"));
        menu->addSeparator();
        addCommand(CommandId::InternetSearch, QStringLiteral("Search the Internet"));
        break;
    default:
        if (CSubView *sub = m_app->GetActiveSubView(); sub && sub->FillDropDownMenu(menu, buttonId))
            break;
        return false;
    }
    if (noProject && buttonId != CommandId::ViewWebSearchWindow)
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
    const int kind = sub->GetViewKind();
    if (kind == SubViewKind::Focus || kind == SubViewKind::Records || kind == SubViewKind::Media ||
        kind == SubViewKind::WebSearch) {
        // These windows do not print themselves.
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
