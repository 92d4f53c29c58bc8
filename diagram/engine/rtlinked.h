#pragma once

// Linked trees: the plan of a multi-tree diagram (all relatives plus their
// indirect relatives, everyone). One tree group cannot show a spouse's own
// parents, a second set of parents or the other marriages of in-laws; the
// plan walks the records from a root, claims every relative one tree shows,
// queues those that need a tree of their own and plans a child tree for
// each. The trees are then built as tree groups, and each child tree is
// placed below its parent tree under the box that links the two.
//
// The walk's marks (claimed, ancestors walked, descendants walked) are kept
// in a `CRtLinkedMarks` shared by the root nodes of one diagram, not in the
// records. Coordinates are diagram units, y growing upward, in the drawing
// frame of the groups' orientation.

#include "diagram/engine/rtcontour.h"
#include "diagram/engine/rttree.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CFamRec;
class CIndRec;
class CRtTreeGroup;

// The marks of one planning walk: a byte per record in one open-addressed
// array (an Everyone plan of a large file marks every person and family;
// a node per mark cost more than the walk itself).
struct CRtLinkedMarks
{
    static constexpr quint8 kClaimed = 0x20, kAncestorsWalked = 0x40, kDescendantsWalked = 0x80;

    bool Has(const void *record, quint8 bit) const
    {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Slot(record, mask); m_slots[i].key; i = (i + 1) & mask)
            if (m_slots[i].key == record)
                return m_slots[i].bits & bit;
        return false;
    }
    void Set(const void *record, quint8 bits)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Slot(record, mask);; i = (i + 1) & mask) {
            Entry &e = m_slots[i];
            if (e.key == record) {
                e.bits |= bits;
                return;
            }
            if (!e.key) {
                e.key = record;
                e.bits = bits;
                ++m_count;
                return;
            }
        }
    }
    bool IsClaimed(const void *record) const { return Has(record, kClaimed); }
    void Clear()
    {
        std::vector<Entry>().swap(m_slots);
        m_count = 0;
    }
    size_t size() const { return m_count; }

private:
    struct Entry
    {
        const void *key;
        quint8 bits;
    };
    static size_t Slot(const void *p, size_t mask)
    {
        return size_t((quint64(quintptr(p)) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    }
    void Grow()
    {
        std::vector<Entry> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Entry{nullptr, 0});
        m_count = 0;
        for (const Entry &e : old)
            if (e.key)
                Set(e.key, e.bits);
    }

    std::vector<Entry> m_slots;
    size_t m_count = 0;
};

// A list that keeps its insertion order and takes each entry once.
template<typename T> class CRtUniqueQueue
{
public:
    void Add(T *item)
    {
        if (m_seen.Add(item))
            m_items.push_back(item);
    }
    const std::vector<T *> &Items() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear()
    {
        m_items.clear();
        m_seen.clear();
    }

private:
    std::vector<T *> m_items;
    RtPointerSet m_seen;
};

// The root a linked tree is built from: a person, else a family. Kept as
// record ids, so a diagram can remember its plan without holding records.
struct RtLinkedKey
{
    bool family = false;
    int id = 0;

    bool operator==(const RtLinkedKey &o) const { return family == o.family && id == o.id; }
    bool operator<(const RtLinkedKey &o) const { return family != o.family ? family < o.family : id < o.id; }
};

class CRtLinkedTree
{
public:
    CRtLinkedTree() = default;
    CRtLinkedTree(const CRtLinkedTree &) = delete;
    CRtLinkedTree &operator=(const CRtLinkedTree &) = delete;

    // Makes a tree group ready to build (options, host, person boxes); the
    // plan sets its kind and orientation.
    using GroupFactory = std::function<std::unique_ptr<CRtTreeGroup>()>;
    // Adds a built group to the diagram's layers (which then own it).
    using AddLayer = std::function<void(std::unique_ptr<CRtTreeGroup>)>;

    // Plans the node and, depth first, every child node. A node given both
    // roots is planned from its family and built from its individual.
    static void Build(CRtLinkedTree &node, CIndRec *individual, CFamRec *family, bool clearMarks,
                      CRtLinkedMarks &marks);
    // One all-relatives tree group per node, depth first, with every
    // generation up and down. Built groups (and groups of a node without
    // either root) go to `add`; a failed build stays with the node.
    // `spouseFamilies` (may be null) serves the builds only.
    static void CreateTreeGroups(CRtLinkedTree &node, const GroupFactory &make, const AddLayer &add,
                                 int orientation, const RtSpouseFamilyTable *spouseFamilies = nullptr);
    // After the groups were laid out: places the child trees below each node,
    // depth first (`gapX`, `gapY` the scaled gaps between trees).
    static void LayoutChildren(CRtLinkedTree &node, int gapX, int gapY, int depth);
    // Places a root node's whole linked tree beside the one placed before,
    // starting a new row when `wrap` is set and it would pass the area's
    // right edge. `area` and `cursor` are updated.
    static void PlaceInRows(CRtLinkedTree &node, bool wrap, RtRect &area, RtRect &cursor, int gapX);
    // Moves the origins of the node's tree group and those of all its
    // descendants (drawing frame); the boxes follow at SettleMoves.
    // LayoutChildren (from a root) and PlaceInRows settle the moves they
    // make, so a group laid out before them stands as a layout at its new
    // place would put it, without a layout (CRtTreeGroup::SettleMove).
    static void MoveBy(CRtLinkedTree &node, int dx, int dy);
    static void SettleMoves(CRtLinkedTree &node);
    // The root a node's tree is built from (a node given both roots is built
    // from its individual); the root a built group stands for.
    static RtLinkedKey KeyOf(const CRtLinkedTree &node);
    static RtLinkedKey KeyOfGroup(const CRtTreeGroup &group);
    // The keys of the node and its descendants, depth first.
    static void CollectKeys(const CRtLinkedTree &node, std::vector<RtLinkedKey> &keys);
    // After a refresh in place: gives the nodes of a fresh plan (`roots`) the
    // groups built earlier for their roots, so the trees can be placed again.
    // `built` holds the keys planned when the diagram was built (sorted).
    // False when the records now need a tree that was not built, or a built
    // tree still in the diagram is planned no more: only a new build makes
    // and removes trees. A planned tree whose group was taken out of the
    // diagram keeps no group (it places nothing of its own); groups no built
    // key names (trees added by hand) are not touched. Of several groups with
    // one root the first in `groups` is taken: the caller lists the groups
    // built with the plan first.
    static bool AttachGroups(const std::vector<CRtLinkedTree *> &roots, const std::vector<CRtTreeGroup *> &groups,
                             const std::vector<RtLinkedKey> &built);
    // Frees the child nodes, the outline and the queues.
    static void FreeChildren(CRtLinkedTree &node);

    // The outline of a laid-out group's shown boxes (drawing frame).
    static CRtOutline OutlineOfGroup(const CRtTreeGroup &group);

    CFamRec *rootFamily = nullptr;        // not owned
    CIndRec *rootIndividual = nullptr;    // not owned
    std::vector<std::unique_ptr<CRtLinkedTree>> children;   // owned, in planning order
    CRtUniqueQueue<CFamRec> queuedFamilies;
    CRtUniqueQueue<CIndRec> queuedIndividuals;
    CRtTreeGroup *group = nullptr;        // the built group; owned by the layers once added
    std::unique_ptr<CRtTreeGroup> failedGroup;   // a group whose build failed, kept with the node
    CRtOutline outline;
    bool hasOutline = false;
    int anchorX = 0;
    int movedX = 0, movedY = 0;   // moves of the group's origin its boxes have not followed yet

private:
    class Planner;
    // LayoutChildren without settling the moves.
    static void ArrangeChildren(CRtLinkedTree &node, int gapX, int gapY, int depth);
};
