// The "__gc" handlers of the six object kinds: each frees the program object
// its userdata holds (item pointers, rich texts and sections leave their
// plugin's list first).

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/dates/dtdate.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"

#include <lua.hpp>

namespace {

// The userdata's object, taken out so that a second free finds nothing.
void *TakeScriptObject(lua_State *L, const char *kind)
{
    auto *slot = static_cast<void **>(luaL_testudata(L, 1, kind));
    if (!slot)
        return nullptr;
    void *object = *slot;
    *slot = nullptr;
    return object;
}

} // namespace

int gc_ItemPtr(lua_State *L)
{
    CQkPlugin &plugin = ScriptPlugin(L);
    if (auto *item = static_cast<CScriptItemPtr *>(TakeScriptObject(L, kScriptItemKind)))
        plugin.FreeItemPtr(item);
    return 0;
}

int gc_DatePoint(lua_State *L)
{
    CQkPlugin::FreeDatePoint(static_cast<DTDate *>(TakeScriptObject(L, kScriptDatePointKind)));
    return 0;
}

int gc_Date(lua_State *L)
{
    CQkPlugin::FreeDate(static_cast<CDateNode *>(TakeScriptObject(L, kScriptDateKind)));
    return 0;
}

int gc_Age(lua_State *L)
{
    CQkPlugin::FreeAge(static_cast<CAgeNode *>(TakeScriptObject(L, kScriptAgeKind)));
    return 0;
}

int gc_RichText(lua_State *L)
{
    CQkPlugin &plugin = ScriptPlugin(L);
    if (auto *text = static_cast<CScriptRichText *>(TakeScriptObject(L, kScriptRichTextKind)))
        plugin.FreeRichText(text);
    return 0;
}

int gc_Section(lua_State *L)
{
    CQkPlugin &plugin = ScriptPlugin(L);
    if (auto *section = static_cast<CScriptSection *>(TakeScriptObject(L, kScriptSectionKind)))
        plugin.FreeSection(section);
    return 0;
}
