#include "model/records/witnesslinknode.h"

#include "model/records/indrec.h"
#include "model/tree/undolog.h"

namespace {
enum : int { kTypeRole = 3111 };
}

bool CWitnessLinkNode::LinkIndividual(CIndRec *individual)
{
    if (!individual)
        return false;
    return LinkToRecord(individual) == 1;
}

void CWitnessLinkNode::GetRoleLabel(QString &out) const
{
    out.clear();
    if (const CDataNode *role = FindChild(kTypeRole))
        role->GetText(out);
    out = out.trimmed();
    if (out.isEmpty())
        out = QStringLiteral("Witness");
}

CIndRec *CWitnessLinkNode::GetWitness() const
{
    return AsIndRec(GetLinkedRecord());
}

void CWitnessLinkNode::OnTargetLive(CRecordNode *target, bool live)
{
    CIndRec *individual = AsIndRec(target);
    if (!individual)
        return;
    if (live)
        individual->AddWitnessBackLink(this);
    else
        individual->RemoveWitnessBackLink(this);
}

void DeleteWitnessLinksTo(CIndRec *individual)
{
    if (!individual || CUndoLog::IsReplaying())
        return;
    // A copy: each deletion takes its link out of the individual's list.
    const QList<CDataNode *> links = individual->GetWitnessBackLinks();
    for (CDataNode *link : links) {
        // Links inside the individual go with it.
        if (link->IsDeleted() || !link->GetParent() || link->GetOwnerRecord() == individual)
            continue;
        link->GetParent()->DeleteChild(link);
    }
}
