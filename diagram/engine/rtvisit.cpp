// The box visitor (selection, fixing sizes, duplicate counting and
// registration, route marks, waiting pictures) and the box-level geometry:
// size handles, resizing by a handle and the profile entries of a box.

#include "diagram/engine/rttree.h"
#include "core/utprogress.h"

#include "diagram/engine/rtbuildctx.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <algorithm>
#include <climits>

namespace {

size_t MarkSlot(const void *record, size_t mask)
{
    return size_t((quintptr(record) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

} // namespace

quint8 CRtVisitHost::Marks(const void *record) const
{
    if (!record || marks.empty())
        return 0;
    const size_t mask = marks.size() - 1;
    for (size_t at = MarkSlot(record, mask);; at = (at + 1) & mask) {
        if (marks[at].first == record)
            return marks[at].second;
        if (!marks[at].first)
            return 0;
    }
}

void CRtVisitHost::SetMarks(const void *record, quint8 bits)
{
    if (!record)
        return;
    if (2 * (marksUsed + 1) > marks.size()) {
        std::vector<std::pair<const void *, quint8>> old(std::max<size_t>(1024, 2 * marks.size()));
        old.swap(marks);
        const size_t mask = marks.size() - 1;
        for (const auto &m : old) {
            if (!m.first)
                continue;
            size_t at = MarkSlot(m.first, mask);
            while (marks[at].first)
                at = (at + 1) & mask;
            marks[at] = m;
        }
    }
    const size_t mask = marks.size() - 1;
    size_t at = MarkSlot(record, mask);
    while (marks[at].first && marks[at].first != record)
        at = (at + 1) & mask;
    if (!marks[at].first) {
        marks[at].first = record;
        ++marksUsed;
    }
    marks[at].second |= bits;
}

void CRtVisitHost::ClearMarks(const void *record, quint8 bits)
{
    if (!record || marks.empty())
        return;
    const size_t mask = marks.size() - 1;
    for (size_t at = MarkSlot(record, mask); marks[at].first; at = (at + 1) & mask)
        if (marks[at].first == record) {
            marks[at].second &= quint8(~bits);
            return;
        }
}

namespace {

constexpr quint8 kMarkOnce = 0x20, kMarkMore = 0x40, kMarkExpanded = 0x80, kMarkKidsExpanded = 0x02;

// The individual and family a box shows.
void RecordsOf(const CRtNode &box, CIndRec **person, CFamRec **family)
{
    *person = nullptr;
    *family = nullptr;
    switch (box.GetBoxKind()) {
    case kBoxFamily: {
        const auto &f = static_cast<const CRtNodeFam &>(box);
        *person = f.Person();
        *family = f.family;
        break;
    }
    case kBoxSpouse: {
        const auto &s = static_cast<const CRtNodeSpoz &>(box);
        *person = s.spouse;
        *family = s.owner ? s.owner->family : nullptr;
        break;
    }
    case kBoxAncestor:
        *person = static_cast<const CRtNodeAnc &>(box).person;
        break;
    default: break;
    }
}

// Whether a family or spouse box stands for a proxy (its set is an anchor set).
bool IsProxy(const CRtNode &box)
{
    const CRtNodeFam *f = nullptr;
    if (box.GetBoxKind() == kBoxFamily)
        f = static_cast<const CRtNodeFam *>(&box);
    else if (box.GetBoxKind() == kBoxSpouse)
        f = static_cast<const CRtNodeSpoz &>(box).owner;
    return f && f->set && (f->set->flags & kSetAnchor);
}

// Whether a box of a family box's shown child sets, or below them, carries
// the route.
bool RouteBelow(const CRtNodeFam &box, int id)
{
    for (const auto &set : box.childSets) {
        if (!set->IsVisible())
            continue;
        for (const auto &f : set->boxes) {
            if ((f->visible && f->HasRoute(id)) || (f->spouse && f->spouse->visible && f->spouse->HasRoute(id)))
                return true;
            if (f->expansion == kExpShown && RouteBelow(*f, id))
                return true;
        }
    }
    return false;
}

void Count(CRtVisitHost &host, const void *record)
{
    if (!record)
        return;
    host.SetMarks(record, (host.Marks(record) & kMarkOnce) ? kMarkMore : kMarkOnce);
}

} // namespace

bool CRtNode::Visit(CRtVisitHost &host, int op, int arg)
{
    switch (op) {
    case kVisitSelectMarked:
        if (visible && (flags & kBoxMarked))
            host.SelectBox(this);
        return true;
    case kVisitSelectAll:
        if (visible && !selected)
            host.SelectBox(this);
        return true;
    case kVisitInvert:
        if (visible) {
            if (selected)
                host.DeselectBox(this);
            else
                host.SelectBox(this);
        }
        return true;
    case kVisitFixSize:
        ChangeFlags(kBoxFixedSize, true);
        return true;
    case kVisitDupStart: {
        ChangeFlags(kBoxDuplicate | kBoxDupRegistered, false);
        CIndRec *i = nullptr;
        CFamRec *f = nullptr;
        RecordsOf(*this, &i, &f);
        host.ClearMarks(i, kMarkOnce | kMarkMore | kMarkExpanded | kMarkKidsExpanded);
        host.ClearMarks(f, kMarkOnce | kMarkMore | kMarkExpanded);
        return true;
    }
    case kVisitDupStartCount:
        ChangeFlags(kBoxDuplicate | kBoxDupRegistered, false);
        [[fallthrough]];
    case kVisitDupCount: {
        if (!visible)
            return true;
        CIndRec *i = nullptr;
        CFamRec *f = nullptr;
        RecordsOf(*this, &i, &f);
        const CTreeOpts &o = tree->group->Options();
        const bool proxy = IsProxy(*this);
        if (GetBoxKind() == kBoxFamily) {
            if (proxy && !o.dupsIncProxies)
                return true;
            if (o.dupsIncRems || static_cast<CRtNodeFam *>(this)->current)
                Count(host, i);
            if (!proxy)
                Count(host, f);
        } else if (GetBoxKind() == kBoxSpouse) {
            if (proxy && !o.dupsIncProxies)
                return true;
            Count(host, i);
            if (!proxy)
                Count(host, f);
        } else {
            Count(host, i);
            Count(host, f);
        }
        return true;
    }
    case kVisitDupRegisterClose:
    case kVisitDupRegister: {
        if (!visible)
            return true;
        CIndRec *i = nullptr;
        CFamRec *f = nullptr;
        RecordsOf(*this, &i, &f);
        const CTreeOpts &o = tree->group->Options();
        const bool proxy = IsProxy(*this);
        const int kind = GetBoxKind();
        if ((kind == kBoxFamily || kind == kBoxSpouse) && proxy && !o.dupsIncProxies)
            return true;
        if (i && (host.Marks(i) & kMarkMore)) {
            const bool skip = kind == kBoxFamily && !static_cast<CRtNodeFam *>(this)->current && !o.dupsIncRems;
            if (!skip)
                host.AddIndividualBox(this, kind, i);
        }
        if (op == kVisitDupRegisterClose && i) {
            if (kind == kBoxAncestor && expansion == kExpShown) {
                if (host.Marks(i) & kMarkExpanded)
                    static_cast<CRtNodeAnc *>(this)->ExpandParents(false);
                else
                    host.SetMarks(i, kMarkExpanded);
            } else if (kind == kBoxFamily && !f && expansion == kExpShown) {
                if (host.Marks(i) & kMarkKidsExpanded)
                    static_cast<CRtNodeFam *>(this)->SetChildrenShown(false);
                else
                    host.SetMarks(i, kMarkKidsExpanded);
            }
        }
        if (f && !proxy && (host.Marks(f) & kMarkMore)) {
            if (op == kVisitDupRegisterClose && (kind == kBoxFamily || kind == kBoxSpouse)
                && !(flags & kBoxDuplicate)) {
                CRtNodeFam *fb = kind == kBoxFamily ? static_cast<CRtNodeFam *>(this)
                                                    : static_cast<CRtNodeSpoz *>(this)->owner;
                if (fb->expansion == kExpShown) {
                    if (host.Marks(f) & kMarkExpanded)
                        fb->SetChildrenShown(false);
                    else
                        host.SetMarks(f, kMarkExpanded);
                }
                ChangeFlags(kBoxDuplicate, true);
                if (fb->spouse)
                    fb->spouse->ChangeFlags(kBoxDuplicate, true);
            }
            if (o.dupsFamLinks) {
                int anchorKind = 0;
                CRtNode *anchorBox = GetDuplicateAnchorBox(&anchorKind);
                if (anchorBox && !(anchorBox->flags & kBoxDupRegistered)) {
                    host.AddFamilyBox(anchorBox, anchorKind, f);
                    anchorBox->ChangeFlags(kBoxDupRegistered, true);
                }
            }
        }
        return true;
    }
    case kVisitRemoveRoute:
        RemoveRoute(arg);
        return true;
    case kVisitSelectRoute:
        if (visible && !selected && HasRoute(arg))
            host.SelectBox(this);
        return true;
    case kVisitCountRoute:
        if (HasRoute(arg))
            ++host.routeCounter;
        return true;
    case kVisitRouteForward: {
        // A family box on the route under a parent box that is not its
        // set's current box: the parent box comes forward.
        if (GetBoxKind() != kBoxFamily || !HasRoute(arg))
            return true;
        CRtNodeFam *parent = static_cast<CRtNodeFam *>(this)->set ? static_cast<CRtNodeFam *>(this)->set->parentBox
                                                                  : nullptr;
        if (!parent || !parent->set || parent->expansion != kExpShown)
            return true;
        CRtNodeFam *old = parent->set->GetCurrentBox();
        if (old == parent)
            return true;
        const bool carried = old && old->HasRoute(arg);
        parent->set->SwapCurrentBox(parent);
        parent->tree->Layout();
        tree->group->treeChanged = true;
        if (carried) {
            old->RemoveRoute(arg);
            parent->AddRoute(arg);
        }
        return true;
    }
    case kVisitOffRoute: {
        CRtVisitHost::OffRoute *r = host.offRoute;
        if (!r || !visible)
            return true;
        bool wanted = false;
        switch (GetBoxKind()) {
        case kBoxAncestor: wanted = r->otherBoxes; break;
        case kBoxFamily: wanted = r->familyBoxes; break;
        case kBoxSpouse: {
            wanted = r->otherBoxes;
            const CRtNodeFam *fb = static_cast<CRtNodeSpoz *>(this)->owner;
            // A spouse whose later family leads to the route stays.
            if (wanted && fb && !fb->current && fb->expansion == kExpShown && RouteBelow(*fb, r->id))
                wanted = false;
            break;
        }
        default: break;
        }
        if (!wanted || HasRoute(r->id) || (tree->rootBox == this && !tree->anchor))
            return true;
        if (std::find(r->boxes.begin(), r->boxes.end(), this) == r->boxes.end())
            r->boxes.push_back(this);
        return true;
    }
    case kVisitFindWaiting:
        if (picture && picture->state == kPicWaiting) {
            host.waitingBox = this;
            return false;
        }
        return true;
    default:
        return true;
    }
}

bool CRtNode::HitTestHandle(QPoint p, int *handle, int t) const
{
    if (!selected)
        return false;
    int col = -1;
    if (std::abs(p.x() - rect.left) <= t)
        col = 0;
    else if (std::abs(p.x() - (rect.left + (rect.right - rect.left) / 2)) <= t)
        col = 1;
    else if (std::abs(p.x() - rect.right) <= t)
        col = 2;
    int row = -1;
    if (std::abs(p.y() - rect.top) <= t)
        row = 0;
    else if (std::abs(p.y() - (rect.bottom + (rect.top - rect.bottom) / 2)) <= t)
        row = 1;
    else if (std::abs(p.y() - rect.bottom) <= t)
        row = 2;
    if (col < 0 || row < 0 || (col == 1 && row == 1))
        return false;
    static const int kHandles[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    *handle = kHandles[row][col];
    return true;
}

bool CRtNode::ResizeByHandle(QPoint point, int handle)
{
    const CRtOrientation &orient = tree->group->orientation;
    const QPoint p = orient.ToLayout(point);
    if (handle >= 0 && handle <= 7) {
        switch (orient.orientation) {
        case 3: {
            static const int kFlip[8] = {4, 3, 2, 1, 0, 7, 6, 5};
            handle = kFlip[handle];
            break;
        }
        case 2: handle = (handle + 6) % 8; break;
        case 1: handle = ((6 - handle) % 8 + 8) % 8; break;
        default: break;
        }
    } else {
        return false;
    }
    const RtRect before = rect;
    if (handle == 0 || handle == 1 || handle == 7)
        rect.top = std::max(p.y(), rect.bottom + 9);
    if (handle == 3 || handle == 4 || handle == 5)
        rect.bottom = std::min(p.y(), rect.top - 9);
    if (handle == 1 || handle == 2 || handle == 3)
        rect.right = std::max(p.x(), rect.left + 9);
    if (handle == 5 || handle == 6 || handle == 7)
        rect.left = std::min(p.x(), rect.right - 9);
    if (rect.left == before.left && rect.right == before.right && rect.top == before.top
        && rect.bottom == before.bottom)
        return false;
    ChangeFlags(kBoxFixedSize, true);
    return true;
}

void CRtNode::AddToContour(std::vector<int> &contour, int offset, int row, int further, int side) const
{
    const RtRect r = GetExtentRect();
    const int edge = (side == 0 ? r.left : r.right) + offset;
    for (int i = std::max(row - further, 0); i <= row; ++i) {
        if (i == int(contour.size()))
            contour.push_back(edge);
        else if (i < int(contour.size()) && (side == 0 ? edge < contour[size_t(i)] : edge > contour[size_t(i)]))
            contour[size_t(i)] = edge;
    }
}

void CRtNode::AddToContours(std::vector<int> &upper, std::vector<int> &lower, int offset, int b, int c,
                            int side) const
{
    const RtRect r = GetExtentRect();
    const int edge = (side == 0 ? r.left : r.right) + offset;
    const int sentinel = side == 0 ? INT_MAX : INT_MIN;
    for (int row = b; row <= b + c; ++row) {
        std::vector<int> &list = row > 0 ? upper : lower;
        const size_t i = size_t(row > 0 ? row - 1 : -row);
        if (list.size() <= i)
            list.resize(i + 1, sentinel);
        int &entry = list[i];
        if (entry == sentinel || (side == 0 ? edge < entry : edge > entry))
            entry = edge;
    }
}

bool CRtNode::GetLinkPoint(const CRtBuildCtx &ctx, int which, QPoint *out) const
{
    switch (which) {
    case 1:
        *out = QPoint(rect.left + (rect.right - rect.left) / 2, rect.top);
        return true;
    case 2:
    case 3:
        *out = QPoint(which == 2 ? rect.left : rect.right, ctx.GetBandMiddle(*this));
        return true;
    case 4: {
        const CRtNode *partner = const_cast<CRtNode *>(this)->GetPartnerBox();
        if (partner && partner->visible) {
            const int y = ctx.GetBandTop(*this);
            if (partner->rect.CentreX() >= rect.CentreX()) {
                const int a = rect.right + extents.right, b = partner->rect.left - partner->extents.left;
                *out = QPoint(a + (b - a) / 2, y);
            } else {
                const int a = partner->rect.right + partner->extents.right, b = rect.left - extents.left;
                *out = QPoint(a + (b - a) / 2, y);
            }
        } else if (GetBoxKind() == kBoxSpouse && static_cast<const CRtNodeSpoz *>(this)->owner) {
            *out = QPoint(static_cast<const CRtNodeSpoz *>(this)->owner->midX, ctx.GetBandTop(*this));
        } else {
            *out = QPoint(rect.left + (rect.right - rect.left) / 2, rect.bottom);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CRtTreeGroup::VisitBoxes(CRtVisitHost &host, int op, int arg)
{
    bool go = true;
    const std::vector<CRtTree *> trees = treeList;
    for (CRtTree *t : trees) {
        t->ForEachBox([&](CRtNode *b) {
            // A long walk (the duplicates of a large diagram) hears Cancel.
            UtProgressStep();
            if (go)
                go = b->Visit(host, op, arg);
        });
        if (!go)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tree-wide operations

namespace {

bool CloseUnselectedInSet(CRtSet &set);

// An ancestor box and what lies above it: its parents collapse when no
// selected box lies among them or in its sibling sub-tree (which hangs from
// them); its other-families sub-tree is closed on its own.
bool CloseUnselectedAbove(CRtNodeAnc &a)
{
    bool above = false;
    if (a.expansion == kExpShown) {
        for (CRtNodeAnc *p : {a.parents.father.get(), a.parents.mother.get()})
            if (p && p->visible)
                above = CloseUnselectedAbove(*p) || above;
        if (a.siblingTree)
            above = a.siblingTree->CloseUnselected() || above;
        if (!above)
            a.ExpandParents(false);
    }
    const bool side = a.otherFamiliesTree && a.otherFamiliesTree->CloseUnselected();
    return above || side || a.selected;
}

bool CloseUnselectedInSet(CRtSet &set)
{
    bool holds = false;
    for (const auto &b : set.boxes) {
        CRtNodeFam &f = *b;
        if (!f.ShownOrSpouseShown())
            continue;
        bool below = false;
        if (f.expansion == kExpShown && !f.childSets.empty()) {
            for (const auto &c : f.childSets)
                if (c->IsVisible())
                    below = CloseUnselectedInSet(*c) || below;
            if (!below)
                f.SetChildrenShown(false);
        }
        const bool selected = (f.visible && f.selected) || (f.spouse && f.spouse->visible && f.spouse->selected);
        holds = holds || below || selected;
    }
    return holds;
}

} // namespace

bool CRtTree::CloseUnselected()
{
    bool holds = false;
    for (const auto &s : sets)
        if (s->IsVisible())
            holds = CloseUnselectedInSet(*s) || holds;
    for (CRtNodeAnc *p : {parents.father.get(), parents.mother.get()})
        if (p && p->visible)
            holds = CloseUnselectedAbove(*p) || holds;
    return holds;
}

void CRtTreeGroup::CloseUnselectedBranches()
{
    if (mainTree && mainTree->HasShownBox())
        mainTree->CloseUnselected();
}

bool CRtTree::SetKeepNearSide(bool father, bool mother)
{
    if ((father && soleAncFatherSide) || (mother && soleAncMotherSide)
        || (!soleAncFatherSide && !soleAncMotherSide && !father && !mother))
        return false;
    const bool fatherSide = father && parents.father && parents.father->siblingTree;
    const bool motherSide = !fatherSide && mother && parents.mother && parents.mother->siblingTree;
    soleAncFatherSide = fatherSide;
    soleAncMotherSide = motherSide;
    return true;
}

CRtNodeAnc *CRtTree::FindAnchorBoxTo(const CRtTree *other, bool *otherFamilies) const
{
    for (const CRtTree *t = other; t && t->anchor; t = t->anchor->tree)
        if (t->anchor->tree == this) {
            if (otherFamilies)
                *otherFamilies = t->otherFamilies;
            return t->anchor;
        }
    return nullptr;
}

const CRtTree *CRtTree::FindCommonTree(const CRtTree *other) const
{
    for (const CRtTree *t = this; t; t = t->anchor ? t->anchor->tree : nullptr)
        if (t == other || t->FindAnchorBoxTo(other, nullptr))
            return t;
    return nullptr;
}

const CRtTree *CRtTree::RelationTo(const CRtTree *owner, int *code) const
{
    *code = 0;
    const CRtTree *t = this;
    while (t->anchor && t->anchor->tree != owner)
        t = t->anchor->tree;
    if (!t->anchor || !owner)
        return nullptr;
    const CRtNodeAnc *a = t->anchor;
    const bool father = a == owner->parents.father.get();
    if (!father && a != owner->parents.mother.get())
        return nullptr;
    if (a->siblingTree.get() == t)
        *code = father ? 8 : 9;
    else if (a->otherFamiliesTree.get() == t)
        *code = father ? 10 : 11;
    else
        return nullptr;
    return t;
}
