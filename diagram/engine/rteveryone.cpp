#include "diagram/engine/rteveryone.h"

#include "core/utprogress.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

int connectedRoot(std::vector<int> &parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

} // namespace

RtConnectedGroups RtConnectedGroups::Number(RtSpouseFamilyTable *spouseFamilies)
{
    RtConnectedGroups result;
    std::vector<CIndRec *> people;
    if (CDataNode *root = CDataNode::GetRecordRoot(0))
        for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
            UtProgressStep();
            if (auto *p = dynamic_cast<CIndRec *>(n); p && !p->IsDeleted())
                people.push_back(p);
        }
    if (spouseFamilies)
        spouseFamilies->Fill(people);
    // Each person's place in `people`, found by record id when the ids are
    // dense enough for a table (as a loaded file's are), else by a map.
    int maxId = -1;
    bool idsUsable = true;
    for (const CIndRec *p : people) {
        const int id = p->GetRecordId();
        if (id < 0) {
            idsUsable = false;
            break;
        }
        maxId = std::max(maxId, id);
    }
    idsUsable = idsUsable && size_t(maxId) < 4 * people.size() + 1024;
    std::vector<int> byId;
    std::unordered_map<const CIndRec *, int> index;
    if (idsUsable) {
        byId.assign(size_t(maxId) + 1, -1);
        for (size_t i = 0; i < people.size(); ++i) {
            int &slot = byId[size_t(people[i]->GetRecordId())];
            if (slot >= 0) {   // two people with one id: the map tells them apart
                idsUsable = false;
                break;
            }
            slot = int(i);
        }
    }
    if (!idsUsable) {
        index.reserve(people.size());
        for (size_t i = 0; i < people.size(); ++i)
            index.emplace(people[i], int(i));
    }
    auto indexOf = [&](const CIndRec *other) {
        if (idsUsable) {
            const int id = other->GetRecordId();
            if (id < 0 || id > maxId)
                return -1;
            const int i = byId[size_t(id)];
            return i >= 0 && people[size_t(i)] == other ? i : -1;
        }
        const auto it = index.find(other);
        return it == index.end() ? -1 : it->second;
    };
    std::vector<int> parent(people.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto join = [&](int a, const CIndRec *other) {
        const int b = indexOf(other);
        if (b < 0)
            return;
        const int ra = connectedRoot(parent, a), rb = connectedRoot(parent, b);
        if (ra != rb)
            parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
    };
    auto joinPartners = [&](int a, const CFamRec *f) {
        CIndRec *h = nullptr, *w = nullptr;
        f->GetPartners(&h, &w);
        for (const CIndRec *p : {h, w})
            if (p)
                join(a, p);
    };
    // Joining every person with the partners and children of his families
    // (and the partners of his parents' families) connects each family.
    for (size_t i = 0; i < people.size(); ++i) {
        UtProgressStep();
        for (CFamRec *f : people[i]->GetSpouseFamilies()) {
            if (f->IsDeleted())
                continue;
            joinPartners(int(i), f);
            for (const CIndRec *c : f->GetChildren())
                join(int(i), c);
        }
        for (CFamRec *f : people[i]->GetParentFamilies()) {
            if (f->IsDeleted())
                continue;
            joinPartners(int(i), f);
            // Siblings without parents are joined through the first child.
            const QList<CIndRec *> children = f->GetChildren();
            if (!children.isEmpty())
                join(int(i), children.front());
        }
    }
    // Groups numbered in the record order of their first member.
    std::vector<int> numberOfRoot(people.size(), -1);
    result.groupOf.reserve(people.size());
    for (size_t i = 0; i < people.size(); ++i) {
        UtProgressStep();
        const int r = connectedRoot(parent, int(i));
        int &number = numberOfRoot[size_t(r)];
        if (number < 0) {
            number = int(result.representatives.size());
            result.representatives.push_back(people[i]);
        }
        result.groupOf.emplace_back(people[i], number);
    }
    std::sort(result.groupOf.begin(), result.groupOf.end(),
              [](const std::pair<const CIndRec *, int> &a, const std::pair<const CIndRec *, int> &b) {
                  return std::less<const CIndRec *>()(a.first, b.first);
              });
    return result;
}

bool CRtMultiTreePlan::Plan(int planType, CIndRec *person, CFamRec *family)
{
    Free();
    type = planType;
    CIndRec *start = person;
    if (!start && family) {
        CIndRec *h = nullptr, *w = nullptr;
        family->GetPartners(&h, &w);
        start = h ? h : w;
    }
    if (type == kEveryone && !start)
        return false;
    roots.push_back(std::make_unique<CRtLinkedTree>());
    CRtLinkedTree::Build(*roots.front(), person, family, true, marks);
    if (type != kEveryone)
        return true;
    const RtConnectedGroups groups = RtConnectedGroups::Number(&spouseFamilies);
    const int own = groups.GroupOf(start);
    for (size_t g = 0; g < groups.representatives.size(); ++g) {
        UtProgressStep();
        if (int(g) == own)
            continue;
        CIndRec *rep = groups.representatives[g];
        if (!rep || marks.IsClaimed(rep))
            continue;
        roots.push_back(std::make_unique<CRtLinkedTree>());
        if (CFamRec *f = rep->GetNextSpouseFamily())
            CRtLinkedTree::Build(*roots.back(), nullptr, f, false, marks);
        else
            CRtLinkedTree::Build(*roots.back(), rep, nullptr, false, marks);
    }
    return true;
}

void CRtMultiTreePlan::CreateTreeGroups(const CRtLinkedTree::GroupFactory &make, const CRtLinkedTree::AddLayer &add,
                                        int orientation)
{
    const RtSpouseFamilyTable *table = spouseFamilies.IsEmpty() ? nullptr : &spouseFamilies;
    for (auto &root : roots)
        CRtLinkedTree::CreateTreeGroups(*root, make, add, orientation, table);
}

void CRtMultiTreePlan::LayoutChildren(int gapX, int gapY)
{
    for (auto &root : roots)
        CRtLinkedTree::LayoutChildren(*root, gapX, gapY, 0);
}

void CRtMultiTreePlan::PlaceRoots(int gapX, int gapY)
{
    if (roots.size() < 2)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    const CRtLinkedTree &first = *roots.front();
    if (!first.hasOutline || !first.outline.GetBounds(&left, &top, &right, &bottom)) {
        if (!first.group)
            return;
        const RtRect r = first.group->GetRect();
        left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    }
    RtRect area{left, top, right, bottom};
    RtRect cursor{left, bottom - gapY, left, bottom - gapY};
    for (size_t i = 1; i < roots.size(); ++i) {
        UtProgressStep();
        CRtLinkedTree::PlaceInRows(*roots[i], true, area, cursor, gapX);
    }
}

void CRtMultiTreePlan::Free()
{
    for (auto &root : roots)
        CRtLinkedTree::FreeChildren(*root);
    roots.clear();
    spouseFamilies = RtSpouseFamilyTable();
}

RtProgenitors RtProgenitors::Collect()
{
    RtProgenitors result;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!root)
        return result;
    const auto live = [](const CRecordNode *r) { return r && !r->IsDeleted(); };
    // Each parent family is looked at once, from its first child.
    std::unordered_set<const CFamRec *> seenParents;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        UtProgressStep();
        auto *p = dynamic_cast<CIndRec *>(n);
        if (!live(p))
            continue;
        if (CFamRec *first = p->GetNextParentFamily()) {
            for (CFamRec *f = first; f; f = p->GetNextParentFamily(f)) {
                if (!live(f) || !seenParents.insert(f).second)
                    continue;
                CIndRec *husband = nullptr, *wife = nullptr;
                f->GetPartners(&husband, &wife);
                if (!live(husband) && !live(wife))
                    result.families.push_back(f);
            }
            continue;
        }
        bool hadPartner = false, listed = false;
        for (CFamRec *s = p->GetNextSpouseFamily(); s && !listed; s = p->GetNextSpouseFamily(s)) {
            if (!live(s))
                continue;
            CIndRec *husband = nullptr, *wife = nullptr;
            s->GetPartners(&husband, &wife);
            const bool partnered = (p == husband && live(wife)) || (p == wife && live(husband));
            if (partnered) {
                hadPartner = true;
                // The husband heads the couple's tree unless the wife's
                // parents do.
                listed = p == husband && !wife->GetNextParentFamily();
            } else {
                listed = s->GetNextChild(nullptr) != nullptr;
            }
        }
        if (listed || !hadPartner)
            result.persons.push_back(p);
    }
    return result;
}
