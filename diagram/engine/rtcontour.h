#pragma once

// Contours of the layout: point lists that trace the outer edge of a block of
// boxes, the separation two such lists ask for, and the staircase outlines of
// whole trees that the all-relatives arrangement compares and merges.
//
// Coordinates are diagram units with y growing upward.

#include <QPoint>

#include <array>
#include <climits>
#include <memory>
#include <vector>

// An ordered list of points, appended to at the end. The first 200 points
// live inside the object (a profile of an ordinary block allocates nothing);
// later ones go to an owned overflow list.
class CRtContour
{
public:
    static constexpr int kInlinePoints = 200;

    CRtContour() = default;
    CRtContour(const CRtContour &other);
    CRtContour &operator=(const CRtContour &other);
    CRtContour(CRtContour &&other) noexcept;
    CRtContour &operator=(CRtContour &&other) noexcept;

    void Add(QPoint p);
    void Add(int x, int y) { Add(QPoint(x, y)); }
    // 0 <= index < Count().
    QPoint GetAt(int index) const;
    void SetAt(int index, QPoint p);
    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    QPoint Last() const { return GetAt(m_count - 1); }
    void Clear();
    // Appends another contour's points, last first.
    void AppendReversed(const CRtContour &other);
    // Takes over another contour's points; the other is left empty.
    void TakeOver(CRtContour &other);
    // Every point moved.
    void Shift(int dx, int dy = 0);
    // Whether points went past the inline room.
    bool HasOverflow() const { return m_overflow != nullptr; }

private:
    std::array<QPoint, kInlinePoints> m_inline;
    std::unique_ptr<std::vector<QPoint>> m_overflow;   // owned; from the 201st point on
    int m_count = 0;
};

// How two profiles are compared (see RtContourSeparation).
enum RtGrowth : int { kGrowUp = 0, kGrowDown = 1 };

// The separation of two profiles: `right` is the right-hand profile of the
// left block, `left` the left-hand profile of the right block, both ordered
// along the direction of growth (ancestor profiles grow upward, descendant
// profiles downward) with each point ending a stretch of the edge. Both
// lists are walked together, the one whose point lags behind stepping on.
// While neither walk has passed its first `firstPoints` points (the blocks'
// own boxes) the largest overlap counts with `firstGap`, after that with
// `laterGap`; the result is the larger of the two. It tells how far the right
// block must move to the right (negative: it may move left); 0 when `left`
// has no point.
int RtContourSeparation(const CRtContour &right, const CRtContour &left, RtGrowth growth, int firstPoints,
                        int firstGap, int laterGap);

// Per-generation extents of a block: entry k holds the outermost x of the
// boxes k generations from the block's top row, on the side that faces the
// other block. Used by "Limit Overhang".
struct CRtExtentList
{
    std::vector<int> values;
    bool keepMax = true;   // the left block keeps its rightmost x, the right block its leftmost

    // A box at depth k reaches entries k - span to k.
    void Add(int depth, int span, int x);
    // The largest left entry minus right entry over the entries both have;
    // INT_MIN when they share none.
    static int Separation(const CRtExtentList &left, const CRtExtentList &right);
};

// A box grown by its margins, as an outline sees it (top > bottom).
struct RtOuterBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The outline of a tree: a left and a right staircase, points from the top
// down. The first point of a staircase marks where it begins (its x is that
// of the first stretch); every later point ends a stretch of the edge at its
// x from the point before down to its own y. A staircase with fewer than two
// points covers nothing.
struct CRtOutline
{
    CRtContour left, right;

    bool IsEmpty() const { return left.Count() < 2 || right.Count() < 2; }
    void Clear()
    {
        left.Clear();
        right.Clear();
    }
    // The outermost edges of the boxes at every height that some box covers;
    // a height between rows that no box covers belongs to the row below.
    static CRtOutline FromBoxes(const std::vector<RtOuterBox> &boxes);

    // The largest (this right x - other left x) over the heights both
    // outlines cover; found false when a staircase is too short or they
    // share no height.
    int Distance(const CRtOutline &other, bool *found) const;
    // The other outline's right staircase over the height it covers, this
    // one's above and below it; this outline's left staircase over its own
    // height, the other's above and below it. For an outline placed to the
    // right of this one.
    void Merge(const CRtOutline &other);
    void Shift(int dx) { ShiftXY(dx, 0); }
    void ShiftXY(int dx, int dy);
    // left: the smallest x of the left staircase after its first point,
    // right: the largest of the right one's, top: the higher first point,
    // bottom: the lower last point. False when a staircase is too short.
    bool GetBounds(int *left, int *top, int *right, int *bottom) const;
    // Every inward step and the last point of each staircase moved down by
    // the margin; points that would no longer lie below the point before them
    // are dropped.
    void GrowDown(int margin);
    // How far the other outline must move down so that its left staircase
    // stays at least the gap right of this outline's right staircase at every
    // height they share; when that cannot be had, the shift that puts its
    // first point level with this outline's last point.
    int DropBelow(const CRtOutline &other, int gap) const;
};
