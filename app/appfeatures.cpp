// The features in their fixed order: the window libraries'
// Register<Feature>Ui, each adding its own commands, window kinds, window
// commands and tool windows to the main frame's registry. A new feature adds its lines here, and
// nowhere else in the shell.

#include "app/appcommandregistry.h"
#include "app/helpservice.h"
#include "ui/commands/commandids.h"
#include "app/desktopui.h"
#include "app/qkapp.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include "diagram/ui/diagramui.h"
#include "familysearch/ui/familysearchui.h"
#include "focus/ui/focusui.h"
#include "import/ui/importui.h"
#include "language/ui/languagepacksui.h"
#include "map/ui/mapui.h"
#include "media/ui/mediaui.h"
#include "merge/ui/mergeui.h"
#include "model/ui/modelui.h"
#include "plugins/host/pluginsui.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "plugins/ui/plugineditorwnd.h"
#include "prefs/prefs.h"
#include "plugins/host/pluginfiles.h"
#include "prefs/ui/prefsui.h"
#include "projects/ui/projectsui.h"
#include "propbox/propboxui.h"
#include "query/ui/queryui.h"
#include "recordlists/ui/recordlistsui.h"
#include "recordlists/ui/selectordlg.h"
#include "records/ui/datatoolsui.h"
#include "records/ui/recordtoolsui.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/ui/reportui.h"
#include "richtext/edit/richtextui.h"
#include "sources/ui/pluginstoredealistdlg.h"
#include "sources/ui/srctemplateui.h"
#include "updates/ui/updatesui.h"
#include "websearch/ui/websearchui.h"
#include "website/ui/websiteui.h"
#include "books/ui/booksui.h"

#include <QApplication>
#include <functional>
#include "app/broadcastsink.h"
#include "app/logfiles.h"
#include "app/mainframe.h"
#include "recordlists/ui/recordssubview.h"
#include "recordlists/namedlist.h"
#include "workspace/workspacehost.h"
#include <QObject>
#include <memory>

static CLanguageUiHost *AppLanguageUiHost();

namespace {

// A selector starts with the records the active window has selected.
class CAppSelectorSelection final : public CSelectorSelectionSink
{
public:
    QList<CRecordNode *> ActiveSelection() override
    {
        CWorkspaceHost *host = WorkspaceHost();
        return host ? host->SelectedRecords() : QList<CRecordNode *>();
    }
};
CAppSelectorSelection g_appSelection;

} // namespace

void RegisterFeatureUis(CAppCommandRegistry &registry)
{
    // The features that call into the application take its host interface
    // as well; the application implements each of them.
    const struct
    {
        const char *owner;
        std::function<void(CAppCommandRegistry &)> add;
    } features[] = {
        {"import", RegisterImportUi},
        {"familysearch", RegisterFamilySearchUi},
        {"model", RegisterModelUi},
        {"recordlists",
         [](CAppCommandRegistry &r) {
             RegisterRecordListsUi(r);
             // A selector starts with the records the active window has selected.
             SetSelectorSelectionSink(&g_appSelection);
         }},
        {"records",
         [](CAppCommandRegistry &r) {
             InstallRecordToolsHost(r.App());
             RegisterRecordToolsUi(r);
             RegisterDataToolsUi(r);
         }},
        {"focus", RegisterFocusUi},
        {"propbox", RegisterPropBoxUi},
        {"diagram", RegisterDiagramUi},
        {"media", RegisterMediaUi},
        {"query", RegisterQueryUi},
        {"sources", RegisterSourceTemplatesUi},
        {"report", RegisterReportUi},
        {"map", RegisterMapUi},
        {"websearch", RegisterWebSearchUi},
        {"prefs", RegisterPrefsUi},
        {"plugins",
         [](CAppCommandRegistry &r) {
             RegisterPluginsUi(r);
             CPluginManagerHost host;
             host.showHelp = [](const QString &topic) {
                 if (CQkApp *app = QkApp())
                     app->ShowHelpTopic(topic);
             };
             host.importPlugin = [&r] {
                 const QStringList before = ListPluginNames();
                 r.ExecuteCommand(CommandId::ImportPlugin);
                 return ListPluginNames() != before;
             };
             host.exportPlugin = [&r](const QString &) { r.ExecuteCommand(CommandId::ExportPlugin); };
             host.openStore = [&r](const QString &query) { UtOpenUrl(r.MainWindow(), PluginStoreAddress() + query); };
             host.pluginsChanged = [] {
                 // Every instance, this one too, refreshes its Plugins window when idle.
                 if (CQkApp *app = QkApp())
                     app->PostInstanceBroadcast(2);
             };
             host.editor.showPluginHelp = [](const QString &topic) {
                 // Over the editor: a failure told under the main window
                 // would stand behind it, and the command seem to do nothing.
                 if (CQkApp *app = QkApp()) {
                     QWidget *owner = QApplication::activeWindow();
                     OpenHelpPage(owner ? owner : app->GetMainFrame(), HelpFolder(app),
                                  QStringLiteral("plugins/") + topic);
                 }
             };
             host.editor.openUrl = [&r](const QString &url) { UtOpenUrl(r.MainWindow(), url); };
             host.editor.projectWithoutFile = [] {
                 CQkApp *app = QkApp();
                 return app && app->IsProjectModeWithoutProject();
             };
             host.editor.languageFilesChanged = [] {
                 if (CQkApp *app = QkApp())
                     app->Broadcast(nullptr, BroadcastHint::OutputLanguageChanged, nullptr, false);
             };
             RegisterPluginManagerUi(r, host);
         }},
        {"language",
         [](CAppCommandRegistry &r) {
             SetLanguageUiHost(AppLanguageUiHost());
             RegisterLanguagePacksUi(r);
         }},
        {"projects", [](CAppCommandRegistry &r) { RegisterProjectsUi(r, r.App()); }},
        {"website", [](CAppCommandRegistry &r) { RegisterWebsiteUi(r, r.App()); }},
        {"merge", [](CAppCommandRegistry &r) { RegisterMergeUi(r, r.App()); }},
        {"books", [](CAppCommandRegistry &r) { RegisterBooksUi(r, r.App()); }},
        {"updates", [](CAppCommandRegistry &r) { RegisterUpdatesUi(r, r.App()); }},
        {"desktop", RegisterDesktopUi},
        {"richtext", RegisterRichTextUi},
    };
    for (const auto &feature : features) {
        registry.SetOwner(QString::fromLatin1(feature.owner));
        feature.add(registry);
    }
}

namespace {

// Passes the broadcast on to a tool window while the window lives.
class CToolBroadcastRelay : public QObject, public CQkBroadcastSink
{
public:
    CToolBroadcastRelay(QObject *owner, std::function<void(BroadcastHint)> onHint)
        : QObject(owner), m_onHint(std::move(onHint))
    {
    }
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override
    {
        if (m_onHint)
            m_onHint(hint);
    }

private:
    std::function<void(BroadcastHint)> m_onHint;
};

class CAppRecordToolsHost : public CRecordToolsHost
{
public:
    explicit CAppRecordToolsHost(CQkApp *app) : m_app(app) {}
    void OpenResultSet(CQkResultSet *resultSet) override { m_app->OpenResultSet(resultSet); }
    void ShowNamedList(const QString &name) override
    {
        CNamedList *list = FindNamedList(name);
        if (!list)
            return;
        CSubView *window = m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowList, .number = 0});
        if (auto *records = dynamic_cast<CRecordsSubView *>(window))
            records->SelectNamedList(list);
    }
    void CommitAllEdits() override { m_app->CommitAllEdits(true); }
    void ListenToBroadcasts(QObject *owner, std::function<void(BroadcastHint)> onHint) override
    {
        new CToolBroadcastRelay(owner, std::move(onHint));
    }
    bool IsProjectOpen() const override { return m_app->IsProjectOpen(); }
    void RunValidation(int flags) override
    {
        RunValidationAndShow(m_app, m_app->GetMainFrame(), flags);
    }
    bool CanFollowUp(int) const override { return true; }
    void ShowRecordInPropertyBox(CRecordNode *record) override
    {
        m_app->OpenWindow({.kind = WindowKind::PropertyBox, .verb = WindowVerb::ShowRecord, .record = record, .number = 1});
    }
    // Mode 1: the locations of the Place records given.
    void ShowPlaceOnMap(CRecordNode *place) override
    {
        m_app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowMarkers, .record = place,
                           .number = MapMode::Places});
    }
    void OpenReport(const QString &name) override { OpenReportFile(name, kRptStandard); }
    void ShowInMediaWindow(CRecordNode *media) override
    {
        m_app->OpenWindow({.kind = SubViewKind::Media, .verb = WindowVerb::ShowRecord, .record = media});
    }

private:
    CQkApp *m_app;   // not owned
};

} // namespace

void InstallRecordToolsHost(CQkApp *app)
{
    static std::unique_ptr<CAppRecordToolsHost> host;
    host.reset(app ? new CAppRecordToolsHost(app) : nullptr);
    SetRecordToolsHost(host.get());
}

namespace {

// What the Language Packs window and the accent popup ask of the application.
class CAppLanguageUiHost : public CLanguageUiHost
{
public:
    bool HasPluginEditor() override { return true; }
    bool OpenPluginEditor(const QString &path) override
    {
        // "Language Plugin Warn": the caution before a pack's script is opened.
        CPrefs::ShowBeginnersHelp(20, 460);
        return ::OpenPluginEditor(path) != nullptr;
    }
    void Broadcast(BroadcastHint hint) override
    {
        if (CQkApp *app = QkApp())
            app->Broadcast(nullptr, hint, nullptr, false);
    }
    void ListenToBroadcasts(QObject *owner, std::function<void(BroadcastHint)> onHint) override
    {
        new CToolBroadcastRelay(owner, std::move(onHint));
    }
    void ShowHelpTopic(const QString &topic) override
    {
        if (CQkApp *app = QkApp())
            app->ShowHelpTopic(topic);
    }
    QString DialogFolder(int kind) override
    {
        QString folder;
        if (CQkApp *app = QkApp())
            app->GetDialogFolder(kind, folder);
        return folder;
    }
    void SetDialogFolder(int kind, const QString &folder) override
    {
        if (CQkApp *app = QkApp())
            app->SetDialogFolder(kind, folder);
    }
    QString AppFolder(int id) override
    {
        CQkApp *app = QkApp();
        return app ? app->AppFolder(id, false) : QString();
    }
    QString PluginStoreAddress() override
    {
        QString address = ::PluginStoreAddress();
        while (address.endsWith(u'/'))
            address.chop(1);
        return address;
    }
};

} // namespace

static CLanguageUiHost *AppLanguageUiHost()
{
    static CAppLanguageUiHost host;
    return &host;
}
