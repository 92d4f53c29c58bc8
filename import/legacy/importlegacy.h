#pragma once

// The importer of Legacy family-tree databases: one Access (Jet) file read
// through the database layer into the open project. Seven steps (eight from
// database version 8, with the shared events): places, repositories and
// the addresses facts point to, sources, individuals with birth,
// christening, death and burial, families with their children, further
// facts, witnesses, multimedia; source citations come with the record or
// fact they belong to. Legacy ids are kept as record ids where they are
// higher than the ids made so far.
//
// No command starts this importer and the dispatch lists no extension for
// it: it is complete and tested, and waits for a way in.
//
// A database error ends the step in hand only; the source and fact steps
// try their older statement (without the columns a version lacks) when the
// first fails before anything was made. Cancel ends the step in hand after
// the row being read and runs no later step; what was made stays.

#include "import/importdispatch.h"

#include <QHash>
#include <QString>
#include <QStringList>

class CADODatabase;
class CADORecordset;
class CDataNode;
class CDateValue;
class CFamRec;
class CIndRec;
class CPlaRec;
class CRecordNode;
struct DTDate;

class CImportLegacy final : public CImporter
{
public:
    CImportLegacy();
    ~CImportLegacy() override;

    int Run(const QString &path, bool copyMedia, ImportMediaFolderList *list,
            const TmgImportOptions *tmgOptions) override;
    // The import of the database at the path into the open project.
    void Import(const QString &path, bool copyMedia);

    // The "Version" setting of the database (0 when it could not be read).
    int Version() const { return m_version; }
    // The "LegacyVer" setting as read (kept, decides nothing).
    const QString &LegacyVersionText() const { return m_legacyVer; }
    // Step texts shown, in order, "n/m text", for tests.
    const QStringList &StepsShown() const { return m_stepsShown; }
    // The statement form the source and fact steps ended with (1 or 2; 0
    // when the step did not run or both failed).
    int SourceForm() const { return m_sourceForm; }
    int EventForm() const { return m_eventForm; }

    // A Legacy date text to a date value: "0".."5" packed dates, ":" a
    // phrase. *age gets "CHILD", "INFANT" or "STILLBORN" for the age words
    // ("c", "d", "e"; no date then). False when no date came out.
    static bool ConvertDateText(CDateValue &date, const QString &text, QString *age);
    // One packed date of eight digits (ddmmyyyy); false (out untouched) for
    // a year of 0 or less. A month outside 1..12 is left out with its day,
    // a day beyond the month's length is left out.
    static bool ParseDatePart(DTDate *out, const QString &eight, bool bc);
    // Packed degrees DDDMMSS.sss as "51°30'26.5"N, 0°7'39"W"; empty when
    // both are 0.
    static QString FormatLatLong(double latitude, double longitude);
    // Appends the part on a line of its own (nothing for an empty part).
    static void AppendLinePart(QString &text, const QString &part);

private:
    struct Address
    {
        QString text, phone1, phone2, email, web;
    };

    void ImportRecords();
    void ReadVersion();
    void ImportPlaces();
    void ImportAddresses();
    bool ImportSources(int form);
    void ImportIndividuals();
    void ImportFamilies();
    void ImportChildren(CFamRec *family, int familyId);
    bool ImportEvents(int form);
    void ImportWitnesses();
    void ImportMedia();
    void ImportCitations(CDataNode *owner, int type, int ownerId);
    CDataNode *AddEventField(CDataNode *owner, int ownerId, int typeId, const QString &date, const QString &note,
                             int placeId, int addressId, const QString *cause, int citationType);
    void AddPlace(CDataNode *fact, int placeId);
    void SetAddressFields(CDataNode *node, int addressId);
    void ConvertDate(CDataNode *node, const QString &text);
    bool Step(int n, int steps, const char *text);
    template <typename Act>
    bool WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act);

    CADODatabase *m_db = nullptr;
    CImportProgress *m_progress = nullptr;
    QString m_folder;
    bool m_copyMedia = false;
    int m_version = 0;
    QString m_legacyVer;
    int m_sourceForm = 0;
    int m_eventForm = 0;
    QHash<int, CPlaRec *> m_places;
    QHash<int, CRecordNode *> m_repositories;
    QHash<int, CIndRec *> m_individuals;
    QHash<int, CFamRec *> m_families;
    QHash<int, CRecordNode *> m_sources;
    QHash<int, CDataNode *> m_facts;
    QHash<int, CDataNode *> m_citations;
    QHash<int, Address> m_addresses;
    QStringList m_stepsShown;
};
