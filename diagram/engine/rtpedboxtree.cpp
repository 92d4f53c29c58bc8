#include "diagram/engine/rtpedboxtree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"

#include <vector>

bool CRtPedBoxTree::Build(int generations)
{
    Free();
    if (generations < 1 || generations > 30)
        return false;
    m_root = std::make_unique<CRtPedBox>();
    m_generations = generations;
    if (generations > 1) {
        std::vector<CRtPedBox *> last(size_t(generations), nullptr);
        Grow(m_root.get(), 1, last.data());
    }
    return true;
}

void CRtPedBoxTree::Grow(CRtPedBox *slot, int generation, CRtPedBox **last)
{
    slot->father = std::make_unique<CRtPedBox>();
    slot->mother = std::make_unique<CRtPedBox>();
    if (last[generation])
        last[generation]->nextInGeneration = slot->father.get();
    slot->father->nextInGeneration = slot->mother.get();
    last[generation] = slot->mother.get();
    if (generation >= m_generations - 1)
        return;
    Grow(slot->father.get(), generation + 1, last);
    Grow(slot->mother.get(), generation + 1, last);
}

void CRtPedBoxTree::Fill(CIndRec *root, const std::unordered_set<const CIndRec *> &placed)
{
    if (m_root)
        FillSlot(m_root.get(), root, false, true, placed);
}

void CRtPedBoxTree::FillSlot(CRtPedBox *slot, CIndRec *person, bool suppressed, bool isRoot,
                             const std::unordered_set<const CIndRec *> &placed)
{
    if (!slot)
        return;
    CIndRec *father = nullptr, *mother = nullptr;
    bool hideAbove = suppressed;
    if (suppressed) {
        slot->kind = CRtPedBox::kHidden;
        slot->person = nullptr;
    } else if (person && !isRoot && placed.count(person)) {
        slot->kind = CRtPedBox::kShownElsewhere;
        slot->person = person;
        hideAbove = true;
    } else {
        slot->kind = CRtPedBox::kShow;
        slot->person = person;
        if (person)
            if (CFamRec *family = person->GetNextParentFamily(nullptr))
                family->GetPartners(&father, &mother);
    }
    FillSlot(slot->father.get(), father, hideAbove, false, placed);
    FillSlot(slot->mother.get(), mother, hideAbove, false, placed);
}

CRtPedBox *CRtPedBoxTree::GetGenerationStart(int n) const
{
    CRtPedBox *slot = n >= 0 ? m_root.get() : nullptr;
    for (int i = 0; i < n && slot; ++i)
        slot = slot->father.get();
    return slot;
}

void CRtPedBoxTree::Free()
{
    m_root.reset();
    m_generations = 0;
}
