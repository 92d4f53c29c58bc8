// The connectors of a laid-out diagram, as polylines with the boxes each one
// joins: couple lines, the lines from children up to their parents' family
// line, the lines from an ancestor couple down to its child, and the line from
// an ancestor up to the parents shown in its sibling sub-tree. Drawing and the
// layout tests both read them from here.

#include "diagram/engine/rttree.h"
#include "diagram/engine/rttreebars.h"

#include "model/records/famrec.h"

#include <algorithm>
#include <climits>

namespace {

class LineCollector
{
public:
    LineCollector(const CRtTreeGroup &g, std::vector<CRtLine> &out) : g(g), o(g.Options()), out(out)
    {
        off = std::max(0, o.Dim(kDimMarrLineOff));
        gap = o.Dim(kDimMarrLineGap);
    }

    void Tree(const CRtTree &t);

private:
    // Upper and lower marriage line of a box's row.
    int Y1(const CRtNode &n) const
    {
        const bool topAligned = n.GetBoxKind() == kBoxAncestor ? g.ancestorAligned : g.descendantAligned;
        return topAligned ? n.rect.top - off : n.rect.bottom + gap + off;
    }
    int Y2(const CRtNode &n) const { return Y1(n) - gap; }
    int BandTop(const CRtTree &t, int absGen) const
    {
        const CRtBand *b = g.Band(absGen, g.SubKeyOf(t));
        return b ? b->top : 0;
    }

    void Couple(const CRtNode *a, const CRtNode *b, bool dotted)
    {
        const CRtNode *l = a->rect.left <= b->rect.left ? a : b;
        const CRtNode *r = l == a ? b : a;
        CRtLine line;
        line.kind = kLineCouple;
        line.dotted = dotted;
        const int y = Y1(*a);
        line.points = {QPoint(l->rect.right, y), QPoint(r->rect.left, y)};
        line.from = a;
        line.to = b;
        out.push_back(std::move(line));
    }

    // A visible box of the set or (other-families tree) the anchor next to a
    // spouse box on the side of its hidden family box.
    const CRtNode *Neighbour(const CRtNodeFam &f) const
    {
        const CRtNodeSpoz *s = f.spouse.get();
        const CRtNode *best = nullptr;
        auto consider = [&](const CRtNode *n) {
            if (!n || !n->visible || n == s)
                return;
            if (f.spouseRight) {
                if (n->rect.right <= s->rect.left && (!best || n->rect.right > best->rect.right))
                    best = n;
            } else if (n->rect.left >= s->rect.right && (!best || n->rect.left < best->rect.left)) {
                best = n;
            }
        };
        for (const auto &b : f.set->boxes) {
            consider(b.get());
            consider(b->spouse.get());
        }
        if (!best && f.set->tree->otherFamilies && !f.set->parentBox)
            consider(f.set->tree->anchor);
        return best;
    }

    void Set(const CRtSet &s);
    void Family(const CRtNodeFam &f);
    void ParentsOf(const CRtParentPair &p, const std::vector<const CRtNode *> &children, int junctionY, bool couple,
                   bool anchorLine);
    void Ancestors(const CRtNodeAnc &a);
    bool UsesCoupleLines(const CRtTree &t, const CRtParentPair &p) const;

    const CRtTreeGroup &g;
    const CTreeOpts &o;
    std::vector<CRtLine> &out;
    int off, gap;
};

void LineCollector::Family(const CRtNodeFam &f)
{
    const CRtNodeSpoz *s = f.spouse && f.spouse->visible ? f.spouse.get() : nullptr;
    const bool anchorSet = (f.set->flags & kSetAnchor) != 0;
    const int status = f.family ? f.family->GetStatus() : -1;
    const bool dotted = anchorSet || o.marrStatusLine[size_t(std::clamp(status, 0, 4))] == 2;
    const CRtNode *partnerA = nullptr;   // the couple line's ends
    const CRtNode *partnerB = nullptr;
    if (s && f.visible) {
        Couple(&f, s, dotted);
        partnerA = &f;
        partnerB = s;
    } else if (s) {
        if (const CRtNode *n = Neighbour(f)) {
            Couple(s, n, dotted);
            partnerA = s;
            partnerB = n;
        } else {
            partnerA = s;
        }
    } else if (f.visible) {
        partnerA = &f;
    }
    if (!partnerA || !f.ChildrenShown())
        return;
    const int yTop = partnerB ? Y2(*partnerA) : partnerA->rect.bottom;
    const int mid = partnerB ? f.midX : partnerA->rect.CentreX();
    for (const auto &c : f.childSets) {
        if (!c->IsVisible())
            continue;
        const CRtNodeFam *cb = c->GetCurrentBox();
        if (!cb || !cb->visible)
            continue;
        CRtLine line;
        line.kind = kLineChild;
        const int cx = cb->rect.CentreX();
        line.points = {QPoint(cx, cb->rect.top), QPoint(cx, f.lineY), QPoint(mid, f.lineY), QPoint(mid, yTop)};
        line.from = cb;
        line.to = partnerA;
        line.to2 = partnerB;
        out.push_back(std::move(line));
    }
}

void LineCollector::Set(const CRtSet &s)
{
    // Later family boxes of a person shown more than once are joined to the
    // one before them.
    const bool separate = o.spouseOption == 2 && !o.useDuplicatesWithSpouses;
    if (o.duplicateLine != 4 && !separate) {
        const CRtNodeFam *prev = nullptr;
        for (const auto &f : s.boxes) {
            if (!f->visible)
                continue;
            if (prev) {
                auto outerRight = [&](const CRtNodeFam &b) -> const CRtNode * {
                    const CRtNode *n = &b;
                    if (o.spouseOption != 1 && b.SpouseShown() && b.spouse->rect.right > n->rect.right)
                        n = b.spouse.get();
                    return n;
                };
                auto outerLeft = [&](const CRtNodeFam &b) -> const CRtNode * {
                    const CRtNode *n = &b;
                    if (o.spouseOption != 1 && b.SpouseShown() && b.spouse->rect.left < n->rect.left)
                        n = b.spouse.get();
                    return n;
                };
                const CRtNode *l = outerRight(*prev);
                const CRtNode *r = outerLeft(*f);
                const int half = o.duplicateLine == 3 ? 0 : gap / 2;
                const int y = f->rect.top - std::max(0, off + half);
                CRtLine line;
                line.kind = kLineDuplicate;
                line.style = o.duplicateLine;
                line.dotted = o.duplicateLine == 2 || o.duplicateLine == 3;
                line.points = {QPoint(l->rect.right, y), QPoint(r->rect.left, y)};
                line.from = l;
                line.to = r;
                out.push_back(std::move(line));
            }
            prev = f.get();
        }
    }
    for (const auto &f : s.boxes) {
        Family(*f);
        for (const auto &c : f->childSets)
            if (c->IsVisible())
                Set(*c);
    }
}

void LineCollector::ParentsOf(const CRtParentPair &p, const std::vector<const CRtNode *> &children, int J,
                              bool couple, bool anchorLine)
{
    const CRtNodeAnc *fa = p.father && p.father->visible ? p.father.get() : nullptr;
    const CRtNodeAnc *mo = p.mother && p.mother->visible ? p.mother.get() : nullptr;
    if (!fa && !mo)
        return;
    const bool both = fa && mo;
    if (both && couple && !anchorLine) {
        const int status = p.family ? p.family->GetStatus() : -1;
        Couple(fa, mo, o.marrStatusLine[size_t(std::clamp(status, 0, 4))] == 2);
    }
    for (const CRtNode *c : children) {
        const int cx = c->rect.CentreX();
        if (couple || !both) {
            const CRtNodeAnc *lone = fa ? fa : mo;
            const int m = both ? p.CoupleX() : lone->rect.CentreX();
            const int y = both ? Y2(*fa) : lone->rect.bottom;
            CRtLine line;
            line.kind = anchorLine ? kLineAnchor : kLineParents;
            line.points = {QPoint(cx, c->rect.top), QPoint(cx, J), QPoint(m, J), QPoint(m, y)};
            line.from = c;
            line.to = fa ? fa : mo;
            line.to2 = both ? mo : nullptr;
            out.push_back(std::move(line));
        } else {
            for (const CRtNodeAnc *par : {fa, mo}) {
                CRtLine line;
                line.kind = anchorLine ? kLineAnchor : kLineParents;
                const int px = par->rect.CentreX();
                line.points = {QPoint(cx, c->rect.top), QPoint(cx, J), QPoint(px, J), QPoint(px, par->rect.bottom)};
                line.from = c;
                line.to = par;
                out.push_back(std::move(line));
            }
        }
    }
}

bool LineCollector::UsesCoupleLines(const CRtTree &t, const CRtParentPair &p) const
{
    if (&p == &t.parents) {
        if (g.kind == kKindDescendants || g.kind == kKindAllRelatives)
            return true;
        if (g.kind == kKindBoth)
            return !(o.forkAncs && !o.forkAncsExc);
        if (g.kind == kKindAncestors && !t.rootPerson)
            return true;
    }
    return !o.forkAncs;
}

void LineCollector::Ancestors(const CRtNodeAnc &a)
{
    if (!a.visible)
        return;
    if (a.ParentsShown()) {
        ParentsOf(a.parents, {&a}, a.junctionY, UsesCoupleLines(*a.tree, a.parents), false);
        if (a.parents.father)
            Ancestors(*a.parents.father);
        if (a.parents.mother)
            Ancestors(*a.parents.mother);
    }
}

void LineCollector::Tree(const CRtTree &t)
{
    for (const auto &s : t.sets)
        if (s->IsVisible() || t.otherFamilies)
            Set(*s);
    // The root row up to the tree's parents.
    if (t.parents.HasVisible()) {
        std::vector<const CRtNode *> children;
        for (const auto &s : t.sets) {
            const CRtNodeFam *cb = s->GetCurrentBox();
            if (cb && cb->visible && s->IsVisible())
                children.push_back(cb);
        }
        // The tree's bar: its row's band top, raised by hand.
        const int J = BandTop(t, t.baseGeneration) + RtTreeBarRise(t);
        ParentsOf(t.parents, children, J, UsesCoupleLines(t, t.parents), false);
        // An ancestor whose parents stand in its sibling sub-tree.
        if (t.anchor && !t.otherFamilies && t.anchor->visible)
            ParentsOf(t.parents, {t.anchor}, J, true, true);
    }
    if (t.parents.father)
        Ancestors(*t.parents.father);
    if (t.parents.mother)
        Ancestors(*t.parents.mother);
}

} // namespace

std::vector<CRtLine> CRtTreeGroup::CollectLines() const
{
    std::vector<CRtLine> out;
    LineCollector c(*this, out);
    for (const CRtTree *t : treeList)
        c.Tree(*t);
    return out;
}
