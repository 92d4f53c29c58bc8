#include "plugins/host/pluginlanguage.h"

#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginreport.h"

#include "core/startup.h"
#include "core/utstring.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"

#include <lua.hpp>

#include <QFileInfo>

CQkPluginLanguage::CQkPluginLanguage(CQkLanguage *engine, const QString &fileName, const QString &packFolder)
    : m_engine(engine)
{
    scriptPath = packFolder + QLatin1Char('/') + fileName;
    extraModuleFolder = packFolder;
    reDisableMainWindows = false;
    textOnly = true;
}

CQkPluginLanguage::~CQkPluginLanguage() = default;

bool CQkPluginLanguage::BeginCall(const char *function)
{
    if (!state || !loaded || m_stopCalling)
        return false;
    lua_getglobal(state, function);
    if (lua_type(state, -1) != LUA_TFUNCTION) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

bool CQkPluginLanguage::Call(const char *function, int arguments, int results)
{
    if (PluginProtectedCall(state, arguments, results) != LUA_OK) {
        lua_pop(state, 1);
        ReportError(function);
        return false;
    }
    return true;
}

void CQkPluginLanguage::ReportError(const char *function)
{
    const QString text = QStringLiteral("Error in plugin function \"%1\".  Stop calling plugin?")
                             .arg(QString::fromLatin1(function));
    if (UtCoreMessageBox(text, QString(), kMbYesNo) == kIdYes)
        m_stopCalling = true;
}

bool CQkPluginLanguage::ResultText(int index, QString &out)
{
    if (lua_type(state, index) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char *bytes = lua_tolstring(state, index, &length);
    out = ToQString(QByteArray(bytes, qsizetype(length)));
    return true;
}

void CQkPluginLanguage::PushFlags(int flags, bool attribute)
{
    static const struct { int bit; const char *name; } misc[] = {
        {1, "bDate"}, {2, "bPlace"}, {4, "bVowel"}, {8, "bPlural"}, {16, "bFemale"}};
    static const struct { int bit; const char *name; } attr[] = {{16, "bFemale"}, {32, "bArticle"}};
    bool any = false;
    auto add = [&](int bit, const char *name) {
        if (!(flags & bit))
            return;
        if (!any) {
            lua_createtable(state, 0, 4);
            any = true;
        }
        SetTableBool(QString::fromLatin1(name), true);
    };
    if (attribute) {
        for (const auto &f : attr)
            add(f.bit, f.name);
    } else {
        for (const auto &f : misc)
            add(f.bit, f.name);
    }
    if (!any)
        lua_pushnil(state);
}

bool CQkPluginLanguage::PushDate(const CDateNode *date)
{
    if (!date) {
        lua_pushnil(state);
        return true;
    }
    CDateNode *copy = NewDate();
    if (!copy)
        return false;
    copy->CopyValueFrom(date);
    return true;
}

bool CQkPluginLanguage::PushAge(const CAgeValue &age)
{
    CAgeNode *copy = NewAge();
    if (!copy)
        return false;
    copy->SetAge(age);
    return true;
}

void CQkPluginLanguage::LangPackBegin(bool inactive)
{
    if (!BeginCall("QK_LangPackBegin"))
        return;
    lua_pushboolean(state, inactive ? 1 : 0);
    Call("QK_LangPackBegin", 1, 0);
}

void CQkPluginLanguage::LangPackEnd()
{
    if (BeginCall("QK_LangPackEnd"))
        Call("QK_LangPackEnd", 0, 0);
}

int CQkPluginLanguage::GetMiscellaneousText(QString &text, int flags)
{
    if (text.isEmpty() || !BeginCall("QK_GetMiscellaneousText"))
        return 1;
    PushString(text);
    PushFlags(flags, false);
    if (!Call("QK_GetMiscellaneousText", 2, 1))
        return 1;
    QString result;
    const bool isText = ResultText(-1, result);
    lua_pop(state, 1);
    if (!isText || result.isEmpty())
        return 2;
    text = result;
    return 0;
}

bool CQkPluginLanguage::GetAttributeValueText(QString &value, int flags, bool *translated)
{
    if (value.isEmpty() || !BeginCall("QK_GetAttributeValueText"))
        return false;
    PushString(value);
    PushFlags(flags, true);
    if (!Call("QK_GetAttributeValueText", 2, 1))
        return false;
    QString result;
    if (ResultText(-1, result) && !result.isEmpty()) {
        value = result;
        if (translated)
            *translated = true;
    }
    lua_pop(state, 1);
    return true;
}

bool CQkPluginLanguage::GetPlaceText(QString &place, bool flag, int prepKind, const QString *extra, bool *changed)
{
    if (place.isEmpty() || !BeginCall("QK_GetPlaceText"))
        return false;
    PushString(place);
    lua_pushboolean(state, flag ? 1 : 0);
    switch (prepKind) {
    case 1: lua_pushstring(state, "IN"); break;
    case 2: lua_pushstring(state, "TO"); break;
    case 3: lua_pushstring(state, "FROM"); break;
    default: lua_pushnil(state); break;
    }
    if (extra)
        PushString(*extra);
    else
        lua_pushnil(state);
    if (!Call("QK_GetPlaceText", 4, 2))
        return false;
    QString result;
    const bool ok = ResultText(-2, result);
    if (changed && lua_type(state, -1) == LUA_TBOOLEAN && lua_toboolean(state, -1))
        *changed = true;
    lua_pop(state, 2);
    if (ok)
        place = result;
    return ok;
}

bool CQkPluginLanguage::GetDateText(bool sentence, const CDateNode &date, const QString &formatName, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetDateText"))
        return false;
    lua_pushstring(state, sentence ? "SENTENCE" : "PREDICATE");
    if (!PushDate(&date)) {
        lua_pop(state, 2);
        return false;
    }
    PushString(formatName);
    if (!Call("QK_GetDateText", 3, 1))
        return false;
    const bool ok = ResultText(-1, out);
    lua_pop(state, 1);
    return ok;
}

static const char *LangAgeFormWord(int form)
{
    switch (form) {
    case 0: return "SENTENCE";
    case 1: return "ADVERB";
    case 2: return "ADJECTIVE";
    default: return "";
    }
}

bool CQkPluginLanguage::GetAgeText(int form, const CAgeValue &age, bool flag, const QString &name, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetAgeText"))
        return false;
    lua_pushstring(state, LangAgeFormWord(form));
    if (!PushAge(age)) {
        lua_pop(state, 2);
        return false;
    }
    lua_pushboolean(state, flag ? 1 : 0);
    PushString(name);
    if (!Call("QK_GetAgeText", 4, 1))
        return false;
    ResultText(-1, out);
    lua_pop(state, 1);
    return true;
}

bool CQkPluginLanguage::GetAgeRangeText(int form, int minimum, int maximum, bool flag, const QString &name,
                                        QString &out)
{
    out.clear();
    if (*LangAgeFormWord(form) == '\0' || !BeginCall("QK_GetAgeRangeText"))
        return false;
    lua_pushstring(state, LangAgeFormWord(form));
    lua_pushinteger(state, minimum);
    lua_pushinteger(state, maximum);
    lua_pushboolean(state, flag ? 1 : 0);
    PushString(name);
    if (!Call("QK_GetAgeRangeText", 5, 1))
        return false;
    ResultText(-1, out);
    lua_pop(state, 1);
    return true;
}

bool CQkPluginLanguage::GetFamilyText(bool hasFirst, const QString &first, bool hasSecond, const QString &second,
                                      bool shortForm, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetFamilyText"))
        return false;
    lua_pushboolean(state, hasFirst ? 1 : 0);
    PushString(first);
    lua_pushboolean(state, hasSecond ? 1 : 0);
    PushString(second);
    lua_pushboolean(state, shortForm ? 1 : 0);
    if (!Call("QK_GetFamilyText", 5, 1))
        return false;
    ResultText(-1, out);
    lua_pop(state, 1);
    return true;
}

static const char *LangLifeEventWord(int kind)
{
    static const char *const words[] = {"", "ESTIMATED", "BIRTH", "BAPTISM", "CHRISTENING", "DEATH", "BURIAL",
                                        "CREMATION"};
    return kind >= 1 && kind <= 7 ? words[kind] : "";
}

bool CQkPluginLanguage::GetLifeDatesText(const CDateNode *first, int firstKind, const CDateNode *second,
                                         int secondKind, bool a, bool b, bool c, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetLifeDatesText"))
        return false;
    if (!PushDate(first)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushstring(state, LangLifeEventWord(firstKind));
    if (!PushDate(second)) {
        lua_pop(state, 3);
        return false;
    }
    lua_pushstring(state, LangLifeEventWord(secondKind));
    lua_pushboolean(state, a ? 1 : 0);
    lua_pushboolean(state, b ? 1 : 0);
    lua_pushboolean(state, c ? 1 : 0);
    if (!Call("QK_GetLifeDatesText", 7, 1))
        return false;
    const bool ok = ResultText(-1, out);
    lua_pop(state, 1);
    return ok;
}

bool CQkPluginLanguage::GetNthItemAsText(int n, const QString &noun, QString &out)
{
    out.clear();
    if (n < 0 || noun.isEmpty() || !BeginCall("QK_GetNthItemAsText"))
        return false;
    lua_pushinteger(state, n);
    PushString(noun);
    if (!Call("QK_GetNthItemAsText", 2, 1))
        return false;
    const bool ok = ResultText(-1, out);
    lua_pop(state, 1);
    return ok;
}

bool CQkPluginLanguage::GetPersonText(QString &format, bool flagA, bool flagB, int grammaticalCase,
                                      const QString &name, int sex, bool plural, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetPersonText"))
        return false;
    PushString(format);
    lua_pushboolean(state, flagA ? 1 : 0);
    lua_pushboolean(state, flagB ? 1 : 0);
    lua_createtable(state, 0, 5);
    SetTableString(QStringLiteral("sCase"), grammaticalCase == 1   ? QStringLiteral("OBJECTIVE")
                                            : grammaticalCase == 2 ? QStringLiteral("POSSESSIVE")
                                                                   : QStringLiteral("SUBJECTIVE"));
    if (!name.isEmpty()) {
        SetTableString(QStringLiteral("sName"), name);
        if (UtIsVowel(name[0]))
            SetTableBool(QStringLiteral("bVowel"), true);
    }
    if (sex == 0)
        SetTableBool(QStringLiteral("bMale"), true);
    else if (sex == 1)
        SetTableBool(QStringLiteral("bFemale"), true);
    if (plural)
        SetTableBool(QStringLiteral("bPlural"), true);
    if (!Call("QK_GetPersonText", 4, 2))
        return false;
    ResultText(-1, out);
    QString newFormat;
    if (!format.isEmpty() && ResultText(-2, newFormat)) {
        // A replacement format is kept only when its conversions are exactly one "%s" each.
        const QString specs = QString(newFormat).remove(QLatin1String("%%"));
        bool onlyS = true;
        for (int i = specs.indexOf(u'%'); i >= 0; i = specs.indexOf(u'%', i + 1)) {
            if (i + 1 >= specs.size() || specs[i + 1] != u's')
                onlyS = false;
        }
        format = onlyS && specs.count(QLatin1String("%s")) == 1 ? newFormat : QString();
    }
    lua_pop(state, 2);
    return true;
}

bool CQkPluginLanguage::GetSentenceTemplateWrapper(const QString &inner, const QString &format, const QString &value,
                                                   bool flag, QString &out)
{
    out.clear();
    if (!BeginCall("QK_GetSentenceTemplateWrapper"))
        return false;
    PushString(inner);
    PushString(format);
    PushString(value);
    lua_pushboolean(state, flag ? 1 : 0);
    if (!Call("QK_GetSentenceTemplateWrapper", 4, 1))
        return false;
    ResultText(-1, out);
    lua_pop(state, 1);
    return true;
}

// ---- the language engine's factory ----

namespace {

class CPluginLangScriptFactory : public CLangPackScriptFactory
{
public:
    CLangPackScript *Load(CQkLanguage *engine, const QString &packFolder, const QString &fileName) override
    {
        auto plugin = std::make_unique<CQkPluginLanguage>(engine, fileName, packFolder);
        QString error;
        if (!plugin->InitLuaState() || !plugin->Prepare(error))
            return nullptr;
        return plugin.release();
    }
};

CPluginLangScriptFactory g_pluginLangScriptFactory;

} // namespace

void RegisterPluginServices()
{
    SetLangPackScriptFactory(&g_pluginLangScriptFactory);
    RegisterPluginReportKind();
}

void UnregisterPluginServices()
{
    UnregisterPluginReportKind();
    if (&GetLangPackScriptFactory() == &g_pluginLangScriptFactory)
        SetLangPackScriptFactory(nullptr);
}
