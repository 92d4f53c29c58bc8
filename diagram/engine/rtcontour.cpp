// Contours, their separation, and tree outlines as staircases.

#include "diagram/engine/rtcontour.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// CRtContour

CRtContour::CRtContour(const CRtContour &other)
{
    *this = other;
}

CRtContour &CRtContour::operator=(const CRtContour &other)
{
    if (this == &other)
        return *this;
    const int inl = std::min(other.m_count, kInlinePoints);
    std::copy(other.m_inline.begin(), other.m_inline.begin() + inl, m_inline.begin());
    m_overflow = other.m_overflow ? std::make_unique<std::vector<QPoint>>(*other.m_overflow) : nullptr;
    m_count = other.m_count;
    return *this;
}

CRtContour::CRtContour(CRtContour &&other) noexcept
{
    *this = std::move(other);
}

CRtContour &CRtContour::operator=(CRtContour &&other) noexcept
{
    if (this == &other)
        return *this;
    const int inl = std::min(other.m_count, kInlinePoints);
    std::copy(other.m_inline.begin(), other.m_inline.begin() + inl, m_inline.begin());
    m_overflow = std::move(other.m_overflow);
    m_count = other.m_count;
    other.m_count = 0;
    return *this;
}

void CRtContour::Add(QPoint p)
{
    if (m_count < kInlinePoints) {
        m_inline[size_t(m_count)] = p;
    } else {
        if (!m_overflow)
            m_overflow = std::make_unique<std::vector<QPoint>>();
        m_overflow->push_back(p);
    }
    ++m_count;
}

QPoint CRtContour::GetAt(int index) const
{
    Q_ASSERT(index >= 0 && index < m_count);
    return index < kInlinePoints ? m_inline[size_t(index)] : (*m_overflow)[size_t(index - kInlinePoints)];
}

void CRtContour::SetAt(int index, QPoint p)
{
    Q_ASSERT(index >= 0 && index < m_count);
    if (index < kInlinePoints)
        m_inline[size_t(index)] = p;
    else
        (*m_overflow)[size_t(index - kInlinePoints)] = p;
}

void CRtContour::Clear()
{
    m_count = 0;
    m_overflow.reset();
}

void CRtContour::AppendReversed(const CRtContour &other)
{
    for (int i = other.Count(); i-- > 0;)
        Add(other.GetAt(i));
}

void CRtContour::TakeOver(CRtContour &other)
{
    if (this == &other)
        return;
    *this = std::move(other);
    other.Clear();
}

void CRtContour::Shift(int dx, int dy)
{
    const int inl = std::min(m_count, kInlinePoints);
    for (int i = 0; i < inl; ++i)
        m_inline[size_t(i)] += QPoint(dx, dy);
    if (m_overflow)
        for (QPoint &p : *m_overflow)
            p += QPoint(dx, dy);
}

// ---------------------------------------------------------------------------
// Separation of two profiles

int RtContourSeparation(const CRtContour &right, const CRtContour &left, RtGrowth growth, int firstPoints,
                        int firstGap, int laterGap)
{
    if (left.IsEmpty() || right.IsEmpty())
        return 0;
    int i = 0, j = 0;
    int m = INT_MIN;
    bool firstDone = false;
    int first = 0;
    for (;;) {
        if (!firstDone && i >= firstPoints && j >= firstPoints) {
            first = m == INT_MIN ? INT_MIN : firstGap + m;
            m = INT_MIN;
            firstDone = true;
        }
        const QPoint r = right.GetAt(i);
        const QPoint l = left.GetAt(j);
        m = std::max(m, r.x() - l.x());
        // The list whose point lags behind in the direction of growth steps on.
        const bool rightLags = growth == kGrowUp ? r.y() < l.y() : l.y() < r.y();
        if (rightLags) {
            if (++i == right.Count())
                break;
        } else if (++j == left.Count()) {
            break;
        }
    }
    if (!firstDone)
        return firstGap + m;
    if (m == INT_MIN)
        return first == INT_MIN ? 0 : first;
    return first == INT_MIN ? laterGap + m : std::max(first, laterGap + m);
}

// ---------------------------------------------------------------------------
// Extent lists

void CRtExtentList::Add(int depth, int span, int x)
{
    if (depth < 0)
        return;
    const int empty = keepMax ? INT_MIN : INT_MAX;
    if (values.size() <= size_t(depth))
        values.resize(size_t(depth) + 1, empty);
    for (int e = std::max(0, depth - span); e <= depth; ++e) {
        int &v = values[size_t(e)];
        v = keepMax ? std::max(v, x) : std::min(v, x);
    }
}

int CRtExtentList::Separation(const CRtExtentList &left, const CRtExtentList &right)
{
    int best = INT_MIN;
    const size_t n = std::min(left.values.size(), right.values.size());
    for (size_t e = 0; e < n; ++e) {
        const int l = left.values[e], r = right.values[e];
        if (l == INT_MIN || r == INT_MAX)
            continue;
        best = std::max(best, l - r);
    }
    return best;
}

// ---------------------------------------------------------------------------
// Outlines

namespace {

// One stretch of a staircase: the edge at x from top down to bottom.
struct RtStretch
{
    int top, bottom, x;
};

std::vector<RtStretch> Stretches(const CRtContour &c)
{
    std::vector<RtStretch> out;
    for (int k = 1; k < c.Count(); ++k) {
        const QPoint a = c.GetAt(k - 1), b = c.GetAt(k);
        out.push_back(RtStretch{a.y(), b.y(), b.x()});
    }
    return out;
}

// Back to points; a stretch that does not begin where the one before ended
// reaches up to it. Neighbours at one x become one stretch.
CRtContour FromStretches(const std::vector<RtStretch> &list)
{
    CRtContour c;
    for (const RtStretch &s : list) {
        if (s.top <= s.bottom && !c.IsEmpty())
            continue;
        if (c.IsEmpty()) {
            c.Add(s.x, s.top);
            c.Add(s.x, s.bottom);
            continue;
        }
        const QPoint last = c.Last();
        if (s.bottom >= last.y())
            continue;
        if (last.x() == s.x && c.Count() >= 2)
            c.SetAt(c.Count() - 1, QPoint(s.x, s.bottom));
        else
            c.Add(s.x, s.bottom);
    }
    return c;
}

// The primary staircase over the height it covers, the secondary one above
// and below it.
CRtContour Combine(const CRtContour &primary, const CRtContour &secondary)
{
    if (primary.Count() < 2)
        return secondary;
    if (secondary.Count() < 2)
        return primary;
    const std::vector<RtStretch> p = Stretches(primary), s = Stretches(secondary);
    const int top = primary.GetAt(0).y(), bottom = primary.Last().y();
    std::vector<RtStretch> out;
    for (const RtStretch &t : s)
        if (t.top > top)
            out.push_back(RtStretch{t.top, std::max(t.bottom, top), t.x});
    out.insert(out.end(), p.begin(), p.end());
    for (const RtStretch &t : s)
        if (t.bottom < bottom)
            out.push_back(RtStretch{std::min(t.top, bottom), t.bottom, t.x});
    return FromStretches(out);
}

// The first stretch of `b` (moved down by dy) that comes closer than the gap
// to the right of a stretch of `a`; false when none does. Sets whether any
// height was shared.
bool FirstViolation(const std::vector<RtStretch> &a, const std::vector<RtStretch> &b, int dy, int gap,
                    RtStretch *sa, RtStretch *sb, bool *shared)
{
    size_t i = 0, j = 0;
    *shared = false;
    while (i < a.size() && j < b.size()) {
        const int bt = b[j].top - dy, bb = b[j].bottom - dy;
        if (std::min(a[i].top, bt) > std::max(a[i].bottom, bb)) {
            *shared = true;
            if (b[j].x - a[i].x < gap) {
                *sa = a[i];
                *sb = RtStretch{bt, bb, b[j].x};
                return true;
            }
        }
        if (a[i].bottom > bb)
            ++i;
        else if (bb > a[i].bottom)
            ++j;
        else
            ++i, ++j;
    }
    return false;
}

} // namespace

CRtOutline CRtOutline::FromBoxes(const std::vector<RtOuterBox> &boxes)
{
    CRtOutline out;
    std::vector<int> ys;
    ys.reserve(boxes.size() * 2);
    for (const RtOuterBox &b : boxes)
        if (b.top > b.bottom) {
            ys.push_back(b.top);
            ys.push_back(b.bottom);
        }
    if (ys.empty())
        return out;
    std::sort(ys.begin(), ys.end(), std::greater<int>());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const size_t n = ys.size() - 1;   // stretch k runs from ys[k] down to ys[k + 1]
    std::vector<int> lo(n, INT_MAX), hi(n, INT_MIN);
    for (const RtOuterBox &b : boxes) {
        if (b.top <= b.bottom)
            continue;
        size_t k = size_t(std::lower_bound(ys.begin(), ys.end(), b.top, std::greater<int>()) - ys.begin());
        for (; k < n && ys[k + 1] >= b.bottom; ++k) {
            lo[k] = std::min(lo[k], b.left);
            hi[k] = std::max(hi[k], b.right);
        }
    }
    std::vector<RtStretch> l, r;
    for (size_t k = 0; k < n; ++k) {
        if (lo[k] == INT_MAX)
            continue;
        l.push_back(RtStretch{ys[k], ys[k + 1], lo[k]});
        r.push_back(RtStretch{ys[k], ys[k + 1], hi[k]});
    }
    out.left = FromStretches(l);
    out.right = FromStretches(r);
    return out;
}

int CRtOutline::Distance(const CRtOutline &other, bool *found) const
{
    int best = INT_MIN;
    if (right.Count() >= 2 && other.left.Count() >= 2) {
        const std::vector<RtStretch> a = Stretches(right), b = Stretches(other.left);
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (std::min(a[i].top, b[j].top) > std::max(a[i].bottom, b[j].bottom))
                best = std::max(best, a[i].x - b[j].x);
            if (a[i].bottom > b[j].bottom)
                ++i;
            else if (b[j].bottom > a[i].bottom)
                ++j;
            else
                ++i, ++j;
        }
    }
    if (found)
        *found = best != INT_MIN;
    return best == INT_MIN ? 0 : best;
}

void CRtOutline::Merge(const CRtOutline &other)
{
    CRtContour r = Combine(other.right, right);
    CRtContour l = Combine(left, other.left);
    right.TakeOver(r);
    left.TakeOver(l);
}

void CRtOutline::ShiftXY(int dx, int dy)
{
    left.Shift(dx, dy);
    right.Shift(dx, dy);
}

bool CRtOutline::GetBounds(int *l, int *t, int *r, int *b) const
{
    if (IsEmpty())
        return false;
    int lx = INT_MAX, rx = INT_MIN;
    for (int k = 1; k < left.Count(); ++k)
        lx = std::min(lx, left.GetAt(k).x());
    for (int k = 1; k < right.Count(); ++k)
        rx = std::max(rx, right.GetAt(k).x());
    *l = lx;
    *r = rx;
    *t = std::max(left.GetAt(0).y(), right.GetAt(0).y());
    *b = std::min(left.Last().y(), right.Last().y());
    return true;
}

void CRtOutline::GrowDown(int margin)
{
    auto grow = [margin](CRtContour &c, bool leftSide) {
        if (c.Count() < 2)
            return;
        std::vector<QPoint> pts;
        for (int k = 0; k < c.Count(); ++k)
            pts.push_back(c.GetAt(k));
        const size_t n = pts.size();
        std::vector<QPoint> moved = pts;
        for (size_t k = 1; k + 1 < n; ++k) {
            const bool inward = leftSide ? pts[k + 1].x() > pts[k].x() : pts[k + 1].x() < pts[k].x();
            if (inward)
                moved[k].ry() -= margin;
        }
        moved[n - 1].ry() -= margin;
        CRtContour out;
        for (const QPoint &p : moved)
            if (out.IsEmpty() || p.y() < out.Last().y())
                out.Add(p);
        c.TakeOver(out);
    };
    grow(left, true);
    grow(right, false);
}

int CRtOutline::DropBelow(const CRtOutline &other, int gap) const
{
    if (IsEmpty() || other.IsEmpty())
        return 0;
    const std::vector<RtStretch> a = Stretches(right), b = Stretches(other.left);
    int dy = 0;
    for (;;) {
        RtStretch sa{}, sb{};
        bool shared = false;
        if (!FirstViolation(a, b, dy, gap, &sa, &sb, &shared))
            return dy;
        // Lower the other outline until the violating stretch begins below
        // this one's stretch.
        dy += sb.top - sa.bottom;
        bool stillShared = false;
        RtStretch ta{}, tb{};
        if (!FirstViolation(a, b, dy, gap, &ta, &tb, &stillShared) && !stillShared)
            return other.left.GetAt(0).y() - right.Last().y();
    }
}
