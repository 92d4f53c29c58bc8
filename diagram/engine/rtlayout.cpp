// Laying out a built diagram: generation rows and the bands they share, the
// horizontal packing of sets and ancestor pairs by their outlines, the
// arrangement of all-relatives sub-trees beside their anchors, and the
// connectors the layout implies.
//
// Outlines are kept with one step per generation: every generation of the
// whole diagram sits in one band, so the left and right edge of a block in
// each band is its staircase. Blocks are laid out in their own frame and
// shifted into place; sub-trees keep a horizontal offset that is applied once
// at the end.

#include "diagram/engine/rttree.h"

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------------------
// Outlines

void CRtOutline::Add(int gen, int left, int right)
{
    if (lo.empty()) {
        firstGen = gen;
        lo.push_back(left);
        hi.push_back(right);
        return;
    }
    if (gen < firstGen) {
        const int n = firstGen - gen;
        lo.insert(lo.begin(), n, INT_MAX);
        hi.insert(hi.begin(), n, INT_MIN);
        firstGen = gen;
    }
    const size_t i = size_t(gen - firstGen);
    if (i >= lo.size()) {
        lo.resize(i + 1, INT_MAX);
        hi.resize(i + 1, INT_MIN);
    }
    lo[i] = std::min(lo[i], left);
    hi[i] = std::max(hi[i], right);
}

void CRtOutline::Merge(const CRtOutline &other, int dx)
{
    for (size_t i = 0; i < other.lo.size(); ++i)
        if (other.lo[i] != INT_MAX)
            Add(other.firstGen + int(i), other.lo[i] + dx, other.hi[i] + dx);
}

namespace {

// The dx that puts `right` at least the gap right of `left` wherever both have
// boxes; rowGen gets rowGap, every other generation otherGap.
int Separation(const CRtOutline &left, const CRtOutline &right, int rowGen, int rowGap, int otherGap, bool *found)
{
    int best = INT_MIN;
    const int from = std::max(left.firstGen, right.firstGen);
    const int to = std::min(left.firstGen + int(left.lo.size()), right.firstGen + int(right.lo.size()));
    for (int g = from; g < to; ++g) {
        const int l = left.hi[size_t(g - left.firstGen)];
        const int r = right.lo[size_t(g - right.firstGen)];
        if (l == INT_MIN || r == INT_MAX)
            continue;
        best = std::max(best, l + (g == rowGen ? rowGap : otherGap) - r);
    }
    if (found)
        *found = best != INT_MIN;
    return best == INT_MIN ? 0 : best;
}

} // namespace

int CRtOutline::SeparationOfRight(const CRtOutline &right, int gap, bool *found) const
{
    return Separation(*this, right, INT_MIN, gap, gap, found);
}

// ---------------------------------------------------------------------------
// Generation rows

CRtGenRows::Row *CRtGenRows::RowFor(int generation)
{
    if (generation >= 1)
        return size_t(generation - 1) < ancestorRows.size() ? &ancestorRows[size_t(generation - 1)] : nullptr;
    return size_t(-generation) < descendantRows.size() ? &descendantRows[size_t(-generation)] : nullptr;
}

namespace {

void AppendPair(std::vector<CRtNode *> &row, CRtNodeFam *f)
{
    if (!f->spouse) {
        row.push_back(f);
    } else if (f->spouseRight) {
        row.push_back(f);
        row.push_back(f->spouse.get());
    } else {
        row.push_back(f->spouse.get());
        row.push_back(f);
    }
}

} // namespace

bool CRtGenRows::Build(CRtTree &tree)
{
    ancestorRows.clear();
    descendantRows.clear();
    // Descendant rows.
    std::vector<CRtNode *> row;
    for (const auto &s : tree.sets)
        for (const auto &f : s->boxes)
            AppendPair(row, f.get());
    while (!row.empty()) {
        descendantRows.push_back(Row{row, 0, 0});
        std::vector<CRtNode *> next;
        for (CRtNode *n : descendantRows.back().boxes) {
            if (n->GetBoxKind() != kBoxFamily)
                continue;
            for (const auto &c : static_cast<CRtNodeFam *>(n)->childSets)
                for (const auto &f : c->boxes)
                    AppendPair(next, f.get());
        }
        row.swap(next);
    }
    // Ancestor rows.
    if (tree.parents.father)
        row.push_back(tree.parents.father.get());
    if (tree.parents.mother)
        row.push_back(tree.parents.mother.get());
    while (!row.empty()) {
        ancestorRows.push_back(Row{row, 0, 0});
        std::vector<CRtNode *> next;
        for (CRtNode *n : ancestorRows.back().boxes) {
            auto *a = static_cast<CRtNodeAnc *>(n);
            if (a->parents.father)
                next.push_back(a->parents.father.get());
            if (a->parents.mother)
                next.push_back(a->parents.mother.get());
        }
        row.swap(next);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Layout

class CRtLayout
{
public:
    explicit CRtLayout(CRtTreeGroup &g) : g(g), o(g.Options())
    {
        spouseGap = o.Dim(kDimSpouseGap);
        otherSpouseGap = o.Dim(kDimOtherSpouseGap);
        sibGap = o.Dim(kDimSibGap);
        descGap = o.Dim(kDimDescGap);
        ancGap = o.Dim(kDimAncGap);
        spouseGapGap = o.Dim(kDimSpouseGapGap);
        subtreeGap = o.Dim(kDimSubtreeGap);
        alignedBand = o.Dim(kDimAlignedBand);
        unalignedBand = o.Dim(kDimUnalignedBand);
        separate = o.spouseOption == 2 && !o.useDuplicatesWithSpouses;
    }

    bool Run();

private:
    // Horizontal placement in a tree's own frame.
    CRtOutline LayoutFam(CRtNodeFam &f);
    CRtOutline LayoutSet(CRtSet &s);
    void ShiftFam(CRtNodeFam &f, int dx);
    void PlaceChildren(CRtNodeFam &f, CRtOutline &out);
    void ArrangeSets(CRtTree &t);
    CRtOutline AncBlock(CRtNodeAnc &a);
    CRtOutline LayoutPair(CRtParentPair &p, int centreX);
    void ShiftAnc(CRtNodeAnc &a, int dx);
    void PlaceTree(CRtTree &t);
    void Arrange(CRtTree &t);
    CRtOutline OwnOutline(const CRtTree &t) const;
    void Translate(CRtTree &t, int dx);
    void ApplyOffsets(CRtTree &t, int base);
    void SetBands();
    void Vertical(CRtTree &t);
    int RowGapAfter(const CRtNodeFam &prev) const;

    CRtTreeGroup &g;
    const CTreeOpts &o;
    int spouseGap, otherSpouseGap, sibGap, descGap, ancGap, spouseGapGap, subtreeGap;
    int alignedBand, unalignedBand;
    bool separate;
};

CRtOutline CRtLayout::LayoutFam(CRtNodeFam &f)
{
    CRtNodeSpoz *s = f.spouse.get();
    const int extra = f.current ? f.extraGap : 0;
    f.rect.left = 0;
    f.rect.right = f.width;
    if (s) {
        if (f.spouseRight) {
            s->rect.left = f.rect.right + f.extents.right + s->extents.left + spouseGap + extra;
        } else {
            s->rect.left = 0;
            f.rect.left = s->width + s->extents.right + f.extents.left + spouseGap + extra;
            f.rect.right = f.rect.left + f.width;
        }
        s->rect.right = s->rect.left + s->width;
    }
    // A family box that is not shown stands as a point in the break of the
    // marriage line beside its spouse box.
    const bool fShown = f.visible;
    const bool sShown = s && s->visible;
    if (!fShown && sShown) {
        const int half = (spouseGapGap + otherSpouseGap) / 2;
        const int x = f.spouseRight ? s->rect.left - half : s->rect.right + half;
        f.rect.left = f.rect.right = x;
    }
    if (fShown && sShown) {
        const CRtNode &l = f.spouseRight ? static_cast<const CRtNode &>(f) : *s;
        const CRtNode &r = f.spouseRight ? static_cast<const CRtNode &>(*s) : f;
        const int from = l.rect.right + l.extents.right;
        f.midX = from + (r.rect.left - r.extents.left - from) / 2;
    } else {
        f.midX = f.rect.CentreX();
    }
    CRtOutline out;
    if (fShown)
        out.Add(f.generation, f.rect.left - f.extents.left, f.rect.right + f.extents.right);
    if (sShown)
        out.Add(f.generation, s->rect.left - s->extents.left, s->rect.right + s->extents.right);
    if (!fShown && !sShown)
        out.Add(f.generation, f.rect.CentreX(), f.rect.CentreX());
    if (f.ChildrenShown() && f.ShownOrSpouseShown())
        PlaceChildren(f, out);
    return out;
}

void CRtLayout::PlaceChildren(CRtNodeFam &f, CRtOutline &out)
{
    std::vector<CRtSet *> placed;
    std::vector<CRtOutline> outlines;
    std::vector<int> offsets;
    const int row = f.generation - 1;
    for (const auto &c : f.childSets) {
        if (!c->IsVisible())
            continue;
        CRtOutline oc = LayoutSet(*c);
        int dx = 0;
        if (!placed.empty()) {
            const size_t last = placed.size() - 1;
            bool found = false;
            int sep = Separation(outlines[last], oc, row, sibGap + placed[last]->extraGap, descGap, &found);
            sep += 0;
            // Earlier, deeper sets may ask for more: the difference is shared
            // out among the sets in between.
            for (size_t k = last; k-- > 0;) {
                bool f2 = false;
                const int s2 = Separation(outlines[k], oc, row, sibGap + placed[k]->extraGap, descGap, &f2);
                if (f2 && (!found || s2 > sep)) {
                    if (found) {
                        const int between = int(last - k);
                        const int q = (s2 - sep) / (between + 1);
                        if (q > 0)
                            for (size_t m = k + 1; m <= last; ++m) {
                                placed[m]->Shift(q);
                                outlines[m].Merge(CRtOutline(), 0);
                                for (auto &v : outlines[m].lo)
                                    if (v != INT_MAX)
                                        v += q;
                                for (auto &v : outlines[m].hi)
                                    if (v != INT_MIN)
                                        v += q;
                            }
                    }
                    sep = s2;
                    found = true;
                }
            }
            dx = found ? sep : 0;
        }
        c->Shift(dx);
        for (auto &v : oc.lo)
            if (v != INT_MAX)
                v += dx;
        for (auto &v : oc.hi)
            if (v != INT_MIN)
                v += dx;
        placed.push_back(c.get());
        outlines.push_back(std::move(oc));
    }
    if (placed.empty())
        return;
    // Centre the children under the family's line point.
    int target = INT_MIN;
    for (CRtSet *c : placed)
        if (c->flags & kSetKeepNear)
            target = c->GetCurrentBox()->rect.CentreX();
    if (target == INT_MIN && o.centreDescsAndSpouses) {
        // The whole span of the children, spouses included.
        const CRtNode *first = placed.front()->GetFirstOuterBox();
        const CRtNodeFam *lastBox = placed.back()->GetLastVisibleBox();
        const CRtNode *last = lastBox;
        if (lastBox && lastBox->SpouseShown() && (lastBox->spouse->rect.right > lastBox->rect.right || !lastBox->visible))
            last = lastBox->spouse.get();
        if (first && last)
            target = first->rect.left + (last->rect.right - first->rect.left) / 2;
    }
    if (target == INT_MIN) {
        const int a = placed.front()->GetCurrentBox()->rect.CentreX();
        const int b = placed.back()->GetCurrentBox()->rect.CentreX();
        target = a + (b - a) / 2;
    }
    const int dx = f.midX + f.childrenOffset - target;
    for (CRtSet *c : placed)
        c->Shift(dx);
    for (const CRtOutline &oc : outlines)
        out.Merge(oc, dx);
}

void CRtLayout::ShiftFam(CRtNodeFam &f, int dx)
{
    f.rect.Offset(dx, 0);
    f.midX += dx;
    if (f.spouse)
        f.spouse->rect.Offset(dx, 0);
    for (const auto &c : f.childSets)
        c->Shift(dx);
}

int CRtLayout::RowGapAfter(const CRtNodeFam &prev) const
{
    return separate ? spouseGapGap + otherSpouseGap : sibGap;
}

CRtOutline CRtLayout::LayoutSet(CRtSet &s)
{
    CRtOutline merged;
    CRtNodeFam *prev = nullptr;
    CRtNodeFam *firstShown = nullptr;
    for (const auto &fb : s.boxes) {
        CRtNodeFam &f = *fb;
        if (!f.ShownOrSpouseShown())
            continue;
        CRtOutline of = LayoutFam(f);
        if (prev) {
            bool found = false;
            const int dx = Separation(merged, of, f.generation, RowGapAfter(*prev), descGap, &found);
            if (found) {
                ShiftFam(f, dx);
                merged.Merge(of, dx);
            } else {
                merged.Merge(of, 0);
            }
        } else {
            merged = std::move(of);
            firstShown = &f;
        }
        prev = &f;
    }
    if (!firstShown) {
        // Nothing shown (an anchor set without its proxy): the set stands as
        // the point of its root box.
        CRtNodeFam *c = s.GetCurrentBox();
        for (const auto &fb : s.boxes) {
            fb->rect.left = -fb->width / 2;
            fb->rect.right = fb->rect.left + fb->width;
            fb->midX = 0;
            if (fb->spouse) {
                fb->spouse->rect.left = fb->rect.right + spouseGap;
                fb->spouse->rect.right = fb->spouse->rect.left + fb->spouse->width;
            }
        }
        if (c)
            merged.Add(c->generation, 0, 0);
        return merged;
    }
    // Boxes not shown follow the first shown one.
    for (const auto &fb : s.boxes)
        if (!fb->ShownOrSpouseShown()) {
            fb->rect.left = firstShown->rect.left;
            fb->rect.right = fb->rect.left + fb->width;
            fb->midX = fb->rect.CentreX();
        }
    return merged;
}

void CRtLayout::ArrangeSets(CRtTree &t)
{
    CRtOutline merged;
    std::vector<CRtSet *> placed;
    CRtSet *prev = nullptr;
    for (const auto &sp : t.sets) {
        CRtSet &s = *sp;
        const bool anchorPoint = (s.flags & kSetAnchor) && !s.IsVisible() && s.GetCurrentBox() == t.rootBox;
        if (!s.IsVisible() && !anchorPoint && !t.otherFamilies)
            continue;
        CRtOutline os = LayoutSet(s);
        if (prev) {
            bool found = false;
            const int dx = Separation(merged, os, 0, sibGap + prev->extraGap, descGap, &found);
            if (found) {
                s.Shift(dx);
                merged.Merge(os, dx);
            } else {
                merged.Merge(os, 0);
            }
        } else {
            merged = std::move(os);
        }
        placed.push_back(&s);
        prev = &s;
    }
    t.outline = CRtOutline();
    if (placed.empty() || t.otherFamilies)
        return;
    int x = INT_MIN;
    for (CRtSet *s : placed)
        if (s->flags & kSetKeepNear)
            x = s->GetCurrentBox()->rect.CentreX();
    if (x == INT_MIN && t.rootBox && t.rootBox->GetBoxKind() == kBoxFamily
        && (t.anchor ? o.centreSubTreeRoots : o.centreDiagramRoot))
        x = t.rootBox->rect.CentreX();
    if (x == INT_MIN) {
        const int a = placed.front()->GetCurrentBox()->rect.CentreX();
        const int b = placed.back()->GetCurrentBox()->rect.CentreX();
        x = a + (b - a) / 2;
    }
    for (const auto &sp : t.sets)
        sp->Shift(-x);
}

void CRtLayout::ShiftAnc(CRtNodeAnc &a, int dx)
{
    a.rect.Offset(dx, 0);
    a.junctionX += dx;
    if (a.parents.father)
        ShiftAnc(*a.parents.father, dx);
    if (a.parents.mother)
        ShiftAnc(*a.parents.mother, dx);
}

CRtOutline CRtLayout::AncBlock(CRtNodeAnc &a)
{
    CRtOutline out;
    out.Add(a.generation, a.rect.left - a.extents.left, a.rect.right + a.extents.right);
    a.junctionX = a.rect.CentreX();
    if (a.ParentsShown())
        out.Merge(LayoutPair(a.parents, a.rect.CentreX()), 0);
    return out;
}

CRtOutline CRtLayout::LayoutPair(CRtParentPair &p, int centreX)
{
    CRtNodeAnc *f = p.father && p.father->visible ? p.father.get() : nullptr;
    CRtNodeAnc *m = p.mother && p.mother->visible ? p.mother.get() : nullptr;
    CRtOutline out;
    CRtOutline of, om;
    if (f) {
        f->rect.left = 0;
        f->rect.right = f->width;
        of = AncBlock(*f);
    }
    if (m) {
        m->rect.left = 0;
        m->rect.right = m->width;
        om = AncBlock(*m);
    }
    if (f && m) {
        bool found = false;
        const int dx = Separation(of, om, f->generation, spouseGap + f->extraSpacing + m->extraSpacing, ancGap, &found);
        ShiftAnc(*m, dx);
        om.Merge(CRtOutline(), 0);
        for (auto &v : om.lo)
            if (v != INT_MAX)
                v += dx;
        for (auto &v : om.hi)
            if (v != INT_MIN)
                v += dx;
    }
    const int dx = centreX - p.CoupleX();
    if (f)
        ShiftAnc(*f, dx);
    if (m)
        ShiftAnc(*m, dx);
    out.Merge(of, dx);
    out.Merge(om, dx);
    return out;
}

void CRtLayout::PlaceTree(CRtTree &t)
{
    t.originX = 0;
    t.horizontalOffset = 0;
    ArrangeSets(t);
    if (t.parents.HasVisible())
        LayoutPair(t.parents, 0);
}

CRtOutline CRtLayout::OwnOutline(const CRtTree &t) const
{
    CRtOutline out;
    t.ForEachBox([&](CRtNode *n) {
        if (n->visible)
            out.Add(n->AbsGeneration(), n->rect.left - n->extents.left, n->rect.right + n->extents.right);
    });
    return out;
}

void CRtLayout::Arrange(CRtTree &t)
{
    t.outline = OwnOutline(t);
    CRtNodeAnc *fa = t.parents.father.get();
    CRtNodeAnc *mo = t.parents.mother.get();
    struct Item
    {
        CRtNodeAnc *anchor;
        CRtTree *sub;
        bool left;
    };
    std::vector<Item> items;
    if (fa && fa->otherFamiliesTree)
        items.push_back({fa, fa->otherFamiliesTree.get(), true});
    if (mo && mo->otherFamiliesTree)
        items.push_back({mo, mo->otherFamiliesTree.get(), false});
    // A sole ancestor's sibling tree is placed first, nearest its parents.
    std::vector<Item> sib;
    if (fa && fa->siblingTree)
        sib.push_back({fa, fa->siblingTree.get(), true});
    if (mo && mo->siblingTree)
        sib.push_back({mo, mo->siblingTree.get(), false});
    items.insert(items.end(), sib.begin(), sib.end());
    for (const Item &it : items) {
        CRtTree &sub = *it.sub;
        if (!it.anchor->visible || !sub.HasShownBox())
            continue;
        Arrange(sub);
        const int anchorX = it.anchor->rect.CentreX();
        const int rootX = sub.rootBox ? sub.rootBox->rect.CentreX() : 0;
        int off = anchorX - rootX;
        bool found = false;
        if (it.left) {
            // off <= T.lo - gap - sub.hi on every shared generation
            const int need = Separation(sub.outline, t.outline, INT_MIN, subtreeGap, subtreeGap, &found);
            if (found)
                off = std::min(off, -need);
        } else {
            const int need = Separation(t.outline, sub.outline, INT_MIN, subtreeGap, subtreeGap, &found);
            if (found)
                off = std::max(off, need);
        }
        sub.horizontalOffset = off;
        t.outline.Merge(sub.outline, off);
    }
}

void CRtLayout::Translate(CRtTree &t, int dx)
{
    if (dx == 0)
        return;
    t.originX += dx;
    t.ForEachBox([&](CRtNode *n) {
        n->rect.Offset(dx, 0);
        if (n->GetBoxKind() == kBoxFamily)
            static_cast<CRtNodeFam *>(n)->midX += dx;
        else if (n->GetBoxKind() == kBoxAncestor)
            static_cast<CRtNodeAnc *>(n)->junctionX += dx;
    });
}

void CRtLayout::ApplyOffsets(CRtTree &t, int base)
{
    const int total = base + t.horizontalOffset;
    t.horizontalOffset = 0;
    Translate(t, total);
    for (CRtNodeAnc *a : {t.parents.father.get(), t.parents.mother.get()}) {
        if (!a)
            continue;
        if (a->otherFamiliesTree)
            ApplyOffsets(*a->otherFamiliesTree, total);
        if (a->siblingTree)
            ApplyOffsets(*a->siblingTree, total);
    }
}

void CRtLayout::SetBands()
{
    int lowest = 0, highest = 0;
    for (CRtTree *t : g.treeList) {
        lowest = std::min(lowest, t->baseGeneration + t->rows.LowestGeneration());
        highest = std::max(highest, t->baseGeneration + t->rows.HighestGeneration());
    }
    g.m_bandFirst = lowest;
    g.m_bands.assign(size_t(highest - lowest + 1), CRtBand());
    for (CRtTree *t : g.treeList) {
        t->ForEachBox([&](CRtNode *n) {
            if (!n->visible)
                return;
            CRtBand &b = g.m_bands[size_t(n->AbsGeneration() - lowest)];
            b.hasVisible = true;
            b.alignedExtent = std::max(b.alignedExtent, n->height + n->extents.top + n->extents.bottom);
        });
    }
    for (CRtBand &b : g.m_bands)
        b.height = b.hasVisible ? alignedBand + b.alignedExtent + unalignedBand : 0;
    const size_t zero = size_t(-lowest);
    g.m_bands[zero].top = g.originY;
    for (size_t i = zero + 1; i < g.m_bands.size(); ++i)
        g.m_bands[i].top = g.m_bands[i - 1].top + g.m_bands[i].height;
    for (size_t i = zero; i-- > 0;)
        g.m_bands[i].top = g.m_bands[i + 1].top - g.m_bands[i + 1].height;
}

void CRtLayout::Vertical(CRtTree &t)
{
    t.ForEachBox([&](CRtNode *n) {
        const CRtBand *b = g.Band(n->AbsGeneration());
        const int bandTop = b ? b->top : 0;
        const int tallest = b ? b->alignedExtent : n->height;
        const bool topAligned = n->GetBoxKind() == kBoxAncestor ? g.ancestorAligned : g.descendantAligned;
        if (topAligned) {
            n->rect.top = bandTop - alignedBand - n->extents.top;
            n->rect.bottom = n->rect.top - n->height;
        } else {
            n->rect.bottom = bandTop - alignedBand - tallest + n->extents.bottom;
            n->rect.top = n->rect.bottom + n->height;
        }
        if (n->GetBoxKind() == kBoxFamily) {
            auto *f = static_cast<CRtNodeFam *>(n);
            f->lineY = (b ? b->top - b->height : n->rect.bottom - unalignedBand) - f->childLineDrop;
            f->depth = f->rect.top - f->lineY;
        } else if (n->GetBoxKind() == kBoxAncestor) {
            auto *a = static_cast<CRtNodeAnc *>(n);
            a->junctionY = bandTop + a->junctionHeight;
            a->junctionX = a->rect.CentreX();
        }
    });
    t.originY = g.originY;
}

bool CRtLayout::Run()
{
    if (!g.mainTree)
        return false;
    // Only the boxes this pass places across may move across: a hidden box
    // (or one under a collapsed box) is carried along by the shifts of its
    // tree and branch, and without this it would drift further with every
    // layout, so that a saved diagram changed each time it was opened. Its
    // height still follows its band.
    struct Kept
    {
        CRtNode *box;
        RtRect rect;
        int x;   // a family box's mid x, an ancestor box's junction x
    };
    std::vector<Kept> kept;
    for (CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) {
            const int kind = n->GetBoxKind();
            const bool placed = kind == kBoxFamily  ? static_cast<CRtNodeFam *>(n)->ShownOrSpouseShown()
                                : kind == kBoxSpouse ? static_cast<CRtNodeSpoz *>(n)->owner->ShownOrSpouseShown()
                                                     : n->visible;
            if (placed)
                return;
            const int x = kind == kBoxFamily     ? static_cast<CRtNodeFam *>(n)->midX
                          : kind == kBoxAncestor ? static_cast<CRtNodeAnc *>(n)->junctionX
                                                 : 0;
            kept.push_back(Kept{n, n->rect, x});
        });
    for (CRtTree *t : g.treeList)
        t->rows.Build(*t);
    for (CRtTree *t : g.treeList)
        PlaceTree(*t);
    Arrange(*g.mainTree);
    ApplyOffsets(*g.mainTree, g.originX);
    SetBands();
    for (CRtTree *t : g.treeList)
        Vertical(*t);
    for (CRtTree *t : g.treeList)
        t->outline = CRtOutline();
    for (const Kept &k : kept) {
        k.box->rect.left = k.rect.left;
        k.box->rect.right = k.rect.right;
        if (k.box->GetBoxKind() == kBoxFamily)
            static_cast<CRtNodeFam *>(k.box)->midX = k.x;
        else if (k.box->GetBoxKind() == kBoxAncestor)
            static_cast<CRtNodeAnc *>(k.box)->junctionX = k.x;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Group services

bool CRtTreeGroup::Relayout()
{
    try {
        CRtLayout layout(*this);
        return layout.Run();
    } catch (...) {
        return false;
    }
}

void CRtTreeGroup::RebuildBands()
{
    Relayout();
}

const CRtBand *CRtTreeGroup::Band(int absGeneration) const
{
    const int i = absGeneration - m_bandFirst;
    if (i < 0 || i >= int(m_bands.size()))
        return nullptr;
    return &m_bands[size_t(i)];
}

std::vector<const CRtNode *> CRtTreeGroup::VisibleBoxes() const
{
    std::vector<const CRtNode *> out;
    for (const CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (n->visible)
                out.push_back(n);
        });
    return out;
}

int CRtTreeGroup::BoxCount() const
{
    int n = 0;
    for (const CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *) { ++n; });
    return n;
}
