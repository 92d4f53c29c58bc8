#pragma once

// Running a plugin: a Lua script file (".qk_lua") that reads and changes the
// open project's records through the script API, as one undoable step that
// can be rolled back when the script fails.
//
// RunPlugin is the ordinary entry (Tools menu, plugin manager, source page);
// ExecutePluginScript is the inner run. Every run happens on the UI thread
// with the main windows disabled (through CPluginHostSink); the run marks
// refuse a second run while one is under way. A run that goes on too long can
// be stopped by the user: RequestPluginStop (safe from any thread) makes the
// script's instruction hook raise an error at the next check, and the run
// ends as failed with the offer to roll back.

#include <QByteArray>
#include <QList>
#include <QString>

class CDataNode;
class CDateValue;
class CRichText;

class CQkPlugin;
class CQkResultSet;
struct lua_State;

// What the plugin host needs of the application (registered at start-up).
class CPluginHostSink
{
public:
    virtual ~CPluginHostSink() = default;
    // Application folders: 13 program plugins, 14 Lua folder, 35 plugins, 36
    // common "General". No trailing separator; empty when unknown.
    virtual QString AppFolder(int id) { return QString(); }
    virtual bool HasMainWindow() { return true; }
    // Disables (false) or enables again the main frame and the floating tool windows.
    virtual void EnableMainWindows(bool enable) {}
    virtual bool IsAutoCitationOn() { return false; }
    // Shows a plugin's result set in the Query or Media Window; takes ownership.
    virtual void OpenResultSet(CQkResultSet *resultSet);
    virtual void FocusWindow(void *window) {}
    // Called now and then while a script runs (at most every 50 ms): keeps the
    // program responsive (the default pumps the event loop) so that the user
    // can ask to stop the plugin.
    virtual void KeepResponsive();
    // The plugin manager's running mark.
    virtual void PluginRunning(const QString &name, bool running) {}
    // The main frame's window (a QWidget*), the owner of the scripts' dialogs; null without one.
    virtual void *MainWindowHandle() { return nullptr; }
    // The records selected in the active window, in its order (empty without a selection).
    virtual QList<CDataNode *> SelectedRecords() { return {}; }
    // The record the Property Box shows, or null.
    virtual CDataNode *PropertyBoxRecord() { return nullptr; }
    // Whether the open document has unsaved changes; projectOpen tells whether
    // a project (not a GEDCOM file) is open.
    virtual bool HasUnsavedChanges(bool *projectOpen)
    {
        if (projectOpen)
            *projectOpen = false;
        return false;
    }
    // The application's answers to the context keys of the open document:
    // "CI_PROJECT_NAME", "CI_PROJECT_FILE", "CI_GEDCOM_FILE",
    // "CI_PROJECT_PUBLIC_FOLDER", "CI_PROJECT_DATA_FOLDER", "CI_APP_MODE", and
    // "CI_PROJECT_PLUGIN_DATA_FOLDER" (the project's "Plugin Data" folder).
    virtual QString ContextInfo(const QString &key)
    {
        return key == QLatin1String("CI_APP_MODE") ? QStringLiteral("Gedcom Mode") : QString();
    }
    // Saves the open document; false when it was not saved.
    virtual bool SaveDocument() { return false; }

    // The scripts' modal windows. owner is a QWidget* (or null); without
    // windows each answers as cancelled.
    // The date assistant ("Date Entry Assistant") over date; true on OK with
    // the chosen date in date.
    virtual bool PromptForDate(void *owner, CDateValue &date) { return false; }
    // The rich text shown read-only with the caption.
    virtual void DisplayRichText(void *owner, const QString &caption, const CRichText &text) {}
    // The note editor over text; true on OK with the edited text in text.
    virtual bool PromptForRichText(void *owner, CRichText &text) { return false; }
    // Records of one kind (0-10) chosen by the user: one from the single-record
    // chooser when most is 1, else from the record selector (most -1: any
    // number). Empty when cancelled.
    virtual QList<CDataNode *> PromptForRecords(void *owner, int recordKind, int most) { return {}; }
    // The clipboard's data of a MIME type ("text/plain", "text/html"); false
    // when it holds none.
    virtual bool ClipboardData(const QString &mimeType, QByteArray *data) { return false; }
    // Opens a file or address with the desktop (UtShellExecute): true, or
    // false with the failure code (32 or less) and its text.
    virtual bool ShellExecute(const QString &file, const QString &parameters, const QString &folder,
                              const QString &verb, int showMode, int *code, QString *error)
    {
        *code = 31;
        *error = QStringLiteral("There is no application associated with the given file name extension.");
        return false;
    }
};
void SetPluginHostSink(CPluginHostSink *sink);   // not owned; null resets
CPluginHostSink &GetPluginHostSink();             // never null

// Run marks (process-wide; UI thread).
const QString &RunningPluginPath();
void *RunningPluginEditor();
void *ActiveScriptDebugger();
int ScriptEditCount();

// Runs a plugin and tells the user the outcome (errors, the rollback offer).
// parent owns the messages; extraModuleFolder may be empty. scriptOwner owns
// the script's own message boxes and dialogs (null: the main window); the
// plugin editor gives itself, so that they do not bring the main window
// over it.
void RunPlugin(void *parent, const QString &path, const QString &extraModuleFolder = QString(),
               void *scriptOwner = nullptr);

// The inner run: the plugin's state must exist. True when the script ran to
// its end. error is never empty after a failure past the state check;
// undoSteps is the number of undo steps begun during the run. editor, when
// given, is the CQkLuaDebug of the plugin editor running the script
// (qkluadebug.h): the run installs DebugHook instead of the stop hook, sets
// DEBUG_MODE when the plugin's debug flag is set, and keeps a script path
// set beforehand (the editor runs a temporary copy of its text).
bool ExecutePluginScript(CQkPlugin *plugin, void *parent, const QString &path, QString &error, int &undoSteps,
                         void *editor = nullptr);

// Asks the running script to stop (any thread). The request is cleared when a
// run starts.
void RequestPluginStop();
bool IsPluginStopRequested();
// lua_pcall of a script function outside a run (a language pack's function,
// a report plugin's entry function) under the run's stop hook: a call still
// running after a second disables the main windows as a run does, is kept
// responsive and shows the running window, whose Stop ends it with
// kPluginStoppedText as its error. The status of lua_pcall.
int PluginProtectedCall(lua_State *L, int arguments, int results);
// Text of the error a stopped script ends with.
inline constexpr char kPluginStoppedText[] = "Plugin stopped by the user";
// True while a Stop asked of a run (or of a watched call) is pending: the
// script states' allocator then refuses to grow, so a script busy in one
// long library call (string.rep, a concatenation) stops at its next
// allocation instead of the next instruction check.
bool IsPluginStopPending();

// Memory of one script state: every allocation of a plugin's (or language
// pack's) state goes through an allocator that refuses to grow it past this
// many bytes, so the script fails at once with Lua's "not enough memory"
// (512 MB unless set; 0 restores that). Process-wide; read when a state is made.
inline constexpr size_t kDefaultPluginMemoryLimit = size_t(512) << 20;
void SetPluginMemoryLimit(size_t bytes);
size_t PluginMemoryLimit();

// The Lua library: linked into the program, so "loading" only marks it in use.
bool LoadScriptLibrary();
void UnloadScriptLibrary();
bool IsScriptLibraryLoaded();
// The module search paths: script modules (package.path) and compiled modules (package.cpath).
void GetScriptSearchPaths(QString &path, QString &cpath);
// At exit.
void ShutdownPlugins();

// Registers the host's services with the libraries below it (the language
// packs' script factory); called once at start-up, undone by UnregisterPluginServices.
void RegisterPluginServices();
void UnregisterPluginServices();
