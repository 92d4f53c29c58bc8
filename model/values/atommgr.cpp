#include "model/values/atommgr.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/values/atomnode.h"

#include <QHash>

namespace {

CAtomMgr g_atomLists[CAtomMgr::ListCount];

QString AtomKey(const QString &value)
{
    return value.toCaseFolded();
}

bool IsAtomValueType(const CTypeNode *type)
{
    if (!type)
        return false;
    const int vt = type->ValueType();
    return vt == kVtAtom || vt == kVtAtomPlaceR || vt == kVtAddress || vt == kVtPlace;
}

// Counts the values of the shared-value fields below a node (the node
// included), by list and exact text: most values repeat, and the lists' own
// case-folded order is built once per distinct text afterwards.
void CountAtomsBelow(const CDataNode *node, QHash<QString, int> *counts)
{
    for (const CDataNode *n = node; n; n = n->GetNextSibling()) {
        if (IsAtomValueType(n->GetFieldType())) {
            if (auto *atom = dynamic_cast<const CAtomNode *>(n)) {
                const int index = CAtomMgr::IndexOf(AtomListOfNode(atom));
                if (index >= 0) {
                    const QString value = atom->GetValue();
                    if (!value.isEmpty())
                        ++counts[index][value];
                }
            }
        }
        if (const CDataNode *child = n->GetFirstChild())
            CountAtomsBelow(child, counts);
    }
}

} // namespace

CAtomMgr *CAtomMgr::Get(int index)
{
    return index >= 0 && index < ListCount ? &g_atomLists[index] : nullptr;
}

int CAtomMgr::IndexOf(const CAtomMgr *mgr)
{
    for (int i = 0; i < ListCount; ++i) {
        if (mgr == &g_atomLists[i])
            return i;
    }
    return -1;
}

void CAtomMgr::ClearAll()
{
    for (CAtomMgr &list : g_atomLists)
        list.Clear();
}

void CAtomMgr::Add(const QString &value, int uses)
{
    if (value.isEmpty() || uses <= 0)
        return;
    Entry &entry = m_values[AtomKey(value)];
    if (entry.uses == 0)
        entry.value = value;
    entry.uses += uses;
}

void CAtomMgr::Remove(const QString &value)
{
    if (value.isEmpty())
        return;
    auto it = m_values.find(AtomKey(value));
    if (it == m_values.end())
        return;
    if (--it->uses <= 0)
        m_values.erase(it);
}

void CAtomMgr::Change(const QString &from, const QString &to)
{
    if (from == to)
        return;
    Remove(from);
    Add(to);
}

QString CAtomMgr::FindByPrefix(const QString &prefix) const
{
    if (prefix.isEmpty() || prefix.size() >= 0x40000000)
        return QString();
    const QString key = AtomKey(prefix);
    auto it = m_values.lowerBound(key);
    if (it == m_values.end() || !it.key().startsWith(key))
        return QString();
    return it->value;
}

QString CAtomMgr::FindExact(const QString &text) const
{
    auto it = m_values.find(AtomKey(text));
    return it == m_values.end() ? QString() : it->value;
}

int CAtomMgr::Uses(const QString &value) const
{
    auto it = m_values.find(AtomKey(value));
    return it == m_values.end() ? 0 : it->uses;
}

void CAtomMgr::VisitAll(const std::function<void(const QString &, int)> &visit) const
{
    for (const Entry &e : m_values)
        visit(e.value, e.uses);
}

CAtomMgr *AtomListOfNode(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return nullptr;
    int index = type->ValueListIndex();
    if (index < 0)
        index = GetValueListIndexForTypeId(type->TypeId());
    return CAtomMgr::Get(index);
}

void FillAtomLists()
{
    CAtomMgr::ClearAll();
    QHash<QString, int> counts[CAtomMgr::ListCount];
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        const CDataNode *root = CDataNode::GetRecordRoot(kind);
        const CDataNode *first = root ? root->GetFirstChild() : nullptr;
        if (first)
            CountAtomsBelow(first, counts);
    }
    for (int i = 0; i < CAtomMgr::ListCount; ++i) {
        CAtomMgr *list = CAtomMgr::Get(i);
        for (auto it = counts[i].cbegin(); it != counts[i].cend(); ++it)
            list->Add(it.key(), it.value());
    }
}
