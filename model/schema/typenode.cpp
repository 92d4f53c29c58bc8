#include "model/schema/typenode.h"

#include "model/tree/datanode.h"
#include "model/tree/editorfactory.h"
#include "model/tree/nodefactory.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"

namespace {

// Command id ranges of the add-field commands.
constexpr unsigned kCommandWithContextFirst = 25007;
constexpr unsigned kCommandWithContextLast = 25214;
constexpr int kCommandContextOffset = 22006;
constexpr int kCommandOffset = 22214;

// Type id and context of an add-field command; false for ids that name nothing.
bool DecodeCommandId(unsigned command, int *typeId, int *context)
{
    if (command < kCommandWithContextFirst)
        return false;
    if (command <= kCommandWithContextLast) {
        *typeId = int(command) - kCommandContextOffset;
        *context = 1;
    } else {
        *typeId = int(command) - kCommandOffset;
        *context = 0;
    }
    return true;
}

} // namespace

CTypeNode::CTypeNode(int nodeKind) : m_nodeKind(nodeKind), m_nodeSlot(CTypeSlots::Add(this)) {}

CTypeNode::~CTypeNode()
{
    CTypeSlots::Remove(m_nodeSlot);
}

void CTypeNode::Clear()
{
    CSchema *schema = m_schema;
    const int kind = m_nodeKind;
    m_parent = m_firstChild = m_nextSibling = nullptr;
    m_linkTarget = nullptr;
    m_tag.clear();
    m_label.clear();
    m_thirdText.clear();
    m_valueType = 0;
    m_minCount = 0;
    m_maxCount = -1;
    m_lineSplit1 = m_lineSplit2 = 0;
    m_groupMark = 0;
    m_textLimit = -1;
    m_hidden = m_readOnly = m_subMenu = m_hasChangeStamp = false;
    m_schemaClass.clear();
    m_dataClass.clear();
    m_controlClass.clear();
    m_typeList[0] = m_typeList[1] = 0;
    m_typeListCount = 0;
    m_factType = nullptr;
    m_values.clear();
    m_valueListIndex = -1;
    m_typeId = 0;
    m_position = 0;
    m_flags = FlagSkipEmpty;
    m_nodeKind = kind;
    m_schema = schema;
}

bool CTypeNode::CreateTree()
{
    return CSchema::Global().LoadForStartup(CSchema::DefaultSchemaPath());
}

void CTypeNode::FreeTree()
{
    CSchema::Global().Free();
}

const CTypeNode *CTypeNode::Target() const
{
    const CTypeNode *t = this;
    while (t->m_nodeKind == Reference && t->m_firstChild)
        t = t->m_firstChild;
    return t;
}

CTypeNode *CTypeNode::Target()
{
    return const_cast<CTypeNode *>(static_cast<const CTypeNode *>(this)->Target());
}

CTypeNode *CTypeNode::FirstChildType() const
{
    return Target()->m_firstChild;
}

bool CTypeNode::TypeListContains(int typeId) const
{
    for (int i = 0; i < m_typeListCount; ++i) {
        if (m_typeList[i] == typeId)
            return true;
    }
    return false;
}

CTypeNode *CTypeNode::InlineTwin() const
{
    if (TwinForm() != 1 || !m_nextSibling || m_nextSibling->TwinForm() != 2)
        return nullptr;
    return m_nextSibling;
}

// --- finding types ---------------------------------------------------------

CTypeNode *CTypeNode::FindChildById(int typeId) const
{
    for (CTypeNode *c = FirstChildType(); c; c = c->m_nextSibling) {
        if (c->m_typeId == typeId)
            return c;
    }
    return nullptr;
}

CTypeNode *CTypeNode::FindChildByTag(const QString &tag) const
{
    if (tag.isEmpty())
        return nullptr;
    const QChar first = tag.at(0);
    for (CTypeNode *c = FirstChildType(); c; c = c->m_nextSibling) {
        // Cheap first-character test before the full comparison.
        if (!c->m_tag.isEmpty() && c->m_tag.at(0) == first && c->m_tag == tag)
            return c;
    }
    return nullptr;
}

CTypeNode *CTypeNode::FindByPath(const QString &dottedPath) const
{
    const QStringList parts = dottedPath.split(QLatin1Char('.'));
    const CTypeNode *node = this;
    for (const QString &part : parts) {
        if (part.size() > 33)
            return nullptr;
        node = node->FindChildByTag(part);
        if (!node)
            return nullptr;
    }
    return const_cast<CTypeNode *>(node);
}

CTypeNode *CTypeNode::FindChildForNode(const CDataNode *node) const
{
    if (!node || !node->GetFieldType())
        return nullptr;
    const CTypeNode *type = node->GetFieldType();
    const CTypeNode *target = type->Target();
    for (CTypeNode *c = FirstChildType(); c; c = c->m_nextSibling) {
        if (c == type)
            return c;
        if (c->m_nodeKind == Reference && c->Target() == target)
            return c;
    }
    return nullptr;
}

bool CTypeNode::HasChildType(const CTypeNode *type) const
{
    if (!type)
        return false;
    for (CTypeNode *c = FirstChildType(); c; c = c->m_nextSibling) {
        if (c == type)
            return true;
    }
    return false;
}

CTypeNode *CTypeNode::FindRecordType(const QString &tag)
{
    CTypeNode *root = CSchema::Global().RecordTypeRoot();
    if (!root)
        return nullptr;
    for (CTypeNode *r = root->m_firstChild; r; r = r->m_nextSibling) {
        if (r->m_tag == tag)
            return r;
    }
    return nullptr;
}

CTypeNode *CTypeNode::FindRecordTypeByTag(const QString &tag)
{
    if (tag.compare(QLatin1String("FACT"), Qt::CaseInsensitive) == 0)
        return CSchema::Global().FactGroup();
    return FindRecordType(tag);
}

int CTypeNode::GetRecordTypeNumber(const CTypeNode *type, bool plusOne, bool withBase)
{
    return ::GetRecordTypeNumber(type, plusOne, withBase);
}

CTypeNode *CTypeNode::FindTopLevelType(int typeId)
{
    CTypeNode *root = CSchema::Global().GroupRoot();
    if (!root)
        return nullptr;
    for (CTypeNode *g = root->m_firstChild; g; g = g->m_nextSibling) {
        if (g->m_typeId == typeId)
            return g;
    }
    return nullptr;
}

CTypeNode *CTypeNode::FindChildByCommandId(unsigned command, int *context) const
{
    int typeId = 0;
    int ctx = 0;
    if (!DecodeCommandId(command, &typeId, &ctx))
        return nullptr;
    if (context)
        *context = ctx;
    return FindChildById(typeId);
}

unsigned CTypeNode::GetCommandId(const CDataNode *context) const
{
    if (context && (m_valueType == kVtLink || m_valueType == kVtPlace))
        return unsigned(m_typeId + kCommandContextOffset);
    return unsigned(m_typeId + kCommandOffset);
}

bool CTypeNode::MatchesCommandId(unsigned command, int *context) const
{
    int typeId = 0;
    int ctx = 0;
    if (!DecodeCommandId(command, &typeId, &ctx) || typeId != m_typeId)
        return false;
    if (context)
        *context = ctx;
    return true;
}

// --- record kinds -------------------------------------------------------------

int CTypeNode::GetRecordTableIndex() const
{
    const CSchema *s = m_schema ? m_schema : &CSchema::Global();
    for (int row = 0; row < kRecordTableRows; ++row) {
        if (s->Row(row).type == this)
            return row;
    }
    return -1;
}

int CTypeNode::GetRecordKind() const
{
    const int row = GetRecordTableIndex();
    return row < 0 ? -1 : CSchema::RowToKind(row);
}

quint32 CTypeNode::GetRecordKindMask() const
{
    const int row = GetRecordTableIndex();
    if (row >= 0)
        return m_schema ? m_schema->Row(row).kindMask : CSchema::Global().Row(row).kindMask;
    if (m_nodeKind == Group && m_parent && m_schema && m_parent == m_schema->GroupRoot()) {
        if (m_typeId == TypeId::GroupFact)
            return 512;
        if (m_typeId == TypeId::GroupCitation)
            return 8192;
    }
    return 0;
}

// --- reading a type -------------------------------------------------------------

QString CTypeNode::GetDisplayName() const
{
    QString label;
    if (m_factType && GetSchemaFactSink().Label(m_factType, &label))
        return label;
    return m_label;
}

QString CTypeNode::GetTagText() const
{
    if (m_nodeKind == Group && m_typeId == TypeId::GroupFact)
        return QStringLiteral("FACT");
    return m_tag;
}

QString CTypeNode::GetGedcomTag() const
{
    if (IsCustomFact()) {
        if (IsAttribute())
            return QStringLiteral("_ATTR");
        if (IsEvent())
            return QStringLiteral("EVEN");
        return QString();
    }
    if (TwinForm() == 2)
        return m_tag.left(m_tag.size() - 1);
    return m_tag;
}

int CTypeNode::GetDescriptionStringId() const
{
    if (IsCustomTag())
        return 32775;
    if (m_typeId == TypeId::TEXT && m_parent && m_parent->m_valueType == kVtRecord) {
        if (m_parent->m_typeId == TypeId::NOTE || m_parent->m_typeId == TypeId::ResearchNote)
            return 3997;
        if (m_parent->m_typeId == TypeId::PlaceRec)
            return 3998;
    }
    if (m_typeId == TypeId::PlaceRec && m_valueType == kVtRecord)
        return 3999;
    return m_typeId + 999;
}

int CTypeNode::GetValueKind() const
{
    switch (m_valueType) {
    case kVtText:
        if (!m_values.isEmpty()) {
            if (m_dataClass == QLatin1String("CFormatNode") || m_dataClass == QLatin1String("CEnumEditNode"))
                return 10;
            if (m_dataClass == QLatin1String("CKeywordsNode"))
                return 9;
            if (m_dataClass == QLatin1String("CEnumListNode"))
                return 8;
            if (m_dataClass == QLatin1String("CEnumEditBNode"))
                return 11;
        }
        return 1;
    case kVtAtom: return 1;
    case kVtAtomPlaceR:
    case kVtPlace: return 4;
    case kVtAddress:
    case kVtMultiLine: return 2;
    case kVtRichText: return 3;
    case kVtEnum: return 7;
    case kVtLink: return 12;
    case kVtComplex: return 13;
    case kVtRecord: return 14;
    case kVtDate: return 15;
    case kVtName: return 16;
    case kVtNumber: return 17;
    case kVtRect: return 18;
    case kVtLatLong: return 5;
    case kVtUrl: return 6;
    case kVtAge: return 19;
    case kVtBlob: return 21;
    case kVtFlag: return 20;
    case kVtSdField: return 22;
    default: return 0;
    }
}

int CTypeNode::GetEnumValueCount() const
{
    if (m_valueType != kVtText && m_valueType != kVtEnum)
        return 0;
    return int(m_values.size());
}

int CTypeNode::FindEnumIndex(const QString &text, bool displayed) const
{
    if (text.isEmpty() || (m_valueType != kVtText && m_valueType != kVtEnum))
        return -1;
    const QChar first = text.at(0).toUpper();
    for (int i = 0; i < m_values.size(); ++i) {
        const QString &v = displayed ? m_values.at(i).displayed : m_values.at(i).stored;
        if (v.isEmpty() || v.at(0).toUpper() != first)
            continue;
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString CTypeNode::GetEnumValueText(int index, bool displayed) const
{
    if ((m_valueType != kVtText && m_valueType != kVtEnum) || index < 0 || index >= m_values.size())
        return QString();
    return displayed ? m_values.at(index).displayed : m_values.at(index).stored;
}

bool CTypeNode::GetFactClass(bool *individual, bool *event) const
{
    if (!IsFact() || !m_parent || m_parent->m_nodeKind != Include)
        return false;
    bool ind = false;
    bool ev = false;
    switch (m_parent->m_typeId) {
    case TypeId::GroupFamEvents: ind = false; ev = true; break;
    case TypeId::GroupFamAttrs: ind = false; ev = false; break;
    case TypeId::GroupIndiAttrs: ind = true; ev = false; break;
    case TypeId::GroupIndiEvents: ind = true; ev = true; break;
    default: return false;
    }
    if (individual)
        *individual = ind;
    if (event)
        *event = ev;
    return true;
}

int CTypeNode::GetFactOrderWeight() const
{
    if (!m_factType)
        return 100;
    switch (GetSchemaFactSink().TimeFrame(m_factType)) {
    case 1: return 10;
    case 2: return 20;
    case 3: return 30;
    case 4:
    case 5:
    case 6: return 40;
    case 7: return 50;
    case 8: return 60;
    default: return 100;
    }
}

QString CTypeNode::GetFactSetName() const
{
    if (!m_factType)
        return QString();
    return GetSchemaFactSink().FactSetName(m_factType);
}

// --- includes and references -----------------------------------------------------

CTypeNode *CTypeNode::GetSourceInclude(bool firstOnly) const
{
    if (m_nodeKind != Reference || !m_parent || m_parent->m_nodeKind != Include)
        return nullptr;
    if (firstOnly && m_parent->m_firstChild != this)
        return nullptr;
    return m_parent;
}

CTypeNode *CTypeNode::GetIncludeFirstChild() const
{
    return m_nodeKind == Include ? m_firstChild : nullptr;
}

CTypeNode *CTypeNode::GetNextFromSameInclude() const
{
    if (m_nodeKind != Reference || !m_nextSibling)
        return nullptr;
    return m_nextSibling->m_parent == m_parent ? m_nextSibling : nullptr;
}

CTypeNode *CTypeNode::GetFirstForeignChild() const
{
    if (m_nodeKind != Include)
        return nullptr;
    for (CTypeNode *c = m_firstChild; c; c = c->m_nextSibling) {
        if (c->m_parent != this)
            return c;
    }
    return nullptr;
}

namespace {

// True when the subtree holds a field that must never be pasted: the family's own
// partner and child links, or the individual's parent and spouse family links.
bool HoldsUnpastableField(const CDataNode *node, const CSchema *schema)
{
    const CTypeNode *type = node->GetFieldType();
    if (type && schema) {
        const CTypeNode *fam = schema->FamilyType();
        if (fam && type->Parent() == fam && type->GetNodeKind() == CTypeNode::Definition
            && (type->TypeId() == TypeId::CHIL || type->TypeId() == TypeId::HUSB
                || type->TypeId() == TypeId::WIFE)) {
            return true;
        }
        if (type->IsReference()) {
            const CTypeNode *include = type->GetSourceInclude(false);
            const CTypeNode *group = include ? include->Parent() : nullptr;
            const int groupId = group ? group->TypeId() : 0;
            if ((type->TypeId() == TypeId::FAMC && groupId == TypeId::GroupFamc)
                || (type->TypeId() == TypeId::FAMS && groupId == TypeId::GroupFams)) {
                return true;
            }
        }
    }
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (HoldsUnpastableField(c, schema))
            return true;
    }
    return false;
}

} // namespace

bool CTypeNode::CanPasteSubtree(const CDataNode *subtree) const
{
    if (!subtree || !FindChildForNode(subtree))
        return false;
    const CTypeNode *type = subtree->GetFieldType();
    const CSchema *schema = type && type->Schema() ? type->Schema() : m_schema;
    return !HoldsUnpastableField(subtree, schema);
}

// --- data nodes and controls -------------------------------------------------------

CDataNode *CTypeNode::CreateDataNode() const
{
    if (m_dataClass.isEmpty())
        return nullptr;
    return NodeFactory::CreateForType(this);
}

CDataCtl *CTypeNode::CreateControl() const
{
    if (m_controlClass.isEmpty())
        return nullptr;
    return GetEditorFactory().CreateControl(m_controlClass, this);
}

CDataNode *CTypeNode::CreateNodeTree(CDataNode *parent, bool withDefaults, QList<CDataNode *> *created,
                                     CDataNode *after, bool placeAfter, CDataNode *sourceRecord) const
{
    CDataNode *node = CreateDataNode();
    if (!node)
        return nullptr;
    node->SetFieldType(this);

    if (m_typeId == TypeId::SourceData && sourceRecord)
        GetSourceDataSink().AttachSourceData(node, sourceRecord);

    if (parent)
        parent->InsertChild(node, after, placeAfter);

    if (node->IsRecord())
        GetNewRecordSink().NumberNewRecord(node);

    if (created)
        created->append(node);

    // An automatic note text of the bound fact type becomes an inline note.
    bool noteMade = false;
    if (withDefaults && m_factType) {
        const QString text = GetSchemaFactSink().AutoNoteText(m_factType);
        if (!text.isEmpty()) {
            if (const CTypeNode *noteType = FindChildById(TypeId::NOTEInline)) {
                if (CDataNode *note = noteType->CreateNodeTree(node, withDefaults, created, nullptr,
                                                               false, nullptr)) {
                    note->SetFromGedcomValue(text);
                    noteMade = true;
                }
            }
        }
    }

    const bool listDefaults = withDefaults && (m_valueType == kVtComplex || m_valueType == kVtRecord)
        && m_typeListCount > 0;
    for (const CTypeNode *c = FirstChildType(); c; c = c->m_nextSibling) {
        if (c->m_nodeKind == Include || c->m_nodeKind == Group)
            continue;
        if (noteMade && c->m_typeId == TypeId::NOTEInline)
            continue;
        if (c->m_minCount > 0 || (listDefaults && TypeListContains(c->m_typeId)))
            c->CreateNodeTree(node, withDefaults, created, nullptr, false, nullptr);
    }
    return node;
}

QStringView GedcomTagView(const CTypeNode *type)
{
    // Mirrors CTypeNode::GetGedcomTag.
    if (!type)
        return {};
    if (type->IsCustomFact()) {
        if (type->IsAttribute())
            return u"_ATTR";
        if (type->IsEvent())
            return u"EVEN";
        return {};
    }
    const QString &tag = type->Tag();
    if (type->TwinForm() == 2 && !tag.isEmpty())
        return QStringView(tag).chopped(1);
    return tag;
}
