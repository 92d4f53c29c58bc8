#pragma once

// The GEDCOM reader's own types (not public API): the Reader that reads one
// file or one part of it, the type cache, the open fields, what the threads
// reading a file's parts share. gedcomreader.cpp reads the lines,
// gedcomreaderparts.cpp reads a large file in parts on several threads,
// gedcomreaderlinks.cpp resolves the links, gedcomreaderpasses.cpp runs the
// repairs and load passes after the read.

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomstepmarks.h"
#include "model/gedcom/gedcomreaderarena.h"
#include "model/gedcom/gedcomreaderindex.h"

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

// Not seen outside the library: calls between the reader's sources stay
// open to inlining.
#pragma GCC visibility push(hidden)

namespace GedcomReading {

constexpr int kKinds = 12;
constexpr int kHeaderKind = 11;
constexpr int kFamilyKind = 1;
constexpr int kNoteKind = 2;
constexpr int kMediaKind = 7;
constexpr int kPlaceKind = 8;
constexpr int kMaxLevel = 99;

// A file this large is read in parts (what follows its header).
constexpr qint64 kLargeFileBytes = qint64(8) << 20;
constexpr int kTrimDelayMs = 750;   // after a large read, before its heaps are given back

struct LoadPassEntry
{
    int id;
    GedcomLoadPass pass;
};

// Whether the load just made filled the shared-value lists (beside the passes
// that only read); the thread that loads only.
extern thread_local bool t_sharedListsFilled;

// How many threads read a file in parts (gedcomreaderparts.cpp).
int ReadThreadCount(const GedcomReadOptions &options);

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
    // The type's slot, id and sort rank (CTypeNode::NodeSlot, TypeId,
    // Position), so that making and placing a node reads no type.
    quint32 slot = 0;
    quint16 typeId = 0;
    int position = 0;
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

// What a line read as bytes needs of a tag entry in one form (0: as its
// type, 1: as the inline twin), noted once the entry was found fit for it.
struct ByteForm
{
    CTypeNode *type = nullptr;
    TypeCache *cache = nullptr;
    bool fit = false;     // a byte line of this form is read (ReadByteLine)
    quint8 mark = 0;      // 1 the record's change stamp (CHAN), 2 coordinates (MAP)
};

// An entry with a one-word key (TagEntry::key8).
struct KeyedTag
{
    TagEntry *entry = nullptr;
    bool twin = false;      // the entry has an inline twin
    bool attrTag = false;   // TagEntry::attrTag
    ByteForm form[2];
};

struct TypeCache
{
    std::deque<TagEntry> entries;   // stable addresses
    // The entries with a one-word key, in the order of entries: a line's
    // tag is looked for in the flat list of keys, and what a byte line needs
    // of its entry is at the same place in keyed.
    std::vector<quint64> keys;
    std::vector<KeyedTag> keyed;
    MakeInfo make;
};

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
    // The sort rank of lastChild's type while lastChild has that type (its
    // type's position, Append).
    const CTypeNode *lastType = nullptr;
    int lastTypeRank = 0;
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
    // Cutting back (every line) and pushing into the room kept (nearly
    // every line) are inlined; growing is not.
    Q_ALWAYS_INLINE void resize(size_t n)
    {
        if (n <= m_size) {
            m_size = n;
            return;
        }
        GrowTo(n);
    }
    Q_ALWAYS_INLINE void push_back(const OpenNode &open)
    {
        if (m_size < m_items.size()) {
            m_items[m_size] = open;
            ++m_size;
            return;
        }
        PushNew(open);
    }

private:
    Q_DECL_COLD_FUNCTION void GrowTo(size_t n)
    {
        while (m_size < n)
            push_back(OpenNode());
    }
    Q_DECL_COLD_FUNCTION void PushNew(const OpenNode &open)
    {
        m_items.push_back(open);
        ++m_size;
    }

    std::vector<OpenNode> m_items;
    size_t m_size = 0;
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
    // The word of the last value read as bytes (m_lastBytes) into m_lastWord.
    void TakeLastWordBytes();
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
    // rank: the node's sort rank when the caller knows it (else -1).
    void Append(OpenNode &parent, CDataNode *node, qint64 line, int rank = -1);
    // The keyed entry of key in cache, null when none is listed yet.
    static KeyedTag *FindKeyed(TypeCache *cache, quint64 key)
    {
        const quint64 *keys = cache->keys.data();
        for (size_t i = 0, n = cache->keys.size(); i < n; ++i)
            if (keys[i] == key)
                return &cache->keyed[i];
        return nullptr;
    }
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
    void CommitValues()
    {
        CLoadBuffer::Commit();
        if (m_checkNode)
            CheckValue();
    }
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
    CDataNode *m_changeFieldPrev = nullptr;   // the field before it when it was placed (null: none known)
    // The record's CHAN field, placed after `before` (the record's last
    // field until then) when it was put right after it.
    void NoteChangeField(CDataNode *node, CDataNode *before)
    {
        m_changeField = node;
        m_changeFieldPrev = before && before->GetNextSibling() == node ? before : nullptr;
    }
    CDataNode *m_changeDateNode = nullptr;   // the CHAN's DATE made a field (lines below it)
    QDate m_changeDate;
    QTime m_changeTime;
    std::vector<int> m_kindOrder;     // record kinds in the order the file first gives them
    quint32 m_kindsMet = 0;
    bool m_recordLineValue = false;   // the current record's line has a value (a note's text)
    bool m_recordReordered = false;   // a field of the current record was put out of the file's order
    QString m_recordName;             // the current record's xref and tag ("@I1@ INDI"), for the report
    bool m_recordNameInPart = false;  // ... kept in the part's record texts instead (m_partRecords' last)
    // The current record's name: m_recordName, or in a part reader made from
    // the part's record texts.
    QString RecordName() const
    {
        if (!m_recordNameInPart || m_partRecords.size() == 0)
            return m_recordName;
        const PartRecord &pr = m_partRecords[m_partRecords.size() - 1];
        const QStringView xref(pr.xref, pr.xrefLength);
        const QStringView tag(pr.xref + pr.xrefLength, pr.tagLength);
        QString name;
        if (!xref.isEmpty())
            name.append(u'@').append(xref).append(QLatin1String("@ "));
        return name.append(tag);
    }
    bool m_inUnknown = false;
    QString m_unknownText;
    int m_skipBelow = -1;
    bool m_sawTrailer = false;
    bool m_sawHeader = false;
    bool m_headerDone = false;
    qint64 m_linesSinceProgress = 0;
    QString m_lastWord;                  // trailing letters and digits of the last value (word splits)
    QByteArrayView m_lastBytes;          // or the last value read as bytes, whose word is cut when asked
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

} // namespace GedcomReading

#pragma GCC visibility pop
