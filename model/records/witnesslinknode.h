#pragma once

// CWitnessLinkNode: a witness of a fact (_WITN, type id 3157), a link field in
// a fact that points at the individual who witnessed it. The individual keeps
// the list of witness links that point at it (CIndRec::GetWitnessBackLinks);
// the link adds itself there whenever it points at the individual while in the
// tree (linking, loading, undo and redo of an edit or of its deletion) and
// removes itself when it is deleted or pointed elsewhere.
//
// Pooled like every node; UI thread only.

#include "model/records/linking.h"

class CIndRec;

class CWitnessLinkNode : public CAssocNode
{
public:
    CWitnessLinkNode() = default;
    explicit CWitnessLinkNode(const CTypeNode *type) : CAssocNode(type) {}
    const char *GetClassName() const override { return "CWitnessLinkNode"; }

    // Points the new link at the individual as an edit (no reciprocal field:
    // the individual's list of witness links is the back-reference). False
    // when the individual is null or the link refuses it.
    bool LinkIndividual(CIndRec *individual);
    // The witness's role (the ROLE sub-field, 3111), "Witness" when empty.
    void GetRoleLabel(QString &out) const;
    CIndRec *GetWitness() const;

    bool TargetListsLink() const override { return true; }

protected:
    void OnTargetLive(CRecordNode *target, bool live) override;
};

// Deletes, as edits, the witness links in other records that point at the
// individual (it is being deleted: the links would point at a freed record).
// Nothing while undo or redo replays, which restore both sides themselves.
void DeleteWitnessLinksTo(CIndRec *individual);
