// Refreshing a built diagram in place after record edits: root records,
// parents, top sets, family boxes and child sets are brought in step with the
// records. Boxes that still show their records are kept with their expansion,
// hidden, selected and moved states; boxes whose records went are destroyed;
// new people and families come as closed boxes.

#include "diagram/engine/rttree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>

namespace {

bool RecordGone(const CIndRec *r)
{
    return !r || r->IsDeleted();
}

bool RecordGone(const CFamRec *r)
{
    return !r || r->IsDeleted();
}

std::vector<CIndRec *> RecordChildren(const CFamRec *family)
{
    std::vector<CIndRec *> out;
    if (family)
        for (CIndRec *c : family->GetChildren())
            out.push_back(c);
    return out;
}

// Every child of a person in every family (a family box without a family).
std::vector<CIndRec *> AllRecordChildren(const CIndRec *person)
{
    std::vector<CIndRec *> out;
    CFamRec *fam = nullptr;
    for (CIndRec *c = person->GetNextChild(&fam, nullptr); c; c = person->GetNextChild(&fam, c))
        out.push_back(c);
    return out;
}

// Brings a list of sets in step with the people it should show, in record
// order: a set found further on moves up, a missing person gets a new closed
// set, sets past the last person go. True when anything changed.
bool SyncSetsInOrder(std::vector<std::unique_ptr<CRtSet>> &sets, const std::vector<CIndRec *> &people,
                     const std::function<std::unique_ptr<CRtSet>(CIndRec *)> &make)
{
    bool changed = false;
    size_t pos = 0;
    for (CIndRec *person : people) {
        size_t found = pos;
        while (found < sets.size() && sets[found]->person != person)
            ++found;
        if (found == sets.size()) {
            sets.insert(sets.begin() + std::ptrdiff_t(pos), make(person));
            changed = true;
        } else if (found != pos) {
            auto moving = std::move(sets[found]);
            sets.erase(sets.begin() + std::ptrdiff_t(found));
            sets.insert(sets.begin() + std::ptrdiff_t(pos), std::move(moving));
            changed = true;
        }
        ++pos;
    }
    if (pos < sets.size()) {
        sets.erase(sets.begin() + std::ptrdiff_t(pos), sets.end());
        changed = true;
    }
    return changed;
}

// The same keeping the user's order: sets of people still there stay where
// they are, new people are appended.
bool SyncSetsKeepingOrder(std::vector<std::unique_ptr<CRtSet>> &sets, const std::vector<CIndRec *> &people,
                          const std::function<std::unique_ptr<CRtSet>(CIndRec *)> &make)
{
    bool changed = false;
    for (auto &s : sets)
        s->SetFlags(kSetFound, false);
    for (CIndRec *person : people) {
        auto it = std::find_if(sets.begin(), sets.end(), [&](const auto &s) {
            return s->person == person && !(s->flags & kSetFound);
        });
        if (it == sets.end()) {
            sets.push_back(make(person));
            sets.back()->SetFlags(kSetFound, true);
            changed = true;
        } else {
            (*it)->SetFlags(kSetFound, true);
        }
    }
    const size_t before = sets.size();
    std::erase_if(sets, [](const auto &s) { return !(s->flags & kSetFound); });
    for (auto &s : sets)
        s->SetFlags(kSetFound, false);
    return changed || sets.size() != before;
}

// Whether an ancestor box may stay for `partner` reached through `family`.
bool KeepAncestor(const CRtNodeAnc *box, const CIndRec *partner, const CRtParentPair &pair, const CFamRec *family)
{
    return box && partner && box->person == partner && !RecordGone(box->person) && !RecordGone(pair.family)
           && pair.family == family;
}

// Brings a parents pair in step with a family's partners; true when a box
// was made or destroyed. `rootBits` gives new boxes the root flag.
bool RefreshPair(CRtTree &tree, CRtParentPair &pair, CFamRec *family, int generation, bool rootBits)
{
    CIndRec *fa = nullptr;
    CIndRec *mo = nullptr;
    if (!RecordGone(family))
        family->GetPartners(&fa, &mo);
    else
        family = nullptr;
    bool changed = false;
    bool made = false;
    auto one = [&](std::unique_ptr<CRtNodeAnc> &slot, CIndRec *partner) {
        if (slot && !KeepAncestor(slot.get(), partner, pair, family)) {
            slot.reset();
            changed = true;
        }
        if (slot) {
            slot->Refresh();
            return;
        }
        if (!partner)
            return;
        slot = std::make_unique<CRtNodeAnc>(&tree, generation);
        slot->Build(&pair, partner, family, 0, 0);
        if (rootBits)
            slot->ChangeFlags(kBoxRoot, true);
        changed = made = true;
    };
    // A changed family drops both boxes before new ones are made for it.
    if (pair.family != family) {
        if (pair.father || pair.mother)
            changed = true;
        pair.father.reset();
        pair.mother.reset();
    }
    pair.family = family;
    one(pair.father, fa);
    one(pair.mother, mo);
    Q_UNUSED(made);
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------
// Boxes

void CRtNodeAnc::Refresh()
{
    CRtTreeGroup &group = *tree->group;
    if (tree->group->refreshFailed || RecordGone(person))
        return;
    Measure();
    CFamRec *pf = group.GetParentFamily(person);
    if (RecordGone(pf))
        pf = nullptr;
    CIndRec *fa = nullptr;
    CIndRec *mo = nullptr;
    if (pf)
        pf->GetPartners(&fa, &mo);
    if (group.kind == kKindAllRelatives) {
        if (otherFamiliesTree)
            otherFamiliesTree->Refresh();
        if (siblingTree) {
            if (siblingTree->rootFamily != pf && pf) {
                siblingTree->rootFamily = pf;
            }
            siblingTree->Refresh();
        } else if (expansion != kExpShown) {
            const bool usable = pf && (fa || mo || RecordChildren(pf).size() > 1);
            expansion = usable ? kExpHidden : kExpNone;
        }
        return;
    }
    if (parents.father || parents.mother) {
        if (RefreshPair(*tree, parents, pf, generation + 1, false))
            tree->boxesChanged = true;
        if (!parents.father && !parents.mother)
            expansion = kExpNone;
        else if (expansion == kExpNone)
            expansion = kExpHidden;
    } else {
        expansion = pf && (fa || mo) ? kExpHidden : kExpNone;
    }
}

void CRtNodeFam::Refresh()
{
    if (tree->group->refreshFailed)
        return;
    CIndRec *person = Person();
    Measure();
    // The spouse box as a build would make it: in spouse-box display (or in
    // an other-families tree) for a family with a partner, or without one
    // when the person's several marriages each stand in their own box.
    const CTreeOpts &o = tree->group->Options();
    CIndRec *partner = family && !RecordGone(person) ? person->GetSpouseInFamily(family) : nullptr;
    const bool force = tree->otherFamilies && set && !set->parentBox;
    const bool spouseBoxes = force || o.spouseOption == 2;
    const bool dups = !force && o.useDuplicatesWithSpouses;
    const bool several = force || (set && set->boxes.size() > 1);
    const bool wanted = family && spouseBoxes && (partner || (!dups && several));
    if (spouse && !wanted) {
        spouse.reset();
        tree->boxesChanged = true;
    } else if (!spouse && wanted) {
        spouse = std::make_unique<CRtNodeSpoz>(tree, generation, this, partner);
        spouse->visible = set ? set->IsVisible() : visible;
        tree->boxesChanged = true;
    }
    if (spouse) {
        if (spouse->spouse != partner) {
            spouse->spouse = partner;
            tree->boxesChanged = true;
        }
        spouse->Measure();
    }
    // A proxy's children belong to the main line.
    if (RecordGone(person) || (set && (set->flags & kSetAnchor)))
        return;
    const std::vector<CIndRec *> children = family ? RecordChildren(family) : AllRecordChildren(person);
    if (children.empty()) {
        if (!childSets.empty())
            tree->boxesChanged = true;
        childSets.clear();
        expansion = kExpNone;
        return;
    }
    if (childSets.empty()) {
        // Never opened (or opened on nothing): a button to open it.
        if (expansion != kExpHidden)
            tree->boxesChanged = true;
        expansion = kExpHidden;
        return;
    }
    const bool vis = ShownOrSpouseShown() && expansion == kExpShown;
    const int gen = generation - 1;
    auto make = [&](CIndRec *child) { return RtBuildClosedSet(*tree, this, child, vis, gen); };
    // Children the user put in another order in the diagram keep it.
    const bool keepOrder = flags & 0x40;
    if (keepOrder ? SyncSetsKeepingOrder(childSets, children, make) : SyncSetsInOrder(childSets, children, make))
        tree->boxesChanged = true;
    if (expansion == kExpNone)
        expansion = kExpShown;
}

// ---------------------------------------------------------------------------
// Sets

void CRtSet::SyncFamilies(CFamRec *skip)
{
    CRtTreeGroup &group = *tree->group;
    if (group.refreshFailed)
        return;
    const CTreeOpts &o = group.Options();
    bool changed = false;
    try {
        const bool compare = skip || (o.spouseOption != 0 && group.kind != kKindAncestors);
        if (compare && !RecordGone(person)) {
            std::vector<CFamRec *> fams;
            for (CFamRec *f = person->GetNextSpouseFamily(nullptr); f; f = person->GetNextSpouseFamily(f))
                if (f != skip && !f->IsDeleted())
                    fams.push_back(f);
            const bool vis = IsVisible();
            const bool several = fams.size() > 1 || skip;
            const bool force = skip != nullptr;
            const int gen = boxes.empty() ? (parentBox ? parentBox->generation - 1 : 0) : boxes.front()->generation;
            auto newBox = [&](CFamRec *f, bool current, bool afterCurrent) {
                auto box = std::make_unique<CRtNodeFam>(tree, gen);
                RtInitFamilyBox(*this, *box, vis, current, f, several, force, afterCurrent);
                return box;
            };
            if (!fams.empty() && !boxes.empty() && !boxes.front()->family) {
                boxes.front()->family = fams.front();
                changed = true;
            }
            if (!fams.empty() || (!boxes.empty() && boxes.front()->family)) {
                const size_t before = boxes.size();
                std::erase_if(boxes, [](const auto &b) { return b->family && b->family->IsDeleted(); });
                changed = changed || boxes.size() != before;
            }
            if (flags & kSetUserOrder) {
                std::vector<bool> found(boxes.size(), false);
                for (CFamRec *f : fams) {
                    auto it = std::find_if(boxes.begin(), boxes.end(), [&](const auto &b) { return b->family == f; });
                    if (it != boxes.end()) {
                        found[size_t(it - boxes.begin())] = true;
                    } else {
                        boxes.push_back(newBox(f, false, true));
                        found.push_back(true);
                        changed = true;
                    }
                }
                for (size_t i = boxes.size(); i-- > 0;)
                    if (!found[i]) {
                        boxes.erase(boxes.begin() + std::ptrdiff_t(i));
                        changed = true;
                    }
            } else {
                size_t pos = 0;
                for (CFamRec *f : fams) {
                    size_t at = pos;
                    while (at < boxes.size() && boxes[at]->family != f)
                        ++at;
                    if (at == boxes.size()) {
                        boxes.insert(boxes.begin() + std::ptrdiff_t(pos), newBox(f, false, pos > 0));
                        changed = true;
                    } else if (at != pos) {
                        auto moving = std::move(boxes[at]);
                        boxes.erase(boxes.begin() + std::ptrdiff_t(at));
                        boxes.insert(boxes.begin() + std::ptrdiff_t(pos), std::move(moving));
                        changed = true;
                    }
                    ++pos;
                }
                if (pos < boxes.size()) {
                    if (pos == 0) {
                        // No marriage left: the first box stays, emptied.
                        CRtNodeFam &first = *boxes.front();
                        boxes.erase(boxes.begin() + 1, boxes.end());
                        first.spouse.reset();
                        first.childSets.clear();
                        first.family = nullptr;
                        first.current = true;
                        first.expansion = kExpNone;
                    } else {
                        boxes.erase(boxes.begin() + std::ptrdiff_t(pos), boxes.end());
                    }
                    changed = true;
                }
            }
            if (boxes.empty()) {
                boxes.push_back(newBox(nullptr, true, false));
                boxes.front()->current = true;
                changed = true;
            }
            if (changed) {
                // One box stays current: the one that was, or the first.
                if (std::none_of(boxes.begin(), boxes.end(), [](const auto &b) { return b->current; }))
                    boxes.front()->current = true;
                const bool separate = o.spouseOption == 2 && !o.useDuplicatesWithSpouses && !skip;
                if (vis && !separate)
                    GetCurrentBox()->visible = true;
                if (separate) {
                    for (auto &b : boxes) {
                        const bool cur = b.get() == GetCurrentBox();
                        b->visible = cur && vis;
                        if (!cur && b->selected)
                            b->selected = false;
                        if (b->spouse && !cur) {
                            b->spouse->visible = false;
                            b->spouse->selected = false;
                        }
                    }
                }
            }
            if (skip) {
                const bool match = FamiliesMatchRecords();
                const bool wasOut = flags & kSetOutOfOrder;
                SetFlags(kSetOutOfOrder, !match);
                if (match)
                    SetFlags(kSetUserOrder, false);
                if (wasOut == match)
                    group.rebuildNeeded = true;
            }
        }
    } catch (...) {
        group.refreshFailed = true;
        return;
    }
    if (changed)
        tree->boxesChanged = true;
    for (auto &b : boxes) {
        if (group.refreshFailed)
            return;
        b->Refresh();
        for (auto &c : b->childSets) {
            if (group.refreshFailed)
                return;
            c->SyncFamilies(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Trees

CFamRec *CRtTree::ChooseParentFamily(CIndRec *person) const
{
    CFamRec *f = group->GetParentFamily(person);
    return RecordGone(f) ? nullptr : f;
}

void CRtTree::ResetFirstSetCurrent()
{
    if (sets.empty() || sets.front()->boxes.empty())
        return;
    CRtSet &s = *sets.front();
    for (auto &b : s.boxes)
        b->current = false;
    (s.side ? s.boxes.front() : s.boxes.back())->current = true;
}

void CRtTree::RefreshParents()
{
    const bool familyRootedMain = !anchor && group->builtFromFamily;
    if (!familyRootedMain && RecordGone(rootPerson))
        return;
    if (familyRootedMain && RecordGone(rootFamily))
        return;
    if (RefreshPair(*this, parents, RecordGone(rootFamily) ? nullptr : rootFamily, 1, familyRootedMain))
        boxesChanged = true;
    if (familyRootedMain && !rootBox)
        rootBox = parents.father ? static_cast<CRtNode *>(parents.father.get())
                                 : static_cast<CRtNode *>(parents.mother.get());
    if (familyRootedMain) {
        // The root is one of the family's partners.
        CRtNode *want = parents.father ? static_cast<CRtNode *>(parents.father.get())
                                       : static_cast<CRtNode *>(parents.mother.get());
        if (rootBox != want)
            rootBox = want;
    }
}

void CRtTree::RefreshSets()
{
    CRtTreeGroup &g = *group;
    const bool familyRootedMain = !anchor && g.builtFromFamily;
    CFamRec *top = nullptr;
    if (otherFamilies)
        top = nullptr;
    else if (familyRootedMain)
        top = RecordGone(rootFamily) ? nullptr : rootFamily;
    else if (g.kind == kKindBoth || g.kind == kKindAllRelatives)
        top = !RecordGone(rootFamily) ? rootFamily : (rootPerson ? ChooseParentFamily(rootPerson) : nullptr);

    // Sets built for these people are closed, except the root person's.
    auto make = [&](CIndRec *child) { return RtBuildClosedSet(*this, nullptr, child, true, 0); };
    if (top) {
        std::vector<CIndRec *> children = RecordChildren(top);
        // A tree rooted on a person keeps the person's set even when the link
        // to the family went (the person then shows alone).
        if (!familyRootedMain && rootPerson && std::find(children.begin(), children.end(), rootPerson) == children.end())
            children.insert(children.begin(), rootPerson);
        const bool changed = (treeFlags & 0x1) ? SyncSetsKeepingOrder(sets, children, make)
                                               : SyncSetsInOrder(sets, children, make);
        if (changed)
            boxesChanged = true;
    } else if (!sets.empty()) {
        CRtSet *keep = nullptr;
        for (auto &s : sets)
            for (auto &b : s->boxes)
                if (b.get() == rootBox)
                    keep = s.get();
        if (!keep && !otherFamilies)
            for (auto &s : sets)
                if (s->person == rootPerson)
                    keep = s.get();
        if (keep && sets.size() > 1) {
            std::erase_if(sets, [&](const auto &s) { return s.get() != keep; });
            boxesChanged = true;
        }
    }
    if (otherFamilies) {
        if (!sets.empty())
            sets.front()->SyncFamilies(anchor ? anchor->GetLinkFamily() : nullptr);
    } else {
        for (auto &s : sets) {
            if (g.refreshFailed)
                return;
            s->SyncFamilies(nullptr);
        }
    }
    if (familyRootedMain)
        return;
    // The root box follows its set's current box.
    CRtSet *rootSet = nullptr;
    for (auto &s : sets) {
        if (rootPerson ? s->person == rootPerson : false) {
            rootSet = s.get();
            break;
        }
    }
    if (!rootSet && otherFamilies && !sets.empty())
        rootSet = sets.front().get();
    if (!rootSet)
        return;
    CRtNodeFam *current = rootSet->GetCurrentBox();
    if (current && current != rootBox) {
        bool oldStillHere = false;
        ForEachBox([&](CRtNode *b) { oldStillHere = oldStillHere || b == rootBox; });
        if (rootBox && oldStillHere)
            rootBox->ChangeFlags(kBoxRoot, false);
        rootBox = current;
        current->ChangeFlags(kBoxRoot, true);
        // A sibling tree's root stands for the anchor, whose line goes on in
        // the tree above; an other-families tree's root keeps its children.
        if (anchor && !otherFamilies)
            current->expansion = kExpNone;
        boxesChanged = true;
    }
}

void CRtTree::Refresh()
{
    CRtTreeGroup &g = *group;
    boxesChanged = false;
    const bool familyRootedMain = !anchor && g.builtFromFamily;
    if (!otherFamilies && !familyRootedMain) {
        if (!RecordGone(rootPerson) && RecordGone(rootFamily)) {
            rootFamily = ChooseParentFamily(rootPerson);
            boxesChanged = true;
        }
    }
    if (rootFamily && rootPerson && !RecordGone(rootFamily) && !rootFamily->HasChild(rootPerson) && !otherFamilies) {
        if (familyRootedMain) {
            rootPerson = nullptr;
        } else {
            rootFamily = ChooseParentFamily(rootPerson);
        }
        boxesChanged = true;
    }
    if (RecordGone(rootFamily))
        rootFamily = nullptr;
    switch (g.kind) {
    case kKindAncestors:
        RefreshParents();
        if (!familyRootedMain)
            RefreshSets();
        break;
    case kKindDescendants:
        if (familyRootedMain)
            RefreshParents();
        RefreshSets();
        break;
    case kKindBoth:
    case kKindAllRelatives:
        if (!otherFamilies)
            RefreshParents();
        RefreshSets();
        break;
    default:
        return;
    }
    if (g.refreshFailed)
        return;
    FixRootExpansion();
    if (boxesChanged) {
        if (otherFamilies && !sets.empty()) {
            ResetFirstSetCurrent();
            CRtSet &first = *sets.front();
            first.SetFlags(kSetOutOfOrder, !first.FamiliesMatchRecords());
            if (!(first.flags & kSetOutOfOrder))
                first.SetFlags(kSetUserOrder, false);
        }
        g.treeChanged = true;
    }
    // Boxes measured again may have new sizes: the rows follow in any case.
    Layout();
}

int CRtTreeGroup::RefreshMain()
{
    treeChanged = false;
    refreshFailed = false;
    rebuildNeeded = false;
    if (!mainTree)
        return 0;
    try {
        mainTree->Refresh();
    } catch (...) {
        refreshFailed = true;
    }
    if (refreshFailed)
        return 0;
    // Sub-trees that lost their anchor went with it; the rest were refreshed
    // by their anchor boxes.
    layoutSerial = RtNextLayoutSerial();
    return 1;
}

// ---------------------------------------------------------------------------
// Spouse display changes

namespace {

void GiveSpouseBox(CRtNodeFam &box, CIndRec *partner, bool visible)
{
    box.spouse = std::make_unique<CRtNodeSpoz>(box.tree, box.generation, &box, partner);
    box.spouse->visible = visible;
    box.spouse->spouseMark = true;
    box.spouse->Measure();
    box.tree->boxesChanged = true;
}

} // namespace

void CRtSet::ChangeSpouseOption(int from, int to)
{
    CRtTreeGroup &group = *tree->group;
    if (group.refreshFailed)
        return;
    const CTreeOpts &o = group.Options();
    bool syncAfter = false;
    try {
        if (boxes.empty())
            throw 0;
        bool anyChildSets = false, closedWithout = false, allHidden = true, anyExpanded = false;
        for (const auto &b : boxes) {
            anyChildSets = anyChildSets || !b->childSets.empty();
            closedWithout = closedWithout || (b->childSets.empty() && b->expansion != kExpNone);
            allHidden = allHidden && (b->flags & kBoxHiddenBox);
            anyExpanded = anyExpanded || b->expansion == kExpShown;
        }
        const bool vis = IsVisible();
        const int gen = boxes.front()->generation;

        if (to != 2 && from == 2) {
            for (auto &b : boxes) {
                b->visible = vis;
                if (b->spouse)
                    tree->boxesChanged = true;
                b->spouse.reset();
            }
        }
        if (to == 0) {
            CRtNodeFam &first = *boxes.front();
            for (size_t i = 1; i < boxes.size(); ++i)
                for (auto &c : boxes[i]->childSets) {
                    c->parentBox = &first;
                    first.childSets.push_back(std::move(c));
                }
            boxes.erase(boxes.begin() + 1, boxes.end());
            first.family = nullptr;
            first.spouse.reset();
            first.current = true;
            first.visible = vis;
            first.ChangeFlags(kBoxHiddenBox, allHidden);
            if (anyChildSets) {
                first.expansion = anyExpanded ? kExpShown : (first.childSets.empty() ? kExpNone : kExpHidden);
            } else {
                CFamRec *fam = nullptr;
                first.expansion = person->GetNextChild(&fam, nullptr) ? kExpHidden : kExpNone;
            }
            for (auto &c : first.childSets) {
                CRtNodeFam *cb = c->boxes.empty() ? nullptr : c->boxes.front().get();
                if (!cb)
                    continue;
                if (first.visible && first.expansion == kExpShown && !cb->visible)
                    c->SetVisible(true);
                else if (!(first.visible && first.expansion == kExpShown) && cb->visible)
                    c->SetVisible(false);
            }
            syncAfter = anyChildSets && closedWithout;
            tree->boxesChanged = true;
        }
        if (from == 0 && to != 0) {
            std::vector<CFamRec *> fams;
            for (CFamRec *f = person->GetNextSpouseFamily(nullptr); f; f = person->GetNextSpouseFamily(f))
                fams.push_back(f);
            const int expansion = boxes.front()->expansion;
            for (size_t i = 0; i < fams.size(); ++i) {
                if (i < boxes.size()) {
                    if (!boxes[i]->family)
                        boxes[i]->family = fams[i];
                    continue;
                }
                auto box = std::make_unique<CRtNodeFam>(tree, gen);
                RtInitFamilyBox(*this, *box, vis, false, fams[i], true, false, true);
                box->expansion = expansion;
                boxes.push_back(std::move(box));
            }
            // The child sets go to the family boxes of their families.
            std::vector<std::unique_ptr<CRtSet>> carry;
            for (size_t i = 0; i < boxes.size(); ++i) {
                CRtNodeFam &b = *boxes[i];
                b.ChangeFlags(kBoxHiddenBox, allHidden);
                const std::vector<CIndRec *> kids = RecordChildren(b.family);
                if (!anyChildSets) {
                    b.expansion = b.family && b.family->GetNextChild(nullptr) ? kExpHidden : kExpNone;
                    continue;
                }
                std::vector<std::unique_ptr<CRtSet>> list = std::move(carry);
                carry.clear();
                for (auto &c : b.childSets)
                    list.push_back(std::move(c));
                b.childSets.clear();
                size_t k = 0;
                for (; k < kids.size() && k < list.size(); ++k) {
                    if (list[k]->person != kids[k])
                        throw 0;
                    list[k]->parentBox = &b;
                    b.childSets.push_back(std::move(list[k]));
                }
                for (size_t r = k; r < list.size(); ++r)
                    carry.push_back(std::move(list[r]));
                if (kids.empty())
                    b.expansion = kExpNone;
                else if (b.childSets.empty())
                    b.expansion = kExpHidden;
            }
            if (!carry.empty())
                throw 0;
            tree->boxesChanged = true;
        }
        if (to == 2 && from != 2 && boxes.front()->family) {
            const bool dups = o.useDuplicatesWithSpouses;
            if (dups || boxes.size() == 1) {
                for (auto &b : boxes) {
                    CIndRec *partner = b->family ? person->GetSpouseInFamily(b->family) : nullptr;
                    if (!b->spouse && partner)
                        GiveSpouseBox(*b, partner, b->visible);
                }
            } else {
                for (auto &b : boxes)
                    if (!b->spouse)
                        GiveSpouseBox(*b, b->family ? person->GetSpouseInFamily(b->family) : nullptr, vis);
                for (auto &b : boxes) {
                    b->current = false;
                    b->visible = false;
                }
                const size_t cur = side && o.spouseLayout == 0 && boxes.size() > 1 ? 1 : 0;
                boxes[cur]->current = true;
                boxes[cur]->visible = vis;
                for (size_t i = 0; i < boxes.size(); ++i)
                    boxes[i]->spouseRight = i == cur ? side : i > cur;
            }
            tree->boxesChanged = true;
        }
        // A hidden remarriage hides its spouse box too, and the other way round.
        for (auto &b : boxes) {
            if ((b->current && !(tree->otherFamilies && b->generation == 0)) || !b->spouse)
                continue;
            if (b->flags & kBoxHiddenBox)
                b->spouse->ChangeFlags(kBoxHiddenBox, true);
            else if (b->spouse->flags & kBoxHiddenBox)
                b->ChangeFlags(kBoxHiddenBox, true);
        }
    } catch (...) {
        group.refreshFailed = true;
        return;
    }
    for (auto &b : boxes)
        for (auto &c : b->childSets) {
            if (group.refreshFailed)
                return;
            c->ChangeSpouseOption(from, to);
        }
    if (syncAfter)
        SyncFamilies(nullptr);
}

void CRtTree::ChangeSpouseOption(int from, int to)
{
    CRtTreeGroup &g = *group;
    // The set that holds the root box; its box may go in the change.
    CRtSet *rootSet = nullptr;
    for (auto &s : sets)
        for (auto &b : s->boxes)
            if (b.get() == rootBox)
                rootSet = s.get();
    if (otherFamilies) {
        for (auto &s : sets)
            for (auto &b : s->boxes)
                for (auto &c : b->childSets) {
                    if (g.refreshFailed)
                        return;
                    c->ChangeSpouseOption(from, to);
                }
    } else {
        for (auto &s : sets) {
            if (g.refreshFailed)
                return;
            s->ChangeSpouseOption(from, to);
        }
    }
    if (g.refreshFailed)
        return;
    if (rootSet) {
        rootBox = nullptr;
        for (auto &b : rootSet->boxes) {
            b->ChangeFlags(kBoxRoot, b->current);
            if (b->current && !rootBox)
                rootBox = b.get();
        }
        if (!rootBox && !rootSet->boxes.empty()) {
            rootBox = rootSet->boxes.front().get();
            rootBox->ChangeFlags(kBoxRoot, true);
        }
    }
    FixRootExpansion();
    if (rows.Build(*this, 0, 0, false))
        rows.TrimEmptyRows();
    Layout();
}

void CRtTreeGroup::ChangeSpouseOption(int from, int to)
{
    treeChanged = false;
    refreshFailed = false;
    if (from == to)
        return;
    try {
        const std::vector<CRtTree *> trees = treeList;
        for (CRtTree *t : trees)
            t->ChangeSpouseOption(from, to);
    } catch (...) {
        refreshFailed = true;
    }
    RebuildBands();
    treeChanged = true;
    layoutSerial = RtNextLayoutSerial();
}
