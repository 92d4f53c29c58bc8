// Fact types, record flags and narrative sentences: the tags a script needs
// to create facts and flags, a fact type's description, an individual's fact
// list and the narrative sentence of a fact.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/facts/factsentence.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QStringList>

#include <lua.hpp>

namespace {

bool BadFactName(const QString &name)
{
    return name.isEmpty() || name.front().isSpace() || name.back().isSpace();
}

// "INDI" true, "FAM" false; anything else raises "Invalid argument" (argument).
bool IndividualWord(ScriptFn raiser, const QString &word, int argument)
{
    if (word.compare(QLatin1String("INDI"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("FAM"), Qt::CaseInsensitive) == 0)
        return false;
    RaiseScriptError(raiser, kScriptErrArgument, argument);
}

// Pushes the tag and, without one, the reason.
int PushTagResult(lua_State *L, const CTypeNode *type, const QString &reason, bool create)
{
    const QString tag = type ? type->Tag() : QString();
    PushScriptString(L, tag);
    if (!tag.isEmpty())
        return 1;
    PushScriptString(L, !reason.isEmpty() ? reason
                                          : (create ? QStringLiteral("Create failed") : QStringLiteral("Not found")));
    return 2;
}

void SetField(lua_State *L, const char *key, const QString &text)
{
    PushScriptString(L, text);
    lua_setfield(L, -2, key);
}

void SetFlag(lua_State *L, const char *key, bool on)
{
    lua_pushboolean(L, on ? 1 : 0);
    lua_setfield(L, -2, key);
}

enum FactInfoPart : int { kInfoMain = 1, kInfoRoles = 2, kInfoTemplates = 4, kInfoTimeFrame = 8, kInfoAutoNote = 16 };

// The parts words ("main|roles", blanks around the bars ignored), each word
// matching the start of an item name over its own length.
int ParseFactInfoOptions(const QString &text)
{
    static const struct
    {
        const char *word;
        int parts;
    } items[] = {{"main", kInfoMain},
                 {"roles", kInfoRoles},
                 {"templates", kInfoTemplates},
                 {"timeframe", kInfoTimeFrame},
                 {"autocreatenote", kInfoAutoNote},
                 {"all", kInfoMain | kInfoRoles | kInfoTemplates | kInfoTimeFrame | kInfoAutoNote}};
    int parts = 0;
    for (const QString &raw : text.split(u'|')) {
        const QString word = raw.trimmed();
        if (word.isEmpty())
            continue;
        for (const auto &item : items)
            if (QLatin1String(item.word).startsWith(word, Qt::CaseInsensitive))
                parts |= item.parts;
    }
    return parts;
}

} // namespace

int qk_GetFactTag(lua_State *L)
{
    CheckArgCount(L, qk_GetFactTag, 4, 4);
    const QString name = CheckScriptString(L, 1);
    const QString kind = CheckScriptString(L, 2);
    bool event = true;
    if (kind.compare(QLatin1String("Attribute"), Qt::CaseInsensitive) == 0)
        event = false;
    else if (kind.compare(QLatin1String("Event"), Qt::CaseInsensitive) != 0)
        RaiseScriptError(qk_GetFactTag, kScriptErrArgument, 2);
    const bool individual = IndividualWord(qk_GetFactTag, CheckScriptString(L, 3), 3);
    const bool create = lua_toboolean(L, 4) != 0;
    if (BadFactName(name))
        return PushTagResult(L, nullptr, QStringLiteral("Invalid fact name"), create);
    CTypeNode *type = nullptr;
    // The standard fact types first, by their names.
    if (CFactSet *standard = CFactSet::GetFirstStandard())
        if (CFactType *fact = standard->FindFactType(name, !individual, !event))
            type = fact->GetTypeNode();
    if (type && type->IsHidden()) {
        if (create)
            type->SetHidden(false);
        else
            type = nullptr;
    }
    if (!type) {
        type = CTypeNode::FindFactType(individual, event, name, create);
        if (type && type->IsHidden() && !create)
            type = nullptr;
    }
    return PushTagResult(L, type, QString(), create);
}

int qk_GetFlagTag(lua_State *L)
{
    CheckArgCount(L, qk_GetFlagTag, 2, 2);
    const QString name = CheckScriptString(L, 1);
    const bool create = lua_toboolean(L, 2) != 0;
    if (BadFactName(name))
        return PushTagResult(L, nullptr, QStringLiteral("Invalid flag name"), create);
    QString reason;
    bool created = false;
    CTypeNode *type = GetFlagTypeForName(name, create, &reason, &created);
    if (type && type->IsHidden() && !create)
        type = nullptr;
    if (created)
        CDataNode::BroadcastAndCommit();
    return PushTagResult(L, type, reason, create);
}

int qk_GetFactTypeInfo(lua_State *L)
{
    if (lua_gettop(L) < 2)
        RaiseScriptError(qk_GetFactTypeInfo, kScriptErrArgCount);
    const QString tag = CheckScriptString(L, 1);
    const bool individual = IndividualWord(qk_GetFactTypeInfo, CheckScriptString(L, 2), 2);
    const int parts = lua_gettop(L) >= 3 && !lua_isnil(L, 3) ? ParseFactInfoOptions(CheckScriptString(L, 3)) : 0;
    const CTypeNode *record = CTypeNode::FindRecordType(individual ? QStringLiteral("INDI") : QStringLiteral("FAM"));
    const CTypeNode *type = record ? record->FindChildByTag(tag) : nullptr;
    if (!type || !type->IsFact())
        RaiseScriptError(qk_GetFactTypeInfo, kScriptErrArgument);
    lua_newtable(L);
    SetFlag(L, "bAttribute", type->IsAttribute());
    SetFlag(L, "bHidden", type->IsHidden());
    const CFactType *fact = type->FactType();
    if (!fact)
        return 1;
    if (parts & kInfoMain) {
        SetField(L, "sTag", type->Tag());
        SetField(L, "sName", fact->Name());
        SetField(L, "sLabel", fact->Label());
        SetField(L, "sAbbr", fact->Abbreviation());
        SetFlag(L, "bStandard", fact->IsStandard());
    }
    if (parts & kInfoTemplates) {
        SetField(L, "sTemplate", fact->Template());
        if (!fact->SummaryTemplate().isEmpty())
            SetField(L, "sSummaryTemplate", fact->SummaryTemplate());
    }
    if ((parts & kInfoTimeFrame) && fact->TimeFrame() > 0)
        SetField(L, "sTimeFrame", GetTimeFrameName(fact->TimeFrame()));
    if ((parts & kInfoAutoNote) && !fact->AutoNote().isEmpty())
        SetField(L, "sAutoCreateNote", fact->AutoNote());
    if ((parts & kInfoRoles) && fact->RoleCount() > 0) {
        lua_newtable(L);
        for (int i = 0; i < fact->RoleCount(); ++i) {
            const CFactRole *role = fact->RoleAt(i);
            lua_newtable(L);
            SetField(L, "sName", role->name);
            SetField(L, "sPastTense", role->pastTense);
            if (parts & kInfoTemplates) {
                SetField(L, "sTemplate", role->sentence);
                if (!role->summary.isEmpty())
                    SetField(L, "sSummaryTemplate", role->summary);
            }
            lua_rawseti(L, -2, i + 1);
        }
        lua_setfield(L, -2, "roles");
    }
    return 1;
}

int qk_IndGetFactList(lua_State *L)
{
    CheckArgCount(L, qk_IndGetFactList, 1, 8);
    CDataNode *node = CheckItemArg(L, 1);
    auto option = [L](int arg, bool absent) { return lua_gettop(L) >= arg ? lua_toboolean(L, arg) != 0 : absent; };
    const bool witnessed = option(2, false);
    const bool relatives = option(3, false);
    const bool bySettings = option(4, false);
    const bool sorted = option(5, false);
    const bool skipBlank = option(6, false);
    const bool skipPrivate = option(7, false);
    const bool skipRejected = option(8, true);
    auto *individual = dynamic_cast<CIndRec *>(node);
    QList<CDataNode *> entries;
    if (individual) {
        // The relatives' facts: all of them, or those the user's timeline settings choose.
        TimelineChoices all;
        for (auto &group : all.fact)
            for (bool &on : group)
                on = true;
        CExtFactList extended;
        individual->GetExtFacts(extended, skipPrivate, skipRejected, witnessed, relatives,
                                bySettings ? nullptr : &all);
        if (sorted) {
            // The extended list keeps its entries in date order.
            for (const CExtFactRec &rec : extended.Items()) {
                CDataNode *entry = rec.relationCode == kExtWitnessed && rec.link ? rec.link : rec.fact;
                if (skipBlank && IsSentenceExcluded(entry))
                    continue;
                entries.append(entry);
            }
        } else {
            // Own facts in field order, then each spouse family's, then the rest.
            CollectFactsOptions options;
            options.withFamilyFacts = true;
            options.skipPrivateQualifier = skipPrivate;
            options.skipRejected = skipRejected;
            CollectFacts(individual, entries, options);
            entries.removeIf([](CDataNode *fact) { return !fact || !fact->GetFieldType() || !fact->GetFieldType()->IsFact(); });
            for (const CExtFactRec &rec : extended.Items()) {
                if (rec.relationCode == kExtOwn || rec.relationCode == kExtFamily)
                    continue;
                entries.append(rec.relationCode == kExtWitnessed && rec.link ? rec.link : rec.fact);
            }
        }
    }
    lua_newtable(L);
    int index = 0;
    for (CDataNode *entry : std::as_const(entries)) {
        PushItemPtr(L, entry);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int qk_GetNarrSentence(lua_State *L)
{
    CheckArgCount(L, qk_GetNarrSentence, 1, 2);
    CDataNode *fact = CheckItemArg(L, 1);
    if (!fact)
        RaiseScriptError(qk_GetNarrSentence, kScriptErrArgument);
    auto *given = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? dynamic_cast<CIndRec *>(CheckItemArg(L, 2)) : nullptr;
    const CIndRec *subject = nullptr;
    if (fact->GetFieldType() && fact->GetFieldType()->TypeId() == TypeId::Witness) {
        subject = dynamic_cast<const CIndRec *>(fact->GetLinkedRecord());
    } else if (auto *own = dynamic_cast<const CIndRec *>(fact->GetOwnerRecord())) {
        subject = own;
    } else if (auto *family = dynamic_cast<const CFamRec *>(fact->GetOwnerRecord())) {
        CIndRec *husband = nullptr;
        CIndRec *wife = nullptr;
        family->GetPartners(&husband, &wife);
        subject = given && (given == husband || given == wife) ? given : (husband ? husband : wife);
    } else {
        subject = given;
    }
    QString text = subject ? FactSentence(fact, subject) : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    PushScriptString(L, text);
    return 1;
}

int qk_GetNarrSentenceTemplate(lua_State *L)
{
    CheckArgCount(L, qk_GetNarrSentenceTemplate, 1, 1);
    CDataNode *fact = CheckItemArg(L, 1);
    if (!fact)
        RaiseScriptError(qk_GetNarrSentenceTemplate, kScriptErrArgument);
    QString text = FactSentenceTemplate(fact, true);
    const CTypeNode *type = fact->GetFieldType();
    if (text.isEmpty() && type) {
        if (type->TypeId() == TypeId::Witness)
            text = GetBuiltInWitnessTemplate();
        else if (type->IsFact())
            text = GetBuiltInDefaultTemplate(dynamic_cast<const CFamRec *>(fact->GetOwnerRecord()) != nullptr,
                                             type->IsAttribute());
    }
    PushScriptString(L, text);
    return 1;
}
