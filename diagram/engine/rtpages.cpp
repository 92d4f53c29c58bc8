// Keeping boxes off page boundaries: after a layout, boxes that a page edge
// would cut are moved, with everything beyond them, to the next page.

#include "diagram/engine/rttree.h"

#include <algorithm>
#include <climits>

namespace {

struct RtPageBox
{
    CRtNode *box;
    RtRect drawn;   // in the drawing frame
};

// Moves a box, and the points its lines start from, by a layout offset.
void RtShiftBoxBy(CRtNode &n, QPoint d)
{
    n.rect.Offset(d.x(), d.y());
    if (n.GetBoxKind() == kBoxFamily) {
        auto &f = static_cast<CRtNodeFam &>(n);
        f.midX += d.x();
        f.lineY += d.y();
    } else if (n.GetBoxKind() == kBoxAncestor) {
        auto &a = static_cast<CRtNodeAnc &>(n);
        a.junctionX += d.x();
        a.junctionY += d.y();
    }
}

} // namespace

bool CRtTreeGroup::AvoidPageBreaks(bool columns, QPoint gridTopLeft, int pageCount, int pageWidth, int pageHeight,
                                   int margin)
{
    const int page = columns ? pageWidth : pageHeight;
    if (page <= 2 * margin || page <= 0 || pageCount < 1)
        return false;
    // Every box of every tree, shown or not (a hidden box moves with its
    // neighbours so that showing it again finds it in place); only shown
    // boxes decide.
    std::vector<RtPageBox> boxes;
    for (CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *n) { boxes.push_back(RtPageBox{n, orientation.ToDrawing(n->rect)}); });
    // Along the axis: columns run rightward (x), rows downward (-y).
    auto lo = [columns](const RtRect &r) { return columns ? r.left : -r.top; };
    auto hi = [columns](const RtRect &r) { return columns ? r.right : -r.bottom; };
    const int start = columns ? gridTopLeft.x() : -gridTopLeft.y();
    bool moved = false;
    std::vector<bool> bandMoved(m_bands.size(), false);
    for (long long k = 1;; ++k) {
        const long long boundary = start + k * (long long)page;
        if (boundary > INT_MAX / 2)
            break;
        int reach = INT_MIN;
        for (const RtPageBox &b : boxes)
            if (b.box->visible)
                reach = std::max(reach, hi(b.drawn));
        // The grid's own boundaries, then those that moved boxes reach past.
        if (k >= pageCount && reach <= boundary)
            break;
        // The first box the edge would cut that fits on a page.
        int first = INT_MAX;
        for (const RtPageBox &b : boxes) {
            if (!b.box->visible)
                continue;
            const int l = lo(b.drawn), h = hi(b.drawn);
            if (h > boundary - margin && l < boundary + margin && h - l < page - 2 * margin)
                first = std::min(first, l);
        }
        if (first == INT_MAX)
            continue;
        const int along = int(boundary + margin - first);
        if (along <= 0)
            continue;
        const QPoint drawnShift = columns ? QPoint(along, 0) : QPoint(0, -along);
        const QPoint d = orientation.ToLayout(drawnShift);
        for (RtPageBox &b : boxes) {
            if (lo(b.drawn) < first)
                continue;
            RtShiftBoxBy(*b.box, d);
            b.drawn.Offset(drawnShift.x(), drawnShift.y());
            if (d.y() != 0) {
                if (const CRtBand *band = BandOf(*b.box))
                    bandMoved[size_t(band - m_bands.data())] = true;
            }
        }
        if (d.y() != 0) {
            // A row moved as a whole: its band goes with it.
            for (size_t i = 0; i < m_bands.size(); ++i)
                if (bandMoved[i]) {
                    m_bands[i].top += d.y();
                    bandMoved[i] = false;
                }
        }
        for (CRtTree *t : treeList) {
            const QPoint o = orientation.ToDrawing(QPoint(t->originX, t->originY));
            if ((columns ? o.x() : -o.y()) >= first) {
                t->originX += d.x();
                t->originY += d.y();
            }
        }
        moved = true;
    }
    return moved;
}
