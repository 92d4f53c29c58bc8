// Result sets: the columns a plugin outputs, shown after the run in the Query
// Window (or the Media Window) by the run's end.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/dates/dtdate.h"
#include "model/tree/datanode.h"
#include "query/qkresultset.h"

#include <lua.hpp>

#include <memory>

namespace {

// The index of word among words (case ignored), else -1.
int WordIndex(const QString &word, std::initializer_list<const char *> words)
{
    int i = 0;
    for (const char *w : words) {
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

} // namespace

int qk_OutputResultSetColumn(lua_State *L)
{
    CheckArgCount(L, qk_OutputResultSetColumn, 3, 10);
    // The arguments after the values are optional: left off or nil, each
    // takes its default.
    const int top = lua_gettop(L);
    const auto given = [L, top](int index) { return index <= top && !lua_isnil(L, index); };
    const QString heading = CheckScriptString(L, 1);
    const QString kindWord = CheckScriptString(L, 2);
    if (lua_type(L, 3) != LUA_TTABLE)
        RaiseScriptTypeError(L, 3, "table");
    const long long count = given(4) ? CheckScriptInteger(L, 4) : 0;
    const long long width = given(5) ? CheckScriptInteger(L, 5) : 0;
    const QString alignWord = given(6) ? CheckScriptString(L, 6) : QString();
    const long long sortPriority = given(7) ? CheckScriptInteger(L, 7) : 0;
    const bool ascending = given(8) ? lua_toboolean(L, 8) != 0 : true;
    const QString sortWord = given(9) ? CheckScriptString(L, 9) : QString();
    const QString visibility = given(10) ? CheckScriptString(L, 10) : QString();

    static const int kinds[] = {CQkResultSetColumn::Texts, CQkResultSetColumn::Items, CQkResultSetColumn::Dates,
                                CQkResultSetColumn::Integers};
    const int kindIndex = WordIndex(kindWord, {"text", "item", "date-point", "integer"});
    if (kindIndex < 0)
        RaiseScriptError(qk_OutputResultSetColumn, kScriptErrArgument, 2);
    const int kind = kinds[kindIndex];
    int alignment = 0;
    if (given(6)) {
        static const int aligns[] = {0, 2, 1};
        const int a = WordIndex(alignWord, {"align_left", "align_mid", "align_right"});
        if (a < 0)
            RaiseScriptError(qk_OutputResultSetColumn, kScriptErrArgument, 6);
        alignment = aligns[a];
    }
    int sortAs = 0;
    if (given(9)) {
        static const int modes[] = {1, 2, 0};
        const int m = WordIndex(sortWord, {"date", "integer", "default"});
        if (m < 0)
            RaiseScriptError(qk_OutputResultSetColumn, kScriptErrArgument, 9);
        sortAs = modes[m];
    }
    CQkPlugin &plugin = ScriptPlugin(L);
    CQkResultSet *existing = plugin.ResultSet(false);
    CQkResultSetColumn *buddyOf = nullptr;
    bool hidden = false;
    if (given(10)) {
        const int v = WordIndex(visibility, {"show", "hide", "buddy"});
        if (v < 0)
            RaiseScriptError(qk_OutputResultSetColumn, kScriptErrArgument, 10);
        hidden = v != 0;
        if (v == 2) {
            CQkResultSetColumn *last = existing ? existing->GetLastColumn() : nullptr;
            if (!last || last->Type() == CQkResultSetColumn::Items || last->hidden || last->buddy ||
                kind != CQkResultSetColumn::Items)
                RaiseScriptError(qk_OutputResultSetColumn, kScriptErrArgument, 10);
            buddyOf = last;
        }
    }

    auto column = std::make_unique<CQkResultSetColumn>();
    column->heading = heading;
    column->width = int(width);
    column->alignment = alignment;
    column->sortPriority = int(sortPriority);
    column->ascending = ascending;
    column->compareMode = sortAs;
    column->hidden = hidden;
    column->SetType(kind, count > 0 ? int(count) : 0);
    for (long long i = 1; i <= count; ++i) {
        lua_rawgeti(L, 3, lua_Integer(i));
        switch (kind) {
        case CQkResultSetColumn::Items: {
            CDataNode *node = nullptr;
            if (!lua_isnil(L, -1)) {
                // The check reads the value at its stack index; an object of another kind is an error.
                node = CheckItemArg(L, lua_gettop(L));
            }
            column->AddItem(node);
            break;
        }
        case CQkResultSetColumn::Texts: {
            bool isNull = false;
            const QString text = ToScriptString(L, -1, &isNull);
            column->AddText(isNull ? QString() : text);
            break;
        }
        case CQkResultSetColumn::Integers: {
            int isNumber = 0;
            const lua_Integer value =
                lua_type(L, -1) == LUA_TNUMBER ? lua_tointegerx(L, -1, &isNumber) : lua_Integer(0);
            if (lua_type(L, -1) == LUA_TNUMBER && !isNumber)
                column->AddInteger(qint64(lua_tonumber(L, -1)), false);
            else
                column->AddInteger(qint64(value), !isNumber);
            break;
        }
        default: {
            void *slot = luaL_testudata(L, -1, kScriptDatePointKind);
            const DTDate *point = slot ? *static_cast<DTDate **>(slot) : nullptr;
            column->AddDate(point ? *point : DTDate());
            break;
        }
        }
        lua_pop(L, 1);
    }
    CQkResultSetColumn *added = column.get();
    plugin.ResultSet(true)->AddColumn(column.release());
    if (buddyOf)
        buddyOf->buddy = added;
    return 0;
}

int qk_OutputResultSetTitles(lua_State *L)
{
    CheckArgCount(L, qk_OutputResultSetTitles, 1, 3);
    const QString name = CheckScriptString(L, 1);
    const QString title = lua_gettop(L) >= 2 ? CheckScriptString(L, 2) : name;
    const QString subtitle = lua_gettop(L) >= 3 ? CheckScriptString(L, 3) : QString();
    CQkResultSet *set = ScriptPlugin(L).ResultSet(true);
    set->name = name;
    set->title = title;
    set->subtitle = subtitle;
    return 0;
}

int qk_SetOutputDestination(lua_State *L)
{
    CheckArgCount(L, qk_SetOutputDestination, 1, 1);
    const int destination = WordIndex(CheckScriptString(L, 1), {"querywin", "mediawin"});
    if (destination < 0)
        RaiseScriptError(qk_SetOutputDestination, kScriptErrArgument, 1);
    ScriptPlugin(L).outputDestination = destination;
    return 0;
}
