#include "diagram/engine/rtlinked.h"
#include "core/utprogress.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>

namespace {

constexpr int kLinkedAllGenerations = 1000;

CIndRec *linkedHusband(const CFamRec *family)
{
    CIndRec *h = nullptr, *w = nullptr;
    family->GetPartners(&h, &w);
    return h;
}

CIndRec *linkedWife(const CFamRec *family)
{
    CIndRec *h = nullptr, *w = nullptr;
    family->GetPartners(&h, &w);
    return w;
}

// The shown boxes of one group by record: the first box of each person, the
// first family box of each family, in walk order.
class LinkedGroupIndex
{
public:
    explicit LinkedGroupIndex(const CRtTreeGroup *group) : m_group(group)
    {
        if (!group)
            return;
        for (const CRtTree *t : group->treeList)
            t->ForEachBox([this](CRtNode *n) {
                if (n->GetBoxKind() == kBoxFamily) {
                    auto *f = static_cast<CRtNodeFam *>(n);
                    if (f->family && f->ShownOrSpouseShown())
                        m_families.emplace(f->family, f);
                }
                if (!n->visible)
                    return;
                if (auto *person = dynamic_cast<const CIndRec *>(n->GetRecord()))
                    m_people.emplace(person, n);
            });
    }

    const CRtNodeFam *FamilyBox(const CFamRec *family) const
    {
        const auto it = m_families.find(family);
        return it == m_families.end() ? nullptr : it->second;
    }
    const CRtNode *PersonBox(const CIndRec *person) const
    {
        const auto it = m_people.find(person);
        return it == m_people.end() ? nullptr : it->second;
    }
    // The x (drawing frame) of a family box's link point: between the
    // partners on the couple line when the spouse is shown, else the box's
    // lower middle.
    int FamilyLinkX(const CRtNodeFam &box) const
    {
        const QPoint p = box.SpouseShown() || !box.visible ? QPoint(box.midX, box.lineY)
                                                           : QPoint(box.rect.CentreX(), box.rect.bottom);
        return m_group->orientation.ToDrawing(p).x();
    }
    int CentreX(const CRtNode &box) const
    {
        const QPoint p(box.rect.CentreX(), box.rect.bottom + box.rect.Height() / 2);
        return m_group->orientation.ToDrawing(p).x();
    }

private:
    const CRtTreeGroup *m_group;
    std::unordered_map<const CIndRec *, const CRtNode *> m_people;
    std::unordered_map<const CFamRec *, const CRtNodeFam *> m_families;
};

// Where a box of a child tree finds its anchor in the parent's group.
bool linkedBoxAnchor(const CRtNode *box, const LinkedGroupIndex &index, int *x)
{
    if (!box)
        return false;
    auto *person = dynamic_cast<const CIndRec *>(box->GetRecord());
    CFamRec *family = box->GetLinkFamily();
    if (!person && !family)
        return false;
    if (family) {
        if (const CRtNodeFam *fb = index.FamilyBox(family)) {
            *x = index.FamilyLinkX(*fb);
            return true;
        }
        if (!person)
            return false;
    }
    if (const CRtNode *pb = index.PersonBox(person)) {
        *x = index.CentreX(*pb);
        return true;
    }
    // Another shown marriage of the box's set that the parent tree shows.
    const CRtSet *set = nullptr;
    if (box->GetBoxKind() == kBoxFamily)
        set = static_cast<const CRtNodeFam *>(box)->set;
    else if (box->GetBoxKind() == kBoxSpouse)
        set = static_cast<const CRtNodeSpoz *>(box)->owner->set;
    if (!set)
        return false;
    for (const CRtNodeFam *f = set->GetFirstShownChild(); f; f = f->GetNextShownSibling()) {
        if (f == box || !f->family)
            continue;
        if (const CRtNodeFam *fb = index.FamilyBox(f->family)) {
            *x = index.FamilyLinkX(*fb);
            return true;
        }
    }
    return false;
}

// The anchor x of a child tree in its parent's group.
int linkedChildAnchor(const CRtLinkedTree &child, const CRtTreeGroup *parentGroup, const LinkedGroupIndex &index)
{
    int x = 0;
    if (child.group && child.group->mainTree) {
        const CRtTree &t = *child.group->mainTree;
        if (linkedBoxAnchor(t.rootBox, index, &x))
            return x;
        if (!t.sets.empty() && !t.sets.front()->boxes.empty() && linkedBoxAnchor(t.sets.front()->boxes.front().get(), index, &x))
            return x;
    }
    if (child.rootFamily) {
        if (const CRtNodeFam *fb = index.FamilyBox(child.rootFamily))
            return index.FamilyLinkX(*fb);
    }
    if (child.group && child.group->mainTree) {
        const CRtTree &t = *child.group->mainTree;
        for (const CRtNodeAnc *parent : {t.parents.father.get(), t.parents.mother.get()})
            if (parent && parent->otherFamiliesTree && linkedBoxAnchor(parent->otherFamiliesTree->rootBox, index, &x))
                return x;
    }
    if (!parentGroup)
        return 0;
    return parentGroup->GetRect().CentreX();
}

} // namespace

// ---------------------------------------------------------------------------
// Planning

class CRtLinkedTree::Planner
{
public:
    Planner(CRtLinkedTree &node, CRtLinkedMarks &marks) : m_node(node), m_marks(marks) {}

    void Plan()
    {
        if (CFamRec *family = m_node.rootFamily) {
            WalkRootFamily(family);
        } else if (CIndRec *person = m_node.rootIndividual) {
            if (CFamRec *parents = person->GetNextParentFamily())
                WalkRootFamily(parents);
            else
                WalkDescendant(person);
        }
        if (m_node.queuedIndividuals.IsEmpty() && m_node.queuedFamilies.IsEmpty())
            return;
        const std::vector<CIndRec *> people = m_node.queuedIndividuals.Items();
        for (CIndRec *s : people)
            RootQueuedIndividual(s);
        m_node.queuedIndividuals.Clear();
        // Families queued by the trees rooted just now count too.
        for (size_t i = 0; i < m_node.queuedFamilies.Items().size(); ++i) {
            CFamRec *f = m_node.queuedFamilies.Items()[i];
            if (m_marks.IsClaimed(f) || f->CountLinkedChildren() == 0)
                continue;
            CIndRec *h = linkedHusband(f), *w = linkedWife(f);
            if ((h && m_marks.IsClaimed(h)) || (w && m_marks.IsClaimed(w)))
                continue;
            AppendChild(nullptr, f);
        }
        m_node.queuedFamilies.Clear();
    }

private:
    void WalkRootFamily(CFamRec *family)
    {
        WalkFamilyUp(family, nullptr);
        m_marks.Set(family, CRtLinkedMarks::kClaimed);
        for (CIndRec *c : family->GetChildren())
            WalkDescendant(c);
    }

    void WalkFamilyUp(CFamRec *family, CIndRec *fromChild)
    {
        UtProgressStep();
        for (CIndRec *p : {linkedHusband(family), linkedWife(family)}) {
            if (!p)
                continue;
            for (CFamRec *g : p->GetSpouseFamilies())
                if (g != family)
                    WalkSpouseFamily(p, g);
            WalkAncestor(p);
        }
        if (!fromChild || m_marks.IsClaimed(family))
            return;
        m_marks.Set(family, CRtLinkedMarks::kClaimed);
        for (CIndRec *c : family->GetChildren())
            if (c != fromChild)
                WalkDescendant(c);
    }

    void WalkAncestor(CIndRec *person)
    {
        if (m_marks.Has(person, CRtLinkedMarks::kAncestorsWalked))
            return;
        m_marks.Set(person, CRtLinkedMarks::kAncestorsWalked | CRtLinkedMarks::kClaimed);
        const QList<CFamRec *> parents = person->GetParentFamilies();
        for (qsizetype i = 1; i < parents.size(); ++i)
            if (!m_marks.IsClaimed(parents[i]))
                m_node.queuedFamilies.Add(parents[i]);
        if (!parents.isEmpty())
            WalkFamilyUp(parents.front(), person);
    }

    void WalkDescendant(CIndRec *person)
    {
        UtProgressStep();
        if (m_marks.Has(person, CRtLinkedMarks::kDescendantsWalked))
            return;
        m_marks.Set(person, CRtLinkedMarks::kDescendantsWalked | CRtLinkedMarks::kClaimed);
        for (CFamRec *f : person->GetParentFamilies())
            if (!m_marks.IsClaimed(f))
                m_node.queuedFamilies.Add(f);
        for (CFamRec *g : person->GetSpouseFamilies())
            WalkSpouseFamily(person, g);
    }

    void WalkSpouseFamily(CIndRec *person, CFamRec *family)
    {
        if (m_marks.IsClaimed(family))
            return;
        m_marks.Set(family, CRtLinkedMarks::kClaimed);
        if (CIndRec *spouse = person->GetSpouseInFamily(family))
            QueueSpouse(spouse, family);
        for (CIndRec *c : family->GetChildren())
            WalkDescendant(c);
    }

    void QueueSpouse(CIndRec *spouse, CFamRec *family)
    {
        if (m_marks.IsClaimed(spouse))
            return;
        if (spouse->GetNextParentFamily()) {
            m_node.queuedIndividuals.Add(spouse);
            return;
        }
        for (CFamRec *g : spouse->GetSpouseFamilies())
            if (g != family) {
                m_node.queuedIndividuals.Add(spouse);
                return;
            }
    }

    void RootQueuedIndividual(CIndRec *s)
    {
        UtProgressStep();
        if (m_marks.IsClaimed(s))
            return;
        const QList<CFamRec *> parents = s->GetParentFamilies();
        bool lone = parents.isEmpty();
        if (!lone) {
            CFamRec *first = parents.front();
            lone = !linkedHusband(first) && !linkedWife(first) && first->CountLinkedChildren() == 1 && first->HasChild(s);
        }
        for (CFamRec *g : s->GetSpouseFamilies()) {
            if (m_marks.IsClaimed(g))
                continue;
            if (s->GetSpouseInFamily(g) || g->CountLinkedChildren() > 0) {
                AppendChild(nullptr, g);
                return;
            }
        }
        if (lone) {
            for (CFamRec *f : parents)
                if (!m_marks.IsClaimed(f))
                    m_node.queuedFamilies.Add(f);
        } else {
            AppendChild(s, nullptr);
        }
    }

    void AppendChild(CIndRec *individual, CFamRec *family)
    {
        m_node.children.push_back(std::make_unique<CRtLinkedTree>());
        CRtLinkedTree::Build(*m_node.children.back(), individual, family, false, m_marks);
    }

    CRtLinkedTree &m_node;
    CRtLinkedMarks &m_marks;
};

void CRtLinkedTree::Build(CRtLinkedTree &node, CIndRec *individual, CFamRec *family, bool clearMarks,
                          CRtLinkedMarks &marks)
{
    node.rootIndividual = individual;
    node.rootFamily = family;
    if (clearMarks)
        marks.Clear();
    Planner(node, marks).Plan();
}

// ---------------------------------------------------------------------------
// Tree groups

void CRtLinkedTree::CreateTreeGroups(CRtLinkedTree &node, const GroupFactory &make, const AddLayer &add,
                                     int orientation, const RtSpouseFamilyTable *spouseFamilies)
{
    std::unique_ptr<CRtTreeGroup> g = make();
    if (g) {
        g->kind = kKindAllRelatives;
        g->orientation.orientation = orientation >= 0 && orientation <= 3 ? orientation : 0;
        bool built = false;
        g->spouseFamilyTable = spouseFamilies;
        try {
            if (node.rootIndividual)
                built = g->BuildFromRootCouple(node.rootIndividual, nullptr, kLinkedAllGenerations, kLinkedAllGenerations) != 0;
            else if (node.rootFamily)
                built = g->BuildFromRoot(node.rootFamily, kLinkedAllGenerations, kLinkedAllGenerations) != 0;
        } catch (const CUtCancelled &) {
            throw;
        } catch (...) {
            built = false;
        }
        // The table is the plan's: the group keeps no pointer to it (after
        // a Cancel the group goes with the exception).
        g->spouseFamilyTable = nullptr;
        if (built || (!node.rootIndividual && !node.rootFamily)) {
            node.group = g.get();
            add(std::move(g));
        } else {
            node.group = nullptr;
            node.failedGroup = std::move(g);
        }
    }
    for (auto &child : node.children)
        CreateTreeGroups(*child, make, add, orientation, spouseFamilies);
}

// ---------------------------------------------------------------------------
// Placing

CRtOutline CRtLinkedTree::OutlineOfGroup(const CRtTreeGroup &group)
{
    std::vector<RtOuterBox> boxes;
    for (const CRtNode *n : group.VisibleBoxes()) {
        UtProgressStep();
        const RtRect r = group.orientation.ToDrawing(n->GetExtentRect());
        boxes.push_back(RtOuterBox{r.left, r.top, r.right, r.bottom});
    }
    return CRtOutline::FromBoxes(boxes);
}

void CRtLinkedTree::MoveBy(CRtLinkedTree &node, int dx, int dy)
{
    if (node.group) {
        node.group->Move(dx, dy);
        node.movedX += dx;
        node.movedY += dy;
    }
    for (auto &child : node.children)
        MoveBy(*child, dx, dy);
}

void CRtLinkedTree::SettleMoves(CRtLinkedTree &node)
{
    if (node.group && (node.movedX || node.movedY))
        node.group->SettleMove(node.movedX, node.movedY);
    node.movedX = node.movedY = 0;
    for (auto &child : node.children)
        SettleMoves(*child);
}

void CRtLinkedTree::LayoutChildren(CRtLinkedTree &node, int gapX, int gapY, int depth)
{
    // The boxes follow every move once, when the whole linked tree is
    // placed: until then only outlines are read (and a group's own boxes
    // before any move of it), and a group moved at every level of a deep
    // tree is not walked at every level.
    ArrangeChildren(node, gapX, gapY, depth);
    if (depth == 0)
        SettleMoves(node);
}

void CRtLinkedTree::ArrangeChildren(CRtLinkedTree &node, int gapX, int gapY, int depth)
{
    // The node's own outline, grown below a nested tree by half the gap.
    node.outline.Clear();
    node.hasOutline = false;
    if (node.group) {
        node.outline = OutlineOfGroup(*node.group);
        node.hasOutline = !node.outline.IsEmpty();
    }
    const int gapBelow = depth == 0 ? gapY : gapY / 2;
    if (depth > 0 && node.hasOutline)
        node.outline.GrowDown(gapBelow);

    for (auto &child : node.children)
        ArrangeChildren(*child, gapX, gapY, depth + 1);
    if (node.children.empty())
        return;

    const LinkedGroupIndex index(node.group);
    for (auto &child : node.children)
        child->anchorX = linkedChildAnchor(*child, node.group, index);
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto &a, const auto &b) { return a->anchorX < b->anchorX; });

    int parentBottom = 0;
    {
        int l = 0, t = 0, r = 0, b = 0;
        if (node.hasOutline && node.outline.GetBounds(&l, &t, &r, &b))
            parentBottom = b;
        else if (node.group)
            parentBottom = node.group->GetRect().bottom;
    }
    CRtOutline merged;
    bool mergedAny = false;
    for (auto &childPtr : node.children) {
        UtProgressStep();
        CRtLinkedTree &child = *childPtr;
        int originX = child.anchorX;
        int childTop = parentBottom - gapBelow;
        if (child.group) {
            originX = child.group->orientation.ToDrawing(child.group->GetOrigin()).x();
            childTop = child.group->GetRect().top;
        }
        int l = 0, t = 0, r = 0, b = 0;
        if (child.hasOutline && child.outline.GetBounds(&l, &t, &r, &b))
            childTop = t;
        const int dx = child.anchorX - originX;
        const int dy = (parentBottom - gapBelow) - childTop;
        MoveBy(child, dx, dy);
        if (!child.hasOutline)
            continue;
        child.outline.ShiftXY(dx, dy);
        if (mergedAny) {
            bool found = false;
            const int d = merged.Distance(child.outline, &found);
            if (found && d > -gapX) {
                const int drop = merged.DropBelow(child.outline, gapX);
                if (drop > 0) {
                    MoveBy(child, 0, -drop);
                    child.outline.ShiftXY(0, -drop);
                }
            }
            merged.Merge(child.outline);
        } else {
            merged = std::move(child.outline);
            mergedAny = true;
        }
        child.outline.Clear();
        child.hasOutline = false;
    }
    if (!mergedAny)
        return;
    if (node.hasOutline) {
        node.outline.Merge(merged);
    } else {
        node.outline = std::move(merged);
        node.hasOutline = !node.outline.IsEmpty();
    }
}

void CRtLinkedTree::PlaceInRows(CRtLinkedTree &node, bool wrap, RtRect &area, RtRect &cursor, int gapX)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    const bool bounded = node.hasOutline && node.outline.GetBounds(&left, &top, &right, &bottom);
    if (!bounded)
        return;
    int dx = 0;
    if (wrap) {
        if ((right - left) + cursor.right > area.right) {
            cursor.top = cursor.bottom = cursor.bottom - gapX;
            cursor.left = cursor.right = area.left;
            dx = cursor.right - left;
        } else {
            dx = gapX - left + cursor.right;
        }
    } else {
        dx = cursor.right - left;
    }
    const int dy = cursor.top - top;
    MoveBy(node, dx, dy);
    SettleMoves(node);
    node.outline.ShiftXY(dx, dy);
    cursor.bottom = std::min(cursor.bottom, bottom + dy);
    cursor.right = right + dx;
    area.right = std::max(area.right, cursor.right);
}

// ---------------------------------------------------------------------------
// Placing again after a refresh

RtLinkedKey CRtLinkedTree::KeyOf(const CRtLinkedTree &node)
{
    if (node.rootIndividual)
        return RtLinkedKey{false, node.rootIndividual->GetRecordId()};
    if (node.rootFamily)
        return RtLinkedKey{true, node.rootFamily->GetRecordId()};
    return RtLinkedKey{};
}

RtLinkedKey CRtLinkedTree::KeyOfGroup(const CRtTreeGroup &group)
{
    if (!group.mainTree)
        return RtLinkedKey{};
    if (group.builtFromFamily)
        return group.mainTree->rootFamily ? RtLinkedKey{true, group.mainTree->rootFamily->GetRecordId()} : RtLinkedKey{};
    return group.mainTree->rootPerson ? RtLinkedKey{false, group.mainTree->rootPerson->GetRecordId()} : RtLinkedKey{};
}

void CRtLinkedTree::CollectKeys(const CRtLinkedTree &node, std::vector<RtLinkedKey> &keys)
{
    keys.push_back(KeyOf(node));
    for (const auto &child : node.children)
        CollectKeys(*child, keys);
}

bool CRtLinkedTree::AttachGroups(const std::vector<CRtLinkedTree *> &roots, const std::vector<CRtTreeGroup *> &groups,
                                 const std::vector<RtLinkedKey> &built)
{
    const auto wasBuilt = [&built](const RtLinkedKey &key) {
        return std::binary_search(built.begin(), built.end(), key);
    };
    // The groups standing for built keys, by key (the first of each).
    std::vector<std::pair<RtLinkedKey, CRtTreeGroup *>> byKey;
    for (CRtTreeGroup *g : groups) {
        if (!g)
            continue;
        const RtLinkedKey key = KeyOfGroup(*g);
        if (key.id && wasBuilt(key))
            byKey.emplace_back(key, g);
    }
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<bool> used(byKey.size(), false);

    bool ok = true;
    std::function<void(CRtLinkedTree &)> attach = [&](CRtLinkedTree &node) {
        node.group = nullptr;
        const RtLinkedKey key = KeyOf(node);
        if (!key.id || !wasBuilt(key)) {
            ok = false;   // a tree the diagram does not have yet
        } else {
            auto it = std::lower_bound(byKey.begin(), byKey.end(), key,
                                       [](const auto &entry, const RtLinkedKey &k) { return entry.first < k; });
            for (; it != byKey.end() && it->first == key; ++it) {
                const size_t i = size_t(it - byKey.begin());
                if (!used[i]) {
                    used[i] = true;
                    node.group = it->second;
                    break;
                }
            }
        }
        for (auto &child : node.children)
            attach(*child);
    };
    for (CRtLinkedTree *root : roots)
        if (root)
            attach(*root);
    // A built tree the plan no longer wants would stand beside the tree that
    // now shows its people. (A second group of a key that is still planned
    // is a tree added by hand: left alone.)
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (used[i])
            continue;
        bool keyUsed = false;
        for (size_t j = 0; j < byKey.size() && !keyUsed; ++j)
            keyUsed = used[j] && byKey[j].first == byKey[i].first;
        ok = ok && keyUsed;
    }
    return ok;
}

void CRtLinkedTree::FreeChildren(CRtLinkedTree &node)
{
    node.children.clear();
    node.outline.Clear();
    node.hasOutline = false;
    node.queuedFamilies.Clear();
    node.queuedIndividuals.Clear();
    node.failedGroup.reset();
}
