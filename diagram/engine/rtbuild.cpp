// Building a diagram tree from a root family or a root person: which records
// get boxes, in which order, with which generation and expansion state.
//
// The duplicate marks ("ancestors expanded" on individuals, "children
// expanded" on families or childless individuals) are kept in two hash sets
// of the group for the length of one build instead of in the records' flag
// words, so a build writes nothing into the record tree.

#include "diagram/engine/rttree.h"
#include "core/utprogress.h"

#include "diagram/engine/rtboxsize.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>

namespace {

bool SeparateSpouses(const CTreeOpts &o)
{
    return o.spouseOption == 2 && !o.useDuplicatesWithSpouses;
}

// Whether the family has a linked child other than the person.
bool HasOtherChild(const CFamRec *family, const CIndRec *person)
{
    for (CIndRec *c = family->GetNextChild(nullptr); c; c = family->GetNextChild(c))
        if (c != person)
            return true;
    return false;
}

std::vector<CIndRec *> ChildrenOf(const CFamRec *family)
{
    std::vector<CIndRec *> out;
    for (CIndRec *c : family->GetChildren())
        out.push_back(c);
    return out;
}

struct ResetMarking
{
    CRtTreeGroup *group;
    ~ResetMarking()
    {
        group->markingDuplicates = false;
        group->ancestorsExpanded.clear();
        group->childrenExpanded.clear();
    }
};

void MarkAncestorFamilies(CRtTreeGroup &group, CFamRec *family, int generations)
{
    while (family && generations > 0 && group.childrenExpanded.Add(family)) {
        CIndRec *a = nullptr;
        CIndRec *b = nullptr;
        family->GetPartners(&a, &b);
        CFamRec *pa = a ? a->GetNextParentFamily(nullptr) : nullptr;
        if (b && generations > 1)
            MarkAncestorFamilies(group, b->GetNextParentFamily(nullptr), generations - 1);
        family = pa;
        --generations;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Spouse families read ahead

void RtSpouseFamilyTable::Fill(const std::vector<CIndRec *> &people)
{
    m_byId.clear();
    m_families.clear();
    int maxId = -1;
    for (const CIndRec *p : people) {
        const int id = p->GetRecordId();
        if (id < 0)
            return;
        maxId = std::max(maxId, id);
    }
    if (maxId < 0 || size_t(maxId) >= 4 * people.size() + 1024)
        return;
    m_byId.assign(size_t(maxId) + 1, Entry{});
    for (CIndRec *p : people) {
        UtProgressStep();
        Entry &e = m_byId[size_t(p->GetRecordId())];
        if (e.person || e.count == kShared) {   // two people with one id: neither is taken
            e.person = nullptr;
            e.count = kShared;
            continue;
        }
        e.person = p;
        e.first = quint32(m_families.size());
        for (CFamRec *f : p->GetSpouseFamilies())
            m_families.push_back(f);
        e.count = quint32(m_families.size()) - e.first;
    }
}

bool RtSpouseFamilyTable::Get(const CIndRec *person, std::vector<CFamRec *> &out) const
{
    const int id = person->GetRecordId();
    if (id < 0 || size_t(id) >= m_byId.size())
        return false;
    const Entry &e = m_byId[size_t(id)];
    if (e.person != person)
        return false;
    out.assign(m_families.begin() + e.first, m_families.begin() + e.first + e.count);
    return true;
}

// ---------------------------------------------------------------------------
// Boxes

int CRtNode::AbsGeneration() const
{
    return tree->baseGeneration + generation;
}

void CRtNode::Measure(bool force)
{
    // Laying a box's text out is the dearest part of a build: a tree of many
    // boxes (a sibling tree, a set of many children) hears Cancel per box.
    UtProgressStep();
    // The measurer answers in the drawing frame, where the box stands
    // upright; the orientation turns size and extents into the layout frame.
    CRtBoxMeasurer &measurer = GetRtBoxMeasurer();
    const CRtOrientation &turn = tree->group->orientation;
    const QSize s = measurer.MeasureBox(*this, tree->group->Options());
    const bool measured = width > 0 || height > 0;
    if (measured && ((flags & kBoxFixedSize) || (!force && tree->group->Options().fixedLayout)))
        return;
    width = turn.Turned() ? s.height() : s.width();
    height = turn.Turned() ? s.width() : s.height();
    rect.right = rect.left + width;
    rect.bottom = rect.top - height;
    // Icons wrap at the box's width, so the extents follow the new size.
    RtMargins drawn;
    measurer.MeasureExtents(*this, tree->group->Options(), drawn);
    const RtRect d{0, 0, s.width(), -s.height()};
    const RtRect de{-drawn.left, drawn.top, s.width() + drawn.right, -s.height() - drawn.bottom};
    const RtRect l = turn.ToLayout(d), le = turn.ToLayout(de);
    extents = RtMargins{l.left - le.left, le.top - l.top, le.right - l.right, l.bottom - le.bottom};
}

void CRtNode::ChangeFlags(quint32 bits, bool set, const std::unordered_set<const CRecordNode *> *records)
{
    if (records) {
        const CRecordNode *r = GetRecord();
        if (!r || !records->count(r))
            return;
    }
    ChangeFlags(bits, set);
}

RtRect CRtNode::GetExtentRect() const
{
    return RtRect{rect.left - extents.left, rect.top + extents.top, rect.right + extents.right,
                  rect.bottom - extents.bottom};
}

bool CRtNode::AddRoute(int id)
{
    if (!visible)
        return false;
    if (!settings)
        settings = std::make_unique<CRtBoxSettings>();
    auto &r = settings->routes;
    if (std::find(r.begin(), r.end(), id) == r.end())
        r.insert(r.begin(), id);
    return true;
}

bool CRtNode::HasRoute(int id) const
{
    return settings && std::find(settings->routes.begin(), settings->routes.end(), id) != settings->routes.end();
}

void CRtNode::RemoveRoute(int id)
{
    if (!settings)
        return;
    auto &r = settings->routes;
    auto it = std::find(r.begin(), r.end(), id);
    if (it != r.end())
        r.erase(it);
    FreeSettingsIfEmpty();
}

void CRtNode::FreeSettingsIfEmpty()
{
    if (settings && settings->IsEmpty())
        settings.reset();
}

bool CRtParentPair::HasVisible() const
{
    return (father && father->visible) || (mother && mother->visible);
}

int CRtParentPair::CoupleX() const
{
    const CRtNodeAnc *f = father && father->visible ? father.get() : nullptr;
    const CRtNodeAnc *m = mother && mother->visible ? mother.get() : nullptr;
    if (f && m) {
        const CRtNodeAnc *l = f->rect.left <= m->rect.left ? f : m;
        const CRtNodeAnc *r = l == f ? m : f;
        const int from = l->rect.right + l->extents.right;
        return from + (r->rect.left - r->extents.left - from) / 2;
    }
    if (f)
        return f->rect.CentreX();
    if (m)
        return m->rect.CentreX();
    return 0;
}

CRtNodeAnc::~CRtNodeAnc() = default;

CRecordNode *CRtNodeAnc::GetRecord() const
{
    return person;
}

CRtNodeSpoz::CRtNodeSpoz(CRtTree *tree, int generation, CRtNodeFam *owner, CIndRec *spouse)
    : CRtNodeKid(tree, generation), owner(owner), spouse(spouse)
{
    spouseMark = true;
}

CRecordNode *CRtNodeSpoz::GetRecord() const
{
    return spouse;
}

CRtNodeFam::~CRtNodeFam() = default;

CRecordNode *CRtNodeFam::GetRecord() const
{
    return Person();
}

CIndRec *CRtNodeFam::Person() const
{
    return set ? set->person : nullptr;
}

bool CRtNodeFam::SpouseShown() const
{
    return spouse && spouse->visible;
}

// ---------------------------------------------------------------------------
// Sets

CRtNodeFam *CRtSet::GetCurrentBox() const
{
    for (const auto &b : boxes)
        if (b->current)
            return b.get();
    return boxes.empty() ? nullptr : boxes.front().get();
}

CRtNodeFam *CRtSet::GetPrincipalBox() const
{
    CRtNodeFam *current = GetCurrentBox();
    if (current && current->visible)
        return current;
    for (const auto &b : boxes)
        if (b->visible)
            return b.get();
    return current;
}

quint16 CRtSet::SetFlags(quint16 bits, bool set)
{
    flags = set ? quint16(flags | bits) : quint16(flags & ~bits);
    return flags;
}

CRtNode *CRtSet::GetFirstOuterBox() const
{
    for (const auto &b : boxes) {
        if (!b->ShownOrSpouseShown())
            continue;
        if (!b->visible)
            return b->spouse.get();
        if (!b->SpouseShown())
            return b.get();
        return side ? static_cast<CRtNode *>(b.get()) : static_cast<CRtNode *>(b->spouse.get());
    }
    return nullptr;
}

CRtNodeFam *CRtSet::GetLastVisibleBox() const
{
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if ((*it)->ShownOrSpouseShown())
            return it->get();
    return nullptr;
}

bool CRtSet::IsVisible() const
{
    if (tree->otherFamilies && !parentBox) {
        for (const auto &b : boxes)
            if (b->ShownOrSpouseShown())
                return true;
        return false;
    }
    const CRtNodeFam *c = GetCurrentBox();
    return c && c->visible;
}

bool CRtSet::FamiliesMatchRecords() const
{
    const CFamRec *rec = person->GetNextSpouseFamily(nullptr);
    if (tree->otherFamilies && tree->anchor && tree->anchor->childLink
        && tree->anchor->childLink->mother.get() == tree->anchor) {
        if (tree->anchor->childLink->family != rec)
            return false;
        rec = rec ? person->GetNextSpouseFamily(rec) : nullptr;
    }
    for (const auto &b : boxes) {
        if (b->family != rec)
            return false;
        rec = rec ? person->GetNextSpouseFamily(rec) : nullptr;
    }
    return true;
}

bool CRtSet::HasVisibleWithin(int n) const
{
    for (const auto &b : boxes) {
        if (!b->ShownOrSpouseShown())
            continue;
        if (n <= 0)
            return true;
        for (const auto &c : b->childSets)
            if (c->IsVisible() && c->HasVisibleWithin(n - 1))
                return true;
    }
    return false;
}

bool CRtSet::SwapCurrentBox(CRtNodeFam *box)
{
    CRtNodeFam *old = GetCurrentBox();
    if (!box) {
        for (const auto &b : boxes)
            if (b.get() != old && !(b->flags & kBoxHiddenBox)) {
                box = b.get();
                break;
            }
        if (!box)
            return false;
    }
    if (box == old || !old)
        return false;
    old->current = false;
    box->ChangeFlags(0x08, old->flags & 0x08);
    if ((old->flags & 0x08) && !box->visible)
        box->rect = old->rect;
    box->current = true;
    std::swap(old->visible, box->visible);
    const quint32 oh = old->flags & kBoxHiddenBox;
    old->ChangeFlags(kBoxHiddenBox, box->flags & kBoxHiddenBox);
    box->ChangeFlags(kBoxHiddenBox, oh);
    if (tree->rootBox == old) {
        old->ChangeFlags(kBoxRoot, false);
        box->ChangeFlags(kBoxRoot, true);
        tree->rootBox = box;
    }
    return true;
}

void CRtSet::SetVisible(bool vis)
{
    const CTreeOpts &o = tree->group->Options();
    // A hidden box comes back with its set while the window shows hidden
    // boxes, as ancestors do (CRtNodeAnc::SetShown).
    const bool showHidden = tree->group->showHiddenBoxes;
    for (const auto &b : boxes) {
        if (SeparateSpouses(o) && !b->current)
            b->visible = false;
        else
            b->visible = vis && (!(b->flags & kBoxHiddenBox) || showHidden);
        if (b->spouse)
            b->spouse->visible = vis && (!(b->spouse->flags & kBoxHiddenBox) || showHidden);
        const bool down = b->expansion == kExpShown && b->ShownOrSpouseShown();
        for (const auto &c : b->childSets)
            c->SetVisible(down);
    }
}

void CRtSet::SetProxy(const CTreeOpts &o, CRtNodeFam *root, bool proxy, bool vis)
{
    for (const auto &b : boxes) {
        CRtNodeSpoz *s = b->spouse.get();
        if (!proxy) {
            b->ChangeFlags(kBoxHiddenBox, true);
            b->visible = false;
            if (s) {
                s->ChangeFlags(kBoxHiddenBox, true);
                s->visible = false;
            }
        } else if (b.get() == root) {
            b->ChangeFlags(kBoxHiddenBox, false);
            b->visible = vis;
            if (s) {
                s->ChangeFlags(kBoxHiddenBox, !o.proxySpouseBoxes);
                s->visible = vis && o.proxySpouseBoxes;
            }
        } else {
            b->ChangeFlags(kBoxHiddenBox, o.proxySpouseBoxes != 2);
            b->visible = vis && o.proxySpouseBoxes == 2 && !SeparateSpouses(o);
            if (s) {
                s->ChangeFlags(kBoxHiddenBox, o.proxySpouseBoxes != 2);
                s->visible = vis && o.proxySpouseBoxes == 2;
            }
        }
    }
}

void CRtSet::Shift(int dx)
{
    if (dx == 0)
        return;
    for (const auto &b : boxes) {
        b->rect.Offset(dx, 0);
        b->midX += dx;
        if (b->spouse)
            b->spouse->rect.Offset(dx, 0);
        for (const auto &c : b->childSets)
            c->Shift(dx);
    }
}

// ---------------------------------------------------------------------------
// Building sets and family boxes

namespace {

struct SetBuilder
{
    CRtTree &tree;
    const CTreeOpts &o;
    CRtTreeGroup &group;
    // The generations counted down come from the options (a build), not
    // from opening a branch or bringing the boxes in step with the records.
    bool fromOptions = true;

    bool SideOf(const CIndRec *person) const
    {
        if (o.spouseLayout == 2)
            return true;
        return person->GetSex() != kSexFemale;
    }

    std::vector<CFamRec *> SpouseFamilies(const CIndRec *person) const
    {
        std::vector<CFamRec *> out;
        if (o.spouseOption == 0 || group.kind == kKindAncestors)
            return out;
        if (group.spouseFamilyTable && group.spouseFamilyTable->Get(person, out))
            return out;
        // One walk over the person's links (the same families in the same
        // order as stepping from one to the next).
        for (CFamRec *f : person->GetSpouseFamilies())
            out.push_back(f);
        return out;
    }

    // Where the spouse box stands (the row order of the pair).
    bool SpouseRight(const CRtSet &set, const CRtNodeFam &box, bool currentBefore) const
    {
        const bool firstSetOfSibling = !set.parentBox && tree.anchor && !tree.otherFamilies && !set.tree->sets.empty()
                                       && set.tree->sets.front().get() == &set;
        if (box.current || !SeparateSpouses(o) || firstSetOfSibling)
            return set.side;
        return currentBefore;
    }

    void InitFamilyBox(CRtSet &set, CRtNodeFam &box, bool mayShow, bool current, CFamRec *family, int gens,
                       bool several, bool force, bool currentBefore)
    {
        box.set = &set;
        box.family = family;
        box.current = current;
        box.childLineDrop = 0;
        box.Measure();
        const bool spouseBoxes = force || o.spouseOption == 2;
        const bool dups = !force && o.useDuplicatesWithSpouses;
        box.visible = mayShow && (!spouseBoxes || dups || current);
        if (family && spouseBoxes) {
            CIndRec *partner = set.person->GetSpouseInFamily(family);
            if (partner || (!dups && several)) {
                box.spouse = std::make_unique<CRtNodeSpoz>(&tree, box.generation, &box, partner);
                box.spouse->visible = mayShow;
                if (box.generation == 0 && tree.anchor && !tree.otherFamilies && (set.flags & kSetAnchor)
                    && !(o.proxyBoxes && o.proxySpouseBoxes == 2)) {
                    box.spouse->ChangeFlags(kBoxHiddenBox, true);
                    box.spouse->visible = false;
                }
                box.spouse->Measure();
            }
        }
        box.spouseRight = SpouseRight(set, box, currentBefore);
        tree.boxesChanged = true;
        AddChildSets(box, gens);
    }

    void AddChildSets(CRtNodeFam &box, int gens)
    {
        const void *key = box.family ? static_cast<const void *>(box.family) : static_cast<const void *>(box.Person());
        bool duplicate = false;
        if (group.markingDuplicates) {
            if (!group.childrenExpanded.Add(key)) {
                gens = 0;
                duplicate = true;   // its children show at the first box
            }
        }
        box.beyondGenerations = fromOptions && !group.openingBranch && !duplicate && gens < 1;
        std::vector<CIndRec *> children;
        if (box.family) {
            children = ChildrenOf(box.family);
        } else {
            CFamRec *fam = nullptr;
            for (CIndRec *c = box.Person()->GetNextChild(&fam, nullptr); c; c = box.Person()->GetNextChild(&fam, c))
                children.push_back(c);
        }
        if (children.empty()) {
            box.expansion = kExpNone;
            return;
        }
        if (gens < 1) {
            box.expansion = kExpHidden;
            return;
        }
        box.expansion = kExpShown;
        const bool vis = box.ShownOrSpouseShown();
        box.childSets.reserve(box.childSets.size() + children.size());
        for (CIndRec *child : children) {
            auto set = std::make_unique<CRtSet>(&tree, &box, child);
            if (!BuildSet(*set, vis, box.generation - 1, gens - 1)) {
                box.childSets.clear();
                box.expansion = kExpHidden;
                return;
            }
            box.childSets.push_back(std::move(set));
        }
        if (o.keepFirstChildNear)
            for (size_t i = 0; i < box.childSets.size(); ++i)
                box.childSets[i]->SetFlags(kSetKeepNear, i == 0);
    }

    bool BuildSet(CRtSet &set, bool vis, int generation, int gens)
    {
        try {
            const std::vector<CFamRec *> fams = SpouseFamilies(set.person);
            set.side = SideOf(set.person);
            const int n = std::max<int>(1, int(fams.size()));
            int currentIndex = 0;
            if (fams.size() > 1 && set.side && o.spouseLayout == 0 && !o.useDuplicatesWithSpouses)
                currentIndex = 1;
            set.boxes.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                set.boxes.push_back(std::make_unique<CRtNodeFam>(&tree, generation));
            for (int i = 0; i < n; ++i)
                InitFamilyBox(set, *set.boxes[i], vis, i == currentIndex, fams.empty() ? nullptr : fams[i], gens,
                              fams.size() > 1, false, i > currentIndex);
            return true;
        } catch (...) {
            return false;
        }
    }

    bool BuildAnchorSet(CRtSet &set, bool vis, int generation, CFamRec *family)
    {
        set.SetFlags(kSetAnchor, true);
        const std::vector<CFamRec *> fams = SpouseFamilies(set.person);
        set.side = SideOf(set.person);
        const int n = std::max<int>(1, int(fams.size()));
        int currentIndex = 0;
        for (int i = 0; i < int(fams.size()); ++i)
            if (fams[i] == family)
                currentIndex = i;
        for (int i = 0; i < n; ++i)
            set.boxes.push_back(std::make_unique<CRtNodeFam>(&tree, generation));
        for (int i = 0; i < n; ++i) {
            InitFamilyBox(set, *set.boxes[i], vis, i == currentIndex, fams.empty() ? nullptr : fams[i], 0,
                          fams.size() > 1, false, i > currentIndex);
            set.boxes[i]->expansion = kExpNone;   // its children belong to the main line
            set.boxes[i]->beyondGenerations = false;
        }
        return true;
    }

    bool BuildOtherFamilies(CRtSet &set, bool vis, int generation, int gens, CFamRec *skip)
    {
        CRtNodeAnc *anchor = tree.anchor;
        if (!anchor)
            return false;
        const bool isFather = anchor->childLink && anchor->childLink->father.get() == anchor;
        set.side = !isFather;
        std::vector<CFamRec *> fams;
        for (CFamRec *f : set.person->GetSpouseFamilies())
            if (f != skip)
                fams.push_back(f);
        if (fams.empty())
            return false;
        const int currentIndex = isFather ? int(fams.size()) - 1 : 0;
        for (size_t i = 0; i < fams.size(); ++i)
            set.boxes.push_back(std::make_unique<CRtNodeFam>(&tree, generation));
        for (int i = 0; i < int(fams.size()); ++i) {
            CRtNodeFam &b = *set.boxes[i];
            InitFamilyBox(set, b, vis, i == currentIndex, fams[i], gens, true, true, i > currentIndex);
            // The spouses of an ancestor's other marriages stand on the far side
            // of the anchor: left of it on the father's side, right on the mother's.
            b.spouseRight = set.side;
        }
        if (!set.FamiliesMatchRecords())
            set.SetFlags(kSetOutOfOrder, true);
        set.SetFlags(kSetUserOrder, false);
        return true;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Trees

CRtTree::~CRtTree()
{
    if (group) {
        auto &list = group->treeList;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

bool CRtTree::HasShownBox() const
{
    if (parents.HasVisible())
        return true;
    return FirstShownSet() != nullptr;
}

CRtSet *CRtTree::FirstShownSet() const
{
    for (const auto &s : sets)
        if (s->IsVisible())
            return s.get();
    return nullptr;
}

void CRtTree::ForEachSubTree(const std::function<void(CRtTree &)> &fn) const
{
    ForEachBox([&](CRtNode *n) {
        if (n->GetBoxKind() != kBoxAncestor)
            return;
        auto *a = static_cast<CRtNodeAnc *>(n);
        if (a->otherFamiliesTree)
            fn(*a->otherFamiliesTree);
        if (a->siblingTree)
            fn(*a->siblingTree);
    });
}

std::unique_ptr<CRtSet> RtBuildClosedSet(CRtTree &tree, CRtNodeFam *parentBox, CIndRec *person, bool visible,
                                         int generation)
{
    UtProgressStep();
    SetBuilder b{tree, tree.group->Options(), *tree.group, false};
    auto set = std::make_unique<CRtSet>(&tree, parentBox, person);
    if (!b.BuildSet(*set, visible, generation, 0))
        throw 0;
    return set;
}

void RtInitFamilyBox(CRtSet &set, CRtNodeFam &box, bool visible, bool current, CFamRec *family, bool several,
                     bool force, bool afterCurrent)
{
    SetBuilder b{*set.tree, set.tree->group->Options(), *set.tree->group, false};
    b.InitFamilyBox(set, box, visible, current, family, 0, several, force, afterCurrent);
}

bool CRtTree::AddFamilySet(CIndRec *person, int generations)
{
    SetBuilder b{*this, group->Options(), *group};
    auto set = std::make_unique<CRtSet>(this, nullptr, person);
    if (!b.BuildSet(*set, true, 0, generations - 1))
        return false;
    sets.push_back(std::move(set));
    return true;
}

bool CRtTree::AddDescendantSets(CFamRec *family, int generations, CIndRec *person)
{
    UtProgressStep();
    SetBuilder b{*this, group->Options(), *group};
    for (CIndRec *child : ChildrenOf(family)) {
        int g = generations - 1;
        if (group->kind == kKindBoth && person && child != person && !group->Options().expandSiblingBranches)
            g = 0;
        auto set = std::make_unique<CRtSet>(this, nullptr, child);
        if (!b.BuildSet(*set, true, 0, g))
            return false;
        sets.push_back(std::move(set));
    }
    return true;
}

namespace {

void BuildAncestor(CRtTree &tree, CRtNodeAnc &box, CRtParentPair *pair, CIndRec *person, CFamRec *family, int gens,
                   int count);

} // namespace

void CRtNodeAnc::Build(CRtParentPair *pair, CIndRec *p, CFamRec *family, int generations, int count)
{
    BuildAncestor(*tree, *this, pair, p, family, generations, count);
}

void CRtNodeFam::AddChildSets(int generations)
{
    // Opening a branch: the user asked for these generations.
    SetBuilder b{*tree, tree->group->Options(), *tree->group, false};
    b.AddChildSets(*this, generations);
}

namespace {

// Builds an ancestor box and its ancestry (or, in an all-relatives diagram,
// its sub-trees).
void BuildAncestor(CRtTree &tree, CRtNodeAnc &box, CRtParentPair *pair, CIndRec *person, CFamRec *family,
                   int gens, int count)
{
    CRtTreeGroup &group = *tree.group;
    const CTreeOpts &o = group.Options();
    box.childLink = pair;
    pair->family = family;
    const int countUp = o.relsCountDownFromTop ? count : count + 1;
    box.person = person;
    box.junctionHeight = 0;
    box.parents.owner = &box;
    box.Measure();
    tree.boxesChanged = true;
    box.visible = !pair->owner || (pair->owner->visible && pair->owner->expansion == kExpShown);
    CFamRec *pf = o.dnaMode ? group.GetParentFamily(person) : person->GetNextParentFamily(nullptr);
    if (group.markingDuplicates) {
        if (!group.ancestorsExpanded.Add(person))
            gens = 0;
    }
    CIndRec *fa = nullptr;
    CIndRec *mo = nullptr;
    if (pf)
        pf->GetPartners(&fa, &mo);
    const bool usable = pf && (fa || mo || HasOtherChild(pf, person));
    try {
        if (group.kind == kKindAllRelatives) {
            const bool isMother = pair->mother.get() == &box;
            auto &list = group.treeList;
            auto insertBeside = [&](CRtTree *sub) {
                auto it = std::find(list.begin(), list.end(), &tree);
                if (it == list.end())
                    list.push_back(sub);
                else
                    list.insert(isMother ? it + 1 : it, sub);
            };
            if (person->HasOtherSpouseFamily(family)) {
                auto sub = std::make_unique<CRtTree>(&group, &box);
                insertBeside(sub.get());
                if (sub->BuildOtherFamiliesTree(person, family, countUp, tree.baseGeneration + box.generation))
                    box.otherFamiliesTree = std::move(sub);
            }
            if (!usable) {
                box.expansion = kExpNone;
            } else if (gens < 1) {
                box.expansion = kExpHidden;
            } else {
                box.expansion = kExpShown;
                auto sub = std::make_unique<CRtTree>(&group, &box);
                insertBeside(sub.get());
                if (sub->BuildSiblingTree(person, family, gens, countUp, tree.baseGeneration + box.generation, false,
                                          isMother))
                    box.siblingTree = std::move(sub);
                else
                    box.expansion = kExpHidden;
            }
            return;
        }
        if (!pf || (!fa && !mo)) {
            box.expansion = kExpNone;
        } else if (gens < 1) {
            box.expansion = kExpHidden;
        } else {
            box.expansion = kExpShown;
            if (fa) {
                box.parents.father = std::make_unique<CRtNodeAnc>(&tree, box.generation + 1);
                BuildAncestor(tree, *box.parents.father, &box.parents, fa, pf, gens - 1, countUp);
            }
            if (mo) {
                box.parents.mother = std::make_unique<CRtNodeAnc>(&tree, box.generation + 1);
                BuildAncestor(tree, *box.parents.mother, &box.parents, mo, pf, gens - 1, countUp);
            }
        }
    } catch (...) {
        box.parents.father.reset();
        box.parents.mother.reset();
        box.siblingTree.reset();
        box.expansion = kExpHidden;
    }
}

} // namespace

bool CRtTree::AddAncestors(CFamRec *family, int generations, int subGenerations)
{
    UtProgressStep();
    if (generations <= 0)
        return true;
    try {
        CIndRec *h = nullptr;
        CIndRec *w = nullptr;
        family->GetPartners(&h, &w);
        parents.family = family;
        if (h) {
            parents.father = std::make_unique<CRtNodeAnc>(this, 1);
            BuildAncestor(*this, *parents.father, &parents, h, family, generations - 1, subGenerations);
        }
        if (w) {
            parents.mother = std::make_unique<CRtNodeAnc>(this, 1);
            BuildAncestor(*this, *parents.mother, &parents, w, family, generations - 1, subGenerations);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void CRtTree::FixRootExpansion()
{
    const int k = group->kind;
    if (!anchor && group->builtFromFamily) {
        if (k == kKindDescendants) {
            if (parents.father)
                parents.father->expansion = kExpNone;
            if (parents.mother)
                parents.mother->expansion = kExpNone;
        }
        return;
    }
    const bool siblingTree = anchor && !otherFamilies;
    if ((k == kKindAncestors || siblingTree) && rootBox)
        rootBox->expansion = kExpNone;
}

bool CRtTree::Layout()
{
    return rows.Build(*this);
}

bool CRtTree::Build(CFamRec *family, int ancGens, int descGens, int base)
{
    try {
        parents.owner = nullptr;
        baseGeneration = base;
        rootFamily = family;
        group->treeList.push_back(this);
        const int k = group->kind;
        if (k != kKindAncestors && !AddDescendantSets(family, descGens, nullptr))
            return false;
        bool ok = true;
        if (k == kKindAncestors)
            ok = AddAncestors(family, ancGens, 0);
        else if (k == kKindDescendants)
            ok = AddAncestors(family, 1, 0);
        else if (ancGens > 0)
            ok = AddAncestors(family, ancGens, descGens);
        if (!ok)
            return false;
        if (parents.father)
            parents.father->ChangeFlags(kBoxRoot, true);
        if (parents.mother)
            parents.mother->ChangeFlags(kBoxRoot, true);
        rootBox = parents.father ? static_cast<CRtNode *>(parents.father.get())
                                 : static_cast<CRtNode *>(parents.mother.get());
        FixRootExpansion();
        return Layout();
    } catch (...) {
        return false;
    }
}

bool CRtTree::BuildFromCouple(CIndRec *person, CFamRec *pf, int ancGens, int descGens, int base)
{
    try {
        baseGeneration = base;
        parents.owner = nullptr;
        rootPerson = person;
        if (!pf)
            pf = group->GetParentFamily(person);
        rootFamily = pf;
        group->treeList.push_back(this);
        const int k = group->kind;
        bool ok;
        if (k == kKindAncestors)
            ok = AddFamilySet(person, 1);
        else if (k == kKindDescendants)
            ok = AddFamilySet(person, descGens);
        else
            ok = pf ? AddDescendantSets(pf, descGens, person) : AddFamilySet(person, descGens);
        if (!ok)
            return false;
        for (const auto &s : sets)
            if (s->person == person) {
                rootBox = s->GetCurrentBox();
                break;
            }
        if (rootBox)
            rootBox->ChangeFlags(kBoxRoot, true);
        if (pf) {
            if (k == kKindAncestors && ancGens > 1)
                ok = AddAncestors(pf, ancGens - 1, 0);
            else if ((k == kKindBoth || k == kKindAllRelatives) && ancGens > 0)
                ok = AddAncestors(pf, ancGens, descGens);
        }
        bool laid = false;
        if (ok) {
            FixRootExpansion();
            laid = Layout();
        }
        if (group->Options().soleAncsNearParents) {
            const bool fs = parents.father && parents.father->siblingTree;
            const bool ms = parents.mother && parents.mother->siblingTree;
            soleAncFatherSide = fs && !ms;
            soleAncMotherSide = ms && !fs;
        }
        return ok && laid;
    } catch (...) {
        return false;
    }
}

bool CRtTree::BuildSiblingTree(CIndRec *person, CFamRec *family, int ancGens, int descGens, int base,
                               bool expanding, bool mother)
{
    const CTreeOpts &o = group->Options();
    try {
        motherSide = mother;
        baseGeneration = base;
        rootPerson = person;
        parents.owner = nullptr;
        CFamRec *pf = group->GetParentFamily(person);
        rootFamily = pf;
        SetBuilder b{*this, o, *group};
        const bool vis = anchor ? anchor->visible : true;
        CRtSet *anchorSet = nullptr;
        auto addAnchor = [&] {
            auto set = std::make_unique<CRtSet>(this, nullptr, person);
            b.BuildAnchorSet(*set, vis, 0, family);
            anchorSet = set.get();
            rootBox = set->GetCurrentBox();
            sets.push_back(std::move(set));
        };
        if (pf) {
            for (CIndRec *child : ChildrenOf(pf)) {
                if (child == person && !anchorSet) {
                    addAnchor();
                    continue;
                }
                auto set = std::make_unique<CRtSet>(this, nullptr, child);
                if (!b.BuildSet(*set, vis, 0, descGens - 1))
                    return false;
                sets.push_back(std::move(set));
            }
            if (!anchorSet)
                addAnchor();
            if (ancGens > 0 && !AddAncestors(pf, ancGens, descGens))
                return false;
        } else {
            addAnchor();
        }
        // Whether the anchor person is shown again among the siblings.
        bool proxy = false;
        const bool several = sets.size() > 1;
        if (expanding) {
            proxy = o.proxyIfExpBranch == 2 || (o.proxyIfExpBranch == 1 && several);
        } else if (o.proxyBoxes == 2) {
            proxy = true;
        } else if (o.proxyBoxes == 1) {
            // Out of order: the ancestor's box is not the first family box
            // of the set nearest the main line (not that set's, or a later
            // marriage of its person).
            const CRtSet *nearest = motherSide ? sets.front().get() : sets.back().get();
            const CRtNode *nearestFirst = nearest->boxes.empty() ? nullptr : nearest->boxes.front().get();
            if (several && o.proxyIfSib && !o.proxyIfSibAndOffset)
                proxy = true;
            else if (o.proxyIfWrongSibOrder && several && nearestFirst != rootBox)
                proxy = true;
            else if (o.proxyIfOffset || (o.proxyIfSib && o.proxyIfSibAndOffset && several))
                group->proxyPassWanted = true;
        }
        anchorSet->SetProxy(o, static_cast<CRtNodeFam *>(rootBox), proxy, vis);
        if (rootBox)
            rootBox->ChangeFlags(kBoxRoot, true);
        FixRootExpansion();
        const bool laid = Layout();
        if (o.soleAncsNearParents) {
            const bool fs = parents.father && parents.father->siblingTree;
            const bool ms = parents.mother && parents.mother->siblingTree;
            soleAncFatherSide = fs && !ms;
            soleAncMotherSide = ms && !fs;
        }
        return laid;
    } catch (...) {
        return false;
    }
}

bool CRtTree::BuildOtherFamiliesTree(CIndRec *person, CFamRec *shown, int descGens, int base)
{
    try {
        otherFamilies = true;
        rootFamily = nullptr;
        baseGeneration = base;
        rootPerson = person;
        SetBuilder b{*this, group->Options(), *group};
        auto set = std::make_unique<CRtSet>(this, nullptr, person);
        if (!b.BuildOtherFamilies(*set, anchor ? anchor->visible : true, 0, descGens - 1, shown))
            return false;
        CRtNodeFam *root = set->GetCurrentBox();
        sets.push_back(std::move(set));
        rootBox = root;
        root->ChangeFlags(kBoxRoot, true);
        // The person is already drawn as the anchor box.
        for (const auto &fb : sets.front()->boxes)
            fb->visible = false;
        return Layout();
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Group entries

CRtTreeGroup::CRtTreeGroup(const CTreeOpts *options, CRtDiagramHost *host)
    : CRtLayer(kLayerTreeGroup), m_options(options), m_host(host)
{
    kind = options->contents;
    orientation.orientation = options->orientation >= 0 && options->orientation <= 3 ? options->orientation : 0;
    UpdateAlignment(*options);
}

CRtTreeGroup::~CRtTreeGroup()
{
    // Trees remove themselves from the list as they go; the list must not
    // be walked while the main tree is torn down.
    mainTree.reset();
    treeList.clear();
}

CFamRec *CRtTreeGroup::GetParentFamily(CIndRec *person) const
{
    if (m_host)
        return m_host->ChooseParentFamily(person);
    return person ? person->GetNextParentFamily(nullptr) : nullptr;
}

int CRtTreeGroup::BuildFromRoot(CFamRec *family, int ancGens, int descGens)
{
    ResetMarking reset{this};
    kind = buildKind >= 0 ? buildKind : m_options->contents;
    mainTree.reset();
    treeList.clear();
    proxyPassWanted = false;
    markingDuplicates = m_options->dupsCheckFor && m_options->dupsAutoClose;
    if (markingDuplicates && kind == kKindAllRelatives) {
        if (!family)
            return 0;
        MarkAncestorFamilies(*this, family, ancGens);
    }
    if (!family)
        return 0;
    builtFromFamily = true;
    mainTree = std::make_unique<CRtTree>(this, nullptr);
    if (kind == kKindAncestors)
        descGens = 0;
    if (kind == kKindDescendants)
        ancGens = 0;
    if (!mainTree->Build(family, ancGens, descGens, 0) || !Relayout()) {
        mainTree.reset();
        treeList.clear();
        return 0;
    }
    if (proxyPassWanted && ProxyPass())
        Relayout();
    return 1;
}

int CRtTreeGroup::BuildFromRootCouple(CIndRec *person, CFamRec *parents, int ancGens, int descGens)
{
    ResetMarking reset{this};
    kind = buildKind >= 0 ? buildKind : m_options->contents;
    mainTree.reset();
    treeList.clear();
    proxyPassWanted = false;
    markingDuplicates = m_options->dupsCheckFor && m_options->dupsAutoClose;
    if (markingDuplicates && kind == kKindAllRelatives) {
        CFamRec *pf = parents ? parents : GetParentFamily(person);
        if (!pf && !person)
            return 0;
        if (pf)
            MarkAncestorFamilies(*this, pf, ancGens);
    }
    if (!person)
        return 0;
    builtFromFamily = false;
    mainTree = std::make_unique<CRtTree>(this, nullptr);
    if (kind == kKindAncestors)
        descGens = 0;
    if (kind == kKindDescendants)
        ancGens = 0;
    if (!mainTree->BuildFromCouple(person, parents, ancGens, descGens, 0) || !Relayout()) {
        mainTree.reset();
        treeList.clear();
        return 0;
    }
    if (proxyPassWanted && ProxyPass())
        Relayout();
    return 1;
}

bool CRtTreeGroup::ProxyPass()
{
    const CTreeOpts &o = *m_options;
    if (o.proxyBoxes != 1 && o.proxyBoxes != 2)
        return false;
    bool changed = false;
    for (CRtTree *t : treeList) {
        if (!t->anchor || t->otherFamilies || t->sets.empty())
            continue;
        CRtSet *anchorSet = nullptr;
        for (const auto &s : t->sets)
            if (s->flags & kSetAnchor)
                anchorSet = s.get();
        auto *root = dynamic_cast<CRtNodeFam *>(t->rootBox);
        if (!anchorSet || !root || root->set != anchorSet)
            continue;
        bool proxy = o.proxyBoxes == 2;
        if (!proxy) {
            const int distance = std::abs(t->anchor->rect.CentreX() - root->rect.CentreX());
            const bool siblings = t->sets.size() > 1;
            const CRtSet *nearest = t->motherSide ? t->sets.front().get() : t->sets.back().get();
            if (o.proxyIfSib && siblings && (!o.proxyIfSibAndOffset || distance > o.Scaled(o.proxyIfSibAndOffsetAmt)))
                proxy = true;
            else if (o.proxyIfWrongSibOrder && siblings && nearest != anchorSet)
                proxy = true;
            else if (o.proxyIfOffset && distance > o.Scaled(o.proxyIfOffsetAmt))
                proxy = true;
        }
        const bool shown = root->visible;
        if (proxy != shown) {
            anchorSet->SetProxy(o, root, proxy, t->anchor->visible);
            changed = true;
        }
    }
    return changed;
}
