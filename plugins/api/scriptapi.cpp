#include "plugins/api/scriptapi.h"

#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "core/codepage.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <lua.hpp>

#include <cstring>

namespace {

int g_scriptEditCount = 0;

// Undo step kind of a plugin's changes ("Plugin Updates").
constexpr int kPluginUndoKind = 49;

const char *ScriptTypeName(lua_State *L, int arg)
{
    if (luaL_getmetafield(L, arg, "__name") == LUA_TSTRING) {
        const char *name = lua_tostring(L, -1);
        lua_pop(L, 1);
        return name;   // the metatable keeps the string alive
    }
    if (lua_type(L, arg) == LUA_TLIGHTUSERDATA)
        return "light userdata";
    return luaL_typename(L, arg);
}

// The script library's argument error text, without raising it.
[[noreturn]] void RaiseArgError(lua_State *L, int arg, const QByteArray &extra)
{
    lua_Debug ar;
    QByteArray name = "?";
    if (lua_getstack(L, 0, &ar)) {
        lua_getinfo(L, "n", &ar);
        if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) {
            --arg;
            if (arg == 0)
                throw CScriptRaise{QByteArray("calling '") + (ar.name ? ar.name : "?") + "' on bad self (" + extra +
                                   ")"};
        }
        if (ar.name)
            name = ar.name;
    }
    throw CScriptRaise{"bad argument #" + QByteArray::number(arg) + " to '" + name + "' (" + extra + ")"};
}

[[noreturn]] void RaiseTypeError(lua_State *L, int arg, const char *expected)
{
    RaiseArgError(L, arg, QByteArray(expected) + " expected, got " + ScriptTypeName(L, arg));
}

void *CheckKind(lua_State *L, int arg, const char *kind)
{
    void *p = luaL_testudata(L, arg, kind);
    if (!p)
        RaiseTypeError(L, arg, kind);
    return *static_cast<void **>(p);
}

const char *MethodPrefix(const char *kind)
{
    if (std::strcmp(kind, kScriptItemKind) == 0)
        return "ptr:";
    if (std::strcmp(kind, kScriptDateKind) == 0)
        return "date:";
    if (std::strcmp(kind, kScriptDatePointKind) == 0)
        return "datepoint:";
    if (std::strcmp(kind, kScriptRichTextKind) == 0)
        return "richtext:";
    if (std::strcmp(kind, kScriptSectionKind) == 0)
        return "section:";
    return nullptr;
}

} // namespace

int ScriptCallGuarded(lua_State *L, ScriptFn body)
{
    bool failed = false;
    int results = 0;
    try {
        results = body(L);
    } catch (const CScriptRaise &raise) {
        lua_pushlstring(L, raise.message.constData(), size_t(raise.message.size()));
        failed = true;
    } catch (...) {
        lua_pushstring(L, kScriptErrFailed);
        failed = true;
    }
    if (failed) {
        // Only the message is on the stack now: no C++ object lives in this
        // frame, so the library's longjmp may leave it.
        luaL_where(L, 1);
        lua_rotate(L, -2, 1);
        lua_concat(L, 2);
        return lua_error(L);
    }
    return results;
}

void RegisterScriptApi(lua_State *L)
{
    static const char *const kinds[] = {kScriptItemKind, kScriptDatePointKind, kScriptDateKind,
                                        kScriptAgeKind, kScriptRichTextKind,
                                        kScriptSectionKind};
    for (const char *kind : kinds) {
        luaL_newmetatable(L, kind);
        lua_pushstring(L, "__gc");
        lua_pushcclosure(L, ScriptFreeFunction(kind), 0);
        lua_settable(L, -3);
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        for (const ScriptFunctionEntry *m = ScriptMethodTable(kind); m && m->name; ++m) {
            lua_pushcclosure(L, m->entry, 0);
            lua_setfield(L, -2, m->name);
        }
        lua_pop(L, 1);
    }
    for (const ScriptFunctionEntry *f = ScriptFunctionTable(); f->name; ++f) {
        lua_pushcclosure(L, f->entry, 0);
        lua_setglobal(L, f->name);
    }
}

QString ScriptErrorText(ScriptFn raiser, const char *message, int argument, const QString &detail)
{
    QString name;
    for (const ScriptFunctionEntry *f = ScriptFunctionTable(); f->name && name.isEmpty(); ++f) {
        if (f->body == raiser)
            name = QString::fromLatin1(f->name);
    }
    static const char *const methodKinds[] = {kScriptItemKind, kScriptDateKind, kScriptDatePointKind,
                                              kScriptRichTextKind, kScriptSectionKind};
    for (const char *kind : methodKinds) {
        if (!name.isEmpty())
            break;
        for (const ScriptFunctionEntry *m = ScriptMethodTable(kind); m && m->name; ++m) {
            if (m->body == raiser) {
                name = QString::fromLatin1(MethodPrefix(kind)) + QString::fromLatin1(m->name);
                break;
            }
        }
    }
    QString text = name;
    if (!text.isEmpty())
        text += QStringLiteral(" - ");
    text += QString::fromLatin1(message);
    if (!detail.isEmpty())
        text += QStringLiteral(" - ") + detail;
    if (argument > 0)
        text += QStringLiteral(" (%1)").arg(argument);
    return text;
}

void RaiseScriptError(ScriptFn raiser, const char *message, int argument, const QString &detail)
{
    throw CScriptRaise{UtUnicodeToAnsi(ScriptErrorText(raiser, message, argument, detail))};
}

void RaiseScriptText(const QByteArray &message) { throw CScriptRaise{message}; }

void RaiseScriptTypeError(lua_State *L, int arg, const char *expected) { RaiseTypeError(L, arg, expected); }

void WarnScript(lua_State *L, ScriptFn raiser, const char *message, const QString &detail)
{
    ScriptPlugin(L).WriteWarning(ScriptErrorText(raiser, message, 0, detail));
}

CQkPlugin &ScriptPlugin(lua_State *L)
{
    CQkPlugin *first = FirstPlugin();
    if (first && first->state == L)
        return *first;
    CQkPlugin *plugin = FindPluginByState(L);
    if (!plugin)
        RaiseScriptText(kScriptErrSystem);
    return *plugin;
}

void CheckArgCount(lua_State *L, ScriptFn raiser, int minimum, int maximum)
{
    const int count = lua_gettop(L);
    if (count < minimum || count > maximum)
        RaiseScriptError(raiser, kScriptErrArgCount);
}

CScriptItemPtr *CheckItemPtrArg(lua_State *L, int arg)
{
    return static_cast<CScriptItemPtr *>(CheckKind(L, arg, kScriptItemKind));
}

CDataNode *CheckItemArg(lua_State *L, int arg)
{
    CScriptItemPtr *item = CheckItemPtrArg(L, arg);
    if (!item || !item->node || item->node->IsDeleted())
        return nullptr;
    return item->node;
}

DTDate *CheckDatePointArg(lua_State *L, int arg)
{
    return static_cast<DTDate *>(CheckKind(L, arg, kScriptDatePointKind));
}
CDateNode *CheckDateArg(lua_State *L, int arg)
{
    return static_cast<CDateNode *>(CheckKind(L, arg, kScriptDateKind));
}
CAgeNode *CheckAgeArg(lua_State *L, int arg)
{
    return static_cast<CAgeNode *>(CheckKind(L, arg, kScriptAgeKind));
}
CScriptRichText *CheckRichTextArg(lua_State *L, int arg)
{
    return static_cast<CScriptRichText *>(CheckKind(L, arg, kScriptRichTextKind));
}
CScriptSection *CheckSectionArg(lua_State *L, int arg)
{
    return static_cast<CScriptSection *>(CheckKind(L, arg, kScriptSectionKind));
}

long long CheckScriptInteger(lua_State *L, int arg)
{
    int isNumber = 0;
    const lua_Integer value = lua_tointegerx(L, arg, &isNumber);
    if (!isNumber) {
        if (lua_isnumber(L, arg))
            RaiseArgError(L, arg, "number has no integer representation");
        RaiseTypeError(L, arg, "number");
    }
    return value;
}

bool ScriptBytesToText(const QByteArray &bytes, int encoding, QString *out)
{
    if (encoding == CQkPlugin::kUtf8) {
        *out = QString::fromUtf8(bytes);
        return true;
    }
    *out = UtAnsiToUnicode(bytes);
    return true;
}

QByteArray ScriptTextToBytes(const QString &text, int encoding, bool *lossy)
{
    if (lossy)
        *lossy = false;
    if (encoding == CQkPlugin::kUtf8)
        return text.toUtf8();
    return UtUnicodeToAnsi(text, lossy);
}

QString CheckScriptString(lua_State *L, int arg)
{
    size_t length = 0;
    const char *bytes = lua_type(L, arg) == LUA_TSTRING || lua_type(L, arg) == LUA_TNUMBER
                            ? lua_tolstring(L, arg, &length)
                            : nullptr;
    if (!bytes)
        RaiseTypeError(L, arg, "string");
    QString text;
    if (!ScriptBytesToText(QByteArray(bytes, qsizetype(length)), ScriptPlugin(L).encoding, &text))
        RaiseScriptText(kScriptErrConversion);
    return text;
}

QString ToScriptString(lua_State *L, int arg, bool *isNull)
{
    const int type = lua_type(L, arg);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        if (isNull)
            *isNull = true;
        return QString();
    }
    if (isNull)
        *isNull = false;
    size_t length = 0;
    const char *bytes = lua_tolstring(L, arg, &length);
    QString text;
    if (!ScriptBytesToText(QByteArray(bytes, qsizetype(length)), ScriptPlugin(L).encoding, &text))
        RaiseScriptText(kScriptErrConversion);
    return text;
}

void PushScriptString(lua_State *L, const QString &text)
{
    CQkPlugin &plugin = ScriptPlugin(L);
    bool lossy = false;
    const QByteArray bytes = ScriptTextToBytes(text, plugin.encoding, &lossy);
    if (lossy)
        plugin.accentLoss = true;
    lua_pushlstring(L, bytes.constData(), size_t(bytes.size()));
}

void CheckScriptWritable(lua_State *L, ScriptFn raiser)
{
    if (ScriptPlugin(L).readOnly)
        RaiseScriptError(raiser, kScriptErrReadOnly);
}

void BeginScriptEdit()
{
    if (g_scriptEditCount++ == 0)
        CUndoLog::BeginStep(kPluginUndoKind, 0);
}

void CommitScriptEdits()
{
    if (CUndoLog::HasPendingChanges()) {
        PurgeResultSetsAll();
        CDataNode::BroadcastAndCommit();
    }
}

void ResetScriptEditCount() { g_scriptEditCount = 0; }
int CurrentScriptEditCount() { return g_scriptEditCount; }
