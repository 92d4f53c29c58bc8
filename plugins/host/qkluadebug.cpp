// The debugger's line hook, the listings of a paused script and the capture
// of its printed output.

#include "plugins/host/qkluadebug.h"

#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"

#include "model/dates/dtdate.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"
#include "richtext/richtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString g_captureFile;

enum HookAction { kHookContinue, kHookRaiseStop };

CQkLuaDebug *ActiveDebugger() { return static_cast<CQkLuaDebug *>(ActiveScriptDebugger()); }

// The work of one hook event; raising the error is left to the caller, so
// that no C++ object lives in a frame the error jumps over.
HookAction DebugEvent(lua_State *L, lua_Debug *ar)
{
    CQkLuaDebug *debug = ActiveDebugger();
    if (!debug)
        return kHookContinue;
    // The running function changes only through calls and returns (a caught
    // error returns through its pcall): its source is looked at again after
    // each, not on every line.
    switch (ar->event) {
    case LUA_HOOKCALL:
        ++debug->callDepth;
        debug->sourceKnown = false;
        return kHookContinue;
    case LUA_HOOKRET:
        --debug->callDepth;
        debug->sourceKnown = false;
        return kHookContinue;
    case LUA_HOOKLINE: break;
    default: return kHookContinue;
    }
    if (IsPluginStopRequested()) {
        debug->stoppedByUser = true;
        return kHookRaiseStop;
    }
    if (!debug->sourceKnown) {
        if (!lua_getinfo(L, "S", ar))
            return kHookContinue;
        const char *source = ar->source ? ar->source : "";
        if (debug->scriptSource.isEmpty())
            debug->scriptSource = source;
        debug->inScript = qstricmp(source, debug->scriptSource.constData()) == 0;
        debug->sourceKnown = true;
    }
    const bool breakRequested = debug->breakRequested;
    const bool inScript = debug->inScript;
    bool stop = breakRequested;
    bool poll = false;
    if (inScript) {
        debug->currentLine = ar->currentline - 1;
        if (!breakRequested) {
            if (debug->IsBreakpoint(debug->currentLine))
                stop = true;
            else {
                switch (debug->pendingCommand) {
                case kDbgGo: poll = true; break;
                case kDbgStepOver: (debug->callDepth > debug->targetDepth ? poll : stop) = true; break;
                case kDbgStepOut: (debug->callDepth >= debug->targetDepth ? poll : stop) = true; break;
                default: stop = true; break;
                }
            }
        }
    } else if (!breakRequested) {
        poll = true;
    }
    if (poll) {
        if (!debug->Poll())
            return kHookContinue;
        stop = true;
    }
    if (!stop)
        return kHookContinue;
    debug->breakRequested = false;
    debug->pausedState = L;
    debug->OnBreak(debug->currentLine);
    debug->pausedState = nullptr;
    debug->targetDepth = 1;
    switch (debug->pendingCommand) {
    case kDbgStepOver: debug->targetDepth = debug->callDepth; break;
    case kDbgStepOut: debug->targetDepth = debug->callDepth + (debug->inScript ? 0 : 1); break;
    case kDbgStop:
        debug->stoppedByUser = true;
        if (CQkPlugin *plugin = FindPluginByState(L))
            plugin->userCancelled = true;
        return kHookRaiseStop;
    default: break;
    }
    return kHookContinue;
}

QString ScriptText(lua_State *L, const char *bytes, size_t length)
{
    const QByteArray raw(bytes, qsizetype(length));
    if (CQkPlugin *plugin = FindPluginByState(L))
        return plugin->ToQString(raw);
    return QString::fromUtf8(raw);
}

// A whole number in full; other numbers without trailing zeros.
QString NumberText(lua_State *L, int index)
{
    if (lua_isinteger(L, index))
        return QString::number(qlonglong(lua_tointeger(L, index)));
    const double value = lua_tonumber(L, index);
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.2e18)
        return QString::number(qlonglong(value));
    QString text = QString::asprintf("%f", value);
    if (!std::isfinite(value))
        return QString::number(value);
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Whether the userdata at index has the metatable registered under kind.
bool HasKind(lua_State *L, int index, const char *kind)
{
    if (!lua_getmetatable(L, index))
        return false;
    lua_getfield(L, LUA_REGISTRYINDEX, kind);
    const bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

QString ItemPointerText(const CScriptItemPtr *item)
{
    if (!item)
        return QString();
    const CDataNode *node = item->node;
    if (!node || node->IsDeleted())
        return QStringLiteral("(null)");
    QString display;
    node->GetDisplayText(display, 1);
    if (node->IsRecord()) {
        const int kind = static_cast<const CRecordNode *>(node)->GetRecordKind();
        return QStringLiteral("%1: %2").arg(GetRecordKindName(kind, false, true), display);
    }
    if (node->IsLinkType()) {
        if (const CRecordNode *linked = node->GetLinkedRecord())
            return QStringLiteral("Link to %1 record (%2)")
                .arg(GetRecordKindName(linked->GetRecordKind(), false, true), display);
    }
    return display;
}

QString UserdataText(lua_State *L, int index, QString *objectName, int *typeCode)
{
    void *block = lua_touserdata(L, index);
    struct Kind
    {
        const char *kind;
        int code;
    };
    static const Kind kinds[] = {{kScriptItemKind, 1},    {kScriptDatePointKind, 2}, {kScriptDateKind, 3},
                                 {kScriptAgeKind, 4},     {kScriptRichTextKind, 5},  {kScriptSectionKind, 6}};
    for (const Kind &kind : kinds) {
        if (!HasKind(L, index, kind.kind))
            continue;
        if (typeCode)
            *typeCode += kind.code * 16;
        void *object = block ? *static_cast<void **>(block) : nullptr;
        switch (kind.code) {
        case 1:
            *objectName = QStringLiteral("item");
            return ItemPointerText(static_cast<CScriptItemPtr *>(object));
        case 2: {
            *objectName = QStringLiteral("datept");
            auto *date = static_cast<DTDate *>(object);
            return !date ? QString() : date->IsEmpty() ? QStringLiteral("(null)") : date->Format(0);
        }
        case 3: {
            *objectName = QStringLiteral("date");
            auto *date = static_cast<CDateNode *>(object);
            if (!date)
                return QString();
            if (date->IsEmpty())
                return QStringLiteral("(null)");
            QString text;
            date->GetDisplayText(text, 0);
            return text;
        }
        case 4: {
            *objectName = QStringLiteral("age");
            auto *age = static_cast<CAgeNode *>(object);
            if (!age)
                return QString();
            const QString text = ScriptAgeText(*age);
            return text.isEmpty() ? QStringLiteral("(null)") : text;
        }
        case 5: {
            const CRichText *text = object ? ScriptRichTextValue(static_cast<CScriptRichText *>(object)) : nullptr;
            *objectName = QStringLiteral("rich text");
            if (!text)
                return QString();
            *objectName += text->IsMarkup() ? QStringLiteral(" (rich)") : QStringLiteral(" (plain)");
            const QString plain = text->IsMarkup() ? text->text : text->GetPlainText();
            return plain.isEmpty() ? QStringLiteral("(empty)") : plain;
        }
        default: {
            *objectName = QStringLiteral("section");
            auto *section = static_cast<CScriptSection *>(object);
            if (!section)
                return QString();
            return section->section ? QStringLiteral("(...)") : QStringLiteral("(null)");
        }
        }
    }
    return QStringLiteral("(user data)");
}

int TypeBit(int type)
{
    switch (type) {
    case LUA_TNIL: return kDbgTypeNil;
    case LUA_TBOOLEAN: return kDbgTypeBoolean;
    case LUA_TLIGHTUSERDATA: return kDbgTypeLightUserdata;
    case LUA_TNUMBER: return kDbgTypeNumber;
    case LUA_TSTRING: return kDbgTypeString;
    case LUA_TTABLE: return kDbgTypeTable;
    case LUA_TFUNCTION: return kDbgTypeFunction;
    case LUA_TUSERDATA: return kDbgTypeUserdata;
    case LUA_TTHREAD: return kDbgTypeThread;
    default: return 0;
    }
}

void TreeLine(lua_State *L, int index, const QString &key, int indent, int maxDepth, QList<const void *> &parents,
              QString *out)
{
    index = lua_absindex(L, index);
    QString text;
    QString objectName;
    FormatScriptValue(L, index, 511, false, &text, &objectName);
    const bool table = lua_type(L, index) == LUA_TTABLE;
    const bool seen = table && parents.contains(lua_topointer(L, index));
    if (seen)
        text += QStringLiteral(" (see previous)");
    out->append(QString(indent, u'\t'));
    out->append(key);
    if (!objectName.isEmpty())
        out->append(QStringLiteral(" (") + objectName + u')');
    out->append(QStringLiteral(" => ") + text + QStringLiteral("\r\n"));
    if (!table || seen || indent >= maxDepth)
        return;
    parents.append(lua_topointer(L, index));
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        QString keyText;
        FormatScriptValue(L, -2, 511, true, &keyText);
        TreeLine(L, -1, keyText, indent + 1, maxDepth, parents, out);
        lua_pop(L, 1);
    }
    parents.removeLast();
}

// The name of a local or upvalue in the plugin's encoding ("ERROR!" when it cannot be read).
QString VariableName(lua_State *L, const char *name)
{
    if (!name)
        return QStringLiteral("ERROR!");
    return ScriptText(L, name, std::strlen(name));
}

bool AddRow(lua_State *L, const char *name, const QString &scope, int mask, int index, QList<ScriptVariableRow> &rows)
{
    ScriptVariableRow row;
    int type = 0;
    if (!FormatScriptValue(L, -1, mask, false, &row.value, &row.objectName, &type))
        return false;
    row.name = VariableName(L, name);
    row.scope = scope;
    row.typeCode = type;
    row.index = index;
    rows.append(row);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

void CQkLuaDebug::ResetDebugState(bool runningNow)
{
    pausedState = nullptr;
    currentLine = -1;
    callDepth = 0;
    targetDepth = 1;
    scriptSource.clear();
    running = runningNow;
    breakRequested = false;
    stoppedByUser = false;
    inScript = true;
    sourceKnown = false;
}

bool CQkLuaDebug::IsBreakpoint(int line) const
{
    return !breakpoints.isEmpty() && std::binary_search(breakpoints.cbegin(), breakpoints.cend(), line);
}

void CQkLuaDebug::ToggleBreakpointLine(int line)
{
    auto at = std::lower_bound(breakpoints.begin(), breakpoints.end(), line);
    if (at != breakpoints.end() && *at == line)
        breakpoints.erase(at);
    else
        breakpoints.insert(at, line);
}

void DebugHook(lua_State *L, lua_Debug *ar)
{
    HookAction action = kHookContinue;
    try {
        action = DebugEvent(L, ar);
    } catch (...) {
        action = kHookContinue;
    }
    if (action == kHookRaiseStop) {
        lua_pushstring(L, kUserStoppedDebugging);
        lua_error(L);
    }
}

QStringList DbgFillCallStack(const CQkLuaDebug &debug, QList<int> *levels)
{
    QStringList entries;
    if (levels)
        levels->clear();
    lua_State *L = debug.pausedState;
    if (!L)
        return entries;
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "nS", &ar);
        const QString name = ar.name ? QString::fromLocal8Bit(ar.name) : QString();
        QString entry;
        if (qstricmp(ar.source ? ar.source : "", debug.scriptSource.constData()) != 0) {
            entry = QStringLiteral("[") + QFileInfo(QString::fromLocal8Bit(ar.short_src)).completeBaseName() +
                    QStringLiteral("] ") + (name.isEmpty() ? QStringLiteral("?") : name);
        } else if (!name.isEmpty()) {
            entry = name;
        } else if (ar.what && qstricmp(ar.what, "main") == 0) {
            entry = QStringLiteral("main");
        } else {
            entry = QStringLiteral("?");
        }
        entries.append(entry);
        if (levels)
            levels->append(level);
    }
    return entries;
}

QList<ScriptVariableRow> DbgListLocals(const CQkLuaDebug &debug, int level)
{
    QList<ScriptVariableRow> rows;
    lua_State *L = debug.pausedState;
    lua_Debug ar;
    if (!L || !lua_getstack(L, level, &ar))
        return rows;
    const int top = lua_gettop(L);
    for (int n = 1;; ++n) {
        const char *name = lua_getlocal(L, &ar, n);
        if (!name)
            break;
        if (name[0] != '(') {
            try {
                AddRow(L, name, QStringLiteral("local"), debug.localMask, n, rows);
            } catch (...) {
            }
        }
        lua_settop(L, top);
    }
    return rows;
}

QList<ScriptVariableRow> DbgListUpvalues(const CQkLuaDebug &debug, int level)
{
    QList<ScriptVariableRow> rows;
    lua_State *L = debug.pausedState;
    lua_Debug ar;
    if (!L || !lua_getstack(L, level, &ar))
        return rows;
    const int top = lua_gettop(L);
    if (!lua_getinfo(L, "f", &ar)) {
        lua_settop(L, top);
        return rows;
    }
    const int function = lua_gettop(L);
    for (int n = 1;; ++n) {
        const char *name = lua_getupvalue(L, function, n);
        if (!name)
            break;
        try {
            AddRow(L, name, QStringLiteral("upvalue"), debug.localMask, n, rows);
        } catch (...) {
        }
        lua_settop(L, function);
    }
    lua_settop(L, top);
    return rows;
}

QList<ScriptVariableRow> DbgListGlobals(const CQkLuaDebug &debug)
{
    QList<ScriptVariableRow> rows;
    lua_State *L = debug.pausedState;
    if (!L)
        return rows;
    const int top = lua_gettop(L);
    lua_pushglobaltable(L);
    const int table = lua_gettop(L);
    lua_pushnil(L);
    int number = 0;
    while (lua_next(L, table) != 0) {
        ++number;
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
            lua_pushvalue(L, -2);
            const QByteArray name = lua_tostring(L, -1);
            lua_pop(L, 1);
            if (!(debug.hideVersion && name == "_VERSION")) {
                try {
                    AddRow(L, name.constData(), QStringLiteral("global"), debug.globalMask, number, rows);
                } catch (...) {
                }
            }
        }
        lua_settop(L, table + 1);   // keep the key
    }
    lua_settop(L, top);
    return rows;
}

QList<ScriptVariableRow> DbgListVariables(const CQkLuaDebug &debug, int level)
{
    return DbgListLocals(debug, level) + DbgListUpvalues(debug, level) + DbgListGlobals(debug);
}

QString DbgDumpVariable(const CQkLuaDebug &debug, int index, const QString &scope, int level)
{
    QString out;
    lua_State *L = debug.pausedState;
    if (!L)
        return out;
    const int top = lua_gettop(L);
    try {
        lua_Debug ar;
        if (scope.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0) {
            if (lua_getstack(L, level, &ar)) {
                if (const char *name = lua_getlocal(L, &ar, index)) {
                    if (name[0] != '(')
                        FormatScriptValueTree(L, -1, VariableName(L, name), 10, &out);
                }
            }
        } else if (scope.compare(QLatin1String("upvalue"), Qt::CaseInsensitive) == 0) {
            if (lua_getstack(L, level, &ar) && lua_getinfo(L, "f", &ar)) {
                if (const char *name = lua_getupvalue(L, -1, index))
                    FormatScriptValueTree(L, -1, VariableName(L, name), 10, &out);
            }
        } else {
            lua_pushglobaltable(L);
            const int table = lua_gettop(L);
            lua_pushnil(L);
            int number = 0;
            while (lua_next(L, table) != 0) {
                ++number;
                const int keyType = lua_type(L, -2);
                if (number == index && (keyType == LUA_TSTRING || keyType == LUA_TNUMBER)) {
                    lua_pushvalue(L, -2);
                    const QByteArray name = lua_tostring(L, -1);
                    lua_pop(L, 1);
                    if (!(debug.hideVersion && name == "_VERSION"))
                        FormatScriptValueTree(L, -1, VariableName(L, name.constData()), 10, &out);
                    break;
                }
                lua_settop(L, table + 1);
            }
        }
    } catch (...) {
    }
    lua_settop(L, top);
    return out;
}

bool FormatScriptValue(lua_State *L, int index, int mask, bool asKey, QString *text, QString *objectName, int *typeCode)
{
    index = lua_absindex(L, index);
    const int type = lua_type(L, index);
    if (!(TypeBit(type) & mask))
        return false;
    QString object;
    int code = type;
    QString value;
    switch (type) {
    case LUA_TNIL: value = QStringLiteral("(nil)"); break;
    case LUA_TBOOLEAN: value = lua_toboolean(L, index) ? QStringLiteral("true") : QStringLiteral("false"); break;
    case LUA_TLIGHTUSERDATA: value = QStringLiteral("(light user data)"); break;
    case LUA_TNUMBER:
        value = NumberText(L, index);
        if (asKey)
            value = u'[' + value + u']';
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char *bytes = lua_tolstring(L, index, &length);
        value = ScriptText(L, bytes, length);
        if (!asKey)
            value = u'"' + value + u'"';
        break;
    }
    case LUA_TTABLE: {
        const lua_Unsigned length = lua_rawlen(L, index);
        qint64 count = 0;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            ++count;
            lua_pop(L, 1);
        }
        if (length == 0)
            value = QStringLiteral("(table .%1)").arg(count);
        else if (qint64(length) == count)
            value = QStringLiteral("(table #%1)").arg(qulonglong(length));
        else
            value = QStringLiteral("(table #%1, .%2)").arg(qulonglong(length)).arg(count);
        break;
    }
    case LUA_TFUNCTION: value = QStringLiteral("(function)"); break;
    case LUA_TUSERDATA: value = UserdataText(L, index, &object, &code); break;
    case LUA_TTHREAD: value = QStringLiteral("(thread)"); break;
    default: break;
    }
    if (text)
        *text = value;
    if (objectName)
        *objectName = object;
    if (typeCode)
        *typeCode = code;
    return true;
}

void FormatScriptValueTree(lua_State *L, int index, const QString &key, int maxDepth, QString *out)
{
    QList<const void *> parents;
    const int top = lua_gettop(L);
    TreeLine(L, index, key, 0, maxDepth, parents, out);
    lua_settop(L, top);
}

// ---------------------------------------------------------------------------
// Captured output

const QString &ScriptCaptureFile() { return g_captureFile; }

bool EnsureScriptCaptureFile()
{
    if (!g_captureFile.isEmpty() && QFileInfo::exists(g_captureFile))
        return true;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~qkXXXXXX.txt"));
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    g_captureFile = file.fileName();
    return true;
}

bool RedirectScriptOutput(lua_State *L)
{
    if (!L || g_captureFile.isEmpty())
        return false;
    // print, io.write and io.stdout write to the capture file, unbuffered,
    // so that the editor reads each line as soon as it is written.
    static const char kRedirect[] =
        "local path = ...\n"
        "local f = io.open(path, 'ab')\n"
        "if not f then return false end\n"
        "f:setvbuf('no')\n"
        "io.output(f)\n"
        "io.stdout = f\n"
        "local tostring, select = tostring, select\n"
        "print = function(...)\n"
        "  local n = select('#', ...)\n"
        "  for i = 1, n do\n"
        "    if i > 1 then f:write('\\t') end\n"
        "    f:write(tostring((select(i, ...))))\n"
        "  end\n"
        "  f:write('\\n')\n"
        "end\n"
        "return true\n";
    const int top = lua_gettop(L);
    bool ok = false;
    if (luaL_loadbuffer(L, kRedirect, sizeof(kRedirect) - 1, "=(output)") == LUA_OK) {
        const QByteArray path = QFile::encodeName(g_captureFile);
        lua_pushlstring(L, path.constData(), size_t(path.size()));
        ok = lua_pcall(L, 1, 1, 0) == LUA_OK && lua_toboolean(L, -1);
    }
    lua_settop(L, top);
    return ok;
}

void CloseCaptureFile()
{
    if (g_captureFile.isEmpty())
        return;
    QFile::remove(g_captureFile);
    g_captureFile.clear();
}

QString TidyScriptError(const QString &error, const QString &chunkPath, int *line)
{
    if (line)
        *line = 0;
    QString text = error;
    static const QRegularExpression chunk(QStringLiteral("^\\[string \"([^\"]*)\"\\]"));
    const QRegularExpressionMatch match = chunk.match(text);
    if (match.hasMatch()) {
        const QString name = match.captured(1);
        const bool same = name.compare(chunkPath, Qt::CaseInsensitive) == 0 ||
                          (name.endsWith(QLatin1String("...")) && name.size() > 3 &&
                           chunkPath.startsWith(name.chopped(3), Qt::CaseInsensitive));
        if (same)
            text = text.mid(match.capturedLength());
    } else if (!chunkPath.isEmpty() && text.startsWith(chunkPath, Qt::CaseInsensitive)) {
        text = text.mid(chunkPath.size());
    }
    if (text.startsWith(u':'))
        text.remove(0, 1);
    if (!text.isEmpty() && text.at(0).isDigit()) {
        int digits = 0;
        while (digits < text.size() && text.at(digits).isDigit())
            ++digits;
        if (line)
            *line = text.left(digits).toInt();
        text = QStringLiteral("Line ") + text;
    }
    return text;
}
