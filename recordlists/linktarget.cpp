#include "recordlists/linktarget.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

namespace {

// The owner's record as an individual or a family (the owner may be a field).
CIndRec *OwnerIndividual(const CDataNode *owner)
{
    if (!owner)
        return nullptr;
    if (auto *ind = dynamic_cast<CIndRec *>(const_cast<CDataNode *>(owner)))
        return ind;
    return dynamic_cast<CIndRec *>(owner->GetOwnerRecord());
}

CFamRec *OwnerFamily(const CDataNode *owner)
{
    if (!owner)
        return nullptr;
    if (auto *fam = dynamic_cast<CFamRec *>(const_cast<CDataNode *>(owner)))
        return fam;
    return dynamic_cast<CFamRec *>(owner->GetOwnerRecord());
}

// Sex with a missing one counted as unknown.
int SexOf(const CIndRec *ind)
{
    const int sex = ind ? ind->GetSex() : kSexUnknown;
    return sex == kSexMale || sex == kSexFemale ? sex : kSexUnknown;
}

int ListTypeId(const CTypeNode *listType)
{
    return listType ? listType->TypeId() : 0;
}

} // namespace

int CheckLinkTarget(const CTypeNode *listType, const CDataNode *owner, const CDataNode *record, int linkType,
                    QString *message, bool allowWrongSex)
{
    auto refuse = [message](const QString &text) {
        if (message)
            *message = text;
        return int(kLinkRefuse);
    };
    if (!record || record->GetFieldType() != listType)
        return refuse(QStringLiteral("Wrong record type for this link."));
    const int listId = ListTypeId(listType);
    if (listId == TypeId::FAM) {
        auto *family = dynamic_cast<CFamRec *>(const_cast<CDataNode *>(record));
        if (!family)
            return kLinkAccept;
        CIndRec *ind = OwnerIndividual(owner);
        if (linkType == TypeId::FAMC) {
            if (ind && ind->GetParentFamilies().contains(family))
                return refuse(QStringLiteral("The selected Family already has this Individual as a child member."));
            return kLinkAccept;
        }
        if (linkType == TypeId::FAMS) {
            CIndRec *husband = nullptr;
            CIndRec *wife = nullptr;
            family->GetPartners(&husband, &wife);
            if (husband && wife)
                return refuse(QStringLiteral("The selected Family already has both a Husband and a Wife."));
            if (!ind)
                return kLinkAccept;
            switch (SexOf(ind)) {
            case kSexMale:
                return husband ? refuse(QStringLiteral("The selected Family already has a Husband.")) : kLinkAccept;
            case kSexFemale:
                return wife ? refuse(QStringLiteral("The selected Family already has a Wife.")) : kLinkAccept;
            default:
                if (!husband && !wife)
                    return kLinkEitherPlace;
                return husband ? kLinkAsWife : kLinkAsHusband;
            }
        }
        return kLinkAccept;
    }
    if (listId == TypeId::INDI
        && (linkType == TypeId::CHIL || linkType == TypeId::HUSB || linkType == TypeId::WIFE)) {
        auto *ind = dynamic_cast<CIndRec *>(const_cast<CDataNode *>(record));
        if (!ind)
            return kLinkAccept;
        if (CFamRec *family = OwnerFamily(owner)) {
            if (family->HasPartner(ind))
                return refuse(QStringLiteral("The selected Individual is already a parent in this family."));
            if (family->HasChild(ind))
                return refuse(QStringLiteral("The selected Individual is already a child in this family."));
        }
        const int sex = SexOf(ind);
        if (linkType == TypeId::CHIL) {
            if (ind->GetNextParentFamily()) {
                if (message)
                    *message = QStringLiteral("The selected Individual record already has a Family (as child).  "
                                              "Are you sure you want to add another one?");
                return kLinkAsk;
            }
            return kLinkAccept;
        }
        const int wanted = linkType == TypeId::HUSB ? kSexMale : kSexFemale;
        if (sex == wanted)
            return kLinkAccept;
        if (sex == kSexUnknown)
            return linkType == TypeId::HUSB ? kLinkAsHusband : kLinkAsWife;
        if (allowWrongSex)
            return kLinkAccept;
        if (message && message->isEmpty())
            *message = QStringLiteral("Wrong sex");
        return kLinkRefuse;
    }
    return kLinkAccept;
}

QString GetLinkFilterCaption(const CDataNode *owner, int linkType)
{
    switch (linkType) {
    case TypeId::CHIL: return QStringLiteral("Parentless Individuals Only");
    case TypeId::HUSB: return QStringLiteral("No Females");
    case TypeId::WIFE: return QStringLiteral("No Males");
    case TypeId::FAMS:
        switch (SexOf(OwnerIndividual(owner))) {
        case kSexMale: return QStringLiteral("No Husband");
        case kSexFemale: return QStringLiteral("No Wife");
        default: return QStringLiteral("Missing Parent");
        }
    case TypeId::FAMC: {
        // Only for a field inside an individual's record.
        if (!owner || owner->IsRecord())
            return QString();
        auto *ind = dynamic_cast<CIndRec *>(owner->GetOwnerRecord());
        if (!ind)
            return QString();
        QString text;
        ind->GetDisplayText(text, 0);
        return QStringLiteral("Parent Families of %1").arg(text);
    }
    default:
        return QString();
    }
}

bool LinkFilterApplies(const CTypeNode *listType, const CDataNode *owner, int linkType)
{
    const int listId = ListTypeId(listType);
    if (listId == TypeId::FAM)
        return (linkType == TypeId::FAMC && owner && !owner->IsRecord()) || linkType == TypeId::FAMS;
    if (listId == TypeId::INDI)
        return linkType == TypeId::CHIL || linkType == TypeId::HUSB || linkType == TypeId::WIFE;
    return false;
}

bool IsLinkCandidate(const CDataNode *owner, int linkType, const CDataNode *record, const CDataNode *excluded)
{
    if (!record || record->IsDeleted())
        return false;
    switch (linkType) {
    case TypeId::FAMC: {
        // The parent families of the owner's individual (none excluded).
        CIndRec *ind = OwnerIndividual(owner);
        auto *family = dynamic_cast<const CFamRec *>(record);
        return ind && family && ind->GetParentFamilies().contains(const_cast<CFamRec *>(family));
    }
    case TypeId::FAMS: {
        auto *family = dynamic_cast<const CFamRec *>(record);
        if (!family || record == excluded)
            return false;
        CIndRec *husband = nullptr;
        CIndRec *wife = nullptr;
        family->GetPartners(&husband, &wife);
        switch (SexOf(OwnerIndividual(owner))) {
        case kSexMale: return !husband;
        case kSexFemale: return !wife;
        default: return !(husband && wife);
        }
    }
    case TypeId::HUSB:
    case TypeId::WIFE: {
        auto *ind = dynamic_cast<const CIndRec *>(record);
        if (!ind || record == excluded)
            return false;
        const int sex = ind->GetSex();
        return linkType == TypeId::HUSB ? sex != kSexFemale : sex != kSexMale;
    }
    case TypeId::CHIL: {
        auto *ind = dynamic_cast<const CIndRec *>(record);
        return ind && record != excluded && !ind->GetNextParentFamily();
    }
    default:
        return record != excluded;
    }
}
