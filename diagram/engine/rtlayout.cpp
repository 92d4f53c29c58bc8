// Laying out a built diagram: generation rows and the bands they share, the
// horizontal packing of sets and ancestor pairs by their outlines, the
// arrangement of all-relatives sub-trees beside their anchors, and the
// connectors the layout implies.
//
// Heights come first, from the bands; then blocks are placed across by their
// profiles (rtcontour.h): two neighbours are pushed apart just enough that no
// box of one comes closer to a box of the other than the gap at that height.
// Blocks are laid out in their own frame and shifted into place; sub-trees
// are placed by their trees' staircase outlines and keep a horizontal offset
// that is applied once at the end.

#include "diagram/engine/rtanchorline.h"
#include "diagram/engine/rttree.h"
#include "core/utprogress.h"

#include <algorithm>
#include <functional>
#include <climits>
#include <map>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Generation rows

CRtGenRows::Row *CRtGenRows::RowFor(int generation)
{
    return const_cast<Row *>(static_cast<const CRtGenRows *>(this)->RowFor(generation));
}

const CRtGenRows::Row *CRtGenRows::RowFor(int generation) const
{
    if (generation >= 1)
        return size_t(generation - 1) < ancestorRows.size() ? &ancestorRows[size_t(generation - 1)] : nullptr;
    return size_t(-(long long)generation) < descendantRows.size() ? &descendantRows[size_t(-generation)] : nullptr;
}

const CRtGenRows::Row &CRtGenRows::RowAt(int generation) const
{
    const Row *row = RowFor(generation);
    if (!row)
        throw std::invalid_argument("generation outside the rows");
    return *row;
}

CRtNode *CRtGenRows::FirstBox(int generation, bool visibleOnly) const
{
    const Row *row = RowFor(generation);
    if (!row)
        return nullptr;
    for (CRtNode *n : row->boxes)
        if (!visibleOnly || n->visible)
            return n;
    return nullptr;
}

CRtNode *CRtGenRows::LastBox(int generation, bool visibleOnly) const
{
    const Row *row = RowFor(generation);
    if (!row)
        return nullptr;
    for (auto it = row->boxes.rbegin(); it != row->boxes.rend(); ++it)
        if (!visibleOnly || (*it)->visible)
            return *it;
    return nullptr;
}

bool CRtGenRows::GetRange(int *highest, int *lowest, bool trimmed) const
{
    int hi = HighestGeneration(), lo = LowestGeneration();
    if (trimmed) {
        while (hi >= lo && !FirstBox(hi, true))
            --hi;
        while (lo <= hi && !FirstBox(lo, true))
            ++lo;
    }
    if (hi < lo)
        return false;
    *highest = hi;
    *lowest = lo;
    return true;
}

void CRtGenRows::ClearExtents(int which)
{
    if (which == 0 || which == 2)
        for (Row &r : ancestorRows)
            r.extentA = r.extentB = 0;
    if (which == 1 || which == 2)
        for (Row &r : descendantRows)
            r.extentA = r.extentB = 0;
}

void CRtGenRows::TrimEmptyRows()
{
    while (!ancestorRows.empty() && ancestorRows.back().boxes.empty())
        ancestorRows.pop_back();
    while (!descendantRows.empty() && descendantRows.back().boxes.empty())
        descendantRows.pop_back();
}

namespace {

// A family box and its spouse box in row order, as the box stands beside its
// spouse (the build decides the side: the set's side, or with spouses in
// separate boxes the outer side for a family box that is not current).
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

// Rows from `from` on, each made from the one before; `next` fills a row
// from the row above it (or returns the first row for a null one).
template<typename Next>
void RtFillRows(std::vector<CRtGenRows::Row> &rows, size_t from, Next next)
{
    std::vector<CRtNode *> row = next(from == 0 ? nullptr : &rows[from - 1]);
    for (size_t i = from; !row.empty(); ++i) {
        if (i < rows.size()) {
            rows[i].boxes.swap(row);
            rows[i].extentA = rows[i].extentB = 0;
        } else {
            rows.push_back(CRtGenRows::Row{std::move(row), 0, 0});
        }
        row = next(&rows[i]);
    }
}

} // namespace

bool CRtGenRows::Build(CRtTree &tree, int fromGeneration, int mode, bool deleteRows)
{
    try {
        auto descendants = [&](const Row *above) {
            std::vector<CRtNode *> row;
            if (!above) {
                for (const auto &s : tree.sets)
                    for (const auto &f : s->boxes)
                        AppendPair(row, f.get());
                return row;
            }
            for (CRtNode *n : above->boxes) {
                if (n->GetBoxKind() != kBoxFamily)
                    continue;
                for (const auto &c : static_cast<CRtNodeFam *>(n)->childSets)
                    for (const auto &f : c->boxes)
                        AppendPair(row, f.get());
            }
            return row;
        };
        auto ancestors = [&](const Row *below) {
            std::vector<CRtNode *> row;
            auto add = [&row](const CRtParentPair &p) {
                if (p.father)
                    row.push_back(p.father.get());
                if (p.mother)
                    row.push_back(p.mother.get());
            };
            if (!below) {
                add(tree.parents);
                return row;
            }
            for (CRtNode *n : below->boxes)
                add(static_cast<CRtNodeAnc *>(n)->parents);
            return row;
        };
        const bool all = mode == 1;
        if (all || fromGeneration <= 0) {
            const size_t from = all ? 0 : size_t(-(long long)fromGeneration);
            if (from > descendantRows.size())
                return false;
            if (deleteRows)
                descendantRows.resize(from);
            else
                for (size_t i = from; i < descendantRows.size(); ++i)
                    descendantRows[i] = Row{};
            RtFillRows(descendantRows, from, descendants);
        }
        if (all || fromGeneration >= 1) {
            const size_t from = all ? 0 : size_t(fromGeneration - 1);
            if (from > ancestorRows.size())
                return false;
            if (deleteRows)
                ancestorRows.resize(from);
            else
                for (size_t i = from; i < ancestorRows.size(); ++i)
                    ancestorRows[i] = Row{};
            RtFillRows(ancestorRows, from, ancestors);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Layout

class CRtLayout
{
public:
    explicit CRtLayout(CRtTreeGroup &g) : g(g), o(g.Options())
    {
        minBoxGap = o.Dim(kDimMinBoxGap);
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
    // The boxes of a group laid out before its origin moved by (dx, dy)
    // (layout frame), placed as Run would place them at the new origin.
    void Shift(int dx, int dy);

private:
    // The trees ApplyOffsets moves across with the origin.
    static void ForOffsetTrees(CRtTree &t, const std::function<void(CRtTree &)> &fn);
    // Whether a layout places the box across (the others keep their x).
    static bool PlacedAcross(const CRtNode &n);
    // A set placed in a row, with the right-hand profile it shows its
    // right-hand neighbours.
    struct Placed
    {
        CRtSet *set;
        CRtContour right;
        int bottom;   // the lowest y of the profile
    };

    // Descendants: horizontal placement in the block's own frame.
    void LayoutFam(CRtNodeFam &f);
    void LayoutSet(CRtSet &s);
    void PackSets(const std::vector<CRtSet *> &list, std::vector<CRtSet *> *placedOut);
    void PlaceChildren(CRtNodeFam &f);
    void ShiftFam(CRtNodeFam &f, int dx);
    void ShiftSet(Placed &p, int dx);
    void ArrangeSets(CRtTree &t);
    int RowGapAfter(const CRtNodeFam &prev) const;
    // Profiles of descendant blocks (growing downward).
    QPoint EdgePoint(const CRtNodeFam &f, bool rightSide) const;
    void FamProfile(const CRtNodeFam &f, bool rightSide, CRtContour &c, int &lowest, int limit) const;
    void SetProfile(const CRtSet &s, bool rightSide, CRtContour &c, int &lowest, int limit) const;
    CRtContour SetProfile(const CRtSet &s, bool rightSide, int limit = INT_MIN) const;
    void FamExtents(const CRtNodeFam &f, bool rightSide, int depth, int offset, CRtExtentList &list) const;
    int SetOverhang(const CRtSet &left, const CRtSet &right) const;
    int FamSeparation(const CRtNodeFam &left, const CRtNodeFam &right, int gap) const;

    // Ancestors.
    void AncBlock(CRtNodeAnc &a);
    void LayoutPair(CRtParentPair &p, int centreX);
    void ShiftAnc(CRtNodeAnc &a, int dx);
    void AncProfile(const CRtNodeAnc &a, bool rightSide, CRtContour &c, int &highest, int limit) const;
    void AncExtents(const CRtNodeAnc &a, bool rightSide, int depth, CRtExtentList &list) const;

    // Trees.
    void PlaceTree(CRtTree &t);
    CRtOutline TreeOutline(const CRtTree &t) const;
    // "Limit Overhang" between trees: per generation the outer edges of a
    // tree's shown boxes (with its placed sub-trees), each box counting for
    // its own generation and the "Overhang Gens" generations above it.
    struct GenExtents
    {
        std::map<int, int> left, right;   // generation -> leftmost left edge, rightmost right edge
        void Shift(int dx);
        void Merge(const GenExtents &other);
        // How far the right-hand block must move right so that in no
        // shared generation it reaches left of the left-hand block's right
        // edge; INT_MIN when they share none.
        static int Separation(const GenExtents &leftBlock, const GenExtents &rightBlock);
    };
    GenExtents TreeExtents(const CRtTree &t) const;
    // The tree's outline with its sub-trees placed beside it (their offsets
    // stored, not yet applied); with "Limit Overhang" also their extents.
    CRtOutline Arrange(CRtTree &t, GenExtents *extents);
    int SideNeed(const CRtOutline &tree, const CRtOutline &sub, const CRtTree &subTree, bool leftSide) const;
    void Translate(CRtTree &t, int dx);
    void ApplyOffsets(CRtTree &t, int base);
    void SetBands();
    void PinDetachedRows();
    void Vertical(CRtTree &t);

    CRtTreeGroup &g;
    const CTreeOpts &o;
    int minBoxGap, spouseGap, otherSpouseGap, sibGap, descGap, ancGap, spouseGapGap, subtreeGap;
    int alignedBand, unalignedBand;
    bool separate;
    // The pair-spreading switch of the tree being placed (its parents
    // placement byte): set, a couple is spread by moving the partners
    // apart; clear, the partners stand side by side and their own parents
    // are moved apart instead.
    bool spreadPairs = true;
};

// --- profiles of descendant blocks

QPoint CRtLayout::EdgePoint(const CRtNodeFam &f, bool rightSide) const
{
    const CRtNodeSpoz *s = f.SpouseShown() ? f.spouse.get() : nullptr;
    // The spouse box is the outer one on its own side.
    const bool spouseOuter = s && (rightSide ? f.spouseRight : !f.spouseRight);
    const CRtNode &edge = spouseOuter || !f.visible ? static_cast<const CRtNode &>(*s) : f;
    const CRtNode &low = spouseOuter || (!f.visible && s) ? static_cast<const CRtNode &>(*s) : f;
    const int x = rightSide ? (spouseOuter ? s->rect.right + s->extents.right : f.rect.right + f.extents.right)
                            : (spouseOuter ? s->rect.left - s->extents.left : f.rect.left - f.extents.left);
    Q_UNUSED(edge);
    return QPoint(x, low.rect.bottom - low.extents.bottom - minBoxGap);
}

void CRtLayout::FamProfile(const CRtNodeFam &f, bool rightSide, CRtContour &c, int &lowest, int limit) const
{
    auto add = [&](QPoint p) {
        if (p.y() < lowest) {
            c.Add(p);
            lowest = p.y();
        }
    };
    add(EdgePoint(f, rightSide));
    if (!f.ChildrenShown() || lowest <= limit || f.blockBottom >= lowest)
        return;
    bool any = false;
    for (const auto &cs : f.childSets)
        any = any || cs->IsVisible();
    if (!any)
        return;
    add(QPoint(f.midX, f.lineY));
    if (rightSide) {
        for (auto it = f.childSets.rbegin(); it != f.childSets.rend() && lowest > limit; ++it)
            if ((*it)->IsVisible())
                SetProfile(**it, true, c, lowest, limit);
    } else {
        for (auto it = f.childSets.begin(); it != f.childSets.end() && lowest > limit; ++it)
            if ((*it)->IsVisible())
                SetProfile(**it, false, c, lowest, limit);
    }
}

void CRtLayout::SetProfile(const CRtSet &s, bool rightSide, CRtContour &c, int &lowest, int limit) const
{
    auto visit = [&](const CRtNodeFam &f) {
        if (f.ShownOrSpouseShown() && lowest > limit)
            FamProfile(f, rightSide, c, lowest, limit);
    };
    if (rightSide)
        for (auto it = s.boxes.rbegin(); it != s.boxes.rend(); ++it)
            visit(**it);
    else
        for (const auto &f : s.boxes)
            visit(*f);
}

CRtContour CRtLayout::SetProfile(const CRtSet &s, bool rightSide, int limit) const
{
    CRtContour c;
    int lowest = INT_MAX;
    if (s.IsVisible()) {
        SetProfile(s, rightSide, c, lowest, limit);
    } else if (const CRtNodeFam *cur = s.GetCurrentBox()) {
        // An anchor set without its proxy stands as the point of its root box.
        c.Add(cur->rect.CentreX(), cur->rect.bottom - cur->extents.bottom - minBoxGap);
    }
    return c;
}

void CRtLayout::FamExtents(const CRtNodeFam &f, bool rightSide, int depth, int offset, CRtExtentList &list) const
{
    Q_UNUSED(offset);
    const int span = std::max(0, o.overhangGens);
    const QPoint e = EdgePoint(f, rightSide);
    list.Add(depth, span, e.x());
    if (!f.ChildrenShown())
        return;
    for (const auto &cs : f.childSets)
        if (cs->IsVisible())
            for (const auto &b : cs->boxes)
                if (b->ShownOrSpouseShown())
                    FamExtents(*b, rightSide, depth + 1, offset, list);
}

int CRtLayout::SetOverhang(const CRtSet &left, const CRtSet &right) const
{
    CRtExtentList l, r;
    l.keepMax = true;
    r.keepMax = false;
    for (const auto &b : left.boxes)
        if (b->ShownOrSpouseShown())
            FamExtents(*b, true, 0, 0, l);
    for (const auto &b : right.boxes)
        if (b->ShownOrSpouseShown())
            FamExtents(*b, false, 0, 0, r);
    return CRtExtentList::Separation(l, r);
}

int CRtLayout::FamSeparation(const CRtNodeFam &left, const CRtNodeFam &right, int gap) const
{
    CRtContour l;
    int lowest = INT_MAX;
    FamProfile(right, false, l, lowest, INT_MIN);
    CRtContour r;
    int lowestR = INT_MAX;
    FamProfile(left, true, r, lowestR, l.IsEmpty() ? INT_MIN : l.Last().y());
    int sep = RtContourSeparation(r, l, kGrowDown, 1, gap, descGap);
    if (o.limitOverhang) {
        CRtExtentList le, re;
        le.keepMax = true;
        re.keepMax = false;
        FamExtents(left, true, 0, 0, le);
        FamExtents(right, false, 0, 0, re);
        sep = std::max(sep, CRtExtentList::Separation(le, re));
    }
    return sep;
}

// --- descendant placement

void CRtLayout::LayoutFam(CRtNodeFam &f)
{
    UtProgressStep();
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
    f.blockBottom = f.rect.bottom - f.extents.bottom - minBoxGap;
    if (sShown)
        f.blockBottom = std::min(f.blockBottom, s->rect.bottom - s->extents.bottom - minBoxGap);
    if (f.ChildrenShown() && f.ShownOrSpouseShown())
        PlaceChildren(f);
}

void CRtLayout::ShiftSet(Placed &p, int dx)
{
    p.set->Shift(dx);
    p.right.Shift(dx);
}

// Sets side by side, left to right, each as near its left neighbour as its
// profile allows; an earlier set that reaches deeper than those already
// compared may ask for more room, which is then shared out among the sets in
// between.
void CRtLayout::PackSets(const std::vector<CRtSet *> &list, std::vector<CRtSet *> *placedOut)
{
    std::vector<Placed> placed;
    for (CRtSet *s : list) {
        LayoutSet(*s);
        if (!placed.empty()) {
            const CRtContour left = SetProfile(*s, false);
            const int limit = left.IsEmpty() ? INT_MIN : left.Last().y();
            const size_t last = placed.size() - 1;
            auto separationFrom = [&](const Placed &p) {
                int sep = RtContourSeparation(p.right, left, kGrowDown, 1, sibGap + p.set->extraGap, descGap);
                if (o.limitOverhang)
                    sep = std::max(sep, SetOverhang(*p.set, *s));
                return sep;
            };
            int sep = separationFrom(placed[last]);
            int compared = placed[last].bottom;
            for (size_t k = last; k-- > 0 && compared > limit;) {
                if (placed[k].bottom >= compared)
                    continue;
                compared = placed[k].bottom;
                const int s2 = separationFrom(placed[k]);
                if (s2 > sep) {
                    const int q = (s2 - sep) / int(last - k + 1);
                    if (q > 0)
                        for (size_t m = k + 1; m <= last; ++m)
                            ShiftSet(placed[m], q);
                    sep = s2;
                }
            }
            s->Shift(sep);
        }
        Placed p{s, SetProfile(*s, true), INT_MAX};
        if (!p.right.IsEmpty())
            p.bottom = p.right.Last().y();
        placed.push_back(std::move(p));
    }
    if (placedOut)
        for (const Placed &p : placed)
            placedOut->push_back(p.set);
}

void CRtLayout::PlaceChildren(CRtNodeFam &f)
{
    std::vector<CRtSet *> list;
    for (const auto &c : f.childSets)
        if (c->IsVisible())
            list.push_back(c.get());
    if (list.empty())
        return;
    std::vector<CRtSet *> placed;
    PackSets(list, &placed);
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
    for (CRtSet *c : placed) {
        c->Shift(dx);
        for (const auto &b : c->boxes)
            if (b->ShownOrSpouseShown())
                f.blockBottom = std::min(f.blockBottom, b->blockBottom);
    }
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
    Q_UNUSED(prev);
    return separate ? spouseGapGap + otherSpouseGap : sibGap;
}

void CRtLayout::LayoutSet(CRtSet &s)
{
    UtProgressStep();
    std::vector<CRtNodeFam *> shown;
    for (const auto &fb : s.boxes) {
        CRtNodeFam &f = *fb;
        if (!f.ShownOrSpouseShown())
            continue;
        LayoutFam(f);
        if (!shown.empty()) {
            // Against the box before and every earlier one whose block
            // reaches deeper.
            int sep = FamSeparation(*shown.back(), f, RowGapAfter(*shown.back()));
            int compared = shown.back()->blockBottom;
            for (size_t k = shown.size() - 1; k-- > 0;) {
                if (shown[k]->blockBottom >= compared)
                    continue;
                compared = shown[k]->blockBottom;
                sep = std::max(sep, FamSeparation(*shown[k], f, RowGapAfter(*shown[k])));
            }
            ShiftFam(f, sep);
        }
        shown.push_back(&f);
    }
    if (shown.empty()) {
        // Nothing shown (an anchor set without its proxy): the set stands as
        // the point of its root box.
        for (const auto &fb : s.boxes) {
            fb->rect.left = -fb->width / 2;
            fb->rect.right = fb->rect.left + fb->width;
            fb->midX = 0;
            fb->blockBottom = fb->rect.bottom - fb->extents.bottom - minBoxGap;
            if (fb->spouse) {
                fb->spouse->rect.left = fb->rect.right + spouseGap;
                fb->spouse->rect.right = fb->spouse->rect.left + fb->spouse->width;
            }
        }
        return;
    }
    // Boxes not shown follow the first shown one.
    for (const auto &fb : s.boxes)
        if (!fb->ShownOrSpouseShown()) {
            fb->rect.left = shown.front()->rect.left;
            fb->rect.right = fb->rect.left + fb->width;
            fb->midX = fb->rect.CentreX();
        }
}

void CRtLayout::ArrangeSets(CRtTree &t)
{
    std::vector<CRtSet *> list;
    for (const auto &sp : t.sets) {
        CRtSet &s = *sp;
        const bool anchorPoint = (s.flags & kSetAnchor) && !s.IsVisible() && s.GetCurrentBox() == t.rootBox;
        if (!s.IsVisible() && !anchorPoint && !t.otherFamilies)
            continue;
        list.push_back(&s);
    }
    std::vector<CRtSet *> placed;
    PackSets(list, &placed);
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

// --- ancestors

void CRtLayout::ShiftAnc(CRtNodeAnc &a, int dx)
{
    a.rect.Offset(dx, 0);
    a.junctionX += dx;
    if (a.parents.father)
        ShiftAnc(*a.parents.father, dx);
    if (a.parents.mother)
        ShiftAnc(*a.parents.mother, dx);
}

void CRtLayout::AncProfile(const CRtNodeAnc &a, bool rightSide, CRtContour &c, int &highest, int limit) const
{
    auto add = [&](QPoint p) {
        if (p.y() > highest) {
            c.Add(p);
            highest = p.y();
        }
    };
    if (highest >= limit)
        return;
    add(QPoint(rightSide ? a.rect.right + a.extents.right : a.rect.left - a.extents.left, a.rect.top + a.extents.top));
    const bool sibling = a.siblingTree && a.siblingTree->HasShownBox();
    const bool parents = a.ParentsShown();
    if (parents || sibling)
        add(QPoint(a.junctionX, a.junctionY - (sibling ? 1 : 0)));
    if (!parents || a.blockTop <= highest)
        return;
    const CRtNodeAnc *f = a.parents.father && a.parents.father->visible ? a.parents.father.get() : nullptr;
    const CRtNodeAnc *m = a.parents.mother && a.parents.mother->visible ? a.parents.mother.get() : nullptr;
    auto lowEdge = [](const CRtNodeAnc *p) { return p->rect.bottom - p->extents.bottom; };
    if (o.forkAncs) {
        const bool mFirst = a.parents.MotherFirst();
        const CRtNodeAnc *l = mFirst ? m : f, *r = mFirst ? f : m;
        const CRtNodeAnc *first = rightSide ? (r ? r : l) : (l ? l : r);
        add(QPoint(first->rect.CentreX(), lowEdge(first) - minBoxGap));
    } else {
        const int low = f && m ? std::min(lowEdge(f), lowEdge(m)) : lowEdge(f ? f : m);
        add(QPoint(a.parents.CoupleX(), low - minBoxGap));
    }
    // A pair kept with the mother as its anchor stands mother first.
    const bool motherFirst = a.parents.MotherFirst();
    const CRtNodeAnc *leftBox = motherFirst ? m : f;
    const CRtNodeAnc *rightBox = motherFirst ? f : m;
    const CRtNodeAnc *firstSide = rightSide ? rightBox : leftBox;
    const CRtNodeAnc *secondSide = rightSide ? leftBox : rightBox;
    if (firstSide && highest < limit)
        AncProfile(*firstSide, rightSide, c, highest, limit);
    if (secondSide && highest < limit && secondSide->blockTop > highest)
        AncProfile(*secondSide, rightSide, c, highest, limit);
}

void CRtLayout::AncExtents(const CRtNodeAnc &a, bool rightSide, int depth, CRtExtentList &list) const
{
    list.Add(depth, std::max(0, o.overhangGens), rightSide ? a.rect.right + a.extents.right : a.rect.left - a.extents.left);
    if (!a.ParentsShown())
        return;
    for (const CRtNodeAnc *p : {a.parents.father.get(), a.parents.mother.get()})
        if (p && p->visible)
            AncExtents(*p, rightSide, depth + 1, list);
}

void CRtLayout::AncBlock(CRtNodeAnc &a)
{
    a.junctionX = a.rect.CentreX();
    a.blockTop = a.rect.top + a.extents.top;
    if (a.ParentsShown()) {
        // The junction bar moved across takes the parents with it.
        LayoutPair(a.parents, a.rect.CentreX() + a.junctionBar);
        for (const CRtNodeAnc *p : {a.parents.father.get(), a.parents.mother.get()})
            if (p && p->visible)
                a.blockTop = std::max(a.blockTop, p->blockTop);
    }
}

void CRtLayout::LayoutPair(CRtParentPair &p, int centreX)
{
    UtProgressStep();
    CRtNodeAnc *f = p.father && p.father->visible ? p.father.get() : nullptr;
    CRtNodeAnc *m = p.mother && p.mother->visible ? p.mother.get() : nullptr;
    for (CRtNodeAnc *a : {f, m}) {
        if (!a)
            continue;
        a->rect.left = 0;
        a->rect.right = a->width;
        AncBlock(*a);
    }
    if (f && m) {
        // The left partner's side against the right one's: the two boxes
        // with their own corners keep the spouse gap, everything above the
        // ancestor gap. The father stands on the left, unless the pair is
        // kept with the mother as its anchor.
        CRtNodeAnc *left = p.MotherFirst() ? m : f;
        CRtNodeAnc *right = left == f ? m : f;
        CRtContour l, r;
        int hl = INT_MIN, hr = INT_MIN;
        l.Add(right->rect.CentreX(), right->rect.bottom - right->extents.bottom - minBoxGap);
        hl = l.Last().y();
        AncProfile(*right, false, l, hl, INT_MAX);
        r.Add(left->rect.CentreX(), left->rect.bottom - left->extents.bottom - minBoxGap);
        hr = r.Last().y();
        AncProfile(*left, true, r, hr, l.Last().y());
        // The partners' own extra spacing (moved apart by hand): a widened
        // pair's is the whole space between the two boxes; otherwise it
        // widens the couple, with everything above it, beyond what the
        // ancestors need.
        const int extra = std::max(0, f->extraSpacing) + std::max(0, m->extraSpacing);
        const int between = p.Widened() ? extra : 0, beyond = p.Widened() ? 0 : extra;
        int s = RtContourSeparation(r, l, kGrowUp, 2, spouseGap + between, ancGap);
        if (o.limitOverhang) {
            CRtExtentList le, re;
            le.keepMax = true;
            re.keepMax = false;
            AncExtents(*left, true, 0, le);
            AncExtents(*right, false, 0, re);
            s = std::max(s, CRtExtentList::Separation(le, re));
        }
        if (spreadPairs) {
            ShiftAnc(*right, s + beyond);
        } else {
            // The partners side by side, the spouse gap apart; what their
            // ancestors need beyond that moves the ancestors instead, half
            // to each side.
            const int side = left->width + left->extents.right + right->extents.left + spouseGap + between;
            ShiftAnc(*right, side + beyond);
            if (const int rest = s - side; rest > 0) {
                const int h = rest / 2;
                for (CRtNodeAnc *gp : {left->parents.father.get(), left->parents.mother.get()})
                    if (gp)
                        ShiftAnc(*gp, -h);
                for (CRtNodeAnc *gp : {right->parents.father.get(), right->parents.mother.get()})
                    if (gp)
                        ShiftAnc(*gp, rest - h);
            }
        }
    }
    const int dx = centreX - p.CoupleX();
    if (f)
        ShiftAnc(*f, dx);
    if (m)
        ShiftAnc(*m, dx);
}

// --- trees

void CRtLayout::PlaceTree(CRtTree &t)
{
    t.originX = 0;
    t.horizontalOffset = 0;
    ArrangeSets(t);
    spreadPairs = t.parentsPlacement != 0;
    // The tree's own offsets (kept in its record): its top sets stand the
    // set x offset across from the origin, its parents the parents offset x.
    if (t.setXOffset != 0)
        for (const auto &sp : t.sets)
            sp->Shift(t.setXOffset);
    if (t.parents.HasVisible())
        LayoutPair(t.parents, t.parentsOffsetX);
}

CRtOutline CRtLayout::TreeOutline(const CRtTree &t) const
{
    std::vector<RtOuterBox> boxes;
    t.ForEachBox([&](CRtNode *n) {
        UtProgressStep();
        if (n->visible)
            boxes.push_back(RtOuterBox{n->rect.left - n->extents.left, n->rect.top + n->extents.top,
                                       n->rect.right + n->extents.right, n->rect.bottom - n->extents.bottom});
    });
    return CRtOutline::FromBoxes(boxes);
}

// How far a sub-tree, its root already under its anchor, must move outward
// to clear the tree's outline by the sub-tree gap (at least its minimum
// shift when it has one).
int CRtLayout::SideNeed(const CRtOutline &tree, const CRtOutline &sub, const CRtTree &subTree, bool leftSide) const
{
    bool found = false;
    const int d = leftSide ? sub.Distance(tree, &found) : tree.Distance(sub, &found);
    const int minShift = subTree.minShiftValid ? std::abs(subTree.minShift) : 0;
    if (!found)
        return minShift;
    return std::max({0, d + subtreeGap, minShift});
}

void CRtLayout::GenExtents::Shift(int dx)
{
    for (auto *m : {&left, &right})
        for (auto &[gen, x] : *m)
            x += dx;
}

void CRtLayout::GenExtents::Merge(const GenExtents &other)
{
    for (const auto &[gen, x] : other.left) {
        auto [it, added] = left.emplace(gen, x);
        if (!added)
            it->second = std::min(it->second, x);
    }
    for (const auto &[gen, x] : other.right) {
        auto [it, added] = right.emplace(gen, x);
        if (!added)
            it->second = std::max(it->second, x);
    }
}

int CRtLayout::GenExtents::Separation(const GenExtents &leftBlock, const GenExtents &rightBlock)
{
    int sep = INT_MIN;
    for (const auto &[gen, x] : leftBlock.right) {
        const auto it = rightBlock.left.find(gen);
        if (it != rightBlock.left.end())
            sep = std::max(sep, x - it->second);
    }
    return sep;
}

CRtLayout::GenExtents CRtLayout::TreeExtents(const CRtTree &t) const
{
    GenExtents e;
    const int span = std::max(0, o.overhangGens);
    t.ForEachBox([&](CRtNode *n) {
        UtProgressStep();
        if (!n->visible)
            return;
        const int l = n->rect.left - n->extents.left, r = n->rect.right + n->extents.right;
        const int gen = n->AbsGeneration();
        for (int k = gen; k <= gen + span; ++k) {
            auto [li, la] = e.left.emplace(k, l);
            if (!la)
                li->second = std::min(li->second, l);
            auto [ri, ra] = e.right.emplace(k, r);
            if (!ra)
                ri->second = std::max(ri->second, r);
        }
    });
    return e;
}

CRtOutline CRtLayout::Arrange(CRtTree &t, GenExtents *ext)
{
    CRtOutline out = TreeOutline(t);
    if (ext)
        *ext = TreeExtents(t);
    // The overhang a sub-tree (at its current place) has over the tree on
    // its side; INT_MIN when it does not count.
    auto overhang = [&](const GenExtents &sub, bool leftSide) {
        if (!ext)
            return INT_MIN;
        return leftSide ? GenExtents::Separation(sub, *ext) : GenExtents::Separation(*ext, sub);
    };
    CRtNodeAnc *fa = t.parents.father.get();
    CRtNodeAnc *mo = t.parents.mother.get();
    auto usable = [](CRtNodeAnc *a, CRtTree *sub) { return a && sub && a->visible && sub->HasShownBox(); };
    // The sub-tree arranged in its own frame, its root moved under the anchor.
    auto prepare = [&](CRtNodeAnc *anchor, CRtTree &sub, int *base, GenExtents *subExt) {
        CRtOutline so = Arrange(sub, ext ? subExt : nullptr);
        const int rootX = sub.rootBox ? sub.rootBox->rect.CentreX() : 0;
        *base = anchor->rect.CentreX() - rootX;
        so.Shift(*base);
        if (ext)
            subExt->Shift(*base);
        return so;
    };
    auto mergeExtents = [&](GenExtents &subExt, int off) {
        if (!ext)
            return;
        subExt.Shift(off);
        ext->Merge(subExt);
    };
    auto merge = [&](CRtOutline &so, bool leftSide) {
        if (leftSide) {
            so.Merge(out);
            out = std::move(so);
        } else {
            out.Merge(so);
        }
    };
    auto place = [&](CRtNodeAnc *anchor, CRtTree &sub, bool leftSide) {
        int base = 0;
        GenExtents subExt;
        CRtOutline so = prepare(anchor, sub, &base, &subExt);
        const int f = std::max(SideNeed(out, so, sub, leftSide), overhang(subExt, leftSide));
        const int off = (leftSide ? -f : f) + sub.handOffset;
        sub.horizontalOffset = base + off;
        so.Shift(off);
        merge(so, leftSide);
        mergeExtents(subExt, off);
    };
    if (usable(fa, fa ? fa->otherFamiliesTree.get() : nullptr))
        place(fa, *fa->otherFamiliesTree, true);
    if (usable(mo, mo ? mo->otherFamiliesTree.get() : nullptr))
        place(mo, *mo->otherFamiliesTree, false);
    CRtTree *fs = usable(fa, fa ? fa->siblingTree.get() : nullptr) ? fa->siblingTree.get() : nullptr;
    CRtTree *ms = usable(mo, mo ? mo->siblingTree.get() : nullptr) ? mo->siblingTree.get() : nullptr;
    const bool both = fs && ms;
    // A sole ancestor's sibling tree goes first, on the side the tree's
    // placement byte gives it.
    if (fs && t.soleAncFatherSide) {
        place(fa, *fs, !(t.solePlacement && !both));
        fs = nullptr;
    }
    if (ms && t.soleAncMotherSide) {
        place(mo, *ms, t.solePlacement && !both);
        ms = nullptr;
    }
    if (fs && ms) {
        // Both sides at once: when the two trees need more room from each
        // other than from the tree between them, the surplus is split evenly.
        int baseL = 0, baseR = 0;
        GenExtents el, er;
        CRtOutline sl = prepare(fa, *fs, &baseL, &el);
        CRtOutline sr = prepare(mo, *ms, &baseR, &er);
        int tl = std::max(SideNeed(out, sl, *fs, true), overhang(el, true));
        int ur = std::max(SideNeed(out, sr, *ms, false), overhang(er, false));
        bool found = false;
        const int d = sl.Distance(sr, &found);
        int apart = found ? d + subtreeGap : 0;
        if (ext)
            apart = std::max(apart, GenExtents::Separation(el, er));
        if (apart > tl + ur) {
            const int half = apart / 2;
            if (half < tl)
                ur = apart - tl;
            else if (half < ur)
                tl = apart - ur;
            else {
                tl = half;
                ur = apart - half;
            }
        }
        fs->horizontalOffset = baseL - tl + fs->handOffset;
        ms->horizontalOffset = baseR + ur + ms->handOffset;
        sl.Shift(-tl + fs->handOffset);
        sr.Shift(ur + ms->handOffset);
        merge(sl, true);
        merge(sr, false);
        mergeExtents(el, -tl + fs->handOffset);
        mergeExtents(er, ur + ms->handOffset);
    } else if (fs) {
        place(fa, *fs, true);
    } else if (ms) {
        place(mo, *ms, false);
    }
    return out;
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
    UtProgressStep();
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

namespace {

// A child set hangs from its parents' children's bar: a bar dropped below
// its row's place takes the set's boxes down with it, so it never runs
// through them.
int BarLeadIn(const CRtNode &n)
{
    const CRtSet *s = nullptr;
    if (n.GetBoxKind() == kBoxFamily)
        s = static_cast<const CRtNodeFam &>(n).set;
    else if (n.GetBoxKind() == kBoxSpouse && static_cast<const CRtNodeSpoz &>(n).owner)
        s = static_cast<const CRtNodeSpoz &>(n).owner->set;
    return s && s->parentBox ? std::max(0, s->parentBox->childLineDrop) : 0;
}

// The same upwards: parents stand above their child's bar when it is raised.
int BarLift(const CRtNode &n)
{
    if (n.GetBoxKind() != kBoxAncestor)
        return 0;
    const CRtParentPair *pair = static_cast<const CRtNodeAnc &>(n).childLink;
    const CRtNode *child = pair ? pair->owner : nullptr;
    return child && child->GetBoxKind() == kBoxAncestor
               ? std::max(0, static_cast<const CRtNodeAnc *>(child)->junctionHeight)
               : 0;
}

// Whether a box is one of its tree's rows (the root row and below), which a
// tree's detached rows carry with them; its parents are not.
bool InTreeRows(const CRtNode &n)
{
    return n.GetBoxKind() == kBoxFamily || n.GetBoxKind() == kBoxSpouse;
}

// Whether a box of a tree's rows stands in its root row.
bool InRootRow(const CRtNode &n)
{
    const CRtNodeFam *f = n.GetBoxKind() == kBoxFamily  ? static_cast<const CRtNodeFam *>(&n)
                          : n.GetBoxKind() == kBoxSpouse ? static_cast<const CRtNodeSpoz &>(n).owner
                                                         : nullptr;
    return f && f->set && !f->set->parentBox;
}

// An ancestor's other marriages stand beside him in his row: lowered in it
// by hand, he takes them down with him.
int OtherFamiliesDrop(const CRtTree &t)
{
    return t.otherFamilies && t.anchor ? t.anchor->RowDrop() : 0;
}

} // namespace

void CRtLayout::SetBands()
{
    // Row extents: the bands beside the tallest visible box of the row.
    for (CRtTree *t : g.treeList)
        for (auto *rows : {&t->rows.ancestorRows, &t->rows.descendantRows})
            for (CRtGenRows::Row &r : *rows) {
                const bool rootRow = rows == &t->rows.descendantRows && &r == &rows->front();
                bool any = false;
                int tallest = 0, bare = 0;
                for (const CRtNode *n : r.boxes)
                    if (n->visible) {
                        any = true;
                        const int own = n->height + n->extents.top + n->extents.bottom + BarLeadIn(*n) + BarLift(*n);
                        tallest = std::max(tallest, own + n->RowDrop());
                        bare = std::max(bare, rootRow ? own : own + n->RowDrop());
                    }
                r.extentB = tallest;
                r.extentA = any ? alignedBand + tallest + unalignedBand : 0;
                r.extentBare = any ? alignedBand + bare + unalignedBand : 0;
                // A root row lowered by hand: its band makes room below
                // the row's place, so the bands below it (and every tree's
                // rows in them) go down too.
                // A lowered sub-tree with no box of its own in the row
                // (only its anchor, who stands in another tree's row) still
                // takes its bar down: the row makes room for the bar too,
                // else the bar lands across the names in the row below.
                const bool barOnly = !any && t->RootRowDrop() > 0 && t->parents.HasVisible();
                if ((any || barOnly) && rootRow)
                    r.extentA += t->RootRowDrop() + OtherFamiliesDrop(*t);
            }
    g.RebuildBands();
    g.SetBandPositions();
    PinDetachedRows();
}

void CRtLayout::PinDetachedRows()
{
    // Rows detached from the bands stay where they were pinned when the
    // bands above them move up (they are never above their band's place):
    // the root row then stands below its band's place by as much, and its
    // band makes room for that as for a root row lowered by hand, so the
    // tree's lower rows and every tree's rows in the bands below go down with
    // it and nothing overlaps the pinned rows. A band's pin edge does not
    // follow the room its own pinned rows take, but it follows the bands
    // between it and generation 0, which may hold other pinned rows: the
    // pins are worked out again until none moves, nearest trees first.
    std::vector<CRtTree *> pinned;
    for (CRtTree *t : g.treeList) {
        t->rowsPin = 0;
        if (!t->rowsFollowBands && !t->rows.descendantRows.empty())
            pinned.push_back(t);
    }
    for (size_t pass = 0; pass <= pinned.size(); ++pass) {
        bool moved = false;
        for (CRtTree *t : pinned) {
            const CRtBand *root = g.Band(t->baseGeneration, g.SubKeyOf(*t));
            const int pin = root ? std::max(0, root->PinEdge() - (g.originY - t->bandOffset)) : 0;
            if (pin == t->rowsPin)
                continue;
            CRtGenRows::Row &r = t->rows.descendantRows.front();
            if (r.extentA > 0)
                r.extentA += pin - t->rowsPin;
            t->rowsPin = pin;
            moved = true;
        }
        if (!moved)
            break;
        g.SetBandPositions();
    }
}

int CRtNode::RowDrop() const
{
    int drop = 0;
    switch (GetBoxKind()) {
    case kBoxAncestor: drop = static_cast<const CRtNodeAnc *>(this)->verticalOffset; break;
    case kBoxFamily: {
        const auto *f = static_cast<const CRtNodeFam *>(this);
        drop = f->set ? f->set->rowOffset : 0;
        break;
    }
    case kBoxSpouse: {
        const auto *s = static_cast<const CRtNodeSpoz *>(this);
        drop = s->owner && s->owner->set ? s->owner->set->rowOffset : 0;
        break;
    }
    default: break;
    }
    return std::max(0, drop);
}

void CRtLayout::Vertical(CRtTree &t)
{
    UtProgressStep();
    // The tree's root row goes down by its root-row offset and by how far
    // its pinned rows stand below their band's place (SetBands); its band
    // made room for both, so the rows below it went down with the bands.
    t.rowsShift = t.RootRowDrop() + t.rowsPin + OtherFamiliesDrop(t);
    t.ForEachBox([&](CRtNode *n) {
        const CRtBand *b = g.BandOf(*n);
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
        // A row aligned on its bottoms already went down with the lead-in
        // its tallest box took; a row of parents aligned on its tops already
        // went up with its band.
        const int rows = InTreeRows(*n) && InRootRow(*n) ? t.rowsShift : 0;
        if (const int drop = n->RowDrop() + (topAligned ? BarLeadIn(*n) : 0) + rows) {
            n->rect.top -= drop;
            n->rect.bottom -= drop;
        }
        if (const int lift = topAligned ? 0 : BarLift(*n)) {
            n->rect.top += lift;
            n->rect.bottom += lift;
        }
        if (n->GetBoxKind() == kBoxFamily) {
            auto *f = static_cast<CRtNodeFam *>(n);
            f->lineY = (b ? b->top - b->height : n->rect.bottom - unalignedBand) - f->childLineDrop;
            f->depth = f->rect.top - f->lineY;
        } else if (n->GetBoxKind() == kBoxAncestor) {
            auto *a = static_cast<CRtNodeAnc *>(n);
            a->junctionY = bandTop + a->junctionHeight;
        }
    });
    t.originY = g.originY;
}

bool CRtLayout::PlacedAcross(const CRtNode &n)
{
    const int kind = n.GetBoxKind();
    return kind == kBoxFamily  ? static_cast<const CRtNodeFam &>(n).ShownOrSpouseShown()
           : kind == kBoxSpouse ? static_cast<const CRtNodeSpoz &>(n).owner->ShownOrSpouseShown()
                                : n.visible;
}

void CRtLayout::ForOffsetTrees(CRtTree &t, const std::function<void(CRtTree &)> &fn)
{
    fn(t);
    for (CRtNodeAnc *a : {t.parents.father.get(), t.parents.mother.get()}) {
        if (!a)
            continue;
        if (a->otherFamiliesTree)
            ForOffsetTrees(*a->otherFamiliesTree, fn);
        if (a->siblingTree)
            ForOffsetTrees(*a->siblingTree, fn);
    }
}

void CRtLayout::Shift(int dx, int dy)
{
    if (!g.mainTree)
        return;
    // Down: every band, so every box, line and junction height (Vertical
    // places them all from their band tops).
    if (dy != 0) {
        for (CRtBand &b : g.m_bands)
            b.top += dy;
        for (CRtTree *t : g.treeList) {
            UtProgressStep();
            t->originY = g.originY;
            t->ForEachBox([dy](CRtNode *n) {
                n->rect.top += dy;
                n->rect.bottom += dy;
                if (n->GetBoxKind() == kBoxFamily)
                    static_cast<CRtNodeFam *>(n)->lineY += dy;
                else if (n->GetBoxKind() == kBoxAncestor)
                    static_cast<CRtNodeAnc *>(n)->junctionY += dy;
            });
        }
    }
    // Across: the trees the origin's offset reaches, only the boxes a
    // layout places (the others keep their edges).
    if (dx != 0)
        ForOffsetTrees(*g.mainTree, [dx](CRtTree &t) {
            UtProgressStep();
            t.originX += dx;
            t.rootPointX += dx;
            t.ForEachBox([dx](CRtNode *n) {
                if (!PlacedAcross(*n))
                    return;
                n->rect.Offset(dx, 0);
                if (n->GetBoxKind() == kBoxFamily)
                    static_cast<CRtNodeFam *>(n)->midX += dx;
                else if (n->GetBoxKind() == kBoxAncestor)
                    static_cast<CRtNodeAnc *>(n)->junctionX += dx;
            });
        });
    for (CRtTree *t : g.treeList)
        t->straightLine = g.kind == kKindAllRelatives && RtAnchorLineStraight(*t, minBoxGap);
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
            UtProgressStep();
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
    // Heights first: they follow from the bands alone, and the profiles
    // that place boxes across compare edges at their heights.
    for (CRtTree *t : g.treeList) {
        UtProgressStep();
        t->rows.Build(*t);
    }
    SetBands();
    for (CRtTree *t : g.treeList)
        Vertical(*t);
    for (CRtTree *t : g.treeList) {
        UtProgressStep();
        PlaceTree(*t);
    }
    GenExtents extents;
    Arrange(*g.mainTree, o.limitOverhang ? &extents : nullptr);
    ApplyOffsets(*g.mainTree, g.originX);
    // A hidden root's place in its row, before it goes back to its stored one.
    for (CRtTree *t : g.treeList)
        t->rootPointX = t->rootBox ? t->rootBox->rect.CentreX() : t->originX;
    for (const Kept &k : kept) {
        k.box->rect.left = k.rect.left;
        k.box->rect.right = k.rect.right;
        if (k.box->GetBoxKind() == kBoxFamily)
            static_cast<CRtNodeFam *>(k.box)->midX = k.x;
        else if (k.box->GetBoxKind() == kBoxAncestor)
            static_cast<CRtNodeAnc *>(k.box)->junctionX = k.x;
    }
    // All relatives: the sibling sub-trees whose anchors can join them with
    // a straight line.
    for (CRtTree *t : g.treeList)
        t->straightLine = g.kind == kKindAllRelatives && RtAnchorLineStraight(*t, minBoxGap);
    return true;
}

// ---------------------------------------------------------------------------
// Group services

unsigned RtNextLayoutSerial()
{
    static unsigned serial = 0;
    return ++serial;
}

void CRtTreeGroup::MoveLaidOut(int dx, int dy)
{
    Move(dx, dy);
    SettleMove(dx, dy);
}

void CRtTreeGroup::SettleMove(int dx, int dy)
{
    const QPoint d = orientation.ToLayout(QPoint(dx, dy)) - orientation.ToLayout(QPoint(0, 0));
    if (d.isNull())
        return;
    layoutSerial = RtNextLayoutSerial();
    CRtLayout(*this).Shift(d.x(), d.y());
}

bool CRtTreeGroup::Relayout()
{
    layoutSerial = RtNextLayoutSerial();
    try {
        CRtLayout layout(*this);
        return layout.Run();
    } catch (const CUtCancelled &) {
        throw;   // the build this layout is part of was cancelled
    } catch (...) {
        return false;
    }
}

void CRtTreeGroup::RebuildBands()
{
    // Every row of every tree joins the band of its generation and sub-key;
    // band 0 exists even without a row. Kept sorted: the chain runs from the
    // lowest generation up, within a generation by sub-key.
    std::vector<CRtBand> bands;
    auto find = [&bands](int generation, int subKey) {
        auto it = std::lower_bound(bands.begin(), bands.end(), std::make_pair(generation, subKey),
                                   [](const CRtBand &b, const std::pair<int, int> &k) {
                                       return std::make_pair(b.generation, b.subKey) < k;
                                   });
        if (it == bands.end() || it->generation != generation || it->subKey != subKey) {
            CRtBand b;
            b.generation = generation;
            b.subKey = subKey;
            it = bands.insert(it, b);
        }
        return it;
    };
    find(0, 0);
    for (const CRtTree *t : treeList) {
        const int key = SubKeyOf(*t);
        for (int gen = t->rows.HighestGeneration(); gen >= t->rows.LowestGeneration(); --gen) {
            if (gen == 0 && t->rows.descendantRows.empty())
                continue;
            find(t->baseGeneration + gen, key)->rows.emplace_back(t, gen);
        }
    }
    m_bands.swap(bands);
}

void CRtTreeGroup::SetBandPositions()
{
    if (m_bands.empty())
        RebuildBands();
    size_t zero = 0;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        CRtBand &b = m_bands[i];
        if (b.generation == 0 && b.subKey == 0)
            zero = i;
        b.height = b.alignedExtent = 0;
        b.hasVisible = false;
        int bare = 0;   // the height without the room lowered root rows took
        for (const auto &[tree, gen] : b.rows) {
            const CRtGenRows::Row *r = tree->rows.RowFor(gen);
            if (!r)
                continue;
            b.height = std::max(b.height, r->extentA);
            bare = std::max(bare, r->extentBare);
            b.alignedExtent = std::max(b.alignedExtent, r->extentB);
            for (const CRtNode *n : r->boxes)
                b.hasVisible = b.hasVisible || n->visible;
        }
        // Every band lower than the minimum is raised to it; an empty band
        // (height 0) only when it holds a visible box.
        if (minBandHeight > 0 && b.height < minBandHeight && (b.height > 0 || b.hasVisible))
            b.height = minBandHeight;
        if (minBandHeight > 0 && bare < minBandHeight && (bare > 0 || b.hasVisible))
            bare = minBandHeight;
        b.room = std::max(0, b.height - bare);
    }
    m_bands[zero].top = originY;
    for (size_t i = zero + 1; i < m_bands.size(); ++i)
        m_bands[i].top = m_bands[i - 1].top + m_bands[i].height;
    for (size_t i = zero; i-- > 0;)
        m_bands[i].top = m_bands[i + 1].top - m_bands[i + 1].height;
}

const CRtBand *CRtTreeGroup::Band(int absGeneration, int subKey) const
{
    auto it = std::lower_bound(m_bands.begin(), m_bands.end(), std::make_pair(absGeneration, subKey),
                               [](const CRtBand &b, const std::pair<int, int> &k) {
                                   return std::make_pair(b.generation, b.subKey) < k;
                               });
    if (it == m_bands.end() || it->generation != absGeneration || it->subKey != subKey)
        return nullptr;
    return &*it;
}

const CRtBand *CRtTreeGroup::BandOf(const CRtNode &box) const
{
    return Band(box.AbsGeneration(), box.tree ? SubKeyOf(*box.tree) : 0);
}

int CRtTreeGroup::SubKeyOf(const CRtTree &tree) const
{
    if (!m_options->styleRels || &tree == mainTree.get())
        return 0;
    return tree.otherFamilies ? tree.baseGeneration - 1 : tree.baseGeneration;
}

int CRtTreeGroup::BandOffset(int absGeneration, int subKey) const
{
    const CRtBand *zero = Band(0, 0);
    const CRtBand *band = Band(absGeneration, subKey);
    if (!zero || !band)
        return 0;
    const size_t z = size_t(zero - m_bands.data()), i = size_t(band - m_bands.data());
    int sum = 0;
    if (i >= z) {
        for (size_t k = z; k < i; ++k)
            sum += m_bands[k].height;
        return sum;
    }
    for (size_t k = i + 1; k <= z; ++k)
        sum += m_bands[k].height;
    return -sum;
}

int CRtTreeGroup::GapAbove(int absGeneration, int subKey) const
{
    int sum = 0;
    for (const CRtBand &b : m_bands)
        if ((b.generation == absGeneration && b.subKey < subKey) || (b.generation == absGeneration - 1 && b.subKey > subKey))
            sum += b.height;
    return sum;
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
