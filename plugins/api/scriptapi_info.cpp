// Item information: what an item is and how it reads. Nothing here changes the tree.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/records/citationnode.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "model/values/textnode.h"
#include "core/utstring.h"
#include "prefs/prefvalues.h"
#include "richtext/richtext.h"

#include <lua.hpp>

namespace {

// Custom-fact and uncategorised-field flag bits of a field type.
constexpr quint32 kFlagEventBit = 0x1;
constexpr quint32 kFlagAttributeBit = 0x2;
constexpr quint32 kFlagUdfBit = 0x40;

QString OwnDisplayText(const CDataNode *node)
{
    QString text;
    node->GetDisplayText(text, 0);
    if (text.isEmpty())
        node->GetText(text);
    return text;
}

QString ItemDisplayText(const CDataNode *node, bool minimal)
{
    const CTypeNode *type = node->GetFieldType();
    if (type && type->IsFact() && !minimal) {
        QString text = type->GetDisplayName();
        if (const CDataNode *date = node->FindChild(TypeId::DATE)) {
            const QString d = OwnDisplayText(date);
            if (!d.isEmpty())
                text += u' ' + d;
        }
        if (type->IsAttribute()) {
            QString own;
            node->GetText(own);
            if (!own.isEmpty())
                text += u' ' + own;
        }
        if (const CDataNode *place = node->FindChild(TypeId::PLAC)) {
            const QString p = OwnDisplayText(place);
            if (!p.isEmpty())
                text += QStringLiteral(" in ") + p;
        }
        return text;
    }
    const QString own = OwnDisplayText(node);
    if (minimal || !type || node->IsRecord() || type->ValueType() == 10 || type->ValueType() == 11 || own.isEmpty())
        return own;
    return type->GetDisplayName() + QStringLiteral(": ") + own;
}

const CTypeNode *LiveType(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    return node ? node->GetFieldType() : nullptr;
}

int PushTypeFlag(lua_State *L, quint32 bits)
{
    const CTypeNode *type = LiveType(L);
    lua_pushboolean(L, type && (type->Flags() & bits) ? 1 : 0);
    return 1;
}

} // namespace

int ScriptValueType(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return 0;
    switch (type->ValueType()) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 9: case 13: case 15: case 16: case 17: return 1;
    case 6: return 2;
    case 8: return 6;
    case 12: return 4;
    case 14: return 3;
    case 18: return 5;
    case 19: return 7;
    case kScriptTemplateFieldClass:
        if (dynamic_cast<const CDateNode *>(node))
            return 4;
        return node->IsLinkType() ? 6 : 1;
    default: return 0;
    }
}

int qk_GetDisplayText(lua_State *L)
{
    CheckArgCount(L, qk_GetDisplayText, 1, 3);
    CDataNode *node = CheckItemPtrArg(L, 1)->node;
    const QString ref = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? CheckScriptString(L, 2) : QString();
    const bool minimal =
        lua_gettop(L) >= 3 && CheckScriptString(L, 3).compare(QLatin1String("min"), Qt::CaseInsensitive) == 0;
    SurnameOverride override(ScriptPlugin(L));
    if (node && !ref.isEmpty())
        node = EvaluateScriptDataRef(node, ref);
    PushScriptString(L, node ? ItemDisplayText(node, minimal) : QString());
    return 1;
}

int qk_GetItemText(lua_State *L)
{
    CheckArgCount(L, qk_GetItemText, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString ref = CheckScriptString(L, 2);
    SurnameOverride override(ScriptPlugin(L));
    int format = 0;
    CDataNode *reached = node && !ref.isEmpty() ? EvaluateScriptDataRef(node, ref, &format) : nullptr;
    PushScriptString(L, reached ? reached->GetTextShared(format) : QString());
    return 1;
}

int qk_GetTag(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    PushScriptString(L, node && node->GetFieldType() ? node->GetFieldType()->Tag() : QString());
    return 1;
}

int qk_GetRecordId(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    auto *record = node && node->IsRecord() ? dynamic_cast<CRecordNode *>(node) : nullptr;
    lua_pushinteger(L, record ? record->GetRecordId() : 0);
    return 1;
}

int qk_GetQualifiedRecordId(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    auto *record = node && node->IsRecord() ? dynamic_cast<CRecordNode *>(node) : nullptr;
    QString text;
    if (record && record->GetFieldType()) {
        static const char letters[] = "IFNSRUTMPXC";   // kinds 0-10: individual ... source template
        const int kind = record->GetFieldType()->GetRecordKind();
        if (kind >= 0 && kind < 11)
            text = QString(QLatin1Char(letters[kind])) + QString::number(record->GetRecordId());
    }
    PushScriptString(L, text);
    return 1;
}

int qk_GetDataRef(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    QString text;
    if (node && !node->IsRecord()) {
        CDataRefPath path;
        path.SetFromNode(node);
        if (path.GetLength() > 1)
            path.GetCodeText(text);
    }
    PushScriptString(L, text);
    return 1;
}

int qk_IsValidDataRef(lua_State *L)
{
    CheckArgCount(L, qk_IsValidDataRef, 1, 1);
    QString text = CheckScriptString(L, 1).trimmed();
    if (text.startsWith(u'%'))
        text.remove(0, 1);
    if (text.endsWith(u'%'))
        text.chop(1);
    CDataRefPath path;
    lua_pushboolean(L, !text.isEmpty() && path.Parse(text) ? 1 : 0);
    return 1;
}

int qk_GetDataClass(lua_State *L)
{
    static const char *const names[] = {"",         "text",     "longtext", "richtext", "place",   "latlong",
                                        "url",      "enumword", "enumlist", "wordlist", "word",    "word2",
                                        "link",     "complex",  "record",   "date",     "name",    "integer",
                                        "rect",     "age",      "flag",     "blob",     "metafield"};
    const CTypeNode *type = LiveType(L);
    const int kind = type ? type->GetValueKind() : 0;
    lua_pushstring(L, kind >= 1 && kind <= 22 ? names[kind] : "");
    return 1;
}

int qk_GetValueType(lua_State *L)
{
    static const char *const names[] = {"", "text", "richtext", "integer", "date", "age", "link", "blob"};
    lua_pushstring(L, names[ScriptValueType(CheckItemArg(L, 1))]);
    return 1;
}

int qk_IsUDF(lua_State *L) { return PushTypeFlag(L, kFlagUdfBit); }
int qk_IsEvent(lua_State *L) { return PushTypeFlag(L, kFlagEventBit); }
int qk_IsAttribute(lua_State *L) { return PushTypeFlag(L, kFlagAttributeBit); }
int qk_IsFact(lua_State *L) { return PushTypeFlag(L, kFlagEventBit | kFlagAttributeBit); }

int qk_IsHidden(lua_State *L)
{
    const CTypeNode *type = LiveType(L);
    lua_pushboolean(L, type && type->IsHidden() ? 1 : 0);
    return 1;
}

int qk_GetTypeInfo(lua_State *L)
{
    CheckArgCount(L, qk_GetTypeInfo, 2, 2);
    const CTypeNode *type = LiveType(L);
    const QString word = CheckScriptString(L, 2).toLower();
    if (!type) {
        lua_pushnil(L);
        return 1;
    }
    if (word == QLatin1String("label"))
        PushScriptString(L, type->GetDisplayName());
    else if (word == QLatin1String("hidden"))
        lua_pushboolean(L, type->IsHidden() ? 1 : 0);
    else if (word == QLatin1String("readonly"))
        lua_pushboolean(L, type->IsReadOnly() ? 1 : 0);
    else if (word == QLatin1String("udf"))
        lua_pushboolean(L, (type->Flags() & kFlagUdfBit) ? 1 : 0);
    else
        RaiseScriptError(qk_GetTypeInfo, kScriptErrArgument);
    return 1;
}

int qk_GetGedcomInfo(lua_State *L)
{
    CDataNode *node = CheckItemPtrArg(L, 1)->node;
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    int depth = 0;
    for (const CDataNode *n = node; n && !n->IsRecord(); n = n->GetParent())
        ++depth;
    if (!node)
        depth = 0;
    lua_pushboolean(L, type ? 1 : 0);
    lua_pushinteger(L, depth);
    PushScriptString(L, type ? type->GetGedcomTag() : QString());
    lua_pushinteger(L, type ? type->MinCount() : 0);
    lua_pushinteger(L, type ? type->MaxCount() : 0);
    lua_pushinteger(L, type ? type->TextLimit() : 0);
    lua_pushinteger(L, type ? type->LineSplit1() : 0);
    lua_pushinteger(L, type ? type->LineSplit2() : 0);
    return 8;
}

QString ScriptFieldLines(const CDataNode *node)
{
    // Multi-line fields give their stored lines (GetText joins them).
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    QString text;
    node->GetText(text);
    return text;
}

bool ScriptLabelledText(const CDataNode *node, const QString &label, QString *out)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type || label.isEmpty() || label.contains(u'\r') || label.contains(u'\n'))
        return false;
    if (type->ValueType() < 4 || type->ValueType() > 6)
        return false;
    QString text = ScriptFieldLines(node);
    if (type->ValueType() == 6)
        text = CRichText(text, true).GetPlainText();
    const std::optional<QString> found = UtFindLabelledText(text, label);
    if (!found)
        return false;
    *out = *found;
    return true;
}

int qk_GetLabelledText(lua_State *L)
{
    CheckArgCount(L, qk_GetLabelledText, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString label = CheckScriptString(L, 2);
    QString text;
    const bool found = ScriptLabelledText(node, label, &text);
    PushScriptString(L, found ? text : QString());
    lua_pushboolean(L, found ? 1 : 0);
    return 2;
}

namespace {

// Source-template field type codes by the field's own kind.
const char *const kMetafieldCodes[] = {"TX", "NM", "DT", "PL", "AD", "RP", "EN", "UL"};

// The template definition a source-data field follows: the template of the
// source that holds it, or of the source its citation links to.
CFieldDefNode *MetafieldDefinition(const CSdFieldNode *field)
{
    const CDataNode *owner = field->GetParent();
    const CSrcRec *source = dynamic_cast<const CSrcRec *>(owner);
    if (!source && owner && owner->IsLinkType())
        source = dynamic_cast<const CSrcRec *>(owner->GetLinkedRecord());
    auto *srt = source ? dynamic_cast<CSrtRec *>(source->GetTemplate()) : nullptr;
    return srt ? srt->FindFieldDefByCode(field->GetFieldCode(), field->GetFieldKind()) : nullptr;
}

} // namespace

int qk_GetMetafieldType(lua_State *L)
{
    CheckArgCount(L, qk_GetMetafieldType, 1, 1);
    const auto *field = dynamic_cast<const CSdFieldNode *>(CheckItemArg(L, 1));
    QString code;
    QString name;
    if (field) {
        const int kind = field->GetFieldKind();
        if (kind >= 0 && kind < int(std::size(kMetafieldCodes)))
            code = QLatin1String(kMetafieldCodes[kind]);
        if (const CFieldDefNode *definition = MetafieldDefinition(field))
            name = definition->GetName();
    }
    PushScriptString(L, code);
    PushScriptString(L, name);
    return 2;
}

int qk_GetMetafieldShortcut(lua_State *L)
{
    CheckArgCount(L, qk_GetMetafieldShortcut, 1, 1);
    CDataNode *node = CheckItemArg(L, 1);
    QString text;
    if (const auto *field = dynamic_cast<const CSdFieldNode *>(node)) {
        const QString key = CSdFieldNode::MakeKey(field->GetFieldKind(), field->GetFieldCode());
        if (!key.isEmpty())
            text = QLatin1Char('~') + key;
    } else if (const auto *definition = dynamic_cast<const CFieldDefNode *>(node)) {
        const int kind = definition->GetFieldType();
        const QString key = CSdFieldNode::MakeKey(kind < 0 ? 0 : kind, definition->GetFieldCode());
        if (!key.isEmpty())
            text = QLatin1Char('~') + key;
    }
    PushScriptString(L, text);
    return 1;
}

int qk_GetMetafieldDefinition(lua_State *L)
{
    CheckArgCount(L, qk_GetMetafieldDefinition, 1, 1);
    const auto *field = dynamic_cast<const CSdFieldNode *>(CheckItemArg(L, 1));
    PushItemPtr(L, field ? MetafieldDefinition(field) : nullptr);
    return 1;
}

int qk_IndGetName(lua_State *L)
{
    CheckArgCount(L, qk_IndGetName, 1, 3);
    CDataNode *node = CheckItemArg(L, 1);
    DisplayNameOptions options;
    options.lifeDates = lua_gettop(L) >= 2 && lua_toboolean(L, 2);
    options.recordId = lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    auto *ind = dynamic_cast<CIndRec *>(node);
    PushScriptString(L, ind ? ind->GetDisplayName(options) : QString());
    return 1;
}
