// qkCallBuiltInFunction: a built-in function of the expression language
// called with script values as its parameters.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "core/utstring.h"
#include "model/dates/dtdate.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkexpr.h"

#include <QDateTime>

#include <lua.hpp>

namespace {

[[noreturn]] void RaiseParameter(const char *format, int argument)
{
    RaiseScriptError(qk_CallBuiltInFunction, QString::fromLatin1(format).arg(argument).toLatin1().constData());
}

bool IsRecordOfKind(const CDataNode *node, int kind)
{
    const auto *record = dynamic_cast<const CRecordNode *>(node);
    return record && record->GetRecordKind() == kind;
}

// One declared parameter from script argument arg.
void SetParameter(lua_State *L, int arg, int type, const char16_t *def, CQkExprArg &slot)
{
    const bool given = lua_gettop(L) >= arg && !lua_isnil(L, arg);
    const QString defaultText = def ? QString::fromUtf16(def) : QString();
    if (type >= kQkArgItem && type <= kQkArgMedia) {
        CDataNode *node = given ? CheckItemArg(L, arg) : nullptr;
        if (!node)
            RaiseParameter("Parameter %1: Item pointer missing or NULL", arg);
        bool fits = true;
        switch (type) {
        case kQkArgIndividual: fits = IsRecordOfKind(node, 0); break;
        case kQkArgMediaRecord: fits = IsRecordOfKind(node, 3); break;
        case kQkArgSource: fits = IsRecordOfKind(node, 4); break;
        case kQkArgRecord: fits = node->IsRecord(); break;
        default: break;
        }
        if (!fits)
            RaiseParameter("Parameter %1: Pointer to incorrect item type", arg);
        if (node->IsRecord())
            slot.value.SetRecord(node);
        else
            slot.value.SetDataNode(node);
    } else if (type == kQkArgDate) {
        if (!given)
            RaiseParameter("Parameter %1: Missing date point", arg);
        slot.value.SetDate(*CheckDatePointArg(L, arg));
    } else if (type == kQkArgInteger) {
        if (given) {
            slot.value.SetNumber(int(CheckScriptInteger(L, arg)));
        } else {
            bool ok = false;
            const int number = defaultText.trimmed().toInt(&ok);
            if (!ok)
                RaiseParameter("Parameter %1: missing integer", arg);
            slot.value.SetNumber(number);
        }
    } else if (type >= kQkArgOptionFirst && type <= kQkArgOptionLast) {
        const QString word = given ? CheckScriptString(L, arg) : defaultText;
        const int index = word.isEmpty() ? -1 : FindExprOptionIndex(type, word);
        if (index < 0)
            RaiseParameter("Parameter %1: invalid or missing option", arg);
        slot.value.SetEnum(index);
    } else if (type == kQkArgText || type == kQkArgNamedList || type == kQkArgFlag) {
        QString text;
        if (given) {
            text = CheckScriptString(L, arg);
        } else if (def) {
            text = defaultText;
            UtAddOrStripQuotes(text, false);
        } else {
            RaiseParameter("Parameter %1: missing text value", arg);
        }
        slot.value.SetText(text);
    } else if (type == kQkArgBool) {
        bool on = false;
        if (given) {
            on = lua_toboolean(L, arg) != 0;
        } else if (defaultText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            on = true;
        } else if (defaultText.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0) {
            RaiseParameter("Parameter %1: missing or invalid boolean", arg);
        }
        slot.value.SetBool(on);
    } else {
        RaiseParameter("Parameter %1: unknown error", arg);
    }
}

void PushDatePoint(lua_State *L, const DTDate &date)
{
    DTDate *point = ScriptPlugin(L).NewDatePoint();
    if (!point)
        RaiseScriptError(qk_CallBuiltInFunction, kScriptErrFailed);
    *point = date;
}

} // namespace

int qk_CallBuiltInFunction(lua_State *L)
{
    CheckArgCount(L, qk_CallBuiltInFunction, 1, 1000);
    QString name = CheckScriptString(L, 1);
    if (name.compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("GetField");
    else if (name.compare(QLatin1String("FieldText"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("GetFieldText");
    CQkExpr call;
    const int row = CallBuiltInFunctionByName(call, name);
    if (row < 0)
        RaiseScriptError(qk_CallBuiltInFunction, "Function name not recognised");
    const CQkFunctionRow *definition = call.Row();
    for (int i = 0; i < call.ArgumentCount() && i < 4 && definition->args[i].type; ++i)
        SetParameter(L, i + 2, definition->args[i].type, definition->args[i].def, *call.GetArgument(i));
    SurnameOverride override(ScriptPlugin(L));
    const CQkEvalContext context;
    switch (call.ResultType()) {
    case kQkResText: {
        QString text;
        call.TryEvaluateText(context, text, 1000);
        PushScriptString(L, text);
        return 1;
    }
    case kQkResDate: {
        DTDate date;
        call.TryEvaluateDate(context, date);
        PushDatePoint(L, date);
        return 1;
    }
    case kQkResTime: {
        CQkTime time;
        if (!call.TryEvaluateTime(context, time) || time.status != 0) {
            PushDatePoint(L, DTDate());
            return 1;
        }
        // Days since 30 December 1899, the fraction the time of day.
        const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                 .addMSecs(qint64(time.value * 86400000.0 + (time.value < 0 ? -0.5 : 0.5)));
        PushDatePoint(L, at.isValid() ? DTDate::make(at.date().day(), at.date().month(), at.date().year())
                                      : DTDate());
        lua_pushinteger(L, at.isValid() ? at.time().hour() : -1);
        lua_pushinteger(L, at.isValid() ? at.time().minute() : -1);
        return 3;
    }
    case kQkResInteger: {
        int value = 0;
        bool isNull = true;
        if (call.TryEvaluateInteger(context, value, isNull) && !isNull)
            lua_pushinteger(L, value);
        else
            lua_pushnil(L);
        return 1;
    }
    case kQkResItem: {
        CDataNode *item = nullptr;
        call.TryEvaluateItem(context, item);
        PushItemPtr(L, item);
        return 1;
    }
    case kQkResFloat: {
        double value = 0;
        bool isNull = true;
        if (call.TryEvaluateFloat(context, value, isNull) && !isNull)
            lua_pushnumber(L, value);
        else
            lua_pushnil(L);
        return 1;
    }
    case kQkResBool: {
        bool value = false;
        call.TryEvaluateBool(context, value);
        lua_pushboolean(L, value ? 1 : 0);
        return 1;
    }
    default: RaiseScriptError(qk_CallBuiltInFunction, "Built-in function failed to complete");
    }
}
