// Row attachment and alignment of ancestor, family and spouse boxes.
//
// A box's height follows its band, less its drop (RowDrop: an ancestor
// box's vertical offset, a family set's row offset). Detaching a box only
// marks it: it keeps the drop it has. Un-aligning a box freezes its current
// drop; aligning it again sets the drop to zero, so that it shares its row's
// aligned edge, and places the box below it by the rows again.

#include "diagram/engine/rttree.h"

namespace {

// The ancestor box below `a`, when `a` is the parent of another ancestor box
// (not of the tree's root row).
CRtNodeAnc *ChildAncestor(const CRtNodeAnc *a)
{
    if (!a->childLink || a->childLink == &a->tree->parents || !a->childLink->owner)
        return nullptr;
    CRtNode *owner = a->childLink->owner;
    return owner->GetBoxKind() == kBoxAncestor ? static_cast<CRtNodeAnc *>(owner) : nullptr;
}

// Clears the set's "own vertical offset" mark on every set below a family box.
void AttachChildSets(CRtNodeFam *f)
{
    for (auto &cs : f->childSets) {
        cs->SetFlags(kSetOwnOffset, false);
        for (auto &fb : cs->boxes)
            if (fb)
                AttachChildSets(fb.get());
    }
}

} // namespace

// ---- ancestor boxes

void CRtNodeAnc::SetAttached(bool attach)
{
    ChangeFlags(kBoxNotAttached, !attach);
}

void CRtNodeAnc::SetRowAligned(bool align)
{
    if (!align) {
        ChangeFlags(kBoxNotAligned, true);
        verticalOffset = RowDrop();
        return;
    }
    ChangeFlags(kBoxNotAligned, false);
    if (tree->group && tree->group->ancestorAligned)
        ChangeFlags(kBoxNotAttached, false);
    verticalOffset = 0;
    if (CRtNodeAnc *child = ChildAncestor(this))
        child->Reposition(true, false);
    else if (childLink == &tree->parents)
        tree->parentsOffsetY = 0;
}

bool CRtNodeAnc::IsRowAligned() const
{
    if (flags & kBoxNotAligned)
        return false;
    if (tree->group && tree->group->ancestorAligned && (flags & kBoxNotAttached))
        return false;
    if (const CRtNodeAnc *child = ChildAncestor(this))
        return child->IsRowAligned();
    return tree->parentsFollow && tree->parentsOffsetY == 0;
}

void CRtNodeAnc::Reposition(bool resetJunction, bool attachBeyond)
{
    // The chain from the tree's parents up to this box follows the rows.
    for (CRtNodeAnc *a = this; a; a = ChildAncestor(a)) {
        a->ChangeFlags(kBoxNotAttached | kBoxAdjusted, false);
        if (!ChildAncestor(a))
            tree->parentsFollow = true;
    }
    if (resetJunction || siblingTree)
        junctionHeight = 0;
    if (attachBeyond)
        for (CRtNodeAnc *p : {parents.father.get(), parents.mother.get()})
            if (p && p->visible)
                p->ChangeFlags(kBoxNotAttached, false);
}

// ---- family boxes

void CRtNodeFam::SetAttached(bool attach)
{
    if (set)
        set->SetFlags(kSetOwnOffset, !attach);
}

bool CRtNodeFam::IsAttached() const
{
    return !set || !(set->flags & kSetOwnOffset);
}

void CRtNodeFam::SetRowAligned(bool align)
{
    if (!set)
        return;
    if (!align) {
        const int drop = RowDrop();
        set->SetFlags(kSetHoldsPositions, true);
        set->rowOffset = drop;
        return;
    }
    set->SetFlags(kSetHoldsPositions, false);
    set->rowOffset = 0;
    if (set->parentBox)
        set->parentBox->Reposition(true, false);
}

bool CRtNodeFam::IsRowAligned() const
{
    if (!set)
        return true;
    if (set->flags & kSetHoldsPositions)
        return false;
    if (!(tree->group && tree->group->descendantAligned) && (set->flags & kSetOwnOffset))
        return false;
    if (set->parentBox)
        return set->parentBox->HasStandardJunction();
    return tree->rowsFollowBands && tree->rootRowOffset == 0;
}

void CRtNodeFam::Reposition(bool resetJunction, bool attachBeyond)
{
    // The chain from the tree's top set down to this box follows the rows.
    for (CRtNodeFam *f = this; f; f = f->set ? f->set->parentBox : nullptr) {
        if (f->set)
            f->set->SetFlags(kSetOwnOffset, false);
        f->ChangeFlags(kBoxAdjusted, false);
        if (!f->set || !f->set->parentBox)
            tree->rowsFollowBands = true;
    }
    if (resetJunction)
        childLineDrop = 0;
    if (attachBeyond)
        AttachChildSets(this);
}

// ---- spouse boxes: forwarded to the family box

void CRtNodeSpoz::SetAttached(bool attach)
{
    if (owner)
        owner->SetAttached(attach);
}

bool CRtNodeSpoz::IsAttached() const
{
    return !owner || owner->IsAttached();
}

void CRtNodeSpoz::SetRowAligned(bool align)
{
    if (owner)
        owner->SetRowAligned(align);
}

bool CRtNodeSpoz::IsRowAligned() const
{
    return !owner || owner->IsRowAligned();
}
