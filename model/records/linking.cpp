#include "model/records/linking.h"

#include "model/records/citationnode.h"
#include "model/tree/datatree.h"
#include "model/values/enumnode.h"
#include "model/records/famrec.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/partnerlimit.h"
#include "model/gedcom/loadreport.h"
#include "model/records/objrec.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordkind.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/records/witnesslinknode.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

CRecordUiSink *s_sink = nullptr;   // not owned

// Nobody to ask: choices are cancelled, messages go unseen and count as OK.
class CNoRecordUi final : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return -1; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return nullptr; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = true;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
};

// Links whose reciprocal is being deleted by their own deletion: the
// reciprocal's notification must not delete them a second time.
QList<const CDataNode *> &DeletingLinks()
{
    static QList<const CDataNode *> list;
    return list;
}

bool IsFamilyLinkType(int typeId)
{
    switch (typeId) {
    case RecTypeId::Famc:
    case RecTypeId::Fams:
    case RecTypeId::Husb:
    case RecTypeId::Wife:
    case RecTypeId::Chil:
        return true;
    default:
        return false;
    }
}

// Deletes the reciprocal of a link as an edit. Both stay on the "being
// deleted" list meanwhile: the reciprocal's own notification must neither take
// the link nor look for another partner (which would pick the wrong one of two
// links between the same records).
void DeleteReciprocal(const CDataNode *link, CDataNode *reciprocal)
{
    DeletingLinks().append(link);
    DeletingLinks().append(reciprocal);
    reciprocal->GetParent()->DeleteChild(reciprocal);
    DeletingLinks().removeOne(reciprocal);
    DeletingLinks().removeOne(link);
}

// HUSB and WIFE are one role: an individual is a family's partner once.
int RoleOf(int typeId)
{
    return typeId == RecTypeId::Wife ? int(RecTypeId::Husb) : typeId;
}

// The partner links of a family that name a record (an empty HUSB or WIFE
// field holds no partner), not counting `except` nor deleted fields.
int LinkedPartnerCount(const CRecordNode *family, const CDataNode *except)
{
    int count = 0;
    for (CDataNode *n = family->GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if (n != except && (id == RecTypeId::Husb || id == RecTypeId::Wife) && !n->IsDeleted()
            && n->GetLinkedRecord())
            ++count;
    }
    return count;
}

} // namespace

bool IsFamilyLink(const CDataNode *node)
{
    // Only the record's own fields are memberships: the family link inside an
    // adoption fact names the adopting family and has no reciprocal.
    return node && node->IsLinkType() && IsFamilyLinkType(node->GetTypeId()) && node->GetParent()
        && node->GetParent()->IsRecord();
}

bool HasFamilyLink(const CRecordNode *owner, int typeId, const CRecordNode *target, const CDataNode *except)
{
    if (!owner || !target)
        return false;
    const int role = RoleOf(typeId);
    for (CDataNode *n = owner->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n != except && n->IsLinkType() && !n->IsDeleted() && RoleOf(n->GetTypeId()) == role
            && IsFamilyLinkType(n->GetTypeId()) && n->GetLinkedRecord() == target)
            return true;
    }
    return false;
}

void SetRecordUiSink(CRecordUiSink *sink)
{
    s_sink = sink;
}

CRecordUiSink &GetRecordUiSink()
{
    static CNoRecordUi none;
    return s_sink ? *s_sink : none;
}

// ---------------------------------------------------------------------------
// CAssocNode

CAssocNode::~CAssocNode() = default;

void CAssocNode::AdjustCount(CRecordNode *record, int delta)
{
    if (record && GetParent() && !IsDeleted()) {
        record->AddLinkCount(delta);
        OnTargetLive(record, delta > 0);
    }
}

void CAssocNode::OnTargetLive(CRecordNode *target, bool live)
{
    Q_UNUSED(target);
    Q_UNUSED(live);
}

int CAssocNode::GetDisplayText(QString &out, int mode) const
{
    out.clear();
    if (m_target)
        m_target->GetDisplayText(out, 0);
    return int(out.size());
}

bool CAssocNode::CopyValueFrom(const CDataNode *other)
{
    auto *link = dynamic_cast<const CAssocNode *>(other);
    if (!link)
        return false;
    if (link->m_target != m_target) {
        AdjustCount(m_target, -1);
        m_target = link->m_target;
        AdjustCount(m_target, +1);
    }
    return true;
}

bool CAssocNode::ValueEquals(const CDataNode *other, const CMergeMaps *) const
{
    auto *link = dynamic_cast<const CAssocNode *>(other);
    return link && link->m_target == m_target;
}

void CAssocNode::AssignTarget(CRecordNode *target)
{
    if (target == m_target)
        return;
    AdjustCount(m_target, -1);
    m_target = target;
    AdjustCount(m_target, +1);
}

void CAssocNode::SetTarget(CRecordNode *target)
{
    CUndoStep step(CUndoLog::kAutoStep);
    CUndoLog::RecordNodeEdit(this);
    AssignTarget(target);
    MarkChanged();
    // The target is told (its windows show what links to it) but not
    // stamped: a link without a reciprocal field (a witness, a citation, a
    // note or repository link) leaves the target's record as it was; a
    // reciprocal field added to the target stamps it itself.
    if (target)
        target->MarkChangedNoStamp();
}

int CAssocNode::GetBackLinkTypeId(int ownerSex) const
{
    const CTypeNode *type = GetFieldType();
    if (!type || !IsFamilyLinkType(type->TypeId()) || (GetParent() && !GetParent()->IsRecord()))
        return 0;
    if (type->TypeId() == RecTypeId::Fams) {
        if (ownerSex == kSexFemale)
            return RecTypeId::Wife;
        if (ownerSex == kSexMale)
            return RecTypeId::Husb;
        return 0;
    }
    switch (type->TypeId()) {
    case RecTypeId::Famc:
        return RecTypeId::Chil;
    case RecTypeId::Chil:
        return RecTypeId::Famc;
    default:
        return RecTypeId::Fams;   // HUSB, WIFE
    }
}

CDataNode *CAssocNode::GetReciprocalLink() const
{
    if (!m_target || !IsFamilyLink(this))
        return nullptr;
    const CRecordNode *owner = GetOwnerRecord();
    if (!owner)
        return nullptr;
    // Several links between the same pair (a child listed twice) pair up by
    // their position among the links to that record.
    int nth = 0;
    for (CDataNode *n = GetParent()->GetFirstChild(); n && n != this; n = n->GetNextSibling()) {
        if (n->GetTypeId() == GetTypeId() && n->GetLinkedRecord() == m_target)
            ++nth;
    }
    const bool fams = GetTypeId() == RecTypeId::Fams;
    const int backId = fams ? 0 : GetBackLinkTypeId(kSexUnknown);
    CDataNode *first = nullptr;
    for (CDataNode *n = m_target->GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        const bool kindMatches = fams ? (id == RecTypeId::Husb || id == RecTypeId::Wife) : id == backId;
        if (!kindMatches || n->GetLinkedRecord() != owner || DeletingLinks().contains(n))
            continue;
        if (!first)
            first = n;
        if (nth-- == 0)
            return n;
    }
    return first;
}

bool CAssocNode::WouldOverfillFamily(const CRecordNode *target) const
{
    if (!target || !IsFamilyLink(this))
        return false;
    switch (GetTypeId()) {
    case RecTypeId::Fams:
        // The back-link makes the owner a partner of the target family; the
        // link's own reciprocal there (when re-pointed to the same family)
        // is no new partner.
        return m_target != target && LinkedPartnerCount(target, nullptr) >= kMaxFamilyPartners;
    case RecTypeId::Husb:
    case RecTypeId::Wife:
        // Re-pointing a partner link keeps the count; filling an empty one adds.
        return !m_target && LinkedPartnerCount(GetOwnerRecord(), this) >= kMaxFamilyPartners;
    default:
        return false;
    }
}

bool CAssocNode::WouldDuplicate(const CRecordNode *target) const
{
    if (!target || !IsFamilyLink(this))
        return false;
    const CRecordNode *owner = GetOwnerRecord();
    if (HasFamilyLink(owner, GetTypeId(), target, this))
        return true;
    // The target already holds the back-link of this role to the owner (FAMS
    // counts any partner link).
    const int typeId = GetTypeId();
    const int backRole = typeId == RecTypeId::Famc ? int(RecTypeId::Chil)
        : typeId == RecTypeId::Chil                ? int(RecTypeId::Famc)
        : typeId == RecTypeId::Fams                ? int(RecTypeId::Husb)
                                                   : int(RecTypeId::Fams);
    // A back-link that already pairs with this very link is no duplicate.
    for (CDataNode *n = target->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->IsLinkType() && !n->IsDeleted() && IsFamilyLinkType(n->GetTypeId())
            && RoleOf(n->GetTypeId()) == backRole && n->GetLinkedRecord() == owner && m_target != target)
            return true;
    }
    return false;
}

void CAssocNode::LinkBothWays(CRecordNode *target, bool setTargetSex, bool setOwnerSex, int sex)
{
    CRecordNode *owner = GetOwnerRecord();
    if (!target || !owner)
        throw 0;
    // Refusals that do not depend on the sexes about to be set come before
    // any change.
    if (WouldDuplicate(target) || WouldOverfillFamily(target))
        throw 0;
    if (setTargetSex) {
        if (CIndRec *ind = AsIndRec(target))
            ind->SetSex(sex, false);
    }
    if (setOwnerSex) {
        if (CIndRec *ind = AsIndRec(owner))
            ind->SetSex(sex, false);
    }
    int ownerSex = kSexUnknown;
    if (CIndRec *ind = AsIndRec(owner))
        ownerSex = ind->GetSex();
    if (GetTypeId() == RecTypeId::Fams && ownerSex == kSexUnknown)
        throw 0;
    const int backId = GetBackLinkTypeId(ownerSex);
    SetTarget(target);
    if (backId == 0)
        return;   // a link without reciprocal
    CDataNode *back = target->AddChildOfType(backId);
    auto *backLink = dynamic_cast<CAssocNode *>(back);
    if (!backLink) {
        if (back)
            target->DeleteChild(back);
        throw 0;
    }
    backLink->AssignTarget(owner);
}

int CAssocNode::LinkToRecord(CRecordNode *target, bool markChanged, bool ask)
{
    Q_UNUSED(ask);
    if (!target)
        return 0;
    if (target == m_target)
        return 1;
    const CTypeNode *want = GetFieldType() ? GetFieldType()->LinkTarget() : nullptr;
    if (want && target->GetTypeId() != want->TypeId())
        return 0;
    // Everything that would refuse the link is checked before anything
    // changes: a second membership between the same two records in the same
    // role, a third partner in a family, a spouse-family link of a person
    // whose sex gives no partner role (HUSB or WIFE), a target that cannot
    // take the back-link.
    if (WouldDuplicate(target) || WouldOverfillFamily(target))
        return 0;
    if (IsFamilyLink(this)) {
        int ownerSex = kSexUnknown;
        if (const CIndRec *ind = dynamic_cast<const CIndRec *>(GetOwnerRecord()))
            ownerSex = ind->GetSex();
        const int backId = GetBackLinkTypeId(ownerSex);
        if (GetTypeId() == RecTypeId::Fams && backId == 0)
            return 0;
        const CTypeNode *targetType = target->GetFieldType();
        if (backId && (!targetType || !targetType->FindChildById(backId)))
            return 0;
    }
    CUndoStep step(CUndoLog::kAutoStep);
    if (m_target) {
        // The old back-link goes; its own deletion must not take this link.
        if (CDataNode *old = GetReciprocalLink())
            DeleteReciprocal(this, old);
    }
    try {
        LinkBothWays(target, false, false, kSexUnknown);
    } catch (int) {
        // Not reached after the checks above; a step of our own is rolled
        // back so that no one-sided link stays.
        step.cancel();
        return 0;
    }
    if (markChanged)
        MarkChanged();
    return 1;
}

bool CAssocNode::ClearValue()
{
    if (!m_target)
        return true;
    CUndoStep step(CUndoLog::kAutoStep);
    if (CDataNode *rec = GetReciprocalLink())
        DeleteReciprocal(this, rec);
    SetTarget(nullptr);
    return true;
}

void CAssocNode::OnDeleteNotify(bool applies)
{
    if (!applies) {
        if (m_target && GetParent()) {
            m_target->AddLinkCount(+1);
            OnTargetLive(m_target, true);
        }
        return;
    }
    if (m_target && GetParent()) {
        m_target->AddLinkCount(-1);
        OnTargetLive(m_target, false);
    }
    // Undo and redo replay the reciprocal's own item. Without change tracking
    // (loads) the reciprocal goes too: it would otherwise point at a record
    // that is freed at once.
    if (!m_target || CUndoLog::IsReplaying())
        return;
    if (DeletingLinks().contains(this))
        return;
    CDataNode *rec = GetReciprocalLink();
    if (!rec || rec->IsDeleted() || !rec->GetParent())
        return;
    // A reciprocal inside the subtree going away goes with it.
    for (const CDataNode *n = rec; n; n = n->GetParent()) {
        if (DeletingLinks().contains(n))
            return;
    }
    DeleteReciprocal(this, rec);
}

namespace {

// Whether the field points at the record: a link class by pointer, the
// reader's stand-in by record kind and id.
bool PointsAt(const CDataNode *node, const CRecordNode *record, int kind, int id)
{
    if (auto *link = dynamic_cast<const CAssocNode *>(node))
        return link->GetLinkedRecord() == record;
    if (auto *own = dynamic_cast<const CGedcomReaderLink *>(node))
        return id > 0 && !own->IsUnresolved() && own->TargetKind() == kind && own->TargetId() == id;
    return false;
}

void CollectLinksTo(CDataNode *node, const CRecordNode *record, int kind, int id, QList<CDataNode *> &out)
{
    for (CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->IsLinkType() && PointsAt(n, record, kind, id)) {
            out.append(n);   // its sub-fields go with it
            continue;
        }
        if (n->GetFirstChild())
            CollectLinksTo(n, record, kind, id, out);
    }
}

// Links to the record that go with it by other ways: the reciprocals of its
// own family links (deleted by those links' notifications) and the witness and
// media links its lists hold (deleted by the record classes). Distinct links
// only, so the number never exceeds what the link count holds for them.
int LinksHandledElsewhere(CRecordNode *record)
{
    QSet<const CDataNode *> handled;
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *link = dynamic_cast<CAssocNode *>(n);
        if (!link || !IsFamilyLinkType(n->GetTypeId()))
            continue;
        const CDataNode *back = link->GetReciprocalLink();
        if (back && back->GetOwnerRecord() != record && back->GetLinkedRecord() == record)
            handled.insert(back);
    }
    QList<CDataNode *> listed;
    if (const CIndRec *ind = AsIndRec(record))
        listed = ind->GetWitnessBackLinks();
    else if (auto *media = dynamic_cast<const CObjRec *>(record))
        listed = media->GetBackLinks();
    for (const CDataNode *link : std::as_const(listed)) {
        if (link->GetOwnerRecord() != record && link->GetLinkedRecord() == record)
            handled.insert(link);
    }
    return int(handled.size());
}

} // namespace

int DeleteLinksTo(CRecordNode *record)
{
    if (!record || CUndoLog::IsReplaying())
        return 0;
    const int kind = record->GetRecordKind();
    const int id = record->GetRecordId();
    // Only a record of the open tree is pointed at by the tree's links.
    if (!record->GetParent() || record->GetParent() != CDataNode::GetRecordRoot(kind))
        return 0;
    // The record's link count covers the link classes; the reader's stand-ins
    // keep their own count by kind and id. When every counted link goes by
    // other ways and no stand-in names the record, nothing is looked for (an
    // individual's family links alone must not cost a walk over the tree).
    if (!CGedcomReaderLink::MayLinkTo(kind, id)) {
        const int count = record->GetLinkCount();
        if (count <= 0 || count <= LinksHandledElsewhere(record))
            return 0;
    }
    QList<CDataNode *> links;
    for (int k = 0; k < kRecordKindCount; ++k) {
        CDataNode *root = CDataNode::GetRecordRoot(k);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            // The record's own fields go with it.
            if (r != record && !r->IsDeleted())
                CollectLinksTo(r, record, kind, id, links);
        }
    }
    int deleted = 0;
    CUndoStep step(CUndoLog::kAutoStep);
    // A family link's reciprocal inside the record goes with the record, not
    // as an item of its own.
    DeletingLinks().append(record);
    for (CDataNode *link : std::as_const(links)) {
        // Skipped when already gone: a family reciprocal deleted with its pair,
        // or a link inside another link deleted before it.
        bool gone = DeletingLinks().contains(link);
        for (const CDataNode *n = link; n && !gone; n = n->GetParent())
            gone = n->IsDeleted();
        if (gone || !link->GetParent())
            continue;
        link->GetParent()->DeleteChild(link);
        ++deleted;
    }
    DeletingLinks().removeOne(record);
    return deleted;
}

namespace {

// The letter of a record's cross-reference; false when it has none (no
// type, no record table, no id).
bool RecordXrefLetter(const CRecordNode *record, char16_t *letter)
{
    const CTypeNode *type = record ? record->GetFieldType() : nullptr;
    const int row = type ? type->GetRecordTableIndex() : -1;
    if (!record || record->GetRecordId() <= 0 || row < 0)
        return false;
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    *letter = schema->Row(row).letter;
    return true;
}

} // namespace

QString RecordXref(const CRecordNode *record)
{
    char16_t letter = 0;
    if (!RecordXrefLetter(record, &letter))
        return QString();
    // Made in one piece: the load report names a record so for every link it
    // repairs or sets aside.
    char16_t text[16];
    qsizetype length = 0;
    text[length++] = u'@';
    text[length++] = letter;
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, record->GetRecordId());
    for (const char *d = digits; d < end; ++d)
        text[length++] = char16_t(*d);
    text[length++] = u'@';
    return QString(reinterpret_cast<const QChar *>(text), length);
}

bool WriteRecordHead(const CRecordNode *record, GedcomStream &stream, int level, bool *typed)
{
    const CTypeNode *type = record->GetFieldType();
    *typed = type != nullptr;
    if (!type)
        return true;
    // "level @Xn@ TAG" (without a cross-reference "level TAG") in the
    // stream's own line buffer.
    char16_t letter = 0;
    const bool xref = RecordXrefLetter(record, &letter);
    return stream.writeRecordLine(level, QChar(letter), xref ? record->GetRecordId() : 0, type->GetGedcomTag());
}

bool WriteRecordGedcom(const CRecordNode *record, GedcomStream &stream, int level)
{
    bool typed = false;
    if (!WriteRecordHead(record, stream, level, &typed))
        return false;
    if (!typed)
        return true;
    const CDataNode *stamp = nullptr;
    for (const CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == TypeId::CHAN) {   // written last as the change stamp
            if (!stamp)
                stamp = n;
            continue;
        }
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return record->WriteChangeStamp(stream, level + 1, stamp);
}

bool CAssocNode::LinksToWrittenRecord() const
{
    return !GedcomExportLeavesOut(m_target);
}

bool CAssocNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return true;
    const CRecordNode *target = m_target;
    // An export leaves out links to records it does not write.
    if (GedcomExportLeavesOut(target))
        target = nullptr;
    // Written from the record's letter and id without building the "@I12@"
    // text: a save writes a link line for most records.
    const QStringView tag = GedcomTagView(type);
    QChar letter;
    int id = 0;
    if (GedcomXrefParts(target, &letter, &id)) {
        if (!stream.writePointerLine(level, tag, letter, id))
            return false;
    } else {
        if (!GetFirstChild())
            return true;
        if (!stream.writeLine(level, {}, tag))
            return false;
    }
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// CAssocFamcNode

void CAssocFamcNode::GetBirthFlags(bool *fatherIsBirth, bool *motherIsBirth) const
{
    bool father = true;
    bool mother = true;
    for (CDataNode *n = FindChild(RecTypeId::Pedi); n; n = FindChild(RecTypeId::Pedi, n)) {
        auto *e = dynamic_cast<const CEnumNode *>(n);
        if (!e || e->GetIndex() < 0)
            continue;
        switch (e->GetIndex()) {
        // An illegitimate child is still the parents' child by birth.
        case kPediBirth:
        case kPediBirthFather:
        case kPediBirthMother:
        case kPediIllegitimate:
            break;
        case kPediAdoptedFather:
        case kPediDeFactoFather:
        case kPediFosterFather:
        case kPediStepFather:
            father = false;
            break;
        case kPediAdoptedMother:
        case kPediDeFactoMother:
        case kPediFosterMother:
        case kPediStepMother:
            mother = false;
            break;
        default:
            father = mother = false;
            break;
        }
    }
    if (fatherIsBirth)
        *fatherIsBirth = father;
    if (motherIsBirth)
        *motherIsBirth = mother;
}


int PedigreeCommonValue(int value)
{
    switch (value) {
    case kPediAdopted: case kPediAdoptedFather: case kPediAdoptedMother: return kPediAdopted;
    case kPediBirth: case kPediBirthFather: case kPediBirthMother: return kPediBirth;
    case kPediDeFacto: case kPediDeFactoFather: case kPediDeFactoMother: return kPediDeFacto;
    case kPediFoster: case kPediFosterFather: case kPediFosterMother: return kPediFoster;
    case kPediStep: case kPediStepFather: case kPediStepMother: return kPediStep;
    case kPediIllegitimate: return kPediIllegitimate;
    case kPediSealing: return kPediSealing;
    default: return -1;
    }
}

const char *RelationshipWordOf(int commonValue)
{
    switch (commonValue) {
    case kPediAdopted: return "Adopted";
    case kPediBirth: return "Natural";
    case kPediDeFacto: return "De facto";
    case kPediFoster: return "Foster";
    case kPediStep: return "Step";
    case kPediIllegitimate: return "Illegitimate";
    case kPediSealing: return "Sealed";
    default: return nullptr;
    }
}

namespace {

// The standard pedigree word of a common value GEDCOM itself has, else null.
const char *StandardPedigreeWord(int commonValue)
{
    switch (commonValue) {
    case kPediAdopted: return "adopted";
    case kPediBirth: return "birth";
    case kPediFoster: return "foster";
    case kPediSealing: return "sealing";
    default: return nullptr;
    }
}

} // namespace

void AdoptionBirthFlags(const CDataNode *adoption, const CRecordNode **family, bool *fatherBirth,
                        bool *motherBirth)
{
    *family = nullptr;
    *fatherBirth = *motherBirth = true;
    for (const CDataNode *c = adoption->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != TypeId::FAMC || !c->GetLinkedRecord())
            continue;
        *family = c->GetLinkedRecord();
        // "ADOP HUSB", "ADOP WIFE", "ADOP BOTH"; without it, by both.
        QString by;
        for (const CDataNode *a = c->GetFirstChild(); a; a = a->GetNextSibling()) {
            if (a->GetTypeId() != TypeId::ADOP)
                continue;
            if (auto *e = dynamic_cast<const CEnumNode *>(a))
                by = e->GetStoredWord();
            else
                a->GetDisplayText(by);
            by = by.trimmed().toUpper();
        }
        *fatherBirth = by == QLatin1String("WIFE");
        *motherBirth = by == QLatin1String("HUSB");
        return;
    }
}

namespace {

// The first "_FREL" (parent 0) or "_MREL" (parent 1) field of a CHIL link.
const CDataNode *RelationshipTagOf(const CDataNode *chil, int parent)
{
    const QLatin1String tag(parent == 0 ? "_FREL" : "_MREL");
    for (const CDataNode *c = chil->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetFieldType() && c->GetFieldType()->Tag() == tag)
            return c;
    return nullptr;
}

QString RelationshipWordIn(const CDataNode *node)
{
    QString text;
    if (node)
        node->GetText(text);
    return text.trimmed();
}

// The common relationship value a "_FREL"/"_MREL" word names, -1 for none.
int CommonValueOfWord(const QString &word)
{
    switch (CFamRec::DefaultRelationshipCode(word).toLatin1()) {
    case 'a': return kPediAdopted;
    case 'b': return kPediBirth;
    case 'd': return kPediDeFacto;
    case 'f': return kPediFoster;
    case 'i': return kPediIllegitimate;
    case 'l': return kPediSealing;
    case 's': return kPediStep;
    default: return -1;
    }
}

// Whether a "_FREL"/"_MREL" word names the pedigree entry itself (a value
// outside the relationships: "Guardian" for guardian).
bool WordNamesEntry(const QString &word, const CEnumNode *entry)
{
    if (!entry || word.isEmpty())
        return false;
    QString stored = word.toLower();
    stored.replace(QLatin1Char(' '), QLatin1Char('_'));
    return entry->GetStoredWord().compare(stored, Qt::CaseInsensitive) == 0 ||
           entry->GetStoredWord().compare(word, Qt::CaseInsensitive) == 0;
}

// A pedigree entry beyond the common values that names a relationship to the
// parents (donor, godchild, guardian, surrogate, unknown); the link statuses
// (challenged, disproven, proven) do not.
bool IsRelationshipEntry(const CEnumNode *entry)
{
    const QString word = entry->GetStoredWord();
    return word == QLatin1String("donor") || word == QLatin1String("godchild") || word == QLatin1String("guardian") ||
           word == QLatin1String("surrogate") || word == QLatin1String("unknown");
}

bool SpeaksForFather(int v)
{
    return v != kPediAdoptedMother && v != kPediBirthMother && v != kPediDeFactoMother && v != kPediFosterMother &&
           v != kPediStepMother;
}

bool SpeaksForMother(int v)
{
    return v != kPediAdoptedFather && v != kPediBirthFather && v != kPediDeFactoFather && v != kPediFosterFather &&
           v != kPediStepFather;
}

bool IsPerParentValue(int v)
{
    return PedigreeCommonValue(v) >= 0 && v != PedigreeCommonValue(v);
}

} // namespace

ChildRelationshipForm ChildRelationshipFormOf(const CDataNode *famc)
{
    ChildRelationshipForm form;
    if (!famc)
        return form;
    std::vector<const CEnumNode *> pedigree;
    for (const CDataNode *n = famc->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == RecTypeId::Pedi)
            pedigree.push_back(dynamic_cast<const CEnumNode *>(n));
    }
    // A value for one parent first, then a value for both.
    bool fromPerParent[2] = {false, false};
    for (bool perParent : {true, false}) {
        for (const CEnumNode *e : pedigree) {
            const int v = e ? e->GetIndex() : -1;
            const int common = PedigreeCommonValue(v);
            if (common < 0 || IsPerParentValue(v) != perParent)
                continue;
            if (SpeaksForFather(v) && form.father < 0) {
                form.father = common;
                fromPerParent[0] = perParent;
            }
            if (SpeaksForMother(v) && form.mother < 0) {
                form.mother = common;
                fromPerParent[1] = perParent;
            }
        }
    }
    if (pedigree.empty())
        return form;
    auto *family = dynamic_cast<const CFamRec *>(famc->GetLinkedRecord());
    auto *child = dynamic_cast<const CIndRec *>(famc->GetParent());
    if (!family || !child)
        return form;
    if (GetGedcomExportState().markedOnly && (!family->HasFlag(kNodeMarked) || !child->HasFlag(kNodeMarked)))
        return form;
    const CDataNode *chil = family->FindChildLink(child);
    if (!chil)
        return form;
    const QString kept[2] = {RelationshipWordIn(RelationshipTagOf(chil, 0)), RelationshipWordIn(RelationshipTagOf(chil, 1))};
    const bool hasKept[2] = {RelationshipTagOf(chil, 0) != nullptr, RelationshipTagOf(chil, 1) != nullptr};
    form.writeFather = !hasKept[0] && form.father >= 0;
    form.writeMother = !hasKept[1] && form.mother >= 0;
    // What the CHIL link says of each parent, as a common value.
    const int says[2] = {form.writeFather ? form.father : hasKept[0] ? CommonValueOfWord(kept[0]) : -1,
                         form.writeMother ? form.mother : hasKept[1] ? CommonValueOfWord(kept[1]) : -1};
    form.standard = form.father == form.mother ? StandardPedigreeWord(form.father) : nullptr;
    for (const CEnumNode *e : pedigree) {
        const int v = e ? e->GetIndex() : -1;
        const int common = PedigreeCommonValue(v);
        bool said = false;
        if (common >= 0) {
            // Each parent it speaks for hears it from the CHIL link, or hears
            // a value for that parent alone that the link says.
            const int values[2] = {form.father, form.mother};
            bool heard[2];
            for (int p = 0; p < 2; ++p)
                heard[p] = says[p] == common || (fromPerParent[p] && says[p] >= 0 && says[p] == values[p]);
            said = (!SpeaksForFather(v) || heard[0]) && (!SpeaksForMother(v) || heard[1]);
            // Both parents alike in GEDCOM's own word: the "PEDI" line says it.
            said = said || (form.standard && v == common && common == form.father);
        } else {
            said = WordNamesEntry(kept[0], e) || WordNamesEntry(kept[1], e);
            // A relationship of the list's own (guardian, godchild) with
            // nothing said of either parent: its word for both, under CHIL.
            if (!said && e && form.word.isEmpty() && form.father < 0 && form.mother < 0 && !hasKept[0] &&
                !hasKept[1] && IsRelationshipEntry(e)) {
                const QString stored = e->GetStoredWord();
                form.word = (stored.left(1).toUpper() + stored.mid(1)).toLatin1();
                said = !form.word.isEmpty();
                form.writeFather = form.writeMother = said;
            }
        }
        if (said)
            form.said.push_back(e);
    }
    form.viaFamily = form.writeFather || form.writeMother || !form.said.empty();
    return form;
}

void ChildLinkBirthFlags(const CDataNode *chil, bool *fatherIsBirth, bool *motherIsBirth)
{
    if (!chil || !chil->GetFirstChild())
        return;
    bool *flags[2] = {fatherIsBirth, motherIsBirth};
    for (int parent = 0; parent < 2; ++parent) {
        const CDataNode *tag = RelationshipTagOf(chil, parent);
        const QString word = tag ? RelationshipWordIn(tag) : QString();
        if (word.isEmpty() || !flags[parent])
            continue;
        const int common = CommonValueOfWord(word);
        if (common != kPediBirth && common != kPediIllegitimate)
            *flags[parent] = false;
    }
}

bool CAssocFamcNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const ChildRelationshipForm form = FindChild(RecTypeId::Pedi) ? ChildRelationshipFormOf(this) : ChildRelationshipForm();
    if (!form.viaFamily)
        return CAssocNode::WriteGedcom(stream, level);
    // The pointer line, then the fields; the relationships said by the
    // family's CHIL link are left out, and "PEDI" stays where both parents
    // agree on one of GEDCOM's own values (at the place of the first
    // pedigree field).
    const CRecordNode *target = GetLinkedRecord();
    QChar letter;
    int id = 0;
    if (!GedcomXrefParts(target, &letter, &id) || !stream.writePointerLine(level, GedcomTagView(GetFieldType()), letter, id))
        return false;
    const char *standard = form.standard;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == RecTypeId::Pedi) {
            if (standard && !stream.writeLine(level + 1, {}, u"PEDI", QString::fromLatin1(standard)))
                return false;
            standard = nullptr;
            if (form.Said(n))
                continue;
        }
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The side of a family link, so that a link and its reciprocal meet under one
// key: a child's FAMC pairs with the family's CHIL, a spouse's FAMS with the
// family's HUSB or WIFE.
enum class LinkSide { None, ChildInFamily, FamilyToChild, SpouseInFamily, FamilyToSpouse };

LinkSide SideOf(int typeId)
{
    switch (typeId) {
    case RecTypeId::Famc:
        return LinkSide::ChildInFamily;
    case RecTypeId::Chil:
        return LinkSide::FamilyToChild;
    case RecTypeId::Fams:
        return LinkSide::SpouseInFamily;
    case RecTypeId::Husb:
    case RecTypeId::Wife:
        return LinkSide::FamilyToSpouse;
    default:
        return LinkSide::None;
    }
}

LinkSide BackSide(LinkSide side)
{
    switch (side) {
    case LinkSide::ChildInFamily:
        return LinkSide::FamilyToChild;
    case LinkSide::FamilyToChild:
        return LinkSide::ChildInFamily;
    case LinkSide::SpouseInFamily:
        return LinkSide::FamilyToSpouse;
    case LinkSide::FamilyToSpouse:
        return LinkSide::SpouseInFamily;
    default:
        return LinkSide::None;
    }
}

// The family links of the whole tree by (owner, side, target): whether a link
// has its reciprocal is one look-up instead of a scan over both records'
// fields, which made a family with many children (or a person with many
// spouse families) cost the square of their number to load.
struct FamilyLinkKey
{
    const CDataNode *owner;
    LinkSide side;
    const CDataNode *target;
    bool operator==(const FamilyLinkKey &) const = default;
};

size_t qHash(const FamilyLinkKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.owner, int(key.side), key.target);
}

} // namespace

namespace {

// A record with at most this many family links is searched by a scan of its
// fields; one with more (a family of many children, a person of many spouse
// families) through the index, so that no record is scanned once per link.
constexpr int kScanLinks = 16;

class FamilyLinkIndex
{
public:
    // Whether a record has so many family links that it is looked up through
    // the index (counting every field of a family link type, whether or not
    // it names a record: the index is only a quicker way to the same answer).
    static bool HasManyLinks(const CDataNode *record)
    {
        int links = 0;
        for (CDataNode *n = record->GetFirstChild(); n && links <= kScanLinks; n = n->GetNextSibling())
            if (SideOf(n->GetTypeId()) != LinkSide::None)
                ++links;
        return links > kScanLinks;
    }

    // Puts a record of many links into the index.
    void Index(const CDataNode *record)
    {
        OwnerLinks &links = m_indexed[record];
        // Counted first and taken at once (see EarlierLinksOf).
        size_t count = 0;
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
            if (SideOf(n->GetTypeId()) != LinkSide::None)
                ++count;
        links.sorted.reserve(links.sorted.size() + count);
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
            const LinkSide side = SideOf(n->GetTypeId());
            if (side == LinkSide::None)
                continue;
            if (const CRecordNode *target = n->GetLinkedRecord())
                links.sorted.push_back({RecordIdOf(target), target, side});
        }
        if (!std::is_sorted(links.sorted.begin(), links.sorted.end()))
            std::sort(links.sorted.begin(), links.sorted.end());
    }

    // Looks links up for one worker thread while the tree and the index do
    // not change: the index is only read (the place of the last link found
    // is the reader's own). A field that names its record in another way than
    // a link class does (the reader's stand-in) is not asked for its record
    // here: the answer is then "not found", and the caller looks again on its
    // own thread.
    class Reader
    {
    public:
        explicit Reader(const FamilyLinkIndex &index) : m_index(index) {}

        bool SurelyHas(const CDataNode *owner, LinkSide side, const CDataNode *target)
        {
            if (!m_index.m_indexed.empty()) {
                if (const auto it = m_index.m_indexed.find(owner); it != m_index.m_indexed.end()) {
                    if (owner != m_owner) {
                        m_owner = owner;
                        m_finger = 0;
                    }
                    return OwnerLinks::Find(it->second.sorted, &m_finger, {RecordIdOf(target), target, side});
                }
            }
            for (CDataNode *n = owner->GetFirstChild(); n; n = n->GetNextSibling()) {
                if (SideOf(n->GetTypeId()) != side)
                    continue;
                const auto *link = AsAssocNode(n);
                if (!link)
                    return false;
                if (link->GetLinkedRecord() == target)
                    return true;
            }
            return false;
        }

    private:
        const FamilyLinkIndex &m_index;
        const CDataNode *m_owner = nullptr;
        size_t m_finger = 0;
    };

    bool Has(const CDataNode *owner, LinkSide side, const CDataNode *target)
    {
        if (!m_indexed.empty()) {
            if (const auto it = m_indexed.find(owner); it != m_indexed.end())
                return it->second.Has(owner, side, target, m_added);
        }
        for (CDataNode *n = owner->GetFirstChild(); n; n = n->GetNextSibling())
            if (SideOf(n->GetTypeId()) == side && n->GetLinkedRecord() == target)
                return true;
        return false;
    }

    // A link was added to owner.
    void Added(const CDataNode *owner, LinkSide side, const CDataNode *target)
    {
        if (const auto it = m_indexed.find(owner); it != m_indexed.end()) {
            if (!it->second.Append(side, target))
                m_added.insert({owner, side, target});
            return;
        }
        // A record that gains many links (a family whose children all name
        // it, while it names none) moves into the index.
        if (++m_addedCounts[owner] > kScanLinks)
            Index(owner);
    }

private:
    // The links of one record with many, sorted by target. The repair asks
    // about the targets in the order of their records, which is nearly always
    // the order the links were read in: a look-up first tries the entries just
    // after the last one found, so a million links cost a walk over one array
    // instead of a million scattered hash probes.
    static int RecordIdOf(const CDataNode *node)
    {
        return node->IsRecord() ? static_cast<const CRecordNode *>(node)->GetRecordId() : 0;
    }

    struct OwnerLinks
    {
        // By the target's record number first: the order of the records,
        // which their addresses need not follow (the node pool's later chunks
        // may lie below its earlier ones).
        struct Entry
        {
            int id;
            const CDataNode *target;
            LinkSide side;
            bool operator<(const Entry &o) const
            {
                if (id != o.id)
                    return id < o.id;
                return target != o.target ? std::less<const CDataNode *>()(target, o.target) : side < o.side;
            }
            bool operator==(const Entry &o) const = default;
        };
        std::vector<Entry> sorted;
        size_t finger = 0;
        // Links the repair added, while they come in order (the records are
        // walked in order: a family whose 100,000 children all name it gains
        // its links so); a link out of that order goes to the shared set.
        std::vector<Entry> appended;
        size_t appendedFinger = 0;

        static bool Find(const std::vector<Entry> &entries, size_t *finger, const Entry &key)
        {
            const size_t n = entries.size();
            const size_t near = std::min(n, *finger + 4);
            auto at = std::lower_bound(entries.begin() + std::ptrdiff_t(std::min(*finger, n)),
                                       entries.begin() + std::ptrdiff_t(near), key);
            if (at == entries.begin() + std::ptrdiff_t(near) || !(*at == key))
                at = std::lower_bound(entries.begin(), entries.end(), key);
            if (at != entries.end() && *at == key) {
                *finger = size_t(at - entries.begin()) + 1;
                return true;
            }
            return false;
        }

        bool Has(const CDataNode *owner, LinkSide side, const CDataNode *target, const QSet<FamilyLinkKey> &added)
        {
            const Entry key{RecordIdOf(target), target, side};
            if (Find(sorted, &finger, key) || (!appended.empty() && Find(appended, &appendedFinger, key)))
                return true;
            return !added.isEmpty() && added.contains({owner, side, target});
        }

        // False when the link is not after the last one appended.
        bool Append(LinkSide side, const CDataNode *target)
        {
            const Entry key{RecordIdOf(target), target, side};
            if (!appended.empty() && !(appended.back() < key))
                return false;
            appended.push_back(key);
            return true;
        }
    };

    std::unordered_map<const CDataNode *, OwnerLinks> m_indexed;
    QSet<FamilyLinkKey> m_added;   // links added to indexed records by the repair
    QHash<const CDataNode *, int> m_addedCounts;
};

} // namespace

int RepairFamilyBackLinks(CDataNode *individualsRoot, CDataNode *familiesRoot, GedcomLoadContext *context)
{
    if (context && context->Cancelled())
        return 0;
    // The individuals, then the families, in the order of their lists.
    const std::vector<CDataNode *> &records = RecordChunks::ListRecords({individualsRoot, familiesRoot});
    return RepairFamilyBackLinksOf(records.data(), records.size(), context);
}

int RepairFamilyBackLinksOf(CDataNode *const *records, size_t count, GedcomLoadContext *context,
                            const std::vector<uint8_t> *shapes)
{
    if (shapes && shapes->size() != count)
        shapes = nullptr;
    const int runs = RecordChunks::RunsFor(count);
    // Every field naming a record counts, as it does for GetReciprocalLink (the
    // reader's stand-ins included). The records of many links are found by
    // runs of records side by side, and indexed here.
    FamilyLinkIndex present;
    {
        if (shapes) {
            for (size_t i = 0; i < count; ++i)
                if ((*shapes)[i] & kManyFamilyLinks)
                    present.Index(records[i]);
        } else {
            std::vector<std::vector<const CDataNode *>> many(static_cast<size_t>(runs));
            RecordChunks::ForEachRun(count, runs, [&](int run, size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    if (FamilyLinkIndex::HasManyLinks(records[i]))
                        many[size_t(run)].push_back(records[i]);
            });
            for (const auto &runRecords : many)
                for (const CDataNode *record : runRecords)
                    present.Index(record);
        }
    }
    // The links that may lack their back-link, found by runs of records side
    // by side while nothing changes (nearly every link has its back-link);
    // each with the field before it, where a link set aside is put.
    struct Missing
    {
        CDataNode *record;
        CDataNode *link;
        CDataNode *prev;
    };
    // Finer runs shared by the threads: the families, last in the list, cost
    // several times what the people cost. In blocks, with a look at Cancel
    // between them (the runs side by side do not ask); the runs of each block
    // follow those of the one before.
    std::vector<std::vector<Missing>> missing;
    constexpr size_t kScanBlock = 1 << 16;
    for (size_t from = 0; from < count; from += kScanBlock) {
        const size_t blockCount = std::min(kScanBlock, count - from);
        const int scanRuns = RecordChunks::FineRunsFor(blockCount);
        const size_t first = missing.size();
        missing.resize(first + size_t(scanRuns));
        RecordChunks::ForEachRunShared(blockCount, scanRuns, [&](int run, size_t blockBegin, size_t blockEnd) {
            FamilyLinkIndex::Reader reader(present);
            std::vector<Missing> &out = missing[first + size_t(run)];
            for (size_t i = from + blockBegin; i < from + blockEnd; ++i) {
                if (shapes && !((*shapes)[i] & kHasFamilyLinks))
                    continue;   // nothing to repair
                CDataNode *record = records[i];
                for (CDataNode *n = record->GetFirstChild(), *prev = nullptr; n; prev = n, n = n->GetNextSibling()) {
                    if (!IsFamilyLinkType(n->GetTypeId()))
                        continue;
                    // Only a link class makes a back-link (a stand-in is left alone).
                    const auto *link = AsAssocNode(n);
                    const CRecordNode *target = link ? link->GetLinkedRecord() : nullptr;
                    if (target && !reader.SurelyHas(target, BackSide(SideOf(n->GetTypeId())), record))
                        out.push_back({record, n, prev});
                }
            }
        });
        if (context) {
            context->pollCountdown = 1;   // asks the progress now, not a few thousand calls later
            if (context->Cancelled())
                return 0;
        }
    }
    // Each of them is looked at again and repaired in the order of the
    // records: what the repairs before it added counts, and the report lists
    // the links set aside as a walk in order finds them.
    // The partners of the families that are asked to take one, counted once
    // per family.
    QHash<const CRecordNode *, int> partners;
    auto partnersOf = [&partners](const CRecordNode *family) -> int & {
        auto it = partners.find(family);
        if (it == partners.end())
            it = partners.insert(family, LinkedPartnerCount(family, nullptr));
        return *it;
    };
    CLoadReport *report = context ? context->report : nullptr;
    const bool secondTree = context && context->secondTree;
    QHash<QPair<const CRecordNode *, int>, CDataNode *> lastAdded;
    // The link set aside last and the field that now keeps it.
    const CDataNode *asideLink = nullptr;
    CDataNode *asidePut = nullptr;
    AsideTypeCache asideTypes;
    const CDataNode *lastRecord = nullptr;
    int added = 0;
    for (const std::vector<Missing> &runMissing : missing) {
        for (const Missing &m : runMissing) {
            CDataNode *record = m.record;
            if (record != lastRecord) {
                if (context && context->Cancelled())
                    return added;
                lastRecord = record;
            }
            CDataNode *n = m.link;
            CRecordNode *target = n->GetLinkedRecord();
            if (!target)
                continue;
            const LinkSide back = BackSide(SideOf(n->GetTypeId()));
            if (present.Has(target, back, record))
                continue;
            auto *link = AsAssocNode(n);
            if (!link || !link->GetFieldType())
                continue;
            if (back == LinkSide::FamilyToSpouse && partnersOf(target) >= kMaxFamilyPartners) {
                // The family is full (a copy of a person whose id the
                // file repeats, a careless merge): the person's link
                // is kept aside rather than making a third partner.
                // The report keeps the text of its first entries only.
                const bool text = report && report->KeepsText();
                const QString owner = text ? RecordXref(static_cast<CRecordNode *>(record)) : QString();
                const QString family = text ? RecordXref(target) : QString();
                // GEDCOM gives a family one husband and one wife: the person
                // gets a family of their own (a second tree, whose records
                // take no ids here, keeps the link aside).
                int role = RecTypeId::Husb;
                if (auto *ind = dynamic_cast<CIndRec *>(record); ind && ind->GetSex() == kSexFemale)
                    role = RecTypeId::Wife;
                if (CRecordNode *own = secondTree ? nullptr : SpouseLinkToFamilyOfTheirOwn(link, role)) {
                    if (report)
                        report->Warn(0, text ? owner + QLatin1String(" FAMS ") + family
                                                   + QLatin1String(": the family already has two partners; the "
                                                                   "person is put in a family of their own, ")
                                                   + RecordXref(own)
                                             : QString());
                    continue;
                }
                // The field before it may be the one that keeps the link set
                // aside just before (a person of many such links).
                CDataNode *prev = m.prev && m.prev == asideLink ? asidePut : m.prev;
                if (CDataNode *put = SetFamilyLinkAside(link, secondTree, prev, &asideTypes)) {
                    asideLink = n;   // the field that stands where the link stood
                    asidePut = put;
                    if (report)
                        report->Warn(0, text ? owner + QLatin1String(" FAMS ") + family
                                                   + QLatin1String(": the family already has two partners; the link "
                                                                   "is kept as uncategorised data (_FAMS)")
                                             : QString());
                }
                continue;
            }
            int ownerSex = kSexUnknown;
            if (auto *ind = dynamic_cast<CIndRec *>(record))
                ownerSex = ind->GetSex();
            int backId = link->GetBackLinkTypeId(ownerSex);
            if (!backId && link->GetTypeId() == RecTypeId::Fams)
                backId = RecTypeId::Husb;   // unknown sex: the reader's sex repair follows
            // A back-link goes right after the one last added of its type to
            // the same record (where its sort rank would put it too): a
            // family that gains 100,000 children must not be scanned for
            // the place of each.
            CDataNode *&last = lastAdded[{target, backId}];
            if (last && last->GetParent() != target)
                last = nullptr;
            auto *backLink = dynamic_cast<CAssocNode *>(target->AddChildOfType(backId, false, last, false, false));
            if (!backLink)
                continue;
            last = backLink;
            backLink->AssignTarget(static_cast<CRecordNode *>(record));
            present.Added(target, back, record);
            if (back == LinkSide::FamilyToSpouse)
                ++partnersOf(target);
            ++added;
            // The record that gains the link is changed by the load: listed,
            // its change date kept as read. The report keeps the text of its
            // first entries only.
            if (report)
                report->Note(0, report->KeepsText()
                                    ? RecordXref(target) + u' ' + backLink->GetFieldType()->Tag() + u' ' +
                                          RecordXref(static_cast<CRecordNode *>(record)) +
                                          QLatin1String(": the link back was added (") +
                                          RecordXref(static_cast<CRecordNode *>(record)) + u' ' +
                                          link->GetFieldType()->Tag() + u' ' + RecordXref(target) +
                                          QLatin1String(" had no link back)")
                                    : QString());
        }
    }
    return added;
}

namespace {
class CRecordLinks final : public CRecordLinkSink
{
public:
    int DeleteLinksTo(CRecordNode *record) override { return ::DeleteLinksTo(record); }
};

// The reader's links and family repairs.
class CReaderFamilyLinks final : public CGedcomLinkSink
{
public:
    bool SetLinkTarget(CDataNode *link, CRecordNode *target) override
    {
        auto *assoc = AsAssocNode(link);
        if (!assoc)
            return false;
        assoc->AssignTarget(target);
        return true;
    }
    bool ConvertChildRelationshipTags(CRecordNode *record) override
    {
        auto *family = dynamic_cast<CFamRec *>(record);
        const CTypeNode *famType = family ? family->GetFieldType() : nullptr;
        const CTypeNode *chil = famType ? famType->FindChildById(RecTypeId::Chil) : nullptr;
        const CTypeNode *frel = chil ? chil->FindChildByTag(QStringLiteral("_FREL")) : nullptr;
        const CTypeNode *mrel = chil ? chil->FindChildByTag(QStringLiteral("_MREL")) : nullptr;
        if (!frel && !mrel)
            return false;
        return family->ConvertChildRelationshipTags(frel ? frel->TypeId() : 0, mrel ? mrel->TypeId() : 0,
                                                    &CFamRec::DefaultRelationshipCode);
    }
    bool FixPartnerRolesBySex(CRecordNode *record, QStringList *changes) override
    {
        auto *family = dynamic_cast<CFamRec *>(record);
        return family && family->FixPartnerRolesBySex(changes);
    }
    int LimitPartners(CRecordNode *family, bool secondTree, CLoadReport *report) override
    {
        return LimitFamilyPartners(family, secondTree, report);
    }
    bool MayRepairFamily(const CRecordNode *record) const override
    {
        const auto *family = dynamic_cast<const CFamRec *>(record);
        return !family || family->MayNeedLoadRepair();
    }
};
} // namespace

void RegisterRecordNodeClasses()
{
    static CRecordLinks links;
    SetRecordLinkSink(&links);
    RegisterNodeClass<CIndRec>(QStringLiteral("CIndRec"));
    RegisterNodeClass<CFamRec>(QStringLiteral("CFamRec"));
    RegisterNodeClass<CAssocNode>(QStringLiteral("CAssocNode"));
    RegisterNodeClass<CAssocFamcNode>(QStringLiteral("CAssocFamcNode"));
    RegisterNodeClass<CAssocChilNode>(QStringLiteral("CAssocChilNode"));
    RegisterNodeClass<CWitnessLinkNode>(QStringLiteral("CWitnessLinkNode"));
    RegisterNodeClass<CMediaAnnotLinkNode>(QStringLiteral("CMediaAnnotLinkNode"));
    RegisterNodeClass<CAssocNoteNode>(QStringLiteral("CAssocNoteNode"));
    RegisterNodeClass<CCitationNode>(QStringLiteral("CCitationNode"));
    extern void RegisterRecordDateProvider();
    RegisterRecordDateProvider();

    static CReaderFamilyLinks readerLinks;
    SetGedcomLinkSink(&readerLinks);
    static bool passAdded = false;
    if (!passAdded) {
        passAdded = true;
        // Links a file lists twice are merged, then the missing back-links
        // made, over one list of the records (neither adds nor takes a
        // record); before the passes that walk families.
        GedcomLoadPass pass;
        pass.order = -110;
        pass.run = [](GedcomLoadContext &context) {
            if (!context.roots || context.Cancelled())
                return;
            const std::vector<CDataNode *> &records = RecordChunks::ListRecords({context.roots[0], context.roots[1]});
            std::vector<uint8_t> shapes;
            MergeDuplicateFamilyLinksOf(records.data(), records.size(), context.report, &context, &shapes);
            if (!context.cancelled)
                RepairFamilyBackLinksOf(records.data(), records.size(), &context, &shapes);
        };
        AddGedcomLoadPass(pass);
    }
}
