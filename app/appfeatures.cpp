// The features in their fixed order: the workspace windows' kinds, and the
// window libraries' Register<Feature>Ui, each adding its own commands and tool
// windows to the main frame's registry. A new feature adds its lines here, and
// nowhere else in the shell.

#include "app/appcommandregistry.h"
#include "ui/commandids.h"
#include "app/desktopui.h"
#include "app/qkapp.h"
#include "app/recordtoolshost.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include "diagram/ui/diagramui.h"
#include "familysearch/ui/familysearchui.h"
#include "focus/ui/focusui.h"
#include "import/ui/importui.h"
#include "language/packs/languageui.h"
#include "map/ui/mapui.h"
#include "media/ui/mediaui.h"
#include "model/ui/modelui.h"
#include "plugins/host/pluginsui.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "plugins/host/pluginfiles.h"
#include "prefs/ui/prefsui.h"
#include "projects/ui/projectsui.h"
#include "propbox/propboxui.h"
#include "query/ui/queryui.h"
#include "recordlists/ui/recordlistsui.h"
#include "recordlists/ui/selectordlg.h"
#include "records/ui/datatoolsui.h"
#include "records/ui/recordtoolsui.h"
#include "report/ui/reportui.h"
#include "richtext/edit/richtextui.h"
#include "sources/ui/pluginstoredealistdlg.h"
#include "sources/ui/srctemplateui.h"
#include "updates/ui/updatesui.h"
#include "websearch/ui/websearchui.h"
#include "website/ui/websiteui.h"

#include <functional>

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
             SetSelectorActiveSelection([] {
                 CQkApp *app = QkApp();
                 return app ? app->GetSelectedRecords() : QList<CRecordNode *>();
             });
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
             RegisterPluginManagerUi(r, host);
         }},
        {"language", RegisterLanguageUi},
        {"projects", [](CAppCommandRegistry &r) { RegisterProjectsUi(r, r.App()); }},
        {"website", [](CAppCommandRegistry &r) { RegisterWebsiteUi(r, r.App()); }},
        {"updates", [](CAppCommandRegistry &r) { RegisterUpdatesUi(r, r.App()); }},
        {"desktop", RegisterDesktopUi},
        {"richtext", RegisterRichTextUi},
    };
    for (const auto &feature : features) {
        registry.SetOwner(QString::fromLatin1(feature.owner));
        feature.add(registry);
    }
}

void RegisterWindowKinds()
{
    // The sub-view classes that still adapt a feature's window in app/. A
    // feature whose window moved to its own library registers its kind with
    // CCommandRegistry::AddWindowKind from its Register<Feature>Ui instead
    // (every window now: map, websearch, records, query, focus, diagram,
    // report, media).
}
