// The features in their fixed order: the workspace windows' kinds, and the
// window libraries' Register<Feature>Ui, each adding its own commands and tool
// windows to the main frame's registry. A new feature adds its lines here, and
// nowhere else in the shell.

#include "app/appcommandregistry.h"
#include "ui/commandids.h"
#include "app/desktopui.h"
#include "app/howrelatedgraph.h"
#include "app/qkapp.h"
#include "app/recordtoolshost.h"

#include "app/diagramsubview.h"
#include "core/ui/messageservice.h"
#include "app/focussubview.h"
#include "app/mediasubview.h"
#include "app/querysubview.h"
#include "app/recordssubview.h"
#include "app/reportsubview.h"

#include "diagram/ui/diagramui.h"
#include "familysearch/ui/familysearchui.h"
#include "focus/ui/focusui.h"
#include "import/ui/importui.h"
#include "language/packs/languageui.h"
#include "map/ui/mapui.h"
#include "media/ui/mediaui.h"
#include "model/ui/modelui.h"
#include "plugins/host/pluginsui.h"
#include "prefs/ui/prefsui.h"
#include "projects/ui/projectsui.h"
#include "propbox/propboxui.h"
#include "query/ui/queryui.h"
#include "recordlists/ui/recordlistsui.h"
#include "recordlists/ui/selectordlg.h"
#include "records/ui/recordtoolsui.h"
#include "report/ui/reportui.h"
#include "richtext/edit/richtextui.h"
#include "sources/ui/srctemplateui.h"
#include "updates/ui/updatesui.h"
#include "websearch/ui/websearchui.h"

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
             InstallHowRelatedGraph();
         }},
        {"focus", RegisterFocusUi},
        {"propbox", RegisterPropBoxUi},
        {"diagram", RegisterDiagramUi},
        // -- chart files: View > Charts > Saved Charts... --
        {"diagram charts",
         [](CAppCommandRegistry &r) {
             r.AddCommand(CommandId::ChartSavedCharts, r.IfDataOpen([] { CSubViewRelTree::OpenSavedCharts(); }),
                          r.WhenDataOpen());
             // The shipped diagram types, each on the root the user picks.
             const struct { int id; const char *type; } types[] = {
                 {CommandId::ChartWaterfall, "Waterfall"},
                 {CommandId::ChartEveryone, "Everyone"},
                 {CommandId::ChartAllRelativesIndirect, "All Relatives + Indirect Relatives"}};
             for (const auto &t : types)
                 r.AddCommand(t.id, r.IfDataOpen([&r, type = QString::fromLatin1(t.type)] {
                                  if (r.App() && !r.App()->OpenDiagramType(type, false))
                                      UtMessageBox(r.MainWindow(),
                                                   QStringLiteral("The %1 diagram type is not installed.").arg(type));
                              }),
                              r.WhenDataOpen());
             // Pedigree and fan charts, each from its dialog.
             r.AddCommand(CommandId::ChartPedigree, r.IfDataOpen([] { CSubViewRelTree::OpenPedigreeChart(); }),
                          r.WhenDataOpen());
             r.AddCommand(CommandId::ChartFan, r.IfDataOpen([] { CSubViewRelTree::OpenFanChart(); }),
                          r.WhenDataOpen());
         }},
        // -- end of chart files --
        {"media", RegisterMediaUi},
        {"query", RegisterQueryUi},
        {"sources", RegisterSourceTemplatesUi},
        {"report", RegisterReportUi},
        {"map", RegisterMapUi},
        {"websearch", RegisterWebSearchUi},
        {"prefs", RegisterPrefsUi},
        {"plugins", RegisterPluginsUi},
        {"language", RegisterLanguageUi},
        {"projects", [](CAppCommandRegistry &r) { RegisterProjectsUi(r, r.App()); }},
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
    // (map, websearch).
    CRecordsSubView::Register();
    CQuerySubView::Register();
    CReportSubView::Register();
    CSubViewRelTree::Register();
    CSubViewRelship::Register();
    CSubViewMedia::Register();
}
