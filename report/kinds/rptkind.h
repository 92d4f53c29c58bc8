#pragma once

// CRptKindReport: what the record-based report kinds share on top of
// CNewReport: the privacy flags of the options (excluded and withheld
// records), heading settings, person names and record links, fact rows,
// item tables and note sections, all written as rich-text markup.
//
// RegisterStandardReportKinds registers the kinds built here with the report
// factory (individual summary, family group, ancestor and descendant
// outlines). UI thread only.

#include "report/engine/newreport.h"

#include <QList>
#include <functional>
#include <QString>

class CDataNode;
class CFamRec;
class CIndRec;
class CRecordNode;
class CRptSection;
class CTypeNode;

// Indexes of the option switches (CRptSettings::flags) the kinds read.
namespace RptFlag {
enum : int {
    SectionMain = 0, SectionIndEvents = 1, SectionSpouses = 2, SectionLds = 3, SectionIndNotes = 4,
    SectionIndNotes2 = 5, SectionSharedNotes = 6, SectionMarrNotes = 7, DatesWithNames = 9,
    IncFactNotes = 13, IncFactAddrs = 14, IncPrivateNotes = 15, RemoveBrackets = 16, RecordIds = 17,
    SpouseParents = 19, SpouseEvents = 20, Ahnentafel = 21, FemalesFirst = 22, AltParents = 23,
    VirtualFacts = 35, WitnessedEvents = 38,
};
}

// Indexes of the heading settings (CRptSettings::headings).
namespace RptHdg {
enum : int {
    RecInd = 1, RecFam = 2, FamMemb = 8, IndEvn = 9, LdsOrd = 10, Marr = 11, IndNote = 12, MarrNote = 13,
    Add = 17,
};
}

class CRptKindReport : public CNewReport
{
public:
    CRptKindReport(int typeIndex, const QString &name, int location, void *owner);

    QString EntryTitle(const CNewRptEntry &entry) const override;
    // The report's title: its own when set, else the display-name template
    // expanded for the first subject, else the report's name.
    QString GetTitle() const override;

    // ---- privacy ----
    bool IsExcluded(const CRecordNode *record) const;
    bool IsWithheld(const CRecordNode *record) const;

    // ---- texts ----
    // A fixed label in the report's language (English without one).
    QString Tr(const QString &label) const;
    // The person's display name, with life dates per "Dates with Names"
    // unless withheld; "(unknown)" for null.
    QString PersonName(const CIndRec *person, bool forceDates = false) const;
    // Index mark (when indexing) and a record link to the person into out;
    // "(unknown)" when there is none. Links go into the section's table.
    void AppendPersonLink(QString &out, CRptSection &section, CIndRec *person) const;
    void AppendPersonIndexMark(QString &out, const CIndRec *person) const;
    // A heading setting's text expanded for the record with the first
    // "{default}" replaced by defaultWording; empty when its Show value is 2.
    QString HeadingText(int heading, CDataNode *record, const QString &defaultWording = QString()) const;
    // The entry section's heading (show value 0 only); a withheld subject
    // gets its plain title.
    void SetEntryHeading(CRptSection &section, int heading, CRecordNode *subject,
                         const QString &defaultWording = QString()) const;
    // A note or address text with the private-text options applied.
    QString ApplyNoteOptions(QString text) const;
    // The text of an own note (3085) or of the record a note link (3084) points to.
    static QString NoteText(const CDataNode *note);

    // ---- tables and rows ----
    static void OpenLabelTable(QString &out, int columns);
    static void CloseLabelTable(QString &out) { out += QStringLiteral("\n</table>"); }
    // "\n<row>label|value<|>...</row>" with the value already markup.
    void WriteMarkupRow(QString &out, int columns, const QString &label, const QString &valueMarkup) const;

    // ---- facts ----
    // The person's facts by the options: own facts ("Ind Events"), the facts
    // of the spouse families ("Fam Events"; only onlyFamily when given),
    // private facts left out per "Exc private facts". With withFamilies
    // clear, own facts only.
    QList<CDataNode *> CollectPersonFacts(const CIndRec *person, bool withFamilies,
                                          const CFamRec *onlyFamily = nullptr) const;
    QList<CDataNode *> CollectFamilyFacts(const CFamRec *family) const;
    // Label, date and place (or value and place) of a fact.
    static QString FactLabel(const CDataNode *fact);
    static QString FactDate(const CDataNode *fact);
    static QString FactPlaceText(const CDataNode *fact);
    // The fact's notes and addresses as the options ask; empty when none.
    QString FactAdditionalText(const CDataNode *fact) const;
    // One fact in a three-column label table (and its notes row).
    void WriteFactRow(QString &out, int columns, const CDataNode *fact, bool withNotes) const;
    // The run-on fact text of an outline block.
    void WriteOutlineFacts(QString &out, const CIndRec *person, const CFamRec *family) const;
    // The person's name in an outline block (a record link, bold when asked),
    // life dates, record id and, when asked, parentage; ends with a full stop.
    void WriteOutlineName(QString &out, CRptSection &section, CIndRec *person, bool bold, bool withParentage) const;
    // The person's notes, each on a new line (outline blocks).
    void WriteOutlineNotes(QString &out, const CIndRec *person, const CFamRec *family) const;

    // ---- item table of an individual ----
    void WriteIndividualItems(QString &out, int columns, CRptSection &section, CIndRec *person, bool withheld,
                              int familyContext) const;

    // ---- notes ----
    // Sub-sections of one note each under section, headed by heading setting
    // hdg with "{default}" the label made by labelFor(index, count, shared).
    void AddNoteSections(CRptSection &section, const CDataNode *record, int hdg, CDataNode *headingRecord,
                         const std::function<QString(int, int, bool)> &labelFor) const;

    // An "Additional Information" sub-section with a row per fact that has
    // notes or addresses; none when no fact has any.
    void WriteAdditionalInfoSection(CRptSection &section, const QList<CDataNode *> &facts) const;

    // ---- LDS ordinances ----
    // The record's ordinance fields (baptism, confirmation, endowment,
    // sealing to parents, sealing to spouse) in field order, empty ones skipped.
    static QList<const CDataNode *> CollectOrdinances(const CRecordNode *record);
    // One row of a four-column table: label, date, temple, place.
    void WriteLdsRow(QString &out, const CDataNode *ordinance) const;
    // The LDS sub-section of section for the records in order (nothing
    // without ordinances unless the heading's Show value is 1).
    void WriteLdsSection(CRptSection &section, const QList<const CRecordNode *> &records) const;

    // ---- empty sections ----
    void GiveEmptyText(CRptSection &section) const;

protected:
    void ResolvePrivacyFlags();

private:
    const CTypeNode *m_excludeFlag = nullptr;
    const CTypeNode *m_withholdFlag = nullptr;
};

// Registers the individual summary (0), family group (1), descendant (3)
// and ancestor (4) outlines with the report factory.
void RegisterStandardReportKinds();
