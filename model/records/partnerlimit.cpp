#include "model/records/partnerlimit.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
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

// A new family record under the families' root, with the next family id and
// an empty partner link of the role (*own); null (nothing made) on failure.
CRecordNode *NewFamilyWithPartner(CDataNode *root, int role, CAssocNode **own)
{
    auto *fresh = dynamic_cast<CRecordNode *>(root->AddChild(nullptr, false, nullptr, false, false));
    if (!fresh)
        return nullptr;
    if (!fresh->GetRecordId())
        fresh->SetRecordId(RecordIdCounters::TakeNextId(int(RecordKind::Family)));
    *own = AsAssocNode(fresh->AddChildOfType(role, false, nullptr, false, false));
    if (!fresh->GetRecordId() || !*own) {
        fresh->Unlink();
        delete fresh;
        return nullptr;
    }
    return fresh;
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

CRecordNode *MoveToFamilyOfTheirOwn(CAssocNode *link, CRecordNode *partner, CDataNode *prev,
                                    CDataNode **partnerLastFams)
{
    CDataNode *family = link ? link->GetParent() : nullptr;
    CRecordNode *person = link ? link->GetLinkedRecord() : nullptr;
    CDataNode *root = family ? family->GetParent() : nullptr;
    const int role = link ? link->GetTypeId() : 0;
    if (!person || !root || !IsHusbOrWifeType(role) || partner == person)
        return nullptr;
    CAssocNode *own = nullptr;
    CRecordNode *fresh = NewFamilyWithPartner(root, role, &own);
    if (!fresh)
        return nullptr;
    const int otherRole = role == RecTypeId::Husb ? int(RecTypeId::Wife) : int(RecTypeId::Husb);
    auto *other = partner ? AsAssocNode(fresh->AddChildOfType(otherRole, false, nullptr, false, false)) : nullptr;
    // After the spouse-family link last added to the partner (a partner of
    // many such lines is not walked for the place of each).
    CDataNode *after = partnerLastFams && *partnerLastFams && (*partnerLastFams)->GetParent() == partner
                           ? *partnerLastFams
                           : nullptr;
    auto *partnerFams = partner ? AsAssocNode(partner->AddChildOfType(RecTypeId::Fams, false, after, false, false))
                                : nullptr;
    if (partner && (!other || !partnerFams)) {
        if (partnerFams) {
            partnerFams->Unlink();
            delete partnerFams;
        }
        fresh->Unlink();
        delete fresh;
        return nullptr;
    }
    // The line's own fields go with the person.
    while (CDataNode *child = link->GetFirstChild()) {
        child->Unlink();
        own->LinkChildAfter(child, own->GetLastChild());
    }
    own->AssignTarget(person);
    if (other) {
        other->AssignTarget(partner);
        partnerFams->AssignTarget(fresh);
        if (partnerLastFams)
            *partnerLastFams = partnerFams;
    }
    // The person's spouse-family link follows the person into the new family.
    CAssocNode *fams = nullptr;
    for (CDataNode *n = person->GetFirstChild(); n && !fams; n = n->GetNextSibling())
        if (n->GetTypeId() == RecTypeId::Fams && n->GetLinkedRecord() == family)
            fams = AsAssocNode(n);
    if (!fams)
        fams = AsAssocNode(person->AddChildOfType(RecTypeId::Fams, false, nullptr, false, false));
    if (fams)
        fams->AssignTarget(fresh);
    link->AssignTarget(nullptr);
    if (!prev || prev->GetParent() != family || prev->GetNextSibling() != link)
        prev = link->GetPrevSibling();
    CDataTree::UnlinkAfter(link, prev);
    delete link;
    return fresh;
}

CRecordNode *SpouseLinkToFamilyOfTheirOwn(CAssocNode *fams, int role)
{
    CRecordNode *person = fams ? dynamic_cast<CRecordNode *>(fams->GetParent()) : nullptr;
    CRecordNode *family = fams ? fams->GetLinkedRecord() : nullptr;
    CDataNode *root = family ? family->GetParent() : nullptr;
    if (!person || !root || !IsHusbOrWifeType(role))
        return nullptr;
    CAssocNode *own = nullptr;
    CRecordNode *fresh = NewFamilyWithPartner(root, role, &own);
    if (!fresh)
        return nullptr;
    own->AssignTarget(person);
    fams->AssignTarget(fresh);
    return fresh;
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
    CDataNode *lastFams[2] = {nullptr, nullptr};   // added to the husband's and the wife's place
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
            // GEDCOM gives a family one husband and one wife: the partner
            // goes with the one of the other role into a family of their own
            // (in a second tree, whose records take no ids here, the line is
            // kept aside).
            CRecordNode *partner = const_cast<CRecordNode *>(n->GetTypeId() == RecTypeId::Husb ? wifePlace
                                                                                              : husbandPlace);
            CDataNode **last = &lastFams[n->GetTypeId() == RecTypeId::Husb ? 1 : 0];
            if (CRecordNode *own = link && !secondTree ? MoveToFamilyOfTheirOwn(link, partner, prev, last) : nullptr) {
                ++aside;
                if (text) {
                    if (familyXref.isNull())
                        familyXref = RecordXref(family);
                    report->Warn(0, QLatin1String("Family ") + familyXref + QLatin1String(" already has two partners: ")
                                        + tag + u' ' + xref
                                        + (partner ? QLatin1String(" is put with ") +
                                                         (tag == QLatin1String("HUSB") ? QLatin1String("WIFE ")
                                                                                       : QLatin1String("HUSB ")) +
                                                         RecordXref(partner) + QLatin1String(" in a family of their own, ")
                                                   : QLatin1String(" is put in a family of their own, "))
                                        + RecordXref(own));
                } else if (report) {
                    report->Warn(0, QString());   // counted
                }
                n = next;
                continue;   // prev stays: the link is gone
            }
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
