// The record's whole re-order: the parts that the Re-order Out-of-Sequence
// Data tool checks, each by its own date rule (model/records/ordercheck.h).

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/ordercheck.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

namespace {
constexpr int kReorderStep = 519;   // "Re-order"
}

bool CRecordNode::AreFactsInDateOrder() const
{
    return OrderCheck::AreFactsInDateOrder(this, false);
}

bool CRecordNode::AreLdsOrdinancesInDateOrder() const
{
    return OrderCheck::AreFactsInDateOrder(this, true);
}

bool CRecordNode::ReorderAll(bool spouses, bool children, bool facts, bool lds, bool commit)
{
    bool moved = false;
    {
        CUndoStep step(kReorderStep);
        if (spouses)
            if (auto *individual = dynamic_cast<CIndRec *>(this))
                moved = individual->ReorderSpouses() || moved;
        if (children)
            if (auto *family = dynamic_cast<CFamRec *>(this))
                moved = family->ReorderChildren() || moved;
        if (facts)
            moved = ReorderFacts() || moved;
        if (lds)
            moved = ReorderLdsOrdinances() || moved;
    }
    if (commit && moved)
        CDataNode::BroadcastAndCommit();
    return moved;
}
