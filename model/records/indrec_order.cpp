// Order of an individual's spouse families by marriage date and the combined
// order check of the individual and its spouse families (CIndRec).

#include "model/records/indrec.h"

#include "model/values/datenode.h"
#include "model/records/linking.h"
#include "model/records/ordercheck.h"
#include "model/tree/undolog.h"

namespace {

// The usable marriage date of a spouse family: its first MARR's DATE (or the
// fact's sort date); null when none.
const CDateValue *MarriageDate(const CDataNode *famsLink)
{
    const CRecordNode *family = famsLink ? famsLink->GetLinkedRecord() : nullptr;
    const CDataNode *marr = family ? family->FindChild(RecTypeId::Marr) : nullptr;
    if (!marr)
        return nullptr;
    return OrderCheck::OrderDateOfDate(dynamic_cast<const CDateNode *>(marr->FindChild(RecTypeId::Date)));
}

} // namespace

bool CIndRec::AreSpousesInMarriageOrder() const
{
    CDateValue kept;
    bool have = false;
    for (CDataNode *n = FindChild(RecTypeId::Fams, nullptr, true); n; n = FindChild(RecTypeId::Fams, n, true)) {
        const CDateValue *d = MarriageDate(n);
        if (!d)
            continue;
        if (!have) {
            kept = *d;
            have = true;
            continue;
        }
        const int c = OrderCheck::CompareDates(*d, kept);
        if (c < 0)
            return false;
        if (c > 0)
            kept = *d;
    }
    return true;
}

CDataNode *CIndRec::FindLaterMarriedFamily(const CDataNode *link, const CDateNode *date) const
{
    const CDateValue *given = OrderCheck::OrderDateOfDate(date);
    if (!given)
        return nullptr;
    for (CDataNode *n = FindChild(RecTypeId::Fams); n && n != link; n = FindChild(RecTypeId::Fams, n)) {
        const CDateValue *d = MarriageDate(n);
        if (d && OrderCheck::CompareDates(*d, *given) > 0)
            return n;
    }
    return nullptr;
}

bool CIndRec::ReorderSpouses()
{
    QList<CDataNode *> links;
    for (CDataNode *n = FindChild(RecTypeId::Fams); n; n = FindChild(RecTypeId::Fams, n))
        links.append(n);
    bool moved = false;
    for (int i = 1; i < links.size(); ++i) {
        const CDateValue *d = MarriageDate(links[i]);
        if (!d)
            continue;
        CDataNode *target = nullptr;
        for (CDataNode *n = FindChild(RecTypeId::Fams); n && n != links[i]; n = FindChild(RecTypeId::Fams, n)) {
            const CDateValue *e = MarriageDate(n);
            if (e && OrderCheck::CompareDates(*e, *d) > 0) {
                target = n;
                break;
            }
        }
        if (target && MoveChildBefore(links[i], target))
            moved = true;
    }
    return moved;
}

bool CIndRec::ReorderFacts()
{
    return OrderCheck::ReorderFactsByDate(this, false);
}

bool CIndRec::ReorderLdsOrdinances()
{
    return OrderCheck::ReorderFactsByDate(this, true);
}

void CIndRec::CheckAndFixOrder(bool commit, bool interactive)
{
    const bool spousesOk = AreSpousesInMarriageOrder();
    bool factsOk = OrderCheck::AreFactsInDateOrder(this, false);
    bool ldsOk = OrderCheck::AreFactsInDateOrder(this, true);
    bool childrenOk = true;
    const QList<CFamRec *> families = GetSpouseFamilies();
    for (CFamRec *f : families) {
        childrenOk = f->AreChildrenInBirthOrder() && childrenOk;
        factsOk = OrderCheck::AreFactsInDateOrder(f, false) && factsOk;
        ldsOk = OrderCheck::AreFactsInDateOrder(f, true) && ldsOk;
    }
    if (!OrderCheck::ConfirmReorder(interactive, true, spousesOk, childrenOk, factsOk, ldsOk))
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    if (!spousesOk)
        ReorderSpouses();
    if (!factsOk)
        ReorderFacts();
    if (!ldsOk)
        ReorderLdsOrdinances();
    for (CFamRec *f : families) {
        if (!childrenOk)
            f->ReorderChildren();
        if (!factsOk)
            f->ReorderFacts();
        if (!ldsOk)
            f->ReorderLdsOrdinances();
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
}
