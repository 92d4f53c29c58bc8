// The frame's own functions: the plugin's string encoding and the conversion-loss flag.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "core/codepage.h"

#include <lua.hpp>

namespace {

QByteArray ScriptRawBytes(lua_State *L, int arg)
{
    size_t length = 0;
    const char *bytes = (lua_type(L, arg) == LUA_TSTRING || lua_type(L, arg) == LUA_TNUMBER)
                            ? lua_tolstring(L, arg, &length)
                            : nullptr;
    if (!bytes)
        return QByteArray();
    return QByteArray(bytes, qsizetype(length));
}

} // namespace

int qk_GetStringEncoding(lua_State *L)
{
    lua_pushstring(L, ScriptPlugin(L).encoding == CQkPlugin::kAnsi ? "ANSI" : "UTF-8");
    return 1;
}

int qk_SetStringEncoding(lua_State *L)
{
    CheckArgCount(L, qk_SetStringEncoding, 1, 1);
    const QString name = CheckScriptString(L, 1);
    CQkPlugin &plugin = ScriptPlugin(L);
    if (name.compare(QLatin1String("ANSI"), Qt::CaseInsensitive) == 0)
        plugin.encoding = CQkPlugin::kAnsi;
    else if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        plugin.encoding = CQkPlugin::kUtf8;
    else
        RaiseScriptError(qk_SetStringEncoding, kScriptErrArgument);
    return 0;
}

int qk_ConvertANSItoUTF8(lua_State *L)
{
    CheckArgCount(L, qk_ConvertANSItoUTF8, 1, 1);
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        CheckScriptString(L, 1);   // the library's argument error
    const QByteArray out = UtAnsiToUnicode(ScriptRawBytes(L, 1)).toUtf8();
    lua_pushlstring(L, out.constData(), size_t(out.size()));
    return 1;
}

int qk_ConvertUTF8toANSI(lua_State *L)
{
    CheckArgCount(L, qk_ConvertUTF8toANSI, 1, 1);
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        CheckScriptString(L, 1);
    bool lossy = false;
    const QByteArray out = UtUnicodeToAnsi(QString::fromUtf8(ScriptRawBytes(L, 1)), &lossy);
    if (lossy)
        ScriptPlugin(L).accentLoss = true;
    lua_pushlstring(L, out.constData(), size_t(out.size()));
    return 1;
}

int qk_SetConversionLossFlag(lua_State *L)
{
    CheckArgCount(L, qk_SetConversionLossFlag, 1, 1);
    ScriptPlugin(L).accentLoss = lua_toboolean(L, 1) != 0;
    return 0;
}

int qk_IsConversionLossFlagSet(lua_State *L)
{
    lua_pushboolean(L, ScriptPlugin(L).accentLoss ? 1 : 0);
    return 1;
}
