#pragma once

// The bars of whole trees. A tree with shown parents joins its root row to
// them through one level bar: the main tree's (and an other-families tree's)
// bar up to the parents, and a sibling sub-tree's bar, on which the
// anchor's brothers and sisters and the anchor ancestor himself hang from
// the parents shown in the sub-tree. The bar stands at the top of the root
// row's band (lowered with the tree's rows when they are, CRtTree::rowsShift),
// raised by hand (`CRtTree::parentsOffsetY`, kept in the tree record) at most
// to the lowest shown parent's bottom edge.

#include "diagram/engine/rttree.h"

#include <vector>

// Hit codes of the tree bars.
enum RtTreeBarCode : int { kHitTreeBar = 10, kHitSubTreeBar = 11 };

struct RtTreeBar
{
    CRtTree *tree = nullptr;   // not owned
    int code = 0;              // kHitTreeBar or kHitSubTreeBar
    int y = 0;                 // layout frame
    int x0 = 0, x1 = 0;        // the span its connectors cover, x0 <= x1
};

// The bar's level without a hand-made rise: the top of the tree's root-row
// band (0 without one).
int RtTreeBarBase(const CRtTree &tree);
// How far the bar may rise above its base (>= 0).
int RtTreeBarRoom(const CRtTree &tree);
// The bar's rise as laid out: the stored rise kept within 0 and the room.
int RtTreeBarRise(const CRtTree &tree);
// Where the bar stands now; false for a tree without shown parents or
// without a shown box hanging from them.
bool RtTreeBarOf(const CRtTree &tree, RtTreeBar *bar);
// Every tree bar of a group, in tree-list order.
std::vector<RtTreeBar> RtTreeBars(const CRtTreeGroup &group);
// Stores a new rise (kept within 0 and the room). `detach` marks the tree's
// parents as no longer following the rows. True when the rise changed.
bool RtSetTreeBarRise(CRtTree &tree, int rise, bool detach);
// Whether an ancestor box heads a sibling sub-tree of its own (its parents
// and brothers and sisters stand in that tree).
bool RtHeadsSubTree(const CRtNode &box);
// The bars of the sub-trees the given ancestor boxes head back at their
// rows' computed place, with the sub-trees' rows attached and not lowered
// (and the boxes' own junction heights back to 0).
// How many bars changed; the caller lays out again.
int RtResetSubTreeBars(const std::vector<CRtNode *> &boxes);
