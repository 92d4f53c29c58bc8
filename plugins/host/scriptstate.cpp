// Script states: the Lua library, the module search paths and the creation
// of one state per plugin object.

#include "plugins/host/pluginhost.h"
#include "core/appids.h"
#include "plugins/host/qkluadebug.h"
#include "plugins/host/qkplugin.h"

#include "plugins/api/scriptapi.h"

#include "core/codepage.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

size_t g_memoryLimit = kDefaultPluginMemoryLimit;

// The allocator of every script state: realloc and free as Lua's own, with
// the state's bytes counted. Growth past the limit, or while a Stop is
// pending, is refused (null), which Lua turns into its "not enough memory"
// error; shrinking and freeing never fail, as Lua requires.
void *BudgetedAlloc(void *ud, void *ptr, size_t osize, size_t nsize)
{
    auto *plugin = static_cast<CQkPlugin *>(ud);
    // Without a block, osize names the kind of object, not a size.
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        plugin->memoryUsed -= std::min(old, plugin->memoryUsed);
        return nullptr;
    }
    if (nsize > old) {
        // While the state is made (the standard libraries are opened outside
        // a protected call, where a refusal would end the process) a Stop
        // waits for the script.
        const size_t grown = plugin->memoryUsed - std::min(old, plugin->memoryUsed) + nsize;
        const bool stopped = plugin->stateReady && IsPluginStopPending();
        if (grown > plugin->memoryLimit || stopped) {
            plugin->memoryRefused = true;
            if (stopped)
                plugin->userCancelled = true;
            return nullptr;
        }
    }
    void *block = std::realloc(ptr, nsize);
    if (!block)
        return nsize <= old ? ptr : nullptr;   // a shrink that fails keeps the block
    plugin->memoryUsed = plugin->memoryUsed - std::min(old, plugin->memoryUsed) + nsize;
    return block;
}

int ScriptPanic(lua_State *L)
{
    const char *text = lua_tostring(L, -1);
    std::fprintf(stderr, "Lua error outside a protected call: %s\n", text ? text : "?");
    std::abort();
}

// What a language pack's state goes without: the functions that start
// programs, end the process, change or write files and load native modules;
// io.open opens for reading only.
const char kTextOnlyLibraries[] =
    "os.execute = nil; os.exit = nil; os.remove = nil; os.rename = nil; os.tmpname = nil\n"
    "io.popen = nil; io.output = nil; io.tmpfile = nil\n"
    "do\n"
    "  local open = io.open\n"
    "  io.open = function(name, mode)\n"
    "    if mode ~= nil and (type(mode) ~= 'string' or not mode:match('^r[b]?$')) then\n"
    "      return nil, 'a language pack may open files for reading only', 13\n"
    "    end\n"
    "    return open(name, mode)\n"
    "  end\n"
    "end\n"
    "package.loadlib = nil; package.cpath = ''\n"
    // Precompiled chunks can break out of the interpreter: text only.
    "do\n"
    "  local load, loadfile = load, loadfile\n"
    "  _G.load = function(chunk, name, mode, ...)\n"
    "    if select('#', ...) > 0 then return load(chunk, name, 't', ...) end\n"
    "    return load(chunk, name, 't')\n"
    "  end\n"
    "  _G.loadfile = function(name, mode, ...)\n"
    "    if select('#', ...) > 0 then return loadfile(name, 't', ...) end\n"
    "    return loadfile(name, 't')\n"
    "  end\n"
    "  if package.searchers then\n"
    "    package.searchers[2] = function(module)\n"
    "      local path, why = package.searchpath(module, package.path)\n"
    "      if not path then return '\\n\\t' .. why end\n"
    "      local chunk, problem = loadfile(path, 't')\n"
    "      if not chunk then error(problem, 2) end\n"
    "      return chunk, path\n"
    "    end\n"
    "  end\n"
    "  _G.dofile = function(name)\n"
    "    local f = assert(loadfile(name, 't'))\n"
    "    return f()\n"
    "  end\n"
    "end\n"
    "if package.searchers then package.searchers[4] = nil; package.searchers[3] = nil end\n";

} // namespace

void SetPluginMemoryLimit(size_t bytes) { g_memoryLimit = bytes ? bytes : kDefaultPluginMemoryLimit; }
size_t PluginMemoryLimit() { return g_memoryLimit; }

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
    const QString lua = host.AppFolder(AppFolder::ProgramLua) + QLatin1Char('/');
    const QString plugins = host.AppFolder(AppFolder::Plugins) + QLatin1Char('/');
    cpath = lua + QStringLiteral("?53.so;") + lua + QStringLiteral("?.so;") + plugins + QStringLiteral("?.so;");
    path = plugins + QStringLiteral("?.qk_lua;") + plugins + QStringLiteral("?.lua;") + lua +
           QStringLiteral("?.lua;") + lua + QStringLiteral("?.qk_lua;");
}

bool CQkPlugin::InitLuaState()
{
    if (!IsScriptLibraryLoaded() && !LoadScriptLibrary())
        return false;
    memoryUsed = 0;
    memoryRefused = false;
    stateReady = false;
    // The standard libraries and the API need about a megabyte whatever the limit.
    memoryLimit = std::max(PluginMemoryLimit(), size_t(4) << 20);
    state = lua_newstate(BudgetedAlloc, this);
    if (!state)
        return false;
    lua_atpanic(state, ScriptPanic);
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
    if (textOnly) {
        if (luaL_loadstring(state, kTextOnlyLibraries) != LUA_OK || lua_pcall(state, 0, 0, 0) != LUA_OK) {
            CloseState();
            return false;
        }
        lua_settop(state, 0);
    }
    stateReady = true;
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
