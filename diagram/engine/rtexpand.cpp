// Expanding and collapsing: a family box shows or hides its children, an
// ancestor box its parents (or, in an all-relatives diagram, its sibling
// sub-tree). Built boxes are kept when hidden, so showing them again restores
// what the user had; boxes beyond the built generations are built one
// generation at a time.

#include "diagram/engine/rttree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Family boxes

bool CRtNodeFam::CanExpand() const
{
    if (childSets.empty() || tree->group->showHiddenBoxes)
        return true;
    for (const auto &c : childSets) {
        const CRtNodeFam *cb = c->GetCurrentBox();
        if (cb && !(cb->flags & kBoxHiddenBox))
            return true;
    }
    return false;
}

RtAddChildRefusal CRtNodeFam::CanAddChild() const
{
    if (expansion == kExpHidden)
        return kAddChildHidden;
    // With children shown the new one joins them, whatever the options.
    if (expansion == kExpNone && beyondGenerations)
        return kAddChildBeyondOptions;
    return kAddChildAllowed;
}

bool CRtNodeFam::SetChildrenShown(bool show)
{
    try {
        if (!show) {
            for (const auto &c : childSets)
                c->SetVisible(false);
            expansion = childSets.empty() ? kExpNone : kExpHidden;
            return true;
        }
        if (childSets.empty()) {
            AddChildSets(1);
            return true;
        }
        expansion = kExpShown;
        for (const auto &c : childSets)
            c->SetVisible(ShownOrSpouseShown());
        return true;
    } catch (...) {
        return false;
    }
}

bool CRtNodeFam::ToggleExpansion()
{
    if (expansion == kExpNone || (expansion == kExpHidden && !CanExpand()))
        return false;
    const bool ok = SetChildrenShown(expansion != kExpShown);
    tree->rows.Build(*tree);
    return ok;
}

void CRtSet::ApplyExpansion(bool expand)
{
    bool down;
    if (parentBox) {
        down = parentBox->ShownOrSpouseShown() && parentBox->expansion == kExpShown;
    } else if (!tree->anchor) {
        down = true;
    } else if (!tree->anchor->visible) {
        down = false;
    } else {
        down = tree->otherFamilies || tree->anchor->expansion == kExpShown;
    }
    for (const auto &b : boxes) {
        if (expand || !(b->flags & kBoxHiddenBox)) {
            b->visible = down && !(b->flags & kBoxHiddenBox);
            if (b->spouse)
                b->spouse->visible = down && !(b->spouse->flags & kBoxHiddenBox);
        }
        for (const auto &c : b->childSets)
            c->ApplyExpansion(expand);
    }
}

// ---------------------------------------------------------------------------
// Ancestor boxes

namespace {

void SetTreeShown(CRtTree &t, bool shown)
{
    for (const auto &s : t.sets) {
        if (!shown) {
            s->SetVisible(false);
            continue;
        }
        const bool anchorSet = (s->flags & kSetAnchor) != 0;
        const bool showHidden = t.group->showHiddenBoxes;
        for (const auto &b : s->boxes) {
            b->visible = (!(b->flags & kBoxHiddenBox) || showHidden) && (!anchorSet || b.get() == t.rootBox);
            if (b->spouse)
                b->spouse->visible = !(b->spouse->flags & kBoxHiddenBox) || showHidden;
            for (const auto &c : b->childSets)
                c->SetVisible(b->expansion == kExpShown && b->ShownOrSpouseShown());
        }
        if (!t.otherFamilies)
            s->ApplyExpansion(false);
    }
    for (CRtNodeAnc *p : {t.parents.father.get(), t.parents.mother.get()})
        if (p)
            p->SetShown(shown);
}

} // namespace

bool CRtNodeAnc::CanExpand() const
{
    if (tree->group->showHiddenBoxes)
        return true;
    if (!siblingTree) {
        const CRtNodeAnc *f = parents.father.get();
        const CRtNodeAnc *m = parents.mother.get();
        if (!f && !m)
            return true;
        return !((!f || (f->flags & kBoxHiddenBox)) && (!m || (m->flags & kBoxHiddenBox)));
    }
    for (const auto &s : siblingTree->sets) {
        const CRtNodeFam *c = s->GetCurrentBox();
        if (c && !(c->flags & kBoxHiddenBox))
            return true;
    }
    const CRtNodeAnc *f = siblingTree->parents.father.get();
    const CRtNodeAnc *m = siblingTree->parents.mother.get();
    return (f && !(f->flags & kBoxHiddenBox)) || (m && !(m->flags & kBoxHiddenBox));
}

void CRtNodeAnc::SetShown(bool shown)
{
    visible = shown && (!(flags & kBoxHiddenBox) || tree->group->showHiddenBoxes);
    const bool above = visible && expansion == kExpShown;
    if (parents.father)
        parents.father->SetShown(above);
    if (parents.mother)
        parents.mother->SetShown(above);
    if (siblingTree)
        SetTreeShown(*siblingTree, above);
    if (otherFamiliesTree)
        SetTreeShown(*otherFamiliesTree, visible);
}

bool CRtNodeAnc::ExpandParents(bool show)
{
    try {
        if (!show) {
            expansion = kExpHidden;
            SetShown(visible);
            return true;
        }
        if (siblingTree || parents.father || parents.mother) {
            expansion = kExpShown;
            SetShown(visible);
            return true;
        }
        CRtTreeGroup &g = *tree->group;
        CFamRec *pf = g.Options().dnaMode ? g.GetParentFamily(person) : person->GetNextParentFamily(nullptr);
        CIndRec *fa = nullptr;
        CIndRec *mo = nullptr;
        if (pf)
            pf->GetPartners(&fa, &mo);
        if (g.kind == kKindAllRelatives) {
            if (!pf) {
                expansion = kExpNone;
                return true;
            }
            auto sub = std::make_unique<CRtTree>(&g, this);
            const bool isMother = childLink && childLink->mother.get() == this;
            auto &list = g.treeList;
            auto it = std::find(list.begin(), list.end(), tree);
            list.insert(it == list.end() ? list.end() : (isMother ? it + 1 : it), sub.get());
            struct Opening
            {
                CRtTreeGroup &group;
                explicit Opening(CRtTreeGroup &g) : group(g) { group.openingBranch = true; }
                ~Opening() { group.openingBranch = false; }
            } opening(g);
            if (!sub->BuildSiblingTree(person, childLink ? childLink->family : nullptr, 1, 1,
                                       tree->baseGeneration + generation, true, isMother))
                return false;
            siblingTree = std::move(sub);
            expansion = kExpShown;
            return true;
        }
        if (!fa && !mo) {
            expansion = kExpNone;
            return true;
        }
        expansion = kExpShown;
        if (fa) {
            parents.father = std::make_unique<CRtNodeAnc>(tree, generation + 1);
            parents.father->Build(&parents, fa, pf, 0, 0);
        }
        if (mo) {
            parents.mother = std::make_unique<CRtNodeAnc>(tree, generation + 1);
            parents.mother->Build(&parents, mo, pf, 0, 0);
        }
        return true;
    } catch (...) {
        parents.father.reset();
        parents.mother.reset();
        expansion = kExpHidden;
        return false;
    }
}

bool CRtNodeAnc::ToggleExpansion()
{
    if (expansion == kExpNone || (expansion == kExpHidden && !CanExpand()))
        return false;
    const bool ok = ExpandParents(expansion != kExpShown);
    tree->rows.Build(*tree);
    return ok;
}
