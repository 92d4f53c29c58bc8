#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomstepmarks.h"

#include "core/utfile.h"
#include "core/uthugepages.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/droppedrecords.h"
#include "model/gedcom/baddatanotes.h"
#include "model/gedcom/changestamp.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/stream/gedcomstream.h"
#include "model/records/linking.h"
#include "model/gedcom/loadreport.h"
#include "model/tree/nodefactory.h"
#include "model/tree/pagedtable.h"
#include "model/records/noterec.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/agenode.h"
#include "model/values/atommgr.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/values/namenode.h"
#include "model/values/valuenode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <map>
#include <memory>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kKinds = 12;
constexpr int kHeaderKind = 11;
constexpr int kFamilyKind = 1;
constexpr int kNoteKind = 2;
constexpr int kMediaKind = 7;
constexpr int kPlaceKind = 8;
constexpr int kMaxLevel = 99;

// A field type as the load report names it: by the tag the file has (a
// type's own tag may carry a twin's mark, as "NOTE2" for a note kept in the
// record); empty for no type.
QString ReportTag(const CTypeNode *type)
{
    if (!type)
        return QString();
    const QString tag = type->GetGedcomTag();
    return tag.isEmpty() ? type->Tag() : tag;
}

// An ISO calendar date ("2000-05-20", nothing else in the text) as GEDCOM
// writes it ("20 MAY 2000"); empty for any other text or a day no month has.
QString IsoDateAsGedcom(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return QString();
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit() || text[i].unicode() > 0x7f)
            return QString();
    const int year = text.left(4).toInt();
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    if (year < 1 || !QDate::isValid(year, month, day))
        return QString();
    static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(months[month - 1])).arg(year);
}

struct LoadPassEntry
{
    int id;
    GedcomLoadPass pass;
};

// Whether the load just made filled the shared-value lists (beside the passes
// that only read); the thread that loads only.
thread_local bool t_sharedListsFilled = false;

std::vector<LoadPassEntry> &LoadPasses()
{
    static std::vector<LoadPassEntry> passes;
    return passes;
}

QStringList &UnknownRecordStore()
{
    static QStringList store;
    return store;
}

std::vector<int> &KindOrderStore()
{
    static std::vector<int> store;
    return store;
}

GedcomHeaderInfo &HeaderInfo()
{
    static GedcomHeaderInfo info;
    return info;
}

QStringList &WordSplitStore()
{
    static QStringList store;
    return store;
}

void EnsureResetHook()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDataResetHook([] {
        UnknownRecordStore().clear();
        KindOrderStore().clear();
        HeaderInfo() = GedcomHeaderInfo();
        CGedcomReaderLink::ResetTargetCounts();
    });
}

bool IsPointer(QStringView value)
{
    if (value.size() < 3 || value.front() != u'@' || value.back() != u'@' || value[1] == u'#')
        return false;
    for (qsizetype i = 1; i + 1 < value.size(); ++i)
        if (value[i] == u'@')
            return false;
    return true;
}

QString CollapseAts(QStringView value)
{
    QString out = value.toString();
    if (ValueNode::HasDoubledAt(value))
        out.replace(QStringLiteral("@@"), QStringLiteral("@"));
    return out;
}

// Number of a cross-reference: its digits (I12 -> 12); 0 when it has none or
// they do not fit.
int XrefNumber(QStringView xref)
{
    qint64 n = 0;
    bool any = false;
    for (QChar c : xref) {
        if (c >= u'0' && c <= u'9') {
            n = n * 10 + (c.unicode() - u'0');
            any = true;
            if (n > 2000000000)
                return 0;
        }
    }
    return any ? int(n) : 0;
}

int MonthNumber(QStringView m)
{
    static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (m.size() != 3)
        return 0;
    // ASCII letters only (a change stamp's month), upper-cased by hand: a
    // compare that folds case per call costs more than the rest of the line.
    char up[3];
    for (int k = 0; k < 3; ++k) {
        const char16_t c = m[k].unicode();
        if (c >= u'a' && c <= u'z')
            up[k] = char(c - u'a' + 'A');
        else if (c >= u'A' && c <= u'Z')
            up[k] = char(c);
        else
            return 0;
    }
    for (int i = 0; i < 12; ++i)
        if (up[0] == names[i][0] && up[1] == names[i][1] && up[2] == names[i][2])
            return i + 1;
    return 0;
}

// The value of a run of one to max ASCII digits at text[at], advancing at;
// -1 when there is none.
int DigitRun(QStringView text, qsizetype &at, int max)
{
    int value = 0;
    const qsizetype start = at;
    while (at < text.size() && at - start < max && text[at] >= u'0' && text[at] <= u'9')
        value = value * 10 + (text[at++].unicode() - u'0');
    return at > start ? value : -1;
}

// "10 OCT 2022" -> date; invalid for anything else.
QDate ParseChangeDate(QStringView text)
{
    // The form every program writes ("1 JAN 2024"), read without splitting
    // (one per record); any other spelling goes the general way below.
    qsizetype at = 0;
    const int d = DigitRun(text, at, 2);
    if (d >= 0 && at + 5 < text.size() && text[at] == u' ' && text[at + 4] == u' ') {
        const int month = MonthNumber(text.sliced(at + 1, 3));
        at += 5;
        const int year = DigitRun(text, at, 4);
        if (month && year >= 0 && at == text.size())
            return QDate(year, month, d);
    }
    const QStringView t = text.trimmed();
    const auto parts = t.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QDate();
    bool ok1 = false, ok2 = false;
    const int day = parts[0].toInt(&ok1);
    const int month = MonthNumber(parts[1]);
    const int year = parts[2].toInt(&ok2);
    if (!ok1 || !ok2 || month == 0)
        return QDate();
    return QDate(year, month, day);
}

// "19:24:24" or "19:24" (fractions of seconds ignored) -> time; invalid otherwise.
QTime ParseChangeTime(QStringView text)
{
    // "hh:mm:ss", as nearly every file writes it, without splitting.
    if (text.size() == 8 && text[2] == u':' && text[5] == u':') {
        qsizetype at = 0;
        const int h = DigitRun(text, at, 2);
        const bool hours = at == 2;
        at = 3;
        const int m = DigitRun(text, at, 2);
        const bool minutes = at == 5;
        at = 6;
        const int sec = DigitRun(text, at, 2);
        if (hours && minutes && at == 8)
            return QTime(h, m, sec);
    }
    const QStringView t = text.trimmed();
    const auto parts = t.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    bool ok = false;
    const int h = parts[0].toInt(&ok);
    if (!ok)
        return QTime();
    const int m = parts[1].toInt(&ok);
    if (!ok)
        return QTime();
    int s = 0;
    if (parts.size() == 3) {
        QStringView sec = parts[2];
        const qsizetype dot = sec.indexOf(u'.');
        if (dot >= 0)
            sec = sec.left(dot);
        s = sec.toInt(&ok);
        if (!ok)
            return QTime();
    }
    return QTime(h, m, s);
}

// Child types of one parent type by tag, filled on first use.
struct TypeCache;

// How nodes of one field type are made (found once per type, then reused).
struct MakeInfo
{
    NodeFactory::CreateFn fn = nullptr;   // null: through NodeFactory::CreateForType
    bool known = false;
    bool plainText = false;               // the class is CPlainTextNode ("@@" collapsed here)
    bool readerLink = false;              // the class is CGedcomReaderLink
    bool linkClass = false;               // the class is a link field
    // The class is exactly CPlainTextNode (1) or CEditNode (2): the value goes
    // into the node straight from the line ("@@" collapsed, as both store it).
    int directText = 0;
    // Values whose reading the load report may have to explain: 1 dates, 2 names.
    int checked = 0;
    // For a link type: the record kind its pointers go to (-1: any kind),
    // found once instead of per pointer line.
    int linkKind = -1;
    bool linkKindKnown = false;
};

struct TagEntry
{
    QString tag;
    QByteArray tag8;                  // the tag's bytes when it is ASCII (lines read as bytes)
    quint64 key8 = 0;                 // tag8 packed in one word when it fits (TagKey), else 0
    CTypeNode *type = nullptr;        // null: the schema has no such tag here
    CTypeNode *inlineTwin = nullptr;  // for a pointer-form type
    TypeCache *childCache[2] = {nullptr, nullptr};   // of type / of inlineTwin
    bool customMade = false;
    bool reported = false;
    bool attrTag = false;   // "_ATTR" read as the individual's general attribute (FACT)
};

struct TypeCache
{
    std::deque<TagEntry> entries;   // stable addresses
    MakeInfo make;
};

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
bool SplitXref(QStringView xref, QStringView *prefix, quint32 *number)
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

template <size_t N>
bool IsTag(QStringView tag, const char16_t (&text)[N])
{
    return tag.size() == qsizetype(N - 1) && std::memcmp(tag.data(), text, (N - 1) * sizeof(char16_t)) == 0;
}

bool SameTag(const QString &a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.data(), size_t(b.size()) * sizeof(QChar)) == 0;
}

// A tag of one to eight bytes packed in one word (zero-padded), so that
// finding it among a type's tags compares words. 0 for any other tag, and for
// one holding a zero byte (tags of different lengths would meet).
quint64 TagKey(QByteArrayView tag)
{
    const qsizetype n = tag.size();
    if (n < 1 || n > 8)
        return 0;
    quint64 key = 0;
    std::memcpy(&key, tag.data(), size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        if (tag[i] == 0)
            return 0;
    return key;
}

const quint64 kTagKeyConc = TagKey("CONC");
const quint64 kTagKeyCont = TagKey("CONT");
const quint64 kTagKeyPedi = TagKey("_PEDI");

bool IsPointerBytes(QByteArrayView value)
{
    const qsizetype n = value.size();
    if (n < 3 || value[0] != '@' || value[n - 1] != '@' || value[1] == '#')
        return false;
    return std::memchr(value.data() + 1, '@', size_t(n - 2)) == nullptr;
}

inline bool IsAsciiWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

CDataNode *NewRecordNode() { return new CRecordNode; }
CDataNode *NewComplexNode() { return new CComplexNode; }
CDataNode *NewPlainTextNode() { return new CPlainTextNode; }

// ChangeDate/ChangeTime: the DATE and TIME of a record's change stamp, read
// into its change time (no field is made unless lines stand below them).
// Continuation: the field a CONC/CONT line continued (lines below it go there).
enum class OpenKind { Normal, ChangeDate, ChangeTime, Continuation, Skip };

struct OpenNode
{
    CDataNode *node = nullptr;
    const CTypeNode *type = nullptr;
    TypeCache *cache = nullptr;
    CDataNode *lastChild = nullptr;
    OpenKind kind = OpenKind::Normal;
};

// The open fields of the record being read, by level: a vector whose room
// is kept and whose size is a plain count, so that the few steps of each
// line (cut back to the line's level, push its field) cost no call.
class OpenStack
{
public:
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    OpenNode &back() { return m_items[m_size - 1]; }
    const OpenNode &back() const { return m_items[m_size - 1]; }
    OpenNode &operator[](size_t i) { return m_items[i]; }
    const OpenNode &operator[](size_t i) const { return m_items[i]; }
    void clear() { m_size = 0; }
    void resize(size_t n)
    {
        while (m_size < n)
            push_back(OpenNode());
        m_size = n;
    }
    void push_back(const OpenNode &open)
    {
        if (m_size < m_items.size())
            m_items[m_size] = open;
        else
            m_items.push_back(open);
        ++m_size;
    }

private:
    std::vector<OpenNode> m_items;
    size_t m_size = 0;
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
QStringView LinkXref(const PendingLink &l, char16_t (&buf)[16])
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

// Room for the readers' blocks while a large file is read: one range of
// address space on huge-page boundaries, asked for huge pages, from which the
// readers of all the file's parts take their blocks in turn. Blocks of their
// own (most of a few hundred KB) would each take small pages, one page fault
// per 4 KB, and a fault costs a trip to the hypervisor on the virtual
// machines this runs on; taken one after the other from here, they share
// whole huge pages. A huge page is given back as soon as no block lies in it;
// the range starts again from its beginning once every block is gone.
class ReaderScratch
{
public:
    static ReaderScratch &Get()
    {
        static ReaderScratch scratch;
        return scratch;
    }

    // While a large file is read (nested reads count).
    void Open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_open;
#if defined(__linux__)
        if (!m_base && !m_failed) {
            // Address space only: what is never touched costs nothing.
            for (size_t bytes = kRangeBytes; bytes >= (size_t(1) << 28); bytes /= 4) {
                void *p = ::mmap(nullptr, bytes + kUtHugePage, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (p == MAP_FAILED)
                    continue;
                m_base = static_cast<char *>(UtTrimToHugePages(p, bytes));
                m_bytes = bytes;
                m_pageLive.assign(bytes / kUtHugePage, 0);
                break;
            }
            m_failed = !m_base;
        }
#endif
    }
    void Close()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        --m_open;
    }

    // bytes from the range, or null (no large read under way, or the range
    // is full): the caller takes them from the heap.
    void *Take(size_t bytes)
    {
        bytes = (bytes + 63) & ~size_t(63);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_open <= 0 || !m_base || bytes > m_bytes - m_used)
            return nullptr;
        char *p = m_base + m_used;
        m_used += bytes;
        ++m_blocks;
        Count(p, bytes, true);
        return p;
    }
    void Give(void *p, size_t bytes)
    {
        bytes = (bytes + 63) & ~size_t(63);
        std::lock_guard<std::mutex> guard(m_lock);
        Count(static_cast<char *>(p), bytes, false);
        if (--m_blocks > 0)
            return;
        // No block left: the page the range stopped in goes too, and the
        // next block starts the range again.
        const size_t last = m_used / kUtHugePage;
        if (m_used % kUtHugePage && m_pageLive[last] == 0)
            Release(last);
        m_used = 0;
    }

private:
    static constexpr size_t kRangeBytes = size_t(1) << 34;

    // Adds or takes a block's bytes in each huge page it lies in; a page left
    // without a block and wholly handed out is given back to the system.
    void Count(char *p, size_t bytes, bool add)
    {
        size_t from = size_t(p - m_base);
        const size_t to = from + bytes;
        while (from < to) {
            const size_t page = from / kUtHugePage;
            const size_t end = std::min(to, (page + 1) * kUtHugePage);
            if (add) {
                m_pageLive[page] += end - from;
            } else {
                m_pageLive[page] -= end - from;
                if (m_pageLive[page] == 0 && (page + 1) * kUtHugePage <= m_used)
                    Release(page);
            }
            from = end;
        }
    }
    void Release(size_t page)
    {
#if defined(__linux__)
        ::madvise(m_base + page * kUtHugePage, kUtHugePage, MADV_DONTNEED);
#else
        Q_UNUSED(page);
#endif
    }

    std::mutex m_lock;
    char *m_base = nullptr;
    size_t m_bytes = 0;
    size_t m_used = 0;
    size_t m_blocks = 0;
    int m_open = 0;
    bool m_failed = false;
    std::vector<size_t> m_pageLive;   // bytes of blocks in each huge page
};

// One block of the reader's own tables (pending links, their texts): from
// the readers' shared room while a large file is read, else from the heap.
class ReaderBlock
{
public:
    explicit ReaderBlock(size_t bytes) : m_bytes(bytes)
    {
        m_data = ReaderScratch::Get().Take(bytes);
        m_scratch = m_data != nullptr;
        if (!m_data)
            m_data = ::operator new(bytes);
    }
    ~ReaderBlock()
    {
        if (!m_data)
            return;
        if (m_scratch)
            ReaderScratch::Get().Give(m_data, m_bytes);
        else
            ::operator delete(m_data);
    }
    ReaderBlock(ReaderBlock &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_bytes(other.m_bytes), m_scratch(other.m_scratch)
    {
    }
    ReaderBlock &operator=(ReaderBlock &&other) noexcept
    {
        if (this != &other) {
            this->~ReaderBlock();
            m_data = std::exchange(other.m_data, nullptr);
            m_bytes = other.m_bytes;
            m_scratch = other.m_scratch;
        }
        return *this;
    }
    ReaderBlock(const ReaderBlock &) = delete;
    ReaderBlock &operator=(const ReaderBlock &) = delete;

    template <typename T>
    T *As() const
    {
        return static_cast<T *>(m_data);
    }

private:
    void *m_data = nullptr;
    size_t m_bytes = 0;
    bool m_scratch = false;
};

// A reader's list (pending links, a part's records) in blocks of one size:
// no copy of the whole list as it grows, and the last block's unused room is
// at most one block (a part of a file read on its own thread holds a few
// thousand of each).
template <typename T>
class BlockList
{
public:
    void push_back(const T &item)
    {
        if (m_used == kBlock) {
            m_blocks.emplace_back(sizeof(T) * kBlock);
            m_used = 0;
        }
        m_blocks.back().template As<T>()[m_used++] = item;
        ++m_size;
    }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](size_t i) const { return m_blocks[i / kBlock].template As<T>()[i % kBlock]; }

private:
    static constexpr size_t kBlock = 1024;
    std::vector<ReaderBlock> m_blocks;
    size_t m_used = kBlock;
    size_t m_size = 0;
};
using LinkList = BlockList<PendingLink>;

// Texts kept until the links are resolved, in blocks of 16 K characters
// that never move (a growing string would copy everything read so far at
// each doubling); a longer text takes a block of its own size.
class TextArena
{
public:
    const char16_t *Add(QStringView text)
    {
        const size_t n = size_t(text.size());
        Room(n);
        char16_t *out = m_next;
        if (n)
            std::memcpy(out, text.utf16(), n * sizeof(char16_t));
        m_next += n;
        m_left -= n;
        return out;
    }
    // Two texts one after the other in one block; the first one's start.
    const char16_t *AddJoined(QStringView first, QStringView second)
    {
        Room(size_t(first.size() + second.size()));
        const char16_t *out = Add(first);
        Add(second);
        return out;
    }
    // The same for Latin-1 bytes, widened on the way.
    const char16_t *Add(QLatin1StringView text)
    {
        const size_t n = size_t(text.size());
        Room(n);
        char16_t *out = m_next;
        const char *p = text.data();
        for (size_t i = 0; i < n; ++i)
            out[i] = char16_t(uchar(p[i]));
        m_next += n;
        m_left -= n;
        return out;
    }

private:
    void Room(size_t n)
    {
        if (m_left < n) {
            const size_t block = std::max(kBlock, n);
            m_blocks.emplace_back(block * sizeof(char16_t));
            m_next = m_blocks.back().As<char16_t>();
            m_left = block;
        }
    }

    static constexpr size_t kBlock = 16 * 1024;
    std::vector<ReaderBlock> m_blocks;
    char16_t *m_next = nullptr;
    size_t m_left = 0;
};

class CancelLoad
{
};

// A line kept while the header is read (the stream's views last only until
// the next line): when the header changes the options, the lines read so far
// are read again from these copies.
struct SavedLine
{
    explicit SavedLine(const GedcomLine &line)
        : raw(line.raw.toString()), xref(line.xref.toString()), tag(line.tag.toString()),
          value(line.value.toString()), number(line.number), level(line.level), flags(line.flags)
    {
    }
    void ToLine(GedcomLine &line) const
    {
        line.raw = raw;
        line.xref = xref;
        line.tag = tag;
        line.value = value;
        line.number = number;
        line.level = level;
        line.flags = flags;
    }
    QString raw, xref, tag, value;
    qint64 number;
    int level;
    quint32 flags;
};

// What the threads reading parts of one file share with the thread that
// started them.
struct PartShared
{
    std::atomic<bool> cancel{false};
    std::atomic<bool> abandon{false};   // the parts not read yet are not needed (one before stopped)
    std::atomic<qint64> bytesDone{0};   // bytes of the parts read so far, for the progress
    std::atomic<size_t> next{0};        // the next part to read
    // Parts after this one need keep no report texts: the whole file's
    // report had no room left once it was taken in.
    std::atomic<size_t> reportFullAfter{std::numeric_limits<size_t>::max()};
    std::mutex lock;
    std::condition_variable finished;
    size_t finishedParts = 0;           // guarded by lock
    // The workers begin once all of them are made: a thread is made while no
    // other faults in the pools' pages (both take the process's memory map).
    std::atomic<bool> go{false};
    const GedcomStream *whole = nullptr;   // the file the parts are read from
};

// Where a part's reading may be taken up to: a record line, and how much of
// each of the part's lists comes before it.
struct PartCheckpoint
{
    qint64 offset = 0;        // the record line's first byte, within the part
    qint64 linesBefore = 0;   // the part's lines before it
    size_t messages = 0;      // entries kept (with their texts)
    qint64 counted[3] = {0, 0, 0};   // entries by severity, the ones only counted too
    size_t links = 0;
    size_t words = 0;
    size_t records = 0;
    size_t problems = 0;
    bool sawTrailer = false;
};

// A record read in a part: its id, counts and messages are decided when the
// parts are joined, in the order of the file.
struct PartRecord
{
    CRecordNode *record;
    const char16_t *xref;   // in the part's m_recordTexts, the record line's tag right after it
    qint64 line;
    quint32 message;        // the part's kept messages before it (at most the report's room)
    qint32 xrefLength;
    qint16 kind;
    quint16 tagLength;
};

struct ReadPart;

class Reader
{
public:
    // replay: lines an earlier reading of the same stream took before its
    // header changed the options; they are read first.
    Reader(const GedcomReadOptions &options, GedcomReadResult &result, IGedcomProgress *progress,
           GedcomRootSet *target, const std::vector<SavedLine> *replay = nullptr)
        : m_options(options), m_result(result), m_progress(progress), m_target(target), m_replay(replay),
          m_ownDays(std::make_unique<CSharedDayOffsets>()), m_days(m_ownDays.get())
    {
        m_recording = bool(m_options.onHeader);
    }

    // A reader of one part of main's file, on a worker thread.
    Reader(const Reader &main, PartShared *shared, ReadPart &part);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    int Run(GedcomStream &stream, const QString &path);
    // Reads the part's lines (a part reader); stops at the first thing that
    // only the whole file's reader may do (PartCheckpoint).
    void ReadPartLines();
    // A part reader whose part is not taken in: its records are freed now.
    void FreePartRecords()
    {
        for (CDataNode *root : m_roots)
            if (root)
                root->DeleteAllChildren();
    }
    // True when the header changed the options: the read stopped, and the
    // options and the lines read so far are handed over for the read again.
    bool TakeRestart(GedcomReadOptions *options, std::vector<SavedLine> *lines)
    {
        if (!m_restart)
            return false;
        *options = std::move(m_restartOptions);
        *lines = std::move(m_saved);
        return true;
    }

private:
    bool SetUpRoots();
    void ReadLines();
    // At the record line `line`: reads the rest of the file in parts on
    // several threads and takes their results in; false, with nothing done,
    // when the file is not read so.
    bool ReadRestInParts(const GedcomLine &line);
    void AbsorbPart(ReadPart &part, const PartCheckpoint &upTo, qint64 lineBase);
    // The id, count and messages of a record read, in the order of the file.
    void RegisterRecord(CRecordNode *record, int kind, QStringView xref, QStringView tag, qint64 line);
    // A part reader met something only the whole file's reader may do (a
    // tag the schema gets for it, an unknown record ...): it stops, and the
    // whole file's reader reads on from the part's last checkpoint.
    bool StopPart()
    {
        if (!m_part)
            return false;
        m_partStopped = true;
        m_stop = true;
        return true;
    }
    // The part's lists so far, to be taken in up to the line at offset.
    PartCheckpoint Checkpoint(qint64 offset, qint64 linesBefore, size_t problems) const;
    void HandleLine(const GedcomLine &line);
    bool ReadByteLine(const GedcomLine &line);
    void AskHeader();
    // Another program's file: the trailing word of the last value or
    // continuation line given to node (for word-split candidates).
    void NoteLastWord(QStringView text, CDataNode *node);
    void NoteLastWord(QByteArrayView text, CDataNode *node);
    void HandleRecordLine(const GedcomLine &line);
    void HandleFieldLine(const GedcomLine &line);
    void HandleUnleveledLine(const GedcomLine &line);
    CDataNode *CutLineTarget() const;
    void NoteCutLine(const GedcomLine &line)
    {
        if (line.has(GedcomLine::Cut) && !line.has(GedcomLine::Rest) && line.level >= 0) {
            m_cutTarget = CutLineTarget();
            m_cutKept = m_inUnknown || m_cutTarget;
        }
    }
    void HandleLineRest(const GedcomLine &line);
    void FinishRecord();
    void Continue(CDataNode *target, const GedcomLine &line, int kind);
    void SizeLoadBuffer(CDataNode *target, const GedcomLine &line, qsizetype valueSize);
    void HandleContinuation(const GedcomLine &line, int level, bool conc);
    void OpenField(const GedcomLine &line, int level);
    bool MakeChangeStampField(size_t index, const GedcomLine &line);
    TypeCache *CacheFor(const CTypeNode *type);
    TagEntry *Lookup(TypeCache *cache, const CTypeNode *parentType, QStringView tag);
    // A general fact of a record ("EVEN", "FACT", "_ATTR") whose TYPE line names
    // a custom fact type of this program becomes a fact of that type; the TYPE
    // line is not kept as a field of its own. False when the line is no such line.
    bool TakeCustomFactType(OpenNode &parent, const GedcomLine &line, int level);
    // key: TagKey(tag), 0 for a tag that does not fit one word.
    TagEntry *Lookup(TypeCache *cache, const CTypeNode *parentType, QByteArrayView tag, quint64 key);
    void KnowClass(TypeCache *cache, const CTypeNode *type);
    CDataNode *MakeNode(const CTypeNode *type, TypeCache *cache, const GedcomLine &line, bool pointer);
    void Append(OpenNode &parent, CDataNode *node, qint64 line);
    void AssignIds();
    void ResolveLinks();
    void ResolveLink(const PendingLink &link, qint64 lineBase, size_t step);
    // The sibling before a link about to be replaced: found from the last
    // link put in place under the same parent (the links come in file order,
    // so each list of siblings is walked about once), else from the first
    // sibling.
    CDataNode *SiblingBeforeLink(CDataNode *node) const;
    CDataNode *m_lastPlacedLink = nullptr;   // the last reader link put in a link's place
    // The targets of the reader's own links it resolved, counted afterwards
    // on one thread (CGedcomReaderLink::AddTargetCount).
    using CountedTargets = std::vector<std::pair<int, int>>;
    bool ResolveFoundLink(const PendingLink &link, CountedTargets *counted) const;
    // The record a link names and its kind (the table it was found in: no
    // look-up of the kind through its type per link); null when none.
    CRecordNode *FindTarget(const PendingLink &link, int *kind) const;
    void FreeLinkState();
    void RewriteKeptPointers();
    void ReadHeaderInfo();
    void RunRepairsAndPasses();
    void RunPassesSideBySide(const std::vector<LoadPassEntry> &passes, size_t begin, size_t end, bool sharedLists,
                             const GedcomLoadContext &base);
    void TakeHeaderExtensions();
    void EmptyData();
    void CheckCancel();
    // Asks the progress once every GedcomLoadContext::kPollEvery steps of a
    // repair walk; throws CancelLoad when the user cancelled.
    void PollCancel(size_t step);
    QString Shorten(QStringView text) const;
    // Commits the gathered continuation lines, then reports what the last
    // checked value (a date, a name) kept in a form of its own.
    void CommitValues();
    void CheckValue();
    // Another program's pedigree word that GEDCOM's PEDI does not have: the
    // report says how it is written.
    void NotePedigreeWord(const GedcomLine &line, const CDataNode *node);
    // Seconds since the epoch of a change stamp's local date and time.
    qint64 ChangeSecs(QDate date, QTime time);

    GedcomReadOptions m_options;   // onHeader may change them
    GedcomReadResult &m_result;
    IGedcomProgress *m_progress;
    GedcomRootSet *m_target;
    const std::vector<SavedLine> *m_replay;   // not owned
    std::vector<SavedLine> m_saved;           // lines read while the header is not decided
    bool m_recording = false;
    bool m_headerAsked = false;
    bool m_restart = false;
    GedcomReadOptions m_restartOptions;
    GedcomStream *m_stream = nullptr;
    CLoadReport m_report;

    CDataNode *m_roots[kKinds] = {};
    CDataNode *m_tails[kKinds] = {};
    // The records linked under the open tree's roots, in the order of each
    // list (the whole file's reader only), kept for the passes after the read.
    std::vector<CDataNode *> m_listed[kKinds];
    std::vector<std::pair<QString, int>> m_kindByTag;   // record tag -> kind

    std::deque<TypeCache> m_cacheStore;
    std::unordered_map<const CTypeNode *, TypeCache *> m_caches;
    OpenStack m_stack;   // m_stack[level]
    LinkList m_links;
    TextArena m_xrefTexts;             // the pointer texts of m_links
    XrefIndex m_byXref[kKinds];
    IdSet m_usedIds[kKinds];
    std::vector<CRecordNode *> m_needIds;
    QSet<QString> m_reportedUnknownRecords;
    QSet<const CDataNode *> m_sameLevelReported;
    QSet<QString> m_reportedRewrites;

    CRecordNode *m_record = nullptr;     // record being read
    int m_recordKind = -1;
    CDataNode *m_recordText = nullptr;   // a note record's text field
    CDataNode *m_changeField = nullptr;  // its CHAN field
    CDataNode *m_changeDateNode = nullptr;   // the CHAN's DATE made a field (lines below it)
    QDate m_changeDate;
    QTime m_changeTime;
    std::vector<int> m_kindOrder;     // record kinds in the order the file first gives them
    quint32 m_kindsMet = 0;
    bool m_recordLineValue = false;   // the current record's line has a value (a note's text)
    bool m_recordReordered = false;   // a field of the current record was put out of the file's order
    QString m_recordName;             // the current record's xref and tag ("@I1@ INDI"), for the report
    bool m_inUnknown = false;
    QString m_unknownText;
    int m_skipBelow = -1;
    bool m_sawTrailer = false;
    bool m_sawHeader = false;
    bool m_headerDone = false;
    qint64 m_linesSinceProgress = 0;
    QString m_lastWord;                  // trailing letters and digits of the last value (word splits)
    QString m_wideValue;                 // an ASCII line's value widened for a value class
    std::unique_ptr<CLocalStampClock> m_stampClock;   // change stamps to seconds
    // The days the clocks of this file met: the whole file's reader's table,
    // which its part readers share (each would otherwise clear a table of
    // its own, 300 KB, page by page).
    std::unique_ptr<CSharedDayOffsets> m_ownDays;
    CSharedDayOffsets *m_days = nullptr;
    CDataNode *m_lastWordNode = nullptr;
    // The field whose load buffer was last given room for all its continuation lines.
    const CDataNode *m_sizedNode = nullptr;
    // The field (or record) that took the value of a line longer than the
    // stream's part length: the rest of the line goes there.
    CDataNode *m_cutTarget = nullptr;
    bool m_cutKept = false;      // the cut line's first part was read
    bool m_readingRest = false;  // appending the rest of a cut line
    QSet<QString> m_wordSplits;
    QStringList m_unknownRecords;
    bool m_stop = false;
    // Reading in parts: the part reader's shared state (null in the whole
    // file's reader), its records and word splits in file order, its last
    // checkpoint; the whole file's reader keeps the parts' link texts.
    PartShared *m_part = nullptr;
    BlockList<PartRecord> m_partRecords;
    // The part's records' ids and tags: apart from the link texts, which the
    // whole file's reader keeps until the links are resolved, these go with
    // the part once it is taken in.
    TextArena m_recordTexts;
    std::vector<QString> m_wordOrder;
    PartCheckpoint m_checkpoint;
    bool m_partStopped = false;
    bool m_splitTried = false;
    qint64 m_bytesReported = 0;
    // The parts' links taken in whole, with their texts: resolved between
    // m_links' first m_linksBeforeParts and the rest.
    struct PartLinks
    {
        LinkList links;
        size_t count = 0;
        qint64 lineBase = 0;
        TextArena texts;
    };
    std::vector<PartLinks> m_partLinks;
    // The link state of a large read, freed on a thread of its own while the
    // load goes on (FreeLinkState); joined before the read returns.
    std::thread m_freeing;
    size_t m_linksBeforeParts = std::numeric_limits<size_t>::max();
    QSet<QString> m_reportedMissing;   // missing targets reported
    CDataNode *m_checkNode = nullptr;    // last date or name made, checked once its lines end
    int m_checkKind = 0;
    QString m_checkText;                 // another program's date that runs backwards, was read leniently or ended as a phrase, as written
    bool m_checkLenient = false;         // the checked date was read leniently
    bool m_checkIso = false;             // the checked date is an ISO date read as a phrase
    qint64 m_checkLine = 0;
};

// One part of a file read on a worker thread: a stretch of whole records
// (it begins at a record line), its stream, and its reader's results.
struct ReadPart
{
    size_t index = 0;   // in the file's order
    // The part's ends: the first record line at or after aimFrom and the one
    // at or after aimTo, found by the thread that reads it (each a look into
    // a page of the file nothing has read yet); the first part begins at
    // aimFrom, the last ends at the file's end.
    qint64 aimFrom = 0;
    qint64 aimTo = 0;
    bool first = false;
    bool last = false;
    bool empty = false;   // no record line begins in it: nothing to read or take in
    qint64 from = 0;   // set once the part is opened
    qint64 to = 0;
    GedcomStream stream;
    GedcomReadResult result;
    std::unique_ptr<Reader> reader;
    bool cancelled = false;
    bool outOfMemory = false;
    bool failed = false;   // anything else thrown: the whole file's reader reads the part itself
    bool finished = false;   // guarded by PartShared::lock
};

// A part reader starts as the whole file's reader stands between two
// records: options, record kinds and record types, not its state. Its
// records go under list roots of its own until they are taken in.
Reader::Reader(const Reader &main, PartShared *shared, ReadPart &part)
    : m_options(main.m_options), m_result(part.result), m_progress(nullptr), m_target(nullptr),
      m_replay(nullptr),
      m_report(part.index > shared->reportFullAfter.load(std::memory_order_relaxed) ? 0 : main.m_report.MaxEntries()),
      m_kindByTag(main.m_kindByTag)
{
    m_options.onHeader = nullptr;
    m_options.versionProbe = false;
    m_headerAsked = true;
    m_headerDone = true;
    m_sawHeader = true;
    m_part = shared;
    m_stream = &part.stream;
    m_days = main.m_days;
    for (int k = 0; k < kKinds; ++k) {
        if (!main.m_roots[k])
            continue;
        auto *root = new CDataNode(main.m_roots[k]->GetFieldType());
        root->SetFlag(kNodeListRoot);
        m_roots[k] = root;
    }
}

Reader::~Reader()
{
    if (m_freeing.joinable())
        m_freeing.join();
    if (!m_part)
        return;
    // Records not taken in (read past a checkpoint, or a part left unused, or
    // every part read ahead when the user cancelled): freed afterwards from
    // the event loop with a cancelled load's records, not while the user waits.
    for (CDataNode *&root : m_roots) {
        DropChildrenLater(root);
        delete root;
        root = nullptr;
    }
}

PartCheckpoint Reader::Checkpoint(qint64 offset, qint64 linesBefore, size_t problems) const
{
    PartCheckpoint c;
    c.offset = offset;
    c.linesBefore = linesBefore;
    c.messages = m_report.Entries().size();
    for (int s = 0; s < 3; ++s)
        c.counted[s] = m_report.CountOf(CLoadReport::Severity(s));
    c.links = m_links.size();
    c.words = m_wordOrder.size();
    c.records = m_partRecords.size();
    c.problems = problems;
    c.sawTrailer = m_sawTrailer;
    return c;
}

void Reader::ReadPartLines()
{
    GedcomLine line;
    for (;;) {
        const size_t problemsBefore = m_stream->problems().size();
        if (m_stop || !m_stream->readLine(line))
            break;
        if (line.level == 0 && !line.has(GedcomLine::Rest)) {
            // The record before is finished as the record line would finish it.
            CommitValues();
            FinishRecord();
            m_checkpoint = Checkpoint(m_stream->lineStart(), line.number - 1, problemsBefore);
        }
        // Lines the byte mode does not hand out (a NUL, an over-long line),
        // problems beyond what the stream keeps. (Report entries beyond the
        // part's room are counted: the whole file's report has no room for
        // them either.)
        if (!m_stream->readsBytes() || m_stream->problemCount() != qint64(m_stream->problems().size())) {
            StopPart();
            break;
        }
        if (line.has(GedcomLine::Undecoded)) {
            if (ReadByteLine(line))
                continue;
            m_stream->decodeLine(line);
        }
        HandleLine(line);
        NoteCutLine(line);
    }
    if (!m_partStopped) {
        CommitValues();
        FinishRecord();
        m_checkpoint = Checkpoint(m_stream->byteSize(), m_stream->lineNumber(), m_stream->problems().size());
    }
    CheckCancel();
}

namespace {

// The first line start at or after from that begins a record ("0 " after a
// CR or LF: neither byte is part of a line, so a "0" after one begins a
// line whatever the file's line ends); end when there is none.
qint64 NextRecordStart(const uchar *data, qint64 from, qint64 end)
{
    for (qint64 p = std::max<qint64>(from, 1); p + 1 < end; ++p) {
        if (data[p] == '0' && data[p + 1] == ' ' && (data[p - 1] == '\n' || data[p - 1] == '\r'))
            return p;
    }
    return end;
}

// Finds the part's ends and opens its stream; false when it cannot be read
// as a part.
bool OpenPart(ReadPart &part, const GedcomStream &whole)
{
    const uchar *data = whole.byteData();
    const qint64 size = whole.byteSize();
    part.from = part.first ? part.aimFrom : NextRecordStart(data, part.aimFrom, size);
    part.to = part.last ? size : NextRecordStart(data, part.aimTo, size);
    // Ends found from aims in order are in order; a record longer than a part
    // leaves a part empty.
    part.from = std::min(part.from, part.to);
    return part.stream.openReadPart(whole, part.from, part.to);
}

// Parts smaller than this are cut before they are read (their ends lie in
// the few pages of a small file); larger ones find their own ends.
constexpr qint64 kCutAheadBytes = qint64(64) << 10;

// A file this large is read in parts (what follows its header).
constexpr qint64 kLargeFileBytes = qint64(8) << 20;
constexpr int kTrimDelayMs = 750;   // after a large read, before its heaps are given back

// How many threads read a file in parts: the options', else the
// LINDOREL_READ_THREADS setting of the environment, else one per processor.
int ReadThreadCount(const GedcomReadOptions &options)
{
    int threads = options.readThreads;
    if (threads <= 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("LINDOREL_READ_THREADS", &ok);
        threads = ok && env > 0 ? env : int(std::thread::hardware_concurrency());
    }
    return std::clamp(threads, 1, 64);
}

void ReadParts(std::vector<std::unique_ptr<ReadPart>> *parts, PartShared *shared, const Reader *main)
{
    while (!shared->go.load(std::memory_order_acquire))
        shared->go.wait(false, std::memory_order_acquire);
    GedcomStepMark("  worker runs");
    {
        // Nodes come from this thread's own pools; continuation lines
        // gather in this thread's own buffer.
        CNodePoolScope pools;
        CLoadBuffer::Batch batch;
        for (size_t i; (i = shared->next.fetch_add(1)) < parts->size();) {
            ReadPart &part = *(*parts)[i];
            try {
                struct NotOpened
                {
                };
                if (!OpenPart(part, *shared->whole))
                    throw NotOpened();   // failed: the whole file's reader reads it
                part.empty = part.from == part.to;
                if (shared->cancel.load() || shared->abandon.load())
                    throw CancelLoad();
                // A date continued over lines is matched by its node's address,
                // which a part read before on this thread may have used.
                CDateNode::ForgetReadLine();
                if (GedcomStepHooked())
                    GedcomStepMark(QStringLiteral("  part %1 begun").arg(i).toUtf8().constData());
                if (!part.empty) {
                    part.reader = std::make_unique<Reader>(*main, shared, part);
                    part.reader->ReadPartLines();
                }
                if (GedcomStepHooked())
                    GedcomStepMark(QStringLiteral("  part %1 read").arg(i).toUtf8().constData());
            } catch (const CancelLoad &) {
                part.cancelled = true;
                if (!shared->abandon.load())
                    shared->cancel.store(true);
                else if (!shared->cancel.load())
                    // Not needed (a part before it stopped) and the load goes
                    // on: what it read is freed now, on this thread, into
                    // this thread's pools, whose free room the whole file's
                    // reader then fills as it reads the rest (a part of a
                    // large file holds tens of megabytes of nodes).
                    part.reader.reset();
            } catch (const std::bad_alloc &) {
                part.outOfMemory = true;
                shared->cancel.store(true);
            } catch (...) {
                part.failed = true;
            }
            CLoadBuffer::Commit();
            std::lock_guard<std::mutex> guard(shared->lock);
            part.finished = true;
            ++shared->finishedParts;
            shared->finished.notify_all();
        }
    }
}

} // namespace

bool Reader::ReadRestInParts(const GedcomLine &line)
{
    m_splitTried = true;
    const int threads = ReadThreadCount(m_options);
    const qint64 start = m_stream->lineStart();
    const qint64 size = m_stream->byteSize();
    const qint64 rest = size - start;
    // Parts of a few megabytes, three per thread that reads them (the kept
    // threads of the walks, one fewer than the cores, when there are any):
    // as many parts as a whole number of rounds, so that no round at the end
    // keeps a few threads busy while the others wait. A small file is read
    // on one thread.
    constexpr qint64 kMinPart = qint64(1) << 20;
    constexpr qint64 kMinRest = kLargeFileBytes;
    qint64 partBytes = m_options.readPartBytes;
    if (partBytes <= 0) {
        if (rest < kMinRest)
            return false;
        const int kept = RecordChunks::RunPool::Wanted();
        const int readers = kept > 0 ? std::min(threads, kept) : threads;
        partBytes = std::max(kMinPart, rest / (qint64(readers) * 3) + 1);
    }
    if (threads < 2 || !m_stream->readsBytes() || !m_stream->byteData())
        return false;
    // Where the parts begin: every cut is looked for here when the parts are
    // small (a few pages hold them all); else only the second part's start
    // (a file whose first part would hold it all is read on one thread), and
    // every other end by the thread that reads the part.
    const uchar *data = m_stream->byteData();
    std::vector<qint64> aims{start};
    if (partBytes < kCutAheadBytes) {
        for (qint64 at = start + partBytes; at < size;) {
            const qint64 p = NextRecordStart(data, at, size);
            if (p >= size)
                break;
            aims.push_back(p);
            at = p + partBytes;
        }
        if (aims.size() < 2)
            return false;
    } else {
        if (NextRecordStart(data, start + partBytes, size) >= size)
            return false;
        for (qint64 at = start + partBytes; at < size; at += partBytes)
            aims.push_back(at);
    }
    aims.push_back(size);
    const size_t partCount = aims.size() - 1;

    // The record before is finished here, as its reader would at this line.
    CommitValues();
    FinishRecord();
    GedcomStepMark("cut");

    std::vector<std::unique_ptr<ReadPart>> parts;
    parts.reserve(partCount);
    for (size_t i = 0; i < partCount; ++i) {
        auto part = std::make_unique<ReadPart>();
        part->index = i;
        part->aimFrom = aims[i];
        part->aimTo = aims[i + 1];
        part->first = i == 0;
        part->last = i + 1 == partCount;
        part->from = part->aimFrom;   // until the part is opened
        part->to = part->aimFrom;
        parts.push_back(std::move(part));
    }

    // The parts are taken in in the order of the file, each as soon as it and
    // those before it are read, while the later ones are still being read. A
    // part that stopped is taken up to its checkpoint, the parts after it are
    // left, and this reader reads on from there.
    qint64 lineBase = line.number - 1;
    m_linksBeforeParts = m_links.size();
    size_t taken = 0;
    bool resume = false;
    qint64 resumeAt = size;
    qint64 resumeLines = 0;
    PartShared shared;
    shared.whole = m_stream;
    // Takes in the next part; true when this reader reads on from it.
    const auto takeNext = [&]() -> bool {
        std::unique_ptr<ReadPart> &partPtr = parts[taken++];
        ReadPart &part = *partPtr;
        if (part.empty && !part.failed) {
            resumeAt = part.to;
            resumeLines = lineBase;
            partPtr.reset();
            return false;
        }
        if (part.failed || !part.reader) {
            resumeAt = part.from;
            resumeLines = lineBase;
            return true;
        }
        Reader &r = *part.reader;
        PartCheckpoint upTo = r.m_checkpoint;
        // After the trailer: the warnings of records that follow it are this
        // reader's to give.
        if (m_sawTrailer && (!r.m_partRecords.empty() || !r.m_report.IsEmpty()))
            upTo = PartCheckpoint();
        AbsorbPart(part, upTo, lineBase);
        if (GedcomStepHooked())
            GedcomStepMark(QStringLiteral("part %1 taken in").arg(part.index).toUtf8().constData());
        if (!m_report.KeepsText())
            shared.reportFullAfter.store(std::min(shared.reportFullAfter.load(), part.index));
        const bool stopped = r.m_partStopped || upTo.offset < part.to - part.from;
        resumeAt = part.from + upTo.offset;
        resumeLines = lineBase + upTo.linesBefore;
        lineBase += upTo.linesBefore;
        // What is left of the part (records read past its checkpoint) goes now.
        partPtr.reset();
        return stopped;
    };

    {
        // While the parts are read this thread makes and frees nodes only
        // through pools of its own (the shared pools take no lock).
        CNodePoolScope pools;
        std::vector<std::thread> workers;
        // The parts are read on the kept threads of the walks (made ahead
        // while the header was read), else on threads made for the read.
        std::shared_ptr<RecordChunks::RunPool::Batch> readers;
        struct Joiner
        {
            std::vector<std::thread> &workers;
            std::shared_ptr<RecordChunks::RunPool::Batch> &readers;
            PartShared &shared;
            ~Joiner()
            {
                if (std::uncaught_exceptions() > 0)
                    shared.cancel.store(true);
                shared.go.store(true, std::memory_order_release);
                shared.go.notify_all();
                for (std::thread &t : workers)
                    if (t.joinable())
                        t.join();
                if (readers) {
                    readers->Work();   // runs no kept thread took: nothing left to read by now
                    readers->Wait();
                }
            }
        } joiner{workers, readers, shared};
        RecordChunks::WarmRunPool();
        const size_t count = std::min(parts.size(), size_t(threads));
        const int kept = RecordChunks::RunPool::Get().Threads();
        shared.go.store(true, std::memory_order_release);
        if (kept > 0) {
            readers = std::make_shared<RecordChunks::RunPool::Batch>();
            readers->runs = int(std::min(count, size_t(kept))) + 1;
            readers->run = [&parts, &shared, this](int) { ReadParts(&parts, &shared, this); };
            RecordChunks::RunPool::Get().Post(readers);
        } else {
            for (size_t i = 0; i < count; ++i) {
                try {
                    workers.emplace_back(ReadParts, &parts, &shared, this);
                } catch (const std::system_error &) {
                    break;
                }
            }
            shared.go.notify_all();
        }
        GedcomStepMark("workers started");
        if (workers.empty() && !readers)
            ReadParts(&parts, &shared, this);
        std::unique_lock<std::mutex> lock(shared.lock);
        for (bool first = true; shared.finishedParts < parts.size(); first = false) {
            while (!resume && taken < parts.size() && parts[taken]->finished && !shared.cancel.load()) {
                lock.unlock();
                if (takeNext()) {
                    resume = true;
                    shared.abandon.store(true);
                }
                // Taking in a run of finished parts takes a while on a large
                // file: a Cancel is heard between them.
                if (m_progress && m_progress->IsCancelled())
                    shared.cancel.store(true);
                lock.lock();
            }
            if (shared.finishedParts == parts.size())
                break;
            if (!first)
                shared.finished.wait_for(lock, std::chrono::milliseconds(50));
            // The kept threads all busy with other walks: this thread reads.
            if (!first && readers && shared.next.load() == 0 && readers->next.load() < readers->runs) {
                lock.unlock();
                readers->Work();
                lock.lock();
                continue;
            }
            if (m_progress && shared.finishedParts < parts.size()) {
                lock.unlock();
                m_progress->SetProgress(start + shared.bytesDone.load(), size);
                if (m_progress->IsCancelled())
                    shared.cancel.store(true);
                lock.lock();
            }
        }
    }
    for (const auto &part : parts) {
        if (part && part->outOfMemory)
            throw std::bad_alloc();
    }
    if (shared.cancel.load())
        throw CancelLoad();
    if (resume) {
        // Parts read ahead of the one that stopped, not needed now: their
        // records are freed before this reader reads the same lines again
        // (no thread's pool is open now: into the shared pools, whose free
        // room the rest of the read fills).
        for (size_t i = taken; i < parts.size(); ++i) {
            if (parts[i] && parts[i]->reader)
                parts[i]->reader->FreePartRecords();
        }
    }
    GedcomStepMark("parts read");
    while (!resume && taken < parts.size()) {
        if (m_progress && m_progress->IsCancelled())
            throw CancelLoad();
        resume = takeNext();
    }
    GedcomStepMark("last parts taken in");
    if (resume) {
        m_stream->seekByteLine(resumeAt, resumeLines);
        m_linesSinceProgress = 0;
    } else {
        m_stream->seekByteLine(size, lineBase);
    }
    return true;
}

void Reader::AbsorbPart(ReadPart &part, const PartCheckpoint &upTo, qint64 lineBase)
{
    Reader &r = *part.reader;
    m_stream->takeProblems(part.stream, upTo.problems, lineBase);
    const std::vector<CLoadReport::Entry> &entries = r.m_report.Entries();
    size_t next = 0;
    const auto registerUpTo = [&](size_t message) {
        for (; next < upTo.records && r.m_partRecords[next].message <= message; ++next) {
            // A part of a large file holds tens of thousands of records, and
            // on a busy machine this thread gets a small share of a core
            // beside the readers: a Cancel is heard inside a part too. The
            // records taken in so far are in the tree (which a cancelled load
            // drops); the others are still the part's, freed with it.
            if ((next & 4095) == 4095 && m_progress && m_progress->IsCancelled())
                throw CancelLoad();
            const PartRecord &pr = r.m_partRecords[next];
            pr.record->Unlink();
            m_roots[pr.kind]->LinkChildAfter(pr.record, m_tails[pr.kind]);
            m_tails[pr.kind] = pr.record;
            if (!m_target)
                m_listed[pr.kind].push_back(pr.record);
            RegisterRecord(pr.record, pr.kind, QStringView(pr.xref, pr.xrefLength),
                           QStringView(pr.xref + pr.xrefLength, pr.tagLength), pr.line + lineBase);
        }
    };
    qint64 beyond[3] = {upTo.counted[0], upTo.counted[1], upTo.counted[2]};
    for (size_t i = 0; i < upTo.messages; ++i) {
        registerUpTo(i);
        const CLoadReport::Entry &e = entries[i];
        m_report.Add(e.line > 0 ? e.line + lineBase : e.line, e.severity, e.text);
        --beyond[int(e.severity)];
    }
    // The part's entries past its room, only counted there, and the messages
    // of the records after them: the part's room is this report's, which the
    // part's kept entries have filled, so their order no longer matters.
    registerUpTo(std::numeric_limits<size_t>::max());
    for (int s = 0; s < 3; ++s)
        m_report.AddCounted(CLoadReport::Severity(s), beyond[s]);
    // The links and their texts stay where they are until they are resolved.
    m_partLinks.push_back(PartLinks{std::move(r.m_links), upTo.links, lineBase, std::move(r.m_xrefTexts)});
    for (size_t i = 0; i < upTo.words && m_wordSplits.size() < 1000; ++i)
        m_wordSplits.insert(r.m_wordOrder[i]);
    m_result.embeddedMedia = m_result.embeddedMedia || part.result.embeddedMedia;
    m_result.blobs = m_result.blobs || part.result.blobs;
    m_result.placeMaps = m_result.placeMaps || part.result.placeMaps;
    if (upTo.sawTrailer)
        m_sawTrailer = true;
    if (upTo.offset > 0)
        ++m_result.partsRead;
}

QString Reader::Shorten(QStringView text) const
{
    if (text.size() <= 120)
        return text.toString();
    return text.left(117).toString() + QStringLiteral("...");
}

bool Reader::SetUpRoots()
{
    if (m_target) {
        CSchema *schema = GetDataTreeSchema();
        if (!schema)
            return false;
        for (int k = 0; k < kKinds; ++k) {
            if (!m_target->roots[k]) {
                CTypeNode *type = schema->RecordType(k);
                if (!type)
                    continue;
                auto *root = new CDataNode(type);
                root->SetFlag(kNodeListRoot);
                m_target->roots[k] = root;
            }
            m_roots[k] = m_target->roots[k];
        }
    } else {
        for (int k = 0; k < kKinds; ++k)
            m_roots[k] = CDataNode::GetRecordRoot(k);
    }
    bool any = false;
    for (int k = 0; k < kKinds; ++k) {
        if (!m_roots[k] || !m_roots[k]->GetFieldType())
            continue;
        any = true;
        m_kindByTag.emplace_back(m_roots[k]->GetFieldType()->Tag(), k);
        m_tails[k] = m_roots[k]->GetLastChild();
        for (CDataNode *r = m_roots[k]->GetFirstChild(); r; r = r->GetNextSibling()) {
            const int id = static_cast<CRecordNode *>(r)->GetRecordId();
            if (id > 0)
                m_usedIds[k].Insert(id);
        }
    }
    return any;
}

void Reader::CheckCancel()
{
    if (m_part) {
        const qint64 at = m_stream->bytePosition();
        m_part->bytesDone.fetch_add(at - m_bytesReported, std::memory_order_relaxed);
        m_bytesReported = at;
        if (m_part->cancel.load(std::memory_order_relaxed) || m_part->abandon.load(std::memory_order_relaxed))
            throw CancelLoad();
        return;
    }
    if (!m_progress)
        return;
    m_progress->SetProgress(m_stream->bytePosition(), m_stream->byteSize());
    if (m_progress->IsCancelled())
        throw CancelLoad();
}

TypeCache *Reader::CacheFor(const CTypeNode *type)
{
    auto it = m_caches.find(type);
    if (it != m_caches.end())
        return it->second;
    m_cacheStore.emplace_back();
    TypeCache *cache = &m_cacheStore.back();
    m_caches.emplace(type, cache);
    return cache;
}

TagEntry *Reader::Lookup(TypeCache *cache, const CTypeNode *parentType, QStringView tag)
{
    for (TagEntry &e : cache->entries)
        if (SameTag(e.tag, tag))
            return &e;
    TagEntry e;
    e.tag = tag.toString();
    bool ascii = true;
    for (QChar c : tag)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        e.tag8 = e.tag.toLatin1();
        e.key8 = TagKey(e.tag8);
    }
    if (parentType) {
        e.type = parentType->FindChildByTag(e.tag);
        // Pedigree words outside GEDCOM's own four are written under the
        // extension tag "_PEDI"; both tags are the one pedigree field.
        if (!e.type && e.tag == QLatin1String("_PEDI"))
            e.type = parentType->FindChildByTag(QStringLiteral("PEDI"));
        // A custom attribute is written "_ATTR" with its TYPE line under an
        // individual too, whose general attribute is "FACT".
        if (!e.type && e.tag == QLatin1String("_ATTR") && parentType->TypeId() == TypeId::INDI) {
            e.type = parentType->FindChildById(TypeId::FACT);
            e.attrTag = e.type != nullptr;
        }
        // An inline twin carries one extra character in the schema ("NOTE2"):
        // the file's tag finds the pointer form, whose twin is the inline form.
        if (e.type && e.type->TwinForm() == 1)
            e.inlineTwin = e.type->InlineTwin();
    }
    cache->entries.push_back(std::move(e));
    return &cache->entries.back();
}

TagEntry *Reader::Lookup(TypeCache *cache, const CTypeNode *parentType, QByteArrayView tag, quint64 key)
{
    if (key) {
        for (TagEntry &e : cache->entries)
            if (e.key8 == key)
                return &e;
        return Lookup(cache, parentType, QStringView(QString::fromLatin1(tag)));
    }
    for (TagEntry &e : cache->entries)
        if (e.tag8.size() == tag.size() && std::memcmp(e.tag8.constData(), tag.data(), size_t(tag.size())) == 0)
            return &e;
    return Lookup(cache, parentType, QStringView(QString::fromLatin1(tag)));
}

// The class of a field type, found once: the registered data class, else the
// general node of its value kind (as NodeFactory::CreateForType chooses).
void Reader::KnowClass(TypeCache *cache, const CTypeNode *type)
{
    MakeInfo &mi = cache->make;
    if (mi.known)
        return;
    mi.known = true;
    mi.fn = NodeFactory::Lookup(type->DataClassName());
    if (!mi.fn) {
        switch (type->ValueType()) {
        case kVtRecord:
            mi.fn = &NewRecordNode;
            break;
        case kVtComplex:
        case kVtNone:
            mi.fn = &NewComplexNode;
            break;
        default:
            mi.fn = &NewPlainTextNode;
            break;
        }
    }
    std::unique_ptr<CDataNode> probe(mi.fn());
    if (!probe) {
        mi.fn = nullptr;
        return;
    }
    mi.plainText = dynamic_cast<CPlainTextNode *>(probe.get()) != nullptr;
    mi.readerLink = dynamic_cast<CGedcomReaderLink *>(probe.get()) != nullptr;
    mi.linkClass = probe->IsLinkType();
    const std::type_info &made = typeid(*probe);
    // The shared-value and age nodes keep the text as the plain text node does.
    const bool plainKept = made == typeid(CPlainTextNode) || made == typeid(CAtomNode) || made == typeid(CPlaceNode)
                           || made == typeid(CAtomPlaceRNode) || made == typeid(CAddressNode)
                           || made == typeid(CAgeNode);
    mi.directText = plainKept ? 1 : made == typeid(CEditNode) ? 2 : 0;
    mi.checked = made == typeid(CDateNode) ? 1 : made == typeid(CNameNode) ? 2 : 0;
}

// QChar::isLetterOrNumber, with ASCII answered without the Unicode tables
// (it is asked for the end of every value of another program's file).
inline bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    return c.isLetterOrNumber();
}

// The record kind a type's pointers go to, found once per type.
int LinkKindOf(MakeInfo &mi, const CTypeNode *type)
{
    if (!mi.linkKindKnown) {
        mi.linkKindKnown = true;
        const CTypeNode *target = type->LinkTarget();
        mi.linkKind = target ? target->GetRecordKind() : -1;
    }
    return mi.linkKind;
}

CDataNode *Reader::MakeNode(const CTypeNode *type, TypeCache *cache, const GedcomLine &line, bool pointer)
{
    KnowClass(cache, type);
    const MakeInfo &mi = cache->make;
    const bool bytes = line.has(GedcomLine::Undecoded);
    CDataNode *node = nullptr;
    if (pointer) {
        bool own = true;
        if (mi.fn && mi.linkClass) {
            node = mi.fn();
            node->SetFieldType(type);
            own = mi.readerLink;
        } else {
            node = new CGedcomReaderLink(type);
        }
        // Resolved once every record is read.
        const int kind = LinkKindOf(cache->make, type);
        if (bytes) {
            const QByteArrayView xref = line.value8.sliced(1, line.value8.size() - 2);
            quintptr text = PackXref(xref);
            if (!text)
                text = quintptr(m_xrefTexts.Add(QLatin1StringView(xref)));
            m_links.push_back(PendingLink{node, text, line.number, int(xref.size()), qint8(kind), own});
            return node;
        }
        const QStringView xref = line.value.mid(1, line.value.size() - 2);
        quintptr text = PackXref(xref);
        if (!text)
            text = quintptr(m_xrefTexts.Add(xref));
        m_links.push_back(PendingLink{node, text, line.number, int(xref.size()), qint8(kind), own});
        return node;
    }
    const bool noValue = bytes ? line.value8.isEmpty() : line.value.isEmpty();
    bool plain = mi.plainText;
    if (!mi.fn || mi.readerLink) {
        node = noValue && mi.fn ? mi.fn() : new CPlainTextNode;
        plain = dynamic_cast<CPlainTextNode *>(node) != nullptr;
    } else {
        node = mi.fn();
    }
    node->SetFieldType(type);
    if (noValue)
        return node;
    if (mi.directText && mi.fn && !mi.readerLink) {
        // The common case, in this program's files and in others': a text
        // field takes the value as it is, straight from the line (from its
        // bytes when it was read as bytes: stored one byte a character).
        if (bytes) {
            if (mi.directText == 1)
                static_cast<CPlainTextNode *>(node)->AssignGedcomBytes(line.value8);
            else
                static_cast<CEditNode *>(node)->AssignGedcomBytes(line.value8);
            if (m_options.foreignFile)
                NoteLastWord(line.value8, node);
            return node;
        }
        if (mi.directText == 1)
            static_cast<CPlainTextNode *>(node)->AssignGedcomView(line.value);
        else
            static_cast<CEditNode *>(node)->AssignGedcomView(line.value);
        if (m_options.foreignFile)
            NoteLastWord(line.value, node);
        return node;
    }
    // A line read as bytes: its value (only it) is widened for the value
    // class, in a buffer that keeps its room.
    QStringView lineValue = line.value;
    if (bytes) {
        m_wideValue.resize(line.value8.size());
        char16_t *w = reinterpret_cast<char16_t *>(m_wideValue.data());
        for (qsizetype i = 0; i < line.value8.size(); ++i)
            w[i] = char16_t(uchar(line.value8[i]));
        lineValue = m_wideValue;
    }
    // A plain text collapses its "@@"; any other class reads the line as it
    // is, from the view where it can (a date makes no string of it).
    QString collapsed = plain ? CollapseAts(lineValue) : QString();
    QStringView value = plain ? QStringView(collapsed) : lineValue;
    bool keptAsText = false;
    if (!(plain ? node->SetFromGedcomValue(collapsed) : node->SetFromGedcomView(value))) {
        keptAsText = true;
        // The field's class holds no such value (a fact written "1 BIRT Y", a
        // text on a link field): keep the text in a plain text node of the type.
        delete node;
        auto *text = new CPlainTextNode(type);
        collapsed = CollapseAts(lineValue);
        value = collapsed;
        text->SetFromGedcomValue(collapsed);
        node = text;
        m_report.Note(line.number, QStringLiteral("The value of %1 is kept as text: %2")
                                       .arg(ReportTag(type), Shorten(lineValue)));
    }
    if (m_options.foreignFile)
        NoteLastWord(value, node);
    // A date or name class's node, unless the value was kept as text (the
    // class of a checked type is never the plain text node).
    if (mi.checked && !keptAsText && node->GetFieldType() == type && !plain) {
        CheckValue();
        m_checkNode = node;
        m_checkKind = mi.checked;
        m_checkLine = line.number;
        // Another program's period or range that runs backwards is kept in
        // its own words (its continuation lines, if any, are read later).
        // A date read leniently ("1322?") is named in the report with its text.
        m_checkLenient = false;
        // An ISO date (2000-05-20) the grammar keeps as a phrase, not one
        // written as a phrase "(2000-05-20)": read as the day it names.
        m_checkIso = mi.checked == 1 && static_cast<const CDateNode *>(node)->GetKind() == CDateValue::KindPhrase &&
                     !IsoDateAsGedcom(value).isEmpty();
        if (m_options.foreignFile && mi.checked == 1) {
            const auto *date = static_cast<const CDateNode *>(node);
            if (date->RunsBackwards()) {
                m_checkText = value.toString();
            } else if (CDateValue::LastGedcomReadWasLenient()) {
                m_checkText = value.toString();
                m_checkLenient = true;
            } else if (date->GetKind() == CDateValue::KindPhrase && !m_checkIso) {
                m_checkText = value.toString();   // ended as a phrase
            }
        }
    }
    return node;
}

void Reader::NoteLastWord(QStringView text, CDataNode *node)
{
    // Only the letters and digits at its end can make a word with the next
    // line; "@@" collapsed or not, the same ones (an "@" ends the run). The
    // buffer keeps its room, so no allocation per value.
    qsizetype s = text.size();
    while (s > 0 && IsWordChar(text[s - 1]))
        --s;
    m_lastWord.truncate(0);
    if (s < text.size())
        m_lastWord.append(text.mid(s));
    m_lastWordNode = node;
}

void Reader::NoteLastWord(QByteArrayView text, CDataNode *node)
{
    qsizetype s = text.size();
    while (s > 0 && IsAsciiWordChar(text[s - 1]))
        --s;
    m_lastWord.truncate(0);
    if (s < text.size())
        m_lastWord.append(QLatin1StringView(text.sliced(s)));
    m_lastWordNode = node;
}

void Reader::CommitValues()
{
    CLoadBuffer::Commit();
    CheckValue();
}

void Reader::NotePedigreeWord(const GedcomLine &line, const CDataNode *node)
{
    const auto *pedigree = dynamic_cast<const CEnumNode *>(node);
    if (!pedigree || pedigree->GetIndex() < 0)
        return;
    const QString word = pedigree->GetStoredWord();
    // GEDCOM's own words, and the link statuses its STAT has.
    static const char *const kept[] = {"adopted", "birth", "foster", "sealing", "challenged", "disproven", "proven"};
    for (const char *k : kept)
        if (word == QLatin1String(k))
            return;
    m_report.Note(line.number, m_report.KeepsText()
                                   ? QStringLiteral("PEDI %1 under FAMC is not one of GEDCOM's words (adopted, birth, "
                                                    "foster, sealing): the relationship is written as _FREL/_MREL under "
                                                    "the family's CHIL link, which other programs read in its place")
                                         .arg(Shorten(line.value))
                                   : QString());
}

void Reader::CheckValue()
{
    CDataNode *node = m_checkNode;
    if (!node)
        return;
    m_checkNode = nullptr;
    // The tag only for a message: copying the type's text on every date and
    // name would make the threads reading parts of a file share its count.
    const auto tagOf = [node] { return ReportTag(node->GetFieldType()); };
    // Past the report's room the entries are only counted: no text is made.
    const bool text = m_report.KeepsText();
    if (m_checkKind == 1) {
        const auto *date = static_cast<const CDateNode *>(node);
        if (date->GetKind() == CDateValue::KindPhrase) {
            // This program's own file holds the phrase it was given.
            const QString *phrase = m_options.foreignFile ? date->GetPhrase() : nullptr;
            const QString why = phrase ? CDateValue::ImpossibleDayOfGedcomText(*phrase) : QString();
            const QString iso = m_checkIso && date->GetPhrase() ? IsoDateAsGedcom(*date->GetPhrase()) : QString();
            if (!iso.isEmpty()) {
                // An ISO date (2000-05-20) names one day: read as that date.
                const QString written = *date->GetPhrase();
                static_cast<CDateNode *>(node)->SetFromGedcomValue(iso);
                m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 is an ISO date: read as %3")
                                                      .arg(tagOf(), Shorten(written), iso)
                                               : QString());
            } else if (!why.isEmpty())
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 names a day its calendar does not have (%3): "
                                                                 "kept as written, as a date phrase")
                                                      .arg(tagOf(), Shorten(*phrase), why)
                                               : QString());
            // Another program's date that no date rule reads (not written as
            // a phrase in parentheses): kept in its words, which sort, count
            // no age and show in no date column, so the report lists it.
            else if (phrase && !m_checkText.trimmed().startsWith(u'('))
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 is not a date Lindorel can read: kept as "
                                                                 "written, as a date phrase")
                                                      .arg(tagOf(), Shorten(*phrase))
                                               : QString());
        } else if (date->RunsBackwards()) {
            // Written as a date, other programs would read another span (FROM
            // 18 TO 26 B.C. is A.D. 18 to 26 B.C.): another program's file
            // keeps its words, as a date phrase; this program's own file
            // keeps the date the user let stand.
            if (m_options.foreignFile) {
                const QString written = m_checkText.isEmpty() ? date->ToGedcom() : m_checkText;
                QString phrase = written;
                phrase.replace(QLatin1String("@@"), QLatin1String("@"));
                phrase.replace(QLatin1Char('@'), QLatin1String("@@"));
                static_cast<CDateNode *>(node)->SetFromGedcomValue(u'(' + phrase + u')');
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 runs backwards (its second date is earlier "
                                                                 "than its first): kept as written, as a date phrase")
                                                      .arg(tagOf(), Shorten(written))
                                               : QString());
            }
        } else if (m_options.foreignFile) {
            // A Gregorian day no month has stays the date read (Validate
            // lists it); the report says so.
            QString why;
            for (const DTDate *d : {&date->GetFirstDate(), date->GetSecondDate()}) {
                if (date->IsDated() && d && !d->empty && d->calendar == 0 && !d->IsPossibleDay(&why))
                    break;
                why.clear();
            }
            if (!why.isEmpty())
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 names a day its calendar does not have (%3): "
                                                                 "kept as read, as a date the Validate command lists")
                                                      .arg(tagOf(), Shorten(date->ToGedcom()), why)
                                               : QString());
            else if (m_checkLenient)
                m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 is not written as GEDCOM writes dates: read "
                                                                 "as %3")
                                                      .arg(tagOf(), Shorten(m_checkText), date->ToGedcom())
                                               : QString());
        }
        m_checkLenient = false;
        m_checkIso = false;
        m_checkText.clear();
    } else if (m_checkKind == 2) {
        const QString value = static_cast<const CNameNode *>(node)->GetValue();
        if (CNameNode::HasUnsplitSlashes(value))
            m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 has more slashes than a surname needs: kept as "
                                                             "written")
                                                  .arg(tagOf(), Shorten(value))
                                           : QString());
    }
}

void Reader::Append(OpenNode &parent, CDataNode *node, qint64 line)
{
    CDataNode *last = parent.lastChild;
    // Fields go in file order while the file keeps the schema's order (the
    // usual case, constant time); otherwise at their place by rank.
    if (last && last->GetParent() == parent.node && last->GetSortRank() <= node->GetSortRank())
        parent.node->LinkChildAfter(node, last);
    else if (!last && !parent.node->GetFirstChild())
        parent.node->LinkChildAfter(node, nullptr);
    else
        parent.node->InsertChild(node, nullptr, true);
    // A place whose name stands on a line of its own ("0 @P1@ _PLAC" then
    // "1 TEXT ..."): the writer keeps that form.
    if (parent.node == m_record && m_recordKind == kPlaceKind && !m_recordLineValue &&
        node->GetTypeId() == TypeId::TEXT)
        m_record->SetFlag(kNodeTextOnOwnLine);
    if (!node->GetNextSibling()) {
        parent.lastChild = node;
    } else if (!m_recordReordered && m_record && m_recordKind != kHeaderKind) {
        // A record's CHAN is the change stamp, written last wherever it
        // stands among the fields: it going before others, or a field going
        // before it (other programs, and this program's own writer, put
        // custom tags such as _UID before it), changes nothing a save writes.
        const auto isStamp = [&](const CDataNode *n) {
            return parent.node == m_record && n->GetTypeId() == TypeId::CHAN;
        };
        const CDataNode *before = node->GetNextSibling();
        while (before && isStamp(before))
            before = before->GetNextSibling();
        if (!before || isStamp(node))
            return;
        // A save writes the fields in the order they now have: the report
        // says so, once per record.
        m_recordReordered = true;
        const CTypeNode *moved = node->GetFieldType();
        const CTypeNode *after = before->GetFieldType();
        // Past the report's room only counted: no text made (a file can
        // hold hundreds of thousands of these).
        m_report.Note(line, m_report.KeepsText()
                                ? QStringLiteral("%1: %2 is put before %3, in the order this program keeps the fields")
                                      .arg(m_recordName, ReportTag(moved), ReportTag(after))
                                : QString());
    }
}

// A field with very many continuation lines: once its text is long, its load
// buffer gets room for the rest in one step (counted from the bytes ahead),
// instead of growing again and again, each time copying what it holds. Short
// texts, the usual case, never count.
void Reader::SizeLoadBuffer(CDataNode *target, const GedcomLine &line, qsizetype valueSize)
{
    constexpr qsizetype kSizeFrom = 32 * 1024;
    if (target == m_sizedNode)
        return;
    QString *text = CLoadBuffer::Find(target);
    if (!text || text->size() < kSizeFrom)
        return;
    m_sizedNode = target;
    const qint64 ahead = m_stream->continuationBytesAhead(line.level, qint64(1) << 29);
    if (ahead > 0)
        text->reserve(text->size() + valueSize + 1 + qsizetype(ahead));
}

void Reader::Continue(CDataNode *target, const GedcomLine &line, int kind)
{
    QString value = line.value.toString();
    if (dynamic_cast<CPlainTextNode *>(target))
        value = CollapseAts(value);
    if (m_options.foreignFile && kind == 1 && target == m_lastWordNode && !m_lastWord.isEmpty() &&
        !value.isEmpty() && !m_readingRest && value.front().isLetterOrNumber()) {
        // A CONC between two letters or digits may have cut a word, or lost
        // the blank between two words: the sample shows the cut as a hyphen
        // ("sente-nce", "the-animal").
        if (m_wordSplits.size() < 1000) {
            qsizetype e = 0;
            while (e < value.size() && value[e].isLetterOrNumber())
                ++e;
            const QString split = m_lastWord + u'-' + value.left(e);
            if (!m_part)
                m_wordSplits.insert(split);
            else if (!m_wordSplits.contains(split)) {
                m_wordSplits.insert(split);
                m_wordOrder.push_back(split);
            }
        }
        // The user said the writer cut at blanks and dropped them: put the blank back.
        if (m_options.repairWordWrap)
            value.prepend(u' ');
    }
    SizeLoadBuffer(target, line, value.size());
    if (target->AppendContinuation(value, kind)) {
        if (m_options.foreignFile)
            NoteLastWord(value, target);
        return;
    }
    // The field takes no continuation: keep the line as a field of its own.
    if (StopPart())
        return;
    const CTypeNode *type = target->GetFieldType();
    CTypeNode *custom = type ? type->AddCustomTagType(line.tag.toString()) : nullptr;
    if (!custom) {
        m_report.Error(line.number, QStringLiteral("A continuation line could not be kept: %1").arg(Shorten(line.raw)));
        return;
    }
    auto *node = new CPlainTextNode(custom);
    node->SetFromGedcomValue(CollapseAts(line.value));
    target->InsertChild(node, nullptr, true);
    m_report.Warn(line.number, QStringLiteral("%1 under %2 is kept as a field of its own")
                                   .arg(line.tag.toString(), ReportTag(type)));
}

void Reader::HandleUnleveledLine(const GedcomLine &line)
{
    const QStringView text = line.raw.trimmed();
    if (text.isEmpty())
        return;
    // Control characters mean binary junk, not a wrapped line of text: such a
    // line is not merged into a value (the report keeps its text).
    bool junk = false;
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFFFD)
            junk = true;
    if (junk && !m_inUnknown) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
        return;
    }
    CDataNode *target = nullptr;
    if (!m_inUnknown && m_record && !m_stack.empty() && m_skipBelow < 0) {
        target = m_stack.back().node;
        if (target == m_record && m_recordText)
            target = m_recordText;
    }
    if (m_inUnknown) {
        m_unknownText += line.raw.toString() + u'\n';
        m_report.Warn(line.number, QStringLiteral("A line without a level is kept in an unknown record"));
        return;
    }
    if (target && target != m_record) {
        GedcomLine copy = line;
        copy.value = text;
        copy.tag = m_options.repairWordWrap ? QStringView(u"CONC") : QStringView(u"CONT");
        if (m_options.repairWordWrap) {
            // A line that an editor wrapped: the break stood for a blank.
            QString joined = QStringLiteral(" ") + text.toString();
            if (dynamic_cast<CPlainTextNode *>(target))
                joined = CollapseAts(joined);
            if (target->AppendContinuation(joined, 1)) {
                m_report.Note(line.number, QStringLiteral("Word-wrapped line joined to the line before"));
                return;
            }
        } else if (target->AppendContinuation(dynamic_cast<CPlainTextNode *>(target) ? CollapseAts(text)
                                                                                   : text.toString(),
                                              2)) {
            m_report.Warn(line.number,
                          QStringLiteral("A line without a level is kept as a new line of the field before it"));
            return;
        }
    }
    m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
}

// Where the value of the line just handled went, when it went anywhere: the
// open field (a continuation's field), a record's own text, an unknown record.
CDataNode *Reader::CutLineTarget() const
{
    if (m_inUnknown || !m_record || m_skipBelow >= 0 || m_stack.empty())
        return nullptr;
    const OpenNode &top = m_stack.back();
    if (top.kind != OpenKind::Normal && top.kind != OpenKind::Continuation)
        return nullptr;
    if (top.node == m_record && m_recordText)
        return m_recordText;
    return top.node;
}

// The rest of a line longer than the stream's part length: joined to the
// value its first part went to, as a CONC line would be (no separator).
void Reader::HandleLineRest(const GedcomLine &line)
{
    if (!m_cutKept)
        return;   // the line's first part was not read; reported with it
    if (m_inUnknown) {
        m_unknownText.chop(1);   // the line end written after the first part
        m_unknownText += line.raw.toString() + u'\n';
        return;
    }
    CDataNode *target = m_cutTarget;
    if (!target)
        return;
    GedcomLine part = line;
    part.tag = u"CONC";
    part.value = line.raw;
    m_readingRest = true;
    if (target == m_record) {
        CommitValues();
        if (!m_record->AppendContinuation(line.raw.toString(), 1)) {
            m_report.Error(line.number,
                           QStringLiteral("The rest of a long record line is not read: %1").arg(Shorten(line.raw)));
            m_cutKept = false;
        }
    } else {
        Continue(target, part, 1);
    }
    m_readingRest = false;
}

void Reader::FinishRecord()
{
    if (m_inUnknown) {
        m_unknownRecords.append(m_unknownText);
        m_inUnknown = false;
        m_unknownText.clear();
    }
    if (m_record) {
        if (m_changeDate.isValid()) {
            m_record->SetChangeSecs(ChangeSecs(m_changeDate, m_changeTime.isValid() ? m_changeTime : QTime(0, 0)));
            // A change date without a time is written back without one.
            if (!m_changeTime.isValid())
                m_record->SetFlag(kNodeStampWithoutTime);
        }
        if (m_changeField && !m_changeField->GetFirstChild() && m_record->HasChangeTime()) {
            // The change time stands for the CHAN block.
            m_changeField->Unlink();
            delete m_changeField;
        }
        if (m_recordKind == kHeaderKind && !m_headerDone)
            m_headerDone = true;
        // A note's text goes into its field as soon as the record ends, on
        // the thread that read it (the passes after the read find it there).
        if (m_recordKind == kNoteKind)
            GetGedcomRecordLoadSink().CommitLoadedText(m_record);
    }
    m_record = nullptr;
    m_recordKind = -1;
    m_recordText = nullptr;
    m_changeField = nullptr;
    m_changeDateNode = nullptr;
    m_changeDate = QDate();
    m_changeTime = QTime();
    m_stack.clear();
    m_skipBelow = -1;
}

// Local time through a zone object kept for the program (a local QDateTime
// asks the C library, which re-reads the zone file on every conversion), the
// zone asked once per local day.
qint64 Reader::ChangeSecs(QDate date, QTime time)
{
    // A zone object of this reader's own: the readers of a file's parts each
    // convert on their own thread; the days they met are shared.
    if (!m_stampClock)
        m_stampClock = std::make_unique<CLocalStampClock>(QTimeZone::systemTimeZone(), m_days);
    return m_stampClock->SecsOf(date, time);
}

void Reader::HandleRecordLine(const GedcomLine &line)
{
    CommitValues();
    FinishRecord();
    if (m_stop)
        return;
    const QStringView tag = line.tag;
    if (IsTag(tag, u"TRLR")) {
        m_sawTrailer = true;
        return;
    }
    if (m_sawTrailer)
        m_report.Warn(line.number, QStringLiteral("A record after the trailer record is read"));
    int kind = -1;
    for (const auto &[t, k] : m_kindByTag)
        if (SameTag(t, tag))
            kind = k;
    if (kind < 0) {
        // Record tags are matched without regard to case.
        for (const auto &[t, k] : m_kindByTag)
            if (tag.compare(t, Qt::CaseInsensitive) == 0)
                kind = k;
    }
    CDataNode *root = kind >= 0 ? m_roots[kind] : nullptr;
    if ((!root || kind == kHeaderKind) && StopPart())
        return;
    if (!root || (kind == kHeaderKind && root->GetFirstChild())) {
        // A record this program does not know, or a second header: kept as read.
        m_inUnknown = true;
        m_unknownText = line.raw.toString() + u'\n';
        ++m_result.unknownRecords;
        const QString key = tag.toString();
        if (kind == kHeaderKind)
            m_report.Warn(line.number, QStringLiteral("A second header record is kept as it is"));
        else if (!m_reportedUnknownRecords.contains(key)) {
            m_reportedUnknownRecords.insert(key);
            m_report.Warn(line.number, QStringLiteral("Records of the unknown kind %1 are kept as they are").arg(key));
        }
        return;
    }
    const CTypeNode *type = root->GetFieldType();
    CDataNode *made = NodeFactory::CreateForType(type);
    auto *record = dynamic_cast<CRecordNode *>(made);
    if (!record) {
        delete made;
        record = new CRecordNode(type);
    }
    if (m_part) {
        const QStringView xref = line.xref;
        const QStringView recordTag = tag.left(0xffff);
        m_partRecords.push_back(PartRecord{record, m_recordTexts.AddJoined(xref, recordTag), line.number,
                                           quint32(m_report.Entries().size()), qint32(xref.size()), qint16(kind),
                                           quint16(recordTag.size())});
    } else {
        RegisterRecord(record, kind, line.xref, tag, line.number);
    }
    root->LinkChildAfter(record, m_tails[kind]);
    m_tails[kind] = record;
    if (!m_part && !m_target)
        m_listed[kind].push_back(record);
    m_record = record;
    m_recordKind = kind;
    m_recordLineValue = !line.value.isEmpty();
    m_recordReordered = false;
    m_recordName.resize(0);
    if (!line.xref.isEmpty())
        m_recordName.append(u'@').append(line.xref).append(QLatin1String("@ "));
    m_recordName.append(tag);

    if (!line.value.isEmpty()) {
        if (!record->SetFromGedcomValue(line.value.toString())) {
            // A note's text stands on its record line.
            const CTypeNode *textType = type->FindChildById(TypeId::TEXT);
            CDataNode *text = textType ? NodeFactory::CreateForType(textType) : nullptr;
            if (text && text->SetFromGedcomValue(line.value.toString())) {
                record->LinkChildAfter(text, nullptr);
                m_recordText = text;
                if (m_options.foreignFile)
                    NoteLastWord(line.value, text);
            } else {
                delete text;
                // With "Move invalid data into note fields", a note of the record keeps it.
                if (GedcomBadDataToNotes() && AddLoadNote(record, nullptr, tag.toString(), line.value.toString()))
                    m_report.Note(line.number, QStringLiteral("The value of a %1 record is moved into a note: %2")
                                                   .arg(tag.toString(), Shorten(line.value)));
                else
                    m_report.Error(line.number, QStringLiteral("The value of a %1 record is not read: %2")
                                                    .arg(tag.toString(), Shorten(line.value)));
            }
        }
    } else {
        // An empty note still has its text field (continuation lines go there).
        const CTypeNode *textType = type->FindChildById(TypeId::TEXT);
        if (textType && textType->MinCount() >= 1
            && (qstrcmp(record->GetClassName(), "CRecordNode") == 0 || qstrcmp(record->GetClassName(), "CResNoteRec") == 0)) {
            if (CDataNode *text = NodeFactory::CreateForType(textType)) {
                record->LinkChildAfter(text, nullptr);
                m_recordText = text;
            }
        }
    }
    OpenNode open;
    open.node = record;
    open.type = type;
    open.cache = CacheFor(type);
    open.lastChild = record->GetLastChild();
    m_stack.push_back(open);
}

void Reader::RegisterRecord(CRecordNode *record, int kind, QStringView xref, QStringView tag, qint64 line)
{
    if (kind != kHeaderKind) {
        const int id = XrefNumber(xref);
        if (!xref.isEmpty() && !m_byXref[kind].Insert(xref, record)) {
            m_result.duplicateIds = true;
            m_report.Warn(line, QStringLiteral("Duplicate record id @%1@: the record is given a new id").arg(xref));
            m_needIds.push_back(record);
        } else {
            if (id > 0 && !m_options.duplicateIdMode && m_usedIds[kind].Insert(id)) {
                record->SetRecordId(id);
            } else {
                m_needIds.push_back(record);
                if (xref.isEmpty())
                    m_report.Note(line, QStringLiteral("A %1 record without id is given one").arg(tag.toString()));
            }
        }
        if (!(m_kindsMet & (1u << kind))) {
            m_kindsMet |= 1u << kind;
            m_kindOrder.push_back(kind);
        }
    } else {
        m_sawHeader = true;
    }
    ++m_result.recordCounts[kind];
}

void Reader::HandleFieldLine(const GedcomLine &line)
{
    int level = line.level;
    if (m_inUnknown) {
        m_unknownText += line.raw.toString() + u'\n';
        return;
    }
    if (!m_record) {
        if (!m_sawTrailer || !IsTag(line.tag, u"TRLR"))
            m_report.Error(line.number, QStringLiteral("Line outside any record not read: %1").arg(Shorten(line.raw)));
        return;
    }
    if (m_skipBelow >= 0) {
        if (level > m_skipBelow)
            return;
        m_skipBelow = -1;
    }
    // GEDCOM levels go up to 99; deeper nesting (damage or hostile input) is
    // kept at that depth so that no walk over the tree recurses without bound.
    if (level > kMaxLevel) {
        m_report.Warn(line.number, QStringLiteral("Level %1 is read as level %2").arg(level).arg(kMaxLevel));
        level = kMaxLevel;
    }
    if (level > int(m_stack.size())) {
        m_report.Warn(line.number, QStringLiteral("Level %1 follows level %2: read as level %3")
                                       .arg(level)
                                       .arg(m_stack.size() - 1)
                                       .arg(m_stack.size()));
        level = int(m_stack.size());
    }
    const QStringView tag = line.tag;
    const bool conc = IsTag(tag, u"CONC");
    if (conc || IsTag(tag, u"CONT")) {
        HandleContinuation(line, level, conc);
        return;
    }
    CommitValues();
    m_stack.resize(size_t(level));
    OpenNode &parent = m_stack.back();

    if (parent.kind == OpenKind::ChangeDate && IsTag(tag, u"TIME")) {
        const QTime t = ParseChangeTime(line.value);
        if (t.isValid())
            m_changeTime = t;
        else
            m_report.Warn(line.number, QStringLiteral("Change time not read: %1").arg(Shorten(line.value)));
        OpenNode open = parent;
        open.kind = OpenKind::ChangeTime;
        m_stack.push_back(open);
        return;
    }
    if (parent.kind == OpenKind::ChangeDate || parent.kind == OpenKind::ChangeTime) {
        // Lines the change time cannot hold (a time zone, a custom tag): the
        // stamp's DATE (and TIME) become fields so that they are kept below them.
        const size_t index = m_stack.size() - 1;
        if (!MakeChangeStampField(index, line)) {
            m_report.Error(line.number, QStringLiteral("Line under a change date not read: %1").arg(Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
        m_report.Warn(line.number, QStringLiteral("%1 under the change date is kept").arg(tag.toString()));
    } else if (parent.kind == OpenKind::Continuation) {
        m_report.Warn(line.number, QStringLiteral("%1 below a continuation line is kept as a field of %2")
                                       .arg(tag.toString(), ReportTag(parent.type)));
        parent.kind = OpenKind::Normal;
    } else if (parent.node == m_changeDateNode && m_changeDateNode && IsTag(tag, u"TIME") &&
               !m_changeTime.isValid()) {
        const QTime t = ParseChangeTime(line.value);
        if (t.isValid())
            m_changeTime = t;
    }
    OpenField(line, level);
}

// The CHAN field's DATE (and, below a TIME, the TIME) as fields: m_stack[index]
// is the change date's or time's entry; it becomes a normal entry.
bool Reader::MakeChangeStampField(size_t index, const GedcomLine &line)
{
    const bool time = m_stack[index].kind == OpenKind::ChangeTime;
    const size_t dateIndex = time ? index - 1 : index;
    GedcomLine made = line;
    made.value = QStringView();
    made.raw = QStringView();
    if (m_stack[dateIndex].kind == OpenKind::ChangeDate) {
        made.tag = u"DATE";
        m_stack.resize(dateIndex);
        OpenField(made, int(dateIndex));
        if (m_stack.size() != dateIndex + 1 || m_stack.back().kind != OpenKind::Normal)
            return false;
        m_changeDateNode = m_stack.back().node;
        if (!time)
            return true;
        OpenNode open;
        open.kind = OpenKind::ChangeTime;
        m_stack.push_back(open);
    }
    if (!time)
        return true;
    m_stack.resize(index);
    made.tag = u"TIME";
    const QString stamp = m_changeTime.isValid() ? m_changeTime.toString(QStringLiteral("HH:mm:ss")) : QString();
    made.value = stamp;
    OpenField(made, int(index));
    return m_stack.size() == index + 1 && m_stack.back().kind == OpenKind::Normal;
}

void Reader::HandleContinuation(const GedcomLine &line, int level, bool conc)
{
    const int kind = conc ? 1 : 2;
    // "1 NOTE text" followed by "1 CONT more": a continuation at the level of
    // its line, where the record itself takes none. Joined to the line above.
    if (level >= 1 && size_t(level) < m_stack.size() && m_stack[size_t(level)].kind == OpenKind::Normal &&
        m_record && m_stack[size_t(level) - 1].node == m_record && !m_recordText &&
        m_stack[size_t(level)].node != m_record) {
        CommitValues();
        if (!m_record->AppendContinuation(line.value.toString(), kind)) {
            m_stack.resize(size_t(level) + 1);
            OpenNode &field = m_stack.back();
            if (!m_sameLevelReported.contains(field.node)) {
                m_sameLevelReported.insert(field.node);
                m_report.Warn(line.number, QStringLiteral("%1 at the level of its line is joined to %2")
                                               .arg(line.tag.toString(),
                                                    ReportTag(field.type)));
            }
            Continue(field.node, line, kind);
            return;
        }
        m_stack.resize(size_t(level));
        OpenNode open = m_stack.back();
        open.kind = OpenKind::Continuation;
        m_stack.push_back(open);
        return;
    }
    m_stack.resize(size_t(level));
    OpenNode &parent = m_stack.back();
    if (parent.kind == OpenKind::ChangeDate || parent.kind == OpenKind::ChangeTime) {
        m_report.Error(line.number, QStringLiteral("Line under a change date not read: %1").arg(Shorten(line.raw)));
        m_skipBelow = level;
        return;
    }
    CDataNode *target = parent.node;
    if (target == m_record && m_recordText)
        target = m_recordText;
    if (target == m_record) {
        // A record class that holds its own text takes the continuation.
        CommitValues();
        if (!m_record->AppendContinuation(line.value.toString(), kind)) {
            m_report.Error(line.number,
                           QStringLiteral("A continuation of a record line is not read: %1").arg(Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
    } else {
        Continue(target, line, kind);
    }
    // Lines below a continuation belong to the field it continues.
    OpenNode open = parent;
    open.kind = OpenKind::Continuation;
    if (target != parent.node) {
        open.node = target;
        open.type = target->GetFieldType();
        open.cache = open.type ? CacheFor(open.type) : nullptr;
        open.lastChild = target->GetLastChild();
    }
    m_stack.push_back(open);
}

namespace {

// Whether a record's text field made for its record line holds no text yet.
bool RecordTextIsEmpty(const CDataNode *text)
{
    QString value;
    text->GetText(value);
    return value.isEmpty();
}

} // namespace

void Reader::OpenField(const GedcomLine &line, int level)
{
    OpenNode &parent = m_stack.back();
    const QStringView tag = line.tag;
    // The record's change stamp becomes its change time.
    if (parent.node == m_changeField && IsTag(tag, u"DATE") && !m_changeDate.isValid()) {
        const QDate d = ParseChangeDate(line.value);
        if (d.isValid()) {
            m_changeDate = d;
            OpenNode open;
            open.kind = OpenKind::ChangeDate;
            open.node = parent.node;
            m_stack.push_back(open);
            return;
        }
    }
    // A note record's text written as its own sub-field (rich-text links),
    // or a record's text field on its own line ("1 TEXT ..." of a research
    // note) while the field made for the record line is still empty: the
    // line fills that field instead of adding a second one that the writer
    // would never write.
    // A note record's text waits in the record's load buffer; its own
    // sub-fields (the rich-text marker and links) follow under "_TEXT", so
    // the text goes into its field now and they go there with it.
    if (parent.node == m_record && !m_recordText && m_recordKind == kNoteKind && IsTag(tag, u"_TEXT")) {
        GetGedcomRecordLoadSink().CommitLoadedText(m_record);
        m_recordText = m_record->FindChild(TypeId::TEXT);
    }
    const bool ownTextLine = parent.node == m_record && m_recordText && m_recordText->GetFieldType() &&
                             m_recordText->GetFieldType()->Tag() == tag && !m_recordText->GetFirstChild() &&
                             RecordTextIsEmpty(m_recordText);
    if (ownTextLine && !line.value.isEmpty()) {
        if (!m_recordText->SetFromGedcomValue(line.value.toString())) {
            m_report.Error(line.number, QStringLiteral("The value of a %1 record is not read: %2")
                                            .arg(tag.toString(), Shorten(line.value)));
            m_skipBelow = level;
            return;
        }
        if (m_options.foreignFile)
            NoteLastWord(line.value, m_recordText);
    }
    if (parent.node == m_record && m_recordText && (IsTag(tag, u"_TEXT") || ownTextLine)) {
        OpenNode open;
        open.node = m_recordText;
        open.type = m_recordText->GetFieldType();
        open.cache = CacheFor(open.type);
        open.lastChild = m_recordText->GetLastChild();
        m_stack.push_back(open);
        return;
    }

    const bool pointer = IsPointer(line.value);
    if (!pointer && TakeCustomFactType(parent, line, level))
        return;
    TagEntry *entry = Lookup(parent.cache, parent.type, tag);
    CTypeNode *type = entry->type;
    int form = 0;
    if (type && !pointer && entry->inlineTwin) {
        type = entry->inlineTwin;
        form = 1;
    }
    if ((!type || entry->customMade || type->IsCustomTag() || IsTag(tag, u"_PEDI")) && StopPart())
        return;
    if (type && type->IsCustomTag()) {
        entry->customMade = true;   // made by an earlier load: still uncategorised data
        // Every reset of the record tree hides the custom types no fact type
        // binds, custom tags among them; this file holds the tag again, and
        // the windows (the Records Window, the All tab) leave out the fields
        // of hidden types: its fields would be there, written back, but out
        // of sight. Only the whole file's reader comes here (a part stops).
        if (type->IsHidden())
            type->SetHidden(false);
    }
    if (!type || entry->customMade) {
        if (m_options.foreignFile && m_options.excludeCustomTags) {
            m_report.Note(line.number, QStringLiteral("Tag %1 left out").arg(tag.toString()));
            m_skipBelow = level;
            return;
        }
        if (!type)
            type = parent.type ? parent.type->AddCustomTagType(entry->tag) : nullptr;
        if (!type) {
            m_report.Error(line.number, QStringLiteral("Tag %1 could not be kept: %2").arg(entry->tag, Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
        if (entry->type != type) {
            entry->type = type;
            entry->childCache[0] = nullptr;
        }
        entry->customMade = true;
    }
    TypeCache *&typeCache = entry->childCache[form];
    if (!typeCache)
        typeCache = CacheFor(type);
    // The writer's own "1 _ROOT" header line is taken up after the read
    // (TakeHeaderExtensions), not kept as uncategorised data, and an old
    // header's "1 TIME" gives way to the writer's time as its DATE does; its own
    // "_FREL"/"_MREL" lines under CHIL become the children's pedigree.
    if (entry->customMade && !entry->reported &&
        !(parent.type && parent.type->Tag() == QLatin1String("HEAD") &&
          (entry->tag == QLatin1String("_ROOT") || entry->tag == QLatin1String("TIME"))) &&
        !(!m_options.foreignFile && parent.type && parent.type->TypeId() == TypeId::CHIL &&
          (entry->tag == QLatin1String("_FREL") || entry->tag == QLatin1String("_MREL")))) {
        entry->reported = true;
        m_report.Note(line.number, QStringLiteral("Tag %1 under %2 is kept as uncategorised data")
                                       .arg(entry->tag, ReportTag(parent.type)));
    }
    if (type->TypeId() == TypeId::OBJEInline)
        m_result.embeddedMedia = true;
    else if (type->TypeId() == TypeId::BLOB)
        m_result.blobs = true;

    CDataNode *node = MakeNode(type, typeCache, line, pointer);
    TypeCache *nodeCache = typeCache;
    if (!node) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
        m_skipBelow = level;
        return;
    }
    if (entry->attrTag)
        node->SetFlag(kNodeAttrTag);
    // A pedigree word the list does not hold, read under the extension tag,
    // stays under that tag: "PEDI" allows only GEDCOM's own words.
    if (IsTag(tag, u"_PEDI") && !IsTag(GedcomTagView(type), u"_PEDI") && dynamic_cast<CPlainTextNode *>(node) &&
        parent.type) {
        if (CTypeNode *custom = parent.type->AddCustomTagType(QStringLiteral("_PEDI"))) {
            node->SetFieldType(custom);
            type = custom;
            nodeCache = CacheFor(custom);
        }
    }
    Append(parent, node, line.number);
    if (m_options.foreignFile && type->TypeId() == TypeId::PEDI && parent.type &&
        parent.type->TypeId() == TypeId::FAMC)
        NotePedigreeWord(line, node);
    if (type->TypeId() == TypeId::CHAN && parent.node == m_record && !m_changeField)
        m_changeField = node;
    else if (type->TypeId() == TypeId::MAP)
        m_result.placeMaps = true;
    OpenNode open;
    open.node = node;
    open.type = type;
    open.cache = nodeCache;
    m_stack.push_back(open);
}

namespace {

bool IsGeneralFactId(int id)
{
    return id == TypeId::EVEN || id == TypeId::FACT || id == TypeId::FamGenericAttr;
}

// The custom fact type a general fact's TYPE text names, when it is one whose
// facts show (a custom type left without its definition is hidden: its facts
// stay general facts); null otherwise.
CTypeNode *NamedCustomFactType(CSchema *schema, bool individual, int generalId, const QString &text)
{
    const QString name = text.trimmed();
    if (!schema || name.isEmpty())
        return nullptr;
    CTypeNode *custom = CTypeNode::FindFactType(individual, generalId == TypeId::EVEN, name, false, schema);
    return custom && custom->IsCustomFact() && !custom->IsHidden() ? custom : nullptr;
}

} // namespace

bool Reader::TakeCustomFactType(OpenNode &parent, const GedcomLine &line, int level)
{
    if (level != 2 || !m_record || parent.node == m_record || !parent.node || !parent.type ||
        !IsTag(line.tag, u"TYPE"))
        return false;
    const int id = parent.type->TypeId();
    if (!IsGeneralFactId(id))
        return false;
    const int recordId = m_record->GetTypeId();
    if (recordId != TypeId::INDI && recordId != TypeId::FAM)
        return false;
    CTypeNode *custom =
        NamedCustomFactType(GetDataTreeSchema(), recordId == TypeId::INDI, id, line.value.toString());
    if (!custom)
        return false;
    parent.node->SetFieldType(custom);
    parent.type = custom;
    parent.cache = CacheFor(custom);
    m_skipBelow = level;   // continuation lines of the name go with it
    return true;
}

void Reader::ReadLines()
{
    GedcomLine line;
    if (m_replay) {
        for (const SavedLine &saved : *m_replay) {
            if (m_stop)
                break;
            saved.ToLine(line);
            HandleLine(line);
            NoteCutLine(line);
        }
    }
    while (!m_stop && m_stream->readLine(line)) {
        if (line.has(GedcomLine::Undecoded)) {
            if (line.level == 0 && !m_splitTried && !m_recording && m_headerDone &&
                (m_headerAsked || !m_options.onHeader) && !m_options.versionProbe && ReadRestInParts(line))
                continue;
            if (!m_recording && ReadByteLine(line))
                continue;
            m_stream->decodeLine(line);
        }
        if (m_recording)
            m_saved.emplace_back(line);
        HandleLine(line);
        NoteCutLine(line);
    }
    CommitValues();
    FinishRecord();
    // A file with nothing after its header: asked at its end. A file with
    // no record at all is not asked (it does not load).
    if (!m_stop && m_options.onHeader && !m_headerAsked &&
        (m_result.recordCount() > 0 || m_result.unknownRecords > 0)) {
        ReadHeaderInfo();
        AskHeader();
    }
    m_result.lineCount = m_stream->lineNumber();
}

// The common field line of a file read as bytes (ASCII, below a record's
// ordinary field, a tag the schema knows there, no continuation), read
// straight from its bytes as HandleFieldLine and OpenField would read it.
// False, with nothing done, for any other line: it is decoded and read by
// HandleLine.
bool Reader::ReadByteLine(const GedcomLine &line)
{
    if (line.flags != GedcomLine::Undecoded || m_linesSinceProgress + 1 >= 8192)
        return false;
    const int level = line.level;
    if (level < 1 || level > kMaxLevel || level > int(m_stack.size()) || m_inUnknown || !m_record ||
        m_skipBelow >= 0)
        return false;
    const QByteArrayView tag = line.tag8;
    const quint64 key = TagKey(tag);
    if (key == kTagKeyConc || key == kTagKeyCont || key == kTagKeyPedi)
        return false;
    OpenNode &parent = m_stack[size_t(level) - 1];
    if (parent.kind != OpenKind::Normal || !parent.cache || parent.node == m_changeField ||
        (m_changeDateNode && parent.node == m_changeDateNode) || (parent.node == m_record && m_recordText))
        return false;
    if (level == 2 && parent.type && tag == QByteArrayView("TYPE") &&
        (parent.type->TypeId() == TypeId::EVEN || parent.type->TypeId() == TypeId::FACT ||
         parent.type->TypeId() == TypeId::FamGenericAttr))
        return false;   // may name a custom fact type (TakeCustomFactType)
    const bool pointer = IsPointerBytes(line.value8);
    TagEntry *entry = Lookup(parent.cache, parent.type, tag, key);
    CTypeNode *type = entry->type;
    if (!type || entry->customMade || type->IsCustomTag())
        return false;
    int form = 0;
    if (!pointer && entry->inlineTwin) {
        type = entry->inlineTwin;
        form = 1;
    }
    if (type->TypeId() == TypeId::OBJEInline || type->TypeId() == TypeId::BLOB ||
        (m_options.foreignFile && type->TypeId() == TypeId::PEDI))
        return false;
    TypeCache *&typeCache = entry->childCache[form];
    if (!typeCache)
        typeCache = CacheFor(type);

    ++m_linesSinceProgress;
    m_cutKept = false;
    m_cutTarget = nullptr;
    CommitValues();
    m_stack.resize(size_t(level));
    CDataNode *node = MakeNode(type, typeCache, line, pointer);
    if (!node) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(QString::fromLatin1(line.raw8))));
        m_skipBelow = level;
        return true;
    }
    if (entry->attrTag)
        node->SetFlag(kNodeAttrTag);
    OpenNode &at = m_stack.back();
    Append(at, node, line.number);
    if (type->TypeId() == TypeId::CHAN && at.node == m_record && !m_changeField)
        m_changeField = node;
    else if (type->TypeId() == TypeId::MAP)
        m_result.placeMaps = true;
    OpenNode open;
    open.node = node;
    open.type = type;
    open.cache = typeCache;
    m_stack.push_back(open);
    return true;
}

void Reader::HandleLine(const GedcomLine &line)
{
    if (++m_linesSinceProgress >= 8192) {
        m_linesSinceProgress = 0;
        CheckCancel();
    }
    if ((line.has(GedcomLine::Rest) || line.has(GedcomLine::Cut) || line.level < 0) && StopPart())
        return;
    if (line.has(GedcomLine::Rest)) {
        HandleLineRest(line);
        return;
    }
    m_cutKept = false;
    m_cutTarget = nullptr;
    if (line.has(GedcomLine::Cut)) {
        if (line.level < 0) {
            // Junk without a level (binary data): only its start is reported.
            m_report.Error(line.number, QStringLiteral("Line too long: cut after %1 characters").arg(line.raw.size()));
            HandleUnleveledLine(line);
            return;
        }
        m_report.Warn(line.number,
                      QStringLiteral("Line longer than %1 characters: read in parts").arg(line.raw.size()));
    }
    if (line.level < 0) {
        HandleUnleveledLine(line);
        return;
    }
    if (line.tag.isEmpty()) {
        m_report.Error(line.number, QStringLiteral("Line without tag not read: %1").arg(Shorten(line.raw)));
        return;
    }
    if (line.level != 0) {
        HandleFieldLine(line);
        return;
    }
    const bool headerWasOpen = m_recordKind == kHeaderKind;
    HandleRecordLine(line);
    // The header is read once the record after it begins (or the file's
    // first record, when it has no header).
    const bool asking = m_options.onHeader && !m_headerAsked;
    if ((m_options.versionProbe || asking) && (headerWasOpen || !m_sawHeader)) {
        ReadHeaderInfo();
        if (asking)
            AskHeader();
        if (!m_stop && m_options.versionProbe && m_result.versionClass != 1) {
            m_result.probeStopped = true;
            m_stop = true;
        }
    }
}

void Reader::AskHeader()
{
    m_headerAsked = true;
    m_recording = false;
    GedcomReadOptions chosen = m_options;
    if (!m_options.onHeader(m_result, chosen)) {
        m_result.probeStopped = true;
        m_result.headerRefused = true;
        m_stop = true;
        std::vector<SavedLine>().swap(m_saved);
        return;
    }
    chosen.onHeader = nullptr;
    const GedcomReadOptions &o = m_options;
    const bool alike = chosen.forImport == o.forImport && chosen.versionProbe == o.versionProbe &&
                       chosen.repairWordWrap == o.repairWordWrap && chosen.foreignFile == o.foreignFile &&
                       chosen.duplicateIdMode == o.duplicateIdMode && chosen.excludeCustomTags == o.excludeCustomTags;
    if (alike) {
        // The lines read so far read the same way: go on.
        m_options.reportFolder = chosen.reportFolder;
        m_options.writeReport = chosen.writeReport;
        std::vector<SavedLine>().swap(m_saved);
        return;
    }
    // The lines so far are read again with the new options (ReadFromStream),
    // then the rest of the stream.
    m_restart = true;
    m_restartOptions = std::move(chosen);
    m_result.probeStopped = true;
    m_stop = true;
}

// What only the linking needed goes before the passes run (they build
// indexes of their own over the whole tree).
void Reader::FreeLinkState()
{
    // Everything here is the reader's own heap (no node, no text of the
    // tree): a large read's (the parts' link lists, the id indexes, some tens
    // of megabytes in blocks the system takes back one call each) is freed
    // on a thread of its own while the passes run.
    struct State
    {
        LinkList links;
        TextArena xrefTexts;
        std::vector<PartLinks> partLinks;
        QSet<QString> reportedMissing;
        XrefIndex byXref[kKinds];
        IdSet usedIds[kKinds];
        std::vector<CRecordNode *> needIds;
        QSet<const CDataNode *> sameLevelReported;
    };
    auto state = std::make_unique<State>();
    state->links = std::move(m_links);
    m_links = LinkList();
    state->xrefTexts = std::move(m_xrefTexts);
    m_xrefTexts = TextArena();
    state->partLinks.swap(m_partLinks);
    std::vector<PartLinks>().swap(m_partLinks);
    state->reportedMissing.swap(m_reportedMissing);
    for (int k = 0; k < kKinds; ++k) {
        state->byXref[k] = std::move(m_byXref[k]);
        m_byXref[k] = XrefIndex();
        state->usedIds[k] = std::move(m_usedIds[k]);
        m_usedIds[k] = IdSet();
    }
    state->needIds.swap(m_needIds);
    std::vector<CRecordNode *>().swap(m_needIds);
    state->sameLevelReported.swap(m_sameLevelReported);
    if (m_result.partsRead > 0 && !m_freeing.joinable()) {
        try {
            m_freeing = std::thread([state = std::move(state)]() mutable { state.reset(); });
            return;
        } catch (const std::system_error &) {
        }
    }
    state.reset();
}

void Reader::AssignIds()
{
    int next[kKinds] = {};
    for (int k = 0; k < kKinds; ++k)
        next[k] = m_usedIds[k].Highest() + 1;
    for (CRecordNode *record : m_needIds) {
        int k = -1;
        for (int i = 0; i < kKinds; ++i)
            if (record->GetParent() == m_roots[i])
                k = i;
        if (k < 0)
            continue;
        // The next free number above the highest of the kind.
        const int id = next[k]++;
        m_usedIds[k].Insert(id);
        record->SetRecordId(id);
    }
}

void Reader::ResolveLinks()
{
    // In the file's order: the links read here before the parts, the parts'
    // (each part's lists go as soon as its links are resolved), the links
    // read here after them.
    struct Segment
    {
        const LinkList *links;
        size_t from;
        size_t to;
        qint64 lineBase;
    };
    std::vector<Segment> segments;
    const size_t before = std::min(m_linksBeforeParts, m_links.size());
    segments.push_back(Segment{&m_links, 0, before, 0});
    for (const PartLinks &part : m_partLinks)
        segments.push_back(Segment{&part.links, 0, part.count, part.lineBase});
    segments.push_back(Segment{&m_links, before, m_links.size(), 0});
    size_t total = 0;
    for (const Segment &seg : segments)
        total += seg.to - seg.from;

    // Links found at once whose targets keep no list of them are resolved on
    // several threads first (their counts on the targets add up alike in any
    // order); the rest follow here in the file's order, with the messages.
    // Segment and first link of each block the threads take, and the links
    // of each block they left (places within the block), in the file's order.
    std::vector<std::pair<size_t, size_t>> blocks;
    std::vector<std::vector<quint16>> missed;
    // Links left to the walk in order (all of them without the threads).
    size_t left = total;
    const int threads = ReadThreadCount(m_options);
    constexpr size_t kBlock = 8192;
    static_assert(kBlock <= 65536, "a link's place in its block is kept in 16 bits");
    constexpr size_t kParallelFrom = 2 * kBlock;
    if (threads > 1 && total >= kParallelFrom && !m_target) {
        for (size_t k = 0; k < segments.size(); ++k)
            for (size_t i = segments[k].from; i < segments[k].to; i += kBlock)
                blocks.emplace_back(k, i);
        missed.resize(blocks.size());
        std::atomic<size_t> next{0};
        std::atomic<size_t> notDone{0};
        std::vector<CountedTargets> counted(blocks.size());
        // This thread asks the progress between its blocks; a Cancel stops
        // every thread at its next block.
        std::atomic<bool> stop{false};
        GedcomStepMark("links: blocks listed");
        const auto work = [&](bool asks) {
            CNodePoolScope pools;
            for (size_t b; !stop.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < blocks.size();) {
                if (asks && m_progress && m_progress->IsCancelled()) {
                    stop.store(true);
                    break;
                }
                const Segment &seg = segments[blocks[b].first];
                const size_t end = std::min(seg.to, blocks[b].second + kBlock);
                for (size_t i = blocks[b].second; i < end; ++i) {
                    if (!ResolveFoundLink((*seg.links)[i], &counted[b]))
                        missed[b].push_back(quint16(i - blocks[b].second));
                }
                notDone.fetch_add(missed[b].size(), std::memory_order_relaxed);
            }
        };
        // On the kept threads of the walks side by side; the first run is
        // this thread's, which asks the progress.
        const int runs = std::max(1, std::min<int>(threads, int(blocks.size())));
        RecordChunks::ForEachRun(size_t(runs), runs, [&](int run, size_t, size_t) { work(run == 0); });
        GedcomStepMark("links: threads joined");
        if (stop.load())
            throw CancelLoad();
        for (const CountedTargets &targets : counted)
            for (const auto &[kind, id] : targets)
                CGedcomReaderLink::AddTargetCount(kind, id);
        left = notDone.load();
    }
    if (GedcomStepHooked())
        GedcomStepMark(QStringLiteral("links resolved side by side; %1 of %2 left").arg(left).arg(total).toUtf8().constData());
    // Nothing left in order (the usual case): the parts' lists go with the
    // rest of the link state.
    if (left == 0)
        return;
    size_t step = 0;
    m_lastPlacedLink = nullptr;
    if (!blocks.empty()) {
        // The links the threads left, block by block.
        for (size_t b = 0; b < blocks.size(); ++b) {
            const auto [k, first] = blocks[b];
            const Segment &seg = segments[k];
            for (const quint16 at : missed[b])
                ResolveLink((*seg.links)[first + at], seg.lineBase, ++step);
            std::vector<quint16>().swap(missed[b]);
            const bool lastOfSegment = b + 1 == blocks.size() || blocks[b + 1].first != k;
            if (lastOfSegment && k > 0 && k + 1 < segments.size())
                m_partLinks[k - 1] = PartLinks();
        }
        GedcomStepMark("links: in order");
        return;
    }
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment &seg = segments[k];
        for (size_t i = seg.from; i < seg.to; ++i)
            ResolveLink((*seg.links)[i], seg.lineBase, ++step);
        if (k > 0 && k + 1 < segments.size())
            m_partLinks[k - 1] = PartLinks();
    }
    GedcomStepMark("links: in order");
}

// A link whose target is read and keeps no list of the links to it, resolved
// as ResolveLink would (any thread, each link once); false, with nothing
// done, for any other.
CRecordNode *Reader::FindTarget(const PendingLink &l, int *kind) const
{
    // A key without a copy: the pool does not change while links resolve.
    char16_t buf[16];
    const QStringView key = LinkXref(l, buf);
    if (l.kind >= 0 && l.kind < kKinds) {
        *kind = l.kind;
        return m_byXref[l.kind].Find(key);
    }
    CRecordNode *target = nullptr;
    *kind = -1;
    for (int k = 0; k < kKinds && !target; ++k) {
        target = m_byXref[k].Find(key);
        *kind = k;
    }
    return target;
}

bool Reader::ResolveFoundLink(const PendingLink &l, CountedTargets *counted) const
{
    int kind = -1;
    CRecordNode *target = FindTarget(l, &kind);
    if (!target || target->GetRecordId() <= 0)
        return false;
    if (l.own) {
        // The link's count on its target waits for the caller.
        auto *own = static_cast<CGedcomReaderLink *>(l.node);
        if (!own->SetTargetUncounted(kind, target->GetRecordId()))
            return false;
        counted->emplace_back(kind, target->GetRecordId());
        return true;
    }
    auto *assoc = AsAssocNode(l.node);
    if (assoc && assoc->TargetListsLink())
        return false;
    if (GetGedcomLinkSink().SetLinkTarget(l.node, target))
        return true;
    if (assoc) {
        assoc->AssignTarget(target);
        return true;
    }
    l.node->SetFromGedcomValue(u'@' + CGedcomReaderLink::XrefOf(target) + u'@');
    return true;
}

CDataNode *Reader::SiblingBeforeLink(CDataNode *node) const
{
    CDataNode *parent = node->GetParent();
    if (m_lastPlacedLink && m_lastPlacedLink->GetParent() == parent)
        for (CDataNode *n = m_lastPlacedLink; n; n = n->GetNextSibling())
            if (n->GetNextSibling() == node)
                return n;
    return node->GetPrevSibling();
}

void Reader::ResolveLink(const PendingLink &l, qint64 lineBase, size_t step)
{
    CGedcomLinkSink &linkSink = GetGedcomLinkSink();
    {
        PollCancel(step);
        struct
        {
            CDataNode *node;
            QString xref;
            qint64 line;
        } link{l.node, QString(), l.line + lineBase};
        int kind = -1;
        CRecordNode *target = FindTarget(l, &kind);
        if (!target) {
            char16_t buf[16];
            link.xref = LinkXref(l, buf).toString();
        }
        auto *own = l.own ? static_cast<CGedcomReaderLink *>(link.node) : nullptr;
        if (!target) {
            if (!own) {
                // A link class holds records, not texts: the pointer to a record
                // the file lacks is kept in a reader link put in its place.
                own = new CGedcomReaderLink(link.node->GetFieldType());
                CDataNode *parent = link.node->GetParent();
                CDataNode *before = SiblingBeforeLink(link.node);
                parent->LinkChildAfter(own, link.node);
                CDataNode *lastMoved = nullptr;
                while (CDataNode *child = link.node->GetFirstChild()) {
                    child->Unlink();   // the first child: nothing to walk
                    own->LinkChildAfter(child, lastMoved);
                    lastMoved = child;
                }
                CDataTree::UnlinkAfter(link.node, before);
                delete link.node;
                m_lastPlacedLink = own;
            }
            own->SetUnresolved(link.xref);
            if (!m_reportedMissing.contains(link.xref)) {
                m_reportedMissing.insert(link.xref);
                m_report.Warn(link.line, QStringLiteral("Pointer to a missing record @%1@ is kept").arg(link.xref));
            }
            return;
        }
        if (own) {
            own->SetTarget(kind, target->GetRecordId());
            if (m_target) {
                // A second tree's records are not in the open tree's id maps:
                // the link keeps the text the writer would give it.
                own->SetUnresolved(CGedcomReaderLink::XrefOf(target));
            }
        } else if (linkSink.SetLinkTarget(link.node, target)) {
        } else if (auto *assoc = AsAssocNode(link.node)) {
            assoc->AssignTarget(target);
        } else {
            link.node->SetFromGedcomValue(u'@' + CGedcomReaderLink::XrefOf(target) + u'@');
        }
    }
}

// Records kept as read (kinds this program does not know) may point to
// records whose ids the load changed ("@SRC7@" read as source 7, written
// "@S7@"): their pointers are rewritten to the ids the writer gives.
void Reader::RewriteKeptPointers()
{
    for (QString &text : m_unknownRecords) {
        QString out;
        qsizetype copied = 0;
        // The record's own cross-reference on its first line stays.
        qsizetype from = 0;
        if (text.startsWith(QLatin1String("0 @"))) {
            const qsizetype end = text.indexOf(u'@', 3);
            from = end < 0 ? text.size() : end + 1;
        }
        for (qsizetype p = text.indexOf(u'@', from); p >= 0 && p + 1 < text.size(); p = text.indexOf(u'@', p)) {
            if (text[p + 1] == u'@' || text[p + 1] == u'#') {   // a doubled "@" or a calendar escape
                p += 2;
                continue;
            }
            qsizetype e = p + 1;
            while (e < text.size() && text[e] != u'@' && text[e] != u'\n' && text[e] != u' ')
                ++e;
            if (e >= text.size() || text[e] != u'@') {
                p = e;
                continue;
            }
            const QString key = text.mid(p + 1, e - p - 1);
            CRecordNode *target = nullptr;
            for (int k = 0; k < kKinds && !target; ++k)
                target = m_byXref[k].Find(key);
            if (target) {
                const QString now = CGedcomReaderLink::XrefOf(target);
                if (!now.isEmpty() && now != key) {
                    if (!m_reportedRewrites.contains(key)) {
                        m_reportedRewrites.insert(key);
                        m_report.Note(0, QStringLiteral("Pointer @%1@ in a record kept as it is now reads @%2@")
                                             .arg(key, now));
                    }
                    out += QStringView(text).mid(copied, p + 1 - copied);
                    out += now;
                    copied = e;
                }
            }
            p = e + 1;
        }
        if (copied > 0) {
            out += QStringView(text).mid(copied);
            text = out;
        }
    }
}

void Reader::ReadHeaderInfo()
{
    CDataNode *root = m_roots[kHeaderKind];
    CDataNode *header = root ? root->GetFirstChild() : nullptr;
    if (!header) {
        m_result.versionClass = 4;
        return;
    }
    QString text;
    if (CDataNode *sour = header->FindChildByTag(QStringLiteral("SOUR"))) {
        sour->GetDisplayText(text, 0);
        m_result.headerSource = text.trimmed();
        if (CDataNode *vers = sour->FindChildByTag(QStringLiteral("VERS"))) {
            vers->GetDisplayText(text, 0);
            m_result.headerVersion = text.trimmed();
        }
    }
    if (CDataNode *file = header->FindChild(TypeId::FILE)) {
        file->GetDisplayText(text, 0);
        m_result.headerFile = text;
    }
    m_result.versionClass = GedcomVersionClass(m_result.headerSource, m_result.headerVersion);
}

// The header lines the writer makes from tree-wide state: "1 _ROOT" (the root
// individual) and "2 _VAR VUL" under the source (the header variant flag).
void Reader::TakeHeaderExtensions()
{
    CDataNode *root = m_roots[kHeaderKind];
    CDataNode *header = root ? root->GetFirstChild() : nullptr;
    if (!header)
        return;
    if (CDataNode *node = header->FindChildByTag(QStringLiteral("_ROOT"))) {
        CRecordNode *target = node->GetLinkedRecord();
        if (target && target->GetRecordKind() == 0 && !node->GetFirstChild()) {
            CDataTree::SetRootIndividualRaw(target);
            node->Unlink();
            delete node;
        }
    }
    if (CDataNode *sour = header->FindChild(TypeId::SOUR)) {
        if (CDataNode *var = sour->FindChildByTag(QStringLiteral("_VAR"))) {
            QString text;
            var->GetDisplayText(text, 0);
            if (text == QLatin1String("VUL") && !var->GetFirstChild()) {
                GetDataTreeFlags().headerVariant = true;
                var->Unlink();
                delete var;
            }
        }
    }
}

// Families looked at side by side between two looks at Cancel.
constexpr size_t kRepairScanBlock = 1 << 15;

void Reader::PollCancel(size_t step)
{
    if (m_progress && step % GedcomLoadContext::kPollEvery == 0 && m_progress->IsCancelled())
        throw CancelLoad();
}

void Reader::RunRepairsAndPasses()
{
    CGedcomLinkSink &linkSink = GetGedcomLinkSink();
    CGedcomRecordLoadSink &recordSink = GetGedcomRecordLoadSink();
    // The lists as read stand for the tree's lists in the passes below (a
    // list a pass changes is walked again).
    if (!m_target) {
        for (int k = 0; k < kKinds; ++k)
            RecordChunks::KeepRecordList(k, std::move(m_listed[k]));
    }
    size_t step = 0;
    if (CDataNode *fams = m_roots[kFamilyKind]) {
        const std::vector<CDataNode *> &families = RecordChunks::ListRecords({fams});
        // Nearly every family needs none of the repairs: runs of families
        // are looked at side by side, and the repairs made in order on the
        // others.
        std::vector<quint8> may(families.size(), 1);
        // In blocks, with a look at Cancel between them: the runs side by
        // side do not ask.
        for (size_t from = 0; from < families.size(); from += kRepairScanBlock) {
            const size_t count = std::min(kRepairScanBlock, families.size() - from);
            RecordChunks::ForEachRun(count, RecordChunks::RunsFor(count), [&](int, size_t begin, size_t end) {
                for (size_t i = from + begin; i < from + end; ++i)
                    may[i] = linkSink.MayRepairFamily(static_cast<CRecordNode *>(families[i]));
            });
            if (m_progress && m_progress->IsCancelled())
                throw CancelLoad();
        }
        for (size_t i = 0; i < families.size(); ++i) {
            PollCancel(++step);
            if (!may[i])
                continue;
            auto *fam = static_cast<CRecordNode *>(families[i]);
            // A family of more than two partners keeps two before the
            // repairs below look at its partners.
            linkSink.LimitPartners(fam, m_target != nullptr, &m_report);
            // This program writes the relationships under CHIL itself: only
            // another program's tags are worth a line.
            if (linkSink.ConvertChildRelationshipTags(fam) && m_options.foreignFile)
                m_report.Note(0, QStringLiteral("Family @F%1@: child relationship tags converted").arg(fam->GetRecordId()));
            QStringList roleChanges;
            if (linkSink.FixPartnerRolesBySex(fam, &roleChanges))
                m_report.Note(0, QStringLiteral("Family @F%1@: partner roles set by sex: %2")
                                     .arg(fam->GetRecordId())
                                     .arg(roleChanges.join(QStringLiteral("; "))));
        }
    }
    GedcomStepMark("family repairs");
    // Note records keep their text in a load buffer until the whole record is
    // read (each is committed when it ends; this commits what is left).
    if (m_roots[kNoteKind]) {
        for (CDataNode *n = m_roots[kNoteKind]->GetFirstChild(); n; n = n->GetNextSibling()) {
            PollCancel(++step);
            recordSink.CommitLoadedText(static_cast<CRecordNode *>(n));
        }
    }
    // Embedded data split over continuation records is joined.
    // A merge deletes the continuation records of its chain, wherever they
    // stand in the list (before the record or after it), but never the record
    // itself: the walk takes the next record only after the merge, so it never
    // reaches one that is gone (a list taken beforehand held freed records).
    if (m_roots[kMediaKind]) {
        for (CDataNode *n = m_roots[kMediaKind]->GetFirstChild(); n; n = n->GetNextSibling()) {
            PollCancel(++step);
            recordSink.MergeChainedBlobs(static_cast<CRecordNode *>(n));
        }
    }
    if (!m_target)
        GetGedcomFileLoadSink().ReadNamedListsFromHeader();
    GedcomStepMark("notes and media");

    std::vector<LoadPassEntry> passes = LoadPasses();
    std::stable_sort(passes.begin(), passes.end(),
                     [](const LoadPassEntry &a, const LoadPassEntry &b) { return a.pass.order < b.pass.order; });
    GedcomLoadContext context;
    context.roots = m_roots;
    context.secondTree = m_target != nullptr;
    context.options = &m_options;
    context.result = &m_result;
    context.report = &m_report;
    context.progress = m_progress;
    // Passes that only read go side by side on a large tree; the shared-value
    // lists of the open tree are filled beside the last of them.
    size_t records = 0;
    for (int k = 0; k < kKinds; ++k)
        records += size_t(std::max(0, m_result.recordCounts[k]));
    const bool sideBySide = RecordChunks::RunsFor(records) > 1;
    for (size_t i = 0; i < passes.size();) {
        size_t end = i;
        while (sideBySide && end < passes.size() && passes[end].pass.readsOnly)
            ++end;
        const bool lists = !m_target && end == passes.size();
        if (end - i + (lists ? 1 : 0) >= 2) {
            RunPassesSideBySide(passes, i, end, lists, context);
            i = end;
            continue;
        }
        const LoadPassEntry &p = passes[i++];
        if (!p.pass.run)
            continue;
        if (m_progress && !p.pass.name.isEmpty())
            m_progress->SetProgressText(p.pass.name);
        p.pass.run(context);
        if (context.cancelled || (m_progress && m_progress->IsCancelled()))
            throw CancelLoad();
        if (GedcomStepHooked())
            GedcomStepMark(QStringLiteral("pass %1 %2").arg(p.pass.order).arg(p.pass.name).toUtf8().constData());
    }
}

void Reader::RunPassesSideBySide(const std::vector<LoadPassEntry> &passes, size_t begin, size_t end,
                                 bool sharedLists, const GedcomLoadContext &base)
{
    // Each pass on a thread of its own with a report of its own, appended
    // here in the order of the passes; this thread keeps the progress.
    struct Job
    {
        const GedcomLoadPass *pass = nullptr;   // null: the shared-value lists
        CLoadReport report;
        GedcomLoadContext context;
        std::exception_ptr error;
    };
    std::atomic<bool> stop{false};
    std::deque<Job> jobs;
    for (size_t i = begin; i < end; ++i) {
        if (!passes[i].pass.run)
            continue;
        Job &job = jobs.emplace_back();
        job.pass = &passes[i].pass;
        if (m_progress && !job.pass->name.isEmpty() && jobs.size() == 1)
            m_progress->SetProgressText(job.pass->name);
    }
    if (sharedLists)
        jobs.emplace_back();
    std::mutex lock;
    std::condition_variable done;
    size_t left = jobs.size();
    std::vector<std::thread> threads;
    const auto runJob = [&](Job &job) {
        try {
            if (job.pass)
                job.pass->run(job.context);
            else
                FillAtomLists(&stop);
            if (GedcomStepHooked())
                GedcomStepMark(job.pass ? QStringLiteral("  beside: pass %1 %2").arg(job.pass->order).arg(job.pass->name).toUtf8().constData()
                                        : "  beside: shared-value lists");
        } catch (...) {
            job.error = std::current_exception();
            stop.store(true);
        }
        std::lock_guard<std::mutex> guard(lock);
        --left;
        done.notify_all();
    };
    for (Job &job : jobs) {
        // Copied only now: the report's limit follows the entries made so far.
        job.report = m_report.Continuation();
        job.context = base;
        job.context.report = &job.report;
        job.context.progress = nullptr;
        job.context.cancelFlag = &stop;
        job.context.pollCountdown = 0;
    }
    try {
        for (Job &job : jobs)
            threads.emplace_back(runJob, std::ref(job));
    } catch (const std::system_error &) {
        // No thread to be had: the jobs without one run here, in order.
        for (size_t i = threads.size(); i < jobs.size(); ++i)
            runJob(jobs[i]);
    } catch (...) {
        stop.store(true);
        for (std::thread &t : threads)
            t.join();
        throw;
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        while (left > 0) {
            done.wait_for(guard, std::chrono::milliseconds(50));
            if (m_progress && left > 0) {
                guard.unlock();
                if (m_progress->IsCancelled())
                    stop.store(true);
                guard.lock();
            }
        }
    }
    for (std::thread &t : threads)
        t.join();
    for (Job &job : jobs)
        if (job.error)
            std::rethrow_exception(job.error);
    for (const Job &job : jobs)
        if (job.context.cancelled)
            throw CancelLoad();
    if (stop.load() || (m_progress && m_progress->IsCancelled()))
        throw CancelLoad();
    for (const Job &job : jobs)
        if (job.pass)
            m_report.Append(job.report);
    if (sharedLists)
        t_sharedListsFilled = true;
}

void Reader::EmptyData()
{
    if (m_target) {
        for (int k = 0; k < kKinds; ++k)
            if (m_target->roots[k])
                m_target->roots[k]->DeleteAllChildren();
        m_target->unknownRecords.clear();
    } else if (m_result.cancelled) {
        // The user waits on Cancel: what was read is let go of now and
        // freed from the event loop afterwards.
        DropRecordTree();
    } else {
        ClearRecordTree();
    }
    m_unknownRecords.clear();
    for (int &c : m_result.recordCounts)
        c = 0;
}

int Reader::Run(GedcomStream &stream, const QString &path)
{
    m_stream = &stream;
    DataTreeFlags &flags = GetDataTreeFlags();
    const bool oldTracking = flags.changeTracking;
    const bool oldSuspended = RecordIdCounters::IsSuspended();
    flags.changeTracking = false;
    flags.inRecordMedia = false;
    RecordIdCounters::SetSuspended(true);
    WordSplitStore().clear();
    RegisterGedcomReaderClasses();
    if (!m_target) {
        EnsureResetHook();
        ClearRecordTree();
        flags.headerVariant = false;
    }
    // What the load and its repairs set (a partner's sex, a role, a merged
    // link) is part of the file as loaded, listed in the load report: no
    // undo step, nothing for the document to call modified.
    const CUndoPause noUndo;
    m_result.charsetName = gedcomCharsetName(stream.charset());
    if (stream.charset() == GedcomCharset::Cp437 || stream.charset() == GedcomCharset::MacRoman)
        m_report.Note(0, QStringLiteral("Characters read in the file's character set %1 (%2)")
                             .arg(m_result.charsetName,
                                  stream.charset() == GedcomCharset::Cp437 ? QStringLiteral("code page 437")
                                                                           : QStringLiteral("Mac OS Roman")));
    bool fatal = false;
    if (!SetUpRoots()) {
        m_result.errorText = QStringLiteral("The record tree is not ready.");
        fatal = true;
    }
    if (m_progress)
        m_progress->SetProgressText(QStringLiteral("Reading file..."));
    try {
        if (!fatal) {
            {
                // Continuation lines gather in a buffer per field, put into
                // the field once its lines end.
                CLoadBuffer::Batch batch;
                // About one node per line and a short text for most: the pools
                // take room for the whole file at once (what stays untouched
                // costs nothing).
                ReserveNodePool(quint64(stream.byteSize()) * 3, quint64(stream.byteSize()) * 2);
                ReadLines();
            }
            if (!m_result.probeStopped) {
                if (m_progress)
                    m_progress->SetProgressText(QStringLiteral("Linking records..."));
                GedcomStepMark("lines read");
                AssignIds();
                ResolveLinks();
                GedcomStepMark("links resolved");
                RewriteKeptPointers();
                if (!m_target)
                    TakeHeaderExtensions();
                if (!m_target)
                    for (int k = 0; k < kKinds; ++k)
                        RecordIdCounters::SetHighest(k, m_usedIds[k].Highest());
                FreeLinkState();
                GedcomStepMark("link state freed");
            }
            ReadHeaderInfo();
            if (!m_target)
                HeaderInfo() = GedcomHeaderInfo{m_result.headerSource, m_result.headerVersion};
            if (!m_result.probeStopped) {
                if (m_progress)
                    m_progress->SetProgressText(QStringLiteral("Checking records..."));
                RunRepairsAndPasses();
            }
        }
    } catch (const CancelLoad &) {
        m_result.cancelled = true;
        fatal = true;
        m_result.errorText = QStringLiteral("Loading was cancelled.");
    } catch (const std::bad_alloc &) {
        fatal = true;
        m_result.errorText = QStringLiteral("Not enough memory to load the file.");
    }

    // Problems the stream found on its own (bytes, NULs, a missing final line end).
    for (const GedcomProblem &p : stream.problems()) {
        if (p.kind == GedcomProblem::Kind::NoLevel || p.kind == GedcomProblem::Kind::LineCut ||
            p.kind == GedcomProblem::Kind::NoTag)
            continue;   // reported by the reader with what it did about them
        m_report.Warn(p.line, p.message());
    }

    if (fatal) {
        EmptyData();
        t_sharedListsFilled = false;
        m_result.status = 4;
    } else if (m_result.probeStopped) {
        EmptyData();
        t_sharedListsFilled = false;
        m_result.status = 0;
    } else {
        int records = m_result.recordCount();
        if (records == 0 && m_result.unknownRecords == 0) {
            m_result.status = 1;
            if (m_result.lineCount > 0)
                m_report.Error(0, QStringLiteral("No GEDCOM records were found."));
        } else if (m_report.CountOf(CLoadReport::Severity::Error) > 0) {
            m_result.status = 3;
        } else if (!m_sawTrailer) {
            m_result.status = 2;
        } else {
            m_result.status = 0;
        }
        if (!m_sawTrailer && m_result.status != 1)
            m_report.Warn(0, QStringLiteral("The file has no trailer record (it may have been cut off)."));
        if (m_result.duplicateIds && !m_options.duplicateIdMode)
            m_result.reReadRequest = true;
    }

    if (m_target) {
        m_target->unknownRecords = m_unknownRecords;
    } else {
        UnknownRecordStore() = m_unknownRecords;
        KindOrderStore() = fatal ? std::vector<int>() : m_kindOrder;
    }
    if (m_options.foreignFile)
        WordSplitStore() = QStringList(m_wordSplits.begin(), m_wordSplits.end());

    m_result.problemCount = m_report.Count();
    // A cancelled load leaves nothing behind, no report either.
    GedcomStepMark("passes");
    if (!m_report.IsEmpty() && !m_result.probeStopped && !m_result.cancelled && m_options.writeReport) {
        m_result.reportPath = m_report.WriteFile(path, m_options.reportFolder);
    }
    GedcomStepMark("report written");
    if (!m_result.probeStopped && !m_result.headerFile.isEmpty() && !m_target) {
        if (m_result.versionClass <= 2 && GetGedcomFileLoadSink().CheckFileMoved(path))
            m_result.oldMediaLinks = m_result.versionClass == 2;
    }

    RecordIdCounters::SetSuspended(oldSuspended);
    flags.changeTracking = oldTracking;
    return 0;
}

int ReadFromStream(GedcomStream &stream, const QString &path, const GedcomReadOptions &options,
                   GedcomReadResult *result, IGedcomProgress *progress, GedcomRootSet *target)
{
    // A value longer than the stream's buffer limit is read in parts, all kept.
    stream.setKeepLineRest(true);
    if (options.linePartLength > 0)
        stream.setHardLineLimit(options.linePartLength);
    GedcomReadResult local;
    GedcomReadResult &r = result ? *result : local;
    r = GedcomReadResult();
    GedcomReadOptions again;
    std::vector<SavedLine> lines;
    {
        Reader reader(options, r, progress, target);
        const int cause = reader.Run(stream, path);
        if (!reader.TakeRestart(&again, &lines))
            return cause;
    }
    // The header changed the options: what was read so far (the header and
    // the line after it) is read again with them, then the rest of the file.
    r = GedcomReadResult();
    Reader reader(again, r, progress, target, &lines);
    return reader.Run(stream, path);
}

} // namespace

namespace {

// Whether a general fact's TYPE text can name a custom fact type that shows
// (NamedCustomFactType finds one only in these maps).
bool HasShownCustomFactType(CSchema *schema, bool individual)
{
    if (!schema)
        return false;
    for (const bool event : {true, false}) {
        for (const CTypeNode *type : std::as_const(schema->FactMap(individual, event)))
            if (type && type->IsCustomFact() && !type->IsHidden())
                return true;
    }
    return false;
}

} // namespace

int AdoptCustomFactTypes()
{
    CSchema *schema = GetDataTreeSchema();
    int adopted = 0;
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Family}) {
        // Without such a type no fact can take one: the walk over every
        // record's facts (a million nodes in a large file) is spared.
        if (!HasShownCustomFactType(schema, kind == RecordKind::Individual))
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(int(kind));
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
            for (CDataNode *fact = record->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
                if (!IsGeneralFactId(fact->GetTypeId()))
                    continue;
                CDataNode *named = fact->FindChild(TypeId::TYPE);
                if (!named || named->GetFirstChild())
                    continue;
                QString text;
                named->GetText(text);
                CTypeNode *custom =
                    NamedCustomFactType(schema, kind == RecordKind::Individual, fact->GetTypeId(), text);
                if (!custom)
                    continue;
                fact->SetFieldType(custom);
                named->Unlink();
                delete named;
                ++adopted;
            }
        }
    }
    return adopted;
}

int GedcomReadResult::recordCount() const
{
    int n = 0;
    for (int c : recordCounts)
        n += c;
    return n;
}

GedcomRootSet::~GedcomRootSet()
{
    FreeSecondTree(*this, true);
}

void FreeSecondTree(GedcomRootSet &set, bool keep)
{
    Q_UNUSED(keep);
    DataTreeFlags &flags = GetDataTreeFlags();
    const bool old = flags.changeTracking;
    flags.changeTracking = false;
    for (CDataNode *&root : set.roots) {
        delete root;
        root = nullptr;
    }
    set.unknownRecords.clear();
    flags.changeTracking = old;
}

namespace {

class CNoGedcomLinks final : public CGedcomLinkSink
{
public:
    bool SetLinkTarget(CDataNode *, CRecordNode *) override { return false; }
    bool ConvertChildRelationshipTags(CRecordNode *) override { return false; }
    bool FixPartnerRolesBySex(CRecordNode *, QStringList *) override { return false; }
};
CNoGedcomLinks g_noGedcomLinks;
CGedcomLinkSink *g_gedcomLinkSink = &g_noGedcomLinks;   // not owned

class CDirectRecordLoad final : public CGedcomRecordLoadSink
{
public:
    void CommitLoadedText(CRecordNode *note) override
    {
        if (auto *n = dynamic_cast<CNoteRec *>(note))
            n->CommitLoadedText();
    }
    int MergeChainedBlobs(CRecordNode *media) override
    {
        if (auto *obj = dynamic_cast<CObjRec *>(media); obj && obj->GetBlobField())
            obj->MergeChainedBlobs(obj->GetParent());
        return 0;
    }
};
CDirectRecordLoad g_directRecordLoad;
CGedcomRecordLoadSink *g_gedcomRecordLoadSink = &g_directRecordLoad;   // not owned

class CNoGedcomFileLoad final : public CGedcomFileLoadSink
{
public:
    void ReadNamedListsFromHeader() override {}
    bool CheckFileMoved(const QString &) override { return false; }
};
CNoGedcomFileLoad g_noGedcomFileLoad;
CGedcomFileLoadSink *g_gedcomFileLoadSink = &g_noGedcomFileLoad;   // not owned

} // namespace

void SetGedcomLinkSink(CGedcomLinkSink *sink)
{
    g_gedcomLinkSink = sink ? sink : &g_noGedcomLinks;
}

CGedcomLinkSink &GetGedcomLinkSink()
{
    return *g_gedcomLinkSink;
}

void SetGedcomRecordLoadSink(CGedcomRecordLoadSink *sink)
{
    g_gedcomRecordLoadSink = sink ? sink : &g_directRecordLoad;
}

CGedcomRecordLoadSink &GetGedcomRecordLoadSink()
{
    return *g_gedcomRecordLoadSink;
}

void SetGedcomFileLoadSink(CGedcomFileLoadSink *sink)
{
    g_gedcomFileLoadSink = sink ? sink : &g_noGedcomFileLoad;
}

CGedcomFileLoadSink &GetGedcomFileLoadSink()
{
    return *g_gedcomFileLoadSink;
}

bool GedcomLoadContext::Cancelled()
{
    if (cancelFlag && cancelFlag->load(std::memory_order_relaxed))
        cancelled = true;
    if (cancelled || !progress)
        return cancelled;
    if (--pollCountdown > 0)
        return false;
    pollCountdown = kPollEvery;
    cancelled = progress->IsCancelled();
    return cancelled;
}

namespace {
std::atomic<GedcomStepHook> g_stepHook{nullptr};
} // namespace

void SetGedcomStepHook(GedcomStepHook hook)
{
    g_stepHook.store(hook);
}

bool GedcomStepHooked()
{
    return g_stepHook.load(std::memory_order_relaxed) != nullptr;
}

void GedcomStepMark(const char *step)
{
    if (GedcomStepHook hook = g_stepHook.load(std::memory_order_relaxed))
        hook(step);
}

int AddGedcomLoadPass(GedcomLoadPass pass)
{
    static int nextId = 1;
    const int id = nextId++;
    LoadPasses().push_back(LoadPassEntry{id, std::move(pass)});
    return id;
}

void RemoveGedcomLoadPass(int id)
{
    auto &passes = LoadPasses();
    passes.erase(std::remove_if(passes.begin(), passes.end(), [id](const LoadPassEntry &e) { return e.id == id; }),
                 passes.end());
}

int ReadGedcomFile(const QString &path, const GedcomReadOptions &options, GedcomReadResult *result,
                   IGedcomProgress *progress, GedcomRootSet *target)
{
    GedcomStream stream;
    stream.setByteLines(true);
    QString error;
    if (!stream.openRead(path, &error)) {
        const QFileInfo info(path);
        const UtFileErrorCause cause = !info.exists()    ? UtFileErrorCause::FileNotFound
                                       : info.isDir()    ? UtFileErrorCause::AccessDenied
                                       : info.isReadable() ? UtFileErrorCause::Generic
                                                           : UtFileErrorCause::AccessDenied;
        if (result) {
            *result = GedcomReadResult();
            result->cause = int(cause);
            result->status = 4;
            result->errorText = error;
        }
        return int(cause);
    }
    t_sharedListsFilled = false;
    // A large file is read in parts on the walks' kept threads: they are
    // made while the header is read; the readers' blocks come from their
    // shared room.
    struct ScratchOpen
    {
        bool open = false;
        ~ScratchOpen()
        {
            if (open)
                ReaderScratch::Get().Close();
        }
    } scratch;
    if (stream.byteSize() >= kLargeFileBytes) {
        RecordChunks::WarmRunPoolAhead();
        ReaderScratch::Get().Open();
        scratch.open = true;
    }
    const int cause = ReadFromStream(stream, path, options, result, progress, target);
    if (!target && !t_sharedListsFilled)
        FillAtomLists();
    EndNodePoolReserve();
    if (!options.keepRecordLists)
        RecordChunks::ForgetRecordLists();
    stream.close();
#if defined(__GLIBC__)
    // The threads that read parts of a large file and ran the load passes made
    // and freed their lists in heaps of their own, which keep freed pages
    // until told to give them back. That takes a second or more after a
    // large load: a thread of its own does it, so that the load goes on (and
    // hears Cancel) meanwhile; without a thread to be had it is done here.
    // The thread waits a moment first: while it gives a heap back it holds
    // that heap, and the program's own heap is the one the rest of the open
    // (the places from the facts' coordinates, the windows filled with what
    // was read) takes its memory from.
    if (stream.byteSize() >= kLargeFileBytes) {
        try {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(kTrimDelayMs));
                malloc_trim(0);
            }).detach();
        } catch (const std::system_error &) {
            malloc_trim(0);
        }
    }
#endif
    return cause;
}

void DropCancelledLoad(GedcomReadResult *result)
{
    DropRecordTree();
    GetDataTreeFlags().headerVariant = false;
    WordSplitStore().clear();
    t_sharedListsFilled = false;
    FillAtomLists();
    if (!result)
        return;
    if (!result->reportPath.isEmpty())
        QFile::remove(result->reportPath);
    result->reportPath.clear();
    result->status = 4;
    result->cancelled = true;
    result->errorText = QStringLiteral("Loading was cancelled.");
}

int ReadGedcomBytes(const QByteArray &bytes, const QString &path, const GedcomReadOptions &options,
                    GedcomReadResult *result, IGedcomProgress *progress, GedcomRootSet *target)
{
    GedcomStream stream;
    stream.setByteLines(true);
    stream.openReadBytes(bytes);
    t_sharedListsFilled = false;
    const int cause = ReadFromStream(stream, path, options, result, progress, target);
    if (!target && !t_sharedListsFilled)
        FillAtomLists();
    EndNodePoolReserve();
    if (!options.keepRecordLists)
        RecordChunks::ForgetRecordLists();
    stream.close();
    return cause;
}

int ReadGedcomFile(const QString &path, const quint8 options[5], int *status, bool *duplicateIds,
                   bool *embeddedMedia, bool *blobs, QString *reportPath, IGedcomProgress *progress,
                   int *versionClass, QStringList *wordSplitCandidates)
{
    GedcomReadOptions o;
    if (options) {
        o.forImport = options[0] != 0;
        o.versionProbe = options[1] != 0;
        o.repairWordWrap = options[2] != 0;
        o.foreignFile = options[3] != 0;
        o.duplicateIdMode = options[4] != 0;
    }
    GedcomReadResult r;
    const int cause = ReadGedcomFile(path, o, &r, progress, nullptr);
    if (status)
        *status = r.status;
    if (duplicateIds)
        *duplicateIds = r.duplicateIds;
    if (embeddedMedia)
        *embeddedMedia = r.embeddedMedia;
    if (blobs)
        *blobs = r.blobs;
    if (reportPath)
        *reportPath = r.reportPath;
    if (versionClass)
        *versionClass = r.versionClass;
    if (wordSplitCandidates && o.foreignFile)
        *wordSplitCandidates = WordSplitStore();
    return cause;
}

const GedcomHeaderInfo &GetLoadedGedcomHeader()
{
    return HeaderInfo();
}

const QStringList &GedcomWordSplitCandidates()
{
    return WordSplitStore();
}

QStringList &GedcomUnknownRecords()
{
    return UnknownRecordStore();
}

const std::vector<int> &GedcomRecordKindOrder()
{
    return KindOrderStore();
}

int GedcomVersionClass(const QString &source, const QString &version)
{
    if (source.trimmed().compare(QLatin1String(kGedcomProgramSource), Qt::CaseInsensitive) != 0)
        return 4;
    const QString v = version.trimmed();
    if (v.isEmpty())
        return 2;
    const QStringList parts = v.split(u'.');
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    if (!ok)
        return 2;
    int minor = 0;
    if (parts.size() > 1) {
        // "7.0.12": only the first two numbers count.
        QString m = parts[1];
        qsizetype n = 0;
        while (n < m.size() && m[n].isDigit())
            ++n;
        minor = m.left(n).toInt();
    }
    if (major > kGedcomProgramMajor || (major == kGedcomProgramMajor && minor > kGedcomProgramMinor))
        return 3;
    if (major == kGedcomProgramMajor && minor == kGedcomProgramMinor)
        return 1;
    return 2;
}
