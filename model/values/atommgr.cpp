#include "model/values/atommgr.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordchunks.h"
#include "model/values/atomnode.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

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

// The list a field type's values go to (-1: none).
int ListIndexOfType(const CTypeNode *type)
{
    const int index = type->ValueListIndex();
    return index >= 0 ? index : GetValueListIndexForTypeId(type->TypeId());
}

// One distinct text of one list, as the walk over the records finds it: a
// view into the field's own text (the tree does not change meanwhile) and how
// many fields hold it. Keyed by the list, not the field type: a place is
// counted once whatever event it stands under, so that the lists get one
// string per distinct text (the place of a birth and of a death are one
// entry of one list either way).
struct CountedText
{
    int list;
    QAnyStringView text;
    size_t hash;
    int uses;
};

// The distinct texts of one run of records in the order first met, found by
// a table of places keyed by type and text (no string is made for a field
// whose text was met before: most values repeat).
class TextCounter
{
public:
    void Count(int list, QAnyStringView text)
    {
        const size_t hash = HashOf(list, text);
        if (m_slots.empty() || 2 * (m_texts.size() + 1) > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = m_slots[i];
            if (!slot) {
                m_texts.push_back({list, text, hash, 1});
                m_slots[i] = uint32_t(m_texts.size());
                return;
            }
            CountedText &t = m_texts[slot - 1];
            if (t.hash == hash && t.list == list && Same(t.text, text)) {
                ++t.uses;
                return;
            }
        }
    }

    // Adds what another counter found (a later run) after this one's texts.
    void Take(const TextCounter &later)
    {
        for (const CountedText &t : later.m_texts) {
            if (m_slots.empty() || 2 * (m_texts.size() + 1) > m_slots.size())
                Grow();
            const size_t mask = m_slots.size() - 1;
            for (size_t i = t.hash & mask;; i = (i + 1) & mask) {
                const uint32_t slot = m_slots[i];
                if (!slot) {
                    m_texts.push_back(t);
                    m_slots[i] = uint32_t(m_texts.size());
                    break;
                }
                CountedText &have = m_texts[slot - 1];
                if (have.hash == t.hash && have.list == t.list && Same(have.text, t.text)) {
                    have.uses += t.uses;
                    break;
                }
            }
        }
    }

    const std::vector<CountedText> &Texts() const { return m_texts; }

private:
    // Equal texts are kept alike (Latin-1 when they can be), so texts kept
    // differently differ.
    static bool IsLatin1(QAnyStringView text)
    {
        return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
    }

    static bool Same(QAnyStringView a, QAnyStringView b)
    {
        return IsLatin1(a) == IsLatin1(b) && a.size_bytes() == b.size_bytes()
            && std::memcmp(a.data(), b.data(), size_t(a.size_bytes())) == 0;
    }

    static size_t HashOf(int list, QAnyStringView text)
    {
        // The bytes as kept, eight at a time (the last word zero-padded),
        // each word mixed by a multiply; then the list and the form. Only
        // the table's probing depends on it, not what is counted.
        uint64_t h = 1469598103934665603ull ^ uint64_t(text.size_bytes());
        const auto *bytes = static_cast<const unsigned char *>(text.data());
        const qsizetype n = text.size_bytes();
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, bytes + i, 8);
            h = (h ^ w) * 0x9fb21c651e98df25ull;
            h ^= h >> 32;
        }
        if (i < n) {
            uint64_t w = 0;
            std::memcpy(&w, bytes + i, size_t(n - i));
            h = (h ^ w) * 0x9fb21c651e98df25ull;
            h ^= h >> 32;
        }
        h ^= uint64_t(list + 1) * 0x100000001b3ull + (IsLatin1(text) ? 0x9e3779b97f4a7c15ull : 0);
        h *= 0xff51afd7ed558ccdull;
        return size_t(h ^ (h >> 29));
    }

    void Grow()
    {
        m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t k = 0; k < m_texts.size(); ++k) {
            size_t i = m_texts[k].hash & mask;
            while (m_slots[i])
                i = (i + 1) & mask;
            m_slots[i] = uint32_t(k + 1);
        }
    }

    std::vector<CountedText> m_texts;
    std::vector<uint32_t> m_slots;   // 1 + the place in m_texts; 0 free
};

// The list of each field type met by one walk (-1: none), in a small table
// by the type's address: the walk asks it of every node, and the type's own
// fields (its value kind, its list) are read once per type, not per node.
class TypeLists
{
public:
    TypeLists() { std::fill(std::begin(m_types), std::end(m_types), nullptr); }
    int ListOf(const CTypeNode *type)
    {
        const size_t i = (reinterpret_cast<quintptr>(type) >> 4) % kSize;
        if (m_types[i] != type) {
            m_types[i] = type;
            int list = IsAtomValueType(type) ? ListIndexOfType(type) : -1;
            if (list >= CAtomMgr::ListCount)
                list = -1;
            m_lists[i] = list;
        }
        return m_lists[i];
    }

private:
    static constexpr size_t kSize = 251;
    const CTypeNode *m_types[kSize];
    int m_lists[kSize] = {};
};

// Counts the node's own text when it is a shared-value field of a list.
void CountAtom(const CDataNode *node, TextCounter *counter, TypeLists *lists)
{
    const CTypeNode *type = node->GetFieldType();
    if (!type)
        return;
    const int list = lists->ListOf(type);
    if (list < 0 || !node->IsAtomNode())
        return;
    const QAnyStringView value = static_cast<const CAtomNode *>(node)->ValueView();
    if (!value.isEmpty())
        counter->Count(list, value);
}

// Counts the texts of the shared-value fields below a node (the node
// included) and below its later siblings, in the order of a walk that takes a
// node before its fields.
void CountAtomsBelow(const CDataNode *node, TextCounter *counter, TypeLists *lists)
{
    for (const CDataNode *n = node; n; n = n->GetNextSibling()) {
        CountAtom(n, counter, lists);
        if (const CDataNode *child = n->GetFirstChild())
            CountAtomsBelow(child, counter, lists);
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

void FillAtomLists(const std::atomic<bool> *stop)
{
    CAtomMgr::ClearAll();
    // The records of every kind in order; runs of them are counted side by
    // side, and the runs' counts put together in order, so that the spelling
    // a list keeps for texts differing in case is the first one of the tree.
    const std::vector<CDataNode *> &records = RecordChunks::ListAllRecords();
    const int runs = RecordChunks::RunsFor(records.size());
    std::vector<TextCounter> counters(static_cast<size_t>(runs));
    RecordChunks::ForEachRun(records.size(), runs, [&](int run, size_t begin, size_t end) {
        TextCounter &counter = counters[size_t(run)];
        TypeLists lists;
        for (size_t i = begin; i < end; ++i) {
            if (stop && (i - begin) % 1024 == 0 && stop->load(std::memory_order_relaxed))
                return;
            const CDataNode *record = records[i];
            CountAtom(record, &counter, &lists);
            if (const CDataNode *child = record->GetFirstChild())
                CountAtomsBelow(child, &counter, &lists);
        }
    });
    if (stop && stop->load())
        return;
    for (size_t run = 1; run < counters.size(); ++run) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        counters[0].Take(counters[run]);
    }
    size_t added = 0;
    for (const CountedText &t : counters[0].Texts()) {
        // A load's Cancel stops the lists half-filled (the load then empties them).
        if (stop && ++added % 1024 == 0 && stop->load(std::memory_order_relaxed))
            return;
        CAtomMgr::Get(t.list)->Add(t.text.toString(), t.uses);
    }
}
