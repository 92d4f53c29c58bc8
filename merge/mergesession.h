#pragma once

// CMergeSession: everything one merge needs, from reading the second file to
// the merged tree.
//
// File road: ReadFile reads a GEDCOM file into a second, separate record tree
// (the "incoming" tree; the open one is the "current" tree). Match pairs the
// records of both trees kind by kind (individuals first, families next, since
// a family's score counts its partners' pairs), greedy by best score: ties go
// to the earlier current record, a later incoming record that scores strictly
// higher takes a current record over and the one it displaces stays on its
// own. The review then changes pairs (MatchByHand, Unmatch), discards records
// or fields of either side and checks rows off. Execute merges as one undo
// step: discarded current records and fields are deleted, matched records get
// the incoming fields that have no equal field (links compared through the
// pairs) where their type has room, unmatched incoming records are added with
// the next free ids of their kinds in the incoming file's order, and every
// link of the copied material points into the current tree. A new source
// record may describe the merged file and be cited on what the merge touched.
// Nothing of the current tree changes before Execute: Cancel anywhere before
// it leaves the open file as it was.
//
// Record road: StartRecordMerge pairs two records of the open file (the first
// is kept, the second merged into it and deleted); every link to the second
// record is pointed at the first.
//
// The incoming tree is freed with the session. UI thread only.

#include "model/gedcom/gedcomreader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CDataNode;
class CRecordNode;

// Record kinds (CRecordNode::GetRecordKind) and the merge's tables.
namespace MergeKinds {
constexpr int kCount = 12;
constexpr int kIndividual = 0, kFamily = 1, kNote = 2, kSource = 3, kRepository = 4, kSubmitter = 5,
              kSubmission = 6, kMedia = 7, kPlace = 8, kResearchNote = 9, kSourceTemplate = 10, kHeader = 11;
// The order in which kinds are matched: a family's score needs its partners'
// pairs, a source's its template's.
extern const int kMatchOrder[kCount];
// Tab order of the review and row order of the results.
extern const int kTabOrder[kCount];
QString PluralName(int kind);    // "Individuals"
QString SingularName(int kind);  // "Individual"
} // namespace MergeKinds

struct CMrgPair
{
    CRecordNode *current = nullptr;    // null: an incoming record on its own
    CRecordNode *incoming = nullptr;   // null: a current record on its own
    int score = 0;                     // the match score; 0 for one-sided pairs
    bool checked = false;              // the user has reviewed the row
    int step = 0;                      // 0 automatic; 1, 2 ... pairs made by hand, in order
    bool IsMatched() const { return current && incoming; }
};

// Status and Cancel while reading and matching.
class IMergeProgress
{
public:
    virtual ~IMergeProgress() = default;
    virtual void SetStatus(const QString &text) = 0;
    // Asked every kCancelPoll records of the incoming file and between phases.
    virtual bool IsCancelled() = 0;
};

struct CMergeOptions
{
    bool createSource = true;
    QString title;        // TITL of the new source
    QString shortTitle;   // ABBR
    QString note;         // NOTE of the new source
    bool linkKind[MergeKinds::kCount] = {true, true, true, true, true, true, true, true, false, false, false, false};
    bool linkNew = true;        // cite on records added from the incoming file
    bool linkUpdated = false;   // cite on matched records that gained fields
    bool linkUnchanged = false; // cite on matched records that gained nothing
    bool linkNewFields = true;  // cite on each field added to a matched record that can hold a citation
    // With linkNewFields: a field added that cannot hold a citation has its
    // nearest ancestor that can cite the source, with a note naming the field.
    bool annotateHigher = false;
    QString noteNew = QStringLiteral("Record originated in...");
    QString noteUpdated = QStringLiteral("Record updated from...");
    QString noteUnchanged = QStringLiteral("Record consistent with...");
    // Multimedia files linked from what the merge brings in (new records and
    // fields added to matched ones). Relative links name files beside the
    // merged file. With a project data folder and copyMedia, each such file
    // that exists is copied into the folder's "Media" (one copy per file, a
    // free name) and the link becomes "Media/<name>"; otherwise a relative
    // link whose file exists is made absolute (a file already inside the
    // project folder gets a link relative to it). Missing files keep their
    // links and are counted.
    QString projectFolder;
    bool copyMedia = false;
    // A merged file can name any file this user can read ("/etc/hostname",
    // "../../etc/passwd"): files to copy from outside the merged file's own
    // folder (and its sub-folders) are listed first (absolute paths, each
    // once) and copied only when this answers true. Without it, or on false,
    // they are not copied: they are linked where they are, as without
    // copyMedia, and counted in mediaOutsideNotCopied.
    std::function<bool(const QStringList &)> confirmCopyOutside;
};

struct CMergeCounts
{
    int merged[MergeKinds::kCount] = {};         // matched current records merged (null merges too)
    int deleted[MergeKinds::kCount] = {};        // discarded current records
    int added[MergeKinds::kCount] = {};          // incoming records added
    int otherUpdated[MergeKinds::kCount] = {};   // unmatched current records that lost fields
    int fieldsWithoutRoom = 0;                   // incoming fields left out: their type was full
    QStringList fieldsLeftOut;                   // those fields, "record: field value" each
    int mediaCopied = 0;                         // multimedia files copied into the project
    int mediaNotFound = 0;                       // linked multimedia files that do not exist
    int mediaNotCopied = 0;                      // files that could not be copied (links made absolute)
    int mediaOutsideNotCopied = 0;               // files outside the merged file's folder left uncopied
    bool mediaCancelled = false;                 // Cancel stopped the copying (the rest only checked)
    CRecordNode *source = nullptr;               // the new source record, if any
};

class CMergeSession
{
public:
    static constexpr int kCancelPoll = 500;

    enum FieldState {
        Kept,        // current side, no partner: stays
        Matched,     // has a partner on the other side
        Added,       // incoming side, no partner: the merge adds it
        NoRoom,      // incoming side, no partner, its type is full in the current record: left out
        Discarded,   // the user discarded it (current: deleted; incoming: not added)
    };

    CMergeSession();
    ~CMergeSession();
    CMergeSession(const CMergeSession &) = delete;
    CMergeSession &operator=(const CMergeSession &) = delete;

    // Reads the file (or bytes) into the incoming tree. 0 or a file error
    // cause; *result gets the reader's result (status 2: no trailer).
    int ReadFile(const QString &path, const GedcomReadOptions &options, GedcomReadResult *result,
                 IGedcomProgress *progress);
    int ReadBytes(const QByteArray &bytes, const QString &name, const GedcomReadOptions &options,
                  GedcomReadResult *result);
    QString IncomingPath() const { return m_path; }

    // Builds the pairs of every kind: by score when suggest is set, else every
    // record on its own row. The incoming header is discarded either way.
    // False when cancelled (the pairs are then cleared).
    bool Match(bool suggest, IMergeProgress *progress);

    // Pairs two records of the open file: keep stays, away is merged into it.
    // False with the reason when they cannot be merged.
    bool StartRecordMerge(CRecordNode *keep, CRecordNode *away, QString *why);
    bool IsRecordMode() const { return m_recordMode; }

    // The rows of a kind in review order.
    const QList<CMrgPair *> &Pairs(int kind) const;
    // Puts the rows of a kind in a new order (the review's sorting).
    void SortPairs(int kind, const std::function<bool(const CMrgPair *, const CMrgPair *)> &less);
    CMrgPair *PairOfCurrent(const CRecordNode *record) const;
    CMrgPair *PairOfIncoming(const CRecordNode *record) const;
    CMrgPair *PairOf(const CRecordNode *record) const;
    // Whether the record belongs to the incoming tree (file road).
    bool IsIncoming(const CDataNode *node) const;
    int CountUnchecked(int kind) const;

    // Whether the two one-sided rows may be matched; empty when they may, else
    // the reason.
    QString CanMatch(const CMrgPair *a, const CMrgPair *b) const;
    // Whether two records may be paired (either tree; in the record road two
    // records of the open file): same kind, not the header; individuals of
    // consistent sex, not parent and child, not partners; families whose
    // husbands (wives) are paired with each other, or in the record road can
    // be merged with them (husbands/wives then tell that they must be), and
    // that would not link anyone as both parent and child. Empty when they
    // may, else the reason.
    QString CanMatchRecords(const CRecordNode *first, const CRecordNode *second, bool *husbands = nullptr,
                            bool *wives = nullptr, int depth = 0) const;
    // Whether some record of a pair would link, through two family links, to
    // a record and to the record merged with it.
    bool HasSharedBranchRecords() const;
    // A family link field: a family's husband, wife or child link, an
    // individual's spouse-family or parent-family link.
    static bool IsFamilyLink(const CDataNode *node);
    // The family link in the linked record that points back (null when none).
    CDataNode *CounterpartLink(const CDataNode *node) const;
    // The first husband (HUSB) or wife (WIFE) link of a family that leads to
    // a record, on either side.
    CRecordNode *SpouseIn(const CRecordNode *family, int typeId) const;
    // Branch merging (record road): pairs are made in numbered steps and
    // taken back as a suffix of the steps.
    // The highest step of any pair (0 without pairs made by hand).
    int MaxStep() const;
    // Whether two records of the open file (the targets of two family links
    // of the records being merged) may be merged in the same step: neither is
    // paired already on its side, they may be matched, and the branches they
    // bring stay distinct (tried by making the pairs and taking them back).
    // Empty when they may, else the reasons; *husbands / *wives tell that the
    // families' husbands / wives would be merged with them.
    QString CheckManualMatch(CRecordNode *first, CRecordNode *second, bool *husbands = nullptr,
                             bool *wives = nullptr);
    // Pairs the two records with the next step; two families take their
    // husbands (wives) with them in the steps after, unless those are
    // paired already. The fields are matched again. Null when the records
    // cannot be paired.
    CMrgPair *AddManualPair(CRecordNode *first, CRecordNode *second);
    // Takes back every pair made after the step (its records' discards too).
    void RemovePairsAfterStep(int step);
    // Where unmatching the pair cuts the steps: every pair after the answer
    // goes. Normally the step before the pair's; for two individuals, when a
    // family pair made just before (one or two steps) has either as husband
    // or wife, the step before that family's (the couple goes with it).
    int UnmatchCut(const CMrgPair *pair) const;

    // Joins a current-only row and an incoming-only row (either order); the
    // joined row takes the current row's place. Null, with nothing changed,
    // when CanMatch refuses.
    CMrgPair *MatchByHand(CMrgPair *a, CMrgPair *b);
    // Splits a matched row in two one-sided rows (the incoming one right after).
    // A matched family whose husband or wife were the two records is split
    // as well. Returns the incoming row; null when the row was not matched.
    CMrgPair *Unmatch(CMrgPair *pair);

    // Fields paired by hand: a current field and an incoming field of the
    // same type whose parents are partners (a field's record row matched, or
    // its parent field matched). Links pair only when they lead to the same
    // record or to records paired with each other (or both lead nowhere).
    // Empty when matched, else the reason (nothing changed). A pair made by
    // hand outlives later refreshes of the field matching; the current value
    // stays in the merge.
    QString MatchFields(CDataNode *current, CDataNode *incoming);
    // Splits two matched fields; the automatic matching leaves them apart
    // from then on. An incoming field without room in the current parent
    // once split is discarded, as is an incoming source-data field or
    // template field definition (their names exist already). Splitting a
    // family's husband or wife link splits the family pair. Empty when
    // split, else the reason.
    QString UnmatchFields(CDataNode *current, CDataNode *incoming);

    // Discarding: a discarded current record or field is deleted by the merge,
    // an incoming one is not added (nor the links to an incoming record).
    // Matched items cannot be discarded (unmatch them first), nor a family
    // link whose counterpart is matched, nor an individual's sex; false then.
    // A family link is discarded and retained with its counterpart.
    bool SetDiscarded(CDataNode *node, bool discarded);
    bool IsDiscarded(const CDataNode *node) const;
    // The node's partner on the other side (records through their pairs,
    // fields through the field matching of their records); null when none.
    CDataNode *PartnerOf(const CDataNode *node) const;
    FieldState StateOf(const CDataNode *node) const;
    // An incoming field that its type has no room for in the current parent
    // (with the other fields as they stand): the type's maximum; else -1.
    int RoomMaximum(const CDataNode *node) const;

    // The merge, as one undo step (the media links' changes with it). False
    // with the reason when it failed (the step is then rolled back). The
    // progress hears of the multimedia copy only when there are files to
    // copy or check; its Cancel stops the copying (the merge stays).
    bool Execute(const CMergeOptions &options, CMergeCounts *counts, QString *error,
                 IMergeProgress *progress = nullptr);

    // The record a link field points at, on either side (an incoming link
    // names its record of the incoming tree); null for no link.
    CRecordNode *LinkedRecordOf(const CDataNode *node) const;

    // The incoming tree's roots (by record kind).
    CDataNode *IncomingRoot(int kind) const;

private:
    void ClearPairs();
    bool IsChildIn(const CRecordNode *person, const CRecordNode *family) const;
    void AddPair(int kind, CMrgPair *pair, int at = -1);
    // Two partners merged with their families, as the given step.
    void AddPartnerPair(CRecordNode *current, CRecordNode *incoming, int step);
    void MatchKind(int kind, IMergeProgress *progress, bool *cancelled);
    int Score(const CRecordNode *current, const CRecordNode *incoming, int kind) const;
    // Matches the fields of every matched pair again. With a progress, Cancel
    // is asked at least every tenth of a second; false when it was pressed.
    bool RefreshFieldMatches(IMergeProgress *progress = nullptr);
    void MatchChildren(CDataNode *current, CDataNode *incoming);
    bool FieldsEqual(const CDataNode *current, const CDataNode *incoming) const;
    // The record an incoming link field points at (null for no link).
    CRecordNode *IncomingLinkTarget(const CDataNode *node) const;
    // Where a record of the incoming side ends up in the current tree.
    CRecordNode *FinalOf(CRecordNode *record) const;
    bool HasRoomFor(const CDataNode *incomingField) const;
    CDataNode *CopyField(const CDataNode *source, CDataNode *parent, int *linksDropped);
    bool SetLinkTarget(CDataNode *link, CRecordNode *target);
    int MergeInto(CDataNode *current, const CDataNode *incoming, QList<CDataNode *> *added);
    void CiteRecord(CRecordNode *record, CRecordNode *source, const QString &note);
    void CiteField(CDataNode *field, CRecordNode *source, bool annotateHigher);
    bool ExecuteFile(const CMergeOptions &options, CMergeCounts *counts, IMergeProgress *progress);
    void BringInMedia(const QList<CDataNode *> &broughtIn, const CMergeOptions &options, CMergeCounts *counts,
                      IMergeProgress *progress);
    bool ExecuteRecords(CMergeCounts *counts);

    GedcomRootSet m_incoming;
    bool m_read = false;
    bool m_recordMode = false;
    QString m_path;
    QList<CMrgPair *> m_pairs[MergeKinds::kCount];
    QHash<const CRecordNode *, CMrgPair *> m_byCurrent;
    QHash<const CRecordNode *, CMrgPair *> m_byIncoming;
    QHash<QString, CRecordNode *> m_incomingByXref;   // "I3" -> record of the incoming tree
    QSet<const CDataNode *> m_incomingRecords;
    QHash<const CDataNode *, CDataNode *> m_fieldPartner;   // both directions
    QList<QPair<CDataNode *, CDataNode *>> m_manualFields;   // (current, incoming) paired by hand
    QSet<const CDataNode *> m_splitFields;                   // kept apart by hand (both sides)
    QSet<const CDataNode *> m_discarded;
    QHash<CRecordNode *, CRecordNode *> m_final;
    int m_noRoom = 0;
    QStringList m_noRoomFields;   // "record: field value" of each, for the results
    // While families are matched: current individual -> its incoming partner.
    QHash<const CRecordNode *, const CRecordNode *> m_partners;
    bool m_partnersReady = false;   // during Execute: incoming record -> current record
};
