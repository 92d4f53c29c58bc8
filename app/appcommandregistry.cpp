#include "app/appcommandregistry.h"

#include "app/appcommands.h"
#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "report/ui/reportsubview.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "workspace/subview.h"
#include "model/records/addmenu.h"
#include "model/records/mediaobject.h"
#include "ui/commandids.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

// The model names the commands it runs by number: they must be these.
static_assert(CMediaUiSink::kFileLinksCommand == CommandId::ToolsFileLinks);
static_assert(AddMenu::kPropertiesCommand == unsigned(CommandId::ViewProperties));

CAppCommandRegistry::CAppCommandRegistry(CMainFrame *frame, CQkApp *app, CCommandTable *table)
    : QObject(table), m_frame(frame), m_app(app), m_table(table)
{
    setObjectName(QStringLiteral("commandRegistry"));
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

CRecordNode *CAppCommandRegistry::CurrentRecord() const
{
    return m_app ? m_app->GetCurrentRecord() : nullptr;
}

void CAppCommandRegistry::CurrentIndividualOrFamily(CIndRec **person, CFamRec **family) const
{
    *person = nullptr;
    *family = nullptr;
    if (m_app)
        m_app->GetCurrentIndividualOrFamily(person, family);
}

QWidget *CAppCommandRegistry::ActiveDiagramView() const
{
    auto *diagram = m_app ? dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView()) : nullptr;
    return diagram ? diagram->View() : nullptr;
}

CIndRec *CAppCommandRegistry::CurrentIndividual() const
{
    return m_app ? m_app->GetCurrentIndividual() : nullptr;
}

QList<CRecordNode *> CAppCommandRegistry::SelectedRecords() const
{
    return m_app ? m_app->GetSelectedRecords() : QList<CRecordNode *>();
}

void CAppCommandRegistry::ShowRecordInPropertyBox(CRecordNode *record)
{
    if (m_app && record)
        m_app->ShowRecordInPropertyBoxEx(record, 0);
}

void CAppCommandRegistry::AddWindowService(int kind, WindowService service)
{
    if (service)
        m_windowServices.insert(kind, std::move(service));
    else
        m_windowServices.remove(kind);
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
    AddWindowService(SubViewKind::Focus, [this](const CWindowRequest &r) { openFocusWindow(r); });
    AddWindowService(SubViewKind::Records, [this](const CWindowRequest &r) { openRecordsWindow(r); });
    AddWindowService(SubViewKind::Diagram, [this](const CWindowRequest &r) { openDiagramWindow(r); });
    AddWindowService(SubViewKind::Media, [this](const CWindowRequest &) {
        if (m_app)
            m_app->ShowInMediaWindow(nullptr);
    });
    AddWindowService(SubViewKind::Query, [this](const CWindowRequest &r) { openQueryWindow(r); });
    AddWindowService(SubViewKind::Report, [this](const CWindowRequest &r) { openReportWindow(r); });
    AddWindowService(SubViewKind::Map, [this](const CWindowRequest &) {
        if (m_app)
            m_app->OpenMapWindow(4, nullptr);
    });
    AddWindowService(SubViewKind::WebSearch, [this](const CWindowRequest &) {
        if (m_app)
            m_app->OpenWebSearchWindow(QString(), nullptr);
    });
}

void CAppCommandRegistry::openFocusWindow(const CWindowRequest &request)
{
    if (!m_app)
        return;
    if (request.verb == WindowVerb::Open) {
        m_app->OpenFocusWindow();
        return;
    }
    if (request.verb != WindowVerb::ShowRecord)
        return;
    m_app->ShowInFocusWindow(request.record, 0, nullptr);
    if (!request.maximise || !m_frame)
        return;
    if (QMdiSubWindow *active = m_frame->MdiArea()->activeSubWindow())
        if (!active->isMaximized())
            active->showMaximized();
    m_app->OnSubViewActivated(m_app->GetActiveView());
}

void CAppCommandRegistry::openRecordsWindow(const CWindowRequest &request)
{
    if (!m_app)
        return;
    switch (request.verb) {
    case WindowVerb::Open: m_app->OpenRecordsWindow(-1, false); break;
    case WindowVerb::ShowList: m_app->ShowRecordsList(request.number); break;
    case WindowVerb::ShowSingleRecord: m_app->ShowSingleRecord(request.number); break;
    case WindowVerb::ShowRecord: m_app->ShowInRecordsWindow(request.record); break;
    default: break;
    }
}

void CAppCommandRegistry::openDiagramWindow(const CWindowRequest &request)
{
    if (!m_app)
        return;
    const int type = request.number;
    switch (request.verb) {
    case WindowVerb::Open: m_app->OpenDiagram(2, -1, nullptr, nullptr, false); break;
    case WindowVerb::NewDiagram: m_app->OpenDiagram(0, type, request.record, request.family, false); break;
    case WindowVerb::SpecialDiagram:
        if (type == 1 || type == 4)
            m_app->OpenDiagram(type, 3, request.record, request.family, false);
        else if (type >= 7 && type <= 10 && request.record)
            m_app->OpenDiagram(type, type <= 8 ? 1 : 3, request.record, nullptr, true);
        break;
    default: break;
    }
}

void CAppCommandRegistry::openQueryWindow(const CWindowRequest &request)
{
    if (!m_app)
        return;
    if (request.verb == WindowVerb::Open)
        m_app->OpenQueryWindow(QString(), false, false);
    else if (request.verb == WindowVerb::ShowCitations)
        m_app->ShowSourceCitations(request.record);
}

void CAppCommandRegistry::openReportWindow(const CWindowRequest &request)
{
    if (!m_app || request.verb != WindowVerb::OpenReport)
        return;
    // The subject dialog (or the How Related window's request), then a Report Window.
    OpenReportFile(request.name, kRptStandard);
}

void CAppCommandRegistry::OpenPreferences(int page)
{
    if (m_app && m_frame)
        RunPreferencesDialog(m_app, m_frame, page);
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

void CAppCommandRegistry::ShowPropertyBox()
{
    if (m_app)
        m_app->ShowPropertyBox();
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
                ShowPropertyBox();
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

// A window made by a registered maker carries its kind; windows made
// otherwise (a test's stand-in) have no window commands.
static const char kWindowKindProperty[] = "lindorelWindowKind";

void CAppCommandRegistry::AddWindowKind(int kind, WindowFactory factory)
{
    if (!factory || CQkView::HasSubViewFactory(kind))
        return;
    CQkView::RegisterSubViewFactory(kind, [kind, factory = std::move(factory)](CQkView *view, int subKind,
                                                                              void *argument) -> CSubView * {
        CSubView *window = factory(view, subKind, argument);
        if (window)
            window->setProperty(kWindowKindProperty, kind);
        return window;
    });
}

void CAppCommandRegistry::AddWindowCommand(int kind, int id, WindowHandler handler, WindowUpdateHandler update)
{
    m_windowCommands[kind].insert(id, WindowCommand{std::move(handler), std::move(update)});
}

bool CAppCommandRegistry::HasWindowCommand(int kind, int id) const
{
    auto it = m_windowCommands.find(kind);
    return it != m_windowCommands.end() && it->contains(id);
}

const CAppCommandRegistry::WindowCommand *CAppCommandRegistry::findWindowCommand(CSubView *window, int id) const
{
    if (!window)
        return nullptr;
    const QVariant kind = window->property(kWindowKindProperty);
    if (!kind.isValid())
        return nullptr;
    auto it = m_windowCommands.find(kind.toInt());
    if (it == m_windowCommands.end())
        return nullptr;
    auto command = it->find(id);
    return command == it->end() ? nullptr : &*command;
}

bool CAppCommandRegistry::UpdateWindowCommand(CSubView *window, CCmdUI &ui)
{
    const WindowCommand *command = findWindowCommand(window, ui.id);
    if (!command)
        return false;
    ui.enabled = bool(command->handler);
    if (command->update) {
        // Copy: the update handler may replace the kind's commands.
        WindowUpdateHandler update = command->update;
        update(*window, ui);
    }
    return true;
}

CAppCommandRegistry::WindowCommandResult CAppCommandRegistry::RunWindowCommand(CSubView *window, int id)
{
    const WindowCommand *command = findWindowCommand(window, id);
    if (!command)
        return WindowCommandResult::NotHandled;
    CCmdUI ui;
    ui.id = id;
    if (!UpdateWindowCommand(window, ui) || !ui.enabled || !command->handler)
        return WindowCommandResult::Disabled;
    // Copy: the handler may replace the kind's commands.
    WindowHandler handler = command->handler;
    handler(*window);
    return WindowCommandResult::Ran;
}
