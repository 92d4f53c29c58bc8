#pragma once

// The link table of a rich-text value: the record links and citation links
// that the markup's "<rec=" and "<cit=" tags point at by link id.
//
// A table owns its links (two singly linked lists: record links ordered by
// link type, links of one type in insertion order; citation links in
// insertion order). Link ids are positive and unique within their list; a
// record link and a citation link may share a number. Ids are never
// renumbered: the markup holds them.
//
// Link targets are raw pointers into the record tree (not owned). A holder
// that outlives a commit in which records may have been deleted calls
// DropDeletedTargets. UI thread only.
//
// Links leave memory in three places: the children of a rich-text field node
// (LoadFromNode / WriteToNode), GEDCOM lines (WriteGedcom) and JSON objects of
// the clipboard document (WriteJson).

#include <QString>

class CDataNode;
class CRecordNode;
class GedcomStream;

// Record link field types (the link type of a record link) and the record types
// they point at; 0 for any other id.
int LinkFieldTypeForRecordType(int recordTypeId);
int RecordTypeForLinkFieldType(int linkFieldTypeId);
// Index 0-10 of a link field type as the record-link dialog shows it; -1 for
// another value. The reverse gives 0 for an index out of range.
int RichLinkTypeToIndex(int linkFieldTypeId);
int RichLinkIndexToType(int index);
// The GEDCOM tag of a link field type ("_LINK_I" ...); empty for another value.
QString RichLinkTag(int linkFieldTypeId);

enum RichTypeId : int {
    kRichCitationType = 3115,    // citation field (SOUR), and the source record type
    kRichMarkerType = 3169,      // _FMT
    kRichLinkIdType = 3170,      // _LKID
    kRichFirstRecLinkType = 3159,
    kRichUndoKind = 219,
};

enum RichLinkList : int { kRichRecLinks = 1, kRichCitLinks = 2 };

class CRichLink
{
public:
    CRichLink() = default;
    virtual ~CRichLink() = default;
    CRichLink(const CRichLink &) = delete;
    CRichLink &operator=(const CRichLink &) = delete;

    // Writes the link's GEDCOM lines one level below the field's level; true
    // on success. The base writes nothing.
    virtual bool WriteGedcom(GedcomStream &stream, int level) const { return true; }

    CRecordNode *target = nullptr;   // not owned; null without a target
    int linkId = 0;
    int mappedId = 0;                // scratch of MapLinksFrom
    int referenceMark = 0;           // scratch: set by readers that meet the tag
    CRichLink *next = nullptr;       // owned by the table
};

class CRichRecLink : public CRichLink
{
public:
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    // {"record":"I12","linkid":N}, "record" null without a target.
    void WriteJson(QString &out) const;
    int GetTypeIndex() const { return RichLinkTypeToIndex(int(linkType)); }

    quint32 linkType = 0;   // field type id of the record-link field
};

class CRichCitLink : public CRichLink
{
public:
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    // {"source":N,"linkid":N}, "source" null unless the target is a source.
    void WriteJson(QString &out) const;

    CDataNode *citation = nullptr;   // not owned: the citation field the link stands for
    QString text;
};

class CRichLinkTable
{
public:
    CRichLinkTable() = default;
    ~CRichLinkTable() { Clear(); }
    CRichLinkTable(const CRichLinkTable &other) { Copy(other); }
    CRichLinkTable &operator=(const CRichLinkTable &other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }

    bool IsMarkup() const { return m_isMarkup; }
    void SetMarkup(bool on) { m_isMarkup = on; }
    CRichRecLink *RecLinks() const { return m_recLinks; }
    CRichCitLink *CitLinks() const { return m_citLinks; }
    bool IsEmpty() const { return !m_recLinks && !m_citLinks; }

    // Deletes every link and clears is-markup.
    void Clear();
    // Deep copies (mapped ids start at 0); CopyReferenced only the links whose
    // reference mark is positive.
    void Copy(const CRichLinkTable &other);
    void CopyReferenced(const CRichLinkTable &other);

    // Inserted after every link whose type is less or equal; sets is-markup.
    CRichRecLink *AddRecLink(int id, CRecordNode *record, int linkType);
    CRichCitLink *AddCitLink(int id, CRecordNode *source, CDataNode *citation);
    CRichRecLink *GetRecLinkFor(CRecordNode *record);
    CRichCitLink *GetCitLinkFor(CDataNode *citation);
    CRichCitLink *AddCitLinkForCitation(CDataNode *citation);
    CRichCitLink *AddCitLinkForSource(CRecordNode *source);
    CRichRecLink *AddEmptyRecLink();
    CRichLink *FindLinkById(int list, int id) const;
    CRichLink *FindLinkFor(int list, const CRecordNode *record) const;
    void MapLinksFrom(CRichLinkTable &other);
    void ClearReferenceMarks();
    void PurgeUnreferenced();
    void DropDeletedTargets();

    // The next free id of a list (see docs/richtext.md for the windows of 40).
    static int NextLinkId(const CRichLink *head);

    // From the children of a rich-text field node: the marker decides markup;
    // record and citation link children with a positive link id become links.
    void LoadFromNode(const CDataNode *node);
    // Writes the marker and the link children through the node setters (undo
    // step 219 when none is open). False for a null node or a failed step.
    bool WriteToNode(CDataNode *node) const;
    // The GEDCOM lines of the links one level below level.
    bool WriteGedcom(GedcomStream &stream, int level) const;

private:
    bool SyncRecordLinkChildren(CDataNode *node) const;
    bool SyncCitationChildren(CDataNode *node) const;

    bool m_isMarkup = false;
    CRichRecLink *m_recLinks = nullptr;   // owned chain
    CRichCitLink *m_citLinks = nullptr;   // owned chain
};

// The marker text that makes a field's value markup: "1" followed by the end,
// a blank or a full stop.
bool IsRichMarkerText(const QString &text);
