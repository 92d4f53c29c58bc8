#pragma once

// The slots of a pedigree chart page: one per ancestor position, generation
// by generation, fathers first. The pedigree-chart builder fills them from a
// root person, then walks each generation left to right and places items for
// the slots it shows. A person already placed elsewhere (marked with
// by the builder) gets a slot that refers to it, and the slots
// above it are not shown. Which persons are already placed is the
// builder's own set; record flags are not used.

#include <memory>
#include <unordered_set>

class CIndRec;

struct CRtPedBox
{
    enum Kind : int { kShow = 0, kShownElsewhere = 1, kHidden = 2 };
    int kind = kShow;
    CIndRec *person = nullptr;   // not owned; null for an empty slot
    std::unique_ptr<CRtPedBox> father, mother;
    CRtPedBox *nextInGeneration = nullptr;   // the next slot to the right; not owned
};

class CRtPedBoxTree
{
public:
    // 2^generations - 1 empty slots (at least the root; at most 30
    // generations). False when the count is out of range.
    bool Build(int generations);
    // Kinds and persons from the root person (shown even when placed);
    // `placed` holds the persons already placed elsewhere.
    void Fill(CIndRec *root, const std::unordered_set<const CIndRec *> &placed);
    // The leftmost slot of generation n (0 the root); null past the tree.
    CRtPedBox *GetGenerationStart(int n) const;
    void Free();
    int Generations() const { return m_generations; }
    CRtPedBox *Root() const { return m_root.get(); }

private:
    void Grow(CRtPedBox *slot, int generation, CRtPedBox **lastInGeneration);
    void FillSlot(CRtPedBox *slot, CIndRec *person, bool suppressed, bool isRoot,
                  const std::unordered_set<const CIndRec *> &placed);

    std::unique_ptr<CRtPedBox> m_root;
    int m_generations = 0;
};
