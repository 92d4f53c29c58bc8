// Dates, date points and ages: value objects that belong to no record. They
// are copied into and out of fields by the value functions.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "model/dates/dtdate.h"
#include "model/schema/condition.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"

#include <lua.hpp>

namespace {

// Sets a date point as SetValue does (no range checks; never empty afterwards).
void StoreDatePoint(DTDate *d, int year, int month, int day, bool dual, bool bc, const QString *calendar)
{
    *d = DTDate();
    d->empty = 0;
    d->day = quint8(day);
    d->month = quint8(month);
    d->year = quint16(year);
    d->SetCalendarByName(calendar);
    if (d->calendar == 0) {
        d->bc = bc ? 1 : 0;
        d->dual = dual ? 1 : 0;
    }
}

DTDate *PushNewDatePoint(lua_State *L, ScriptFn raiser)
{
    DTDate *d = ScriptPlugin(L).NewDatePoint();
    if (!d)
        RaiseScriptError(raiser, kScriptErrFailed);
    return d;
}

CDateNode *PushNewDate(lua_State *L, ScriptFn raiser)
{
    CDateNode *d = ScriptPlugin(L).NewDate();
    if (!d)
        RaiseScriptError(raiser, kScriptErrFailed);
    return d;
}

// The kind and sub-kind of a simple date's qualifier word ("app", "cal", "est").
void QualifierKind(const QString &word, int *kind, int *qualifier)
{
    const QString head = word.left(3).toLower();
    *kind = CDateValue::KindApprox;
    if (head == QLatin1String("app"))
        *qualifier = CDateValue::QualAbt;
    else if (head == QLatin1String("cal"))
        *qualifier = CDateValue::QualCal;
    else if (head == QLatin1String("est"))
        *qualifier = CDateValue::QualEst;
    else {
        *kind = CDateValue::KindSimple;
        *qualifier = CDateValue::QualNone;
    }
}

} // namespace

// ---- date points ----

int dp_SetValue(lua_State *L)
{
    CheckArgCount(L, dp_SetValue, 2, 7);
    DTDate *d = CheckDatePointArg(L, 1);
    const int count = lua_gettop(L);
    const long long year = CheckScriptInteger(L, 2);
    const long long month = count >= 3 ? CheckScriptInteger(L, 3) : 0;
    const long long day = count >= 4 ? CheckScriptInteger(L, 4) : 0;
    const bool dual = count >= 5 && lua_toboolean(L, 5);
    const bool bc = count >= 6 && lua_toboolean(L, 6);
    const QString calendar = count >= 7 ? CheckScriptString(L, 7) : QString();
    StoreDatePoint(d, int(year), int(month), int(day), dual, bc, count >= 7 ? &calendar : nullptr);
    lua_pushboolean(L, 1);
    return 1;
}

int dp_GetYear(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    lua_pushinteger(L, d->empty ? 0 : d->year);
    return 1;
}

int dp_GetMonth(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    lua_pushinteger(L, d->empty ? 0 : d->month);
    return 1;
}

int dp_GetDay(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    lua_pushinteger(L, d->empty ? 0 : d->day);
    return 1;
}

int dp_GetBC(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    lua_pushboolean(L, !d->empty && d->bc ? 1 : 0);
    return 1;
}

int dp_GetCalendar(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    QString name;
    d->GetCalendarName(name);
    PushScriptString(L, name);
    return 1;
}

int dp_GetYearDD(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    lua_pushboolean(L, !d->empty && d->dual ? 1 : 0);
    return 1;
}

int dp_IsNull(lua_State *L)
{
    lua_pushboolean(L, CheckDatePointArg(L, 1)->empty ? 1 : 0);
    return 1;
}

int dp_SetNull(lua_State *L)
{
    *CheckDatePointArg(L, 1) = DTDate();
    lua_pushboolean(L, 1);
    return 1;
}

int dp_Copy(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    *d = *CheckDatePointArg(L, 2);
    lua_pushboolean(L, 1);
    return 1;
}

int dp_Clone(lua_State *L)
{
    const DTDate value = *CheckDatePointArg(L, 1);
    *PushNewDatePoint(L, dp_Clone) = value;
    return 1;
}

int dp_Compare(lua_State *L)
{
    DTDate *d = CheckDatePointArg(L, 1);
    DTDate *other = CheckDatePointArg(L, 2);
    const int c = d && other ? d->SortCompare(*other) : 0;
    lua_pushinteger(L, c < 0 ? -1 : (c > 0 ? 1 : 0));
    return 1;
}

int qk_NewDatePt(lua_State *L)
{
    const int count = lua_gettop(L);
    if (count > 6)
        RaiseScriptError(qk_NewDatePt, kScriptErrArgCount);
    const long long year = count >= 1 ? CheckScriptInteger(L, 1) : 0;
    const long long month = count >= 2 ? CheckScriptInteger(L, 2) : 0;
    const long long day = count >= 3 ? CheckScriptInteger(L, 3) : 0;
    const bool dual = count >= 4 && lua_toboolean(L, 4);
    const bool bc = count >= 5 && lua_toboolean(L, 5);
    const QString calendar = count >= 6 ? CheckScriptString(L, 6) : QString();
    DTDate *d = PushNewDatePoint(L, qk_NewDatePt);
    if (year > 0)
        StoreDatePoint(d, int(year), int(month), month == 0 ? 0 : int(day), dual, bc,
                       count >= 6 ? &calendar : nullptr);
    return 1;
}

// ---- dates ----

int date_GetDisplayText(lua_State *L)
{
    CheckArgCount(L, date_GetDisplayText, 1, 2);
    CDateNode *date = CheckDateArg(L, 1);
    int code = 0;
    if (lua_gettop(L) >= 2 && !lua_isnil(L, 2)) {
        if (lua_type(L, 2) == LUA_TNUMBER)
            code = int(CheckScriptInteger(L, 2));
        else
            code = FindDataRefQualifier(CheckScriptString(L, 2), 12, false, false);
    }
    QString text;
    if (date)
        date->CDateValue::GetFieldText(text, code);
    PushScriptString(L, text);
    return 1;
}

int date_GetValueAsText(lua_State *L)
{
    CheckArgCount(L, date_GetValueAsText, 1, 1);
    PushScriptString(L, CheckDateArg(L, 1)->CDateValue::GetDisplayText(7));
    return 1;
}

int date_SetValueAsText(lua_State *L)
{
    CheckArgCount(L, date_SetValueAsText, 2, 3);
    CDateNode *date = CheckDateArg(L, 1);
    const QString text = CheckScriptString(L, 2);
    const bool allowPhrase = lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    CDateValue parsed;
    parsed.SetFromText(text);
    const int kind = parsed.GetKind();
    const bool taken = kind != CDateValue::KindEmpty &&
                       (allowPhrase || (kind != CDateValue::KindInterpreted && kind != CDateValue::KindPhrase));
    if (taken)
        date->Value() = parsed;
    lua_pushboolean(L, taken ? 1 : 0);
    return 1;
}

int date_SetSimpleDate(lua_State *L)
{
    CheckArgCount(L, date_SetSimpleDate, 2, 3);
    CDateNode *date = CheckDateArg(L, 1);
    DTDate *point = CheckDatePointArg(L, 2);
    const QString qualifier = lua_gettop(L) >= 3 ? CheckScriptString(L, 3) : QString();
    int kind = 0;
    int sub = 0;
    QualifierKind(qualifier, &kind, &sub);
    date->Clear();
    bool ok = false;
    if (!point->empty)
        ok = date->SetDates(point, nullptr, kind, sub);
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

namespace {

int SetTwoPointDate(lua_State *L, ScriptFn raiser, bool period)
{
    CheckArgCount(L, raiser, 3, 4);
    CDateNode *date = CheckDateArg(L, 1);
    const QString word = CheckScriptString(L, 2);
    DTDate *first = CheckDatePointArg(L, 3);
    DTDate *second = lua_gettop(L) >= 4 ? CheckDatePointArg(L, 4) : nullptr;
    int sub = 0;
    if (period) {
        if (word.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
            sub = CDateValue::QualFrom;
        else if (word.compare(QLatin1String("to"), Qt::CaseInsensitive) == 0)
            sub = CDateValue::QualTo;
        else if (word.compare(QLatin1String("from-to"), Qt::CaseInsensitive) == 0)
            sub = CDateValue::QualFromTo;
    } else {
        const QString head = word.left(3).toLower();
        if (head == QLatin1String("bef"))
            sub = CDateValue::QualBef;
        else if (head == QLatin1String("aft"))
            sub = CDateValue::QualAft;
        else if (head == QLatin1String("bet"))
            sub = CDateValue::QualBetAnd;
    }
    bool ok = false;
    const int kind = period ? CDateValue::KindPeriod : CDateValue::KindRange;
    if (sub == CDateValue::QualFromTo || sub == CDateValue::QualBetAnd) {
        if (second && !first->empty && !second->empty) {
            date->Clear();
            ok = date->SetDates(first, second, kind, sub);
        }
    } else if (sub != 0 && !first->empty) {
        date->Clear();
        ok = date->SetDates(first, nullptr, kind, sub);
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

} // namespace

int date_SetPeriod(lua_State *L) { return SetTwoPointDate(L, date_SetPeriod, true); }

int date_SetRange(lua_State *L) { return SetTwoPointDate(L, date_SetRange, false); }

int date_SetDatePhrase(lua_State *L)
{
    CheckArgCount(L, date_SetDatePhrase, 2, 3);
    CDateNode *date = CheckDateArg(L, 1);
    QString phrase = CheckScriptString(L, 2);
    DTDate *point = lua_gettop(L) >= 3 ? CheckDatePointArg(L, 3) : nullptr;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        if (phrase[i] == u'\r' || phrase[i] == u'\n') {
            phrase.truncate(i);
            break;
        }
    }
    phrase.truncate(35);
    date->Clear();
    bool ok = false;
    if (!phrase.isEmpty())
        ok = date->SetInterpreted(phrase, point && !point->empty ? point : nullptr);
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int date_GetType(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    const char *word = "";
    switch (date->GetKind()) {
    case CDateValue::KindSimple:
    case CDateValue::KindApprox: word = "Simple"; break;
    case CDateValue::KindPeriod: word = "Period"; break;
    case CDateValue::KindRange: word = "Range"; break;
    case CDateValue::KindInterpreted:
    case CDateValue::KindPhrase: word = "Phrase"; break;
    default: break;
    }
    lua_pushstring(L, word);
    return 1;
}

int date_GetSubtype(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    static const char *const words[] = {"",      "From",   "To",      "From-To",    "After",
                                        "Before", "Between", "Approximate", "Calculated", "Estimated"};
    const int sub = date->GetQualifier();
    lua_pushstring(L, date->IsEmpty() || sub < 0 || sub > 9 ? "" : words[sub]);
    return 1;
}

int date_GetDatePt1(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    const DTDate first = date->GetFirstDate();
    DTDate *d = PushNewDatePoint(L, date_GetDatePt1);
    if (!first.empty)
        *d = first;
    return 1;
}

int date_GetDatePt2(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    const DTDate *second = date->GetSecondDate();
    const DTDate value = second ? *second : DTDate();
    *PushNewDatePoint(L, date_GetDatePt2) = value;
    return 1;
}

int date_GetPhrase(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    const QString *phrase = date->GetPhrase();
    PushScriptString(L, phrase ? *phrase : QString());
    return 1;
}

int date_IsNull(lua_State *L)
{
    lua_pushboolean(L, CheckDateArg(L, 1)->IsEmpty() ? 1 : 0);
    return 1;
}

int date_SetNull(lua_State *L)
{
    CheckDateArg(L, 1)->Clear();
    lua_pushboolean(L, 1);
    return 1;
}

int date_Copy(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    CDateNode *other = CheckDateArg(L, 2);
    if (date == other) {
        lua_pushboolean(L, 0);
        return 1;
    }
    date->Value() = other->Value();
    lua_pushboolean(L, 1);
    return 1;
}

int date_Clone(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    PushNewDate(L, date_Clone)->Value() = date->Value();
    return 1;
}

int date_Compare(lua_State *L)
{
    CDateNode *date = CheckDateArg(L, 1);
    CDateNode *other = CheckDateArg(L, 2);
    int c = 0;
    if (!date->IsEmpty() && !other->IsEmpty())
        c = date->Value().Compare(other->Value());
    lua_pushinteger(L, c < 0 ? -1 : (c > 0 ? 1 : 0));
    return 1;
}

int qk_NewDate(lua_State *L)
{
    const int count = lua_gettop(L);
    if (count > 4)
        RaiseScriptError(qk_NewDate, kScriptErrArgCount);
    const long long year = count >= 1 ? CheckScriptInteger(L, 1) : 0;
    const long long month = count >= 2 ? CheckScriptInteger(L, 2) : 0;
    const long long day = count >= 3 ? CheckScriptInteger(L, 3) : 0;
    const QString qualifier = count >= 4 ? CheckScriptString(L, 4) : QString();
    CDateNode *date = PushNewDate(L, qk_NewDate);
    if (year > 0) {
        DTDate point;
        StoreDatePoint(&point, int(year), int(month), month == 0 ? 0 : int(day), false, false, nullptr);
        int kind = 0;
        int sub = 0;
        QualifierKind(qualifier, &kind, &sub);
        date->SetDates(&point, nullptr, kind, sub);
    }
    return 1;
}

// ---- ages ----

QString ScriptAgeText(const CAgeNode &age)
{
    QString text;
    age.GetDisplayText(text, 0);
    return text;
}

int age_GetDisplayText(lua_State *L)
{
    CheckArgCount(L, age_GetDisplayText, 1, 1000);
    PushScriptString(L, ScriptAgeText(*CheckAgeArg(L, 1)));
    return 1;
}

int age_SetValue(lua_State *L)
{
    const int count = lua_gettop(L);
    if (count < 2)
        RaiseScriptError(age_SetValue, kScriptErrArgCount);
    CAgeNode *age = CheckAgeArg(L, 1);
    const QString word = CheckScriptString(L, 2).toLower();
    static const char *const words[] = {"stillborn", "infant", "child", "=", "<", ">"};
    int kind = CAgeValue::KindNone;
    for (int i = 0; i < 6; ++i)
        if (word == QLatin1String(words[i]))
            kind = i + 1;
    if (kind == CAgeValue::KindNone) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const long long years = count >= 3 ? CheckScriptInteger(L, 3) : CAgeValue::kUnsetYears;
    const long long months = count >= 4 ? CheckScriptInteger(L, 4) : CAgeValue::kUnsetMonths;
    const long long days = count >= 5 ? CheckScriptInteger(L, 5) : CAgeValue::kUnsetDays;
    // Months are a byte: a number given is kept as its low 8 bits.
    age->SetAge(kind, int(years), count >= 4 ? int(quint8(months)) : int(months), int(days));
    lua_pushboolean(L, 1);
    return 1;
}

int age_GetType(lua_State *L)
{
    static const char *const words[] = {"", "stillborn", "infant", "child", "=", "<", ">"};
    CAgeValue value;
    CheckAgeArg(L, 1)->GetAge(&value);
    lua_pushstring(L, value.kind >= 0 && value.kind <= 6 ? words[value.kind] : "");
    return 1;
}

namespace {

int AgeNumber(lua_State *L, int CAgeValue::*part)
{
    CAgeValue value;
    CheckAgeArg(L, 1)->GetAge(&value);
    int number = -1;
    if (value.HasNumbers()) {
        number = value.*part;
        if (part == &CAgeValue::months)
            number = int(qint8(quint8(number)));   // read as a signed byte: unset 255 is -1
    }
    lua_pushinteger(L, number);
    return 1;
}

} // namespace

int age_GetYears(lua_State *L) { return AgeNumber(L, &CAgeValue::years); }
int age_GetMonths(lua_State *L) { return AgeNumber(L, &CAgeValue::months); }
int age_GetDays(lua_State *L) { return AgeNumber(L, &CAgeValue::days); }

int age_IsNull(lua_State *L)
{
    CAgeValue value;
    CheckAgeArg(L, 1)->GetAge(&value);
    lua_pushboolean(L, value.IsEmpty() ? 1 : 0);
    return 1;
}

int age_SetNull(lua_State *L)
{
    CheckAgeArg(L, 1)->SetAge(CAgeValue::KindNone, CAgeValue::kUnsetYears, CAgeValue::kUnsetMonths,
                              CAgeValue::kUnsetDays);
    lua_pushboolean(L, 1);
    return 1;
}

int age_Copy(lua_State *L)
{
    CAgeNode *age = CheckAgeArg(L, 1);
    lua_pushboolean(L, age->CopyValueFrom(CheckAgeArg(L, 2)) ? 1 : 0);
    return 1;
}

int qk_NewAge(lua_State *L)
{
    CheckArgCount(L, qk_NewAge, 0, 0);
    if (!ScriptPlugin(L).NewAge())
        RaiseScriptError(qk_NewAge, kScriptErrFailed);
    return 1;
}

int qk_PromptUserForDate(lua_State *L)
{
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    CDateValue value;
    if (lua_gettop(L) >= 1 && !lua_isnil(L, 1))
        value = static_cast<const CDateValue &>(*CheckDateArg(L, 1));
    CQkPlugin &plugin = ScriptPlugin(L);
    bool isMain = false;
    void *owner = GetScriptOwnerWindow(L, plugin, 2, &isMain);
    const bool ok = GetPluginHostSink().PromptForDate(owner, value);
    AfterScriptModal(plugin, isMain);
    if (!ok) {
        lua_pushnil(L);
        return 1;
    }
    CDateNode *date = PushNewDate(L, qk_PromptUserForDate);
    static_cast<CDateValue &>(*date) = value;
    return 1;
}
