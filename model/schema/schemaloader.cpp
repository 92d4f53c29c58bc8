// Reading the unscrambled schema records into the schema tree: record parsing,
// class binding, link targets, include expansion, positions and the fixed
// adjustments made after loading.

#include "model/schema/schema.h"

#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QtEndian>

#include <cstring>

namespace {

struct ClassBinding {
    const char *schemaName;
    const char *dataClass;
    const char *controlClass;
    int valueType;
};

// Class names the schema may use, with their node class, control class and value type.
const ClassBinding kClassBindings[] = {
    {"Edit", "CEditNode", "CDataCtlEdit", kVtText},
    {"WitNameOnly", "CWitNameOnlyNode", "CDataCtlEdit", kVtText},
    {"CustomAttr", "CCustomAttrNode", "CDataCtlEdit", kVtText},
    {"CustomFamAttr", "CCustomFamAttrNode", "CDataCtlEdit", kVtText},
    {"FieldDefName", "CFieldDefNameNode", "CDataCtlEdit", kVtText},
    {"File", "CFileNode", "CDataCtlFile", kVtText},
    {"Format", "CFormatNode", "CDataCtlEnumEdit", kVtText},
    {"Keywords", "CKeywordsNode", "CDataCtlKeywords", kVtText},
    {"EnumSd", "CEnumSdNode", "CDataCtlEnumSd", kVtText},
    {"EnumMulti", "CEnumListNode", "CDataCtlList", kVtText},
    {"EnumEditB", "CEnumEditBNode", "CDataCtlEnumEdit", kVtText},
    {"EnumEdit", "CEnumEditNode", "CDataCtlEnumEdit", kVtText},
    {"Atom", "CAtomNode", "CDataCtlAtom", kVtAtom},
    {"AtomPlaceR", "CAtomPlaceRNode", "CDataCtlPlaceR", kVtAtomPlaceR},
    {"Address", "CAddressNode", "CDataCtlAddress", kVtAddress},
    {"EditMulti", "CEditMultiNode", "CDataCtlEditMulti", kVtMultiLine},
    {"SrcTitle", "CEditMultiNode", "CDataCtlSrcTitle", kVtMultiLine},
    {"EditRich", "CEditRichNode", "CDataCtlEditRich", kVtRichText},
    {"NoteText", "CNoteTextNode", "CDataCtlEditRich", kVtRichText},
    {"MediaAnnotNote", "CMediaAnnotNoteNode", "CDataCtlEditRich", kVtRichText},
    {"Enum", "CEnumNode", "CDataCtlEnum", kVtEnum},
    {"EnumPedi", "CEnumPediNode", "CDataCtlEnum", kVtEnum},
    {"EnumPlaStat", "CEnumPlaStatNode", "CDataCtlEnum", kVtEnum},
    {"Static", "CStaticNode", "CDataCtlEnum", kVtEnum},
    {"EnumQuay", "CEnumQuayNode", "CDataCtlEnumQuay", kVtEnum},
    {"EnumLang", "CEnumLangNode", "CDataCtlEnumLang", kVtEnum},
    {"Sex", "CSexNode", "CDataCtlSex", kVtEnum},
    {"Assoc", "CAssocNode", "CDataCtlAssoc", kVtLink},
    {"AssocFamc", "CAssocFamcNode", "CDataCtlAssoc", kVtLink},
    {"AssocChil", "CAssocChilNode", "CDataCtlAssoc", kVtLink},
    {"AssocNote", "CAssocNoteNode", "CDataCtlAssoc", kVtLink},
    {"AssocWitness", "CWitnessLinkNode", "CDataCtlAssoc", kVtLink},
    {"AssocAssoc", "CAssocAssocNode", "CDataCtlAssoc", kVtLink},
    {"Citation", "CCitationNode", "CDataCtlAssoc", kVtLink},
    {"MediaAnnotLink", "CMediaAnnotLinkNode", "CDataCtlAssoc", kVtLink},
    {"Place", "CPlaceNode", "CDataCtlPlace", kVtPlace},
    {"Complex", "CComplexNode", "", kVtComplex},
    {"ComplexFlags", "CComplexFlagsNode", "", kVtComplex},
    {"ComplexMigNode", "CComplexMigNode", "", kVtComplex},
    {"CustomEvent", "CCustomEventNode", "", kVtComplex},
    {"FieldDef", "CFieldDefNode", "", kVtComplex},
    {"Obj", "CObjNode", "", kVtComplex},
    {"Record", "CRecordNode", "", kVtRecord},
    {"IndRec", "CIndRec", "", kVtRecord},
    {"FamRec", "CFamRec", "", kVtRecord},
    {"NoteRec", "CNoteRec", "", kVtRecord},
    {"ObjRec", "CObjRec", "", kVtRecord},
    {"SrcRec", "CSrcRec", "", kVtRecord},
    {"RepRec", "CRepRec", "", kVtRecord},
    {"PlaRec", "CPlaRec", "", kVtRecord},
    {"ResNoteRec", "CResNoteRec", "", kVtRecord},
    {"SrtRec", "CSrtRec", "", kVtRecord},
    {"Date", "CDateNode", "CDataCtlDate", kVtDate},
    {"Name", "CNameNode", "CDataCtlName", kVtName},
    {"Number", "CNumberNode", "CDataCtlNumber", kVtNumber},
    {"AutoTitle", "CAutoTitleNode", "CDataCtlNumber", kVtNumber},
    {"Rect", "CRectNode", "", kVtRect},
    {"LatLong", "CLatLongNode", "CDataCtlLatLong", kVtLatLong},
    {"Url", "CUrlNode", "CDataCtlUrl", kVtUrl},
    {"Age", "CAgeNode", "CDataCtlAge", kVtAge},
    {"Blob", "CBlobNode", "", kVtBlob},
    {"Flag", "CFlagNode", "CDataCtlFlag", kVtFlag},
    {"SdField", "CSdFieldNode", "", kVtSdField},
};

// The flag letters in the only order the schema may give them.
const char kFlagLetters[] = "!ACEHLRU";

struct LoadError {
    QString text;
};

[[noreturn]] void Fail(const QString &text)
{
    throw LoadError{text};
}

class SchemaFileReader
{
public:
    explicit SchemaFileReader(const QByteArray &data) : m_data(data) {}

    qint32 Number()
    {
        if (m_pos + 4 > m_data.size())
            Fail(QStringLiteral("truncated number at %1").arg(m_pos));
        const qint32 v = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }

    quint8 Byte()
    {
        if (m_pos + 1 > m_data.size())
            Fail(QStringLiteral("truncated byte at %1").arg(m_pos));
        return quint8(m_data.at(m_pos++));
    }

    QString Text()
    {
        QString out;
        for (;;) {
            if (m_pos + 2 > m_data.size())
                Fail(QStringLiteral("unterminated text at %1").arg(m_pos));
            const char16_t c = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
            m_pos += 2;
            if (c == 0)
                break;
            out.append(QChar(c));
        }
        return out;
    }

    qsizetype Pos() const { return m_pos; }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

} // namespace

// Friend of CSchema and CTypeNode: fills the private fields while loading.
class CSchemaLoader
{
public:
    explicit CSchemaLoader(CSchema &schema) : m_s(schema) {}

    bool Load(const QByteArray &plain, QString *error);

    static bool BindClass(CTypeNode *node, const QString &className);

private:
    void ReadRecords(const QByteArray &plain);
    void ReadFlagLetters(CTypeNode *node, const QString &letters);
    void ReadValueText(CTypeNode *node, const QString &text);
    void ResolveLinkTargets(CTypeNode *first);
    bool ExpandPass(CTypeNode *root, bool finalPass);
    bool ExpandChildren(CTypeNode *parent, bool finalPass, bool *deferred);
    CTypeNode *FindGroup(const QString &tag) const;
    void NumberPositions(CTypeNode *node);
    void AlignFactPositions(CTypeNode *recordType);
    void FixedAdjustments();

    CSchema &m_s;
};

bool CSchemaLoader::BindClass(CTypeNode *node, const QString &classNameIn)
{
    QString name = classNameIn;
    if (name == QLatin1String("TimeUpdated") || name == QLatin1String("EditReqsType")
        || name == QLatin1String("Time")) {
        name = QStringLiteral("Edit");
    } else if (name == QLatin1String("DateUpdated") || name == QLatin1String("DateExact")
               || name == QLatin1String("DatePeriod") || name == QLatin1String("DateGreg")) {
        name = QStringLiteral("Date");
    } else if (name == QLatin1String("EnumPlus")) {
        name = QStringLiteral("Enum");
    } else if (name == QLatin1String("ComplexY")) {
        name = QStringLiteral("Complex");
        node->m_flags &= ~CTypeNode::FlagSkipEmpty;
    } else if (name == QLatin1String("ComplexMigNode")) {
        node->m_flags &= ~CTypeNode::FlagSkipEmpty;
    }
    for (const ClassBinding &b : kClassBindings) {
        if (name == QLatin1String(b.schemaName)) {
            node->m_schemaClass = name;
            node->m_dataClass = QString::fromLatin1(b.dataClass);
            node->m_controlClass = QString::fromLatin1(b.controlClass);
            node->m_valueType = b.valueType;
            if (b.valueType == kVtFlag)
                node->m_flags |= CTypeNode::FlagRecordFlag;
            return true;
        }
    }
    node->m_valueType = kVtNone;
    return false;
}

void CSchemaLoader::ReadFlagLetters(CTypeNode *node, const QString &letters)
{
    int next = 0; // index into kFlagLetters of the next allowed letter
    for (QChar ch : letters) {
        const char *p = ch.unicode() < 128 ? std::strchr(kFlagLetters, char(ch.unicode())) : nullptr;
        if (!p || ch.unicode() == 0)
            Fail(QStringLiteral("unknown flag letter '%1'").arg(ch));
        const int idx = int(p - kFlagLetters);
        if (idx < next)
            Fail(QStringLiteral("flag letters out of order: %1").arg(letters));
        next = idx + 1;
        switch (ch.unicode()) {
        case '!': node->m_flags |= CTypeNode::FlagBang; break;
        case 'A': node->m_flags |= CTypeNode::FlagAttribute; break;
        case 'C': node->m_flags |= CTypeNode::FlagConfigurable; break;
        case 'E': node->m_flags |= CTypeNode::FlagEvent; break;
        case 'H': node->m_hidden = true; break;
        case 'L': node->m_subMenu = true; break;
        case 'R': node->m_readOnly = true; break;
        case 'U': node->m_flags |= CTypeNode::FlagNoCite; break;
        }
    }
}

void CSchemaLoader::ReadValueText(CTypeNode *node, const QString &text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    node->m_thirdText = bar < 0 ? text : text.left(bar);
    if (bar < 0)
        return;
    const QStringList items = text.mid(bar + 1).split(QLatin1Char('|'));
    const bool asValues = node->m_valueType == kVtEnum
        || (node->m_valueType == kVtText
            && (node->m_dataClass == QLatin1String("CEnumEditBNode")
                || node->m_dataClass == QLatin1String("CEnumListNode")
                || node->m_dataClass == QLatin1String("CFormatNode")));
    for (const QString &item : items) {
        if (asValues) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            CTypeValue v;
            v.stored = eq < 0 ? item : item.left(eq);
            v.displayed = eq < 0 ? item : item.mid(eq + 1);
            node->m_values.append(v);
        } else {
            if (node->m_typeListCount >= 2)
                Fail(QStringLiteral("text after the type list of %1").arg(node->m_tag));
            node->m_typeList[node->m_typeListCount++] = GetTypeIdForTag(item);
        }
    }
}

void CSchemaLoader::ReadRecords(const QByteArray &plain)
{
    SchemaFileReader r(plain);
    m_s.m_recordRoot = m_s.NewNode(CTypeNode::Definition);
    m_s.m_groupRoot = m_s.NewNode(CTypeNode::Definition);
    CTypeNode *current = m_s.m_groupRoot;
    int currentDepth = -1;
    bool recordSection = false;

    for (;;) {
        const qint32 marker = r.Number();
        if (marker == 0)
            break;
        if (marker < 0)
            Fail(QStringLiteral("bad record marker at %1").arg(r.Pos() - 4));
        const qint32 depth = r.Number();
        const qint32 recordClass = r.Number();
        const qint32 typeId = r.Number();

        int nodeKind;
        switch (recordClass) {
        case 0: nodeKind = CTypeNode::Definition; break;
        case 1: nodeKind = CTypeNode::Group; break;
        case 2: nodeKind = CTypeNode::Include; break;
        default: Fail(QStringLiteral("unknown record class %1").arg(recordClass));
        }
        CTypeNode *node = m_s.NewNode(nodeKind);

        if (nodeKind == CTypeNode::Definition && depth == 0 && !recordSection
            && !m_s.m_recordRoot->m_firstChild) {
            recordSection = true;
            current = m_s.m_recordRoot;
            currentDepth = -1;
        }

        // Link into the tree by depth.
        if (depth < 0 || depth > currentDepth + 1)
            Fail(QStringLiteral("depth jump to %1 after %2").arg(depth).arg(currentDepth));
        if (depth == currentDepth + 1) {
            current->m_firstChild = node;
            node->m_parent = current;
        } else {
            CTypeNode *sibling = current;
            for (int up = currentDepth - depth; up > 0; --up)
                sibling = sibling->m_parent;
            sibling->m_nextSibling = node;
            node->m_parent = sibling->m_parent;
        }
        current = node;
        currentDepth = depth;

        node->m_typeId = typeId;
        node->m_tag = r.Text();

        if (recordSection && depth == 0) {
            for (int row = 0; row < kRecordTableRows; ++row) {
                if (node->m_tag == QLatin1String(m_s.m_rows[row].tag))
                    m_s.m_rows[row].type = node;
            }
        }

        switch (recordClass) {
        case 0: {
            const quint8 twin = r.Byte();
            if (twin == 1 || twin == 2)
                node->m_flags |= quint32(twin) << 7;
            ReadFlagLetters(node, r.Text());
            node->m_minCount = qint16(r.Number() & 0xFFFF);
            node->m_maxCount = qint16(r.Number() & 0xFFFF);
            node->m_lineSplit1 = qint16(r.Number() & 0xFFFF);
            node->m_lineSplit2 = qint16(r.Number() & 0xFFFF);
            node->m_label = r.Text();
            node->m_textLimit = qint16(r.Number() & 0xFFFF);
            const QString className = r.Text();
            if (!BindClass(node, className))
                Fail(QStringLiteral("class name '%1' of %2 binds no value type").arg(className, node->m_tag));
            ReadValueText(node, r.Text());
            if (node->m_valueType >= kVtAtom && node->m_valueType <= kVtAddress)
                node->m_valueListIndex = GetValueListIndexForTypeId(node->m_typeId);
            break;
        }
        case 1:
            node->m_groupMark = (r.Number() == 1) ? 1 : 0;
            break;
        case 2:
            ReadFlagLetters(node, r.Text());
            node->m_minCount = qint16(r.Number() & 0xFFFF);
            node->m_maxCount = qint16(r.Number() & 0xFFFF);
            node->m_label = r.Text();
            break;
        }
    }
}

void CSchemaLoader::ResolveLinkTargets(CTypeNode *first)
{
    for (CTypeNode *n = first; n; n = n->m_nextSibling) {
        if (n->m_valueType == kVtLink || n->m_valueType == kVtPlace) {
            n->m_linkTarget = nullptr;
            for (CTypeNode *rec = m_s.m_recordRoot->m_firstChild; rec; rec = rec->m_nextSibling) {
                if (rec->m_tag == n->m_thirdText) {
                    n->m_linkTarget = rec;
                    break;
                }
            }
        }
        if (n->m_nodeKind != CTypeNode::Reference)
            ResolveLinkTargets(n->m_firstChild);
    }
}

CTypeNode *CSchemaLoader::FindGroup(const QString &tag) const
{
    for (CTypeNode *g = m_s.m_groupRoot->m_firstChild; g; g = g->m_nextSibling) {
        if (g->m_tag == tag)
            return g;
    }
    return nullptr;
}

bool CSchemaLoader::ExpandChildren(CTypeNode *parent, bool finalPass, bool *deferred)
{
    CTypeNode *prev = nullptr;
    CTypeNode *n = parent->m_firstChild;
    while (n) {
        CTypeNode *next = n->m_nextSibling;
        if (n->m_nodeKind == CTypeNode::Include) {
            CTypeNode *group = FindGroup(n->m_tag);
            if (!group)
                Fail(QStringLiteral("include of unknown group %1").arg(n->m_tag));
            n->m_parent = group;
            n->m_groupMark = group->m_groupMark;
            bool groupHasInclude = false;
            for (CTypeNode *m = group->m_firstChild; m; m = m->m_nextSibling) {
                if (m->m_nodeKind == CTypeNode::Include)
                    groupHasInclude = true;
            }
            if (!group->m_firstChild) {
                // An empty group leaves the include in place.
            } else if (groupHasInclude) {
                if (finalPass)
                    Fail(QStringLiteral("include %1 still deferred").arg(n->m_tag));
                *deferred = true;
            } else {
                // Replace the include by one reference per group member.
                CTypeNode *firstRef = nullptr;
                CTypeNode *lastRef = nullptr;
                for (CTypeNode *m = group->m_firstChild; m; m = m->m_nextSibling) {
                    CTypeNode *ref = m_s.NewNode(CTypeNode::Reference);
                    ref->m_parent = n;
                    ref->m_firstChild = m;
                    ref->m_linkTarget = m->m_linkTarget;
                    ref->m_tag = m->m_tag;
                    ref->m_label = m->m_label;
                    ref->m_thirdText = m->m_thirdText;
                    ref->m_valueType = m->m_valueType;
                    ref->m_lineSplit1 = m->m_lineSplit1;
                    ref->m_lineSplit2 = m->m_lineSplit2;
                    ref->m_textLimit = m->m_textLimit;
                    ref->m_schemaClass = m->m_schemaClass;
                    ref->m_dataClass = m->m_dataClass;
                    ref->m_controlClass = m->m_controlClass;
                    ref->m_typeId = m->m_typeId;
                    if ((m->m_valueType >= kVtText && m->m_valueType <= kVtAddress) || m->m_valueType == kVtEnum) {
                        ref->m_values = m->m_values;
                        ref->m_valueListIndex = m->m_valueListIndex;
                    }
                    ref->m_typeList[0] = m->m_typeList[0];
                    ref->m_typeList[1] = m->m_typeList[1];
                    ref->m_typeListCount = m->m_typeListCount;
                    ref->m_minCount = qint16(n->m_minCount * m->m_minCount);
                    ref->m_maxCount = (n->m_maxCount == -1 || m->m_maxCount == -1)
                        ? qint16(-1)
                        : qint16(n->m_maxCount * m->m_maxCount);
                    const quint32 orBits = CTypeNode::FlagEvent | CTypeNode::FlagAttribute
                        | CTypeNode::FlagConfigurable | CTypeNode::FlagNoCite;
                    const quint32 memberBits = CTypeNode::FlagTwinMask | CTypeNode::FlagBang
                        | CTypeNode::FlagSkipEmpty;
                    ref->m_flags = ((n->m_flags | m->m_flags) & orBits) | (m->m_flags & memberBits);
                    ref->m_hidden = n->m_hidden || m->m_hidden;
                    ref->m_readOnly = n->m_readOnly || m->m_readOnly;
                    if (!firstRef)
                        firstRef = ref;
                    else
                        lastRef->m_nextSibling = ref;
                    lastRef = ref;
                }
                if (prev)
                    prev->m_nextSibling = firstRef;
                else
                    parent->m_firstChild = firstRef;
                lastRef->m_nextSibling = next;
                n->m_firstChild = firstRef;
                n->m_nextSibling = nullptr;
                prev = lastRef;
                n = next;
                continue;
            }
        } else if (n->m_nodeKind == CTypeNode::Definition || n->m_nodeKind == CTypeNode::Group) {
            ExpandChildren(n, finalPass, deferred);
        }
        prev = n;
        n = next;
    }
    return true;
}

bool CSchemaLoader::ExpandPass(CTypeNode *root, bool finalPass)
{
    bool deferred = false;
    ExpandChildren(root, finalPass, &deferred);
    return !deferred;
}

void CSchemaLoader::NumberPositions(CTypeNode *node)
{
    int counter = 1;
    for (CTypeNode *c = node->m_firstChild; c; c = c->m_nextSibling) {
        if (c->m_typeId == TypeId::SourceData) {
            c->m_position = 160;
            counter = 162;
        } else if (c->m_typeId == TypeId::NOTE && c->m_nextSibling
                   && c->m_nextSibling->m_typeId == TypeId::NOTEInline) {
            c->m_position = counter; // shared with the inline twin that follows
        } else {
            c->m_position = counter++;
        }
        if (c->m_nodeKind == CTypeNode::Reference) {
            CTypeNode *t = c->m_firstChild;
            while (t && t->m_nodeKind == CTypeNode::Reference)
                t = t->m_firstChild;
            c->m_firstChild = t;
        } else {
            NumberPositions(c);
        }
    }
}

void CSchemaLoader::AlignFactPositions(CTypeNode *recordType)
{
    if (!recordType)
        return;
    int factPos = -1;
    int pos1011 = -1;
    int pos1014 = -1;
    for (CTypeNode *c = recordType->m_firstChild; c; c = c->m_nextSibling) {
        if (c->m_nodeKind != CTypeNode::Reference || !c->m_parent)
            continue;
        const int inc = c->m_parent->m_typeId;
        if (inc >= TypeId::GroupFamEvents && inc <= TypeId::GroupIndiEvents) {
            if (factPos < 0)
                factPos = c->m_position;
            c->m_position = factPos;
            if (CTypeNode *target = c->m_firstChild) {
                for (CTypeNode *w = target->m_firstChild; w; w = w->m_nextSibling) {
                    if (w->m_typeId == TypeId::Witness || w->m_typeId == TypeId::WitnessName)
                        w->m_position = factPos;
                }
            }
        } else if (inc == TypeId::GroupIndiLds) {
            if (pos1011 < 0)
                pos1011 = c->m_position;
            c->m_position = pos1011;
        } else if (inc == TypeId::GroupFamLds) {
            if (pos1014 < 0)
                pos1014 = c->m_position;
            c->m_position = pos1014;
        }
    }
}

void CSchemaLoader::FixedAdjustments()
{
    // Change-stamp marks.
    for (CTypeNode *rec = m_s.m_recordRoot->m_firstChild; rec; rec = rec->m_nextSibling)
        rec->m_hasChangeStamp = rec->FindChildById(TypeId::CHAN) != nullptr;

    // Generic facts: fixed templates and type lists, TYPE child hidden.
    CTypeNode *indi = m_s.RecordType(0);
    CTypeNode *fam = m_s.RecordType(1);
    auto setGeneric = [](CTypeNode *t, const char *tmpl, bool withDatePlace) {
        if (!t)
            return;
        t->m_thirdText = QString::fromLatin1(tmpl);
        if (withDatePlace) {
            t->m_typeList[0] = TypeId::DATE;
            t->m_typeList[1] = TypeId::PLAC;
            t->m_typeListCount = 2;
        } else {
            t->m_typeList[0] = t->m_typeList[1] = 0;
            t->m_typeListCount = 0;
        }
        if (CTypeNode *type = t->FindChildById(TypeId::TYPE))
            type->m_hidden = true;
    };
    for (CTypeNode *rec : {indi, fam}) {
        if (rec)
            setGeneric(rec->FindChildById(TypeId::EVEN), "[Custom Event] 1[ #1] 2[ in #2]", true);
    }
    if (indi)
        setGeneric(indi->FindChildById(TypeId::FACT), "[Attr: #0]", false);
    if (fam)
        setGeneric(fam->FindChildById(TypeId::FamGenericAttr), "[Attr: #0]", false);
    SetMarriageLicenceTemplate(&m_s);
}

bool CSchemaLoader::Load(const QByteArray &plain, QString *error)
{
    bool ok = true;
    try {
        ReadRecords(plain);
        ResolveLinkTargets(m_s.m_recordRoot->m_firstChild);
        ResolveLinkTargets(m_s.m_groupRoot->m_firstChild);
        bool done = false;
        for (int pass = 0; pass < 30 && !done; ++pass)
            done = ExpandPass(m_s.m_groupRoot, false);
        if (!done)
            Fail(QStringLiteral("includes nested too deeply"));
        ExpandPass(m_s.m_recordRoot, true);
        NumberPositions(m_s.m_groupRoot);
        NumberPositions(m_s.m_recordRoot);
        AlignFactPositions(m_s.RecordType(0));
        AlignFactPositions(m_s.RecordType(1));
        FixedAdjustments();
    } catch (const LoadError &e) {
        ok = false;
        m_s.m_lastError = e.text;
    } catch (const std::bad_alloc &) {
        ok = false;
        m_s.m_lastError = QStringLiteral("out of memory");
    }

    // Always: fact sets, binding, partner links, flags, the fact and citation groups.
    if (m_s.m_recordRoot) {
        GetSchemaFactSink().ReloadAll();
        GetSchemaFactSink().BindFactTypes(&m_s);
        if (CTypeNode *fam = m_s.RecordType(1)) {
            m_s.m_famHusb = fam->FindChildById(TypeId::HUSB);
            m_s.m_famWife = fam->FindChildById(TypeId::WIFE);
        }
        if (ok && &m_s == &CSchema::Global())
            LoadCustomFlagTypes(&m_s, QString());
        m_s.m_factGroup = m_s.m_groupRoot ? m_s.m_groupRoot->FindChildById(TypeId::GroupFact) : nullptr;
        if (m_s.m_factGroup) {
            m_s.m_factGroup->m_tag = QStringLiteral("FACT");
            m_s.m_factGroup->m_label = QStringLiteral("Fact");
        }
        m_s.m_citationGroup =
            m_s.m_groupRoot ? m_s.m_groupRoot->FindChildById(TypeId::GroupCitation) : nullptr;
    }
    m_s.m_loaded = ok;
    if (!ok && error)
        *error = m_s.m_lastError;
    return ok;
}

bool CSchema::LoadPlain(const QByteArray &plain, QString *error)
{
    if (m_recordRoot)
        Free();
    m_lastError.clear();
    if (!m_initialised)
        Initialise(kSchemaInitMagic);
    CSchemaLoader loader(*this);
    return loader.Load(plain, error);
}
