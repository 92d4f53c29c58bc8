// Script states: the Lua library, the module search paths and the creation
// of one state per plugin object.

#include "plugins/host/pluginhost.h"
#include "plugins/host/qkluadebug.h"
#include "plugins/host/qkplugin.h"

#include "plugins/api/scriptapi.h"

#include "core/codepage.h"

#include <lua.hpp>

namespace {

bool g_scriptLibraryLoaded = false;

// Escapes a text for a double-quoted Lua string.
QString EscapeForQuotedString(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return text;
}

// IUP, the dialog toolkit some plugins require, does not exist on this
// platform: its modules answer with a clear error instead of a list of
// searched paths.
const char kIupBlocker[] =
    "local function qk_no_iup(name)\n"
    "  error(\"The IUP dialog toolkit (module '\" .. name .. \"') is not available on this platform\", 2)\n"
    "end\n"
    "for _, name in ipairs({'iuplua', 'iuplua53', 'iup', 'iupluacontrols', 'iupluaim', 'iupluaimglib'}) do\n"
    "  package.preload[name] = qk_no_iup\n"
    "end\n";

} // namespace

bool LoadScriptLibrary()
{
    // The library is linked into the program; there is nothing to load.
    g_scriptLibraryLoaded = true;
    return true;
}

void UnloadScriptLibrary() { g_scriptLibraryLoaded = false; }
bool IsScriptLibraryLoaded() { return g_scriptLibraryLoaded; }

void GetScriptSearchPaths(QString &path, QString &cpath)
{
    CPluginHostSink &host = GetPluginHostSink();
    const QString lua = host.AppFolder(14) + QLatin1Char('/');
    const QString plugins = host.AppFolder(35) + QLatin1Char('/');
    cpath = lua + QStringLiteral("?53.so;") + lua + QStringLiteral("?.so;") + plugins + QStringLiteral("?.so;");
    path = plugins + QStringLiteral("?.qk_lua;") + plugins + QStringLiteral("?.lua;") + lua +
           QStringLiteral("?.lua;") + lua + QStringLiteral("?.qk_lua;");
}

bool CQkPlugin::InitLuaState()
{
    if (!IsScriptLibraryLoaded() && !LoadScriptLibrary())
        return false;
    state = luaL_newstate();
    if (!state)
        return false;
    luaL_openlibs(state);
    RegisterScriptApi(state);

    QString path, cpath;
    GetScriptSearchPaths(path, cpath);
    if (!extraModuleFolder.isEmpty()) {
        cpath = extraModuleFolder + QStringLiteral("/?.so;") + cpath;
        path = extraModuleFolder + QStringLiteral("/?.qk_lua;") + extraModuleFolder + QStringLiteral("/?.lua;") +
               path;
    }
    // Paths go to the script as UTF-8 (the file system's encoding here).
    const QByteArray line = (QStringLiteral("package.cpath = \"%1\"; package.path = \"%2\"")
                                 .arg(EscapeForQuotedString(cpath), EscapeForQuotedString(path)))
                                .toUtf8();
    if (luaL_loadstring(state, line.constData()) == LUA_OK)
        lua_pcall(state, 0, LUA_MULTRET, 0);
    lua_settop(state, 0);
    if (luaL_loadstring(state, kIupBlocker) == LUA_OK)
        lua_pcall(state, 0, 0, 0);
    lua_settop(state, 0);
    return true;
}

void CQkPlugin::CloseState()
{
    if (state) {
        if (luaL_loadstring(state, "if iup and iup.Close then iup.Close() end") == LUA_OK)
            lua_pcall(state, 0, LUA_MULTRET, 0);
        lua_close(state);
        state = nullptr;
    }
    loaded = false;
    ran = false;
    source.clear();
    sourceRead = false;
    FreeScriptObjects();
}

void ShutdownPlugins()
{
    CloseCaptureFile();
    if (IsScriptLibraryLoaded())
        UnloadScriptLibrary();
}
