#pragma once

// The record history of a record editor window: what the window showed (the
// record, the citation, the tab, the page's own state and the focus path),
// walked by Go Back and Go Forward and read by the Recent menu.
//
// CPropGoBackRec is one entry; CPropGoBackFactRec the entry of pages that keep
// a list state (top row, caret row, selected rows, sort). CPropGoBackList
// keeps at most its capacity of entries in a ring: adding after the newest
// appends (dropping the oldest when full), adding after going back first drops
// every later entry.
//
// Ownership: an owning list deletes the entries it drops. Records and nodes
// the entries point to are not owned; CheckHistory in the window drops entries
// whose records go away.
//
// Threads: user-interface thread only.

#include "core/inlinelist.h"

#include <memory>

class CDataNode;

class CPropGoBackRec
{
public:
    CPropGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
        : m_record(record), m_citation(citation), m_tabIndex(tabIndex) {}
    virtual ~CPropGoBackRec() = default;
    CPropGoBackRec(const CPropGoBackRec &) = delete;
    CPropGoBackRec &operator=(const CPropGoBackRec &) = delete;

    // Drops what refers to deleted nodes (the base keeps nothing of the kind).
    virtual void Validate() {}

    void SetFocusPath(const int path[4]);
    bool HasNodeRefs() const { return m_hasNodeRefs != 0; }

    int m_hasNodeRefs = 0;
    CDataNode *m_record = nullptr;     // not owned
    CDataNode *m_citation = nullptr;   // not owned
    int m_tabIndex = 0;
    int m_subIndex = -1;
    int m_focusPath[4] = {0, 0, 0, 0};
};

class CPropGoBackFactRec : public CPropGoBackRec
{
public:
    CPropGoBackFactRec(CDataNode *record, CDataNode *citation, int tabIndex);
    // Forgets deleted top and caret nodes and removes deleted selected nodes.
    void Validate() override;

    CDataNode *m_topNode = nullptr;       // not owned
    CDataNode *m_currentNode = nullptr;   // not owned
    CInlineList<CDataNode *, 10> m_nodes;
    int m_viewValue = 1;
    int m_viewValue2 = 0;
};

class CPropGoBackList
{
public:
    explicit CPropGoBackList(bool owns = true) : m_owns(owns) {}
    ~CPropGoBackList() { Free(); }
    CPropGoBackList(const CPropGoBackList &) = delete;
    CPropGoBackList &operator=(const CPropGoBackList &) = delete;

    void SetCapacity(int n);
    void Free();
    // Appends after the current entry, which it becomes; returns it (null when
    // the list has no slots; an owning list then deletes it).
    CPropGoBackRec *Add(CPropGoBackRec *entry);
    void TrimAfterCurrent();
    void RemoveAll();

    // Indexes count from the oldest entry, 0 first.
    bool GetAt(int index, CPropGoBackRec **entry) const;
    int GetCount() const;
    bool GetCurrent(CPropGoBackRec **entry) const;
    int GetCurrentIndex() const;
    bool StepBack(CPropGoBackRec **entry);
    bool StepForward(CPropGoBackRec **entry);
    bool CanStepBack() const { return m_current >= 0 && m_current != m_first; }
    bool CanStepForward() const { return m_current >= 0 && m_current != m_last; }
    int Capacity() const { return m_capacity; }

private:
    int Next(int slot) const { return slot + 1 == m_capacity ? 0 : slot + 1; }
    int Prev(int slot) const { return slot == 0 ? m_capacity - 1 : slot - 1; }
    void Drop(int slot);

    std::unique_ptr<CPropGoBackRec *[]> m_slots;
    int m_first = -1;
    int m_last = -1;
    int m_current = -1;
    int m_capacity = 0;
    bool m_owns = true;
};
