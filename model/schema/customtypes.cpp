#include "model/schema/customtypes.h"

#include "core/profile.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QSet>

namespace {

constexpr int kFactKeyChars = 96;
constexpr int kFlagTagChars = 13;
constexpr int kFlagFileTextChars = 150;

bool IsValidFlagTag(const QString &tag)
{
    bool hasLetterOrDigit = false;
    for (QChar ch : tag) {
        const char16_t c = ch.unicode();
        const bool letter = c >= u'A' && c <= u'Z';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !digit && c != u'_')
            return false;
        hasLetterOrDigit = hasLetterOrDigit || letter || digit;
    }
    return hasLetterOrDigit;
}

bool IsGenericFactId(int typeId)
{
    return typeId == TypeId::EVEN || typeId == TypeId::FACT || typeId == TypeId::FamGenericAttr;
}

CSchema *SchemaOr(CSchema *schema)
{
    return schema ? schema : &CSchema::Global();
}

} // namespace

namespace {

class CNoCustomTypeSettings final : public CCustomTypeSink
{
public:
    bool UsSpelling() override { return false; }
    QString FlagsFilePath() override { return QString(); }
};
CNoCustomTypeSettings g_noCustomTypeSettings;
CCustomTypeSink *g_customTypeSink = &g_noCustomTypeSettings;   // not owned

class CNoCustomFlagUi final : public CCustomFlagUiSink
{
public:
    bool AskCreateFlag() override { return false; }
    bool AddCustomFlagDialog(QString *, QString *, int) override { return false; }
};
CNoCustomFlagUi g_noCustomFlagUi;
CCustomFlagUiSink *g_customFlagUiSink = &g_noCustomFlagUi;   // not owned

} // namespace

void SetCustomTypeSink(CCustomTypeSink *sink)
{
    g_customTypeSink = sink ? sink : &g_noCustomTypeSettings;
}

CCustomTypeSink &GetCustomTypeSink()
{
    return *g_customTypeSink;
}

void SetCustomFlagUiSink(CCustomFlagUiSink *sink)
{
    g_customFlagUiSink = sink ? sink : &g_noCustomFlagUi;
}

CCustomFlagUiSink &GetCustomFlagUiSink()
{
    return *g_customFlagUiSink;
}

QString MakeTagSafeName(const QString &label, int maxChars)
{
    QString out;
    for (QChar ch : label) {
        if (out.size() >= maxChars)
            break;
        const char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z')
            out.append(QChar(c - u'a' + u'A'));
        else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out.append(ch);
        else if (c == u' ')
            out.append(QLatin1Char('_'));
    }
    return out;
}

// --- custom types made at run time (members of CTypeNode) -------------------------

CTypeNode *CTypeNode::AddCustomTagType(const QString &tag) const
{
    CSchema *schema = SchemaOr(m_schema);
    if (schema->CustomIdsExhausted() || tag.isEmpty())
        return nullptr;
    CTypeNode *owner = const_cast<CTypeNode *>(Target());
    CTypeNode *node = schema->NewNode(Definition);
    node->m_flags |= FlagCustomTag;
    node->m_minCount = 0;
    node->m_maxCount = -1;
    node->m_tag = tag;
    node->m_label = tag;
    if (tag.compare(QLatin1String("NOTE"), Qt::CaseInsensitive) == 0) {
        node->m_valueType = kVtRichText;
        node->m_schemaClass = QStringLiteral("EditRich");
        node->m_dataClass = QStringLiteral("CEditRichNode");
        node->m_controlClass = QStringLiteral("CDataCtlEditRich");
        node->m_lineSplit1 = node->m_lineSplit2 = -1;
        node->m_textLimit = 248;
    } else {
        node->m_valueType = kVtText;
        node->m_schemaClass = QStringLiteral("Edit");
        node->m_dataClass = QStringLiteral("CEditNode");
        node->m_controlClass = QStringLiteral("CDataCtlEdit");
    }
    CTypeNode *last = owner->m_firstChild;
    while (last && last->m_nextSibling)
        last = last->m_nextSibling;
    node->m_position = last ? last->m_position + 1 : 0;
    if (last)
        last->m_nextSibling = node;
    else
        owner->m_firstChild = node;
    node->m_parent = owner;
    node->m_typeId = schema->TakeCustomTypeId();
    schema->CustomTypes().append(node);
    return node;
}

CTypeNode *CTypeNode::AddCustomFlagType(const QString &tag, const QString &label, bool hidden,
                                        bool addToList) const
{
    CSchema *schema = SchemaOr(m_schema);
    if (schema->CustomIdsExhausted() || !IsValidFlagTag(tag))
        return nullptr;
    CTypeNode *owner = const_cast<CTypeNode *>(Target());
    CTypeNode *node = schema->NewNode(Definition);
    node->m_flags |= FlagRecordFlag;
    node->m_minCount = 0;
    node->m_maxCount = 1;
    node->m_lineSplit1 = node->m_lineSplit2 = 0;
    node->m_textLimit = 0;
    node->m_hidden = hidden;
    node->m_valueType = kVtFlag;
    node->m_schemaClass = QStringLiteral("Flag");
    node->m_dataClass = QStringLiteral("CFlagNode");
    node->m_controlClass = QStringLiteral("CDataCtlFlag");
    node->m_tag = tag;
    node->m_label = label;
    CTypeNode *last = owner->m_firstChild;
    while (last && last->m_nextSibling)
        last = last->m_nextSibling;
    node->m_position = last ? last->m_position : 200;
    if (last)
        last->m_nextSibling = node;
    else
        owner->m_firstChild = node;
    node->m_parent = owner;
    node->m_typeId = schema->TakeCustomTypeId();
    if (addToList)
        schema->CustomTypes().append(node);
    return node;
}

CTypeNode *CTypeNode::AddCustomFactType(bool individual, bool event, const QString &label,
                                        CSchema *schemaIn)
{
    CSchema &schema = *SchemaOr(schemaIn);
    if (schema.CustomIdsExhausted())
        return nullptr;
    CTypeNode *tmpl = GetGenericFactType(individual, event, &schema);
    CTypeNode *owner = schema.RecordType(individual ? 0 : 1);
    if (!tmpl || !owner || owner->m_firstChild == tmpl)
        return nullptr;
    CTypeNode *prev = owner->m_firstChild;
    while (prev && prev->m_nextSibling != tmpl)
        prev = prev->m_nextSibling;
    if (!prev)
        return nullptr;

    CTypeNode *node = schema.NewNode(Reference);
    node->m_parent = tmpl->m_parent;
    node->m_firstChild = tmpl->Target();
    node->m_linkTarget = tmpl->m_linkTarget;
    node->m_tag = (event ? QStringLiteral("EVEN-") : QStringLiteral("_ATTR-"))
        + MakeTagSafeName(label, kFactKeyChars);
    node->m_label = label;
    node->m_thirdText = tmpl->m_thirdText;
    node->m_minCount = tmpl->m_minCount;
    node->m_maxCount = tmpl->m_maxCount;
    node->m_lineSplit1 = tmpl->m_lineSplit1;
    node->m_lineSplit2 = tmpl->m_lineSplit2;
    node->m_groupMark = tmpl->m_groupMark;
    node->m_textLimit = tmpl->m_textLimit;
    node->m_subMenu = tmpl->m_subMenu;
    node->m_valueType = tmpl->m_valueType;
    node->m_schemaClass = tmpl->m_schemaClass;
    node->m_dataClass = tmpl->m_dataClass;
    node->m_controlClass = tmpl->m_controlClass;
    node->m_typeList[0] = tmpl->m_typeList[0];
    node->m_typeList[1] = tmpl->m_typeList[1];
    node->m_typeListCount = tmpl->m_typeListCount;
    node->m_position = tmpl->m_position;
    node->m_hidden = false;
    node->m_readOnly = false;
    const quint32 fromTemplate = FlagEvent | FlagAttribute | FlagNoCite | FlagTwinMask;
    node->m_flags = (tmpl->m_flags & fromTemplate) | FlagConfigurable | FlagCustomFact;
    node->m_typeId = schema.TakeCustomTypeId();
    prev->m_nextSibling = node;
    node->m_nextSibling = tmpl;
    return node;
}

CTypeNode *CTypeNode::FindFactType(bool individual, bool event, const QString &name, bool create,
                                   CSchema *schema)
{
    const QString key = MakeTagSafeName(name, kFactKeyChars);
    if (key.isEmpty())
        return nullptr;
    schema = SchemaOr(schema);
    auto &map = schema->FactMap(individual, event);
    CTypeNode *type = map.value(key);
    if (type) {
        if (create && type->IsHidden())
            type->SetHidden(false);
        return type;
    }
    if (!create)
        return nullptr;
    type = AddCustomFactType(individual, event, name, schema);
    if (type)
        map.insert(key, type);
    return type;
}

void CTypeNode::BindFactTypes()
{
    GetSchemaFactSink().BindFactTypes(&CSchema::Global());
}

namespace {

void ShowNoteSubfieldsIn(const CTypeNode *node, bool show, QSet<const CTypeNode *> &visited)
{
    if (visited.contains(node->Target()))
        return;
    visited.insert(node->Target());
    for (const CTypeNode *c = node->FirstChildType(); c; c = c->NextSibling()) {
        const int vt = c->ValueType();
        if (vt == kVtRichText) {
            for (const CTypeNode *cc = c->FirstChildType(); cc; cc = cc->NextSibling()) {
                if (cc->TypeId() == TypeId::SOUR || cc->TypeId() == TypeId::SOURInline)
                    continue;
                cc->SetHidden(!show);
                for (const CTypeNode *c3 = cc->FirstChildType(); c3; c3 = c3->NextSibling()) {
                    if (c3->TypeId() == TypeId::SOUR || c3->TypeId() == TypeId::SOURInline)
                        continue;
                    c3->SetHidden(!show);
                }
            }
        } else if (vt != kVtMultiLine && vt != kVtLink && !c->IsInclude() && !c->IsGroup()) {
            ShowNoteSubfieldsIn(c, show, visited);
        }
    }
}

} // namespace

void CTypeNode::ShowNoteSubfields(bool show)
{
    CTypeNode *root = CSchema::Global().RecordTypeRoot();
    if (!root)
        return;
    QSet<const CTypeNode *> visited;
    for (CTypeNode *rec = root->FirstChild(); rec; rec = rec->NextSibling())
        ShowNoteSubfieldsIn(rec, show, visited);
}

// --- fact binding -----------------------------------------------------------------------

CTypeNode *GetGenericFactType(bool individual, bool event, CSchema *schema)
{
    CTypeNode *rec = SchemaOr(schema)->RecordType(individual ? 0 : 1);
    if (!rec)
        return nullptr;
    if (event)
        return rec->FindChildById(TypeId::EVEN);
    return rec->FindChildById(individual ? int(TypeId::FACT) : int(TypeId::FamGenericAttr));
}

CTypeNode *FindFactTypeByName(const QString &name, bool individual, bool event, bool create,
                              CSchema *schema)
{
    return CTypeNode::FindFactType(individual, event, name, create, schema);
}

int BindSchemaFactTypes(CSchema *schema,
                        const std::function<CFactType *(const QString &, bool, bool)> &find)
{
    schema = SchemaOr(schema);
    int bound = 0;
    for (int kind : {0, 1}) {
        CTypeNode *rec = schema->RecordType(kind);
        if (!rec)
            continue;
        for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
            if (!c->IsFact() || IsGenericFactId(c->TypeId()) || c->IsCustomFact())
                continue;
            if (CFactType *ft = find(c->Tag(), kind == 0, c->IsAttribute())) {
                c->SetFactType(ft);
                c->SetHidden(false);
                ++bound;
            }
        }
    }
    return bound;
}

CTypeNode *BindCustomFactType(bool individual, bool event, const QString &name, CFactType *factType,
                              CSchema *schema)
{
    CTypeNode *type = CTypeNode::FindFactType(individual, event, name, true, schema);
    if (type) {
        type->SetFactType(factType);
        type->SetHidden(false);
    }
    return type;
}

void ClearFactBindings(CSchema *schema)
{
    schema = SchemaOr(schema);
    for (int kind : {0, 1}) {
        if (CTypeNode *rec = schema->RecordType(kind)) {
            for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling())
                c->SetFactType(nullptr);
        }
    }
    for (CTypeNode *t : schema->CustomTypes())
        t->SetFactType(nullptr);
}

void HideUnboundFactTypes(CSchema *schema)
{
    schema = SchemaOr(schema);
    for (CTypeNode *t : schema->CustomTypes()) {
        if (!t->FactType())
            t->SetHidden(true);
    }
    for (int kind : {0, 1}) {
        CTypeNode *rec = schema->RecordType(kind);
        if (!rec)
            continue;
        for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
            if (c->IsConfigurable() && c->IsFact() && !c->FactType() && !IsGenericFactId(c->TypeId()))
                c->SetHidden(true);
        }
    }
}

// --- record flags ----------------------------------------------------------------------

CTypeNode *GetFlagsType(CSchema *schema)
{
    CTypeNode *indi = SchemaOr(schema)->IndividualType();
    return indi ? indi->FindChildById(TypeId::Flags) : nullptr;
}

CTypeNode *GetFirstFlagType(CSchema *schema)
{
    CTypeNode *flags = GetFlagsType(schema);
    for (CTypeNode *c = flags ? flags->FirstChildType() : nullptr; c; c = c->NextSibling()) {
        if (c->IsRecordFlag() && !c->IsHidden())
            return c;
    }
    return nullptr;
}

CTypeNode *FindFlagType(const QString &name, bool skipHidden, CSchema *schema)
{
    for (CTypeNode *c = GetFirstFlagType(schema); c; c = c->NextSibling()) {
        if (skipHidden && c->IsHidden())
            continue;
        if (c->Label().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

CTypeNode *GetFlagTypeForName(const QString &name, bool create, QString *error, bool *created,
                              CSchema *schema)
{
    if (created)
        *created = false;
    auto refuse = [&]() -> CTypeNode * {
        if (create && error)
            *error = QStringLiteral("Invalid name");
        return nullptr;
    };
    if (name.isEmpty() || name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ')))
        return refuse();
    const QString safe = MakeTagSafeName(name, kFlagTagChars);
    if (safe.isEmpty())
        return refuse();
    const QString tag = QStringLiteral("__") + safe;
    CTypeNode *flags = GetFlagsType(schema);
    if (!flags)
        return refuse();
    for (CTypeNode *c = flags->FirstChildType(); c; c = c->NextSibling()) {
        if (c->Tag().compare(tag, Qt::CaseInsensitive) == 0) {
            if (create)
                c->SetHidden(false);
            return c;
        }
    }
    if (!create)
        return nullptr;
    CTypeNode *type = flags->AddCustomFlagType(tag, name, false, true);
    if (type && created)
        *created = true;
    return type;
}

CTypeNode *FindOrCreateFlagType(const QString &name, bool ask, bool *created, int mode)
{
    if (created)
        *created = false;
    CTypeNode *found = FindFlagType(name, false);
    if (found && !found->IsHidden())
        return found;
    CCustomFlagUiSink &ui = GetCustomFlagUiSink();
    if (ask && mode == 0 && !ui.AskCreateFlag())
        return nullptr;
    QString dlgName = name;
    QString dlgTag;
    if (!ui.AddCustomFlagDialog(&dlgName, &dlgTag, mode))
        return nullptr;
    CTypeNode *type = nullptr;
    if (found) {
        found->SetLabel(dlgName);
        found->SetHidden(false);
        type = found;
    } else if (CTypeNode *flags = GetFlagsType()) {
        type = flags->AddCustomFlagType(dlgTag, dlgName, false, true);
    }
    if (type && created)
        *created = true;
    return type;
}

int LoadCustomFlagTypes(CSchema *schema, const QString &pathIn)
{
    schema = SchemaOr(schema);
    QString path = pathIn;
    if (path.isEmpty())
        path = GetCustomTypeSink().FlagsFilePath();
    CTypeNode *flags = GetFlagsType(schema);
    if (path.isEmpty() || !flags)
        return 0;
    const int count = UtGetProfileCount(nullptr, path, QStringLiteral(".index"), QStringLiteral("Count"), 0);
    int added = 0;
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("Flag%1").arg(n);
        const QString name = UtGetProfileStringBuf(nullptr, path, section, QStringLiteral("Name"),
                                                   QString(), kFlagFileTextChars);
        const QString tag = UtGetProfileStringBuf(nullptr, path, section, QStringLiteral("Tag"),
                                                  QString(), kFlagFileTextChars);
        if (name.isEmpty() || tag.size() <= 2 || !tag.startsWith(QLatin1String("__")))
            continue;
        // A flag the schema (or an earlier entry) already has is not made twice.
        if (flags->FindChildByTag(tag))
            continue;
        if (flags->AddCustomFlagType(tag, name, false, false))
            ++added;
    }
    return added;
}

// --- marriage licence template ------------------------------------------------------------

void SetMarriageLicenceTemplate(CSchema *schema, bool usSpelling)
{
    CTypeNode *fam = SchemaOr(schema)->FamilyType();
    CTypeNode *marl = fam ? fam->FindChildById(TypeId::MARL) : nullptr;
    if (!marl)
        return;
    marl->SetThirdText(usSpelling ? QStringLiteral("[Marriage license obtained] 1[ #1] 2[ in #2]")
                                  : QStringLiteral("[Marriage licence obtained] 1[ #1] 2[ in #2]"));
}

void SetMarriageLicenceTemplate(CSchema *schema)
{
    const bool us = GetCustomTypeSink().UsSpelling();
    SetMarriageLicenceTemplate(schema, us);
}
