#pragma once

// The How Related paths: the way from one individual to another, person by
// person, as the relationship search walked it.
//
// CRelPathList listens to a relationship search (CRelSearchListener): it keeps
// the stack of steps from the search's root to the individual being visited,
// and each time the cache accepts an entry for the target it stores a copy of
// the stack with that entry as one CRelPath. Paths are kept cheapest first
// (CRType::Cost); paths of equal cost in the order they were found.
//
// Step kinds, read from the step before: 1 the start, 2 a partner of the
// previous individual, 3 a parent of it, 4 a child of it, 5 a sibling in a
// family without recorded parents. Seen from the previous individual a kind 3
// step makes it a child ("son of"), a kind 4 step a parent ("father of").
//
// Records are not owned: read a list only while the tree it was searched on
// is unchanged (InvolvesDeleted tells when a deletion touched it).
// User-interface thread only.

#include "model/relations/relcache.h"

#include <memory>
#include <vector>

class CFamRec;
class CIndRec;
class CRelGraph;

struct CRTypeStep
{
    enum Kind : qint32 { kStart = 1, kPartner = 2, kParent = 3, kChild = 4, kSibling = 5 };
    qint32 kind = kStart;
    CIndRec *individual = nullptr;   // not owned
    CFamRec *family = nullptr;       // not owned; null for the start
};

// The steps of one path.
class CHowRelatedPath
{
public:
    // Step i, or null when i is negative or not below the count.
    const CRTypeStep *GetStep(int i) const
    {
        return i >= 0 && i < GetCount() ? &m_steps[std::size_t(i)] : nullptr;
    }
    int GetCount() const { return int(m_steps.size()); }
    void AddStep(const CRTypeStep &step) { m_steps.push_back(step); }

private:
    std::vector<CRTypeStep> m_steps;
};

// One recorded path with the summary of the relationship it gives.
class CRelPath : public CHowRelatedPath
{
public:
    CRType type;   // up, down, key and flags of the accepted entry; no ancestor number

    // The same way walked from the other end; null when it cannot be built.
    std::unique_ptr<CRelPath> Reversed() const;
    // Two paths that start where this one is cut at step n (given as step):
    // forward, step n on to the end (when n is before the last step), and
    // backward, step n back to the start, kinds seen from the other end
    // (when n is after the first). A part that cannot be made stays null.
    void Split(const CRTypeStep &step, int n, std::unique_ptr<CRelPath> &backward,
               std::unique_ptr<CRelPath> &forward) const;
    // The partner family through which the path leaves its start, else null.
    CFamRec *GetFirstSpouseFamily() const;

private:
    void SplitInto(const CRTypeStep &step, int n, std::unique_ptr<CRelPath> &backward,
                   std::unique_ptr<CRelPath> &forward) const;
};

class CRelPathList : public CRelSearchListener
{
public:
    CRelPathList() = default;
    CRelPathList(const CRelPathList &) = delete;
    CRelPathList &operator=(const CRelPathList &) = delete;

    void Clear();
    // Clear, then the individual whose paths are recorded.
    void Reset(CIndRec *target);
    CIndRec *Target() const { return m_target; }

    // With bloodOnly, only the paths whose relationship runs through blood.
    const CRelPath *GetFirst(bool bloodOnly = false) const { return GetAt(0, bloodOnly); }
    const CRelPath *GetAt(int n, bool bloodOnly = false) const;
    int GetCount(bool bloodOnly = false) const;
    // The target or a person or family of any path is deleted.
    bool InvolvesDeleted() const;

    // The search's side (graph indexes of the graph given to Search).
    void PushStep(int event, int person, int family) override;
    void PopStep() override;
    int TargetPerson() const override { return m_targetIndex; }
    void RecordPath(const CRType &entry) override;

private:
    struct RawStep { qint32 kind; qint32 person; qint32 family; };
    friend bool FindRelationPaths(const CIndRec *, CRelPathList &, int);

    std::vector<RawStep> m_stack;
    std::vector<std::unique_ptr<CRelPath>> m_paths;
    CIndRec *m_target = nullptr;   // not owned
    int m_targetIndex = -1;
    std::shared_ptr<const CRelGraph> m_graph;
};

// What the How Related window asks a report for: the two persons, whether
// only blood relationships count, and which path (-1 every one, n the n-th
// from 0).
struct CHowRelatedRequest
{
    CIndRec *first = nullptr;    // not owned
    CIndRec *second = nullptr;   // not owned
    bool bloodOnly = false;
    int route = -1;
};
// The request waits here between the window's "View Report..." and the
// report window that takes it (once).
void SetPendingHowRelatedRequest(const CHowRelatedRequest &request);
bool TakePendingHowRelatedRequest(CHowRelatedRequest *request);

// Runs the relationship search from root and records every accepted path to
// the list's target (up to pathLimit per kind of relationship). False when
// either individual is missing from the tree's graph.
bool FindRelationPaths(const CIndRec *root, CRelPathList &list, int pathLimit);
