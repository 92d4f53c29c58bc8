#include "query/rowsortkeys.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordchunks.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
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

// A hash of n bytes, eight at a time (the library's hash of bytes takes
// several times as long on short texts such as names). Seeded once per run,
// so that no file can be made to fill one slot of a table.
quint64 hashBytes(const void *data, size_t n, quint64 salt)
{
    static const quint64 seed = QRandomGenerator::global()->generate64();
    const auto *p = static_cast<const unsigned char *>(data);
    quint64 h = (seed ^ salt) + n * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 v;
        memcpy(&v, p, 8);
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (n) {
        quint64 v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= quint64(p[i]) << (8 * i);
        h = (h ^ v) * 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 29;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h | 1;   // never 0 (an empty slot)
}

// A slot of the open-addressing tables that rank names: a hash (0: empty;
// the hashes above are never 0) and what it stands for.
struct HashSlot
{
    quint64 hash;
    quint32 index;    // into the table's entries
    quint32 offset;   // where the entry's characters are kept, for tables that keep them
};

size_t SlotOf(quint64 hash, size_t mask)
{
    return size_t(hash >> 24) & mask;
}

// Doubles the table once it is more than half full.
void GrowWhenHalfFull(std::vector<HashSlot> &table, size_t entries)
{
    if (entries * 2 <= table.size())
        return;
    std::vector<HashSlot> grown(table.size() * 2, HashSlot{0, 0, 0});
    const size_t mask = grown.size() - 1;
    for (const HashSlot &s : table) {
        if (!s.hash)
            continue;
        size_t to = SlotOf(s.hash, mask);
        while (grown[to].hash)
            to = (to + 1) & mask;
        grown[to] = s;
    }
    table.swap(grown);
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

namespace {

// The class, and with withFieldType the field type, that every node of
// `nodes` shares, read in runs on the kept threads (a million nodes lie all
// over memory, and the waits of several threads overlap); each run's first
// kind is then compared with the others'. A null class when they differ,
// when a node is null and nulls are not allowed, or when every node is null.
struct NodeKind
{
    const std::type_info *type = nullptr;
    const CTypeNode *fieldType = nullptr;
};

NodeKind SharedKind(const std::vector<const CDataNode *> &nodes, bool nullsAllowed, bool withFieldType)
{
    const int runs = RecordChunks::RunsForLight(nodes.size());
    std::vector<NodeKind> firstOfRun(std::size_t(std::max(1, runs)));
    std::atomic<bool> apart{false};
    RecordChunks::ForEachRun(nodes.size(), runs, [&](int run, std::size_t begin, std::size_t end) {
        NodeKind first;
        for (std::size_t i = begin; i < end && !apart; ++i) {
            if (i + 8 < end && nodes[i + 8])
                __builtin_prefetch(nodes[i + 8]);
            const CDataNode *n = nodes[i];
            if (!n) {
                if (!nullsAllowed)
                    apart = true;
                continue;
            }
            const CTypeNode *fieldType = withFieldType ? n->GetFieldType() : nullptr;
            if (!first.type)
                first = {&typeid(*n), fieldType};
            else if (typeid(*n) != *first.type || fieldType != first.fieldType)
                apart = true;
        }
        firstOfRun[std::size_t(run)] = first;
    });
    if (apart)
        return {};
    NodeKind kind;
    for (const NodeKind &k : firstOfRun) {
        if (!k.type)
            continue;   // a run of nulls only
        if (!kind.type)
            kind = k;
        else if (*k.type != *kind.type || k.fieldType != kind.fieldType)
            return {};
    }
    return kind;
}

} // namespace

bool CRowSortKeys::BuildValues(const std::vector<const CDataNode *> &nodes)
{
    *this = CRowSortKeys();
    const std::type_info *type = SharedKind(nodes, true, false).type;
    if (!type)
        return false;   // classes that differ, or nothing but empty rows
    if (*type == typeid(CDateNode))
        return BuildDates(nodes);
    if (*type == typeid(CNameNode)) {
        m_names.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            m_names[i].node = static_cast<const CNameNode *>(nodes[i]);
        m_kind = Kind::Names;
        return true;
    }
    // Rows of one group of texts, no node before any (group 0).
    auto texts = [&](Kind kind) {
        m_values.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            m_values[i].node = nodes[i];
            m_values[i].order = nodes[i] ? quint64(1) << kGroupShift : 0;
        }
        m_kind = kind;
        return true;
    };
    // CEditNode::CompareText: the stored texts collated.
    if (*type == typeid(CEditNode))
        return texts(Kind::Texts);
    // The shared-value fields (places, occupations, addresses...) compare
    // as every node does unless its class says otherwise: their display
    // texts, the first 300 characters, collated.
    if (*type == typeid(CPlaceNode) || *type == typeid(CAtomNode) || *type == typeid(CAddressNode)
        || *type == typeid(CAtomPlaceRNode) || *type == typeid(CPlainTextNode))
        return texts(Kind::Displays);
    return false;
}

bool CRowSortKeys::BuildDates(const std::vector<const CDataNode *> &nodes)
{
    // CDateNode::CompareText compares the display texts of dates of fields of
    // different value types, and converts dates of other calendars than the
    // Julian and Gregorian ones to compare them with the rest: such columns
    // are left to the nodes.
    // Read in runs on the kept threads, each run's keys made on the way;
    // the runs' findings are then put together in order.
    struct Run
    {
        int valueType = -1;
        int firstCalendar = -1;
        bool mixedTypes = false;
        bool mixed = false;
        bool converted = false;
    };
    const int runs = RecordChunks::RunsForLight(nodes.size());
    std::vector<Run> found(std::size_t(std::max(1, runs)));
    m_values.resize(nodes.size());
    RecordChunks::ForEachRun(nodes.size(), runs, [&](int run, std::size_t begin, std::size_t end) {
        Run &r = found[std::size_t(run)];
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 8 < end && nodes[i + 8])
                __builtin_prefetch(nodes[i + 8]);
            ValueKey &k = m_values[i];
            k.node = nodes[i];
            if (!k.node)
                continue;
            if (const CTypeNode *t = k.node->GetFieldType()) {
                if (r.valueType < 0)
                    r.valueType = t->ValueType();
                else if (t->ValueType() != r.valueType)
                    r.mixedTypes = true;
            }
            const auto *d = static_cast<const CDateNode *>(k.node);
            if (d->IsDated()) {
                const int calendar = int(d->GetFirstDate().calendar);
                if (r.firstCalendar < 0)
                    r.firstCalendar = calendar;
                r.mixed = r.mixed || calendar != r.firstCalendar;
                r.converted = r.converted || calendar > 1;
            }
            // Undated values (phrases, empty dates) before the dates, by their
            // display texts as CDataNode::CompareText collates them.
            k.order = d->IsDated() ? (quint64(2) << kGroupShift) | packSortDate(d->GetFirstDate())
                                   : quint64(1) << kGroupShift;
        }
    });
    auto refuse = [this] {
        m_values.clear();
        return false;
    };
    int valueType = -1;
    int firstCalendar = -1;
    bool mixed = false;
    bool converted = false;
    for (const Run &r : found) {
        if (r.mixedTypes || (r.valueType >= 0 && valueType >= 0 && r.valueType != valueType))
            return refuse();
        if (valueType < 0)
            valueType = r.valueType;
        if (r.firstCalendar >= 0) {
            if (firstCalendar < 0)
                firstCalendar = r.firstCalendar;
            mixed = mixed || r.mixed || r.firstCalendar != firstCalendar;
            converted = converted || r.converted;
        }
    }
    if (mixed && converted)
        return refuse();
    m_kind = Kind::Dates;
    return true;
}

bool CRowSortKeys::BuildRecords(const std::vector<const CDataNode *> &records)
{
    *this = CRowSortKeys();
    if (records.empty())
        return false;
    // One class and one field type for all (a null record: none).
    const std::type_info *type = SharedKind(records, false, true).type;
    if (!type)
        return false;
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
        // The partners' names go into one list, two a family, so that they
        // are ranked together as a list of names is.
        m_families.resize(records.size());
        m_names.resize(2 * records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            CIndRec *partners[2] = {nullptr, nullptr};
            static_cast<const CFamRec *>(records[i])->GetPartners(&partners[0], &partners[1]);
            for (int slot = 0; slot < 2; ++slot) {
                m_families[i].partner[slot] = partners[slot] != nullptr;
                m_names[2 * i + size_t(slot)].individual = partners[slot];
            }
        }
        m_kind = Kind::Families;
        return true;
    }
    // Every other record class (notes, sources, places, repositories ...)
    // compares as every node does: by its display text. A note list of
    // 50,000 made every note's text twice in each of its comparisons.
    m_values.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        m_values[i].node = records[i];
        m_values[i].order = quint64(1) << kGroupShift;
    }
    m_kind = Kind::RecordTexts;
    return true;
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

const ValueNode::CollationKey &CRowSortKeys::KeyOfStored(QAnyStringView stored) const
{
    if (m_kind == Kind::Texts)
        return m_cache.KeyOf(stored.toString());   // CEditNode::GetValue: the stored text, whole
    // Every class of the Displays kind shows its stored text as it is
    // (CPlainTextNode::GetDisplayText): the text is made, and its key looked
    // for, once for each stored text; the first 300 characters count.
    auto it = m_byStored.find(stored);
    if (it == m_byStored.end()) {
        QString text = stored.toString();
        if (text.size() > 300)
            text.truncate(300);
        it = m_byStored.emplace(stored, &m_cache.KeyOf(text)).first;
    }
    return *it->second;
}

const ValueNode::CollationKey &CRowSortKeys::TextOf(const ValueKey &k) const
{
    if (!k.text && m_kind == Kind::Displays)
        k.text = &KeyOfStored(static_cast<const CPlainTextNode *>(k.node)->ValueView());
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
    for (const NameKey *k : {&a, &b}) {
        if (k->packed == kNotMade) {
            QByteArray key;
            if (k->node->GetPackedSortKey(key)) {
                k->packed = qint32(m_packed.size());
                m_packed.push_back(std::move(key));
            } else {
                k->packed = kNoPacked;
            }
        }
    }
    if (a.packed >= 0 && b.packed >= 0)
        return comparePacked(m_packed[size_t(a.packed)], m_packed[size_t(b.packed)]);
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
    // keeps it, among the distinct texts, and only a text not met before is
    // copied, once. The distinct texts are then put in the order of their
    // packed keys (CNameNode::GetPackedSortKey) and ranked, texts whose keys
    // are equal (texts that differ but collate alike) sharing one rank. A
    // name that does not pack leaves the rows to be compared pair by pair.
    //
    // A large tree lies far beyond the processor's caches, and the rows'
    // names lie all over it. First, in runs on the kept threads, each row's
    // name is found and its text hashed (each run asks for the records, the
    // fields and the texts some rows ahead, so that its waits for memory
    // overlap, and the runs' waits overlap too). Then the texts are told
    // apart in shares, one a run, each taking the rows whose hashes fall in
    // it: texts of different shares differ, so no share needs to know of
    // another's texts, and the distinct texts are numbered share after
    // share.
    constexpr size_t kRecordAhead = 48;
    constexpr size_t kFieldAhead = 36;
    constexpr size_t kNameAhead = 24;
    constexpr size_t kHashAhead = 12;
    constexpr size_t kKeptAhead = 6;
    const size_t count = m_names.size();
    const int runs = std::max(1, RecordChunks::RunsForLight(count));
    std::atomic<bool> unpacked{false};   // a name known not to pack
    // A row's text as its node keeps it; the two ways a text is kept
    // (Latin-1, UTF-16) hash apart (the same characters kept both ways would
    // be two texts of one key, which is still right).
    auto hashOf = [](QAnyStringView view) {
        const qsizetype bytes = view.size_bytes();
        return hashBytes(view.data(), size_t(bytes), 1 + quint64(bytes != view.size()));
    };
    // The rows of names, each run's listed by the shares of their hashes
    // (with what a share reads of them, so that a share reads its lists in
    // order); a share gives each its text's number within the share.
    struct Pending
    {
        const CNameNode *node;
        quint64 hash;
        quint32 row;
        quint32 number;
    };
    const size_t shares = size_t(runs);
    auto shareOf = [shares](quint64 hash) { return size_t(((hash >> 48) * shares) >> 16); };
    std::vector<std::vector<Pending>> pending(shares * shares);   // run * shares + share
    RecordChunks::ForEachRun(count, runs, [&](int run, size_t begin, size_t end) {
        std::vector<Pending> *lists = &pending[size_t(run) * shares];
        for (size_t at = 0; at < shares; ++at)
            lists[at].reserve((end - begin) / shares + (end - begin) / (4 * shares) + 16);
        auto resolve = [this, end](size_t j) {
            if (j < end) {
                Resolve(m_names[j]);
                if (const CNameNode *n = m_names[j].node)
                    n->PrefetchValue();
            }
        };
        for (size_t j = begin; j < std::min(end, begin + kNameAhead); ++j)
            resolve(j);
        for (size_t i = begin; i < end; ++i) {
            if (i + kRecordAhead < end)
                if (const CIndRec *r = m_names[i + kRecordAhead].individual)
                    __builtin_prefetch(r);
            if (i + kFieldAhead < end) {
                if (const CIndRec *r = m_names[i + kFieldAhead].individual)
                    __builtin_prefetch(r->GetFirstChild());
                else if (const CNameNode *n = m_names[i + kFieldAhead].node)
                    __builtin_prefetch(n);
            }
            resolve(i + kNameAhead);
            const NameKey &k = m_names[i];
            if (!k.node)
                continue;
            if (k.packed == kNoPacked) {
                unpacked.store(true, std::memory_order_relaxed);
                return;
            }
            const quint64 hash = hashOf(k.node->ValueView());
            lists[shareOf(hash)].push_back({k.node, hash, quint32(i), 0});
        }
    });
    if (unpacked.load())
        return;
    // The distinct texts of one share: each one's characters copied into
    // one array after their size and kind; the table holds each one's hash
    // and place there, so that a probe reads a text only when the hashes
    // agree.
    struct Share
    {
        std::vector<quint32> offsets;   // each distinct text's place in chars
        std::vector<char> chars;
        bool full = false;              // beyond what a place can hold
    };
    std::vector<Share> parted(shares);
    RecordChunks::ForEachRun(shares, runs, [&](int, size_t first, size_t last) {
        for (size_t at = first; at < last; ++at) {
            Share &share = parted[at];
            std::vector<HashSlot> table(1024, HashSlot{0, 0, 0});   // index: into offsets
            for (size_t run = 0; run < shares && !share.full; ++run) {
                std::vector<Pending> &rows = pending[run * shares + at];
                for (size_t t = 0; t < rows.size(); ++t) {
                    if (t + kNameAhead < rows.size())
                        __builtin_prefetch(rows[t + kNameAhead].node);
                    if (t + kHashAhead < rows.size()) {
                        const Pending &ahead = rows[t + kHashAhead];
                        ahead.node->PrefetchValue();
                        __builtin_prefetch(&table[SlotOf(ahead.hash, table.size() - 1)]);
                    }
                    if (t + kKeptAhead < rows.size()) {
                        const quint64 ahead = rows[t + kKeptAhead].hash;
                        const HashSlot &slot = table[SlotOf(ahead, table.size() - 1)];
                        if (slot.hash == ahead)
                            __builtin_prefetch(share.chars.data() + slot.offset);
                    }
                    Pending &row = rows[t];
                    const QAnyStringView view = row.node->ValueView();
                    const quint32 bytes = quint32(view.size_bytes());
                    const char wide = char(view.size_bytes() != view.size());
                    const size_t mask = table.size() - 1;
                    size_t slot = SlotOf(row.hash, mask);
                    bool found = false;
                    for (; table[slot].hash; slot = (slot + 1) & mask) {
                        if (table[slot].hash != row.hash)
                            continue;
                        const char *kept = share.chars.data() + table[slot].offset;
                        quint32 keptBytes;
                        memcpy(&keptBytes, kept, sizeof keptBytes);
                        if (keptBytes == bytes && kept[4] == wide
                            && (!bytes || memcmp(kept + 5, view.data(), bytes) == 0)) {
                            found = true;
                            break;
                        }
                    }
                    if (found) {
                        row.number = table[slot].index;
                        continue;
                    }
                    if (share.chars.size() + 5 + bytes > 0xFFFFFFFFu) {
                        share.full = true;
                        break;
                    }
                    const quint32 offset = quint32(share.chars.size());
                    share.chars.resize(share.chars.size() + 5 + bytes);
                    memcpy(share.chars.data() + offset, &bytes, sizeof bytes);
                    share.chars[offset + 4] = wide;
                    if (bytes)
                        memcpy(share.chars.data() + offset + 5, view.data(), bytes);
                    share.offsets.push_back(offset);
                    table[slot] = {row.hash, quint32(share.offsets.size() - 1), offset};
                    row.number = quint32(share.offsets.size() - 1);
                    GrowWhenHalfFull(table, share.offsets.size());
                }
            }
        }
    });
    // The shares' texts one after another: a text's number is its share's
    // first number and its place in the share.
    std::vector<quint32> firstOf(shares, 0);
    std::vector<quint32> offsets;
    std::vector<char> chars;
    {
        size_t texts = 0, bytes = 0;
        for (size_t at = 0; at < shares; ++at) {
            if (parted[at].full)
                return;   // beyond what the table's places hold: pair by pair
            firstOf[at] = quint32(texts);
            texts += parted[at].offsets.size();
            bytes += parted[at].chars.size();
        }
        if (bytes > 0xFFFFFFFFu)
            return;
        offsets.reserve(texts);
        chars.reserve(bytes);
        for (Share &share : parted) {
            const quint32 base = quint32(chars.size());
            for (quint32 o : share.offsets)
                offsets.push_back(base + o);
            chars.insert(chars.end(), share.chars.begin(), share.chars.end());
            share = Share();
        }
    }
    // A name's packed key is its surname's collation key, the surname's
    // size, the given names' key and size, the suffix's key; a key ends with
    // a mark that no key holds within, so two packed keys compare as the
    // parts do one after another. The names repeat their parts even more
    // than themselves: each distinct part is made a key once and ranked, and
    // the names are put in order by their parts' ranks and sizes.
    struct Part
    {
        size_t offset;   // into partChars
        quint32 size;
    };
    struct NameParts
    {
        quint32 part[3];   // surname, given names, suffix: index into parts
        quint32 size[2];   // the surname's and the given names' sizes
    };
    std::vector<char16_t> partChars;
    std::vector<Part> parts;
    std::vector<HashSlot> partTable(1024, HashSlot{0, 0, 0});   // index: into parts
    auto partOf = [&](QStringView v) {
        const quint64 h = hashBytes(v.data(), size_t(v.size()) * 2, 3);
        const size_t mask = partTable.size() - 1;
        size_t at = SlotOf(h, mask);
        for (; partTable[at].hash; at = (at + 1) & mask) {
            const Part &p = parts[partTable[at].index];
            if (partTable[at].hash == h && p.size == quint32(v.size())
                && std::equal(v.begin(), v.end(), partChars.begin() + std::ptrdiff_t(p.offset)))
                return partTable[at].index;
        }
        parts.push_back({partChars.size(), quint32(v.size())});
        partChars.insert(partChars.end(), v.utf16(), v.utf16() + v.size());
        partTable[at] = {h, quint32(parts.size() - 1), 0};
        GrowWhenHalfFull(partTable, parts.size());
        return quint32(parts.size() - 1);
    };
    std::vector<NameParts> names(offsets.size());
    QString text;
    for (size_t j = 0; j < offsets.size(); ++j) {
        // The text from its copy (the node's own lies elsewhere in memory).
        const char *kept = chars.data() + offsets[j];
        quint32 keptBytes;
        memcpy(&keptBytes, kept, sizeof keptBytes);
        if (kept[4]) {
            text.resize(qsizetype(keptBytes / 2));
            memcpy(text.data(), kept + 5, keptBytes);
        } else {
            text.resize(qsizetype(keptBytes));
            QChar *to = text.data();
            for (quint32 c = 0; c < keptBytes; ++c)
                to[c] = QChar(uchar(kept[5 + c]));
        }
        QStringView surname, given, suffix;
        if (!CNameNode::SplitForSortKey(text, surname, given, suffix))
            return;   // a name the bytes do not cover: pair by pair
        names[j] = {{partOf(surname), partOf(given), partOf(suffix)}, {quint32(surname.size()), quint32(given.size())}};
    }
    chars = std::vector<char>();
    // The parts' keys, ranked: equal keys (parts that differ but collate
    // alike) share a rank.
    struct Key
    {
        quint64 prefix;
        size_t offset;   // into bytes
        qsizetype size;
    };
    std::vector<Key> keys(parts.size());
    std::vector<char> bytes;
    QByteArray key;
    for (size_t j = 0; j < parts.size(); ++j) {
        key.clear();
        const QStringView v(partChars.data() + parts[j].offset, qsizetype(parts[j].size));
        if (!ValueNode::AppendCollationKey(key, v))
            return;   // the collator's keys are not bytes: pair by pair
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
    std::vector<quint32> byKey(parts.size());
    for (size_t j = 0; j < byKey.size(); ++j)
        byKey[j] = quint32(j);
    std::sort(byKey.begin(), byKey.end(), [&compareKeys](quint32 a, quint32 b) { return compareKeys(a, b) < 0; });
    std::vector<quint32> partRank(parts.size());
    quint32 rank = 0;
    for (size_t j = 0; j < byKey.size(); ++j) {
        if (j == 0 || compareKeys(byKey[j - 1], byKey[j]) != 0)
            ++rank;
        partRank[byKey[j]] = rank;
    }
    // The names in order of (surname, its size, given names, their size,
    // suffix): one stable pass for each from the last.
    std::vector<quint32> order(offsets.size());
    std::vector<quint64> numbers(offsets.size());
    for (size_t j = 0; j < order.size(); ++j)
        order[j] = quint32(j);
    auto pass = [&](auto number) {
        for (size_t j = 0; j < order.size(); ++j)
            numbers[j] = number(names[order[j]]);
        SortPlacesByNumbers(order.data(), numbers.data(), order.size());
    };
    pass([&](const NameParts &n) { return quint64(partRank[n.part[2]]); });
    pass([&](const NameParts &n) { return (quint64(partRank[n.part[1]]) << 32) | n.size[1]; });
    pass([&](const NameParts &n) { return (quint64(partRank[n.part[0]]) << 32) | n.size[0]; });
    // A rank moves on only where two neighbours differ.
    auto same = [&](const NameParts &a, const NameParts &b) {
        for (int k = 0; k < 3; ++k)
            if (partRank[a.part[k]] != partRank[b.part[k]])
                return false;
        return a.size[0] == b.size[0] && a.size[1] == b.size[1];
    };
    std::vector<quint32> rankOf(offsets.size());
    rank = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        if (j == 0 || !same(names[order[j - 1]], names[order[j]]))
            ++rank;
        rankOf[order[j]] = rank;
    }
    // Each row its text's rank (a row without a name 0), in the shares.
    m_ranks.assign(count, 0);
    RecordChunks::ForEachRun(shares, runs, [&](int, size_t first, size_t last) {
        for (size_t at = first; at < last; ++at)
            for (size_t run = 0; run < shares; ++run)
                for (const Pending &row : pending[run * shares + at])
                    m_ranks[row.row] = rankOf[firstOf[at] + row.number];
    });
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

bool CRowSortKeys::NumberStoredTexts(const std::vector<quint32> &texts, std::vector<quint32> &ids,
                                     const std::function<quint32(const ValueNode::CollationKey *)> &idOfKey) const
{
    // Texts and Displays rows are keyed by their stored texts alone. Each
    // run on the kept threads numbers the stored texts of its rows (the
    // rows' nodes and texts lie all over memory: the waits of several
    // threads overlap); then each run's distinct texts get their keys here,
    // once, and the rows their keys' numbers.
    if (m_kind != Kind::Texts && m_kind != Kind::Displays)
        return false;
    const int runs = RecordChunks::RunsForLight(texts.size());
    if (runs <= 1)
        return false;
    struct Part
    {
        std::unordered_map<QAnyStringView, quint32, StoredTextHash, SameStoredText> numberOf;
        std::vector<QAnyStringView> distinct;
        std::vector<quint32> globalOf;
    };
    std::vector<Part> parts(static_cast<std::size_t>(runs));
    RecordChunks::ForEachRun(texts.size(), runs, [&](int run, std::size_t begin, std::size_t end) {
        Part &part = parts[std::size_t(run)];
        for (std::size_t k = begin; k < end; ++k) {
            if (k + 8 < end)
                if (const auto *ahead = static_cast<const CEditNode *>(m_values[texts[k + 8]].node))
                    ahead->PrefetchValue();
            const auto *node = static_cast<const CEditNode *>(m_values[texts[k]].node);
            const QAnyStringView stored = node->ValueView();
            auto it = part.numberOf.find(stored);
            if (it == part.numberOf.end()) {
                it = part.numberOf.emplace(stored, quint32(part.distinct.size())).first;
                part.distinct.push_back(stored);
            }
            ids[k] = it->second;   // the run's own number, for now
        }
    });
    for (Part &part : parts) {
        part.globalOf.resize(part.distinct.size());
        for (std::size_t d = 0; d < part.distinct.size(); ++d)
            part.globalOf[d] = idOfKey(&KeyOfStored(part.distinct[d]));
    }
    RecordChunks::ForEachRun(texts.size(), runs, [&](int run, std::size_t begin, std::size_t end) {
        const Part &part = parts[std::size_t(run)];
        for (std::size_t k = begin; k < end; ++k)
            ids[k] = part.globalOf[ids[k]];
    });
    return true;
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
    case Kind::Texts:
    case Kind::Displays:
    case Kind::RecordTexts: {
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
        // One text's rows share its key (the cache makes one a text): the
        // distinct keys are sorted, not the rows.
        QHash<const ValueNode::CollationKey *, quint32> idOf;
        std::vector<const ValueNode::CollationKey *> distinct;
        std::vector<quint32> ids(texts.size());
        auto idOfKey = [&](const ValueNode::CollationKey *key) {
            auto it = idOf.constFind(key);
            if (it == idOf.constEnd()) {
                it = idOf.insert(key, quint32(distinct.size()));
                distinct.push_back(key);
            }
            return *it;
        };
        if (!NumberStoredTexts(texts, ids, idOfKey))
            for (size_t k = 0; k < texts.size(); ++k)
                ids[k] = idOfKey(&TextOf(m_values[texts[k]]));
        std::vector<quint32> order(distinct.size());
        for (size_t d = 0; d < order.size(); ++d)
            order[d] = quint32(d);
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return ValueNode::CompareCollationKeys(*distinct[a], *distinct[b]) < 0;
        });
        // Texts that compare as the same share a rank: a rank moves on only
        // where two neighbours compare apart.
        std::vector<quint64> rankOf(distinct.size());
        quint64 rank = 0;
        for (size_t d = 0; d < order.size(); ++d) {
            if (d > 0)
                rank += ValueNode::CompareCollationKeys(*distinct[order[d - 1]], *distinct[order[d]]) != 0;
            rankOf[order[d]] = rank;
        }
        for (size_t k = 0; k < texts.size(); ++k)
            out[texts[k]] = (quint64(1) << kGroupShift) | rankOf[ids[k]];
        return true;
    }
    case Kind::Families: {
        // Each partner slot one half of the number: a missing partner
        // after every present one, a present one by its name's rank.
        if (m_rankState == 0)
            RankNames();
        if (m_rankState != 1)
            return false;
        out.resize(m_families.size());
        for (size_t i = 0; i < m_families.size(); ++i) {
            quint64 number = 0;
            for (size_t slot = 0; slot < 2; ++slot) {
                const quint64 half = m_families[i].partner[slot] ? quint64(m_ranks[2 * i + slot]) : 0x80000000u;
                number = (number << 32) | half;
            }
            out[i] = number;
        }
        return true;
    }
    case Kind::None:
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
    case Kind::Texts:
    case Kind::Displays:
    case Kind::RecordTexts: {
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
        if (m_rankState == 0)
            RankNames();
        int r = 0;
        for (size_t slot = 0; slot < 2; ++slot) {
            if (a.partner[slot] != b.partner[slot]) {
                r = a.partner[slot] ? -1 : 1;
            } else if (a.partner[slot]) {
                const size_t na = 2 * i + slot, nb = 2 * j + slot;
                r = m_rankState == 1 ? (m_ranks[na] == m_ranks[nb] ? 0 : (m_ranks[na] < m_ranks[nb] ? -1 : 1))
                                     : CompareNames(m_names[na], m_names[nb]);
            } else {
                r = 0;
            }
            if (slot == 0 && r != 0)
                return r;
        }
        return r;
    }
    }
    return 0;
}

namespace {

template <class Number>
struct RadixItem
{
    Number number;
    quint32 place;
};

// Stable passes of eleven bits over the digits that hold differing bits.
template <class Number>
void RadixPasses(std::vector<RadixItem<Number>> &from, quint64 differing)
{
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<RadixItem<Number>> to(from.size());
    std::vector<size_t> start(kBuckets);
    for (int shift = 0; shift < int(sizeof(Number) * 8); shift += kBits) {
        if (!(differing & (quint64(kBuckets - 1) << shift)))
            continue;
        std::fill(start.begin(), start.end(), 0);
        for (const RadixItem<Number> &it : from)
            ++start[size_t((quint64(it.number) >> shift) & (kBuckets - 1))];
        size_t sum = 0;
        for (size_t &s : start) {
            const size_t c = s;
            s = sum;
            sum += c;
        }
        for (const RadixItem<Number> &it : from)
            to[start[size_t((quint64(it.number) >> shift) & (kBuckets - 1))]++] = it;
        from.swap(to);
    }
}

} // namespace

std::vector<quint32> RankTexts(const QString *const *texts, size_t count)
{
    std::vector<quint32> ranks(count, 0);
    QHash<QStringView, quint32> distinct;   // text -> its number among the distinct ones
    std::vector<QStringView> views;
    for (size_t i = 0; i < count; ++i) {
        const QString &text = *texts[i];
        if (text.isEmpty())
            continue;
        auto it = distinct.constFind(QStringView(text));
        if (it == distinct.constEnd()) {
            it = distinct.insert(QStringView(text), quint32(views.size()));
            views.push_back(QStringView(text));
        }
        ranks[i] = *it + 1;
    }
    std::vector<quint32> order(views.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = quint32(k);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return views[a].compare(views[b]) < 0; });
    std::vector<quint32> rankOf(views.size() + 1, 0);
    for (size_t k = 0; k < order.size(); ++k)
        rankOf[size_t(order[k]) + 1] = quint32(k + 1);
    for (quint32 &r : ranks)
        r = rankOf[r];
    return ranks;
}

std::vector<quint32> PlacesByNumbers(std::vector<quint64> &numbers, bool descending)
{
    std::vector<quint32> places(numbers.size());
    for (size_t i = 0; i < places.size(); ++i) {
        places[i] = quint32(i);
        if (descending)
            numbers[i] = ~numbers[i];
    }
    SortPlacesByNumbers(places.data(), numbers.data(), places.size());
    return places;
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
    // Numbers whose differing bits all lie in the low half move as half
    // numbers: half the bytes through every pass.
    if (!(differing >> 32)) {
        std::vector<RadixItem<quint32>> from(count);
        for (size_t i = 0; i < count; ++i)
            from[i] = {quint32(numbers[i]), places[i]};
        RadixPasses(from, differing);
        for (size_t i = 0; i < count; ++i) {
            numbers[i] = (all & ~quint64(0xFFFFFFFFu)) | from[i].number;
            places[i] = from[i].place;
        }
        return;
    }
    std::vector<RadixItem<quint64>> from(count);
    for (size_t i = 0; i < count; ++i)
        from[i] = {numbers[i], places[i]};
    RadixPasses(from, differing);
    for (size_t i = 0; i < count; ++i) {
        numbers[i] = from[i].number;
        places[i] = from[i].place;
    }
}
