#pragma once

// The line that joins a sibling sub-tree (an all-relatives diagram's uncles
// and aunts) to its anchor, the ancestor whose parents and siblings it shows:
// its shape in the plain and the band ("Style-Rels") layouts, and whether
// the straight form can be used. Layout frame: y grows upward.

#include "diagram/engine/rttree.h"

#include <QPoint>

#include <vector>

struct RtAnchorGeometry
{
    int sx = 0;            // the anchor's centre
    int anchorTop = 0;     // a: the anchor's top
    int sy = 0;            // the anchor's line point: its junction level
    int bar = 0;           // o: the sub-tree's bar (its root row's line)
    int c = 0;             // the root's centre (a hidden root: its point in the row)
    RtRect root;           // the root's box, when shown
    bool rootShown = false;
    bool straight = false;   // the tree's straight-line byte
    // The anchor's box. When the sub-tree's rows are lowered so that its bar
    // runs below the anchor's top, the line comes down from the box (from
    // its bottom, or from its side when the bar meets it) instead of going
    // up over it; left empty, the line always starts at the anchor's top.
    RtRect anchor;
};

struct RtAnchorPiece
{
    std::vector<QPoint> points;
    bool crossing = false;   // drawn with the crossing-line pen
};

// The pieces of the anchor line, in drawing order. `band` is "Style-Rels";
// the three dimensions are scaled "Flat Rels - Ancestor Offset", "Dim
// alignside gap above" and the expansion button's radius.
std::vector<RtAnchorPiece> RtAnchorPieces(const RtAnchorGeometry &geo, bool band, int flatOffset, int alignGapAbove,
                                          int buttonRadius);

// Drops repeated points and the middle one of three on a straight run, so
// that a piece has no lengthless segment.
void RtTidyPolyline(std::vector<QPoint> &points);

// Whether a sibling sub-tree's anchor line can go straight: the root is
// hidden (no proxy shown) and either stands right above the anchor or the
// way up from the anchor passes no shown box of the sub-tree's root row by
// less than `clearance`.
bool RtAnchorLineStraight(const CRtTree &t, int clearance);
