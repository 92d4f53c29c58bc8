#pragma once

// The frame every script function and object method stands in: registration
// of the six object kinds and the global functions in a new state, argument
// checks, text conversion between the plugin's encoding and UTF-16, error
// texts, the edit bracket (one undo step for all of a run's data changes) and
// the commit before the user sees the data.
//
// Errors inside a script function are C++ exceptions (CScriptRaise) that the
// function's entry (ScriptEntry) turns into a Lua error only after every C++
// object of the function is gone: Lua unwinds with longjmp, which must never
// cross a C++ frame that holds objects. So script functions never call
// luaL_error or the luaL_check... family themselves; they use the checks here.
//
// Adding a function is one row of the function table (scripttable.cpp) and
// the function itself. UI thread only.

#include <QByteArray>
#include <QString>

struct lua_State;
class CDataNode;
class CDateNode;
class CQkPlugin;
class CAgeNode;
struct CScriptItemPtr;
struct CScriptRichText;
struct CScriptSection;
class DTDate;

using ScriptFn = int (*)(lua_State *);

// Metatable names of the six object kinds.
inline constexpr char kScriptItemKind[] = "qk.PITEM";
inline constexpr char kScriptDatePointKind[] = "qk.DATEPOINT";
inline constexpr char kScriptDateKind[] = "qk.DATE";
inline constexpr char kScriptAgeKind[] = "qk.AGE";
inline constexpr char kScriptRichTextKind[] = "qk.RICHTEXT";
inline constexpr char kScriptSectionKind[] = "qk.SECTION";

// Error texts.
inline constexpr char kScriptErrArgCount[] = "Invalid number of arguments";
inline constexpr char kScriptErrArgument[] = "Invalid argument";
inline constexpr char kScriptErrFailed[] = "Function failed to complete";
inline constexpr char kScriptErrReadOnly[] = "Function call not permitted.  Plugin is read-only.";
inline constexpr char kScriptErrRichSyntax[] = "One or more syntax errors in rich text";
inline constexpr char kScriptErrConversion[] = "String conversion failed";
inline constexpr char kScriptErrSystem[] = "System error";

// Thrown inside a script function; its entry raises it as the script error.
struct CScriptRaise
{
    QByteArray message;
};

// The entry of every registered function: runs body, turning a CScriptRaise
// (or any other exception, as "Function failed to complete") into a Lua error
// once the body's objects are destroyed.
int ScriptCallGuarded(lua_State *L, ScriptFn body);
template <ScriptFn F>
int ScriptEntry(lua_State *L)
{
    return ScriptCallGuarded(L, F);
}

struct ScriptFunctionEntry
{
    const char *name;   // null ends a table
    ScriptFn entry;     // registered (ScriptEntry<body>)
    ScriptFn body;      // looked up by RaiseScriptError
};
#define QK_SCRIPT_FN(name, fn) ScriptFunctionEntry{name, &ScriptEntry<fn>, fn}

// The tables (scripttable.cpp). Kinds: the metatable names above.
const ScriptFunctionEntry *ScriptFunctionTable();
const ScriptFunctionEntry *ScriptMethodTable(const char *kind);
// The "__gc" function of a kind.
ScriptFn ScriptFreeFunction(const char *kind);

// Registers the object kinds and the global functions in a new state.
void RegisterScriptApi(lua_State *L);

// The error text: the raiser's name (by its table; "ptr:", "date:",
// "datepoint:", "richtext:", "section:" for methods; age methods have none),
// " - ", the message, " - " and the detail, " (n)" for an argument number.
QString ScriptErrorText(ScriptFn raiser, const char *message, int argument = 0, const QString &detail = QString());
[[noreturn]] void RaiseScriptError(ScriptFn raiser, const char *message, int argument = 0,
                                   const QString &detail = QString());
// The warning form: the run goes on; debugging in the editor writes it out.
void WarnScript(lua_State *L, ScriptFn raiser, const char *message, const QString &detail = QString());
// A bare message (no function name), as "String conversion failed".
[[noreturn]] void RaiseScriptText(const QByteArray &message);

// The script library's argument type error ("bad argument #2 to 'f' (table expected, got nil)").
[[noreturn]] void RaiseScriptTypeError(lua_State *L, int arg, const char *expected);

// The plugin of the calling state; raises "System error" when none.
CQkPlugin &ScriptPlugin(lua_State *L);

// Argument checks; a wrong type raises the script library's own argument error text.
void CheckArgCount(lua_State *L, ScriptFn raiser, int minimum, int maximum);
CScriptItemPtr *CheckItemPtrArg(lua_State *L, int arg);
// The node of an item pointer; null for a null pointer or a deleted node.
CDataNode *CheckItemArg(lua_State *L, int arg);
DTDate *CheckDatePointArg(lua_State *L, int arg);
CDateNode *CheckDateArg(lua_State *L, int arg);
CAgeNode *CheckAgeArg(lua_State *L, int arg);
CScriptRichText *CheckRichTextArg(lua_State *L, int arg);
CScriptSection *CheckSectionArg(lua_State *L, int arg);
long long CheckScriptInteger(lua_State *L, int arg);
QString CheckScriptString(lua_State *L, int arg);
// Null (isNull set) when the value is neither a string nor a number.
QString ToScriptString(lua_State *L, int arg, bool *isNull = nullptr);
void PushScriptString(lua_State *L, const QString &text);

// Conversions with an encoding (CQkPlugin::kAnsi, kUtf8).
bool ScriptBytesToText(const QByteArray &bytes, int encoding, QString *out);
QByteArray ScriptTextToBytes(const QString &text, int encoding, bool *lossy);

// The edit bracket: data-changing functions call CheckScriptWritable (raises
// the read-only error) and then BeginScriptEdit, which opens the run's one
// undo step at the first change. The run ends the step.
void CheckScriptWritable(lua_State *L, ScriptFn raiser);
void BeginScriptEdit();
// Commits the changes so far (the step stays open) when it holds any.
void CommitScriptEdits();
void ResetScriptEditCount();
int CurrentScriptEditCount();
