#pragma once

// The report kind classes; the factory knows them only through
// RegisterStandardReportKinds. UI thread only.

#include "model/records/indrec.h"
#include "report/kinds/rptkind.h"

#include <QHash>

class CFamRec;
class CIndRec;

// Individual summary (type 0): items, events, spouse families, notes.
class CNewReportIndSum : public CRptKindReport
{
public:
    CNewReportIndSum(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    void WriteEventsSection(CRptSection &root, CIndRec *subject);
    void WriteFamilySections(CRptSection &root, CIndRec *subject, bool withheld);
    void WriteNoteSections(CRptSection &root, CIndRec *subject);
};

// Family group (type 1): the couple and children, a section per member, notes.
class CNewReportFamGrp : public CRptKindReport
{
public:
    CNewReportFamGrp(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    // Member roles: 0 husband, 1 wife, 2 child, 3 partner.
    void WriteMemberSection(CRptSection &root, CIndRec *member, int role, int childNumber);
    void WriteNoteSections(CRptSection &root, CFamRec *family, CIndRec *p1, CIndRec *p2);
};

// Ancestor outline (type 4).
class CNewReportAncs : public CRptKindReport
{
public:
    CNewReportAncs(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    // number: the Ahnentafel number in decimal digits (exact at any depth).
    void WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations,
                    const QString &number, CIndRec *partner, CFamRec *family);
    // The people of the line being written, from the subject to the block's
    // child: one met again is an ancestry loop, and the line stops there.
    QList<const CIndRec *> m_line;
};

// Descendant outline (type 3).
class CNewReportDescs : public CRptKindReport
{
public:
    CNewReportDescs(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    void WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations,
                    QString &number, int freeChars);
    // The people of the line being written, from the subject to the block's
    // parent: one met again is an ancestry loop, and the line stops there.
    QList<const CIndRec *> m_line;
};

// One person of a narrative's numbering: the number and whether the
// person's block is written.
struct CNewRdg_Desc
{
    CIndRec *record = nullptr;
    int number = 0;
    bool written = false;
};

// What the narrative kinds share: person blocks of fact sentences, family
// paragraphs with their children, note rows, the numbering list and the
// people already introduced in a block.
class CNewReportNarr : public CRptKindReport
{
public:
    CNewReportNarr(int typeIndex, const QString &name, int location, void *owner);

protected:
    // kind: 0 individual, 1 ancestors, 2 descendants.
    void WritePersonBlock(CRptSection &parent, CIndRec *person, int number, int generation, CIndRec *placedPartner,
                          CFamRec *skipFamily, bool continueChildren);
    // The person's paragraph in a narrative row; true when the row is left open.
    bool WritePersonParagraph(QString &out, CRptSection &section, CIndRec *person, int number, bool withParentage,
                              const QList<CDataNode *> &facts, bool leaveOpen);
    // The facts as sentences (brief: a child told in a children table).
    void WriteFactSentences(QString &out, CRptSection &section, CIndRec *person, const QList<CDataNode *> &facts,
                            bool brief);
    void WriteFamilyParagraph(QString &out, CRptSection &section, CIndRec *person, CFamRec *family,
                              CIndRec *placedPartner, bool continueChildren, bool rowOpen);
    // The record's notes, each in its own narrative row; true when one was written.
    bool WriteNoteRows(QString &out, CRptSection &section, const CRecordNode *record, bool &rowOpen);
    // P's possessive and the family's word for a partner who is not named
    // ("his wife", "her husband", "his partner").
    QString UnnamedPartnerWords(const CIndRec *person, const CFamRec *family) const;
    // The note as report markup (NoteMarkup) with a full stop unless its
    // text ends with one; empty when nothing of it is left.
    QString NoteWithFullStop(const CDataNode *note, CRichLinkTable &links) const;
    void SetEntryLinkHeading(CRptSection &root, CIndRec *subject);
    QString GenerationTitle(int generation) const;
    CNewRdg_Desc *FindNumbered(const CIndRec *person);
    // Whether a descendant child has more to tell than its brief line.
    bool HasMoreToTell(const CIndRec *child) const;
    QString NarrRowStart(int number) const;
    // The display-name form of a paragraph: adorned, preferred, with other
    // names, as the options say.
    DisplayNameOptions ParagraphNameOptions() const;
    // The translated format, escaped, with the markup where its %s stands.
    QString FillSlot(const QString &format, const QString &markup) const;
    // "he", "she" or "he/she" by the person's sex, in the report's
    // language, escaped.
    QString PronounFor(const CIndRec *person, bool capitalise) const;

    void ClearNumbering();
    void AddNumbered(CIndRec *person, int number);

    QList<CNewRdg_Desc> m_numbering;
    QHash<const CIndRec *, int> m_numberIndex;   // person -> index in m_numbering
    QList<const CIndRec *> m_mentioned;
    QList<CIndRec *> m_nextGeneration;
    int m_childCounter = 0;
    bool m_descendants = false;
    bool m_ancestors = false;
};

// Individual narrative (type 10).
class CNewReportIndNarr : public CNewReportNarr
{
public:
    CNewReportIndNarr(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
};

// Ancestors by generation (type 9).
class CNewReportAncsGen : public CNewReportNarr
{
public:
    CNewReportAncsGen(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
};

// Descendants by generation (type 8).
class CNewReportDescsGen : public CNewReportNarr
{
public:
    CNewReportDescsGen(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
};

class CObjRec;

// The media report (type 11): one entry per chosen media record: the
// picture with its caption, the media's items, then what the picture is
// linked to: links without a region first, then the people shown in
// regions and the other regions' details, each numbered.
class CNewReportMedia : public CNewReportNarr
{
public:
    CNewReportMedia(int typeIndex, const QString &name, int location, void *owner);
    ~CNewReportMedia() override;
    QString EntryTitle(const CNewRptEntry &entry) const override;
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    // The media's note rows ("Note:", "Note %d:", "... (shared):"); the note
    // the caption took is skipped once. placeholder: "Note:" "-" when none.
    void WriteNoteRows(QString &out, int columns, const CRecordNode *record, bool placeholder);

    // One thing the picture is linked to: the link field in another record
    // (or the media's own frame when link is null and frame is set).
    struct Link
    {
        CDataNode *link = nullptr;    // a media link field of another record
        CDataNode *frame = nullptr;   // a frame of the media record itself
        CRecordNode *target = nullptr;
        CDataNode *fact = nullptr;    // the fact of the target the link sits in
        CDataNode *citation = nullptr;
        bool hasRegion = false;
    };
    static QList<Link> CollectLinks(CObjRec *media);

private:
    void WriteObjItemTable(QString &out, CObjRec *media);
    // One link as a sub-section of section; counter below 0: unnumbered.
    void WriteLink(CRptSection &section, CObjRec *media, const Link &link, int *counter);
    // The family item table's rows for a family link (partners resolved by the caller).
    void WriteFamilyItemRows(QString &out, CFamRec *family, CIndRec *husband, bool husbandWithheld, CIndRec *wife,
                             bool wifeWithheld);
    bool m_firstNoteUsed = false;
};

class CAtomMgr;

// A list of shared values (type 7: places, occupations, religions, castes,
// origins, source types, addresses) with the number of uses of each.
class CNewReportAtomList : public CRptKindReport
{
public:
    CNewReportAtomList(int typeIndex, const QString &name, int location, void *owner, int list);
    QString EntryTitle(const CNewRptEntry &entry) const override;
    QString DisplayName() const override;
    QString GetTitle() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    void AddAutomaticEntries() override;
    // The values are the subject: nothing to choose, and the user is told so.
    bool ChooseSubjects() override;
    // "Places", "Occupations", ...
    static QString ListTitle(int list);

private:
    int m_list;
};

// Every field of the chosen records as an indented outline (type 6; the
// sub-index is the record kind 0-10).
class CNewReportRec : public CRptKindReport
{
public:
    CNewReportRec(int typeIndex, const QString &name, int location, void *owner, int recordKind);
    QString EntryTitle(const CNewRptEntry &entry) const override;
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    // "[id] " when asked, then the person's name, the family's title or the
    // record's title (a note cut to 250 characters at a word).
    QString RecordHeadingText(const CRecordNode *record) const;

private:
    void WriteFieldOutline(QString &out, CRptSection &section, const CDataNode *node, int depth, bool inLinked,
                           bool withheld);
};

// The members of one named list with the list's note and each member's
// comment (type 5). The list is named by the subject text or chosen.
class CNewReportList : public CRptKindReport
{
public:
    CNewReportList(int typeIndex, const QString &name, int location, void *owner, const QString &listName);
    QString GetSubjectText() const override { return m_listName; }
    QString EntryTitle(const CNewRptEntry &) const override { return m_listName; }
    QString DisplayName() const override { return m_listName; }
    QString GetTitle() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    void AddAutomaticEntries() override;
    // The named-list chooser; the chosen name becomes the list's.
    bool ChooseSubjects() override;
    // A member's line: an individual's name (life dates unless withheld),
    // else the record's title, then " [id]".
    QString MemberText(const CRecordNode *record) const;

private:
    QString m_listName;
};

// A summary of each chosen source with its repository (type 2); never cites.
// The rows of a source (list kSrcItems) or repository (kRepItems) item
// table for the record, with the report's options and texts.
void WriteRecordItemRows(const CNewReport &report, QString &out, int columns, int list, const CRecordNode *record);

class CNewReportSrcSum : public CRptKindReport
{
public:
    CNewReportSrcSum(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    void AddAutomaticEntries() override;
    // The rows of the source (list 2) or repository (list 3) items of the
    // options for record (empty items when record is null).
    void WriteRecordItemTable(QString &out, int columns, int list, const CRecordNode *record) const;
};

// Registers the named-list (5) and source summary (2) kinds.
void RegisterListReportKinds();
