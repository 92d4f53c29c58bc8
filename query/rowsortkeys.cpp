#include "query/rowsortkeys.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"

#include <QHashFunctions>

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
    // Lists repeat names: each row's name text is looked up, as its node
    // keeps it, among the distinct texts so far, and only a text not met
    // before is copied and made a packed key, once. The distinct keys are
    // then sorted and ranked, equal keys (texts that differ but collate
    // alike) sharing one rank. A name that does not pack leaves the rows to
    // be compared pair by pair.
    //
    // A large tree lies far beyond the processor's caches, so the rows are
    // read in passes that ask for what a row some places ahead will need
    // (its record, its name node, its table slot) while this row is worked
    // on: the waits for memory then overlap instead of following each other.
    constexpr size_t kAhead = 12;
    const size_t count = m_names.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count)
            if (const CIndRec *r = m_names[i + 2 * kAhead].individual)
                __builtin_prefetch(r);
        if (i + kAhead < count)
            if (const CIndRec *r = m_names[i + kAhead].individual)
                __builtin_prefetch(r->GetFirstChild());
        Resolve(m_names[i]);
    }
    // Each row's text hashed; the two ways a text is kept (Latin-1, UTF-16)
    // hash apart (the same characters kept both ways would be two texts of
    // one key, which is still right).
    struct RowText
    {
        const void *data;
        quint32 bytes;
        quint32 wide;   // 1 kept as UTF-16, 0 Latin-1
        quint64 hash;
    };
    std::vector<RowText> rows(count);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            if (const CNameNode *n = m_names[i + kAhead].node)
                n->PrefetchValue();
        const NameKey &k = m_names[i];
        if (!k.node) {
            rows[i] = {nullptr, 0, 0, 0};
            continue;
        }
        if (k.state == 2)
            return;   // known not to pack
        const QAnyStringView view = k.node->ValueView();
        const qsizetype bytes = view.size_bytes();
        const quint32 wide = bytes != view.size();
        const quint64 hash = (quint64(qHashBits(view.data(), size_t(bytes), 1 + wide)) | 1) * 0x9E3779B97F4A7C15ull;
        rows[i] = {view.data(), quint32(bytes), wide, hash};
    }
    // The distinct texts, their characters copied into one array; the table
    // holds each one's hash beside its index, so that a probe reads a text
    // only when the hashes agree.
    struct Text
    {
        size_t offset;   // into chars
        quint32 bytes;
        quint32 wide;
        const CNameNode *node;
    };
    struct Slot
    {
        quint64 hash;    // 0 empty (row hashes are odd before mixing, never 0 after)
        quint32 index;   // into texts
    };
    std::vector<Text> texts;
    std::vector<char> chars;
    std::vector<quint32> which(count, 0);   // 0 no name, else 1 + index into texts
    std::vector<Slot> table(1024, Slot{0, 0});
    auto slotOf = [](quint64 hash, size_t mask) { return size_t(hash >> 24) & mask; };
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && rows[i + kAhead].data)
            __builtin_prefetch(&table[slotOf(rows[i + kAhead].hash, table.size() - 1)]);
        const RowText &row = rows[i];
        if (!m_names[i].node)
            continue;
        size_t mask = table.size() - 1;
        size_t at = slotOf(row.hash, mask);
        bool found = false;
        for (; table[at].hash; at = (at + 1) & mask) {
            if (table[at].hash != row.hash)
                continue;
            const Text &t = texts[table[at].index];
            if (t.bytes == row.bytes && t.wide == row.wide
                && (!row.bytes || memcmp(chars.data() + t.offset, row.data, row.bytes) == 0)) {
                found = true;
                break;
            }
        }
        if (!found) {
            texts.push_back({chars.size(), row.bytes, row.wide, m_names[i].node});
            if (row.bytes) {
                const char *from = static_cast<const char *>(row.data);
                chars.insert(chars.end(), from, from + row.bytes);
            }
            table[at] = {row.hash, quint32(texts.size() - 1)};
            if (texts.size() * 2 > table.size()) {
                // Grown to keep the table at most half full.
                std::vector<Slot> grown(table.size() * 2, Slot{0, 0});
                mask = grown.size() - 1;
                for (const Slot &s : table) {
                    if (!s.hash)
                        continue;
                    size_t to = slotOf(s.hash, mask);
                    while (grown[to].hash)
                        to = (to + 1) & mask;
                    grown[to] = s;
                }
                table.swap(grown);
                at = 0;   // not used again
            }
            which[i] = quint32(texts.size());
        } else {
            which[i] = table[at].index + 1;
        }
    }
    table = std::vector<Slot>();
    rows = std::vector<RowText>();
    // One packed key per distinct text, in one array of bytes.
    struct Key
    {
        quint64 prefix;
        size_t offset;   // into bytes
        qsizetype size;
    };
    std::vector<Key> keys(texts.size());
    std::vector<char> bytes;
    QByteArray key;
    for (size_t j = 0; j < texts.size(); ++j) {
        if (!texts[j].node->GetPackedSortKey(key))
            return;   // a name the bytes do not cover: pair by pair
        keys[j] = {packedPrefix(key), bytes.size(), key.size()};
        bytes.insert(bytes.end(), key.constData(), key.constData() + key.size());
    }
    auto compareKeys = [&keys, &bytes](quint32 a, quint32 b) {
        const Key &ka = keys[a];
        const Key &kb = keys[b];
        if (ka.prefix != kb.prefix)
            return ka.prefix < kb.prefix ? -1 : 1;
        // memcmp's order, the shorter of two with equal bytes first.
        const int r = memcmp(bytes.data() + ka.offset, bytes.data() + kb.offset, size_t(qMin(ka.size, kb.size)));
        if (r != 0)
            return r < 0 ? -1 : 1;
        return ka.size == kb.size ? 0 : (ka.size < kb.size ? -1 : 1);
    };
    std::vector<quint32> byKey(texts.size());
    for (size_t j = 0; j < byKey.size(); ++j)
        byKey[j] = quint32(j);
    std::sort(byKey.begin(), byKey.end(), [&compareKeys](quint32 a, quint32 b) { return compareKeys(a, b) < 0; });
    // A rank moves on only where two neighbours' keys differ.
    std::vector<quint32> rankOf(texts.size());
    quint32 rank = 0;
    for (size_t j = 0; j < byKey.size(); ++j) {
        if (j == 0 || compareKeys(byKey[j - 1], byKey[j]) != 0)
            ++rank;
        rankOf[byKey[j]] = rank;
    }
    m_ranks.resize(count);
    for (size_t i = 0; i < count; ++i)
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

void SortPlacesByNumbers(quint32 *places, quint64 *numbers, size_t count)
{
    if (count < 2)
        return;
    if (count < 256) {
        // Too few for passes over buckets to pay.
        std::vector<std::pair<quint64, quint32>> pairs(count);
        for (size_t i = 0; i < count; ++i)
            pairs[i] = {numbers[i], places[i]};
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 0; i < count; ++i) {
            numbers[i] = pairs[i].first;
            places[i] = pairs[i].second;
        }
        return;
    }
    // The bits that differ between some two numbers: a pass over a digit
    // without any of them would move nothing.
    quint64 all = ~quint64(0);
    quint64 any = 0;
    for (size_t i = 0; i < count; ++i) {
        all &= numbers[i];
        any |= numbers[i];
    }
    const quint64 differing = all ^ any;
    if (!differing)
        return;
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    struct Item
    {
        quint64 number;
        quint32 place;
    };
    std::vector<Item> from(count);
    std::vector<Item> to(count);
    for (size_t i = 0; i < count; ++i)
        from[i] = {numbers[i], places[i]};
    std::vector<size_t> start(kBuckets);
    for (int shift = 0; shift < 64; shift += kBits) {
        const quint64 digitMask = quint64(kBuckets - 1) << shift;
        if (!(differing & digitMask))
            continue;
        std::fill(start.begin(), start.end(), 0);
        for (const Item &it : from)
            ++start[size_t((it.number >> shift) & (kBuckets - 1))];
        size_t sum = 0;
        for (size_t &s : start) {
            const size_t c = s;
            s = sum;
            sum += c;
        }
        for (const Item &it : from)
            to[start[size_t((it.number >> shift) & (kBuckets - 1))]++] = it;
        from.swap(to);
    }
    for (size_t i = 0; i < count; ++i) {
        numbers[i] = from[i].number;
        places[i] = from[i].place;
    }
}
