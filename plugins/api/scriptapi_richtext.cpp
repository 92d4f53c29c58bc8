// Rich texts and report sections: the functions written so far.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "richtext/richtext.h"

#include <lua.hpp>

int qk_NewRichText(lua_State *L)
{
    CheckArgCount(L, qk_NewRichText, 0, 2);
    const int count = lua_gettop(L);
    QString text;
    const bool hasText = count >= 1;
    if (hasText)
        text = CheckScriptString(L, 1);
    const bool markup = count >= 2 ? lua_toboolean(L, 2) != 0 : true;
    CScriptRichText *object = ScriptPlugin(L).NewRichText();
    if (!object)
        RaiseScriptError(qk_NewRichText, kScriptErrFailed);
    if (hasText) {
        ScriptRichTextValue(object)->text = text;
        ScriptRichTextValue(object)->links.SetMarkup(markup);
    }
    return 1;
}

int qk_NewSection(lua_State *L)
{
    CheckArgCount(L, qk_NewSection, 0, 0);
    if (!ScriptPlugin(L).NewSection(true))
        RaiseScriptError(qk_NewSection, kScriptErrFailed);
    return 1;
}
