#pragma once

// The script debugger's engine side: the interface the plugin editor window
// implements (CQkLuaDebug), the line hook a run from the editor installs
// (DebugHook), the call stack and variable listings of a paused script, the
// value formatting of the variables pane and the capture of the script's
// printed output.
//
// Everything runs on the user-interface thread. While the script is paused,
// the hook sits in CQkLuaDebug::OnBreak (the window runs a nested event loop
// there); while it runs, the hook calls CQkLuaDebug::Poll on every line event
// on which it does not stop.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct lua_State;
struct lua_Debug;

// Pending debugger commands.
enum ScriptDebugCommand : int {
    kDbgNone = 0,
    kDbgGo = 1,
    kDbgStepInto = 2,
    kDbgStepOver = 3,
    kDbgStepOut = 4,
    kDbgStop = 6,
};

// Type bits of the variable listings' masks.
enum ScriptTypeBit : int {
    kDbgTypeNil = 1 << 0,
    kDbgTypeBoolean = 1 << 1,
    kDbgTypeLightUserdata = 1 << 2,
    kDbgTypeNumber = 1 << 3,
    kDbgTypeString = 1 << 4,
    kDbgTypeTable = 1 << 5,
    kDbgTypeFunction = 1 << 6,
    kDbgTypeUserdata = 1 << 7,
    kDbgTypeThread = 1 << 8,
};
inline constexpr int kDbgDefaultLocalMask = 511;
inline constexpr int kDbgDefaultGlobalMask = 155;
// The error a Stop Debugging command ends the script with.
inline constexpr char kUserStoppedDebugging[] = "User stopped debugging";

class CQkLuaDebug
{
public:
    virtual ~CQkLuaDebug() = default;
    // The script stopped at line (0-based, -1 outside the script); returns
    // when pendingCommand says how to go on.
    virtual void OnBreak(int line) = 0;
    // Called on every line event on which the script does not stop; true
    // when a break was requested meanwhile.
    virtual bool Poll() = 0;
    // A line for the output pane (a warning of the run), in order with what
    // the script printed; the line ends with its line feed.
    virtual void WriteOutput(const QString &text) { Q_UNUSED(text); }

    // Puts the state of a new run in place (running true).
    void ResetDebugState(bool runningNow);
    bool IsBreakpoint(int line) const;
    // Adds or removes a breakpoint (kept ascending, without duplicates).
    void ToggleBreakpointLine(int line);

    int localMask = kDbgDefaultLocalMask;
    int globalMask = kDbgDefaultGlobalMask;
    bool hideVersion = true;
    QList<int> breakpoints;   // 0-based lines, ascending
    int pendingCommand = kDbgNone;
    lua_State *pausedState = nullptr;
    int currentLine = -1;
    int callDepth = 0;
    int targetDepth = 1;
    QByteArray scriptSource;
    bool running = false;
    bool breakRequested = false;
    bool stoppedByUser = false;
    bool inScript = true;
    bool sourceKnown = false;   // inScript holds for the running function
};

// The hook of a run under the debugger (call, return and line events),
// installed by ExecutePluginScript when it is given an editor.
void DebugHook(lua_State *L, lua_Debug *ar);

// ---- the paused script ----

// The call stack, innermost first: "name", "main", "?", or "[module] name"
// for levels of other chunks. levels receives each entry's level.
QStringList DbgFillCallStack(const CQkLuaDebug &debug, QList<int> *levels = nullptr);

// One row of the variables pane.
struct ScriptVariableRow
{
    QString name;
    QString objectName;
    QString scope;   // "local", "upvalue", "global"
    QString value;
    int typeCode = 0;   // the Lua type (LUA_T...); item pointers etc. add their kind * 16
    int index = 0;      // the local/upvalue number or the global's place in the walk
};
QList<ScriptVariableRow> DbgListLocals(const CQkLuaDebug &debug, int level);
QList<ScriptVariableRow> DbgListUpvalues(const CQkLuaDebug &debug, int level);
QList<ScriptVariableRow> DbgListGlobals(const CQkLuaDebug &debug);
// The locals, upvalues and globals of a level together.
QList<ScriptVariableRow> DbgListVariables(const CQkLuaDebug &debug, int level);
// The tree text of one variable ("name => (table #2)\r\n\t[1] => 10\r\n..."),
// expanded to 10 levels; empty when it cannot be found.
QString DbgDumpVariable(const CQkLuaDebug &debug, int index, const QString &scope, int level);

// The text of the value at index. Single mode: false when the value's type
// is not in mask; asKey gives the key form ("[2]", bare strings). Whole
// numbers are written in full (64-bit).
bool FormatScriptValue(lua_State *L, int index, int mask, bool asKey, QString *text, QString *objectName = nullptr,
                       int *typeCode = nullptr);
// Tree mode: appends "<tabs>key (object) => value\r\n" and the entries of a
// table below it, to maxDepth levels; a table that contains itself is
// marked " (see previous)" and not expanded again.
void FormatScriptValueTree(lua_State *L, int index, const QString &key, int maxDepth, QString *out);

// ---- captured output ----

// The file the printed output of scripts run under the debugger goes to
// (empty until the first such run).
const QString &ScriptCaptureFile();
// Makes the capture file when there is none; false when it cannot be made.
bool EnsureScriptCaptureFile();
// Sends the state's print, io.write and io.stdout to the capture file.
bool RedirectScriptOutput(lua_State *L);
// Deletes the capture file (at exit).
void CloseCaptureFile();
// The tidy form of a run's error: the chunk name in front ("[string
// "<path>"]:" or "<path>:") is taken off and "Line " put before a line
// number; line receives that number (0 when none).
QString TidyScriptError(const QString &error, const QString &chunkPath, int *line);
