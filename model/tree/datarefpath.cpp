#include "model/tree/datarefpath.h"

#include "model/schema/condition.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QStringList>

#include <algorithm>

DataRefContextRoot DataRefContextRoots[kRefRootCount] = {
    {nullptr, 0, 0, false, nullptr, nullptr, 0, ""},
    {u"SPOU", 4, 1, true, nullptr, nullptr, 109, "Current Spouse"},
    {u"FAMS", 4, 2, true, nullptr, nullptr, 110, "Current Family as Spouse"},
    {u"FAMC", 4, 3, true, nullptr, nullptr, 111, "Current Family as Child"},
    {u"SP_FAMS", 7, 4, true, nullptr, nullptr, 112, "Current Spouse's Family as Spouse"},
    {u"SP_FAMC", 7, 5, true, nullptr, nullptr, 113, "Current Spouse's Family as Child"},
    {u"BASE", 4, 6, false, nullptr, nullptr, 114, "Base Person"},
    {u"TREE_ROOT", 9, 7, false, nullptr, nullptr, 115, "Tree Root"},
    {u"TREE_ROOT_FAM", 13, 8, false, nullptr, nullptr, 116, "Tree Root Family"},
    {u"DGM_ROOT", 8, 9, false, nullptr, nullptr, 117, "Diagram Root"},
    {u"DGM_ROOT_FAM", 12, 10, false, nullptr, nullptr, 118, "Diagram Root Family"},
    {u"DGM_ROOT_COUPLE_FAM", 19, 11, false, nullptr, nullptr, 119, "Diagram Root Couple's Family"},
    {u"OTHER_INDI", 10, 12, false, nullptr, nullptr, 120, "Other Individual"},
    {u"FILE_ROOT", 9, 13, false, nullptr, nullptr, 121, "File Root"},
    {u"FILE_OWNER", 10, 14, false, nullptr, nullptr, 122, "File Owner"},
    {u"FILE_HEADER", 11, 15, false, nullptr, nullptr, 123, "File Header"},
    {u"PRIN", 4, 16, false, nullptr, nullptr, 208, "Principal"},
    {u"PRIN2", 5, 17, false, nullptr, nullptr, 209, "Second Principal"},
    {u"WITN", 4, 18, true, nullptr, nullptr, 210, "Witness"},
    {u"CITN", 4, 19, true, nullptr, nullptr, 448, "Citation"},
};

namespace {

QString RootName(int root)
{
    const DataRefContextRoot &r = DataRefContextRoots[root];
    return QString::fromUtf16(r.name, r.nameLength);
}

const CSchema *PickSchema(const CSchema *schema)
{
    if (schema)
        return schema;
    if (const CSchema *tree = GetDataTreeSchema())
        return tree;
    return &CSchema::Global();
}

struct RelationWord
{
    const char *code;
    const char *label;
    int relation;
};
// The first spelling of each relation is the one written; the four-letter
// ones ("~FATH[1]>NAME", as the field-type chooser and older files write
// them) are read too.
constexpr RelationWord kRelations[] = {
    {"FATHER", "Father", CDataRefStep::Father},
    {"MOTHER", "Mother", CDataRefStep::Mother},
    {"SPOUSE", "Spouse", CDataRefStep::Spouse},
    {"CHILD", "Child", CDataRefStep::Child},
    {"FATH", "Father", CDataRefStep::Father},
    {"MOTH", "Mother", CDataRefStep::Mother},
    {"SPOU", "Spouse", CDataRefStep::Spouse},
    {"CHIL", "Child", CDataRefStep::Child},
    {"SHAR", "Witnessed Event", CDataRefStep::Witnessed},
};

const RelationWord *FindRelation(int relation)
{
    for (const RelationWord &r : kRelations) {
        if (r.relation == relation)
            return &r;
    }
    return nullptr;
}

bool IsWitnessedStep(const CDataRefStep &step)
{
    return step.kind == CDataRefStep::Relation && step.relation == CDataRefStep::Witnessed;
}

bool IsTagChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'-';
}

QString ReadTag(const QString &s, int &pos)
{
    const int start = pos;
    while (pos < s.size() && IsTagChar(s.at(pos)))
        ++pos;
    return s.mid(start, pos - start);
}

// The text of a custom fact's own name (its TYPE child), in tag form.
QString CustomNameOf(const CDataNode *fact)
{
    const CDataNode *typeField = fact->FindChild(TypeId::TYPE);
    if (!typeField)
        return QString();
    QString text;
    typeField->GetDisplayText(text, 0);
    return DataRefMakeCustomTag(text, 100);
}

bool StepMatches(const CDataRefStep &step, const CDataNode *child)
{
    if (!step.type || child->GetTypeId() != step.type->TypeId())
        return false;
    if (step.customName.isEmpty())
        return true;
    const int dash = step.customName.indexOf(u'-');
    return CustomNameOf(child).compare(step.customName.mid(dash + 1), Qt::CaseInsensitive) == 0;
}

CDataNode *Select(const std::vector<CDataNode *> &found, int instance, int index)
{
    if (found.empty())
        return nullptr;
    switch (instance) {
    case CDataRefStep::Indexed:
        return index >= 0 && index < int(found.size()) ? found[std::size_t(index)] : nullptr;
    case CDataRefStep::Last:
        return found.back();
    default:
        return found.front();
    }
}

CDataNode *PickChild(CDataNode *parent, const CDataRefStep &step, int witnessOffset)
{
    if (step.instance == CDataRefStep::Preferred && step.customName.isEmpty())
        return parent->FindPreferredChild(step.type->TypeId());
    int index = step.index;
    int instance = step.instance;
    if (step.kind == CDataRefStep::Witness && witnessOffset) {
        index = (instance == CDataRefStep::Indexed ? index : 0) + witnessOffset;
        instance = CDataRefStep::Indexed;
    }
    // Select's choice without gathering the matches: sorting and lists
    // evaluate paths for every row, and most steps want the first match.
    if (instance == CDataRefStep::Indexed && index < 0)
        return nullptr;
    CDataNode *last = nullptr;
    int seen = 0;
    for (CDataNode *n = parent->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!StepMatches(step, n))
            continue;
        if (instance == CDataRefStep::Indexed) {
            if (seen++ == index)
                return n;
        } else if (instance == CDataRefStep::Last) {
            last = n;
        } else {
            return n;
        }
    }
    return last;
}

CRecordNode *LinkedRecordOf(const CDataNode *link)
{
    return link ? link->GetLinkedRecord() : nullptr;
}

// A family's partners, as the family record lists them: the first two linked
// HUSB/WIFE links, the husband slot first (a WIFE link written before the HUSB
// link still gives the husband first); an unlinked or missing partner is left
// out, so a family with only a wife has her as its first partner.
std::vector<CDataNode *> FamilyPartners(CDataNode *family)
{
    std::vector<CDataNode *> out;
    bool husband[2] = {true, true};
    for (CDataNode *n = family->GetFirstChild(); n && out.size() < 2; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        CRecordNode *partner = (id == TypeId::HUSB || id == TypeId::WIFE) ? n->GetLinkedRecord() : nullptr;
        if (!partner || partner->IsDeleted())
            continue;
        husband[out.size()] = id == TypeId::HUSB;
        out.push_back(partner);
    }
    if (out.size() == 2 && !husband[0] && husband[1])
        std::swap(out[0], out[1]);
    return out;
}

// The relatives of an individual that a relation step names, in family order;
// from a family record only the spouse relation reaches anyone: its partners.
std::vector<CDataNode *> Relatives(CDataNode *individual, int relation)
{
    std::vector<CDataNode *> out;
    if (!individual || !individual->IsRecord())
        return out;
    if (relation == CDataRefStep::Witnessed)
        return static_cast<CRecordNode *>(individual)->GetWitnessedFactLinks();
    const CTypeNode *startType = individual->GetFieldType();
    if (startType && startType->GetRecordKind() == int(RecordKind::Family))
        return relation == CDataRefStep::Spouse ? FamilyPartners(individual) : out;
    auto addUnique = [&out](CDataNode *n) {
        if (n && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    };
    const bool asChild = relation == CDataRefStep::Father || relation == CDataRefStep::Mother;
    const int linkId = asChild ? TypeId::FAMC : TypeId::FAMS;
    for (CDataNode *link = individual->FindChild(linkId); link; link = individual->FindChild(linkId, link)) {
        CRecordNode *family = LinkedRecordOf(link);
        if (!family)
            continue;
        switch (relation) {
        case CDataRefStep::Father:
            addUnique(LinkedRecordOf(family->FindChild(TypeId::HUSB)));
            break;
        case CDataRefStep::Mother:
            addUnique(LinkedRecordOf(family->FindChild(TypeId::WIFE)));
            break;
        case CDataRefStep::Spouse:
            for (int id : {int(TypeId::HUSB), int(TypeId::WIFE)}) {
                for (CDataNode *p = family->FindChild(id); p; p = family->FindChild(id, p)) {
                    CRecordNode *partner = LinkedRecordOf(p);
                    if (partner != individual)
                        addUnique(partner);
                }
            }
            break;
        case CDataRefStep::Child:
            for (CDataNode *c = family->FindChild(TypeId::CHIL); c; c = family->FindChild(TypeId::CHIL, c))
                addUnique(LinkedRecordOf(c));
            break;
        default:
            break;
        }
    }
    return out;
}

bool IsFactGroup(const CTypeNode *type)
{
    return type && type->TypeId() == TypeId::GroupFact;
}

bool SameType(const CTypeNode *a, const CTypeNode *b)
{
    return a == b || (a && b && a->TypeId() == b->TypeId());
}

} // namespace

void InitDataRefContextRoots(const CSchema *schema)
{
    if (!schema) {
        // The schema is going: no entry may keep its types.
        for (DataRefContextRoot &r : DataRefContextRoots) {
            r.linkType = nullptr;
            r.recordType = nullptr;
        }
        return;
    }
    const CTypeNode *indi = schema->RecordType(int(RecordKind::Individual));
    const CTypeNode *fam = schema->RecordType(int(RecordKind::Family));
    const CTypeNode *fams = indi ? indi->FindChildById(TypeId::FAMS) : nullptr;
    const CTypeNode *famc = indi ? indi->FindChildById(TypeId::FAMC) : nullptr;
    const CTypeNode *husb = fam ? fam->FindChildById(TypeId::HUSB) : nullptr;
    const CTypeNode *factGroup = schema->FactGroup();
    const CTypeNode *citation = schema->CitationGroup();
    struct Fill
    {
        int root;
        const CTypeNode *link;
        const CTypeNode *record;
    };
    const Fill fills[] = {
        {kRefRootSpouse, husb, indi},
        {kRefRootFams, fams, fam},
        {kRefRootFamc, famc, fam},
        {kRefRootSpouseFams, fams, fam},
        {kRefRootSpouseFamc, famc, fam},
        {kRefRootBase, nullptr, indi},
        {kRefRootTreeRoot, nullptr, indi},
        {kRefRootTreeRootFam, nullptr, fam},
        {kRefRootDiagramRoot, nullptr, indi},
        {kRefRootDiagramRootFam, nullptr, fam},
        {kRefRootDiagramCoupleFam, nullptr, fam},
        {kRefRootOtherIndividual, nullptr, indi},
        {kRefRootFileRoot, nullptr, indi},
        {kRefRootFileOwner, nullptr, schema->RecordType(int(RecordKind::Submitter))},
        {kRefRootFileHeader, nullptr, schema->RecordType(int(RecordKind::Header))},
        {kRefRootPrincipal, nullptr, indi},
        {kRefRootPrincipal2, nullptr, indi},
        {kRefRootWitness, factGroup ? factGroup->FindChildById(TypeId::Witness) : nullptr, indi},
        {kRefRootCitation, citation ? citation->FindChildById(TypeId::SOUR) : nullptr,
         schema->RecordType(int(RecordKind::Source))},
    };
    for (const Fill &f : fills) {
        DataRefContextRoots[f.root].linkType = f.link;
        DataRefContextRoots[f.root].recordType = f.record;
    }
}

bool CDataRefStep::operator==(const CDataRefStep &other) const
{
    return SameType(type, other.type) && kind == other.kind && instance == other.instance
        && (instance != Indexed || index == other.index) && relation == other.relation
        && followLink == other.followLink && customName.compare(other.customName, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// Parsing

void CDataRefPath::Clear()
{
    m_steps.clear();
    m_root = kRefRootNone;
    m_rootFollow = false;
    m_relative = false;
    m_format = 0;
    m_iterator = 0;
    m_scanned = false;
    m_hasWitness = false;
}

bool CDataRefPath::Parse(const QString &text, const CTypeNode *startType, const CSchema *schema)
{
    Clear();
    QString s = text.trimmed();
    if (s.startsWith(u'%'))
        s.remove(0, 1);
    if (s.endsWith(u'%'))
        s.chop(1);
    if (s.isEmpty())
        return false;
    schema = PickSchema(schema);
    auto fail = [this] {
        Clear();
        return false;
    };
    int pos = 0;

    // Root.
    if (s.startsWith(QLatin1String("CUR_")) || s.startsWith(QLatin1String("CUR~"))) {
        const bool viaLink = s.at(3) == u'~';
        pos = 4;
        const QString name = ReadTag(s, pos);
        int root = 0;
        for (int r = 1; r < kRefRootCount; ++r) {
            if (DataRefContextRoots[r].viaLink == viaLink && RootName(r) == name) {
                root = r;
                break;
            }
        }
        if (!root)
            return fail();
        m_root = root;
        if (viaLink && pos < s.size() && s.at(pos) == u'>') {
            m_rootFollow = true;
            ++pos;
        }
        const DataRefContextRoot &r = DataRefContextRoots[root];
        const CTypeNode *type = (!viaLink || m_rootFollow) ? r.recordType : r.linkType;
        if (!type)
            return fail();
        CDataRefStep step;
        step.type = type;
        m_steps.push_back(step);
        // Steps follow directly after a followed root ("CUR~SPOU>NAME").
        if (m_rootFollow && pos < s.size() && s.at(pos) != u':')
            --pos;   // let the loop below see the ">" as separator
        if (m_rootFollow)
            m_steps.back().followLink = false;
    } else {
        QString rest = s;
        bool relative = false;
        if (startType) {
            if (rest.startsWith(u'~')) {
                relative = true;
                int p = 1;
                const QString word = ReadTag(s, p);
                bool isRelation = false;
                for (const RelationWord &r : kRelations)
                    isRelation = isRelation || word.compare(QLatin1String(r.code), Qt::CaseInsensitive) == 0;
                pos = isRelation ? 0 : 1;
                if (!isRelation && pos < s.size() && s.at(pos) == u'.')
                    ++pos;
            } else {
                int p = 0;
                const QString first = ReadTag(s, p);
                const bool isRoot = first == QLatin1String("FACT")
                    || (schema->RecordTypeRoot() && schema->RecordTypeRoot()->FindChildByTag(first));
                relative = !isRoot;
            }
        }
        if (relative) {
            m_relative = true;
            CDataRefStep step;
            step.type = startType;
            m_steps.push_back(step);
            if (pos >= s.size())
                return fail();
            // The first relative step has no separator of its own.
            if (s.at(pos) != u'~')
                s.insert(pos, u'.');
        } else {
            const QString tag = ReadTag(s, pos);
            const CTypeNode *type = tag == QLatin1String("FACT")
                ? schema->FactGroup()
                : (schema->RecordTypeRoot() ? schema->RecordTypeRoot()->FindChildByTag(tag) : nullptr);
            if (!type)
                return fail();
            CDataRefStep step;
            step.type = type;
            m_steps.push_back(step);
        }
    }

    // Steps.
    while (pos < s.size() && s.at(pos) != u':') {
        QChar sep = s.at(pos);
        CDataRefStep &prev = m_steps.back();
        // "~FATH>NAME": a relation already stands on the relative's record;
        // its ">" only enters it, as "." does, and may end the path.
        const bool witnessArrow = sep == u'>' && prev.kind == CDataRefStep::Relation
                                  && prev.relation == CDataRefStep::Witnessed;
        const bool relationArrow = sep == u'>' && prev.kind == CDataRefStep::Relation && !witnessArrow;
        if (relationArrow)
            sep = u'.';
        // "~SHAR>": from the witness link into the witnessed fact.
        if (witnessArrow) {
            prev.followLink = true;
            sep = u'.';
        }
        if (sep == u'>') {
            if (m_steps.size() == 1 && m_root && m_rootFollow) {
                // The root's own ">".
            } else {
                const int vt = prev.type ? prev.type->ValueType() : 0;
                if (prev.kind != CDataRefStep::Field && prev.kind != CDataRefStep::Witness)
                    return fail();
                if (vt != kVtLink && vt != kVtPlace)
                    return fail();
                prev.followLink = true;
            }
            ++pos;
        } else if (sep == u'.') {
            ++pos;
        } else if (sep != u'~') {
            return fail();
        }
        if (pos >= s.size() || s.at(pos) == u':') {
            if ((sep == u'>' && m_steps.back().followLink) || ((relationArrow || witnessArrow) && pos >= s.size()))
                break;   // the path ends at the linked record (or the relative)
            return fail();
        }
        const CDataRefStep &ctxStep = m_steps.back();
        const CTypeNode *ctx = nullptr;
        if (ctxStep.kind == CDataRefStep::Relation)
            ctx = ctxStep.relation == CDataRefStep::Witnessed && ctxStep.followLink && ctxStep.type
                      ? ctxStep.type->Parent()   // the witnessed fact
                      : ctxStep.type;
        else if (ctxStep.followLink)
            ctx = ctxStep.type ? ctxStep.type->LinkTarget() : nullptr;
        else if (m_steps.size() == 1 && m_root && m_rootFollow)
            ctx = ctxStep.type;
        else
            ctx = ctxStep.type;
        if (!ctx)
            return fail();

        CDataRefStep step;
        if (s.at(pos) == u'~') {
            ++pos;
            const QString word = ReadTag(s, pos);
            for (const RelationWord &r : kRelations) {
                if (word.compare(QLatin1String(r.code), Qt::CaseInsensitive) == 0)
                    step.relation = r.relation;
            }
            if (!step.relation)
                return fail();
            // A relation stands on the relative's individual record. From an
            // individual all four reach someone; from a family only the
            // spouse relation does ("FAM.~SPOU[2]>": its second partner).
            const CTypeNode *relative = nullptr;
            if (step.relation == CDataRefStep::Witnessed) {
                // Stands on the witness link of a fact.
                if (ctx->GetRecordKind() == int(RecordKind::Individual) && schema->FactGroup())
                    relative = schema->FactGroup()->FindChildById(TypeId::Witness);
            } else if (ctx->GetRecordKind() == int(RecordKind::Individual))
                relative = ctx;
            else if (ctx->GetRecordKind() == int(RecordKind::Family) && step.relation == CDataRefStep::Spouse)
                relative = schema->RecordType(int(RecordKind::Individual));
            if (!relative)
                return fail();
            step.kind = CDataRefStep::Relation;
            step.type = relative;
        } else {
            const QString tag = ReadTag(s, pos);
            if (tag.isEmpty())
                return fail();
            const CTypeNode *type = ctx->FindChildByTag(tag);
            if (!type) {
                // A custom fact named in the tag: "EVEN-NAME" or "_ATTR-NAME".
                const int dash = tag.indexOf(u'-');
                if (dash > 0 && dash + 1 < tag.size()) {
                    const QString base = tag.left(dash);
                    if (base == QLatin1String("EVEN") || base == QLatin1String("_ATTR")) {
                        type = ctx->FindChildByTag(base);
                        step.customName = tag;
                    }
                }
            }
            if (!type)
                return fail();
            step.type = type;
            if (type->TypeId() == TypeId::Witness)
                step.kind = CDataRefStep::Witness;
        }
        // Instance qualifiers.
        while (pos < s.size() && s.at(pos) == u'[') {
            const int close = s.indexOf(u']', pos);
            if (close < 0)
                return fail();
            const QString q = s.mid(pos + 1, close - pos - 1).trimmed();
            pos = close + 1;
            bool ok = false;
            const int n = q.toInt(&ok);
            if (ok) {
                if (n < 1)
                    return fail();
                step.instance = n == 1 ? CDataRefStep::First : CDataRefStep::Indexed;
                step.index = n - 1;
            } else if (q.compare(QLatin1String("first"), Qt::CaseInsensitive) == 0) {
                step.instance = CDataRefStep::First;
                step.index = 0;
            } else if (q.compare(QLatin1String("last"), Qt::CaseInsensitive) == 0) {
                step.instance = CDataRefStep::Last;
            } else if (q.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
                step.instance = CDataRefStep::Every;
            } else if (q.compare(QLatin1String("preferred"), Qt::CaseInsensitive) == 0) {
                step.instance = CDataRefStep::Preferred;
            } else {
                return fail();
            }
        }
        m_steps.push_back(step);
    }

    // Format qualifier.
    if (pos < s.size() && s.at(pos) == u':') {
        const QString q = s.mid(pos + 1).trimmed();
        const CTypeNode *last = GetLastFieldType();
        if (!last || m_steps.back().followLink || m_steps.back().kind == CDataRefStep::Relation)
            return fail();
        const int code = FindDataRefQualifier(q, last->ValueType(), last->IsConfigurable(), last->IsAttribute());
        if (code <= 0)
            return fail();
        m_format = code;
    }
    return true;
}

bool CDataRefPath::ParseWithShortcuts(CDataRefPath &path, const QString &text, const CTypeNode *startType)
{
    QString s = text.trimmed();
    if (s.startsWith(u'%'))
        s.remove(0, 1);
    if (!s.startsWith(u'~') || !startType) {
        path.Clear();
        return false;
    }
    return path.Parse(s, startType);
}

// ---------------------------------------------------------------------------
// Writing

QString &CDataRefPath::GetCodeText(QString &out, int options, bool append) const
{
    if (!append)
        out.clear();
    if (m_steps.empty())
        return out;
    std::size_t first = 1;
    if (m_root) {
        out += DataRefContextRoots[m_root].viaLink ? QStringLiteral("CUR~") : QStringLiteral("CUR_");
        out += RootName(m_root);
        if (m_rootFollow)
            out += u'>';
    } else if (m_relative) {
        out += QStringLiteral("~");
    } else {
        const CTypeNode *t = m_steps[0].type;
        out += t ? t->GetTagText() : QString();
    }
    for (std::size_t i = first; i < m_steps.size(); ++i) {
        const CDataRefStep &step = m_steps[i];
        const CDataRefStep &prev = m_steps[i - 1];
        if (i == 1 && m_root && m_rootFollow)
            ;   // the root's ">" already stands
        else
            out += prev.followLink ? u'>' : u'.';
        if (step.kind == CDataRefStep::Relation) {
            const RelationWord *r = FindRelation(step.relation);
            out += u'~';
            out += QLatin1String(r ? r->code : "");
        } else if (!step.customName.isEmpty()) {
            out += step.customName;
        } else {
            out += step.type ? step.type->Tag() : QString();
        }
        switch (step.instance) {
        case CDataRefStep::Indexed:
            out += QStringLiteral("[%1]").arg(step.index + 1);
            break;
        case CDataRefStep::Last:
            out += QStringLiteral("[last]");
            break;
        case CDataRefStep::Every:
            out += QStringLiteral("[all]");
            break;
        case CDataRefStep::Preferred:
            out += QStringLiteral("[preferred]");
            break;
        default:
            break;
        }
    }
    if (m_steps.size() > 1 && m_steps.back().followLink)
        out += u'>';
    if (m_format) {
        out += u':';
        out += GetDataRefQualifierName(m_format);
    }
    return out;
}

QString CDataRefPath::GetCodeText() const
{
    QString out;
    GetCodeText(out);
    return out;
}

QString &CDataRefPath::GetText(QString &out, bool skipRecordStep, int stepCount) const
{
    out.clear();
    const std::size_t n = stepCount < 0 ? m_steps.size() : std::min(m_steps.size(), std::size_t(stepCount));
    QStringList parts;
    if (m_root)
        parts << QString::fromLatin1(DataRefContextRoots[m_root].label);
    for (std::size_t i = 0; i < n; ++i) {
        const CDataRefStep &step = m_steps[i];
        if (i == 0 && (skipRecordStep || m_root))
            continue;
        QString label;
        if (step.kind == CDataRefStep::Relation) {
            const RelationWord *r = FindRelation(step.relation);
            label = QLatin1String(r ? r->label : "");
        } else if (!step.customName.isEmpty()) {
            label = step.customName.mid(step.customName.indexOf(u'-') + 1);
        } else if (step.type) {
            label = step.type->GetDisplayName();
            if (label.isEmpty())
                label = step.type->Tag();
        }
        if (step.instance == CDataRefStep::Indexed)
            label += QStringLiteral("[%1]").arg(step.index + 1);
        parts << label;
    }
    out = parts.join(u' ');
    if (m_format && n == m_steps.size()) {
        const QString q = GetDataRefQualifierLabel(m_format);
        if (!q.isEmpty())
            out += QStringLiteral(" (%1)").arg(q);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Evaluating

CDataNode *CDataRefPath::Evaluate(CDataNode *start, bool keepNode, int witnessOffset, CDataRefSink *sink,
                                  bool skipStartCheck, int stepCount) const
{
    if (m_steps.empty())
        return nullptr;
    const std::size_t n = stepCount < 0 ? m_steps.size() : std::min(m_steps.size(), std::size_t(stepCount));
    CDataNode *cur = start;
    if (m_root) {
        switch (m_root) {
        case kRefRootFileRoot:
            cur = CDataNode::GetRootIndividual();
            break;
        case kRefRootFileOwner: {
            CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Submitter));
            cur = root ? root->GetFirstChild() : nullptr;
            break;
        }
        case kRefRootFileHeader:
            cur = GetHeaderRecord(false);
            break;
        default:
            cur = sink ? sink->GetContextObject(m_root) : nullptr;
            break;
        }
        if (cur && m_rootFollow && !cur->IsRecord())
            cur = cur->GetLinkedRecord();
        if (!cur || cur->IsDeleted())
            return nullptr;
        if (!SameType(cur->GetFieldType(), m_steps[0].type) && !skipStartCheck)
            return nullptr;
    } else {
        if (!cur)
            return nullptr;
        if (!skipStartCheck) {
            const CTypeNode *t = m_steps[0].type;
            const bool ok = IsFactGroup(t) ? (cur->GetFieldType() && cur->GetFieldType()->IsFact())
                                           : SameType(cur->GetFieldType(), t);
            if (!ok)
                return nullptr;
        }
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (m_steps[i - 1].followLink) {
            cur = IsWitnessedStep(m_steps[i - 1]) ? cur->GetParent() : cur->GetLinkedRecord();
            if (!cur)
                return nullptr;
        }
        const CDataRefStep &step = m_steps[i];
        if (step.kind == CDataRefStep::Relation)
            cur = Select(Relatives(cur, step.relation), step.instance, step.index);
        else
            cur = PickChild(cur, step, witnessOffset);
        if (!cur)
            return nullptr;
    }
    if (n == m_steps.size() && n > 1 && m_steps.back().followLink)
        cur = IsWitnessedStep(m_steps.back()) ? cur->GetParent() : cur->GetLinkedRecord();
    return cur;
}

CDataNode *CDataRefPath::FindFirstMatch(CDataNode *start, bool startsBelowRecord, int create) const
{
    if (!start || m_steps.empty())
        return nullptr;
    std::size_t i = 0;
    if (!startsBelowRecord) {
        const CTypeNode *t = m_steps[0].type;
        const bool ok = IsFactGroup(t) ? (start->GetFieldType() && start->GetFieldType()->IsFact())
                                       : SameType(start->GetFieldType(), t);
        if (!ok)
            return nullptr;
        i = 1;
    }
    CDataNode *cur = start;
    for (; i < m_steps.size(); ++i) {
        const CDataRefStep &step = m_steps[i];
        if (i > 0 && m_steps[i - 1].followLink)
            return nullptr;
        if (step.kind == CDataRefStep::Relation || !step.type)
            return nullptr;
        CDataNode *next = PickChild(cur, step, 0);
        if (!next && create) {
            const int want = step.instance == CDataRefStep::Indexed ? step.index + 1 : 1;
            int have = 0;
            for (CDataNode *c = cur->GetFirstChild(); c; c = c->GetNextSibling())
                have += StepMatches(step, c) ? 1 : 0;
            for (; have < want; ++have) {
                next = cur->AddChild(step.type, false, nullptr, true, true);
                if (!next)
                    return nullptr;
            }
        }
        if (!next)
            return nullptr;
        cur = next;
    }
    return cur;
}

// ---------------------------------------------------------------------------
// Building

void CDataRefPath::SetFromNode(const CDataNode *node)
{
    Clear();
    std::vector<const CDataNode *> chain;
    for (const CDataNode *n = node; n && !n->IsListRoot(); n = n->GetParent()) {
        chain.push_back(n);
        if (n->IsRecord())
            break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const CDataNode *n = *it;
        CDataRefStep step;
        step.type = n->GetFieldType();
        if (!n->IsRecord() && n->GetParent()) {
            const int index = n->GetSiblingIndex();
            step.instance = index > 0 ? CDataRefStep::Indexed : CDataRefStep::First;
            step.index = index;
        }
        if (step.type && step.type->TypeId() == TypeId::Witness)
            step.kind = CDataRefStep::Witness;
        m_steps.push_back(step);
    }
}

namespace {

// Appends the steps start (when withStart), its fact and, when childTypeId is
// set, the fact's child; false, appending nothing, when one of them is missing.
bool AppendFieldSteps(const CTypeNode *start, int factTypeId, int childTypeId, std::vector<CDataRefStep> &steps,
                      bool withStart = true)
{
    const CTypeNode *fact = start ? start->FindChildById(factTypeId) : nullptr;
    const CTypeNode *child = (fact && childTypeId) ? fact->FindChildById(childTypeId) : nullptr;
    if (!fact || (childTypeId && !child))
        return false;
    auto append = [&steps](const CTypeNode *t) {
        CDataRefStep step;
        step.type = t;
        steps.push_back(step);
    };
    if (withStart)
        append(start);
    append(fact);
    if (child)
        append(child);
    return true;
}

} // namespace

bool CDataRefPath::SetFromNodeRelative(const CDataNode *owner, int typeId1, int typeId2)
{
    SetFromNode(owner);
    if (m_steps.empty() || !owner->GetFieldType())
        return false;
    if (!AppendFieldSteps(owner->GetFieldType(), typeId1, typeId2, m_steps, false)) {
        Clear();
        return false;
    }
    return true;
}

void CDataRefPath::SetSingleStep(const CTypeNode *type)
{
    Clear();
    CDataRefStep step;
    step.type = type;
    m_steps.push_back(step);
}

// ---------------------------------------------------------------------------
// Inspection

CDataRefStep *CDataRefPath::GetStep(int n)
{
    return n >= 0 && n < GetLength() ? &m_steps[std::size_t(n)] : nullptr;
}

const CDataRefStep *CDataRefPath::GetStep(int n) const
{
    return n >= 0 && n < GetLength() ? &m_steps[std::size_t(n)] : nullptr;
}

const CTypeNode *CDataRefPath::GetStepType(int n) const
{
    const CDataRefStep *step = GetStep(n);
    return step ? step->type : nullptr;
}

const CTypeNode *CDataRefPath::GetLastFieldType() const
{
    return m_steps.empty() ? nullptr : m_steps.back().type;
}

const CDataRefStep *CDataRefPath::GetLastStep() const
{
    return m_steps.empty() ? nullptr : &m_steps.back();
}

const CTypeNode *CDataRefPath::GetTargetType() const
{
    if (m_steps.empty())
        return nullptr;
    const CDataRefStep &last = m_steps.back();
    if (IsWitnessedStep(last))
        return nullptr;   // a witness link or the witnessed fact: no record
    if (m_steps.size() > 1 && last.followLink)
        return last.type ? last.type->LinkTarget() : nullptr;
    if (last.kind == CDataRefStep::Relation)
        return last.type;
    if (m_steps.size() == 1)
        return last.type;
    return nullptr;
}

bool CDataRefPath::ReadsFieldsOnly() const
{
    if (m_root)
        return false;
    for (const CDataRefStep &step : m_steps)
        if (step.kind == CDataRefStep::Relation || step.instance == CDataRefStep::Preferred)
            return false;
    return true;
}

bool CDataRefPath::HasLinkStep() const
{
    if (m_rootFollow)
        return true;
    for (const CDataRefStep &step : m_steps) {
        if (step.followLink || step.kind == CDataRefStep::Relation)
            return true;
    }
    return false;
}

bool CDataRefPath::IsReadOnly() const
{
    if (m_steps.empty() || HasLinkStep())
        return true;
    for (const CDataRefStep &step : m_steps) {
        if (step.kind != CDataRefStep::Field)
            return true;
    }
    const CTypeNode *last = GetLastFieldType();
    const int vt = last ? last->ValueType() : 0;
    return vt == kVtComplex || vt == kVtRecord || vt == kVtBlob;
}

bool CDataRefPath::AppliesToRecord(const CDataNode *node) const
{
    if (m_steps.empty() || !node)
        return false;
    const CTypeNode *t = m_steps[0].type;
    if (IsFactGroup(t))
        return node->GetFieldType() && node->GetFieldType()->IsFact();
    return SameType(node->GetFieldType(), t);
}

bool CDataRefPath::Equals(const CDataRefPath &other) const
{
    return m_root == other.m_root && m_rootFollow == other.m_rootFollow && m_relative == other.m_relative
        && m_format == other.m_format
        && m_steps == other.m_steps;
}

bool CDataRefPath::ResetIterator()
{
    m_iterator = 0;
    m_scanned = true;
    m_hasWitness = false;
    for (const CDataRefStep &step : m_steps) {
        if (step.kind == CDataRefStep::Witness)
            m_hasWitness = true;
    }
    return m_hasWitness;
}

const CDataRefStep *CDataRefPath::NextStep()
{
    if (m_iterator >= GetLength())
        return nullptr;
    return &m_steps[std::size_t(m_iterator++)];
}

// ---------------------------------------------------------------------------
// Tags from labels

QString DataRefMakeCustomTag(const QString &label, int maxLength)
{
    QString out;
    for (QChar c : label) {
        if (out.size() >= maxLength)
            break;
        const QChar u = c.toUpper();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            out += u;
        else if (c == u' ')
            out += u'_';
    }
    return out;
}

QString DataRefMakeCustomFactTag(const QString &label, bool attribute, int maxLength)
{
    const QString prefix = attribute ? QStringLiteral("_ATTR-") : QStringLiteral("EVEN-");
    return (prefix + DataRefMakeCustomTag(label, maxLength)).left(maxLength);
}

bool DataRefCleanFactLabel(QString &label)
{
    QString cleaned;
    bool letterOrDigit = false;
    for (QChar c : label) {
        const bool alnum = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (alnum || c == u' ' || c == u'(' || c == u')' || c == u'-' || c == u'_') {
            cleaned += c;
            letterOrDigit = letterOrDigit || alnum;
        }
    }
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty() || !letterOrDigit)
        return false;
    // Compared without the surrounding blanks: trimming alone must not turn a
    // readable label into its tag form.
    const QString incomingTag = DataRefMakeCustomTag(label.trimmed(), 1000);
    label = DataRefMakeCustomTag(cleaned, 1000) == incomingTag ? cleaned : incomingTag;
    return true;
}

// ---------------------------------------------------------------------------
// Kinds and formats

namespace {

int GroupOfValueType(int valueType, int typeId)
{
    switch (valueType) {
    case kVtDate: return kQualGroupDate;
    case kVtName: return kQualGroupName;
    case kVtPlace:
    case kVtAtomPlaceR: return kQualGroupPlace;
    default: return typeId == TypeId::PLAC ? kQualGroupPlace : 0;
    }
}

int DefaultFormat(int group)
{
    switch (group) {
    case kQualGroupDate: return 7;    // LONG
    case kQualGroupName: return 21;   // FULL
    case kQualGroupPlace: return 39;  // FULL
    default: return 0;
    }
}

int GroupOfCode(int code)
{
    const CQualifierRow *row = GetDataRefQualifierRow(code);
    return row ? row->group : 0;
}

bool Repeatable(const CDataRefStep &step)
{
    return step.kind != CDataRefStep::Relation && step.type && step.type->MaxCount() < 0;
}

} // namespace

int CDataRefPath::GetFieldKind(bool followQualifier) const
{
    if (m_steps.empty())
        return 0;
    if (followQualifier && m_format)
        return GetDataRefQualifierValueType(m_format);
    const CDataRefStep &last = m_steps.back();
    if (IsWitnessedStep(last)) {
        const CTypeNode *t = last.followLink && last.type ? last.type->Parent() : last.type;
        return t ? t->ValueType() : 0;
    }
    if (last.kind == CDataRefStep::Relation)
        return kVtRecord;
    if (!last.type)
        return 0;
    if (m_steps.size() > 1 && last.followLink) {
        const CTypeNode *target = last.type->LinkTarget();
        return target ? target->ValueType() : 0;
    }
    return last.type->ValueType();
}

int CDataRefPath::GetValueKind() const
{
    switch (GetFieldKind(true)) {
    case kVtDate: return 2;
    case kVtNumber: return 4;
    case kVtFlag: return 13;
    default: return 1;
    }
}

void CDataRefPath::CollectFormats(int &nameCode, int &dateCode, int &placeCode) const
{
    const CTypeNode *last = GetLastFieldType();
    if (!last || m_steps.back().followLink || m_steps.back().kind == CDataRefStep::Relation)
        return;
    const int group = GroupOfValueType(last->ValueType(), last->TypeId());
    int *slot = group == kQualGroupName ? &nameCode
        : group == kQualGroupDate       ? &dateCode
        : group == kQualGroupPlace      ? &placeCode
                                        : nullptr;
    if (!slot)
        return;
    const int code = m_format ? m_format : DefaultFormat(group);
    if (*slot == 0 || *slot == code)
        *slot = code;
    else
        *slot = -1;
}

void CDataRefPath::ApplyFormat(int qualifierGroup, int code)
{
    const CTypeNode *last = GetLastFieldType();
    if (!last || m_steps.back().followLink || m_steps.back().kind == CDataRefStep::Relation)
        return;
    if (GroupOfValueType(last->ValueType(), last->TypeId()) != qualifierGroup)
        return;
    if (m_format && GroupOfCode(m_format) != qualifierGroup)
        return;
    if (code && GroupOfCode(code) != qualifierGroup)
        return;
    m_format = code;
}

bool CDataRefPath::MatchIgnoringIndex(const CDataRefPath &other, int *index) const
{
    if (index)
        *index = -1;
    if (m_root != other.m_root || m_rootFollow != other.m_rootFollow || m_format != other.m_format
        || m_steps.size() != other.m_steps.size() || m_steps.empty())
        return false;
    bool firstRepeatSeen = false;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const CDataRefStep &a = m_steps[i];
        const CDataRefStep &b = other.m_steps[i];
        auto differ = [index] {
            if (index)
                *index = -1;
            return false;
        };
        if (!SameType(a.type, b.type) || a.kind != b.kind || a.relation != b.relation
            || a.followLink != b.followLink || a.customName.compare(b.customName, Qt::CaseInsensitive) != 0)
            return differ();
        const bool ignore = i > 0 && !firstRepeatSeen && Repeatable(a);
        if (ignore) {
            firstRepeatSeen = true;
            if (index)
                *index = a.instance == CDataRefStep::Indexed ? a.index : 0;
            continue;
        }
        if (a.instance != b.instance || (a.instance == CDataRefStep::Indexed && a.index != b.index))
            return differ();
    }
    return firstRepeatSeen;
}

void CDataRefPath::SetFirstRepeatIndex(int index)
{
    for (std::size_t i = 1; i < m_steps.size(); ++i) {
        CDataRefStep &step = m_steps[i];
        if (Repeatable(step)) {
            step.instance = index > 0 ? CDataRefStep::Indexed : CDataRefStep::First;
            step.index = index > 0 ? index : 0;
            return;
        }
    }
}

bool CDataRefPath::SetRecordFieldPath(int recordTypeId, int factTypeId, int childTypeId, const CSchema *schema)
{
    Clear();
    schema = PickSchema(schema);
    const CTypeNode *record = schema->RecordTypeRoot() ? schema->RecordTypeRoot()->FindChildById(recordTypeId)
                                                       : nullptr;
    return AppendFieldSteps(record, factTypeId, childTypeId, m_steps);
}

bool CDataRefPath::SetRootFieldPath(int rootEntry, bool followLink, int factTypeId, int childTypeId)
{
    Clear();
    if (rootEntry <= 0 || rootEntry >= kRefRootCount)
        return false;
    const DataRefContextRoot &r = DataRefContextRoots[rootEntry];
    const bool follow = r.viaLink && followLink;
    const CTypeNode *start = (!r.viaLink || follow) ? r.recordType : r.linkType;
    if (!AppendFieldSteps(start, factTypeId, childTypeId, m_steps))
        return false;
    m_root = rootEntry;
    m_rootFollow = follow;
    return true;
}

bool CDataRefPath::StepCanHoldCitations(int step) const
{
    if (step < 0 || step >= GetLength())
        return false;
    // Not citable when any type from the record step down to this step says so.
    for (int i = 0; i <= step; ++i) {
        const CTypeNode *t = m_steps[std::size_t(i)].type;
        if (m_steps[std::size_t(i)].followLink && i < step)
            return false;
        if (!t || t->CannotBeCited())
            return false;
    }
    const CTypeNode *citation = m_steps[std::size_t(step)].type->FindChildById(TypeId::SOUR);
    return citation && !citation->CannotBeCited();
}
