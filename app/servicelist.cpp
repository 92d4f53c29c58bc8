#include "app/servicelist.h"

#include "app/appnamedlists.h"
#include "app/appservices.h"
#include "app/helpservice.h"
#include "app/prefswiring.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "app/recordhintwiring.h"
#include "app/srctemplatewiring.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utnetwait.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/ui/diagramui.h"
#include "familysearch/ui/fsimportdlg.h"
#include "hints/wdhostsink.h"
#include "import/importdispatch.h"
#include "language/packs/langfiles.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/extfact.h"
#include "model/records/linking.h"
#include "model/records/mediaobject.h"
#include "model/records/noterec.h"
#include "model/records/srcrec.h"
#include "model/relations/relcache.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "richtext/edit/richeditapp.h"
#include "model/tree/nodeclipboard.h"
#include "model/ui/modeldlgsink.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "plugins/host/pluginhost.h"
#include "prefs/prefssinks.h"
#include "projects/migration.h"
#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefsuisink.h"
#include "projects/ui/projecttasks.h"
#include "projects/ui/projecttasksapp.h"
#include "query/qklanguagetext.h"
#include "query/queryservices.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recordlistsui.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptlanguage.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiappsink.h"
#include "ui/uiservices.h"

namespace {

// ---- app: what the preferences store and the kit ask of the shell ----

CQkAppPrefsServices g_appPrefsSinks(nullptr);

void RegisterAppPreferencesServices()
{
    CQkApp *app = QkApp();
    RegisterAppUiServices(app);
    RegisterAppPrefsUi(app);
    g_appPrefsSinks.SetApp(app);
    SetPrefsHelpSink(&g_appPrefsSinks);
    SetPrefsProjectSink(&g_appPrefsSinks);
    SetPrefsTraceSink(&g_appPrefsSinks);
}

void UnregisterAppPreferencesServices()
{
    if (&GetPrefsTraceSink() == &g_appPrefsSinks)
        SetPrefsTraceSink(nullptr);
    if (&GetPrefsProjectSink() == &g_appPrefsSinks)
        SetPrefsProjectSink(nullptr);
    if (&GetPrefsHelpSink() == &g_appPrefsSinks)
        SetPrefsHelpSink(nullptr);
    g_appPrefsSinks.SetApp(nullptr);
    UnregisterAppUiServices();
    RegisterAppPrefsUi(nullptr);
}

std::vector<bool> AppPreferencesInPlace()
{
    return {SinkInPlace(GetUiAppSink, SetUiAppSink),
            SinkInPlace(GetModelDialogsSink, SetModelDialogsSink),
            SinkInPlace(GetPrefsUiSink, SetPrefsUiSink),
            SinkInPlace(GetFsUiSink, SetFsUiSink),
            SinkInPlace(GetPrefsHelpSink, SetPrefsHelpSink),
            SinkInPlace(GetPrefsProjectSink, SetPrefsProjectSink),
            SinkInPlace(GetPrefsTraceSink, SetPrefsTraceSink)};
}

// ---- app: what the model, the reports and the plugins ask of the shell ----

void RegisterAppModel() { RegisterAppModelServices(QkApp()); }

std::vector<bool> AppModelInPlace()
{
    return {SinkInPlace(GetSchemaErrorSink, SetSchemaErrorSink),
            SinkInPlace(GetRelSettingsSink, SetRelSettingsSink),
            SinkInPlace(GetTimelineSettingsSink, SetTimelineSettingsSink),
            SinkInPlace(GetDiagramSettingsSink, SetDiagramSettingsSink),
            SinkInPlace(GetCustomTypeSink, SetCustomTypeSink),
            SinkInPlace(GetCustomFlagUiSink, SetCustomFlagUiSink),
            SinkInPlace(GetFactSetFolderSink, SetFactSetFolderSink),
            SinkInPlace(GetFactSetChangeSink, SetFactSetChangeSink),
            SinkInPlace(GetFactTemplateDefaultsSink, SetFactTemplateDefaultsSink),
            SinkInPlace(GetSourceCitationSink, SetSourceCitationSink),
            SinkInPlace(GetIdleCommandSink, SetIdleCommandSink),
            SinkInPlace(GetRecordUiSink, SetRecordUiSink),
            SinkInPlace(GetMediaUiSink, SetMediaUiSink),
            SinkInPlace(GetNoteMarkupSink, SetNoteMarkupSink),
            SinkInPlace(GetMediaProjectSink, SetMediaProjectSink),
            SinkInPlace(GetRptFolderSink, SetRptFolderSink),
            SinkInPlace(GetRptOpenSink, SetRptOpenSink),
            SinkInPlace(GetPluginHostSink, SetPluginHostSink),
            SinkInPlace(GetLangHostSink, SetLangHostSink),
            SinkInPlace(GetImportHostSink, SetImportHostSink),
            SinkInPlace(GetRptLanguageSink, SetRptLanguageSink),
            SinkInPlace(GetQkLanguageTextSink, SetQkLanguageTextSink),
            SinkInPlace(GetRichEditAppSink, SetRichEditAppSink)};
}

// ---- once the record tree exists ----

void RegisterAppNamedListServices() { RegisterAppNamedLists(QkApp()); }

std::vector<bool> AppNamedListsInPlace()
{
    return {SinkInPlace(GetNamedListsSink, SetNamedListsSink),
            SinkInPlace(GetNamedListUiSink, SetNamedListUiSink),
            SinkInPlace(GetGedcomFileLoadSink, SetGedcomFileLoadSink),
            SinkInPlace(GetGedcomHeaderWriteSink, SetGedcomHeaderWriteSink)};
}

void RegisterProjectsUiServices() { RegisterProjectTasks(QkApp()); }

std::vector<bool> ProjectsUiInPlace() { return {SinkInPlace(GetProjectTasksSink, SetProjectTasksSink)}; }

// ---- once the main frame exists ----

void RegisterAppRecordHintServices()
{
    CQkApp *app = QkApp();
    RegisterAppRecordHints(app, app ? app->GetMainFrame() : nullptr);
}

std::vector<bool> AppRecordHintsInPlace() { return {SinkInPlace(GetWdHostSink, SetWdHostSink)}; }

// ---- the core's user interface ----

// ---- prefs/ui: the record lists' filter options ----

std::vector<bool> FilterOptionsInPlace()
{
    return {SinkInPlace(GetTreeGridFilterOptionsSink, SetTreeGridFilterOptionsSink)};
}

std::vector<bool> RecordListsUiInPlace()
{
    return {SinkInPlace(GetNodeClipboardSink, SetNodeClipboardSink)};
}

std::vector<bool> CoreUiInPlace()
{
    return {SinkInPlace(UtGetMessageSink, UtSetMessageSink), SinkInPlace(GetUtWaitSink, SetUtWaitSink)};
}

} // namespace

const std::vector<ServiceListEntry> &ServiceList()
{
    static const std::vector<ServiceListEntry> list = {
        {"core/ui: message boxes, wait window", ServiceStage::Core, UtInitMessageService,
         UtShutdownMessageService, CoreUiInPlace},
        {"ui: fonts and colours for the preferences", ServiceStage::Preferences, RegisterUiServices,
         UnregisterUiServices, UiServicesInPlace},
        {"app: the kit, the preferences and their dialogs", ServiceStage::Preferences,
         RegisterAppPreferencesServices, UnregisterAppPreferencesServices, AppPreferencesInPlace},
        {"app: the dialogs' help (F1 and Help buttons)", ServiceStage::Preferences, RegisterHelpServices,
         UnregisterHelpServices, [] { return std::vector<bool>{HelpServicesInstalled()}; }},
        {"prefs/ui: the filter bars' options dialog", ServiceStage::Preferences, RegisterFilterOptionsDialog,
         UnregisterFilterOptionsDialog, FilterOptionsInPlace},
        {"diagram/ui: the old diagram types' converter (definition files named on the command line)",
         ServiceStage::Preferences, RegisterOldDiagramConverter, UnregisterOldDiagramConverter,
         [] { return std::vector<bool>{HasOldDiagramConverter()}; }},
        {"app: the model, reports, plugins, languages, import", ServiceStage::Model, RegisterAppModel,
         UnregisterAppModelServices, AppModelInPlace},
        {"query: the template strings' evaluators", ServiceStage::Model, RegisterQueryServices,
         UnregisterQueryServices, QueryServicesInPlace},
        {"sources: template fields, source-data definitions, the Essentials offer", ServiceStage::Model,
         RegisterAppSourceTemplates, UnregisterAppSourceTemplates, AppSourceTemplatesInPlace},
        {"app: named lists", ServiceStage::Records, RegisterAppNamedListServices, UnregisterAppNamedLists,
         AppNamedListsInPlace},
        {"recordlists/ui: the node clipboard on the system clipboard, node colours", ServiceStage::Records,
         RegisterRecordListsServices, UnregisterRecordListsServices, RecordListsUiInPlace},
        {"projects/ui: the Project Window's tasks", ServiceStage::Records, RegisterProjectsUiServices,
         UnregisterProjectTasks, ProjectsUiInPlace},
        {"app: the record-hint client", ServiceStage::Frame, RegisterAppRecordHintServices,
         UnregisterAppRecordHints, AppRecordHintsInPlace},
    };
    return list;
}

void RegisterServices(ServiceStage stage)
{
    for (const ServiceListEntry &entry : ServiceList())
        if (entry.stage == stage)
            entry.registerServices();
}

void UnregisterServices(ServiceStage stage)
{
    const std::vector<ServiceListEntry> &list = ServiceList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->stage == stage)
            it->unregisterServices();
}
