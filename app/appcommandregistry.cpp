#include "app/appcommandregistry.h"

#include "app/addrelatives.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "app/qkview.h"
#include "model/records/addmenu.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "propbox/propertydlg.h"
#include "records/ui/addrelroad.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"
#include "app/notificationsdlg.h"

#include <QAction>
#include <QCoreApplication>

// The model names the commands it runs by number: they must be these.
static_assert(CMediaUiSink::kFileLinksCommand == CommandId::ToolsFileLinks);
static_assert(AddMenu::kPropertiesCommand == unsigned(CommandId::ViewProperties));

CAppCommandRegistry::CAppCommandRegistry(CMainFrame *frame, CQkApp *app, CCommandTable *table)
    : QObject(table), m_frame(frame), m_app(app), m_table(table)
{
    setObjectName(QStringLiteral("commandRegistry"));
    if (table)
        table->m_registry = this;
    addShellWindowServices();
}

CAppCommandRegistry *CAppCommandRegistry::Of(const CCommandTable *table)
{
    return table
               ? table->findChild<CAppCommandRegistry *>(QStringLiteral("commandRegistry"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void CAppCommandRegistry::AddCommand(int id, Handler handler, UpdateHandler update)
{
    // The text is the menu row's, which the table already holds.
    QAction *action = m_table->Action(id);
    m_table->Add(id, action ? action->text() : QString(), std::move(handler), std::move(update));
    m_owners[id].append(m_owner);
}

void CAppCommandRegistry::AddUnavailable(int id, const QString &reason)
{
    QAction *action = m_table->Action(id);
    m_table->AddUnavailable(id, action ? action->text() : QString(), reason);
    m_owners[id].append(m_owner);
}

void CAppCommandRegistry::AddToolWindow(int window, ToolWindowFactory factory)
{
    CQkApp::RegisterToolWindowFactory(window, std::move(factory));
}

bool CAppCommandRegistry::HasCommand(int id) const
{
    return m_table->Contains(id);
}

bool CAppCommandRegistry::IsCommandEnabled(int id, QString *reason)
{
    if (!m_table->Contains(id))
        return false;
    m_table->Update(id);
    QAction *action = m_table->Action(id);
    const bool enabled = action && action->isEnabled();
    if (!enabled && reason)
        *reason = m_table->DisabledReason(id);
    return enabled;
}

bool CAppCommandRegistry::ExecuteCommand(int id)
{
    return m_frame ? m_frame->ExecuteCommand(id) : m_table->Execute(id);
}

QWidget *CAppCommandRegistry::MainWindow() const
{
    return m_frame;
}

bool CAppCommandRegistry::IsDataOpen() const
{
    return m_app && m_app->IsDataOpen();
}

CSubView *CAppCommandRegistry::ActiveWindow(int kind) const
{
    CSubView *window = m_app ? m_app->GetActiveSubView() : nullptr;
    return window && window->GetViewKind() == kind ? window : nullptr;
}

void CAppCommandRegistry::AddWindowService(int kind, WindowService service)
{
    if (service)
        m_windowServices.insert(kind, std::move(service));
    else
        m_windowServices.remove(kind);
}

void CAppCommandRegistry::AddWindowMode(int kind, const CWindowMode &mode)
{
    for (const auto &known : m_windowModes)
        if (known->kind == kind && known->mode.subKind == mode.subKind) {
            known->mode = mode;
            return;
        }
    m_windowModes.append(std::make_shared<KindMode>(KindMode{kind, mode}));
}

const CWindowMode *CAppCommandRegistry::WindowMode(int kind, int subKind) const
{
    const CWindowMode *any = nullptr;
    for (const auto &known : m_windowModes) {
        if (known->kind != kind)
            continue;
        if (known->mode.subKind == subKind)
            return &known->mode;
        if (known->mode.subKind == -1)
            any = &known->mode;
    }
    return any;
}

QList<const CAppCommandRegistry::KindMode *> CAppCommandRegistry::WindowModes() const
{
    QList<const KindMode *> modes;
    for (const auto &known : m_windowModes)
        modes.append(known.get());
    return modes;
}

int CAppCommandRegistry::KindOfToolBar(int barId) const
{
    if (barId == 0)
        return -1;
    for (const auto &known : m_windowModes)
        if (known->mode.toolBar == barId || known->mode.drawingBar == barId)
            return known->kind;
    return -1;
}

bool CAppCommandRegistry::OpenWindow(const CWindowRequest &request)
{
    auto it = m_windowServices.find(request.kind);
    if (it == m_windowServices.end())
        return false;
    // Copy: the service may replace the kind's service.
    WindowService service = *it;
    service(request);
    return true;
}

void CAppCommandRegistry::addShellWindowServices()
{
    AddWindowService(WindowKind::Preferences, [this](const CWindowRequest &request) {
        if (m_app && m_frame && request.verb == WindowVerb::Open)
            RunPreferencesDialog(m_app, m_frame, request.number);
    });
    AddWindowService(WindowKind::PropertyBox, [this](const CWindowRequest &request) {
        if (!m_app)
            return;
        // Open: the box on the active window's selection, then on the
        // record's properties; ShowRecord: the record (number 1: on its All
        // tab; newRecord: a record just made, the keys in its first field).
        CRecordNode *record = request.record.Get();
        if (request.verb == WindowVerb::Open) {
            ShowPropertyBox(m_app);
            if (record)
                ShowRecordInPropertyBoxEx(m_app, record, 1);
        } else if (request.verb == WindowVerb::ShowRecord && record) {
            ShowRecordInPropertyBoxEx(m_app, record, request.number, request.highlight, request.newRecord);
        } else if (request.verb == WindowVerb::ShowField || request.verb == WindowVerb::LocateField) {
            // A field: its record, with the field chosen (located: on the All
            // tab when number is 1, and the focus on it even when it is the record).
            CDataNode *field = request.field;
            CDataNode *record = field ? (field->IsRecord() ? field : field->GetOwnerRecord()) : nullptr;
            if (!record)
                return;
            const bool locate = request.verb == WindowVerb::LocateField;
            const bool allTab = locate && request.number == 1;
            ShowRecordInPropertyBoxEx(m_app, static_cast<CRecordNode *>(record), allTab ? 1 : 0);
            if (locate || field != record)
                if (CPropertyDlg *box = FindPropertyBox(m_app))
                    box->ShowField(field, allTab);
        }
    });
    // The Add menu's road for a person (a window's own Add menu asks for it).
    AddWindowService(WindowKind::AddRelative, [this](const CWindowRequest &request) {
        static const AddRelativeKind kinds[3] = {AddRelativeKind::Parent, AddRelativeKind::Spouse,
                                                 AddRelativeKind::Child};
        auto *person = dynamic_cast<CIndRec *>(request.record.Get());
        if (m_app && person && request.number >= 0 && request.number < 3)
            request.done = AddRelativeTo(m_app, MainWindow(), person, kinds[request.number]) != nullptr;
    });
    // The Project Window (File > Project Window).
    AddWindowService(WindowKind::ProjectWindow, [this](const CWindowRequest &request) {
        if (m_app && request.verb == WindowVerb::Open)
            request.done = RunProjectWindow(*m_app, request.number == 1) == 1;
    });
    // The notifications window at a notice (the Map Window's geocoding).
    AddWindowService(WindowKind::Notifications, [this](const CWindowRequest &request) {
        if (m_app)
            ShowNotifications(m_app, request.number, request.name, 0);
    });
}

bool CAppCommandRegistry::HasToolWindow(int window) const
{
    return CQkApp::HasToolWindowFactory(window);
}

void CAppCommandRegistry::OpenToolWindow(int window)
{
    if (m_app)
        m_app->OpenToolWindow(window, true);
}

void CAppCommandRegistry::AddToolWindowCommand(int id, int window, bool needsData)
{
    // Without its window the command says what is missing, as its menu row does.
    QString reason;
    for (const AppMenuRow &row : AppMenuRows())
        if (row.id == id && row.reason) {
            reason = QString::fromLatin1(AppUnavailablePrefix()) + QString::fromUtf8(row.reason) +
                     QStringLiteral(", which is not part of this version.");
            break;
        }
    AddCommand(
        id,
        [this, window] {
            if (window == ToolWindow::PropertyBox)
                OpenWindow(WindowKind::PropertyBox);
            else
                OpenToolWindow(window);
        },
        [this, window, needsData, reason](CCmdUI &ui) {
            const bool exists = HasToolWindow(window);
            ui.enabled = exists && (!needsData || IsDataOpen());
            if (!exists)
                ui.reason = reason;
        });
}

void CAppCommandRegistry::AddWindowKind(int kind, WindowFactory factory)
{
    if (!factory || CQkView::HasSubViewFactory(kind))
        return;
    CQkView::RegisterSubViewFactory(kind, std::move(factory));
}

void CAppCommandRegistry::AddWindowCommand(int kind, int id, WindowHandler handler, WindowUpdateHandler update,
                                           WindowFilter accepts)
{
    m_windowCommands[kind].insert(id, WindowCommand{std::move(accepts), std::move(handler), std::move(update)});
}

bool CAppCommandRegistry::HasWindowCommand(int kind, int id) const
{
    auto it = m_windowCommands.find(kind);
    return it != m_windowCommands.end() && it->contains(id);
}

const CAppCommandRegistry::WindowCommand *CAppCommandRegistry::FindWindowCommand(int kind, int id) const
{
    auto it = m_windowCommands.find(kind);
    if (it == m_windowCommands.end())
        return nullptr;
    auto command = it->find(id);
    return command == it->end() ? nullptr : &*command;
}

const CAppCommandRegistry::WindowCommand *CAppCommandRegistry::findWindowCommand(CSubView *window, int id) const
{
    const WindowCommand *command = window ? FindWindowCommand(window->GetViewKind(), id) : nullptr;
    if (!command || (command->accepts && !command->accepts(*window)))
        return nullptr;
    return command;
}

const CAppCommandRegistry::WindowCommand *CAppCommandRegistry::ActiveWindowCommand(int id, CSubView **window) const
{
    CQkView *view = m_frame ? m_frame->GetActiveView() : nullptr;
    CSubView *active = view ? view->GetSubView() : nullptr;
    const WindowCommand *command = findWindowCommand(active, id);
    *window = command ? active : nullptr;
    return command;
}

void CAppCommandRegistry::fillWindowState(const WindowCommand &command, CSubView &window, CCmdUI &ui)
{
    ui.enabled = bool(command.handler);
    if (command.update) {
        // Copy: the update handler may replace the kind's commands.
        WindowUpdateHandler update = command.update;
        update(window, ui);
    }
}

bool CAppCommandRegistry::UpdateWindowCommand(CSubView *window, CCmdUI &ui) const
{
    const WindowCommand *command = findWindowCommand(window, ui.id);
    if (!command)
        return false;
    fillWindowState(*command, *window, ui);
    return true;
}
