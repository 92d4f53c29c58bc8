#include "recordlists/rowsortkeys.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"

#include <cstring>
#include <typeinfo>

namespace {

// A date packed so that its number order is DTDate::SortCompare's order
// between dates of one calendar (or of the Julian and Gregorian ones, which
// compare as stored): empty first, then B.C. before A.D., B.C. years counting
// down, an unknown month or day before the known ones.
quint64 packSortDate(const DTDate &d)
{
    if (d.empty)
        return 0;
    const quint64 year = d.bc ? quint64(0xFFFF - d.year) : quint64(d.year);
    return (quint64(1) << 34) | (quint64(d.bc ? 0 : 1) << 33) | (year << 16) | (quint64(d.month) << 8)
        | quint64(d.day);
}

} // namespace

bool CRowSortKeys::BuildValues(const std::vector<const CDataNode *> &nodes)
{
    *this = CRowSortKeys();
    const std::type_info *type = nullptr;
    for (const CDataNode *n : nodes) {
        if (!n)
            continue;
        if (!type)
            type = &typeid(*n);
        else if (typeid(*n) != *type)
            return false;
    }
    if (!type)
        return false;   // nothing but empty rows: nothing to gain
    if (*type == typeid(CDateNode))
        return BuildDates(nodes);
    if (*type == typeid(CNameNode)) {
        m_names.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            m_names[i].node = static_cast<const CNameNode *>(nodes[i]);
        m_kind = Kind::Names;
        return true;
    }
    if (*type == typeid(CEditNode)) {
        // CEditNode::CompareText: the stored texts collated.
        m_values.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            m_values[i].node = nodes[i];
            m_values[i].order = nodes[i] ? quint64(1) << kGroupShift : 0;
        }
        m_kind = Kind::Texts;
        return true;
    }
    return false;
}

bool CRowSortKeys::BuildDates(const std::vector<const CDataNode *> &nodes)
{
    // CDateNode::CompareText compares the display texts of dates of fields of
    // different value types, and converts dates of other calendars than the
    // Julian and Gregorian ones to compare them with the rest: such columns
    // are left to the nodes.
    int valueType = -1;
    int firstCalendar = -1;
    bool mixed = false;
    bool converted = false;
    for (const CDataNode *n : nodes) {
        if (!n)
            continue;
        if (const CTypeNode *t = n->GetFieldType()) {
            if (valueType < 0)
                valueType = t->ValueType();
            else if (t->ValueType() != valueType)
                return false;
        }
        const auto *d = static_cast<const CDateNode *>(n);
        if (d->IsDated()) {
            const int calendar = int(d->GetFirstDate().calendar);
            if (firstCalendar < 0)
                firstCalendar = calendar;
            mixed = mixed || calendar != firstCalendar;
            converted = converted || calendar > 1;
        }
    }
    if (mixed && converted)
        return false;
    m_values.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        ValueKey &k = m_values[i];
        k.node = nodes[i];
        if (!k.node)
            continue;
        const auto *d = static_cast<const CDateNode *>(k.node);
        // Undated values (phrases, empty dates) before the dates, by their
        // display texts as CDataNode::CompareText collates them.
        k.order = d->IsDated() ? (quint64(2) << kGroupShift) | packSortDate(d->GetFirstDate())
                               : quint64(1) << kGroupShift;
    }
    m_kind = Kind::Dates;
    return true;
}

bool CRowSortKeys::BuildRecords(const std::vector<const CDataNode *> &records)
{
    *this = CRowSortKeys();
    if (records.empty())
        return false;
    const std::type_info *type = nullptr;
    const CTypeNode *fieldType = nullptr;
    for (const CDataNode *r : records) {
        if (!r)
            return false;
        if (!type) {
            type = &typeid(*r);
            fieldType = r->GetFieldType();
        } else if (typeid(*r) != *type || r->GetFieldType() != fieldType) {
            return false;
        }
    }
    if (*type == typeid(CIndRec)) {
        // CIndRec::CompareText: the primary names, an individual without one first.
        m_names.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            m_names[i].individual = static_cast<const CIndRec *>(records[i]);
        m_kind = Kind::Individuals;
        return true;
    }
    if (*type == typeid(CFamRec)) {
        // CFamRec::CompareText: the first partners, then the second ones; a
        // family with a partner before one without.
        m_families.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            CIndRec *partners[2] = {nullptr, nullptr};
            static_cast<const CFamRec *>(records[i])->GetPartners(&partners[0], &partners[1]);
            for (int slot = 0; slot < 2; ++slot) {
                m_families[i].partner[slot] = partners[slot] != nullptr;
                m_families[i].name[slot].node = partners[slot] ? partners[slot]->GetPrimaryNameNode() : nullptr;
            }
        }
        m_kind = Kind::Families;
        return true;
    }
    return false;
}

CNameNode::SortParts &CRowSortKeys::PartsOf(const NameKey &k) const
{
    if (k.parts < 0) {
        k.parts = int(m_parts.size());
        m_parts.emplace_back();
        k.node->GetSortParts(m_parts.back(), m_cache);
    }
    return m_parts[size_t(k.parts)];
}

const ValueNode::CollationKey &CRowSortKeys::TextOf(const ValueKey &k) const
{
    if (!k.text) {
        QString text;
        if (m_kind == Kind::Texts) {
            text = static_cast<const CEditNode *>(k.node)->GetValue();
        } else {
            k.node->GetDisplayText(text, 0);
            if (text.size() > 300)
                text.truncate(300);
        }
        k.text = &m_cache.KeyOf(text);
    }
    return *k.text;
}

void CRowSortKeys::Resolve(const NameKey &k)
{
    if (k.individual) {
        k.node = k.individual->GetPrimaryNameNode();
        k.individual = nullptr;
    }
}

int CRowSortKeys::CompareNames(const NameKey &a, const NameKey &b) const
{
    Resolve(a);
    Resolve(b);
    if (!a.node || !b.node)
        return int(a.node != nullptr) - int(b.node != nullptr);
    for (const NameKey *k : {&a, &b})
        if (!k->state)
            k->state = k->node->GetPackedSortKey(k->packed) ? 1 : 2;
    if (a.state == 1 && b.state == 1) {
        const qsizetype n = qMin(a.packed.size(), b.packed.size());
        const int r = memcmp(a.packed.constData(), b.packed.constData(), size_t(n));
        if (r)
            return r < 0 ? -1 : 1;
        return a.packed.size() == b.packed.size() ? 0 : (a.packed.size() < b.packed.size() ? -1 : 1);
    }
    CNameNode::SortParts &pa = PartsOf(a);
    CNameNode::SortParts &pb = PartsOf(b);
    if (!pa.complete || !pb.complete) {
        a.node->AddSortForms(pa, m_cache);
        b.node->AddSortForms(pb, m_cache);
    }
    return CNameNode::CompareSortParts(pa, pb);
}

int CRowSortKeys::Compare(size_t i, size_t j) const
{
    switch (m_kind) {
    case Kind::None:
        return 0;
    case Kind::Dates:
    case Kind::Texts: {
        const ValueKey &a = m_values[i];
        const ValueKey &b = m_values[j];
        if (a.order != b.order)
            return a.order < b.order ? -1 : 1;
        if ((a.order >> kGroupShift) == 1) {
            const ValueNode::CollationKey &ta = TextOf(a);
            const ValueNode::CollationKey &tb = TextOf(b);
            return &ta == &tb ? 0 : ValueNode::CompareCollationKeys(ta, tb);
        }
        return 0;
    }
    case Kind::Names:
    case Kind::Individuals:
        return CompareNames(m_names[i], m_names[j]);
    case Kind::Families: {
        const FamilyKey &a = m_families[i];
        const FamilyKey &b = m_families[j];
        int r = 0;
        for (int slot = 0; slot < 2; ++slot) {
            if (a.partner[slot] != b.partner[slot])
                r = a.partner[slot] ? -1 : 1;
            else
                r = a.partner[slot] ? CompareNames(a.name[slot], b.name[slot]) : 0;
            if (slot == 0 && r != 0)
                return r;
        }
        return r;
    }
    }
    return 0;
}
