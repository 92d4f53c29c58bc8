#pragma once

// CObjRec: the media record (GEDCOM OBJE record). It joins the record base with
// the media-item part (CMediaObject): the record's first file field gives the
// item's path, format and title; keywords, date and note are fields of the
// record; frames are own frames (3171 children) or frames that links from other
// records define.
//
// Embedded data: GEDCOM 5.5 files may carry a media item's bytes as BLOB lines,
// possibly spread over chained continuation records. While a file is read the
// encoded text gathers in a CBlobNode; the load joins the chain
// (MergeChainedBlobs) and decodes it into a temporary file (DecodeBlobToFile),
// which may later become an ordinary file of the project's media folder
// (ConvertBlobToMediaFile). Writing encodes the bytes again in lines of 72
// characters, continuing in new continuation records when one record is full.
//
// Owned by the record tree (list root of media records). UI thread only.

#include "model/records/mediaobject.h"
#include "model/tree/recordnode.h"

#include <QList>
#include <QStringList>

class CDataNode;

// The embedded-data field (BLOB): gathers the encoded chunks while a file is
// read and then holds the path of the temporary file with the decoded bytes.
// Deleting the node deletes that file. It writes nothing itself (its record
// writes the BLOB lines).
class CBlobNode : public CDataNode
{
public:
    CBlobNode() = default;
    explicit CBlobNode(const CTypeNode *type) : CDataNode(type) {}
    ~CBlobNode() override;
    const char *GetClassName() const override { return "CBlobNode"; }

    // Reading: the value of the BLOB line and its CONT/CONC lines are chunks.
    bool SetFromGedcomValue(const QString &value) override;
    bool AppendContinuation(const QString &value, int kind) override;
    bool IsEmpty() const override { return m_chunks.isEmpty() && m_path.isEmpty(); }
    bool WriteGedcom(GedcomStream &, int) const override { return true; }
    bool CopyValueFrom(const CDataNode *other) override;

    QStringList &Chunks() { return m_chunks; }
    const QStringList &Chunks() const { return m_chunks; }
    const QString &GetDataPath() const { return m_path; }
    // Chooses a new temporary file for the decoded data (extension without dot,
    // may be empty); the previous one is deleted. False when none can be made.
    bool MakeTempFileName(const QString &extension);

private:
    QStringList m_chunks;
    QString m_path;   // temporary file with the decoded data; deleted with the node
};

// Load state shared by the reader and the writer of media records.
struct MediaLoadState
{
    // Highest media record number seen by the load; the next continuation
    // record written takes the next number (kept above every record number in
    // use at the time of writing).
    int continuationCounter = 0;
    // The file was written by the program's versions 2 or 3 (other bit order of
    // the embedded data).
    bool lowFirstBlobs = false;
};
MediaLoadState &GetMediaLoadState();

class CObjRec : public CRecordNode, public CMediaObject
{
public:
    CObjRec();
    explicit CObjRec(const CTypeNode *type);
    ~CObjRec() override;
    const char *GetClassName() const override { return "CObjRec"; }

    // Number of media records alive (deleted ones not counted).
    static int GetMediaRecordCount();
    // Preferences "Autogen Keywords" and "Import Image Properties" (the
    // preferences layer copies them in).
    static inline bool autogenKeywords = false;
    static inline bool importImageProperties = false;
    // Copying embedded data into the media folder: retries and their spacing.
    static inline int copyRetries = 20;
    static inline int copyRetryDelayMs = 1000;

    // ---- record base ----
    int GetDisplayText(QString &out, int mode = 0) const override;
    void OnDeleteNotify(bool applies) override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    int GetMatchScore(const CRecordNode *other, void *context) const override;

    // ---- CMediaObject ----
    QString GetEmbeddedDataPath() const override;
    bool IsFileChanged() const override;
    QString GetStoredPath() const override;
    QList<Rect> GetLinkFrameRects() const override;
    void OnFileChanged(bool reload) override;

    // ---- file item ----
    bool IsEmbedded() const;
    CDataNode *GetFileField(bool create);
    // A new file field with the path; title (or the file name), format (by
    // contents when asked, else the extension), kind, a link from linkRecord
    // with the caption, and the kind keyword when "Autogen Keywords" is on.
    bool AddFileItem(const QString &path, bool readKindFromContents, CDataNode *linkRecord = nullptr,
                     const QString &caption = QString(), const QString &title = QString());
    void SetFilePath(const QString &path);
    void SetFileTitle(const QString &title);
    void SetFormatFromExtension();
    void SetKindFromFormat() { CMediaObject::SetKindFromFormat(GetFormatText().toLower()); }
    void SetTypeKeyword();
    // Adds a media link to this record under the given record; a caption
    // becomes the link's note, set to be used as the caption. The link
    // field, or null.
    CDataNode *LinkRecordToMedia(CDataNode *record, const QString &caption);

    // Title (start of a word), keyword (the same) and year bounds (0: none);
    // every given part must match.
    bool MatchesFilter(const QString &title, const QString &keyword, int fromYear, int toYear) const;

    // ---- keywords ----
    bool HasKeyword(const QString &word) const;
    int GetKeywordCount() const;
    QString GetKeyword(int index) const;
    bool AddKeyword(const QString &word);
    bool RemoveKeyword(const QString &word);

    // ---- frames ----
    CDataNode *AddFrame(const Rect *rect);
    int NextFrameId() const;
    // Link frames then own frames, frames with ids in rising id order.
    QList<CDataNode *> CollectFrames(bool linkFrames, bool ownFrames) const;
    CDataNode *GetNextFrame(const CDataNode *frame) const;
    int GetFrameLinkIndex(const CDataNode *link) const;
    CDataNode *FindNextNote(const CDataNode *after, bool includeNoteLinks, bool skipEmpty, int *typeId) const;
    // Frame links: the media link fields (3088) of other records that point at
    // this record; added at the head of the chain.
    void AddBackLink(CDataNode *link);
    CDataNode *RemoveBackLink(CDataNode *link);
    const QList<CDataNode *> &GetBackLinks() const { return m_backLinks; }
    CDataNode *FindNextLinkFrameOf(const CDataNode *after, const CDataNode *holder) const;
    bool AnyFrameLinkChanged() const;
    // A link frame of the chain belongs to an individual that carries record
    // flag A or B (flag type ids under "_FLGS"; 0 for none).
    bool IsLinkedFromFlaggedIndividual(int flagA, int flagB) const;

    // ---- embedded data ----
    CBlobNode *GetBlobField() const;
    void AppendBlobChunks(CObjRec *other);
    int DecodeBlobToFile(const QByteArray *extra);
    void MergeChainedBlobs(CDataNode *root);
    bool ConvertBlobToMediaFile();
    bool SaveEmbeddedData(const QString &path) const;
    void RemoveEmbeddedData();

    // ---- upgrades after reading ----
    static void UpgradeFormAndTitle(CDataNode *item);
    void UpgradeOldNotes();
    // Embedded data becomes a media file; otherwise the stored path is made
    // full against sourceFolder (copy false) or the file is copied into the
    // project's media folder (copy true) and stored as "Media\..." below it.
    bool CopyFileIntoProject(bool copy, const QString &mediaFolder, const QString &sourceFolder);

    // The cached size of the decoded data (-1 unknown, 0 unread).
    void SetCachedDataSize(int size) { m_dataSize = size; }
    int GetCachedDataSize() const { return m_dataSize; }

    // Writes the BLOB lines of the bytes below a record at the level; used by
    // the writer and by tests. Returns false when a line is refused.
    static bool WriteBlobLines(GedcomStream &stream, int level, const QString &encoded, QChar letter);

private:
    bool WriteOldFormat(GedcomStream &stream, int level) const;
    void MoveNoteSubFields(CDataNode *from, CDataNode *to);
    QByteArray ItemBytes() const;

    QList<CDataNode *> m_backLinks;   // not owned: link fields of other records
    mutable int m_dataSize = 0;
};

// Load passes of the GEDCOM reader for media records, over the media records
// under a list root (the record tree's or a second tree's).
namespace MediaLoad {
// Joins continuation chains and decodes the data of every record not decoded
// yet (with the other bit order when lowFirst); returns the highest media
// record number, the base of the continuation records of the next write.
int DecodeAll(CDataNode *mediaRoot, bool lowFirst);
// FORM/TITL at record level, format from extension; with oldNotes the notes of
// the program's version 6 and earlier become frames. Then the media link nodes
// with their own file in every record of the given roots (left out when
// linkNodes is false: the file had no media link node).
void UpgradeAll(CDataNode *const roots[12], bool oldNotes, bool linkNodes = true);
// "Checking for embedded media...": turns embedded data into media files.
int ConvertAllBlobs(CDataNode *mediaRoot);
// The kind of an item from its format word, else its stored extension.
void SetKindFromStoredFormat(CMediaObject *item);
// The kinds of the media link nodes with their own file in every record.
void SetItemKinds(CDataNode *const roots[12]);
// True when the header names this program at major version 2 or 3.
bool IsLowFirstSource(const QString &source, const QString &version);
// The major version of a header of this program; 0 for other programs.
int ProgramMajorVersion(const QString &source, const QString &version);
} // namespace MediaLoad

// Registers the note, media and source passes with the GEDCOM reader (hooks
// and load passes). Safe to call more than once.
void InstallMediaSourceLoadHooks();
// Takes them out again (tests).
void RemoveMediaSourceLoadHooks();
