#pragma once

// CNewReport: the report object every text report kind derives from: its
// identity, options, entries (one per subject record or special part), the
// index list and the paginator it borrows or owns. Generate runs the whole
// pipeline: entries are rebuilt, every entry writes markup into its section
// tree, the markup is parsed into the formatted document and the paginator
// lays it out page by page. Kinds override WriteEntry and EntryTitle.
//
// CNewRptEntry: one entry of a report (kinds 3 subject record, 4 sources list,
// 5 index, 6 special part, 7 bibliography) with its top-level sections.
//
// UI thread only.

#include "report/options/rptsettings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CFamRec;
class CIndRec;
class CNewRptFormatter;
class CObjRec;
class CRptSrcArr;
class CTypeNode;
class CUtProgressSink;
class CPrintSettings;
class CQkLanguage;
class CRichLinkTable;
class CRecordNode;
class CRptIndexList;
class CRptPluginLink;
class CRptSection;
class QDataStream;
class QPainter;
struct CFdFlowPos;
struct CFdStyleContext;
struct DisplayNameOptions;

// Indexes of the option switches (CRptSettings::flags) the writers and kinds read.
namespace RptFlag {
enum : int {
    SectionMain = 0, SectionIndEvents = 1, SectionSpouses = 2, SectionLds = 3, SectionIndNotes = 4,
    SectionIndNotes2 = 5, SectionSharedNotes = 6, SectionMarrNotes = 7, DatesWithNames = 9,
    AgesIfKnown = 10, AgesOrCalc = 11, EventInsts = 12, IncFactNotes = 13, IncFactAddrs = 14, IncPrivateNotes = 15, RemoveBrackets = 16, RecordIds = 17,
    SpouseParents = 19, SpouseEvents = 20, Ahnentafel = 21, FemalesFirst = 22, AltParents = 23,
    ParentInfo = 28, PreferredNames = 29, OneSectionPer = 30, VirtualFacts = 35, IncAltNames = 36,
    AdornNames = 37, WitnessedEvents = 38,
};
}

// Indexes of the heading settings (CRptSettings::headings).
namespace RptHdg {
enum : int {
    RecInd = 1, RecFam = 2, RecSrc = 3, RecObj = 4, ListNam = 5, SrcAll = 6, FamMemb = 8, IndEvn = 9,
    LdsOrd = 10, Marr = 11, IndNote = 12, MarrNote = 13, SrcRec = 14, People = 15, Details = 16, Add = 17,
    Repo = 18, Summary = 19,
};
}

class CNewRptEntry
{
public:
    enum Kind { kSubject = 3, kSourcesList = 4, kIndex = 5, kSpecial = 6, kBibliography = 7 };

    CNewRptEntry(int kind, CRecordNode *record = nullptr, int value = 0);
    virtual ~CNewRptEntry();
    CNewRptEntry(const CNewRptEntry &) = delete;
    CNewRptEntry &operator=(const CNewRptEntry &) = delete;

    // Kind and record only; not laid out.
    void CopyFrom(const CNewRptEntry &other);
    // Makes the entry's first section (the base level; 0 for a report) and gives it the record.
    CRptSection *CreateRootSection(const QString &headingText, CRecordNode *record, int baseLevel = 0);
    // Appends a level-0 section at the end of the chain.
    CRptSection *AppendSection(const QString &headingText, CRecordNode *record);
    // Takes a section tree made elsewhere (a plugin's) as the last of the
    // chain; its levels start at 0 and its sections belong to this entry.
    void AdoptSection(CRptSection *section);
    CRptSection *Sections() const { return m_sections; }
    void DeleteSections();
    void CollectRecordsOnPages(QList<CRecordNode *> &records, int &lastRow, int firstPage, int lastPage) const;
    // Entry file record: kind, record kind, record id, first page, 0, start position.
    void Write(QDataStream &out) const;
    void Read(QDataStream &in, int bookVersion);

    int kind;
    quint8 value;
    CRecordNode *record;   // not owned
    int firstPage = -1;
    float startPosition = 0;
    // The citations of this entry when sources are listed per entry (owned; null otherwise).
    std::unique_ptr<CRptSrcArr> citations;

private:
    CRptSection *m_sections = nullptr;   // owned chain
};

// What a book or the web site gives a generation beyond the options.
struct CRptGenerateArgs
{
    CRptSrcArr *sharedCitations = nullptr;   // not owned: the book's list, or null
    bool privacyFromArguments = false;       // the next four decide the privacy filters
    bool excludePrivate = false;
    bool excludePrivateFacts = false;
    QString withheldFlagName;
    bool hideLinkedPictures = false;
    // With privacyFromArguments: individuals who are probably living
    // (RptIsProbablyLiving) are withheld as the flag's are.
    bool withholdProbablyLiving = false;
    bool noOwnIndex = false;                 // make no index list of its own
    bool noSourcesList = false;              // a book's page of its own (title, contents, ...): no sources list
    // A book's part that goes on on the page of the part before it: the
    // depth of its first page already used (DIPs of the text area).
    float firstPageUsed = 0;
};

// CIndRec::IsProbablyLiving for a record of any kind (false for those not
// individuals): the one rule of reports, books, the web site and the export.
bool RptIsProbablyLiving(const CRecordNode *record, int thisYear);
inline constexpr int kRptLivingYears = 100;   // kIndLivingYears

class CNewReport
{
public:
    CNewReport(int typeIndex, const QString &name, int location, void *owner = nullptr);
    virtual ~CNewReport();
    CNewReport(const CNewReport &) = delete;
    CNewReport &operator=(const CNewReport &) = delete;

    // ---- overridable ----
    virtual bool RecordKindValid() { return true; }
    // The script of a plugin report (null for every other kind).
    virtual CRptPluginLink *GetPlugin() const { return nullptr; }
    // A plugin report restores an options group itself ("QK_Reset"); true
    // when the options should be read again from the definition.
    virtual bool ResetOptionTab(int group) { return false; }
    virtual bool Start(QString &error) { return true; }
    virtual QString GetDefinitionPath() const;
    virtual QString GetReportName() const { return m_name; }
    // The name the user reads in captions and headers: a plugin report's
    // script title (its display name), every other report's name. The report
    // name itself stays the key by which the report is found again.
    QString ShownName() const { return GetPlugin() ? DisplayName() : GetReportName(); }
    virtual QString GetTitle() const { return m_title; }
    // The running-head text of "=Record()" for an entry.
    virtual QString EntryTitle(const CNewRptEntry &entry) const;
    virtual QString DisplayName() const { return m_name; }
    // Writes one entry's sections; false stops the generation.
    virtual bool WriteEntry(CNewRptEntry &entry) { return true; }
    virtual void AddAutomaticEntries();
    virtual bool Paginate(CFdStyleContext &style, CFdFlowPos &position);
    // Draws one page (nothing while generating).
    virtual void DrawPage(QPainter &painter, int page);
    virtual void GetFirstEntryPosition(int &page, float &position) const;

    // ---- entries ----
    void SetSingleSubject(CRecordNode *record);
    CNewRptEntry *AddSpecialEntry(int value, bool clearFirst, int index = -1);
    void InsertMiscEntries(int at, int n);
    void AppendEntry(CNewRptEntry *entry);   // takes ownership
    void RemoveEntry(int index);
    void DeleteEntries();
    void ResetEntries(bool outOfDate);
    void RebuildEntries();
    void ClearGenerated(bool dropEntries);
    int EntryIndexAtPage(int page) const;
    int EntryCount() const { return int(m_entries.size()); }
    CNewRptEntry *Entry(int index) const;
    // True when the record was already written in this entry.
    bool MarkWritten(CRecordNode *record);

    // ---- generation ----
    // Generates the report; with markupOnly no paginator is made. The print
    // settings give the page (A4 portrait when null).
    bool Generate(const CPrintSettings *print = nullptr, bool markupOnly = false);
    bool Generate(const CRptGenerateArgs &args, const CPrintSettings *print, bool markupOnly);
    bool IsGenerating() const { return m_generating; }
    // The progress window of the next generations (null: none; not owned).
    // With one, the writing, the document build and the pagination step it
    // and its Cancel stops the generation: Generate then returns false,
    // WasCancelled is true and the report holds what it held before (its
    // entries, pages, index and citations).
    void SetProgress(CUtProgressSink *sink) { m_progress = sink; }
    bool WasCancelled() const { return m_cancelled; }
    void SetDumpRequested(bool on) { m_dumpRequested = on; m_dumpText.clear(); }
    const QString &DumpText() const { return m_dumpText; }
    void SaveOptions(const QString &path);
    // Takes the name and the custom location and saves the options to that
    // custom definition; errors are swallowed.
    void SaveAsCustom(const QString &name);
    // Loads the options from the report's definition (when it has a path).
    void LoadDefinitionOptions();
    // Type indexes 3, 4, 8 and 9 report generations; a plugin report when its script asks.
    bool HasGenerations() const;
    void SetIndexList(CRptIndexList *list, bool owned);
    CRptIndexList *IndexList() const { return m_indexList; }
    CNewRptFormatter *Paginator() const { return m_paginator; }
    // Uses a book's paginator (not owned) instead of its own.
    void SetPaginator(CNewRptFormatter *paginator, bool owned);

    // ---- markup writers shared by the kinds (rptwriters.cpp) ----
    static void AppendNewline(QString &out) { out += u'\n'; }
    static void AppendBlankLine(QString &out) { out += QStringLiteral("\n\n"); }
    static void CloseRowTable(QString &out) { out += QStringLiteral("</row></table>\n"); }
    // "\n\t" and the option "Empty Section Text", escaped.
    void WriteEmptySectionText(QString &out) const;
    // One table row of up to four columns: the label (escaped unless raw),
    // then "|" and each given value up to the last one, "<|>" for the
    // columns after it. With withRowTags it is enclosed in "\n<row>" and "</row>".
    void WriteRow(QString &out, int columns, bool raw, const QString &label, const QString *value2 = nullptr,
                  const QString *value3 = nullptr, const QString *value4 = nullptr, bool withRowTags = false) const;
    // "<index=...>" for a text (nothing when empty), the text escaped as a tag parameter.
    static void AppendIndexMark(QString &out, const QString &text);
    // With "Idx Enabled" and "Idx Places": one mark per comma-separated part
    // of the place that is not empty and not only digits.
    void IndexMarkForPlaceText(QString &out, const QString &placeText) const;
    // Adds a subsection with the heading and the notes markup as its body;
    // none when the notes are empty.
    CRptSection *AddNotesSection(CRptSection &section, const QString &notesMarkup, const QString &heading) const;

    // The language engine of the running generation (null: English); kinds
    // pass it to the sections whose headings they translate.
    CQkLanguage *Language() const { return m_language; }

    // ---- subjects ----
    // Only when recordKind is the report's: one subject entry per id that
    // names an existing record of that kind, in order.
    void SetSubjectsFromIds(const QList<int> &ids, int recordKind);
    // The ids of the subject entries that still have records, in order.
    QList<int> GetSubjectIds() const;
    // Reads the subject list record: record kind, count, that many ids
    // (32-bit little-endian each); ids naming no record are skipped. Throws
    // the integer -1 on a short read. A report without record kind reads nothing.
    void LoadSubjects(QDataStream &in);
    // Replaces the entries by copies of the given ones (kind and record).
    void CopyEntries(const QList<const CNewRptEntry *> &entries);
    // While deleted records still wait to be freed (the data-changed
    // broadcast): a subject whose record is deleted loses it (the next
    // generation then drops the entry), and the entries' and the owned shared
    // citation lists lose citations of deleted sources or inside deleted
    // records.
    virtual void OnRecordsDeleted();
    // Asks the application for the subjects (the subject dialog, through
    // CRptOpenSink); false when cancelled.
    virtual bool ChooseSubjects();
    // One subject entry per record of the report's kind, in the given order
    // (the record selector's).
    void SetSubjectsFromSelector(const QList<CRecordNode *> &records);
    virtual bool WriteEntryWithRecords(CNewRptEntry &entry, const QList<CRecordNode *> &records) { return true; }
    // The subjects as text, for kinds that take them so (a list's name).
    virtual QString GetSubjectText() const { return QString(); }
    // Whether the kind fills the subject tree itself (none does yet).
    virtual bool FillSubjectTree(void *tree) { return false; }
    // Whether the kind shows its own options (a plugin report's script may);
    // false: the caller shows the Report Options sheet.
    virtual bool PromptForOptions(bool &cancelled) { cancelled = false; return false; }

    // ---- sources ----
    // The whole report's citation list (null when every entry keeps its own).
    CRptSrcArr *SharedCitations() const { return m_sharedCitations; }
    // A citation list set up from the options.
    std::unique_ptr<CRptSrcArr> NewCitationList() const;
    // The "Sources" table of the citations: a sub-section of the entry's
    // first section, or (wholeReport) the entry's root section; null
    // without citations unless the heading setting shows empty sections.
    // The list's citations from index `from` on (a book's list holds the
    // citations of the items before this report too).
    CRptSection *WriteSourcesSection(const CRptSrcArr *citations, CNewRptEntry &entry, bool wholeReport,
                                     int from = 0) const;
    // The source and citation pictures of the list's items (itemIndex -1:
    // every item from `from` on, else that item only) as picture items of
    // the section: a source's pictures the first time it is met, up to
    // "Source Pictures", then each citation's, up to "Citation Pictures",
    // captioned as the "Source Captions" switches ask. True when one was added.
    bool AddSourcePictures(const CRptSrcArr *citations, CRptSection &section, int itemIndex, int from = 0) const;
    // The pictures a citation shows (its source's, then its own, up to the
    // options' counts) and whether two citations show the same ones.
    int CountSourcePictures(const CDataNode *citation) const;
    bool SamePictures(const CDataNode *a, const CDataNode *b) const;
    // The record's next picture link after previous (null: the first); with
    // "Hide Linked Pics", media linked from an excluded or withheld person are skipped.
    CDataNode *NextPicture(const CDataNode *record, const CDataNode *previous) const;

    // ---- privacy ----
    // Sets the filters for a generation: from the arguments when fromArguments
    // (books and the web site), else from the options.
    void SetPrivacyFilters(bool fromArguments, bool excludePrivate = false, bool excludePrivateFacts = false,
                           const QString &withheldFlagName = QString(), bool hideLinkedPictures = false,
                           bool withholdProbablyLiving = false);
    bool IsExcluded(const CRecordNode *record) const;
    bool IsWithheld(const CRecordNode *record) const;
    // The individuals the last generation withheld because they are probably living.
    int LivingWithheldCount() const { return int(m_livingWithheld.size()); }
    // Nulls the pointer when the record is excluded.
    template <class T> void DropIfExcluded(T *&record) const
    {
        if (IsExcluded(record))
            record = nullptr;
    }
    // Excluded (and then withheld too, the pointer nulled) or withheld.
    template <class T> void CheckPrivacy(T *&record, bool &excluded, bool &withheld) const
    {
        excluded = IsExcluded(record);
        withheld = excluded || IsWithheld(record);
        if (excluded)
            record = nullptr;
    }
    // The fact is flagged as never shown, or as private while private facts are left out.
    bool IsExcludedFact(const CDataNode *fact) const;
    bool HasPublicSubject() const;
    bool HasPrivateSubject() const;
    void RemovePrivateSubjects();
    // The family's display text with excluded partners hidden.
    QString FamilyTitle(const CFamRec *family) const;

    // ---- texts ----
    // A fixed label in the report's language (English without one).
    QString Tr(const QString &label) const;
    // The same, marked as untranslated when the report's options ask for it:
    // only for a text that is written through KwtEncode (row labels,
    // headings), which turns the mark into a highlight.
    QString TrMarked(const QString &label) const;
    // A numbered label ("Marriage (%d)") translated as a format and filled
    // (LangFormatTranslated): a translation whose placeholders differ is
    // not used.
    QString TrFormat(const QString &format, const QStringList &args) const;
    // The person's display name, with life dates per "Dates with Names"
    // unless withheld; "(unknown)" for null.
    QString PersonName(const CIndRec *person, bool forceDates = false) const;
    // The person's display name by the options, in the report's language
    // (life dates, "[unnamed person]", other names).
    QString NameInLanguage(const CIndRec *person, const DisplayNameOptions &o) const;
    // Index mark (when indexing) and a record link to the person into out;
    // "(unknown)" when there is none. Links go into the section's table.
    void AppendPersonLink(QString &out, CRptSection &section, CIndRec *person) const;
    // Index marks of a person (or of both partners of a family), of a place
    // field's place, or of an attribute, as the index options ask.
    void IndexMarkForPerson(QString &out, const CDataNode *record) const;
    // "<type>: <value>" of an attribute (with "Idx Enabled"); nothing when the value is empty.
    void IndexMarkForAttribute(QString &out, const CDataNode *fact) const;
    // A heading setting's text expanded for the record with the first
    // "{default}" replaced by defaultWording; empty when its Show value is 2.
    QString HeadingText(int heading, CDataNode *record, const QString &defaultWording = QString()) const;
    // The language to translate that heading in: the report's when the
    // setting's text is a fixed text; none when it takes words from a record
    // (a template) or a wording the caller put in the language already
    // ("{default}"): names and record texts are no program texts.
    CQkLanguage *HeadingLanguage(int heading) const;
    // The entry section's heading (show value 0 only); a withheld subject
    // gets its plain title.
    // A book part's entry heading: the book item's heading (expanded for the
    // subject), set on the section; false outside a book, where the kind's
    // own heading setting decides. An empty item heading gives no heading.
    bool SetBookEntryHeading(CRptSection &section, CRecordNode *subject) const;
    void SetEntryHeading(CRptSection &section, int heading, CRecordNode *subject,
                         const QString &defaultWording = QString()) const;
    // A note or address text with the private-text options applied.
    QString ApplyNoteOptions(QString text) const;
    // The text of an own note (3085) or of the record a note link (3084)
    // points to, as plain text: a rich-text note's markup rendered (no
    // tags), private passages as stored.
    static QString NoteText(const CDataNode *note);
    // The same note as report markup, with the private-text options applied:
    // a rich-text note's own markup, its record and citation links given ids
    // in links, followed (with "Include Sources") by the citations its text
    // does not link already and those of a note link; a plain note's text
    // escaped and followed by all its citations. Markup that does not parse
    // is written as its stored text, escaped: shown as typed, nothing lost.
    // Empty when nothing is left.
    QString NoteMarkup(const CDataNode *note, CRichLinkTable &links) const;
    // A record's title: its display text, or, for the kinds that have none
    // (repositories, submitters), its name field; one line.
    static QString RecordTitle(const CRecordNode *record);

    // ---- citations ----
    // Citation tags (with "Include Sources"): recordB's and then recordA's,
    // or recordA's alone. The links go into the table given.
    void AddCitations(QString &out, CRichLinkTable &links, const CDataNode *recordA,
                      const CDataNode *recordB = nullptr) const;
    // A citation tag for every citation child of the node.
    static void CiteNode(QString &out, CRichLinkTable &links, const CDataNode *node);
    // The same for the citation children of a rich-text field that its
    // markup does not link (no link id), so that a citation the text already
    // shows is not repeated after it.
    static void CiteUnlinked(QString &out, CRichLinkTable &links, const CDataNode *field);

    // ---- tables and rows ----
    static void OpenLabelTable(QString &out, int columns);
    static void CloseLabelTable(QString &out) { out += QStringLiteral("\n</table>"); }
    // "\n<row>label|value<|>...</row>" with the value already markup.
    void WriteMarkupRow(QString &out, int columns, const QString &label, const QString &valueMarkup) const;

    // ---- facts ----
    // The person's facts by the options: own facts ("Ind Events"), the facts
    // of the spouse families ("Fam Events"; only onlyFamily when given),
    // private facts left out per "Exc private facts". With withFamilies
    // clear, own facts only. With keepFamiliesWithoutFacts a spouse family
    // that gives no fact stands in the list itself (the narratives tell it
    // as "... married ..."), when its other partner is neither excluded nor
    // withheld.
    QList<CDataNode *> CollectPersonFacts(const CIndRec *person, bool withFamilies,
                                          const CFamRec *onlyFamily = nullptr,
                                          bool keepFamiliesWithoutFacts = false) const;
    QList<CDataNode *> CollectFamilyFacts(const CFamRec *family) const;
    // Label, date and place (or value and place) of a fact. The label is the
    // report language's (a witness link: the witness's role), marked when it
    // stayed untranslated and the options ask for it: KwtEncode it.
    QString FactLabel(const CDataNode *fact) const;
    // The fact's date in the "Date Format" style; with a person, followed by
    // the person's age at the fact (" (age 38)") as the two age switches
    // ask: recorded ages with the first, computed ones too with the second.
    QString FactDate(const CDataNode *fact, const CIndRec *person = nullptr) const;
    QString FactPlaceText(const CDataNode *fact) const;
    // A witness link's fact as the witness sees it: the role, the fact and
    // whose it was.
    static QString WitnessSummary(const CDataNode *link);
    // The fact's notes and addresses as the options ask; empty when none.
    QString FactAdditionalText(const CDataNode *fact) const;
    // One fact in a three-column label table (and its notes row); the
    // fact's citations follow its last column. Links go into links. The
    // person is whom the row tells about (the age), null for none.
    void WriteFactRow(QString &out, CRichLinkTable &links, int columns, const CDataNode *fact, bool withNotes,
                      const CIndRec *person = nullptr) const;
    // The run-on fact text of an outline or narrative block.
    void WriteOutlineFacts(QString &out, CRichLinkTable &links, const CIndRec *person, const CFamRec *family) const;
    // The person's name (a record link, bold when asked), life dates, record
    // id and, when asked, parentage. Mode 0 "was the son of ..." (narrative
    // opening), 1 ends with "," after a parentage phrase, 2 the short
    // parentage form ("dau. of") and a full stop. nameOptions shape the
    // display name (form, other names); null for the plain full name.
    void WritePersonName(QString &out, CRptSection &section, CIndRec *person, int mode, bool bold,
                         bool withParentage, const DisplayNameOptions *nameOptions = nullptr) const;
    // The life dates that follow a person's name, " (1850-1920)" escaped for
    // the markup: empty when "Dates with Names" is off, the person is
    // withheld or has no dates.
    QString NameDatesText(const CIndRec *person) const;
    // The person's life dates in the report's language (the pack's text where
    // it has one).
    QString LifeDates(const CIndRec &person) const;
    // "son of Father and Mother": excluded parents left out, withheld ones
    // without dates; nothing when no parent remains.
    QString ParentageText(const CIndRec *person, bool withDates, bool shortForm, bool leadingComma) const;
    // The person's notes, each on a new line (outline blocks).
    void WriteOutlineNotes(QString &out, CRichLinkTable &links, const CIndRec *person, const CFamRec *family) const;

    // ---- item tables ----
    // The rows of the individual items list for the person (family context
    // 1 a child of a family group, 2 a partner, 0 none).
    void WriteItemTable(QString &out, int columns, CRptSection &section, CIndRec *person, bool withheld,
                        int familyContext) const;
    // One entry of the individual items list.
    void WriteIndividualItem(QString &out, int columns, CRptSection &section, CIndRec *person,
                             const CBOOL3Item &item, bool withheld, int familyContext) const;

    // ---- notes ----
    // Sub-sections of one note each under section, headed by heading setting
    // hdg with "{default}" the label made by labelFor(index, count, shared).
    // With ownOnly the record's own notes only (a family's marriage notes),
    // numbered among themselves.
    void WriteItemNotes(CRptSection &section, const CDataNode *record, int hdg, CDataNode *headingRecord,
                        const std::function<QString(int, int, bool)> &labelFor, bool ownOnly = false) const;
    // An "Additional Information" sub-section with a row per fact that has
    // notes or addresses; none when no fact has any. Returns "Inc Event/Attr Notes".
    bool WriteAdditionalInfo(CRptSection &section, const QList<CDataNode *> &facts) const;

    // ---- pictures (rptpictures.cpp) ----
    // Up to max of the record's pictures (NextPicture) as picture items of
    // the kind, captioned under "Pic Caption" with the kind's label ("Son: ",
    // "Spouse: ", the family's title, ...; labelMode 2 none for children and
    // spouses, 1 parents' labels for kind 1) naming otherRecord or the record.
    // The number added.
    int CollectPictures(CRptSection &section, const CDataNode *record, int kind, int max,
                        const CDataNode *otherRecord, int labelMode) const;
    // With "Pic Facts" each fact's pictures, with "Pic Places" the pictures
    // of the place each fact links to (once per entry); kind 4, at most
    // "Max Pics Other" each.
    int CollectFactPictures(CRptSection &section, const QList<CDataNode *> &facts);
    // The person's pictures (max below 0: "Max Pics Individuals"), each
    // partner's who is not exceptSpouse, excluded or withheld (kind 3;
    // spouseMax below 0: "Max Pics Spouses"), then the facts' pictures.
    int CollectPicturesWithSpouses(CRptSection &section, CIndRec *person, const QList<CDataNode *> &facts,
                                   int kind, int max, int spouseMax, const CIndRec *exceptSpouse, int labelMode);
    // A media record's own picture, captioned with its date ("Caption
    // Date") and first own note ("Caption Note"); true when that note is
    // its only one.
    bool AddMediaRecordPicture(CRptSection &section, CObjRec *media, int kind = 4);

    // ---- LDS ordinances ----
    // The record's ordinance fields (baptism, confirmation, endowment,
    // sealing to parents, sealing to spouse) in field order, empty ones skipped.
    static QList<const CDataNode *> CollectOrdinances(const CRecordNode *record);
    // One row of a four-column table: label, date, temple, place.
    // A person's ordinance gives that person's age with the date.
    void WriteLdsRow(QString &out, CRichLinkTable &links, const CDataNode *ordinance) const;
    // The LDS sub-section of section for the records in order (nothing
    // without ordinances unless the heading's Show value is 1).
    // withNotes: under "AddInfoLoc" 1 with "Inc Event/Attr Notes", an
    // additional-information sub-section with each ordinance's notes.
    void WriteLdsSection(CRptSection &section, const QList<const CRecordNode *> &records, bool withNotes = false) const;
    void WriteLdsNotes(CRptSection &section, const QList<const CDataNode *> &ordinances) const;
    void GiveEmptyText(CRptSection &section) const;

    int TypeIndex() const { return m_typeIndex; }
    // A part of a book: the report was opened for a book item (its owner).
    bool IsBookPart() const { return m_owner != nullptr; }
    int Location() const { return m_location; }
    int PageCount() const { return m_pageCount; }
    bool IsOutOfDate() const { return m_outOfDate; }
    void SetOutOfDate(bool on) { m_outOfDate = on; }

    CRptSettings options;
    int recordKind = -1;
    // The heading of the book item the report is a part of, set by the book
    // before it generates the part (empty outside a book).
    QString bookItemHeading;
    // In a book: the text of "=Chapter()" in the running heads (the short
    // heading of the item's chapter), and the heading every subject entry
    // takes instead of its own (the item's heading expanded for the entry's
    // record; null or empty: the report's own headings).
    QString bookChapterText;
    std::function<QString(CRecordNode *record)> bookEntryHeading;
    // Where the last pagination ended: the page and the depth used on it.
    int EndPage() const { return m_endPage; }
    float EndY() const { return m_endY; }

protected:
    bool GenerateEntries();
    bool BuildDocument();
    // Options' privacy: a closing note that says how many individuals the
    // generation withheld as probably living (none: no note).
    void AppendLivingNote();
    // The entries a generation starts from: one fresh entry for each subject
    // whose record still exists and for each whole-report part.
    std::vector<std::unique_ptr<CNewRptEntry>> FreshEntries(const std::vector<std::unique_ptr<CNewRptEntry>> &from) const;
    void ForgetSharedCitations();

    int m_typeIndex;
    void *m_owner;   // not owned: the book item
    QString m_name;
    QString m_title;
    int m_location;
    bool m_outOfDate = false;
    std::vector<std::unique_ptr<CNewRptEntry>> m_entries;
    int m_pageCount = 0;
    int m_endPage = 0;
    float m_endY = 0;
    CNewRptFormatter *m_paginator = nullptr;
    bool m_ownsPaginator = false;
    CRptIndexList *m_indexList = nullptr;
    bool m_ownsIndexList = false;
    QList<CRecordNode *> m_written;
    bool m_generating = false;
    CQkLanguage *m_language = nullptr;   // during a generation; released through CRptLanguageSink
    const CTypeNode *m_excludeFlag = nullptr;
    const CTypeNode *m_withholdFlag = nullptr;
    int m_withholdLivingYear = 0;   // this year while the probably living are withheld, else 0
    // The probably living this generation withheld (the note at its end counts them).
    // Record ids (individuals only), never pointers: records may go between generations.
    mutable QSet<int> m_livingWithheld;
    bool m_excludePrivateFacts = false;
    CRptSrcArr *m_sharedCitations = nullptr;
    bool m_ownsSharedCitations = false;
    int m_sharedCitationsFrom = 0;   // a book's list: its count when this report began
    bool m_hideLinkedPictures = false;
    bool m_dumpRequested = false;
    QString m_dumpText;
    CUtProgressSink *m_progress = nullptr;   // not owned
    bool m_cancelled = false;
};
