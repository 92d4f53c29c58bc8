// Row attachment and alignment of ancestor, family and spouse boxes.
//
// A box's height follows its band, less its drop (RowDrop: an ancestor
// box's vertical offset, a family set's row offset). Detaching a box only
// marks it: it keeps the drop it has. Un-aligning a box freezes its current
// drop; aligning it again sets the drop to zero, so that it shares its row's
// aligned edge, and places the box below it by the rows again.

#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"

#include <algorithm>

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

bool CRtNodeAnc::WidenCouple()
{
    CRtParentPair *pair = childLink;
    if (!pair || !tree || !tree->group)
        return false;
    CRtNodeAnc *f = pair->father.get(), *m = pair->mother.get();
    if (!f || !m || !f->visible || !m->visible || (this != f && this != m))
        return false;
    CRtNodeAnc *left = pair->MotherFirst() ? m : f;
    CRtNodeAnc *right = left == f ? m : f;
    CRtNodeAnc *partner = this == f ? m : f;
    const int gap = tree->group->Options().Dim(kDimSpouseGap);
    const int free = (right->rect.left - right->extents.left) - (left->rect.right + left->extents.right) - gap;
    const int held = std::max(0, extraSpacing) + std::max(0, partner->extraSpacing);
    bool changed = false;
    if (free > held) {
        extraSpacing = free / 2;
        partner->extraSpacing = free - free / 2;
        changed = true;
    }
    if (!pair->Widened()) {
        pair->flags |= CRtParentPair::kWidened;
        changed = true;
    }
    if (changed)
        tree->boxesChanged = true;
    return changed;
}

// ---- whole trees

bool CRtTree::DetachRows()
{
    if (!rowsFollowBands)
        return false;
    int top = group ? group->originY : 0;
    if (group)
        if (const CRtBand *b = group->Band(baseGeneration, group->SubKeyOf(*this)))
            top = b->PinEdge();
    bandOffset = (group ? group->originY : 0) - top;
    rowsFollowBands = false;
    boxesChanged = true;
    return true;
}

bool CRtTree::AttachRows(bool resetOffset)
{
    const bool changed = !rowsFollowBands || bandOffset != 0 || (resetOffset && rootRowOffset != 0);
    rowsFollowBands = true;
    bandOffset = 0;
    if (resetOffset)
        rootRowOffset = 0;
    if (changed)
        boxesChanged = true;
    return changed;
}

// ---- family boxes

void CRtNodeFam::SetAttached(bool attach)
{
    if (!set)
        return;
    set->SetFlags(kSetOwnOffset, !attach);
    // A box of the root row takes the tree's rows back to their bands.
    if (attach && !set->parentBox)
        tree->AttachRows(false);
}

bool CRtNodeFam::IsAttached() const
{
    if (!set)
        return true;
    if (set->flags & kSetOwnOffset)
        return false;
    return set->parentBox || tree->rowsFollowBands;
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
    else
        tree->AttachRows(true);   // the root row back at its band's edge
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
            tree->AttachRows(false);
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
