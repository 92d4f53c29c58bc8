// One run of a plugin from start to end: the checks, the run marks, loading
// and calling the chunk, the undo step of its data changes, closing the state
// and telling the user, with the offer to roll back a failed run's changes.

#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/qkluadebug.h"
#include "plugins/host/qkplugin.h"

#include "plugins/api/scriptapi.h"

#include "core/startup.h"
#include "core/uterror.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <lua.hpp>

#include <atomic>

namespace {

CPluginHostSink g_defaultPluginHostSink;
CPluginHostSink *g_pluginHostSink = nullptr;

QString g_runningPluginPath;
void *g_runningPluginEditor = nullptr;
void *g_activeScriptDebugger = nullptr;

std::atomic<bool> g_stopRequested{false};
QElapsedTimer g_responsiveClock;

const char kAccentWarning[] = "Plugin may have failed to handle accent characters correctly.";
const char kPluginErrorCaption[] = "Plugin Error";

// How often (in VM instructions) the stop hook looks at the clock and the flag.
constexpr int kStopHookCount = 1000;
constexpr int kResponsiveMs = 50;

void CallEnableMainWindows(bool enable)
{
    try {
        GetPluginHostSink().EnableMainWindows(enable);
    } catch (...) {
    }
}

void CallKeepResponsive()
{
    try {
        GetPluginHostSink().KeepResponsive();
    } catch (...) {
    }
}

// A call into a script outside a run (a language pack's function, a report
// plugin's entry function): quick calls run untouched; one still running
// after kQuietMs disables the main windows as a run does (so events can be
// served without anything re-entering the script) and from then on is
// treated as a run: kept responsive, with the running window and its Stop.
constexpr qint64 kQuietMs = 1000;

struct ProtectedCall
{
    QElapsedTimer clock;
    bool windowsDisabled = false;
};
ProtectedCall *g_protectedCall = nullptr;

// The instruction hook of an ordinary run: keeps the program responsive and
// ends the script when the user asked to stop it. No C++ object lives in this
// frame when it raises the error.
void PluginStopHook(lua_State *L, lua_Debug *)
{
    if (g_protectedCall && !g_protectedCall->windowsDisabled) {
        if (g_protectedCall->clock.elapsed() < kQuietMs)
            return;
        g_protectedCall->windowsDisabled = true;
        CallEnableMainWindows(false);
        g_responsiveClock.start();
    }
    if (!g_stopRequested.load() && g_responsiveClock.isValid() && g_responsiveClock.elapsed() >= kResponsiveMs) {
        CallKeepResponsive();
        g_responsiveClock.restart();
    }
    if (g_stopRequested.load()) {
        if (CQkPlugin *plugin = FindPluginByState(L))
            plugin->userCancelled = true;
        lua_pushstring(L, kPluginStoppedText);
        lua_error(L);
    }
}

const char *ScriptChunkReader(lua_State *L, void *data, size_t *size)
{
    auto *plugin = static_cast<CQkPlugin *>(data);
    if (!plugin || plugin->state != L)
        plugin = FindPluginByState(L);
    if (!plugin) {
        *size = 0;
        return nullptr;
    }
    return plugin->ReadChunk(size);
}

// UtAppendUnlessPunctuated: "." unless the text ends with punctuation.
void AppendStopUnlessPunctuated(QString &text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    static const QString punctuation = QStringLiteral("\n\r!,.:;>?");
    if (text.isEmpty() || !punctuation.contains(text.back()))
        text += u'.';
}

} // namespace

void CPluginHostSink::OpenResultSet(CQkResultSet *resultSet) { delete resultSet; }

void CPluginHostSink::KeepResponsive()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void SetPluginHostSink(CPluginHostSink *sink) { g_pluginHostSink = sink; }
CPluginHostSink &GetPluginHostSink() { return g_pluginHostSink ? *g_pluginHostSink : g_defaultPluginHostSink; }

const QString &RunningPluginPath() { return g_runningPluginPath; }
void *RunningPluginEditor() { return g_runningPluginEditor; }
void *ActiveScriptDebugger() { return g_activeScriptDebugger; }
int ScriptEditCount() { return CurrentScriptEditCount(); }

void RequestPluginStop() { g_stopRequested.store(true); }
bool IsPluginStopRequested() { return g_stopRequested.load(); }
bool IsPluginStopPending()
{
    return g_stopRequested.load() && (g_protectedCall || !g_runningPluginPath.isEmpty());
}

int PluginProtectedCall(lua_State *L, int arguments, int results)
{
    // Inside a run (or a call already watched) the hook is in place; the
    // windows belong to the user-interface thread.
    const bool uiThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (g_protectedCall || lua_gethook(L) == PluginStopHook || !uiThread)
        return lua_pcall(L, arguments, results, 0);
    ProtectedCall call;
    call.clock.start();
    const bool outsideRun = g_runningPluginPath.isEmpty();
    if (outsideRun)
        g_stopRequested.store(false);
    g_protectedCall = &call;
    lua_sethook(L, PluginStopHook, LUA_MASKCOUNT, kStopHookCount);
    int status = LUA_ERRRUN;
    try {
        status = lua_pcall(L, arguments, results, 0);
    } catch (...) {
        status = LUA_ERRRUN;
        lua_pushstring(L, Lindorel::kProblemOccurredText);
    }
    lua_sethook(L, nullptr, 0, 0);
    g_protectedCall = nullptr;
    if (call.windowsDisabled) {
        g_responsiveClock.invalidate();
        CallEnableMainWindows(true);
    }
    if (outsideRun)
        g_stopRequested.store(false);
    return status;
}

// ---- loading and calling ----

bool CQkPlugin::LoadScript(const QString &path, QString &error)
{
    if (loaded)
        return true;
    try {
        chunkPath = path;
        const QByteArray chunkName = path.toUtf8();
        const int status = lua_load(state, ScriptChunkReader, this, chunkName.constData(), textOnly ? "t" : nullptr);
        if (status == LUA_OK) {
            loaded = true;
            return true;
        }
        switch (status) {
        case LUA_ERRSYNTAX: error = QStringLiteral("load failed - syntax error during precompilation"); break;
        case LUA_ERRMEM: error = QStringLiteral("load failed - memory allocation error"); break;
        case LUA_ERRGCMM: error = QStringLiteral("load failed - garbage collection error"); break;
        default: error = QStringLiteral("load failed - unknown error"); break;
        }
        return false;
    } catch (...) {
        return loaded;
    }
}

const char *CQkPlugin::ReadChunk(size_t *size)
{
    *size = 0;
    if (sourceRead || chunkPath.isEmpty())
        return nullptr;
    sourceRead = true;
    QFile file(chunkPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    source = file.readAll();
    if (source.isEmpty())
        return nullptr;
    if (source.size() > 2 && source.startsWith("\xEF\xBB\xBF")) {
        encoding = kUtf8;
        *size = size_t(source.size() - 3);
        return source.constData() + 3;
    }
    encoding = kAnsi;
    *size = size_t(source.size());
    return source.constData();
}

bool CQkPlugin::RunChunk()
{
    if (!state || !loaded)
        return false;
    int status = -1;
    try {
        status = lua_pcall(state, 0, LUA_MULTRET, 0);
    } catch (...) {
        status = -1;
    }
    Prefs::surnamesInUpperCase = savedSurnameCase;
    if (CQkResultSet *set = ResultSet(false)) {
        if (set->ColumnCount() == 0) {
            delete TakeResultSet();
        } else {
            if (set->name.isEmpty())
                set->name = QStringLiteral("Untitled");
            if (set->title.isEmpty() && set->subtitle.isEmpty())
                set->title = QStringLiteral("Untitled");
            set->destination = outputDestination;
        }
    }
    return status == LUA_OK;
}

bool CQkPlugin::RunChunkOnce()
{
    if (ran)
        return true;
    if (lua_pcall(state, 0, 0, 0) != LUA_OK)
        return false;
    ran = true;
    return true;
}

bool CQkPlugin::Prepare(QString &error)
{
    if (!state || scriptPath.isEmpty())
        return false;
    if (!loaded) {
        QString loadError;
        if (!LoadScript(scriptPath, loadError))
            return false;
    }
    if (!ran)
        RunChunkOnce();
    if (ran)
        return true;
    error = QStringLiteral("Plugin load failed");
    return false;
}

// ---- the run ----

bool ExecutePluginScript(CQkPlugin *plugin, void *parent, const QString &path, QString &error, int &undoSteps,
                         void *editor)
{
    error.clear();
    if (!plugin || !plugin->state)
        return false;
    undoSteps = 0;
    const quint32 stepMark = CUndoLog::GetStepCounter();
    CPluginHostSink &host = GetPluginHostSink();

    if (g_activeScriptDebugger || !g_runningPluginPath.isEmpty() || g_runningPluginEditor) {
        error = QStringLiteral("Error - script is still running.");
        return false;
    }
    if (!parent && !host.HasMainWindow()) {
        error = UtProblemText();
        return false;
    }
    if (!CUndoLog::IsRecording()) {
        error = QStringLiteral("Plugins cannot be run now.  Please close Lindorel and re-open it.");
        return false;
    }
    if (host.IsAutoCitationOn()) {
        error = QStringLiteral(
            "Plugins cannot be run while automatic source citations are enabled.  Please disable auto-citation and retry");
        return false;
    }
    // Edits made before the run are committed first, so that they do not
    // join the plugin's step.
    if (CUndoLog::HasPendingChanges() || !CDataNode::NoPendingDeletes())
        CDataNode::BroadcastAndCommit();

    bool ok = false;
    QString name;
    ResetScriptEditCount();
    g_stopRequested.store(false);
    host.EnableMainWindows(false);
    // From here every path, an exception included, ends the undo step, clears
    // the run marks and enables the windows again.
    try {
        if (editor) {
            plugin->editor = editor;
            g_runningPluginEditor = editor;
            // From the editor any plugin but a report plugin may change data.
            if (!IsReportPlugin(path))
                plugin->readOnly = false;
        }
        // The editor runs its text from a temporary file while the script's
        // own path stays the plugin file's: the running mark names the plugin
        // file, so its name, data file and report definition are those of a
        // run from the Tools menu.
        if (!editor || plugin->scriptPath.isEmpty())
            plugin->scriptPath = path;
        g_runningPluginPath = plugin->scriptPath.isEmpty() ? QStringLiteral("?") : plugin->scriptPath;
        name = QFileInfo(plugin->scriptPath).completeBaseName();
        host.PluginRunning(name, true);
        if (!editor) {
            g_responsiveClock.start();
            lua_sethook(plugin->state, PluginStopHook, LUA_MASKCOUNT, kStopHookCount);
        } else {
            // The editor's debugger takes every call, return and line event;
            // it keeps the program responsive itself (CQkLuaDebug::Poll).
            g_activeScriptDebugger = editor;
            if (plugin->debug) {
                lua_pushboolean(plugin->state, 1);
                lua_setglobal(plugin->state, "DEBUG_MODE");
            }
            lua_sethook(plugin->state, DebugHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
        }
        ok = plugin->LoadScript(path, error);
        if (ok)
            ok = plugin->RunChunk();
        if (!ok) {
            const int top = lua_gettop(plugin->state);
            if (top > 0 && (lua_type(plugin->state, -1) == LUA_TSTRING || lua_type(plugin->state, -1) == LUA_TNUMBER)) {
                size_t length = 0;
                const char *bytes = lua_tolstring(plugin->state, -1, &length);
                if (length > 0)
                    error = plugin->ToQString(QByteArray(bytes, qsizetype(length)));
            }
            if (error.isEmpty())
                error = UtProblemText();
            // A Stop met by the allocator ends the script with Lua's memory
            // error: the user asked to stop, so say that.
            if (plugin->userCancelled && plugin->memoryRefused)
                error = QString::fromLatin1(kPluginStoppedText);
        }
    } catch (...) {
        ok = false;
        if (error.isEmpty())
            error = UtProblemText();
    }
    try {
        plugin->CloseState();
    } catch (...) {
    }
    try {
        if (CurrentScriptEditCount() != 0) {
            CommitScriptEdits();
            CUndoLog::EndStep();
        }
    } catch (...) {
    }
    ResetScriptEditCount();
    g_activeScriptDebugger = nullptr;
    host.PluginRunning(name, false);
    g_runningPluginPath.clear();
    g_runningPluginEditor = nullptr;
    g_responsiveClock.invalidate();
    host.EnableMainWindows(true);
    undoSteps = CUndoLog::StepsSince(stepMark);
    return ok;
}

void RunPlugin(void *parent, const QString &path, const QString &extraModuleFolder, void *scriptOwner)
{
    if (path.isEmpty())
        return;
    auto plugin = std::make_unique<CQkPlugin>();
    plugin->extraModuleFolder = extraModuleFolder;
    plugin->ownerWindow = scriptOwner;
    if (!plugin->InitLuaState()) {
        UtCoreMessageBox(UtProblemText(), QString(), kMbOk, parent);
        return;
    }
    plugin->readOnly = false;
    QString error;
    int undoSteps = 0;
    const bool ok = ExecutePluginScript(plugin.get(), parent, path, error, undoSteps, nullptr);
    std::unique_ptr<CQkResultSet> resultSet(plugin->TakeResultSet());
    const bool accentLoss = plugin->accentLoss;
    const bool userCancelled = plugin->userCancelled;
    plugin.reset();

    CPluginHostSink &host = GetPluginHostSink();
    if (ok) {
        if (resultSet)
            host.OpenResultSet(resultSet.release());
        else
            host.FocusWindow(parent);
        if (accentLoss)
            UtCoreMessageBox(QStringLiteral("Plugin has completed.\r\n") + QLatin1String(kAccentWarning), QString(),
                             kMbOk, parent);
        return;
    }
    resultSet.reset();
    if (undoSteps <= 0) {
        if (userCancelled)
            return;
        QString text = error;
        AppendStopUnlessPunctuated(text);
        text += QStringLiteral("  No changes have been made to data records.");
        if (accentLoss)
            text += QStringLiteral("\r\n") + QLatin1String(kAccentWarning);
        UtCoreMessageBox(text, QLatin1String(kPluginErrorCaption), kMbOk | kMbIconError, parent);
        return;
    }
    QString text = QStringLiteral("An error has occurred - plugin failed to complete\r\n") + error;
    if (accentLoss)
        text += QStringLiteral("\r\n") + QLatin1String(kAccentWarning);
    AppendStopUnlessPunctuated(text);
    text += QStringLiteral("\r\n\r\nDo you wish to rollback (i.e. undo) all changes to data records made by this plugin?");
    if (UtCoreMessageBox(text, QLatin1String(kPluginErrorCaption), kMbYesNo | kMbIconError, parent) != kIdYes)
        return;
    for (int i = 0; i < undoSteps; ++i) {
        if (!CUndoLog::GetUndoText())
            break;
        CUndoLog::Undo();
    }
}
