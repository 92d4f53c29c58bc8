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
#include <QString>

#include <memory>
#include <vector>

class CNewRptFormatter;
class CPrintSettings;
class CQkLanguage;
class CRecordNode;
class CRptIndexList;
class CRptSection;
class QDataStream;
class QPainter;
struct CFdFlowPos;
struct CFdStyleContext;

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

private:
    CRptSection *m_sections = nullptr;   // owned chain
};

class CNewReport
{
public:
    CNewReport(int typeIndex, const QString &name, int location, void *owner = nullptr);
    virtual ~CNewReport();
    CNewReport(const CNewReport &) = delete;
    CNewReport &operator=(const CNewReport &) = delete;

    // ---- overridable ----
    virtual bool RecordKindValid() { return true; }
    virtual bool Start(QString &error) { return true; }
    virtual QString GetDefinitionPath() const;
    virtual QString GetReportName() const { return m_name; }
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
    bool IsGenerating() const { return m_generating; }
    void SetDumpRequested(bool on) { m_dumpRequested = on; m_dumpText.clear(); }
    const QString &DumpText() const { return m_dumpText; }
    void SaveOptions(const QString &path);
    // Takes the name and the custom location and saves the options to that
    // custom definition; errors are swallowed.
    void SaveAsCustom(const QString &name);
    // Loads the options from the report's definition (when it has a path).
    void LoadDefinitionOptions();
    // Type indexes 3, 4, 8 and 9 report generations.
    bool HasGenerations() const { return m_typeIndex == 3 || m_typeIndex == 4 || m_typeIndex == 8 || m_typeIndex == 9; }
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

    int TypeIndex() const { return m_typeIndex; }
    int Location() const { return m_location; }
    int PageCount() const { return m_pageCount; }
    bool IsOutOfDate() const { return m_outOfDate; }
    void SetOutOfDate(bool on) { m_outOfDate = on; }

    CRptSettings options;
    int recordKind = -1;

protected:
    bool GenerateEntries();
    bool BuildDocument();

    int m_typeIndex;
    void *m_owner;   // not owned: the book item
    QString m_name;
    QString m_title;
    int m_location;
    bool m_outOfDate = false;
    std::vector<std::unique_ptr<CNewRptEntry>> m_entries;
    int m_pageCount = 0;
    CNewRptFormatter *m_paginator = nullptr;
    bool m_ownsPaginator = false;
    CRptIndexList *m_indexList = nullptr;
    bool m_ownsIndexList = false;
    QList<CRecordNode *> m_written;
    bool m_generating = false;
    CQkLanguage *m_language = nullptr;   // during a generation; released through CRptLanguageSink
    bool m_dumpRequested = false;
    QString m_dumpText;
};
