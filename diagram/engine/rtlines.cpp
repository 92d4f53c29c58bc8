// The connectors of a laid-out diagram, as polylines with the boxes each one
// joins: couple lines, the lines from children up to their parents' family
// line, the lines from an ancestor couple down to its child, and the line from
// an ancestor up to the parents shown in its sibling sub-tree. Drawing and the
// layout tests both read them from here.

#include "diagram/engine/rtanchorline.h"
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

    // The "Marr Status Line" style of a family's status (divorced,
    // separated, unmarried, never married, ...); a family without a status
    // is drawn plain, never as the first status (crossed out as divorced).
    int StatusStyle(const CFamRec *family) const
    {
        const int status = family ? family->GetStatus() : -1;
        return status < 0 || status > 4 ? 0 : o.marrStatusLine[size_t(status)];
    }

    // Two parallel lines between partners, the lower `gap` below the upper
    // (for ancestors never below either partner's bottom); style 2 dotted,
    // style 1 with a diagonal stroke across both at the midpoint.
    void Couple(const CRtNode *a, const CRtNode *b, int style, int midX)
    {
        const CRtNode *l = a->rect.left <= b->rect.left ? a : b;
        const CRtNode *r = l == a ? b : a;
        CRtLine line;
        line.kind = kLineCouple;
        line.style = style;
        line.dotted = style == 2;
        line.midX = midX;
        const int y = Y1(*a);
        const int y2 = Y2Of(*a, *b);
        line.points = {QPoint(l->rect.right, y), QPoint(r->rect.left, y)};
        if (y2 != y)
            line.lower = {QPoint(l->rect.right, y2), QPoint(r->rect.left, y2)};
        if (style == 1 && gap > 0)
            line.mark = {QPoint(midX - gap, y2 + gap / 2 - gap), QPoint(midX + gap, y2 + gap / 2 + gap)};
        line.from = a;
        line.to = b;
        out.push_back(std::move(line));
    }
    // Where the lower couple line runs: `gap` below the upper; an ancestor
    // couple's never below either partner's bottom.
    int Y2Of(const CRtNode &a, const CRtNode &b) const
    {
        if (a.GetBoxKind() != kBoxAncestor)
            return Y2(a);
        return std::max({Y2(a), a.rect.bottom, b.rect.bottom});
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
    void Anchor(const CRtTree &t, int bar);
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
    const int style = anchorSet ? 2 : StatusStyle(f.family);
    const CRtNode *partnerA = nullptr;   // the couple line's ends
    const CRtNode *partnerB = nullptr;
    if (s && f.visible) {
        Couple(&f, s, style, f.midX);
        partnerA = &f;
        partnerB = s;
    } else if (s) {
        if (const CRtNode *n = Neighbour(f)) {
            Couple(s, n, style, f.midX);
            // From another spouse's box the lines start the spouse gap gap
            // away from it, so that they do not seem to join the two
            // spouses (never past where the children's line meets them);
            // so do they from the ancestor whose other marriage this is,
            // with "Dim gaps for anc spouses".
            if (n->GetBoxKind() == kBoxSpouse
                || (n->GetBoxKind() == kBoxAncestor && o.Dim(kDimGapsForAncSpouses) != 0)) {
                CRtLine &l = out.back();
                const int ssg = std::max(0, o.Dim(kDimSpouseGapGap));
                const size_t end = f.spouseRight ? 0 : 1;   // the end at n
                const int x = f.spouseRight ? std::min(n->rect.right + ssg, std::max(n->rect.right, f.midX))
                                            : std::max(n->rect.left - ssg, std::min(n->rect.left, f.midX));
                l.points[end].setX(x);
                if (!l.lower.empty())
                    l.lower[end].setX(x);
            }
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
    const int yTop = partnerB ? Y2Of(*partnerA, *partnerB) : partnerA->rect.bottom;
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
                if (o.duplicateLine == 3)
                    line.lower = {QPoint(l->rect.right, y - gap), QPoint(r->rect.left, y - gap)};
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
    if (both && couple && !anchorLine)
        Couple(fa, mo, StatusStyle(p.family), p.CoupleX());
    for (const CRtNode *c : children) {
        const int cx = c->rect.CentreX();
        if (couple || !both) {
            const CRtNodeAnc *lone = fa ? fa : mo;
            const int m = both ? p.CoupleX() : lone->rect.CentreX();
            const int y = both ? Y2Of(*fa, *mo) : lone->rect.bottom;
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

// The line from a sibling sub-tree's anchor (an ancestor of the tree it
// hangs from) to the sub-tree: up from the anchor's top to its line point
// (sx, sy), across to the sub-tree's root R (the anchor again among its
// siblings: a proxy box when shown, else a hidden point in the row), and on
// to the tree's bar at `bar`. Without "Style-Rels" (the plain form) a shown
// proxy is joined from the side it is met on, a quarter of its width in;
// with it (the band form) the line ends on the proxy's bottom. Pieces that
// run across other lines use the crossing pen; where the root is hidden the
// line goes on along the bar to the parents, so that the anchor is joined to
// them and a route through it is drawn whole.
void LineCollector::Anchor(const CRtTree &t, int bar)
{
    const CRtNodeAnc &A = *t.anchor;
    const CRtNodeAnc *fa = t.parents.father && t.parents.father->visible ? t.parents.father.get() : nullptr;
    const CRtNodeAnc *mo = t.parents.mother && t.parents.mother->visible ? t.parents.mother.get() : nullptr;
    const CRtNode *R = t.rootBox && t.rootBox->visible ? t.rootBox : nullptr;
    const RtAnchorGeometry geo{A.rect.CentreX(), A.rect.top, A.junctionY, bar,
                               R ? R->rect.CentreX() : t.rootPointX,
                               R ? R->rect : RtRect{}, R != nullptr, t.straightLine, A.rect};
    std::vector<RtAnchorPiece> pieces = RtAnchorPieces(geo, o.styleRels != 0, o.Dim(kDimFlatRelsAncOffset),
                                                       o.Dim(kDimAlignGapAbove), o.Dim(kDimButtonRadius));
    // A hidden root: on along the bar to the parents' joining point and up.
    if (!R && (fa || mo) && !pieces.empty()) {
        const bool both = fa && mo;
        const CRtNodeAnc *lone = fa ? fa : mo;
        const int m = both ? t.parents.CoupleX() : lone->rect.CentreX();
        const int y = both ? Y2Of(*fa, *mo) : lone->rect.bottom;
        RtAnchorPiece &last = pieces.back();
        if (last.crossing || last.points.back().y() != bar) {
            RtAnchorPiece more;
            more.points = {last.points.back()};
            if (more.points.back().y() != bar)
                more.points.push_back(QPoint(more.points.back().x(), bar));
            pieces.push_back(std::move(more));
        }
        std::vector<QPoint> &pts = pieces.back().points;
        pts.push_back(QPoint(m, bar));
        pts.push_back(QPoint(m, y));
    }
    for (RtAnchorPiece &piece : pieces) {
        RtTidyPolyline(piece.points);
        if (piece.points.size() < 2)
            continue;
        CRtLine line;
        line.kind = kLineAnchor;
        line.crossing = piece.crossing;
        line.points = std::move(piece.points);
        line.from = &A;
        line.to = fa ? static_cast<const CRtNode *>(fa) : mo;
        line.to2 = fa && mo ? mo : nullptr;
        if (!line.to)
            line.to = R;
        out.push_back(std::move(line));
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
        const int J = RtTreeBarBase(t) + RtTreeBarRise(t);
        ParentsOf(t.parents, children, J, UsesCoupleLines(t, t.parents), false);
        // An ancestor whose parents stand in its sibling sub-tree.
        if (t.anchor && !t.otherFamilies && t.anchor->visible)
            Anchor(t, J);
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
