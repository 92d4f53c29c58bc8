// Relationship paths walked through the diagram's boxes and marked as routes.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/chartfile.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relpathlist.h"
#include "prefs/prefvalues.h"

#include <QColor>

namespace {

CFamRec *BoxFamily(const CRtNode *box)
{
    return box ? box->GetLinkFamily() : nullptr;
}

bool IsPerson(const CRtNode *box, const CIndRec *person)
{
    return box && box->GetRecord() == static_cast<const CRecordNode *>(person);
}

// The box's record is the step's individual and its family the step's family.
bool MatchesWithFamily(const CRtNode *box, const CRTypeStep &step)
{
    return IsPerson(box, step.individual) && BoxFamily(box) == step.family;
}

bool Shown(const CRtNode *box)
{
    return box && box->visible;
}

CRtNode *PrincipalBox(const CRtSet *set)
{
    return set ? set->GetPrincipalBox() : nullptr;
}

CRtNode *PrincipalOfPerson(const std::vector<std::unique_ptr<CRtSet>> &sets, const CIndRec *person)
{
    for (const auto &set : sets)
        if (set->person == person)
            return PrincipalBox(set.get());
    return nullptr;
}

bool Counts(const CRtNodeFam *box)
{
    return box && box->ShownOrSpouseShown();
}

}   // namespace

int &CRelTreePaths::TraceColourCounter()
{
    static int counter = -1;
    return counter;
}

QRgb CRelTreePaths::TraceColour(int index)
{
    static const QRgb colours[9] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                    qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255),
                                    qRgb(127, 127, 0), qRgb(0, 127, 127), qRgb(127, 0, 127)};
    return colours[((index % 9) + 9) % 9];
}

CRtRoute *CRelTreePaths::FindRoute(int id)
{
    for (CRtRoute &r : m_routes)
        if (r.id == id)
            return &r;
    return nullptr;
}

void CRelTreePaths::AttachRoutes()
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->routes = &m_routes;
}

int CRelTreePaths::AddRoute()
{
    CRtRoute route;
    route.id = RtNextRouteId();   // program-wide: charts read keep it above their ids
    const ColorRef c = Prefs::routeColour;   // 0x00bbggrr
    route.colour = qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
    route.width = Prefs::routeThickness > 0 ? Prefs::routeThickness : route.width;
    route.kind = Prefs::routeType;
    m_routes.push_back(route);
    AttachRoutes();
    return route.id;
}

void CRelTreePaths::RefreshMapperIfShowing()
{
    if (m_view.routesChanged)
        m_view.routesChanged();
}

CRtNode *CRelTreePaths::TraceStep(CRtNode *b, const CRTypeStep &step, int layerKind, bool mayOpen)
{
    const bool allRelatives = layerKind == kKindAllRelatives;
    switch (step.kind) {
    case CRTypeStep::kPartner:
        if (b->GetBoxKind() == kBoxAncestor) {
            auto *anc = static_cast<CRtNodeAnc *>(b);
            CRtNode *other = anc->GetPartnerBox();
            if (MatchesWithFamily(other, step))
                return other;   // a hidden partner fails the step
            if (allRelatives && anc->otherFamiliesTree && !anc->otherFamiliesTree->sets.empty())
                for (const auto &f : anc->otherFamiliesTree->sets.front()->boxes)
                    if (f->family == step.family && f->spouse && IsPerson(f->spouse.get(), step.individual))
                        return f->spouse.get();
            return nullptr;
        }
        if (b->GetBoxKind() == kBoxSpouse) {
            CRtNode *partner = b->GetPartnerBox();
            return Shown(partner) && MatchesWithFamily(partner, step) ? partner : nullptr;
        }
        if (b->GetBoxKind() == kBoxFamily) {
            CRtNode *found = nullptr;
            auto *fam = static_cast<CRtNodeFam *>(b);
            if (fam->set)
                for (const auto &f : fam->set->boxes)
                    if (f->family == step.family && f->spouse && IsPerson(f->spouse.get(), step.individual) &&
                        f->spouse->visible)
                        found = f->spouse.get();
            return found;
        }
        return nullptr;

    case CRTypeStep::kParent:
        if (b->GetBoxKind() == kBoxAncestor) {
            auto *anc = static_cast<CRtNodeAnc *>(b);
            if (allRelatives) {
                // The tree above the box holds its parents.
                if (!anc->siblingTree) {
                    if (anc->expansion == kExpHidden && mayOpen)
                        m_view.BoxCommands().ToggleBranch(anc);
                    if (!anc->siblingTree)
                        return nullptr;
                }
                CRtTree *t = anc->siblingTree.get();
                if (Shown(t->parents.father.get()) && MatchesWithFamily(t->parents.father.get(), step))
                    return t->parents.father.get();
                if (Shown(t->parents.mother.get()) && MatchesWithFamily(t->parents.mother.get(), step))
                    return t->parents.mother.get();
                return nullptr;
            }
            if (anc->expansion == kExpHidden && mayOpen && anc->person &&
                m_view.BoxCommands().ChooseParentFamily(anc->person) == step.family)
                m_view.BoxCommands().ToggleBranch(anc);
            if (Shown(anc->parents.father.get()) && IsPerson(anc->parents.father.get(), step.individual))
                return anc->parents.father.get();
            if (IsPerson(anc->parents.mother.get(), step.individual))
                return anc->parents.mother.get();
            return nullptr;
        }
        if (b->GetBoxKind() == kBoxFamily) {
            auto *fam = static_cast<CRtNodeFam *>(b);
            if (fam->generation == 0) {
                CRtTree *t = fam->tree;
                if (Shown(t->parents.father.get()) && MatchesWithFamily(t->parents.father.get(), step))
                    return t->parents.father.get();
                if (Shown(t->parents.mother.get()) && MatchesWithFamily(t->parents.mother.get(), step))
                    return t->parents.mother.get();
                return nullptr;
            }
            CRtNodeFam *p = fam->set ? fam->set->parentBox : nullptr;
            if (!p)
                return nullptr;
            // A hidden parent box gives no box of the parent to go on from:
            // the step fails.
            if (IsPerson(p, step.individual))
                return p->visible ? p : nullptr;
            return p->spouse && IsPerson(p->spouse.get(), step.individual) ? p->spouse.get() : nullptr;
        }
        return nullptr;

    case CRTypeStep::kChild: {
        if (b->GetBoxKind() == kBoxAncestor) {
            auto *anc = static_cast<CRtNodeAnc *>(b);
            CRtNode *n = nullptr;
            if (anc->generation > 1) {
                CRtNode *child = anc->GetChildBox();
                if (Shown(child) && MatchesWithFamily(child, step))
                    n = child;
            } else {
                n = PrincipalOfPerson(anc->tree->sets, step.individual);
            }
            if (!n && allRelatives && anc->otherFamiliesTree && !anc->otherFamiliesTree->sets.empty())
                for (const auto &f : anc->otherFamiliesTree->sets.front()->boxes) {
                    if (f->family && f->family != step.family)
                        continue;
                    if ((n = PrincipalOfPerson(f->childSets, step.individual)))
                        break;
                }
            return n;
        }
        if (b->GetBoxKind() == kBoxSpouse)
            b = b->GetPartnerBox();
        if (!b || b->GetBoxKind() != kBoxFamily)
            return nullptr;
        auto *fam = static_cast<CRtNodeFam *>(b);
        if (fam->family && fam->family != step.family) {
            CRtNodeFam *other = nullptr;
            if (fam->set)
                for (const auto &f : fam->set->boxes)
                    if (f->family == step.family) {
                        other = f.get();
                        break;
                    }
            if (!other)
                return nullptr;
            fam = other;
        }
        if (fam->expansion == kExpHidden && mayOpen)
            m_view.BoxCommands().ToggleBranch(fam);
        return PrincipalOfPerson(fam->childSets, step.individual);
    }

    case CRTypeStep::kSibling: {
        if (b->GetBoxKind() != kBoxFamily)
            return nullptr;
        auto *fam = static_cast<CRtNodeFam *>(b);
        if (fam->generation == 0) {
            if (fam->tree->rootFamily && fam->tree->rootFamily != step.family)
                return nullptr;
            return PrincipalOfPerson(fam->tree->sets, step.individual);
        }
        CRtNodeFam *p = fam->set ? fam->set->parentBox : nullptr;
        if (!Counts(p) || p->family != step.family)
            return nullptr;
        return PrincipalOfPerson(p->childSets, step.individual);
    }

    default:
        return nullptr;
    }
}

int CRelTreePaths::TracePath(const CRelPath *path, int routeId, CRtNode *start, bool mayOpen, bool testOnly,
                            bool *complete, bool markBoth)
{
    if (complete)
        *complete = false;
    if (!path || path->GetCount() == 0)
        return 0;
    const CRTypeStep &first = *path->GetStep(0);
    CRtNode *s = start ? start : m_view.Selection().GetRootBox();
    std::vector<CRtNode *> startMarks;
    if (s) {
        if (!IsPerson(s, first.individual))
            return 0;
        startMarks.push_back(s);
    } else if (m_view.m_mainTree && m_view.m_mainTree->mainTree) {
        // A diagram of a couple: the root box and its partner.
        CRtNode *a = m_view.m_mainTree->mainTree->rootBox;
        CRtNode *b2 = a ? a->GetPartnerBox() : nullptr;
        for (CRtNode *candidate : {a, b2})
            if (!s && IsPerson(candidate, first.individual))
                s = candidate;
        if (markBoth) {
            for (CRtNode *candidate : {a, b2})
                if (candidate)
                    startMarks.push_back(candidate);
        } else if (s) {
            startMarks.push_back(s);
        }
    }
    if (!s || !s->visible)
        return 0;
    const int layerKind = s->tree && s->tree->group ? s->tree->group->kind : kKindBoth;

    const bool marking = !testOnly;
    if (marking && !FindRoute(routeId)) {
        routeId = AddRoute();
        CRtRoute *route = FindRoute(routeId);
        if (!route)
            return 0;
        int &counter = TraceColourCounter();
        counter = counter >= 8 ? 0 : counter + 1;
        route->colour = TraceColour(counter);
    }
    AttachRoutes();
    const bool open = marking && mayOpen;
    if (marking)
        for (CRtNode *m : startMarks)
            m->AddRoute(routeId);

    CRtNode *box = s;
    for (int i = 1; i < path->GetCount(); ++i) {
        const CRTypeStep &step = *path->GetStep(i);
        CRtNode *next = TraceStep(box, step, layerKind, open);
        if (!next || !next->visible) {
            if (marking) {
                RefreshMapperIfShowing();
                m_view.viewport()->update();
            }
            return 0;
        }
        if (marking) {
            next->AddRoute(routeId);
            const CRTypeStep *after = path->GetStep(i + 1);
            if (step.kind == CRTypeStep::kParent && after && after->kind == CRTypeStep::kChild &&
                after->family == BoxFamily(next))
                if (CRtNode *partner = next->GetPartnerBox(); partner && partner->visible)
                    partner->AddRoute(routeId);
        }
        box = next;
    }
    if (complete)
        *complete = true;
    if (!marking)
        return 0;
    RefreshMapperIfShowing();
    m_view.viewport()->update();
    return routeId;
}

CRtNode *CRelTreePaths::FindBoxForPaths(const CRelPath *first, const CRelPath *second, const CIndRec *record)
{
    if (!first || first->GetCount() == 0)
        return nullptr;
    if (!record)
        record = first->GetStep(0)->individual;
    auto qualifies = [&](CRtNode *box) {
        bool complete = false;
        TracePath(first, 0, box, false, true, &complete, false);
        if (!complete)
            return false;
        if (!second)
            return true;
        TracePath(second, 0, box, false, true, &complete, false);
        return complete;
    };
    if (CRtNode *current = m_view.CurrentBox(); current && current->visible && IsPerson(current, record) && qualifies(current))
        return current;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        auto *group = static_cast<CRtTreeGroup *>(l.get());
        for (const CRtNode *box = group->FindBox(record); box; box = group->FindBox(record, box))
            if (qualifies(const_cast<CRtNode *>(box)))
                return const_cast<CRtNode *>(box);
    }
    return nullptr;
}

int CRelTreePaths::AddRelationshipPath(const CRelPath *path, int afterRoute, bool newDiagram)
{
    if (!path)
        return 0;
    if (newDiagram)
        return TracePath(path, afterRoute, nullptr, true, false, nullptr, true);
    CRtNode *start = FindBoxForPaths(path, nullptr, nullptr);
    if (!start)
        return 0;
    return TracePath(path, afterRoute, start, false, false, nullptr, false);
}

namespace {

bool CarriesRoute(const CRtNode *box)
{
    return box && box->settings && !box->settings->routes.empty();
}

bool RouteBelow(const CRtNodeFam *box)
{
    if (CarriesRoute(box) || (box->spouse && CarriesRoute(box->spouse.get())))
        return true;
    for (const auto &set : box->childSets)
        for (const auto &f : set->boxes)
            if (RouteBelow(f.get()))
                return true;
    return false;
}

}   // namespace

void CRelTreePaths::HideSpousesSiblings(bool spouses, bool siblings)
{
    if (!spouses && !siblings)
        return;
    std::vector<CRtNode *> toHide;
    for (CRtTree *tree : m_view.BoxCommands().AllTrees()) {
        tree->ForEachBox([&](CRtNode *box) {
            if (!box->visible || CarriesRoute(box) || (box->flags & kBoxRoot))
                return;
            if (spouses && box->GetBoxKind() == kBoxSpouse)
                toHide.push_back(box);
            else if (siblings && box->GetBoxKind() == kBoxFamily) {
                auto *fam = static_cast<CRtNodeFam *>(box);
                if (fam->set && fam->set->parentBox && !RouteBelow(fam))
                    toHide.push_back(box);
            }
        });
    }
    bool changed = false;
    for (CRtNode *box : toHide)
        changed |= box->Hide(true, false);
    if (changed)
        m_view.BoxCommands().AfterTreesChanged(true, true);
}

// ---------------------------------------------------------------------------
// Route operations of the connection mapper

namespace {

CRtSet *SetOf(CRtNode *box)
{
    if (!box)
        return nullptr;
    if (box->GetBoxKind() == kBoxFamily)
        return static_cast<CRtNodeFam *>(box)->set;
    if (box->GetBoxKind() == kBoxSpouse)
        return static_cast<CRtNodeSpoz *>(box)->owner ? static_cast<CRtNodeSpoz *>(box)->owner->set : nullptr;
    return nullptr;
}

CRtNodeFam *FamilyBoxOf(CRtNode *box)
{
    if (box && box->GetBoxKind() == kBoxFamily)
        return static_cast<CRtNodeFam *>(box);
    if (box && box->GetBoxKind() == kBoxSpouse)
        return static_cast<CRtNodeSpoz *>(box)->owner;
    return nullptr;
}

// The set above `set` (the set of its parent box).
CRtSet *SetAbove(const CRtSet *set)
{
    return set && set->parentBox ? set->parentBox->set : nullptr;
}

// The box of `upper` from which `lower` descends (null when it does not).
CRtNodeFam *BoxFromWhich(const CRtSet *upper, const CRtSet *lower)
{
    for (const CRtSet *s = lower; s; s = SetAbove(s))
        if (SetAbove(s) == upper)
            return s->parentBox;
    return nullptr;
}

bool IsAbove(const CRtSet *upper, const CRtSet *lower)
{
    for (const CRtSet *s = SetAbove(lower); s; s = SetAbove(s))
        if (s == upper)
            return true;
    return false;
}

// Marks the family boxes of a set from one box to another (both included),
// with their shown spouse boxes when the two ends are different boxes.
void MarkBetween(CRtSet *set, CRtNodeFam *a, CRtNodeFam *b, int id)
{
    int ia = -1, ib = -1;
    for (int i = 0; i < int(set->boxes.size()); ++i) {
        if (set->boxes[size_t(i)].get() == a)
            ia = i;
        if (set->boxes[size_t(i)].get() == b)
            ib = i;
    }
    if (ia < 0 || ib < 0)
        return;
    for (int i = qMin(ia, ib); i <= qMax(ia, ib); ++i) {
        CRtNodeFam *f = set->boxes[size_t(i)].get();
        if (f->visible)
            f->AddRoute(id);
    }
}

// Marks the way up from a box's set to just below `stop` (the set whose box
// the way reaches is marked through that box).
void MarkUp(CRtNodeFam *from, CRtNodeFam *to, int id)
{
    if (from && to)
        from->AddRouteUp(id, to);
}

}   // namespace

void CRelTreePaths::ClearRoute(int id)
{
    for (CRtTree *tree : m_view.BoxCommands().AllTrees())
        tree->ForEachBox([id](CRtNode *box) { box->RemoveRoute(id); });
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            for (const CRtNode *box : static_cast<CRtTreeGroup *>(l.get())->VisibleBoxes())
                const_cast<CRtNode *>(box)->RemoveRoute(id);
    m_view.viewport()->update();
}

void CRelTreePaths::DeleteRoute(int id)
{
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it)
        if (it->id == id) {
            m_routes.erase(it);
            ClearRoute(id);
            return;
        }
}

int CRelTreePaths::CountRouteBoxes(int id) const
{
    int count = 0;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            for (const CRtNode *box : static_cast<CRtTreeGroup *>(l.get())->VisibleBoxes())
                count += box->HasRoute(id) ? 1 : 0;
    return count;
}

void CRelTreePaths::SelectRouteBoxes(int id)
{
    m_view.Selection().ClearSelection();
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            for (const CRtNode *box : static_cast<CRtTreeGroup *>(l.get())->VisibleBoxes())
                if (box->HasRoute(id))
                    m_view.Selection().SelectBox(const_cast<CRtNode *>(box), false, false, false, true);
    m_view.Selection().NotifySelectionChanged();
    m_view.viewport()->update();
}

void CRelTreePaths::MoveRouteLater(int id)
{
    for (size_t i = 0; i + 1 < m_routes.size(); ++i)
        if (m_routes[i].id == id) {
            std::swap(m_routes[i], m_routes[i + 1]);
            break;
        }
    m_view.viewport()->update();
}

void CRelTreePaths::MoveRouteEarlier(int id)
{
    for (size_t i = 1; i < m_routes.size(); ++i)
        if (m_routes[i].id == id) {
            std::swap(m_routes[i], m_routes[i - 1]);
            break;
        }
    m_view.viewport()->update();
}

bool CRelTreePaths::ConnectRouteBoxes(int id)
{
    const std::vector<CRtNode *> selected = m_view.BoxCommands().VisibleSelectedBoxes();
    if (selected.size() != 2) {
        UtMessageBox(&m_view, QStringLiteral("You must select two boxes in the same tree  (and no more than two) to use "
                                          "this function.\n\nTo select a second box without unselecting the first, "
                                          "press-and-hold the Ctrl key while clicking with the mouse."));
        return false;
    }
    CRtNode *a = selected[1];
    CRtNode *b = selected[0];
    // Boxes of two sub-trees connect through the tree that holds both.
    const CRtTree *common = a->tree == b->tree ? a->tree : a->tree->FindCommonTree(b->tree);
    if (!common) {
        UtMessageBox(&m_view, QStringLiteral("The selected boxes cannot be used for this function as they do not belong "
                                          "to the same tree."));
        return false;
    }
    if (!FindRoute(id))
        return false;
    if (CountRouteBoxes(id) > 0) {
        const int answer = UtMessageBox(&m_view, QStringLiteral("Replace existing route?"), QString(), kMbYesNoCancel);
        if (answer == kIdCancel)
            return false;
        if (answer == kIdYes)
            ClearRoute(id);
    }
    AttachRoutes();
    // The way between two boxes of one tree.
    auto markInTree = [id](CRtNode *a, CRtNode *b) {
        // An ancestor box joins the family sets through its line of child boxes
        // down to the root row.
        auto descend = [id](CRtNode *box, CRtNode *other) -> CRtNode * {
            if (!box || box->GetBoxKind() != kBoxAncestor)
                return box;
            auto *anc = static_cast<CRtNodeAnc *>(box);
            // Down the child boxes to the first box that is no ancestor box (a
            // root row's parents answer a box of that row), marking the way; the
            // other box on the way ends it. The walk is bounded and stops where a
            // box answers itself.
            CRtNode *n = anc;
            for (int guard = 0; n && guard < 4096; ++guard) {
                n->AddRoute(id);
                if (n == other)
                    return nullptr;
                if (n->GetBoxKind() != kBoxAncestor)
                    return n;
                CRtNode *next = nullptr;
                auto *a2 = static_cast<CRtNodeAnc *>(n);
                if (a2->childLink == &a2->tree->parents) {
                    // A parent of the root row: down to the root set from which
                    // the other box descends.
                    const CRtSet *target = SetOf(other);
                    for (const auto &set : a2->tree->sets)
                        if (target && (set.get() == target || IsAbove(set.get(), target))) {
                            next = PrincipalBox(set.get());
                            break;
                        }
                }
                if (!next)
                    next = n->GetChildBox();
                n = next == n ? nullptr : next;
            }
            return nullptr;
        };
        CRtNode *ja = descend(a, b);
        CRtNode *jb = ja ? descend(b, a) : nullptr;
        if (ja && jb && ja != jb) {
            CRtNodeFam *fa = FamilyBoxOf(ja);
            CRtNodeFam *fb = FamilyBoxOf(jb);
            CRtSet *p = SetOf(ja);
            CRtSet *q = SetOf(jb);
            if (fa && fb && p && q) {
                if (p == q) {
                    MarkBetween(p, fa, fb, id);
                } else if (IsAbove(p, q)) {
                    CRtNodeFam *e = BoxFromWhich(p, q);
                    MarkUp(fb, e, id);
                    if (e != fa)
                        MarkBetween(p, e, fa, id);
                } else if (IsAbove(q, p)) {
                    CRtNodeFam *e = BoxFromWhich(q, p);
                    MarkUp(fa, e, id);
                    if (e != fb)
                        MarkBetween(q, e, fb, id);
                } else {
                    CRtSet *r = SetAbove(p);
                    while (r && r != q && !IsAbove(r, q))
                        r = SetAbove(r);
                    if (r) {
                        CRtNodeFam *ea = BoxFromWhich(r, p);
                        CRtNodeFam *eb = r == q ? fb : BoxFromWhich(r, q);
                        MarkUp(fa, ea, id);
                        if (r != q)
                            MarkUp(fb, eb, id);
                        MarkBetween(r, ea, eb, id);
                    }
                }
            }
        }
        a->AddRoute(id);
        b->AddRoute(id);
    };
    // In each sub-tree from the box to the tree's root box, then on from the
    // box the sub-tree hangs from, up to the tree that holds both.
    auto climb = [&](CRtNode *x) {
        for (int guard = 0; x && x->tree != common && guard < 4096; ++guard) {
            CRtNode *root = x->tree->rootBox;
            if (root && root != x)
                markInTree(x, root);
            else
                x->AddRoute(id);
            x = x->tree->anchor;
        }
        return x;
    };
    CRtNode *ea = climb(a);
    CRtNode *eb = climb(b);
    if (ea && eb) {
        if (ea == eb)
            ea->AddRoute(id);
        else
            markInTree(ea, eb);
    }
    m_view.viewport()->update();
    return true;
}

// ---------------------------------------------------------------------------
// Arranging a diagram around one route (How Related's new diagrams)

void CRelTreePaths::ArrangeRouteBoxes(int routeId)
{
    if (!FindRoute(routeId))
        return;
    bool changed = false;
    for (CRtTree *tree : m_view.BoxCommands().AllTrees()) {
        // The family boxes on the route, gathered first: making a parent box
        // current changes which boxes the walk would meet.
        std::vector<CRtNodeFam *> onRoute;
        tree->ForEachBox([&](CRtNode *box) {
            if (box->GetBoxKind() == kBoxFamily && box->HasRoute(routeId))
                onRoute.push_back(static_cast<CRtNodeFam *>(box));
        });
        for (CRtNodeFam *f : onRoute) {
            CRtNodeFam *parent = f->set ? f->set->parentBox : nullptr;
            if (!parent || !parent->set || parent->current || parent->expansion != kExpShown)
                continue;
            // The parent's family, whose children the route runs through,
            // becomes its person's box in the diagram.
            CRtNodeFam *previous = parent->set->GetCurrentBox();
            if (!parent->set->SwapCurrentBox(parent))
                continue;
            if (previous && previous->HasRoute(routeId)) {
                previous->RemoveRoute(routeId);
                parent->AddRoute(routeId);
            }
            tree->boxesChanged = true;
            changed = true;
        }
    }
    if (!changed)
        return;
    m_view.RemeasureBoxes();
    m_view.BoxCommands().AfterTreesChanged(true, false);
    m_view.InvalidateDiagram();
}

void CRelTreePaths::HideBoxesOffRoute(int routeId, bool hideSiblings, bool hideSpouses)
{
    if ((!hideSiblings && !hideSpouses) || !FindRoute(routeId))
        return;
    // Whether a box of the family's shown child sets (or below) carries the route.
    std::function<bool(const CRtNodeFam *)> routeBelow = [&](const CRtNodeFam *f) {
        for (const auto &set : f->childSets)
            for (const auto &b : set->boxes) {
                if (!b->ShownOrSpouseShown())
                    continue;
                if (b->HasRoute(routeId) || (b->spouse && b->spouse->HasRoute(routeId)) || routeBelow(b.get()))
                    return true;
            }
        return false;
    };
    std::vector<CRtNode *> offRoute;
    for (CRtTree *tree : m_view.BoxCommands().AllTrees()) {
        tree->ForEachBox([&](CRtNode *box) {
            if (!box->visible || box->HasRoute(routeId))
                return;
            if (!tree->anchor && (box == tree->rootBox || (box->flags & kBoxRoot)))
                return;   // a tree's own root stays
            bool wanted = false;
            switch (box->GetBoxKind()) {
            case kBoxAncestor: wanted = hideSpouses; break;
            case kBoxFamily: wanted = hideSiblings; break;
            case kBoxSpouse: {
                wanted = hideSpouses;
                const CRtNodeFam *owner = static_cast<CRtNodeSpoz *>(box)->owner;
                // A spouse box hides with its family's box: not when that box
                // is on the route, nor when the route goes down through this
                // partner's family.
                if (wanted && owner
                    && (owner->HasRoute(routeId)
                        || (!tree->anchor && (owner == tree->rootBox || (owner->flags & kBoxRoot)))))
                    wanted = false;
                if (wanted && owner && !owner->current && owner->expansion == kExpShown && routeBelow(owner))
                    wanted = false;
                break;
            }
            default: break;
            }
            if (wanted && std::find(offRoute.begin(), offRoute.end(), box) == offRoute.end())
                offRoute.push_back(box);
        });
    }
    bool changed = false;
    for (CRtNode *box : offRoute)
        if (!(box->flags & kBoxHiddenBox))
            changed = box->Hide(true, m_view.BoxCommands().m_showHiddenBoxes) || changed;
    if (changed)
        m_view.BoxCommands().AfterTreesChanged(true, true);
}

CRelTreePaths::CRelTreePaths(CRelTreeView &view) : m_view(view) {}

CRelTreePaths::~CRelTreePaths() = default;
