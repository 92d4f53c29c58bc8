#pragma once

// The GEDCOM reader's indexes: the records of a kind by cross-reference, the
// record ids used, and the links waiting for their targets with their
// pointer texts. Used by the reader's sources only.

#include "model/gedcom/gedcomreaderarena.h"
#include "model/tree/pagedtable.h"

#include <QString>
#include <QStringView>
#include <QByteArrayView>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDataNode;
class CRecordNode;

namespace GedcomReading {

// Cross-references are hashed with FNV-1a: short keys, millions of lookups,
// and no need for a hash that resists chosen keys within one file.
struct XrefHash
{
    size_t operator()(const QString &s) const noexcept
    {
        quint64 h = 1469598103934665603ull;
        const QChar *p = s.constData();
        for (qsizetype i = 0, n = s.size(); i < n; ++i) {
            h ^= p[i].unicode();
            h *= 1099511628211ull;
        }
        return size_t(h);
    }
};
using XrefMap = std::unordered_map<QString, CRecordNode *, XrefHash>;

// "I123" -> prefix "I", number 123: one to four characters that are no digits,
// then digits without a leading zero (so that "I012" keeps a form of its own).
inline bool SplitXref(QStringView xref, QStringView *prefix, quint32 *number)
{
    qsizetype i = 0;
    while (i < xref.size() && i < 5 && !(xref[i] >= u'0' && xref[i] <= u'9'))
        ++i;
    const qsizetype digits = xref.size() - i;
    if (i == 0 || i > 4 || digits < 1 || digits > 9 || xref[i] == u'0')
        return false;
    quint32 n = 0;
    for (qsizetype k = i; k < xref.size(); ++k) {
        const char16_t c = xref[k].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    *prefix = xref.left(i);
    *number = n;
    return true;
}

// The records of one kind by cross-reference. Files number their records
// ("@I1@", "@I2@" ...; some files use a prefix per group, "@P1@" and "@C1@"):
// such ids are found by number in a dense table per prefix (for the first few
// prefixes met), every other id in a hash map. A number far beyond what was
// read so far goes to the map too, so that a hostile id makes no huge table.
class XrefIndex
{
public:
    // False when the id is taken.
    bool Insert(QStringView xref, CRecordNode *record)
    {
        QStringView prefix;
        quint32 number = 0;
        if (SplitXref(xref, &prefix, &number)) {
            if (Dense *dense = DenseFor(prefix, true); dense && number <= dense->Limit()) {
                dense->table.Grow(number);
                if (dense->table[number] || (!m_other.empty() && m_other.count(RawKey(xref))))
                    return false;
                dense->table[number] = record;
                ++dense->count;
                return true;
            }
        }
        return m_other.try_emplace(xref.toString(), record).second;
    }

    CRecordNode *Find(QStringView xref) const
    {
        QStringView prefix;
        quint32 number = 0;
        if (!m_dense.empty() && SplitXref(xref, &prefix, &number))
            if (const Dense *dense = const_cast<XrefIndex *>(this)->DenseFor(prefix, false);
                dense && number < dense->table.size() && dense->table[number])
                return dense->table[number];
        if (m_other.empty())
            return nullptr;
        const auto it = m_other.find(RawKey(xref));
        return it == m_other.end() ? nullptr : it->second;
    }

private:
    struct Dense
    {
        QString prefix;
        CPagedTable<CRecordNode> table;
        size_t count = 0;
        size_t Limit() const { return 2 * count + 65536; }
    };
    // A table for each of the first few prefixes: enough for the files that
    // group their ids, few enough that a hostile file makes no more than a
    // few small tables.
    static constexpr size_t kDensePrefixes = 4;

    Dense *DenseFor(QStringView prefix, bool create)
    {
        for (Dense &dense : m_dense)
            if (dense.prefix == prefix)
                return &dense;
        if (!create || m_dense.size() >= kDensePrefixes)
            return nullptr;
        m_dense.push_back(Dense{prefix.toString(), {}, 0});
        return &m_dense.back();
    }
    static QString RawKey(QStringView xref) { return QString::fromRawData(xref.data(), xref.size()); }

    std::vector<Dense> m_dense;
    XrefMap m_other;
};

// Record ids used per kind: a bit per id up to a bound, a set above it.
class IdSet
{
public:
    // False when the id was used.
    bool Insert(int id)
    {
        if (id > 0 && id < kDenseIds) {
            if (size_t(id) >= m_bits.size())
                m_bits.resize(std::max<size_t>(size_t(id) + 1, m_bits.size() * 3 / 2));
            if (m_bits[size_t(id)])
                return false;
            m_bits[size_t(id)] = true;
        } else if (!m_big.insert(id).second) {
            return false;
        }
        m_highest = std::max(m_highest, id);
        return true;
    }
    int Highest() const { return m_highest; }

private:
    static constexpr int kDenseIds = 1 << 25;
    std::vector<bool> m_bits;
    std::unordered_set<int> m_big;
    int m_highest = 0;
};

struct PendingLink
{
    CDataNode *node;
    // The pointer's text: xrefLength characters in the reader's TextArena,
    // or, odd, the text packed into the word itself (PackXref).
    quintptr xref;
    qint64 line;
    int xrefLength;
    qint8 kind;             // -1: any kind
    bool own;               // the node is a CGedcomReaderLink
};

inline unsigned CodeUnit(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
inline unsigned CodeUnit(QByteArrayView text, qsizetype i)
{
    return uchar(text[i]);
}
static_assert(alignof(char16_t) >= 2, "the arena's texts are at even addresses");

// Nearly every pointer of a file has the form SplitXref reads ("I123": a
// prefix of one to four characters, a number of one to nine digits without a
// leading zero); with an ASCII prefix it fits in one word, and a million
// links then keep no text until they are resolved (tens of megabytes at the
// load's peak). The word is odd (texts in the arena are even), the number in
// bits 1-30, the prefix's length less one in bits 31-32, its characters in
// seven bits each from bit 33. 0: not of that form (or no room in a pointer).
template <typename Text>
quintptr PackXref(Text xref)
{
    if constexpr (sizeof(quintptr) < 8) {
        return 0;
    } else {
        const qsizetype n = xref.size();
        qsizetype i = 0;
        quint64 code = 1;
        for (; i < n && i < 5; ++i) {
            const unsigned c = CodeUnit(xref, i);
            if (c >= u'0' && c <= u'9')
                break;
            if (c >= 0x80 || i == 4)
                return 0;
            code |= quint64(c) << (33 + 7 * i);
        }
        const qsizetype digits = n - i;
        if (i == 0 || digits < 1 || digits > 9 || CodeUnit(xref, i) == u'0')
            return 0;
        quint64 number = 0;
        for (qsizetype k = i; k < n; ++k) {
            const unsigned c = CodeUnit(xref, k);
            if (c < u'0' || c > u'9')
                return 0;
            number = number * 10 + (c - u'0');
        }
        return quintptr(code | (number << 1) | (quint64(i - 1) << 31));
    }
}

// The text of a link's pointer: in the arena, or unpacked into buf.
inline QStringView LinkXref(const PendingLink &l, char16_t (&buf)[16])
{
    if (!(l.xref & 1))
        return QStringView(reinterpret_cast<const char16_t *>(l.xref), l.xrefLength);
    const quint64 code = quint64(l.xref);
    const int prefix = int((code >> 31) & 3) + 1;
    for (int i = 0; i < prefix; ++i)
        buf[i] = char16_t((code >> (33 + 7 * i)) & 0x7f);
    char16_t digits[10];
    int d = 0;
    for (quint64 number = (code >> 1) & ((quint64(1) << 30) - 1); number || d == 0; number /= 10)
        digits[d++] = char16_t(u'0' + number % 10);
    int n = prefix;
    while (d > 0)
        buf[n++] = digits[--d];
    return QStringView(buf, n);
}

using LinkList = BlockList<PendingLink>;

} // namespace GedcomReading
