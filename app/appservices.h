#pragma once

// What the application hands the model at start-up: the services the model
// reaches through hooks (folders, message boxes, preference values) and the
// copies of preference values that the model keeps for itself (date
// settings, name display).
//
// CQkApp::InitInstance calls ApplyPreferencesToModel right after the
// preferences are loaded and RegisterAppModelServices before the data model
// is built; ExitInstance calls UnregisterAppModelServices after the model is
// freed. Whoever changes preference values calls SaveAndApplyPreferences (or
// ApplyPreferencesToModel after its own CPrefs::Save) so that the model
// follows at once. UI thread only.

class CQkApp;

// Copies the preference values the model keeps into the model: the date
// settings (then the locale's defaults for what is unset; the preferences are
// saved when those changed something) and the name node's surname display.
void ApplyPreferencesToModel();
// The date-order preferences that follow the locale (an order out of range,
// a separator other than "/" or "."; "-" is how the locale's own is kept)
// taken from the locale again and saved with the preferences. Runs at
// start-up and when the main window is told that the system's settings
// changed. True when anything changed.
bool FollowLocaleDateDefaults();
// CPrefs::Save followed by ApplyPreferencesToModel.
void SaveAndApplyPreferences();

// Registers the application's services with the model: schema error
// reporter, custom-type hooks, fact-set folders and hooks, fact-type default
// templates, source and media services. app is the running application (not
// owned); the hooks ask it for folders and the open project.
void RegisterAppModelServices(CQkApp *app);
void UnregisterAppModelServices();
// The rich edit controls' sink (RegisterAppModelServices calls it).
void RegisterAppRichEditServices(CQkApp *app);
void UnregisterAppRichEditServices();
// The one modeless Note Window (app/richeditappservices.cpp): made on first
// use over the main window, bound to the field (CQkRichEditDlg::SetData) and
// shown; null when the binding was refused (Cancel of its keep-changes
// question, or not a rich-text field).
class CDataNode;
class CQkRichEditDlg;
CQkRichEditDlg *OpenRichEditDlg(CQkApp *app, CDataNode *node, int typeA, int typeB, bool newResearchNote);
// Unbinds and closes it, asking about unapplied edits; false on Cancel.
bool CloseRichEditDlg();
// The Note Window while it is open (null before, and while it closes).
CQkRichEditDlg *GetRichEditDlg();
// The report engine's citation texts and the report factory's questions in
// open modes 1 and 2 (report/ui/reportservices.h): RegisterAppModelServices
// installs them.

// Loads the ANSEL tables (asm.dat, asm2.dat) from the installation's
// "Program" folder when they are there; otherwise, or when they are damaged,
// the built-in tables stay in use. True when the files were loaded.
bool LoadInstalledAnselTables(const QString &folder);

// Registers the application's services with the control kit (folders, the
// change broadcast, the folder of the kit's pictures). InitInstance calls it
// before the preferences load (they read the user's colours); ExitInstance
// calls UnregisterAppUiServices after the preferences are released, which
// also frees the cached brushes and fonts.
void RegisterAppUiServices(CQkApp *app);
void UnregisterAppUiServices();

// Wiring of the plugin host, the language engine and the import dispatch to
// the application: their host sinks (folders, main windows, result sets, help),
// the language packs' script factory, the report languages, the plugin-run
// window with its Stop button, and the commit broadcast that drops deleted
// records from live script objects.
class CQkApp;
class QWidget;

void RegisterAppPluginServices(CQkApp *app);
// At exit: ends the current language engine, frees the installed-plugin list
// and removes the registrations.
void UnregisterAppPluginServices();
