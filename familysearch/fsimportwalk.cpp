#include "familysearch/fsimportwalk.h"

#include "core/json.h"
#include "familysearch/fsclient.h"
#include "familysearch/fsgedcomx.h"
#include "familysearch/fsrequest.h"
#include "model/dates/datedisplay.h"
#include "model/dates/datevalue.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QScopeGuard>

#include <memory>

namespace {

constexpr int kFsNameType = 3078;
constexpr int kFsDateType = 3042;
constexpr int kFsPlaceType = 3096;
constexpr int kFsResidenceType = 3106;
constexpr int kFsUndoImportKind = 21;

bool FsSameId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString FsIdOf(const CIndRec *record)
{
    return record ? GetFamilySearchId(record) : QString();
}

QString FsStringAt(const CJsonObject &object, QStringView path)
{
    QString out;
    object.GetStringAtPath(&out, path);
    return out;
}

// The object elements of an array member (others skipped).
template <typename F>
void FsForEachObject(const CJsonObject &holder, QStringView member, F &&f)
{
    const CJsonValue *array = holder.FindPath(member);
    if (!array || !array->IsArray())
        return;
    for (int i = 0; i < array->GetElementCount(); ++i)
        if (const CJsonObject *object = array->GetElement(i)->GetObject())
            if (!f(*object))
                return;
}

// The request deleted when the scope ends (also when the walk leaves early).
using FsRequestPtr = std::unique_ptr<CFsRequest>;

} // namespace

// ---------------------------------------------------------------------------
// Reading

CFsRequest *CFsImportWalk::ReadPerson(const QString &id)
{
    if (id.trimmed().isEmpty())
        return nullptr;
    FsRequestPtr request(FsNewPersonRead(id));
    if (!request)
        return nullptr;
    RunWithRetryWait(request.get());
    return request.release();
}

bool CFsImportWalk::RunWithRetryWait(CFsRequest *request)
{
    int wait = 0;
    bool ok = request->Execute(&wait);
    while (!ok && wait > 0) {
        for (int second = 0; second < wait; ++second) {
            if (m_progress) {
                m_progress->Pump();
                if (m_progress->IsCancelled())
                    return false;
                m_progress->WaitOneSecond();
            } else if (!GetFsWaitSink().SleepSeconds(1)) {
                return false;
            }
        }
        if (Cancelled())
            return false;
        wait = 0;
        ok = request->Execute(&wait);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The walk

CIndRec *CFsImportWalk::ImportPerson(CIndRec *record, const QString &id, int relativeType, int generations)
{
    if (Cancelled())
        return record;
    if (record) {
        if (record->HasFlag(kFsVisited))
            return record;
        record->SetFlag(kFsVisited);
    }
    FsRequestPtr request(ReadPerson(id));
    Pump();
    if (!request)
        return record;
    if (Cancelled())
        return record;
    if (!request->Succeeded()) {
        ++m_serverErrors;
        ShowProgressCount();
    } else {
        const CJsonObject &reply = request->Reply();
        bool expand = true;
        if (!record) {
            const CJsonValue *first = reply.FindPath(u"persons[0]");
            record = first ? ImportPersonRecord(first->GetObject()) : nullptr;
            if (record)
                record->SetFlag(kFsVisited);
            else
                expand = false;
        }
        if (expand) {
            if (relativeType != kFsAncestors)
                ImportSpouses(record, reply);
            if (Cancelled()) {
                record->CheckAndFixOrder(false, false);
                return record;
            }
            ImportParentsAndChildren(record, reply, relativeType);
            record->CheckAndFixOrder(false, false);
            if (Cancelled())
                return record;
        }
    }
    request.reset();
    const int remaining = generations - 1;
    if (remaining <= 0 || !record)
        return record;
    switch (relativeType) {
    case kFsAncestors:
        ImportParentFamilies(record, kFsAncestors, remaining);
        break;
    case kFsDescendants:
        ImportChildren(record, kFsDescendants, remaining);
        break;
    case kFsAncestorsAndDescendants:
        ImportParentFamilies(record, kFsAncestors, remaining);
        ImportChildren(record, kFsDescendants, remaining);
        break;
    default:
        ImportParentFamilies(record, kFsAllRelatives, remaining);
        ImportSpouseFamilies(record, kFsAllRelatives, remaining);
        ImportChildren(record, kFsAllRelatives, remaining);
        break;
    }
    return record;
}

void CFsImportWalk::ImportPartners(CFamRec *family, int relativeType, int generations)
{
    CIndRec *partners[2] = {nullptr, nullptr};
    family->GetPartners(&partners[0], &partners[1]);
    for (CIndRec *partner : partners) {
        const QString id = FsIdOf(partner);
        if (!id.isEmpty())
            ImportPerson(partner, id, relativeType, generations);
        if (Cancelled())
            return;
    }
}

void CFsImportWalk::ImportParentFamilies(CIndRec *record, int relativeType, int generations)
{
    for (CFamRec *family = record->GetNextParentFamily(nullptr); family && !Cancelled();
         family = record->GetNextParentFamily(family))
        ImportPartners(family, relativeType, generations);
}

void CFsImportWalk::ImportSpouseFamilies(CIndRec *record, int relativeType, int generations)
{
    for (CFamRec *family = record->GetNextSpouseFamily(nullptr); family && !Cancelled();
         family = record->GetNextSpouseFamily(family))
        ImportPartners(family, relativeType, generations);
}

void CFsImportWalk::ImportChildren(CIndRec *record, int relativeType, int generations)
{
    for (CFamRec *family = record->GetNextSpouseFamily(nullptr); family && !Cancelled();
         family = record->GetNextSpouseFamily(family)) {
        for (CIndRec *child = family->GetNextChild(nullptr); child; child = family->GetNextChild(child)) {
            const QString id = FsIdOf(child);
            if (!id.isEmpty())
                ImportPerson(child, id, relativeType, generations);
            if (Cancelled())
                return;
        }
    }
}

// ---------------------------------------------------------------------------
// Records

CIndRec *CFsImportWalk::FindIndividualByFsId(const QString &id, bool *existed)
{
    *existed = false;
    CIndRec *firstEqual = nullptr;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling()) {
        auto *ind = dynamic_cast<CIndRec *>(node);
        if (!ind || ind->IsDeleted() || !FsSameId(FsIdOf(ind), id))
            continue;
        if (ind->HasFlag(kFsExistedBefore)) {
            *existed = true;
            return ind;
        }
        if (!firstEqual)
            firstEqual = ind;
    }
    return firstEqual;
}

CIndRec *CFsImportWalk::FindIndexedIndividual(const QString &id, bool *existed)
{
    if (!m_indexBuilt) {
        m_byId.clear();
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling()) {
            auto *ind = dynamic_cast<CIndRec *>(node);
            if (!ind || ind->IsDeleted())
                continue;
            const QString own = FsIdOf(ind);
            if (own.isEmpty())
                continue;
            IdEntry &entry = m_byId[own.toCaseFolded()];
            if (!entry.any)
                entry.any = ind;
            if (!entry.existed && ind->HasFlag(kFsExistedBefore))
                entry.existed = ind;
        }
        m_indexBuilt = true;
    }
    *existed = false;
    const auto it = m_byId.constFind(id.toCaseFolded());
    if (it == m_byId.constEnd())
        return nullptr;
    if (it->existed) {
        *existed = true;
        return it->existed;
    }
    return it->any;
}

CIndRec *CFsImportWalk::ImportPersonRecord(const CJsonObject *person)
{
    if (!person)
        return nullptr;
    QString id;
    person->GetString(u"id", &id);
    if (id.isEmpty())
        return nullptr;
    bool existed = false;
    if (FindIndexedIndividual(id, &existed)) {
        if (existed)
            m_notImported.append(id);
        return nullptr;
    }
    CDataNode *root = CDataNode::GetRecordRoot(0);
    auto *record = root ? dynamic_cast<CIndRec *>(root->AddChild()) : nullptr;
    if (!record)
        return nullptr;
    SetFamilySearchId(record, id);
    if (m_indexBuilt) {
        IdEntry &entry = m_byId[id.toCaseFolded()];
        if (!entry.any)
            entry.any = record;
    }
    // Each name its own NAME field, in the reply's order: an empty one is
    // reused, otherwise one is added.
    FsForEachObject(*person, u"names", [&](const CJsonObject &name) {
        const QString text = FsStringAt(name, u"nameForms[0].fullText");
        if (text.isEmpty())
            return true;
        if (CDataNode *field = record->AddChildOfType(kFsNameType, true))
            field->SetTextValue(text);
        return true;
    });
    QString gender;
    if (person->GetStringAtPath(&gender, u"display.gender")) {
        if (gender.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
            record->SetSex(kSexMale);
        else if (gender.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
            record->SetSex(kSexFemale);
        else if (gender.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
            record->SetSex(kSexUnknown);
    }
    AddFacts(record, *person, false);
    ++m_importedCount;
    if (m_firstId == 0)
        m_firstId = record->GetRecordId();
    m_lastId = record->GetRecordId();
    ShowProgressCount();
    return record;
}

void CFsImportWalk::AddFacts(CDataNode *owner, const CJsonObject &holder, bool couple)
{
    FsForEachObject(holder, u"facts", [&](const CJsonObject &fact) {
        QString date;
        if (!fact.GetStringAtPath(&date, u"date.original"))
            date = FsStringAt(fact, u"date.normalized[0].value");
        if (!date.isEmpty()) {
            CDateValue scratch;
            if (scratch.ParseText(date, false, CDateValue::kParseNoPhrase) && !scratch.IsEmpty()) {
                const QString shown = scratch.GetDisplayText(kDateFmtFsCompact);
                if (!shown.isEmpty())
                    date = shown;
            }
        }
        QString value;
        fact.GetString(u"value", &value);
        const QString place = FsStringAt(fact, u"place.original");
        const QString type = FsStringAt(fact, u"type");
        bool isFamily = false;
        const int typeId = FsFactTypeFromUri(type, !value.isEmpty(), &isFamily);
        if (typeId == 0 || isFamily != couple)
            return true;
        CDataNode *field = owner->AddChildOfType(typeId, true);
        if (!field)
            return true;
        if (!date.isEmpty())
            field->SetChildText(kFsDateType, date);
        if (!place.isEmpty())
            field->SetChildText(kFsPlaceType, place);
        const CTypeNode *fieldType = field->GetFieldType();
        if (!value.isEmpty() && fieldType && fieldType->IsAttribute() && typeId != kFsResidenceType)
            field->SetTextValue(value);
        return true;
    });
}

void CFsImportWalk::AddCoupleFacts(CFamRec *family, const CJsonObject &relationship)
{
    AddFacts(family, relationship, true);
}

// ---------------------------------------------------------------------------
// Partners

void CFsImportWalk::ImportSpouses(CIndRec *record, const CJsonObject &reply)
{
    const QString ownId = FsIdOf(record);
    const QString couple = QString::fromLatin1(kFsCoupleType);
    FsForEachObject(reply, u"relationships", [&](const CJsonObject &rel) {
        if (FsStringAt(rel, u"type").compare(couple, Qt::CaseInsensitive) != 0)
            return true;
        const QString person1 = FsStringAt(rel, u"person1.resourceId");
        const QString person2 = FsStringAt(rel, u"person2.resourceId");
        if (person1.isEmpty() || person2.isEmpty())
            return true;
        if (FsSameId(person1, ownId) && !FindSpouseFamily(record, person2))
            ImportSpouse(record, ownId, person2);
        else if (FsSameId(person2, ownId) && !FindSpouseFamily(record, person1))
            ImportSpouse(record, ownId, person1);
        return !Cancelled();
    });
}

void CFsImportWalk::ImportSpouse(CIndRec *record, const QString &ownId, const QString &partnerId)
{
    FsRequestPtr request(ReadPerson(partnerId));
    Pump();
    if (!request || Cancelled())
        return;
    if (!request->Succeeded()) {
        ++m_serverErrors;
        ShowProgressCount();
        return;
    }
    const CJsonObject &reply = request->Reply();
    const CJsonObject *person = FindPersonInReply(reply, partnerId);
    const CJsonObject *couple = FindCoupleRelationship(reply, ownId, partnerId);
    if (!person)
        return;
    CIndRec *partner = ImportPersonRecord(person);
    if (!partner)
        return;
    const auto known = [](const CIndRec *r) { return r->GetSex() == kSexMale || r->GetSex() == kSexFemale; };
    if (!known(partner) || !known(record))
        return;
    CFamRec *family = FindPartnerlessFamily(record, partnerId, reply);
    if (!family)
        family = record->CreateSpouseFamily(record->GetSex(), nullptr, true, false);
    if (!family)
        return;
    family->AddSpouseLink(partner, kSexUnknown);
    if (couple)
        AddCoupleFacts(family, *couple);
}

CFamRec *CFsImportWalk::FindSpouseFamily(const CIndRec *record, const QString &partnerId, CIndRec **partnerOut)
{
    for (CFamRec *family = record->GetNextSpouseFamily(nullptr); family;
         family = record->GetNextSpouseFamily(family)) {
        CIndRec *partner = record->GetSpouseInFamily(family);
        if ((partner && FsSameId(FsIdOf(partner), partnerId)) || (!partner && partnerId.isEmpty())) {
            if (partnerOut)
                *partnerOut = partner;
            return family;
        }
    }
    return nullptr;
}

CFamRec *CFsImportWalk::FindPartnerlessFamily(const CIndRec *record, const QString &partnerId,
                                              const CJsonObject &reply)
{
    const QString ownId = FsIdOf(record);
    for (CFamRec *family = record->GetNextSpouseFamily(nullptr); family;
         family = record->GetNextSpouseFamily(family))
        if (!record->GetSpouseInFamily(family) && AreChildrenOfCouple(family, ownId, partnerId, reply))
            return family;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Parents and children

void CFsImportWalk::ImportParentsAndChildren(CIndRec *record, const CJsonObject &reply, int relativeType)
{
    const QString ownId = FsIdOf(record);
    FsForEachObject(reply, u"childAndParentsRelationships", [&](const CJsonObject &rel) {
        const QString father = FsStringAt(rel, u"father.resourceId");
        const QString mother = FsStringAt(rel, u"mother.resourceId");
        const QString child = FsStringAt(rel, u"child.resourceId");
        if (!FsSameId(child, ownId)) {
            if (!child.isEmpty() && relativeType != kFsAncestors) {
                QString other;
                if (FsSameId(father, ownId))
                    other = mother;
                else if (FsSameId(mother, ownId))
                    other = father;
                else
                    return !Cancelled();
                AddChildWithPartner(record, other, child, reply);
            }
        } else if ((!father.isEmpty() || !mother.isEmpty()) && relativeType != kFsDescendants) {
            ImportParents(record, father, mother, reply);
        }
        return !Cancelled();
    });
}

void CFsImportWalk::AddChildWithPartner(CIndRec *record, const QString &partnerId, const QString &childId,
                                        const CJsonObject &reply)
{
    CFamRec *family = FindSpouseFamily(record, partnerId);
    if (!family) {
        bool cancelled = false;
        family = record->CreateSpouseFamily(kSexUnknown, nullptr, true, false, &cancelled);
        if (!family)
            return;
    }
    if (childId.isEmpty() || FindChildInFamily(family, childId))
        return;
    const CJsonObject *person = FindPersonInReply(reply, childId);
    if (!person)
        return;
    if (CIndRec *child = ImportPersonRecord(person))
        family->AddChildLink(child, nullptr);
}

void CFsImportWalk::ImportParents(CIndRec *record, const QString &fatherId, const QString &motherId,
                                  const CJsonObject &reply)
{
    if (FindParentFamily(record, fatherId, motherId))
        return;
    CFamRec *family = nullptr;
    bool holdsFather = false;
    if (!fatherId.isEmpty() && !motherId.isEmpty())
        family = FindSingleParentFamily(record, fatherId, motherId, reply, &holdsFather);
    const bool holdsMother = family && !holdsFather;
    CIndRec *father = nullptr;
    CIndRec *mother = nullptr;
    if (!fatherId.isEmpty() && !(family && holdsFather))
        father = ImportPersonRecord(FindPersonInReply(reply, fatherId));
    if (!motherId.isEmpty() && !holdsMother)
        mother = ImportPersonRecord(FindPersonInReply(reply, motherId));
    if (!father && !mother)
        return;
    if (!family)
        family = record->CreateParentFamily(nullptr, true, false);
    if (!family)
        return;
    if (father)
        family->AddSpouseLink(father, kSexUnknown);
    if (mother)
        family->AddSpouseLink(mother, kSexUnknown);
    if (fatherId.isEmpty() || motherId.isEmpty())
        return;
    FsRequestPtr request(ReadPerson(fatherId));
    Pump();
    if (request && !Cancelled() && request->Succeeded())
        if (const CJsonObject *couple = FindCoupleRelationship(request->Reply(), fatherId, motherId))
            AddCoupleFacts(family, *couple);
}

// ---------------------------------------------------------------------------
// Look-ups

const CJsonObject *CFsImportWalk::FindPersonInReply(const CJsonObject &reply, const QString &id)
{
    const CJsonObject *found = nullptr;
    if (id.isEmpty())
        return nullptr;
    FsForEachObject(reply, u"persons", [&](const CJsonObject &person) {
        if (FsSameId(FsStringAt(person, u"id"), id)) {
            found = &person;
            return false;
        }
        return true;
    });
    return found;
}

const CJsonObject *CFsImportWalk::FindCoupleRelationship(const CJsonObject &reply, const QString &id1,
                                                         const QString &id2)
{
    const CJsonObject *found = nullptr;
    const QString couple = QString::fromLatin1(kFsCoupleType);
    FsForEachObject(reply, u"relationships", [&](const CJsonObject &rel) {
        if (FsStringAt(rel, u"type").compare(couple, Qt::CaseInsensitive) != 0)
            return true;
        const QString p1 = FsStringAt(rel, u"person1.resourceId");
        const QString p2 = FsStringAt(rel, u"person2.resourceId");
        if ((FsSameId(p1, id1) && FsSameId(p2, id2)) || (FsSameId(p1, id2) && FsSameId(p2, id1))) {
            found = &rel;
            return false;
        }
        return true;
    });
    return found;
}

bool CFsImportWalk::IsChildOfCouple(const QString &childId, const QString &id1, const QString &id2,
                                    const CJsonObject &reply)
{
    bool found = false;
    FsForEachObject(reply, u"childAndParentsRelationships", [&](const CJsonObject &rel) {
        if (!FsSameId(FsStringAt(rel, u"child.resourceId"), childId))
            return true;
        const QString father = FsStringAt(rel, u"father.resourceId");
        const QString mother = FsStringAt(rel, u"mother.resourceId");
        found = (FsSameId(father, id1) && FsSameId(mother, id2)) || (FsSameId(father, id2) && FsSameId(mother, id1));
        return !found;
    });
    return found;
}

bool CFsImportWalk::AreChildrenOfCouple(const CFamRec *family, const QString &id1, const QString &id2,
                                        const CJsonObject &reply)
{
    for (CIndRec *child = family->GetNextChild(nullptr); child; child = family->GetNextChild(child)) {
        const QString id = FsIdOf(child);
        if (!id.isEmpty() && !IsChildOfCouple(id, id1, id2, reply))
            return false;
    }
    return true;
}

CIndRec *CFsImportWalk::FindChildInFamily(const CFamRec *family, const QString &id)
{
    for (CIndRec *child = family->GetNextChild(nullptr); child; child = family->GetNextChild(child))
        if (FsSameId(FsIdOf(child), id))
            return child;
    return nullptr;
}

CFamRec *CFsImportWalk::FindParentFamily(const CIndRec *record, const QString &fatherId, const QString &motherId)
{
    for (CFamRec *family = record->GetNextParentFamily(nullptr); family;
         family = record->GetNextParentFamily(family)) {
        CIndRec *a = nullptr;
        CIndRec *b = nullptr;
        family->GetPartners(&a, &b);
        const QString idA = FsIdOf(a);
        const QString idB = FsIdOf(b);
        if ((FsSameId(idA, fatherId) && FsSameId(idB, motherId)) || (FsSameId(idA, motherId) && FsSameId(idB, fatherId)))
            return family;
    }
    return nullptr;
}

CFamRec *CFsImportWalk::FindSingleParentFamily(const CIndRec *record, const QString &fatherId,
                                               const QString &motherId, const CJsonObject &reply, bool *holdsFather)
{
    *holdsFather = false;
    for (CFamRec *family = record->GetNextParentFamily(nullptr); family;
         family = record->GetNextParentFamily(family)) {
        CIndRec *partnerSlots[2] = {nullptr, nullptr};
        family->GetPartners(&partnerSlots[0], &partnerSlots[1]);
        for (int i = 0; i < 2; ++i) {
            CIndRec *one = partnerSlots[i];
            CIndRec *other = partnerSlots[1 - i];
            if (!one || other)
                continue;
            const QString id = FsIdOf(one);
            if (FsSameId(id, fatherId) && AreChildrenOfCouple(family, fatherId, motherId, reply)) {
                *holdsFather = true;
                return family;
            }
            if (FsSameId(id, motherId) && AreChildrenOfCouple(family, fatherId, motherId, reply))
                return family;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Progress and the whole run

QString CFsImportWalk::ProgressCountText() const
{
    QString text = QStringLiteral("%1 Individual record%2 imported")
                       .arg(m_importedCount)
                       .arg(m_importedCount == 1 ? QString() : QStringLiteral("s"));
    if (m_serverErrors > 0)
        text += QStringLiteral(" (%1 server error%2)")
                    .arg(m_serverErrors)
                    .arg(m_serverErrors == 1 ? QString() : QStringLiteral("s"));
    return text;
}

void CFsImportWalk::ShowProgressCount()
{
    if (m_progress)
        m_progress->SetCountText(ProgressCountText());
}

CIndRec *CFsImportWalk::Run(CIndRec *existing, const QString &startId, int relativeType, int generations,
                            bool *failed)
{
    if (failed)
        *failed = false;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling())
        if (dynamic_cast<CIndRec *>(node))
            node->SetFlag(kFsExistedBefore | kFsVisited);
    if (existing)
        existing->ClearFlag(kFsVisited);
    // The id index belongs to this run: built at its first look-up, after
    // the marks above, and dropped when the run ends.
    m_byId.clear();
    m_indexBuilt = false;
    const auto dropIndex = qScopeGuard([this] {
        m_byId.clear();
        m_indexBuilt = false;
    });
    const bool opened = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
    if (opened)
        CUndoLog::BeginStep(kFsUndoImportKind);
    CIndRec *result = nullptr;
    try {
        result = ImportPerson(existing, startId, relativeType, generations);
    } catch (...) {
        // A record operation failed half-way: take back everything this
        // import did rather than leave a part of it uncommitted in the tree.
        if (opened)
            CUndoLog::CancelStep();
        CDataNode::BroadcastAndCommit();
        if (failed)
            *failed = true;
        return nullptr;
    }
    CDataNode::BroadcastAndCommit();
    if (opened)
        CUndoLog::EndStep();
    return result;
}
