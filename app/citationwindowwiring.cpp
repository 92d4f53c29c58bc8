// The Citation Window as one of the application's tool windows: made on
// first use (a floating tool window of the main frame), kept with the other
// tool windows, fed the application's broadcast, and found by the Property
// Box's library through its finder.

#include "app/broadcastsink.h"
#include "core/appids.h"
#include "app/mainframe.h"
#include "model/tree/datanode.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "propbox/citationwindow.h"
#include "propbox/pages/dataentryassistants.h"
#include "core/ui/utshell.h"
#include "sources/ui/pluginstoredealistdlg.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandregistry.h"

#include <QPointer>

namespace {

// Passes the broadcast on to the window and goes with it.
class CitationWindowLink : public QObject, public CQkBroadcastSink
{
public:
    explicit CitationWindowLink(CPropertyDlg *window) : QObject(window), m_window(window) {}
    void OnBroadcastUpdate(CQkView *sender, BroadcastHint hint, void *object) override
    {
        if (m_window)
            m_window->OnUpdate(sender, hint, object);
    }

private:
    QPointer<CPropertyDlg> m_window;   // the parent
};

QWidget *CreateCitationWindow(QWidget *owner)
{
    auto *window = new CPropertyDlg(true);
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    window->setObjectName(QStringLiteral("citationWindow"));
    if (owner)
        window->setParent(owner, Qt::Tool);
    // Twice the Property Box's width: the fields and the formatted texts.
    window->resize(750, 480);
    // Without a place of its own it opens centred on the main window, all
    // of it on the screen.
    if (owner)
        window->PlaceByDefault(owner->window()->frameGeometry());
    new CitationWindowLink(window);
    return window;
}

// The main frame's switch of automatic citation: it also opens or closes the pane.
class CFrameAutoCitationSwitch final : public CAutoCitationSwitchSink
{
public:
    void SwitchAutoCitation(bool on) override
    {
        CMainFrame *frame = QkApp() ? QkApp()->GetMainFrame() : nullptr;
        if (frame)
            frame->SetAutoCitationOn(on);   // opens or closes the pane
        if (on)
            CDataNode::SetAutoCitationOn(true);
        if (frame)
            frame->UpdateCommands();
    }
};
CFrameAutoCitationSwitch g_frameAutoCitationSwitch;

} // namespace

// The source tab's Data Entry Assistants are the installed plugins of the
// source-entry type; its automatic citation button is the Tools menu's switch.
static void RegisterSourceTabServices()
{
    DataEntryAssistantServices services;
    services.list = [](const QString *templateName) {
        if (!templateName)
            return ListSourceEntryPlugins(true, nullptr);
        return ListSourceEntryPlugins(false, templateName->isEmpty() ? nullptr : templateName);
    };
    services.description = [](const QString &name) {
        QString path;
        PluginHeaderInfo header;
        if (!GetPluginFilePath(name, path) || !ReadPluginHeader(path, header))
            return QString();
        return header.description;
    };
    services.run = [](QWidget *parent, const QString &name) {
        QString path;
        if (GetPluginFilePath(name, path) && !path.isEmpty())
            RunPlugin(parent, path);
    };
    // The store's list of assistants, over the installed plugins.
    services.browseStore = [](QWidget *parent) {
        CQkApp *app = QkApp();
        PluginStoreDeaServices store;
        store.listInstalled = [] { return ListSourceEntryPlugins(true, nullptr); };
        store.readHeader = [](const QString &path, PluginStoreDeaServices::Header *out) {
            PluginHeaderInfo header;
            if (!ReadPluginHeader(path, header))
                return false;
            *out = {header.type, header.version, header.subtype, header.description};
            return true;
        };
        store.isAssistant = &IsSourceEntryPlugin;
        if (app)
            app->GetAppFolder(AppFolder::Plugins, store.pluginsFolder, true);
        store.pluginsChanged = [] {
            if (QkApp())
                QkApp()->PostInstanceBroadcast(2);
        };
        store.openUrl = [parent](const QString &url) { UtOpenUrl(parent, url); };
        store.help = [](const QString &topic) {
            if (QkApp())
                QkApp()->ShowHelpTopic(topic);
        };
        CQkPluginStoreDeaListDlg dlg(store, parent);
        dlg.exec();
    };
    SetDataEntryAssistantServices(services);
    SetAutoCitationSwitchSink(&g_frameAutoCitationSwitch);
}

void RegisterCitationWindow()
{
    RegisterSourceTabServices();
    if (!CQkApp::HasToolWindowFactory(ToolWindow::CitationWindow))
        CQkApp::RegisterToolWindowFactory(ToolWindow::CitationWindow, &CreateCitationWindow);
    SetCitationWindowFinder([](bool create) -> CPropertyDlg * {
        CQkApp *app = QkApp();
        if (!app)
            return nullptr;
        QWidget *window = create ? app->OpenToolWindow(ToolWindow::CitationWindow, false)
                                 : app->GetToolWindow(ToolWindow::CitationWindow);
        return qobject_cast<CPropertyDlg *>(window);
    });
}
