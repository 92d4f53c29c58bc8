#include "query/rowsortkeys.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"

#include <algorithm>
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

// memcmp's order of two packed keys, the shorter of two with equal bytes first.
int comparePacked(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const int r = memcmp(a.constData(), b.constData(), size_t(n));
    if (r)
        return r < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The first eight bytes of a packed key as a number, padded with zero bytes:
// two different prefixes order as comparePacked orders their keys (a zero
// pad sorts as the end of the shorter key does); equal ones decide nothing.
quint64 packedPrefix(const QByteArray &key)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint64(i < key.size() ? quint8(key.at(i)) : 0);
    return v;
}

// A hash of a packed key's bytes (64-bit FNV-1a, its bits mixed at the end
// so that the low ones pick a table slot well).
quint64 hashPacked(const QByteArray &key)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (const char c : key)
        h = (h ^ quint8(c)) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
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
    if (a.state == 1 && b.state == 1)
        return comparePacked(a.packed, b.packed);
    CNameNode::SortParts &pa = PartsOf(a);
    CNameNode::SortParts &pb = PartsOf(b);
    if (!pa.complete || !pb.complete) {
        a.node->AddSortForms(pa, m_cache);
        b.node->AddSortForms(pb, m_cache);
    }
    return CNameNode::CompareSortParts(pa, pb);
}

void CRowSortKeys::RankNames() const
{
    m_rankState = 2;
    // Each row's key is made into one scratch array and looked up among the
    // distinct keys so far (lists repeat names); only a key not met before
    // is kept, in one array of bytes. A key's hash and first bytes are taken
    // while its bytes are at hand, and a row's look-up reads a kept key's
    // bytes only when their hashes agree. The rows' own keys stay unmade (a
    // name that does not pack leaves them to be made pair by pair).
    struct Distinct
    {
        quint64 prefix;
        quint64 hash;
        size_t offset;   // into bytes
        qsizetype size;
    };
    std::vector<Distinct> distinct;
    std::vector<char> bytes;
    std::vector<quint32> which(m_names.size(), 0);   // 0 no name, else 1 + index into distinct
    std::vector<quint32> table(1024, 0);             // 0 empty, else 1 + index into distinct
    QByteArray key;
    auto sameKey = [&bytes](const Distinct &d, const QByteArray &k) {
        return d.size == k.size() && memcmp(bytes.data() + d.offset, k.constData(), size_t(k.size())) == 0;
    };
    for (size_t i = 0; i < m_names.size(); ++i) {
        const NameKey &k = m_names[i];
        Resolve(k);
        if (!k.node)
            continue;
        if (k.state == 2 || (k.state == 0 && !k.node->GetPackedSortKey(key)))
            return;   // a name the bytes do not cover: pair by pair
        const QByteArray &packed = k.state == 1 ? k.packed : key;
        const quint64 hash = hashPacked(packed);
        size_t mask = table.size() - 1;
        size_t at = size_t(hash) & mask;
        quint32 found = 0;
        for (; table[at]; at = (at + 1) & mask) {
            const Distinct &d = distinct[table[at] - 1];
            if (d.hash == hash && sameKey(d, packed)) {
                found = table[at];
                break;
            }
        }
        if (!found) {
            distinct.push_back({packedPrefix(packed), hash, bytes.size(), packed.size()});
            bytes.insert(bytes.end(), packed.constData(), packed.constData() + packed.size());
            found = quint32(distinct.size());
            table[at] = found;
            if (distinct.size() * 2 > table.size()) {
                // Grown to keep the table at most half full.
                std::vector<quint32> grown(table.size() * 2, 0);
                mask = grown.size() - 1;
                for (quint32 j = 0; j < quint32(distinct.size()); ++j) {
                    size_t to = size_t(distinct[j].hash) & mask;
                    while (grown[to])
                        to = (to + 1) & mask;
                    grown[to] = j + 1;
                }
                table.swap(grown);
            }
        }
        which[i] = found;
    }
    table = std::vector<quint32>();
    std::vector<quint32> byKey(distinct.size());
    for (size_t j = 0; j < byKey.size(); ++j)
        byKey[j] = quint32(j);
    std::sort(byKey.begin(), byKey.end(), [&distinct, &bytes](quint32 a, quint32 b) {
        const Distinct &da = distinct[a];
        const Distinct &db = distinct[b];
        if (da.prefix != db.prefix)
            return da.prefix < db.prefix;
        // memcmp's order, the shorter of two with equal bytes first.
        const int r = memcmp(bytes.data() + da.offset, bytes.data() + db.offset, size_t(qMin(da.size, db.size)));
        return r != 0 ? r < 0 : da.size < db.size;
    });
    // Distinct keys never compare equal, so ranks follow the sorted order.
    std::vector<quint32> rankOf(distinct.size());
    for (size_t j = 0; j < byKey.size(); ++j)
        rankOf[byKey[j]] = quint32(j + 1);
    m_ranks.resize(m_names.size());
    for (size_t i = 0; i < m_names.size(); ++i)
        m_ranks[i] = which[i] ? rankOf[which[i] - 1] : 0;
    m_rankState = 1;
}

const std::vector<quint32> *CRowSortKeys::Ranks() const
{
    if (m_kind != Kind::Names && m_kind != Kind::Individuals)
        return nullptr;
    if (m_rankState == 0)
        RankNames();
    return m_rankState == 1 ? &m_ranks : nullptr;
}

bool CRowSortKeys::Numbers(std::vector<quint64> &out) const
{
    out.clear();
    switch (m_kind) {
    case Kind::Names:
    case Kind::Individuals: {
        const std::vector<quint32> *ranks = Ranks();
        if (!ranks)
            return false;
        out.assign(ranks->begin(), ranks->end());
        return true;
    }
    case Kind::Dates:
    case Kind::Texts: {
        // The group and packed date as they are; the rows of the text group
        // (whose order is the group alone) take their text's rank below it.
        out.resize(m_values.size());
        std::vector<quint32> texts;
        for (size_t i = 0; i < m_values.size(); ++i) {
            out[i] = m_values[i].order;
            if ((m_values[i].order >> kGroupShift) == 1)
                texts.push_back(quint32(i));
        }
        if (texts.empty())
            return true;
        for (const quint32 i : texts)
            TextOf(m_values[i]);
        std::stable_sort(texts.begin(), texts.end(), [this](quint32 a, quint32 b) {
            const ValueNode::CollationKey *ta = m_values[a].text;
            const ValueNode::CollationKey *tb = m_values[b].text;
            return ta != tb && ValueNode::CompareCollationKeys(*ta, *tb) < 0;
        });
        // Equal texts share a rank: a rank moves on only where two
        // neighbours compare apart.
        quint64 rank = 0;
        for (size_t k = 0; k < texts.size(); ++k) {
            if (k > 0) {
                const ValueNode::CollationKey *prev = m_values[texts[k - 1]].text;
                const ValueNode::CollationKey *cur = m_values[texts[k]].text;
                rank += prev != cur && ValueNode::CompareCollationKeys(*prev, *cur) != 0;
            }
            out[texts[k]] = (quint64(1) << kGroupShift) | rank;
        }
        return true;
    }
    case Kind::None:
    case Kind::Families:
        break;
    }
    return false;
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
        if (m_rankState == 0)
            RankNames();
        if (m_rankState == 1)
            return m_ranks[i] == m_ranks[j] ? 0 : (m_ranks[i] < m_ranks[j] ? -1 : 1);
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
