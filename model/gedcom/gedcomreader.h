#pragma once

// ReadGedcomFile: reads a GEDCOM file into the record tree (or into a second
// set of list roots beside it, for merge and compare).
//
// Lines come from GedcomStream (charset detection, damaged bytes); each line
// becomes a node typed by the schema: the child type of the parent's type with
// that tag (cached per parent type), the inline twin of a pointer-form type
// when the value is no pointer, a custom tag type (CTypeNode::AddCustomTagType)
// for a tag the schema does not know there. Pointers are resolved to records
// once the whole file is read; a pointer to a record the file lacks keeps its
// text. Change tracking and record numbering are off during the load; no undo
// step is recorded.
//
// Nothing readable is dropped: lines without a level, jumps in level, values a
// field refuses and unknown records are repaired or kept in another form, and
// every such case goes into the load report with its line number.
//
// The record classes (families, notes, media, sources ...) arrive later; the
// reader calls them through the sinks below, which they register at start-up.
//
// UI thread only (it builds the record tree).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

class CDataNode;
class CRecordNode;
class CTypeNode;

// The program's own version as the header's "1 SOUR LINDOREL" / "2 VERS" give it.
inline constexpr int kGedcomProgramMajor = 7;
inline constexpr int kGedcomProgramMinor = 0;
inline constexpr int kGedcomProgramRelease = 7;   // written ("7.0.7"); the reader's class goes by the first two
inline constexpr const char kGedcomProgramSource[] = "LINDOREL";
inline constexpr const char kGedcomProgramName[] = "Lindorel";

struct GedcomReadResult;

struct GedcomReadOptions
{
    bool forImport = false;        // (0) loading for a new-project import
    bool versionProbe = false;     // (1) stop after the header unless the file is of the current version
    // (2) lines without a level continue the line before them; with
    // foreignFile, a CONC between two letters or digits also gets the blank
    // that the writer dropped
    bool repairWordWrap = false;
    bool foreignFile = false;      // (3) written by another program: word-split candidates are collected
    bool duplicateIdMode = false;  // (4) re-read after duplicate ids: every record gets a new id
    // With foreignFile: leave out tags the schema does not know (the
    // uncategorised-data preference, passed in by the caller).
    bool excludeCustomTags = false;
    // Folder of the load report; empty: the user's own (LoadReportUserFolder).
    QString reportFolder;
    // Write the report file (off for fuzzing and previews: the entries are still
    // counted in problemCount).
    bool writeReport = true;
    // Lines longer than this many characters are read in parts of at most this
    // length (the whole value is kept); 0: the stream's own limit (1 MiB).
    qsizetype linePartLength = 0;
    // A large file in the byte mode (UTF-8, ASCII) is read in parts on
    // several threads once its header is read: at most this many threads
    // (0: one per processor; 1: one thread), parts of about this many bytes
    // (0: chosen by the file's size). The tree, the report and everything
    // written back are those of a read on one thread.
    int readThreads = 0;
    qint64 readPartBytes = 0;
    // The lists of the records as read stay kept after the read (for a walk
    // over them that follows it, RecordChunks::KeptRecords); the caller
    // forgets them (RecordChunks::ForgetRecordLists).
    bool keepRecordLists = false;
    // Asked once, as soon as the header is read (at the record line after it;
    // for a file with nothing after its header, at the end of the lines):
    // header holds the header's source, version, FILE and version class. The
    // callee may change the options for the whole file (foreignFile,
    // excludeCustomTags ...); the lines read so far are then read again from
    // memory with them, so that the file reads exactly as if they had been
    // given at the start, and the file itself is still read once. False stops
    // the read: nothing of the file is kept (status 0, headerRefused).
    std::function<bool(const GedcomReadResult &header, GedcomReadOptions &options)> onHeader;
};

struct GedcomReadResult
{
    int cause = 0;           // 0 read, else a UtFileErrorCause
    // 0 complete, 1 not recognised (no records), 2 no trailer record,
    // 3 an error part way (data partly loaded), 4 fatal error (data emptied).
    int status = 0;
    // 1 this program's current version, 2 this program's earlier version or
    // no version, 3 a later version, 4 another program.
    int versionClass = 4;
    bool duplicateIds = false;     // two records of a kind had the same cross-reference
    bool reReadRequest = false;    // free what was read and read again (duplicate-id mode)
    bool embeddedMedia = false;    // media objects inside records (OBJE without pointer) were met
    bool blobs = false;            // embedded BLOB data was met
    bool placeMaps = false;        // coordinates under a place (PLAC > MAP) were met
    bool oldMediaLinks = false;    // an earlier version whose media links were not updated after a move
    bool cancelled = false;
    bool probeStopped = false;     // the read stopped after the header (version probe, onHeader)
    bool headerRefused = false;    // onHeader stopped the read
    QString reportPath;            // the load report, empty when nothing was found
    QString headerSource;          // "1 SOUR" of the header (the writing program)
    QString headerVersion;         // its "2 VERS"
    QString headerFile;            // the header's FILE line
    QString charsetName;           // the charset the file was read in
    QString errorText;             // for logs and tests
    qint64 lineCount = 0;
    qint64 problemCount = 0;       // entries of the load report
    int recordCounts[12] = {};     // records read per kind
    int unknownRecords = 0;        // records of a kind the schema does not know (kept verbatim)
    int partsRead = 0;             // parts of the file read on other threads and taken in (readThreads)
    int recordCount() const;
};

// Progress and cancellation; the main frame implements it. Called from the
// reading thread (the UI thread) between lines, so an implementation may
// process events.
class IGedcomProgress
{
public:
    virtual ~IGedcomProgress() = default;
    // A pass begins ("Reading file...", "Checking for embedded media..." ...).
    virtual void SetProgressText(const QString &text) = 0;
    // done of total units (bytes while reading).
    virtual void SetProgress(qint64 done, qint64 total) = 0;
    virtual bool IsCancelled() = 0;
};

// A second set of list roots (one per record kind, in record-type table order)
// that a file can be read into beside the open tree. The roots are made by the
// reader and owned by the set; FreeSecondTree frees them.
struct GedcomRootSet
{
    CDataNode *roots[12] = {};
    // Records of kinds the schema does not know, as read.
    QStringList unknownRecords;
    ~GedcomRootSet();
    GedcomRootSet() = default;
    GedcomRootSet(const GedcomRootSet &) = delete;
    GedcomRootSet &operator=(const GedcomRootSet &) = delete;
};
// Frees every root of the set with its records (change tracking off around it).
void FreeSecondTree(GedcomRootSet &set, bool keep);

// What the reader hands the load passes.
struct GedcomLoadContext
{
    CDataNode **roots = nullptr;         // the 12 list roots read into
    bool secondTree = false;
    const GedcomReadOptions *options = nullptr;
    GedcomReadResult *result = nullptr;
    class CLoadReport *report = nullptr;
    IGedcomProgress *progress = nullptr;

    // Polled by a pass inside its walk (cheap: the progress is asked once
    // every kPollEvery calls): true once the user cancelled. The pass stops
    // where it is; the reader then empties the tree (status 4).
    bool Cancelled();
    bool cancelled = false;
    const std::atomic<bool> *cancelFlag = nullptr;   // set by the reader for a pass beside others
    int pollCountdown = 0;
    static constexpr int kPollEvery = 4096;
};

// Links and family repairs of the record classes; they register it at
// start-up (RegisterRecordNodeClasses). The default links nothing (the reader
// then keeps the pointer text) and repairs nothing.
class CGedcomLinkSink
{
public:
    virtual ~CGedcomLinkSink() = default;
    // Points a link field of a registered link class at its record; false when
    // the class cannot (the reader then keeps the pointer text).
    virtual bool SetLinkTarget(CDataNode *link, CRecordNode *target) = 0;
    // Family repairs (CFamRec::ConvertChildRelationshipTags, CFamRec::FixPartnerRolesBySex);
    // true when the family was changed (for the child relationship tags: when
    // a pedigree value was made from them).
    virtual bool ConvertChildRelationshipTags(CRecordNode *family) = 0;
    // changes gets one text per partner changed, for the report.
    virtual bool FixPartnerRolesBySex(CRecordNode *family, QStringList *changes) = 0;
    // False only when none of the family repairs (these two and LimitPartners)
    // would change the family, whatever they change in other families first.
    // Only reads: asked for runs of families side by side, so that the
    // repairs run in order on the few that may need them.
    virtual bool MayRepairFamily(const CRecordNode *family) const
    {
        (void)family;
        return true;
    }
    // A family keeps at most two partners (the husband's and the wife's
    // place): further HUSB and WIFE lines become uncategorised data, each
    // listed in the report. Runs before the other family repairs. The number
    // of lines set aside; the default sets nothing aside.
    virtual int LimitPartners(CRecordNode *family, bool secondTree, class CLoadReport *report)
    {
        (void)family;
        (void)secondTree;
        (void)report;
        return 0;
    }
};
void SetGedcomLinkSink(CGedcomLinkSink *sink);   // not owned; null resets to the default
CGedcomLinkSink &GetGedcomLinkSink();             // never null

// Per-record work on note and media records after the file is read; the
// record classes register it (InstallMediaSourceLoadHooks). The default calls
// CNoteRec::CommitLoadedText and CObjRec::MergeChainedBlobs directly.
class CGedcomRecordLoadSink
{
public:
    virtual ~CGedcomRecordLoadSink() = default;
    // CNoteRec::CommitLoadedText, once per note record.
    virtual void CommitLoadedText(CRecordNode *note) = 0;
    // CObjRec::MergeChainedBlobs for a media record (a child of the media
    // root) whose data is not decoded; returns the highest media record
    // number seen (or 0).
    virtual int MergeChainedBlobs(CRecordNode *media) = 0;
};
void SetGedcomRecordLoadSink(CGedcomRecordLoadSink *sink);   // not owned; null resets to the default
CGedcomRecordLoadSink &GetGedcomRecordLoadSink();             // never null

// What a file read into the record tree asks of the application: named lists
// and media remapping. The default reads no lists and remaps nothing.
class CGedcomFileLoadSink
{
public:
    virtual ~CGedcomFileLoadSink() = default;
    // ReadNamedListsFromHeader, after the whole file is read (main tree only).
    virtual void ReadNamedListsFromHeader() = 0;
    // CheckFileMoved(path being read): true when the user remapped the media.
    virtual bool CheckFileMoved(const QString &path) = 0;
};
void SetGedcomFileLoadSink(CGedcomFileLoadSink *sink);   // not owned; null resets to the default
CGedcomFileLoadSink &GetGedcomFileLoadSink();             // never null

// A whole-tree pass run after the file is read (record classes and other
// subsystems register them: upgrades, media checks ...). Passes run in order of
// `order`, then of registration.
struct GedcomLoadPass
{
    QString name;    // progress text; empty for none
    int order = 0;
    std::function<void(GedcomLoadContext &)> run;
    // The pass only reads the tree and writes the report: on a large tree it
    // runs on a thread of its own beside the passes of this kind next to it
    // (its report lines still come in the order of the passes). It then asks
    // its context whether the load was cancelled; the progress is not its.
    bool readsOnly = false;
};
int AddGedcomLoadPass(GedcomLoadPass pass);
void RemoveGedcomLoadPass(int id);

// Reads the file. Returns 0 or a file error cause (UtFileErrorCause) when the
// file cannot be opened; everything else is in result. target null reads into
// the record tree (emptied first); otherwise into the root set (roots made when
// missing), leaving the open tree untouched.
int ReadGedcomFile(const QString &path, const GedcomReadOptions &options, GedcomReadResult *result,
                   IGedcomProgress *progress = nullptr, GedcomRootSet *target = nullptr);

// A load the user cancelled after the reader had finished (in the work that
// follows it): empties the record tree as a cancelled read does, removes the
// load report and sets the result as the reader sets a cancelled one (status
// 4, cancelled).
void DropCancelledLoad(GedcomReadResult *result);

// The same from bytes in memory (tests, fuzzing); the path names the file in
// the report.
int ReadGedcomBytes(const QByteArray &bytes, const QString &path, const GedcomReadOptions &options,
                    GedcomReadResult *result, IGedcomProgress *progress = nullptr,
                    GedcomRootSet *target = nullptr);

// The argument form the document knows: options as five bytes (import, version
// probe, word-wrap repair, foreign file, duplicate-id mode); the two flags out
// are the embedded-media and blob issue flags.
int ReadGedcomFile(const QString &path, const quint8 options[5], int *status, bool *duplicateIds,
                   bool *embeddedMedia, bool *blobs, QString *reportPath, IGedcomProgress *progress,
                   int *versionClass, QStringList *wordSplitCandidates);

// Word-split candidates of the last foreign-file load: each CONC join between
// two letters or digits as the letters and digits either side of it with a
// hyphen at the join ("sente-nce"), at most 1000, in no order.
const QStringList &GedcomWordSplitCandidates();

// Records of kinds the schema does not know, kept verbatim by the last load into
// the record tree; the writer puts them back before the trailer. Emptied with
// the record tree.
QStringList &GedcomUnknownRecords();

// The record kinds (not the header) in the order the file last read into the
// record tree first gives them; the writer writes the kinds in that order, so
// that a save does not move records nobody touched. Emptied with the record tree.
const std::vector<int> &GedcomRecordKindOrder();

// The writing program and its version from the header of the file last read into
// the record tree (the media records choose their embedded-data decoder by it).
struct GedcomHeaderInfo
{
    QString source;
    QString version;
};
const GedcomHeaderInfo &GetLoadedGedcomHeader();

// Version class of a header source and version (see GedcomReadResult).
int GedcomVersionClass(const QString &source, const QString &version);

// The general facts of the loaded individuals and families ("EVEN", "FACT",
// "_ATTR") whose TYPE field names a custom fact type that is now bound (the
// fact sets were loaded after the file, as a project's own are) become facts
// of that type, their TYPE field gone, as the reader does when it already
// knows the type. Not an edit: part of the load. Returns how many changed.
int AdoptCustomFactTypes();
