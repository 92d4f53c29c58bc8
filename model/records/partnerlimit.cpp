#include "model/records/partnerlimit.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"

namespace {

bool IsHusbOrWifeType(int typeId)
{
    return typeId == RecTypeId::Husb || typeId == RecTypeId::Wife;
}

// The first partner link of the role whose record is not `other`.
const CRecordNode *FirstPartnerOfRole(const CRecordNode *family, int typeId, const CRecordNode *other)
{
    for (const CDataNode *n = family->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != typeId)
            continue;
        const CRecordNode *target = n->GetLinkedRecord();
        if (target && target != other)
            return target;
    }
    return nullptr;
}

QString FamilyLinkTag(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type ? type->GetGedcomTag() : QString();
}

} // namespace

CDataNode *SetFamilyLinkAside(CAssocNode *link, bool secondTree, CDataNode *prev, AsideTypeCache *types)
{
    CDataNode *owner = link ? link->GetParent() : nullptr;
    const CTypeNode *ownerType = owner ? owner->GetFieldType() : nullptr;
    CRecordNode *target = link ? link->GetLinkedRecord() : nullptr;
    if (!owner || !ownerType || !target || !link->GetFieldType())
        return nullptr;
    CTypeNode *type = nullptr;
    if (types && types->type && types->ownerType == ownerType && types->linkTypeId == link->GetTypeId()) {
        type = types->type;
    } else {
        const QString tag = u'_' + FamilyLinkTag(link);
        type = ownerType->FindChildByTag(tag);
        if (!type)
            type = ownerType->AddCustomTagType(tag);
        if (!type)
            return nullptr;
        if (types)
            *types = {ownerType, link->GetTypeId(), type};
    }
    auto *aside = new CGedcomReaderLink(type);
    owner->LinkChildAfter(aside, link);
    while (CDataNode *child = link->GetFirstChild()) {
        child->Unlink();
        aside->LinkChildAfter(child, aside->GetLastChild());
    }
    aside->SetTarget(target->GetRecordKind(), target->GetRecordId());
    if (secondTree) {
        // A second tree's records are not in the open tree's id maps.
        aside->SetUnresolved(CGedcomReaderLink::XrefOf(target));
    }
    link->AssignTarget(nullptr);   // leaves the target's link count
    // The caller's previous sibling spares a walk from the first child (a
    // family of 100,000 partner lines sets aside nearly all of them).
    if (!prev || prev->GetParent() != owner || prev->GetNextSibling() != link)
        prev = link->GetPrevSibling();
    CDataTree::UnlinkAfter(link, prev);
    delete link;
    return aside;
}

int LimitFamilyPartners(CRecordNode *family, bool secondTree, CLoadReport *report)
{
    if (!family)
        return 0;
    int partners = 0;
    for (const CDataNode *n = family->GetFirstChild(); n && partners <= kMaxFamilyPartners; n = n->GetNextSibling())
        if (IsHusbOrWifeType(n->GetTypeId()) && n->GetLinkedRecord())
            ++partners;
    if (partners <= kMaxFamilyPartners)
        return 0;   // nearly every family
    const CRecordNode *husbandPlace = FirstPartnerOfRole(family, RecTypeId::Husb, nullptr);
    const CRecordNode *wifePlace = FirstPartnerOfRole(family, RecTypeId::Wife, husbandPlace);
    if (!husbandPlace)
        husbandPlace = FirstPartnerOfRole(family, RecTypeId::Wife, wifePlace);
    else if (!wifePlace)
        wifePlace = FirstPartnerOfRole(family, RecTypeId::Husb, husbandPlace);
    int aside = 0;
    AsideTypeCache types;
    QString familyXref;
    for (CDataNode *n = family->GetFirstChild(), *prev = nullptr; n;) {
        CDataNode *next = n->GetNextSibling();
        const CRecordNode *target = IsHusbOrWifeType(n->GetTypeId()) ? n->GetLinkedRecord() : nullptr;
        if (target && target != husbandPlace && target != wifePlace) {
            // The report keeps the text of its first entries only.
            const bool text = report && report->KeepsText();
            const QString tag = text ? FamilyLinkTag(n) : QString();
            const QString xref = text ? RecordXref(target) : QString();
            auto *link = dynamic_cast<CAssocNode *>(n);
            if (CDataNode *put = link ? SetFamilyLinkAside(link, secondTree, prev, &types) : nullptr) {
                n = put;   // stands where the link stood
                ++aside;
                if (text) {
                    if (familyXref.isNull())
                        familyXref = RecordXref(family);
                    report->Warn(0, QLatin1String("Family ") + familyXref + QLatin1String(" already has two partners: ")
                                        + tag + u' ' + xref + QLatin1String(" is kept as uncategorised data (_") + tag
                                        + u')');
                } else if (report) {
                    report->Warn(0, QString());   // counted
                }
            }
        }
        prev = n;
        n = next;
    }
    return aside;
}
