#pragma once

// The plan of an Everyone diagram (one linked tree per group of connected
// people, the root's group first) and of an all-relatives-plus diagram (one
// linked tree from the root). The diagram window makes the tree groups
// through the plan, lays them out, then lets the plan place them.

#include "diagram/engine/rtlinked.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CFamRec;
class CIndRec;

// The individuals of the project numbered into groups of people connected
// through families (partners and children). Groups are numbered in the
// record order of their first member, who represents the group.
struct RtConnectedGroups
{
    // Each person with his group number, sorted by person (one array
    // rather than a node per person).
    std::vector<std::pair<const CIndRec *, int>> groupOf;
    std::vector<CIndRec *> representatives;   // by group number

    // Every individual of the project that is not deleted; `spouseFamilies`
    // (when given) filled from the same walk.
    static RtConnectedGroups Number(RtSpouseFamilyTable *spouseFamilies = nullptr);
    // -1 for a person outside every group.
    int GroupOf(const CIndRec *person) const
    {
        const auto it = std::lower_bound(groupOf.begin(), groupOf.end(), person,
                                         [](const std::pair<const CIndRec *, int> &e, const CIndRec *p) {
                                             return std::less<const CIndRec *>()(e.first, p);
                                         });
        return it == groupOf.end() || it->first != person ? -1 : it->second;
    }
};

class CRtMultiTreePlan
{
public:
    enum Type : int { kEveryone = 1, kAllRelativesPlus = 4 };

    // Plans the root nodes: the first for (person, family); for Everyone one
    // more for every other group of connected people, from its
    // representative's first spouse family, else from him alone. False
    // (nothing planned) for an Everyone plan without a person to start from:
    // the person, else the family's husband, else its wife.
    bool Plan(int type, CIndRec *person, CFamRec *family);
    void CreateTreeGroups(const CRtLinkedTree::GroupFactory &make, const CRtLinkedTree::AddLayer &add,
                          int orientation);
    // After the groups' layout: the child trees of every root placed.
    void LayoutChildren(int gapX, int gapY);
    // Everyone: the roots after the first placed in rows under it, as wide
    // as the widest row so far.
    void PlaceRoots(int gapX, int gapY);
    void Free();

    int type = kEveryone;
    std::vector<std::unique_ptr<CRtLinkedTree>> roots;
    CRtLinkedMarks marks;
    // Everyone: every individual's spouse families, for the builds.
    RtSpouseFamilyTable spouseFamilies;
};

// The roots of an Everyone diagram made of descendant trees, in record
// order: every progenitor (a person without parents who is the husband of a
// wife without parents, or who has children without a partner, or who never
// had a partner) and every family that has children but neither partner.
// A couple whose wife has parents is not listed: it comes under them.
struct RtProgenitors
{
    std::vector<CIndRec *> persons;
    std::vector<CFamRec *> families;

    static RtProgenitors Collect();
};
