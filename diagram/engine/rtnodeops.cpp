// The structure of a built diagram as the window walks it: parent, child and
// partner boxes, attachment queries, hiding boxes and moving a person's
// families or spouses within their set.

#include "diagram/engine/rttree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>

namespace {

bool SeparateSpouseLayout(const CTreeOpts &o)
{
    return o.spouseOption == 2 && !o.useDuplicatesWithSpouses;
}

// A sibling tree: a sub-tree that hangs from an ancestor as its siblings.
bool IsSiblingTree(const CRtTree &t)
{
    return t.anchor && !t.otherFamilies;
}

bool IsFirstSetOfSiblingTree(const CRtSet &s)
{
    return !s.parentBox && IsSiblingTree(*s.tree) && !s.tree->sets.empty() && s.tree->sets.front().get() == &s;
}

// After the order or the current box of a set changed: which side each
// spouse box stands on, and whether the order is still the records'.
void RtSettleSetOrder(CRtSet &s)
{
    const CTreeOpts &o = s.tree->group->Options();
    const bool first = IsFirstSetOfSiblingTree(s);
    bool currentBefore = false;
    for (const auto &b : s.boxes) {
        b->spouseRight = b->current || !SeparateSpouseLayout(o) || first ? s.side : currentBefore;
        currentBefore = currentBefore || b->current;
    }
    const bool user = !s.FamiliesMatchRecords();
    s.SetFlags(kSetUserOrder | kSetOutOfOrder, user);
    s.tree->boxesChanged = true;
}

size_t IndexIn(const CRtSet &s, const CRtNodeFam *box)
{
    for (size_t i = 0; i < s.boxes.size(); ++i)
        if (s.boxes[i].get() == box)
            return i;
    return s.boxes.size();
}

// Puts `box` directly before `before` in the set's chain.
void PlaceBefore(CRtSet &s, CRtNodeFam *box, CRtNodeFam *before)
{
    const size_t from = IndexIn(s, box);
    if (from == s.boxes.size() || box == before)
        return;
    std::unique_ptr<CRtNodeFam> held = std::move(s.boxes[from]);
    s.boxes.erase(s.boxes.begin() + std::ptrdiff_t(from));
    const size_t to = IndexIn(s, before);
    s.boxes.insert(s.boxes.begin() + std::ptrdiff_t(std::min(to, s.boxes.size())), std::move(held));
}

// The current mark goes to whichever of the two boxes did not have it.
void ExchangeCurrent(CRtSet &s, CRtNodeFam *a, CRtNodeFam *b)
{
    if (a->current)
        s.SwapCurrentBox(b);
    else if (b->current)
        s.SwapCurrentBox(a);
}

} // namespace

bool CRtNode::IsTopAligned() const
{
    const CRtTreeGroup *g = tree ? tree->group : nullptr;
    if (!g)
        return true;
    return GetBoxKind() == kBoxAncestor ? g->ancestorAligned : g->descendantAligned;
}

// ---------------------------------------------------------------------------
// Sets

CRtNodeFam *CRtSet::GetFirstShownChild() const
{
    for (const auto &b : boxes)
        if (b->ShownOrSpouseShown())
            return b.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Ancestor boxes

CRtNode *CRtNodeAnc::GetFirstParentBox() const
{
    if (expansion != kExpShown)
        return nullptr;
    if (parents.father && parents.father->visible)
        return parents.father.get();
    if (parents.mother && parents.mother->visible)
        return parents.mother.get();
    if (siblingTree) {
        if (siblingTree->rootBox && siblingTree->rootBox->visible)
            return siblingTree->rootBox;
        if (const CRtSet *s = siblingTree->FirstShownSet())
            if (CRtNodeFam *f = s->GetFirstShownChild())
                return f->visible ? static_cast<CRtNode *>(f) : f->spouse.get();
        for (CRtNodeAnc *p : {siblingTree->parents.father.get(), siblingTree->parents.mother.get()})
            if (p && p->visible)
                return p;
    }
    return nullptr;
}

CRtNode *CRtNodeAnc::GetChildBox() const
{
    if (!childLink)
        return nullptr;
    if (childLink != &tree->parents)
        return childLink->owner;
    // A parent of the tree's root row.
    if (tree->rootBox && tree->rootBox->visible)
        return tree->rootBox;
    if (const CRtSet *s = tree->FirstShownSet())
        if (CRtNodeFam *f = s->GetFirstShownChild())
            return f->visible ? static_cast<CRtNode *>(f) : f->spouse.get();
    return tree->anchor;
}

CFamRec *CRtNodeAnc::GetLinkFamily() const
{
    return childLink ? childLink->family : nullptr;
}

CRtNode *CRtNodeAnc::GetPartnerBox() const
{
    if (!childLink)
        return nullptr;
    return childLink->father.get() == this ? static_cast<CRtNode *>(childLink->mother.get())
                                            : static_cast<CRtNode *>(childLink->father.get());
}

bool CRtNodeAnc::CanAttach() const
{
    if (flags & kBoxNotAttached)
        return false;
    if (childLink && childLink != &tree->parents && childLink->owner)
        return childLink->owner->CanAttach();
    return tree->parentsFollow;
}

CRtNode *CRtNodeAnc::GetDuplicateAnchorBox(int *kind)
{
    *kind = kBoxAncestor;
    if (childLink && childLink->mother.get() == this && childLink->father && childLink->father->visible)
        return childLink->father.get();
    return this;
}

bool CRtNodeAnc::Hide(bool hide, bool keep)
{
    if (hide && tree->rootBox == this)
        return false;
    ChangeFlags(kBoxHiddenBox, hide);
    if (!hide)
        return true;
    if (expansion == kExpShown)
        ExpandParents(false);
    if (!keep)
        SetShown(false);
    // The child can no longer show parents that are all hidden.
    if (childLink && childLink->owner && childLink->owner->GetBoxKind() == kBoxAncestor) {
        auto *child = static_cast<CRtNodeAnc *>(childLink->owner);
        if (child->expansion == kExpShown && !child->CanExpand())
            child->expansion = kExpHidden;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Family boxes

CRtNodeFam *CRtNodeFam::GetNextShownSibling() const
{
    bool after = false;
    for (const auto &b : set->boxes) {
        if (after && b->ShownOrSpouseShown())
            return b.get();
        after = after || b.get() == this;
    }
    return nullptr;
}

CRtNodeFam *CRtNodeFam::GetPreviousShownSibling() const
{
    CRtNodeFam *prev = nullptr;
    for (const auto &b : set->boxes) {
        if (b.get() == this)
            return prev;
        if (b->ShownOrSpouseShown())
            prev = b.get();
    }
    return nullptr;
}

CRtNode *CRtNodeFam::GetFirstParentBox() const
{
    if (CRtNodeFam *owner = set->parentBox) {
        if (owner->visible)
            return owner;
        return owner->SpouseShown() ? owner->spouse.get() : nullptr;
    }
    for (CRtNodeAnc *p : {tree->parents.father.get(), tree->parents.mother.get()})
        if (p && p->visible)
            return p;
    return nullptr;
}

CRtNode *CRtNodeFam::GetChildBox() const
{
    if (ChildrenShown()) {
        CRtNode *pick = nullptr;
        for (const auto &c : childSets) {
            if (!c->IsVisible())
                continue;
            CRtNodeFam *f = c->GetFirstShownChild();
            if (!f)
                continue;
            CRtNode *b = f->visible ? static_cast<CRtNode *>(f) : f->spouse.get();
            if (!pick || b->rect.left <= rect.left)
                pick = b;
            if (b->rect.left > rect.left)
                break;
        }
        if (pick)
            return pick;
    }
    if (tree->rootBox == this)
        return tree->anchor;
    const CRtNodeFam *next = GetNextShownSibling();
    return next ? next->GetChildBox() : nullptr;
}

CRtNode *CRtNodeFam::GetPartnerBox() const
{
    return spouse.get();
}

bool CRtNodeFam::CanAttach() const
{
    if (set->flags & kSetOwnOffset)
        return false;
    return set->parentBox ? set->parentBox->CanAttach() : tree->rowsFollowBands;
}

bool CRtNodeFam::MoveBefore()
{
    CRtNodeFam *prev = GetPreviousShownSibling();
    if (!prev)
        return false;
    PlaceBefore(*set, this, prev);
    RtSettleSetOrder(*set);
    return true;
}

bool CRtNodeFam::MoveEarlier()
{
    const CTreeOpts &o = tree->group->Options();
    if (!SeparateSpouseLayout(o))
        return MoveBefore();
    // One box per person: the spouses move instead.
    if (SpouseShown() && !spouseRight)
        return spouse->MoveLater();
    CRtNodeFam *prev = GetPreviousShownSibling();
    return prev && prev->spouse ? prev->spouse->MoveLater() : false;
}

bool CRtNodeFam::MoveLater()
{
    const CTreeOpts &o = tree->group->Options();
    if (!SeparateSpouseLayout(o)) {
        CRtNodeFam *next = GetNextShownSibling();
        return next && next->MoveBefore();
    }
    if (SpouseShown() && spouseRight)
        return spouse->MoveEarlier();
    CRtNodeFam *next = GetNextShownSibling();
    return next && next->spouse ? next->spouse->MoveEarlier() : false;
}

void CRtNodeFam::CanMoveSibling(bool *earlier, bool *later) const
{
    *earlier = *later = false;
    const auto *list = set->parentBox ? &set->parentBox->childSets : &tree->sets;
    bool seen = false;
    for (const auto &s : *list) {
        const bool counts = s->IsVisible() || (s->flags & kSetAnchor);
        if (s.get() == set) {
            seen = true;
            continue;
        }
        if (counts && !seen)
            *earlier = true;
        if (counts && seen)
            *later = true;
    }
}

void CRtNodeFam::CanMoveSpouse(bool *earlier, bool *later) const
{
    *earlier = *later = false;
    const CTreeOpts &o = tree->group->Options();
    if (o.spouseOption == 0)
        return;
    *earlier = GetPreviousShownSibling() != nullptr;
    *later = GetNextShownSibling() != nullptr;
    if (SeparateSpouseLayout(o) && current && SpouseShown()) {
        // A lone current family can still take its spouses to the other side.
        *earlier = *earlier || set->side;
        *later = *later || !set->side;
    }
}

bool CRtNodeFam::Hide(bool hide, bool keep)
{
    if (hide && tree->rootBox == this)
        return false;
    ChangeFlags(kBoxHiddenBox, hide);
    const bool firstOfSibling = generation == 0 && IsFirstSetOfSiblingTree(*set);
    if (spouse && (!current || firstOfSibling))
        spouse->ChangeFlags(kBoxHiddenBox, hide);
    if (!hide)
        return true;
    if (expansion == kExpShown)
        SetChildrenShown(false);
    if (!keep) {
        visible = false;
        if (spouse)
            spouse->visible = false;
        if (current)
            set->SetVisible(false);
    }
    if (CRtNodeFam *owner = set->parentBox) {
        if (owner->expansion == kExpShown) {
            bool any = false;
            for (const auto &c : owner->childSets) {
                const CRtNodeFam *cb = c->GetCurrentBox();
                any = any || (cb && !(cb->flags & kBoxHiddenBox));
            }
            if (!any)
                owner->expansion = kExpHidden;
        }
    } else if (!IsSiblingTree(*tree) && tree->anchor) {
        bool any = false;
        for (const auto &s : tree->sets) {
            const CRtNodeFam *cb = s->GetCurrentBox();
            any = any || (cb && !(cb->flags & kBoxHiddenBox));
        }
        for (const CRtNodeAnc *p : {tree->parents.father.get(), tree->parents.mother.get()})
            any = any || (p && !(p->flags & kBoxHiddenBox));
        if (!any)
            tree->anchor->expansion = kExpHidden;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Spouse boxes

CRtNode *CRtNodeSpoz::GetOwnerBox()
{
    return owner;
}

CRtNode *CRtNodeSpoz::GetFirstParentBox() const
{
    return owner ? owner->GetFirstParentBox() : nullptr;
}

CRtNode *CRtNodeSpoz::GetChildBox() const
{
    return owner ? owner->GetChildBox() : nullptr;
}

CFamRec *CRtNodeSpoz::GetLinkFamily() const
{
    return owner ? owner->family : nullptr;
}

CRtNode *CRtNodeSpoz::GetPartnerBox() const
{
    return owner;
}

bool CRtNodeSpoz::CanAttach() const
{
    return owner && owner->CanAttach();
}

CRtNode *CRtNodeSpoz::GetDuplicateAnchorBox(int *kind)
{
    if (owner && owner->visible) {
        *kind = kBoxFamily;
        return owner;
    }
    *kind = kBoxSpouse;
    return this;
}

bool CRtNodeSpoz::Hide(bool hide, bool keep)
{
    return owner && owner->Hide(hide, keep);
}

// Moving a spouse earlier takes its family box before the previous shown
// one (or, one box per person, may only change the side the spouses stand
// on, or make this family the current one).
bool CRtNodeSpoz::Move(bool earlier)
{
    if (!owner)
        return false;
    const CTreeOpts &o = tree->group->Options();
    if (o.spouseOption == 0)
        return false;
    CRtSet &s = *owner->set;
    CRtNodeFam *f = owner;
    // The side the spouses leave when the current family moves this way.
    const bool leavingSide = earlier ? s.side : !s.side;
    if (SeparateSpouseLayout(o) && f->current && leavingSide && !IsFirstSetOfSiblingTree(s)) {
        s.side = !s.side;
        RtSettleSetOrder(s);
        return true;
    }
    CRtNodeFam *other = earlier ? f->GetPreviousShownSibling() : f->GetNextShownSibling();
    if (!other)
        return false;
    auto move = [&] {
        if (earlier)
            PlaceBefore(s, f, other);
        else
            PlaceBefore(s, other, f);
        ExchangeCurrent(s, f, other);
    };
    if (IsFirstSetOfSiblingTree(s)) {
        move();
    } else if (!other->current || (earlier ? s.side : !s.side)) {
        move();
    } else {
        // The neighbour is current and its spouses stand on this side: this
        // family becomes the current one where it stands.
        s.SwapCurrentBox(f);
    }
    RtSettleSetOrder(s);
    return true;
}
