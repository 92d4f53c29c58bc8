// Finding and walking the boxes of a tree group: alignment bytes, keyboard
// navigation by orientation, and finding the box of a record.

#include "diagram/engine/rttree.h"

#include <algorithm>

void CRtTreeGroup::UpdateAlignment(const CTreeOpts &o)
{
    const bool notBottomUp = o.orientation != 3;
    switch (o.alignment) {
    case 0:
        ancestorAligned = descendantAligned = notBottomUp;
        break;
    case 1:
        ancestorAligned = descendantAligned = !notBottomUp;
        break;
    case 2:
        if (o.contents == kKindBoth) {
            ancestorAligned = false;
            descendantAligned = true;
        } else {
            ancestorAligned = descendantAligned = notBottomUp;
        }
        break;
    default:
        if (o.contents == kKindBoth) {
            ancestorAligned = true;
            descendantAligned = false;
        } else {
            ancestorAligned = descendantAligned = notBottomUp;
        }
        break;
    }
}

namespace {

// Shown boxes of one generation, left to right in the layout frame.
std::vector<CRtNode *> RtBandBoxes(const CRtTreeGroup &g, int generation)
{
    std::vector<CRtNode *> out;
    for (const CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (n->visible && n->AbsGeneration() == generation)
                out.push_back(n);
        });
    std::stable_sort(out.begin(), out.end(), [](const CRtNode *a, const CRtNode *b) { return a->rect.left < b->rect.left; });
    return out;
}

enum RtMove : int { kMoveNone, kMovePrevious, kMoveNext, kMoveUp, kMoveDown };

} // namespace

CRtNode *CRtTreeGroup::NeighbourInBand(const CRtNode *box, bool next) const
{
    const std::vector<CRtNode *> row = RtBandBoxes(*this, box->AbsGeneration());
    const auto it = std::find(row.begin(), row.end(), box);
    if (it == row.end())
        return nullptr;
    if (next)
        return it + 1 == row.end() ? nullptr : *(it + 1);
    return it == row.begin() ? nullptr : *(it - 1);
}

CRtNode *CRtTreeGroup::NavigateBox(const CRtNode *box, int key) const
{
    if (!box || key < 37 || key > 40)
        return nullptr;
    // Columns: left, up, right, down; rows: the orientations.
    static const int kMoves[4][4] = {
        {kMovePrevious, kMoveUp, kMoveNext, kMoveDown},
        {kMoveUp, kMovePrevious, kMoveDown, kMoveNext},
        {kMoveDown, kMovePrevious, kMoveUp, kMoveNext},
        {kMovePrevious, kMoveDown, kMoveNext, kMoveUp},
    };
    const int o = orientation.orientation >= 0 && orientation.orientation <= 3 ? orientation.orientation : 0;
    switch (kMoves[o][key - 37]) {
    case kMovePrevious: return NeighbourInBand(box, false);
    case kMoveNext: return NeighbourInBand(box, true);
    case kMoveUp: return box->GetFirstParentBox();
    case kMoveDown: return box->GetChildBox();
    default: return nullptr;
    }
}

CRtNode *CRtTreeGroup::FindBox(const CRecordNode *record, const CRtNode *after) const
{
    if (!record)
        return nullptr;
    int from = HighestBandGeneration();
    if (after)
        from = after->AbsGeneration();
    bool passed = after == nullptr;
    for (int gen = from; gen >= LowestBandGeneration(); --gen) {
        for (CRtNode *n : RtBandBoxes(*this, gen)) {
            if (!passed) {
                passed = n == after;
                continue;
            }
            if (n->GetRecord() == record)
                return n;
        }
        passed = true;
    }
    return nullptr;
}

int CRtTreeGroup::CountVisibleBoxes() const
{
    int n = 0;
    for (const CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *b) { n += b->visible; });
    return n;
}
