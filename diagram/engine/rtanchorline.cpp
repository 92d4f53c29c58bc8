// The anchor line of a sibling sub-tree: see rtanchorline.h.

#include "diagram/engine/rtanchorline.h"

#include <algorithm>
#include <cstdlib>

namespace {

// c moved a quarter of the root's width toward sx.
int Quarter(int c, int sx, const RtRect &r)
{
    const int q = (r.right - r.left) / 4;
    return sx < c ? c - q : sx > c ? c + q : c;
}

} // namespace

std::vector<RtAnchorPiece> RtAnchorPieces(const RtAnchorGeometry &geo, bool band, int flatOffset, int alignGapAbove,
                                          int buttonRadius)
{
    const int sx = geo.sx, a = geo.anchorTop, o = geo.bar, c = geo.c;
    const RtRect &R = geo.root;
    std::vector<RtAnchorPiece> out;
    auto add = [&](std::vector<QPoint> pts, bool crossing) {
        RtAnchorPiece p;
        p.points = std::move(pts);
        p.crossing = crossing;
        RtTidyPolyline(p.points);
        if (p.points.size() >= 2)
            out.push_back(std::move(p));
    };
    // Rows lowered below the anchor's top: down from the anchor's box to
    // the bar (from its side when the bar meets the box), across to the
    // root's place, and into a shown root's top; the plain form bends into
    // the root a quarter of its width in, as it does above.
    const RtRect &A = geo.anchor;
    if (A.top > A.bottom && o < a) {
        const bool below = o < A.bottom;
        const QPoint s0(below ? sx : c < sx ? A.left : A.right, o);
        std::vector<QPoint> down;
        if (below)
            down = {{sx, A.bottom}, s0};
        if (geo.rootShown) {
            const bool into = R.top < o;
            const int x = !into ? (c < sx ? R.right : R.left) : band ? c : Quarter(c, sx, R);
            if (band) {
                add({s0, {x, o}}, true);
                add(down, false);
                if (into)
                    add({{x, o}, {x, R.top}}, false);
            } else {
                std::vector<QPoint> pts = down.empty() ? std::vector<QPoint>{s0} : down;
                pts.push_back({x, o});
                if (into)
                    pts.push_back({x, R.top});
                add(std::move(pts), true);
            }
        } else if (geo.straight) {
            std::vector<QPoint> pts = down.empty() ? std::vector<QPoint>{s0} : down;
            pts.push_back({c, o});
            add(std::move(pts), false);
        } else {
            add(down, false);
            add({s0, {c, o}}, true);
        }
        return out;
    }
    if (!band) {
        int sy = geo.sy;
        // With the ancestors' lines stopped well short of their junctions,
        // the line point drops by the button's radius.
        if (flatOffset >= alignGapAbove)
            sy -= std::max(0, buttonRadius);
        if (geo.rootShown) {
            if (R.top < sy) {
                const int x = Quarter(c, sx, R);
                add({{sx, a}, {sx, sy}, {x, sy}, {x, R.top}}, true);
            } else if (sy < R.bottom) {
                const int x = sx > R.right || sx < R.left ? Quarter(c, sx, R) : c;
                add({{sx, a}, {sx, sy}, {x, sy}, {x, R.bottom}}, true);
            } else {
                const int e = c < sx ? R.right : R.left;
                add({{sx, a}, {sx, sy}, {e, sy}}, true);
            }
        } else if (!geo.straight) {
            add({{sx, a}, {sx, sy}}, false);
            add({{sx, sy}, {c, sy}}, true);
            add({{c, sy}, {c, o}}, false);
        } else {
            add({{sx, a}, {sx, o}, {c, o}}, false);
        }
        return out;
    }
    // The band form: r is the root's point, its bottom when it is shown.
    const int sy = geo.sy;
    const QPoint r(c, geo.rootShown ? R.bottom : o);
    if (geo.straight) {
        add({{sx, a}, {sx, r.y()}, {r.x(), r.y()}}, false);
        return out;
    }
    int e = r.x();
    if (geo.rootShown && sy <= R.top && sy >= R.bottom)
        e = sx < R.right ? R.left : R.right;
    add({{sx, sy}, {e, sy}}, true);
    add({{sx, sy}, {sx, a}}, false);
    if (geo.rootShown) {
        if (R.bottom >= sy)
            add({{r.x(), sy}, {r.x(), R.bottom}}, false);
    } else {
        add({{r.x(), sy}, {r.x(), o}}, false);
    }
    return out;
}

void RtTidyPolyline(std::vector<QPoint> &points)
{
    std::vector<QPoint> out;
    out.reserve(points.size());
    for (const QPoint &p : points) {
        if (!out.empty() && out.back() == p)
            continue;
        if (out.size() >= 2) {
            const QPoint &a = out[out.size() - 2], &b = out.back();
            // b between a and p on one horizontal or vertical run.
            const bool onX = a.x() == b.x() && b.x() == p.x()
                             && (b.y() - a.y()) * (p.y() - b.y()) > 0;
            const bool onY = a.y() == b.y() && b.y() == p.y()
                             && (b.x() - a.x()) * (p.x() - b.x()) > 0;
            if (onX || onY)
                out.back() = p;
            else
                out.push_back(p);
            continue;
        }
        out.push_back(p);
    }
    points = std::move(out);
}

bool RtAnchorLineStraight(const CRtTree &t, int clearance)
{
    if (!t.anchor || t.otherFamilies || !t.rootBox || t.rootBox->visible)
        return false;
    const int sx = t.anchor->rect.CentreX();
    if (sx == t.rootPointX)
        return true;
    clearance = std::max(0, clearance);
    for (const auto &s : t.sets)
        for (const auto &f : s->boxes)
            for (const CRtNode *n : {static_cast<const CRtNode *>(f.get()), static_cast<const CRtNode *>(f->spouse.get())}) {
                if (!n || !n->visible || n == t.rootBox)
                    continue;
                if (sx > n->rect.left - clearance && sx < n->rect.right + clearance)
                    return false;
            }
    return true;
}
