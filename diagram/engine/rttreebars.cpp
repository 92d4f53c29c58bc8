// The bars of whole trees: where they stand, what they span, and the
// hand-made rise a drag gives them.

#include "diagram/engine/rttreebars.h"

#include <algorithm>
#include <climits>

namespace {

// The root-row boxes that hang from the tree's parents: the current box of
// every shown top set, and the anchor of a sibling sub-tree.
std::vector<const CRtNode *> HangingBoxes(const CRtTree &t)
{
    std::vector<const CRtNode *> out;
    for (const auto &s : t.sets) {
        const CRtNodeFam *cb = s->GetCurrentBox();
        if (cb && cb->visible && s->IsVisible())
            out.push_back(cb);
    }
    if (t.anchor && !t.otherFamilies && t.anchor->visible)
        out.push_back(t.anchor);
    return out;
}

} // namespace

int RtTreeBarBase(const CRtTree &t)
{
    if (!t.group)
        return 0;
    const CRtBand *b = t.group->Band(t.baseGeneration, t.group->SubKeyOf(t));
    // The root row's band top, less the distance the tree's rows stand
    // below it (lowered by hand, or detached and left where they were).
    return b ? b->top - t.rowsShift : 0;
}

int RtTreeBarRoom(const CRtTree &t)
{
    int lowest = INT_MAX;
    for (const CRtNodeAnc *p : {t.parents.father.get(), t.parents.mother.get()})
        if (p && p->visible)
            lowest = std::min(lowest, p->rect.bottom);
    if (lowest == INT_MAX)
        return 0;
    return std::max(0, lowest - RtTreeBarBase(t));
}

int RtTreeBarRise(const CRtTree &t)
{
    return std::clamp(t.parentsOffsetY, 0, RtTreeBarRoom(t));
}

bool RtTreeBarOf(const CRtTree &t, RtTreeBar *bar)
{
    if (!t.parents.HasVisible())
        return false;
    const std::vector<const CRtNode *> hanging = HangingBoxes(t);
    if (hanging.empty())
        return false;
    int lo = t.parents.CoupleX(), hi = lo;
    // The parents' lines come down to the bar too: a lone child hanging
    // between them still has the whole bar to be grabbed by.
    for (const CRtNodeAnc *p : {t.parents.father.get(), t.parents.mother.get()})
        if (p && p->visible) {
            lo = std::min(lo, p->rect.CentreX());
            hi = std::max(hi, p->rect.CentreX());
        }
    for (const CRtNode *n : hanging) {
        lo = std::min(lo, n->rect.CentreX());
        hi = std::max(hi, n->rect.CentreX());
    }
    bar->tree = const_cast<CRtTree *>(&t);
    bar->code = t.anchor && !t.otherFamilies ? kHitSubTreeBar : kHitTreeBar;
    bar->y = RtTreeBarBase(t) + RtTreeBarRise(t);
    bar->x0 = lo;
    bar->x1 = hi;
    return true;
}

std::vector<RtTreeBar> RtTreeBars(const CRtTreeGroup &g)
{
    std::vector<RtTreeBar> out;
    for (const CRtTree *t : g.treeList) {
        RtTreeBar bar;
        if (RtTreeBarOf(*t, &bar))
            out.push_back(bar);
    }
    return out;
}

bool RtSetTreeBarRise(CRtTree &t, int rise, bool detach)
{
    rise = std::clamp(rise, 0, RtTreeBarRoom(t));
    if (detach)
        t.parentsFollow = false;
    if (rise == t.parentsOffsetY)
        return false;
    t.parentsOffsetY = rise;
    t.boxesChanged = true;
    return true;
}

bool RtHeadsSubTree(const CRtNode &box)
{
    if (box.GetBoxKind() != kBoxAncestor)
        return false;
    const CRtTree *sub = static_cast<const CRtNodeAnc &>(box).siblingTree.get();
    return sub && !sub->otherFamilies;
}

int RtResetSubTreeBars(const std::vector<CRtNode *> &boxes)
{
    int changed = 0;
    for (CRtNode *n : boxes) {
        if (!n || !RtHeadsSubTree(*n))
            continue;
        auto *a = static_cast<CRtNodeAnc *>(n);
        CRtTree &sub = *a->siblingTree;
        bool moved = sub.parentsOffsetY != 0 || !sub.parentsFollow || a->junctionHeight != 0
                     || (a->flags & kBoxBarMoved);
        sub.parentsOffsetY = 0;
        sub.parentsFollow = true;
        // Rows lowered with the bar come back with it.
        moved = sub.AttachRows(true) || moved;
        a->junctionHeight = 0;
        a->ChangeFlags(kBoxBarMoved, false);
        if (moved) {
            sub.boxesChanged = true;
            ++changed;
        }
    }
    return changed;
}
