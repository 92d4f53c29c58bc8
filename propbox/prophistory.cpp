#include "propbox/prophistory.h"

#include "model/tree/datanode.h"

#include <algorithm>

void CPropGoBackRec::SetFocusPath(const int path[4])
{
    std::copy(path, path + 4, m_focusPath);
}

CPropGoBackFactRec::CPropGoBackFactRec(CDataNode *record, CDataNode *citation, int tabIndex)
    : CPropGoBackRec(record, citation, tabIndex)
{
    m_hasNodeRefs = 1;
}

void CPropGoBackFactRec::Validate()
{
    if (m_topNode && m_topNode->IsDeleted())
        m_topNode = nullptr;
    if (m_currentNode && m_currentNode->IsDeleted())
        m_currentNode = nullptr;
    for (int i = 0; i < m_nodes.GetCount();) {
        CDataNode *node = m_nodes.GetAt(i);
        if (node && node->IsDeleted())
            m_nodes.RemoveAt(i);   // the next element moves into slot i
        else
            ++i;
    }
}

void CPropGoBackList::SetCapacity(int n)
{
    Free();
    if (n <= 0)
        return;
    m_slots = std::make_unique<CPropGoBackRec *[]>(size_t(n));
    std::fill(m_slots.get(), m_slots.get() + n, nullptr);
    m_capacity = n;
}

void CPropGoBackList::Free()
{
    RemoveAll();
    m_slots.reset();
    m_capacity = 0;
}

void CPropGoBackList::Drop(int slot)
{
    if (m_owns)
        delete m_slots[size_t(slot)];
    m_slots[size_t(slot)] = nullptr;
}

CPropGoBackRec *CPropGoBackList::Add(CPropGoBackRec *entry)
{
    if (!m_slots) {
        if (m_owns)
            delete entry;
        return nullptr;
    }
    if (m_current < 0) {
        m_first = m_last = m_current = 0;
    } else {
        const bool wasNewest = m_current == m_last;
        m_current = Next(m_current);
        if (!wasNewest) {
            // Going back, then showing something new: the later entries go.
            for (int slot = m_current;; slot = Next(slot)) {
                Drop(slot);
                if (slot == m_last)
                    break;
            }
        }
        m_last = m_current;
        if (m_current == m_first) {
            // The ring was full: the oldest entry makes room.
            Drop(m_first);
            m_first = Next(m_first);
        }
    }
    m_slots[size_t(m_current)] = entry;
    return entry;
}

void CPropGoBackList::TrimAfterCurrent()
{
    if (m_current < 0 || m_current == m_last)
        return;
    for (int slot = Next(m_current);; slot = Next(slot)) {
        Drop(slot);
        if (slot == m_last)
            break;
    }
    m_last = m_current;
}

void CPropGoBackList::RemoveAll()
{
    if (m_slots) {
        for (int i = 0; i < m_capacity; ++i) {
            if (m_slots[size_t(i)])
                Drop(i);
        }
    }
    m_first = m_last = m_current = -1;
}

int CPropGoBackList::GetCount() const
{
    if (m_current < 0)
        return 0;
    return (m_last - m_first + m_capacity) % m_capacity + 1;
}

bool CPropGoBackList::GetAt(int index, CPropGoBackRec **entry) const
{
    *entry = nullptr;
    if (index < 0 || index >= GetCount())
        return false;
    *entry = m_slots[size_t((m_first + index) % m_capacity)];
    return true;
}

bool CPropGoBackList::GetCurrent(CPropGoBackRec **entry) const
{
    *entry = m_current >= 0 ? m_slots[size_t(m_current)] : nullptr;
    return m_current >= 0;
}

int CPropGoBackList::GetCurrentIndex() const
{
    return m_current < 0 ? -1 : (m_current - m_first + m_capacity) % m_capacity;
}

bool CPropGoBackList::StepBack(CPropGoBackRec **entry)
{
    *entry = nullptr;
    if (!CanStepBack())
        return false;
    m_current = Prev(m_current);
    *entry = m_slots[size_t(m_current)];
    return true;
}

bool CPropGoBackList::StepForward(CPropGoBackRec **entry)
{
    *entry = nullptr;
    if (!CanStepForward())
        return false;
    m_current = Next(m_current);
    *entry = m_slots[size_t(m_current)];
    return true;
}
