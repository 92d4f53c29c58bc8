#pragma once

// The importer of Genbox databases: one ".gdb" file, an Access (Jet)
// database read through the database layer. Seventeen steps make the
// individuals with their names and identifiers, families, sources, child
// links, the facts with dates, places, addresses and ages, media and media
// links, citations, notes and witnesses, then put spouses, children and
// facts into date order. Genbox ids are kept as record ids where they are
// higher than the ids made so far. A database error in steps 1, 3, 5 or 7
// ends the import; in any other step only that step. Cancel ends the step
// in hand after the row being read and runs no later step; what was made
// stays. No message is shown: the dispatch reads the media counts.
//
// Before the project exists, Prepare collects the media folder codes of
// the Multimedia table (a file name starting with a code in double quotes)
// and asks the user the folder of each through CGdbImportHooks.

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
class CObjRec;
class CRecordNode;
class CTypeNode;
struct DTDate;

// What the Genbox importer asks of the application.
class CGdbImportHooks
{
public:
    enum Answer : int { kOk = 1, kCancel = 2, kSkip = 7 };
    virtual ~CGdbImportHooks() = default;
    // "Import - Information Needed" for one media folder code: kOk with
    // *folder, kSkip or kCancel. Without a window the code is skipped.
    virtual int AskMediaFolder(const QString &code, const QString &example, const QString &initialFolder,
                               QString *folder)
    {
        return kSkip;
    }
};
void SetGdbImportHooks(CGdbImportHooks *hooks);   // not owned; null resets
CGdbImportHooks &GetGdbImportHooks();              // never null

// A Genbox packed sort date (year * 100000 + month * 1000 + day * 10 + code,
// negative before Christ) with its date text to a date value; false (the
// value cleared) when they give no date.
bool GdbDecodeDate(CDateValue &date, int sortDate, const QString &dateText);
// The second date of a range or period, a number of the same packing at the
// start of the text.
bool GdbDecodeSecondDate(DTDate *out, const QString &text);

class CImportGdb final : public CImporter
{
public:
    CImportGdb();
    ~CImportGdb() override;

    bool Prepare(void *window, const QString &path, ImportMediaFolderList *list, bool *cancelled) override;
    int Run(const QString &path, bool copyMedia, ImportMediaFolderList *list,
            const TmgImportOptions *tmgOptions) override;

    // The import of the database at the path into the open project.
    void Import(const QString &path, bool copyMedia, ImportMediaFolderList *list);
    // Fills the list with the codes of the database's media file names and
    // asks the folder of each (the code found last first). False when the
    // user cancelled (*cancelled set).
    bool AskMediaFolders(const QString &path, ImportMediaFolderList *list, bool *cancelled);

    // Step texts shown, in order (with their step numbers), for tests.
    const QStringList &StepsShown() const { return m_stepsShown; }
    const QStringList &LogLines() const { return m_log; }

    // Appends the text to the node's first field of that type (NOTE for 0),
    // after a blank line when it holds text already, with the prefix first.
    static void AppendNote(CDataNode *node, const QString &text, const QString &prefix, int typeId);

    // The place table entry of step 6.
    struct Place
    {
        int parent = 0;
        int level = 0;
        QString name;
    };
    // Appends place names from the id upward (see the place steps); the id
    // where it stopped, or 0.
    int ComposePlaceText(int placeId, QString *out, bool takeFirst, bool inclusive, int levelLimit, int count) const;
    void SetPlaces(const QHash<int, Place> &places) { m_places = places; }

private:
    void ImportAll();
    void ImportIndividuals();
    void ImportNames();
    void ImportFamilies();
    bool ImportSources(bool withTemplates);
    void ImportChildLinks();
    void ImportPlaces();
    void ImportFacts();
    void ImportMedia();
    void ImportMediaLinks();
    void ImportCitations();
    void ImportNotes(char kind);
    void ImportWitnesses();
    void ImportWitnessCitations(CDataNode *link, int witnessId);
    void CheckIndividualOrder();
    void CheckFamilyOrder();
    void CollectMediaFolderCodes(ImportMediaFolderList *list);
    void WriteCitation(CDataNode *node, CRecordNode *source, const CADORecordset &rows);
    void SetFactDetails(CDataNode *fact, const QString &text, int sortDate, const QString &dateText, int placeId,
                        const QString &age);
    CTypeNode *GetFactTypeForTag(bool individual, bool event, const QString &tag);
    QString LookupEventTagName(const QString &tag, int languageId);
    QString MediaPath(const QString &fileName);
    bool OpenDatabase(const QString &path);
    void Step(int n, const char *text);
    template <typename Act>
    bool WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act);

    CADODatabase *m_db = nullptr;
    CImportProgress *m_progress = nullptr;
    ImportMediaFolderList *m_list = nullptr;
    QString m_folder;
    QString m_mediaFolder;
    bool m_copyMedia = false;
    QHash<int, CIndRec *> m_individuals;
    QHash<int, CFamRec *> m_families;
    QHash<int, CRecordNode *> m_sources;
    QHash<int, CObjRec *> m_media;
    QHash<int, CDataNode *> m_events;
    QHash<int, Place> m_places;
    QHash<QString, CTypeNode *> m_tagTypes;   // "I"/"F" + event flag + tag
    QStringList m_stepsShown;
    QStringList m_log;
};

// Registers the importer with the dispatch.
void RegisterGenboxImporter();
