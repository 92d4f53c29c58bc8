#pragma once

// The importer of projects of The Master Genealogist (TMG): a ".pjc" project
// file (or a ".tmg" file of the same project) beside the project's Visual
// FoxPro tables "<prefix>$.dbf", "<prefix>N.dbf", ... where the prefix is
// the chosen file's name less its last character ("Smith__.pjc" ->
// "Smith_$.dbf"). The version is read from the version file or the project
// file; old projects (up to version 7) are read from temporary copies that
// are removed on every way out. A project with several data sets asks which
// one to import. Then 11 to 13 steps read the tables into the open (new,
// empty) project: repositories, sources, individuals with names and flags,
// families, facts, exhibits, witnesses with their sentences, custom flags,
// citations and tag types with their default sentences. A rich-text import
// log ("<date> Import Log.kwt") lists the converted sentences.
//
// What the importer cannot decide alone (the data set, the detected kind of
// an embedded picture, where the user's code replacement file is) it asks
// through CTmgImportHooks, which the import dialogs register. Nothing in the
// tables is run: every count, text and memo is bounded by the table reader.

#include "import/db/adodb.h"
#include "import/importdispatch.h"
#include "import/importwalk.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CADODatabase;
class CADORecordset;
class CDataNode;
class CDateValue;
class CFactType;
class CIndRec;
class CRecordNode;
class CTypeNode;

struct TmgDataset
{
    int id = 0;
    QString name;
};

// One entry of the code replacement file (see LoadCodeReplacements).
struct TmgCodeReplacement
{
    QString code;          // for a role entry the part before "_ROLE_"
    QString replacement;
    QString fullCode;      // role entries only: the whole code with "_ROLE_"
    int sentenceKind = 0;  // 0 any, 1 principals' sentences, 2 witnesses'
    int recordKind = 0;    // 0 any, 1 individual facts, 2 family facts
    int factKind = 0;      // 0 any, 1 events, 2 attributes
    bool placeParts = false;
};

// What the importer asks of the application.
class CTmgImportHooks
{
public:
    virtual ~CTmgImportHooks() = default;
    // The "Select Dataset" dialog over the data sets (two or more): true with
    // *id on OK, false when the user cancelled.
    virtual bool ChooseDataset(const QList<TmgDataset> &datasets, int *id) { return false; }
    // The file extension (with the dot) of an embedded picture's bytes; empty
    // to use the importer's own detection.
    virtual QString ImageExtension(const QByteArray &bytes) { return QString(); }
    // The code replacement file to read (the user's copy, else the installed one).
    virtual QString CodeMapPath() { return QString(); }
};
void SetTmgImportHooks(CTmgImportHooks *hooks);   // not owned; null resets
CTmgImportHooks &GetTmgImportHooks();              // never null

class CImportTmg final : public CImporter
{
public:
    CImportTmg();
    ~CImportTmg() override;

    int Run(const QString &path, bool copyMedia, ImportMediaFolderList *list,
            const TmgImportOptions *tmgOptions) override;
    // The import of the project of the path: kCompleted, kCancelled or kError.
    int Import(const QString &path, bool copyMedia, const TmgImportOptions &options);

    // --- opening (public for the tests) ---
    void ReadVersion(const QString &folder);
    bool MakeTempCopies(const QString &folder);
    void ReadDatasets(const QString &folder, QList<TmgDataset> *list);
    int MajorVersion() const { return m_major; }
    int MinorVersion() const { return m_minor; }
    const QString &TablePrefix() const { return m_prefix; }
    const QString &FieldSeparator() const { return m_separator; }
    bool HasPlaceParts() const { return m_hasPlaceParts; }
    int DatasetId() const { return m_datasetId; }
    // The temporary folder made for this import (empty once removed).
    const QString &TempFolder() const { return m_tempFolder; }
    // The file of the import log; empty when none was written.
    const QString &LogPath() const { return m_logPath; }
    // Problems met (missing tables, steps ended), for the tests and the log.
    const QStringList &Problems() const { return m_problems; }
    void SetPrefixForTest(const QString &prefix) { m_prefix = prefix; }
    void SetVersionForTest(int major, int minor);
    void SetOptionsForTest(const TmgImportOptions &options) { m_options = options; }

    // --- conversions (static where they need no table) ---
    bool ConvertDate(const QString &text, CDateValue &date) const;
    QString AttributeValueFromMemo(const QString &memo) const;
    QString SplitOldName(const QString &text, QString *prefix, QString *given, QString *suffix) const;
    static void NextInfoField(const QString &text, int *position, int *group, QString *value);
    static int LowerSurety(const QString &surety, int lowest);

    // --- sentences ---
    static QList<TmgCodeReplacement> LoadCodeReplacements(const QString &path);
    static QList<TmgCodeReplacement> ParseCodeReplacements(const QString &text);
    void ConvertSentence(QString &sentence, const QList<TmgCodeReplacement> &list, bool witness, bool second,
                         bool family, bool attribute, int sentenceCase, int eventNo, const QString *labelSource,
                         const QStringList *languages);
    static void ResolveMarkers(QString &text, int sentenceCase, bool principal, bool second);
    static void SubstitutePrincipal2(QString &text, const QString &marker);
    static bool SpaceOutCodes(QString &sentence);
    static QString FindRoleLabel(const QString &text, const QString &role, const QString &languageTag);
    void SelectLanguageSection(QString &sentence) const;
    static bool HasPrincipal2Codes(const QString &text);
    static void StripLeadingCTag(QString &sentence);
    QStringList LanguageList(bool tagTypes) const;
    void ConvertDefaultSentences(const QList<TmgCodeReplacement> &list, CFactType *type, const QString &sentence,
                                 const QStringList &languages, bool family, bool attribute);

private:
    struct Name
    {
        int recordNo = 0;
        int personNo = 0;
        QString text, prefix, suffix, nickname;
        bool primary = false;
    };
    struct SrcElement
    {
        QString element;
        int group = 0;
    };
    struct SrcType
    {
        int ruleset = 0, type = 0;
        QString name, foot, shortForm, bib, custFoot, custShort, custBib;
    };

    int Open(const QString &path);
    void RemoveTempFolder();
    void ImportRecords();
    void WriteLog();
    QString T(const char *letters) const;   // the quoted table name
    QString DsWhere(const char *format) const;   // the data set filter or empty
    template <typename Act>
    bool WalkRows(CADORecordset &rows, int pageSize, bool progress, Act act);
    bool Cancelled() const;

    void ImportRepositories();
    void ImportSources();
    bool ImportPeople(int level);
    void LoadNames(QList<Name> &names);
    void ImportNameParts(QList<Name> &names, const QHash<int, int> &index);
    void AddNames(CIndRec *person, int personNo, const QList<Name> &names, const QHash<int, int> &index);
    void SetFlag(CRecordNode *record, const QString &name);
    void ImportFlags();
    void ImportFlagColumn(const QString &label, const QString &column, QHash<QString, QString> &map, int &counter);
    void ImportCouples();
    void ImportParents();
    void ImportParentLinks();
    void ImportBirthOrder();
    void ImportEvents();
    void SetFactDetails(CDataNode *fact, int eventNo, const QString &memo, const QString &date,
                        const QString &sortDate, int place);
    void MapTagType(const QString &tag, const QString &name, CTypeNode **individual, CTypeNode **family);
    QString GetPlaceText(int place);
    void ImportExhibits();
    CDataNode *ImportExhibitFile(const QString &path, bool byContent, CDataNode *owner, const QString &mediaFolder,
                                 const QString &title, const QString &description, const QString &caption);
    bool ImportWitnesses(bool ordered);
    void RoleLabelFromEvent(int eventNo, QString &role);
    void ImportCitations();
    void ImportTagTypes();
    void LinkPrimaryRepository(CRecordNode *source, int number);
    QString ElementLabel(int group, const QString &fform, const QString &sform, const QString &bform,
                         const QString &uncited, const SrcType *type) const;
    CIndRec *Person(int number) const { return number >= 1 ? m_persons.value(number) : nullptr; }

    CADODatabase *m_db = nullptr;
    CImportProgress *m_progress = nullptr;
    TmgImportOptions m_options;
    QString m_prefix;
    QString m_folder;
    QString m_separator = QStringLiteral("$!&");
    QString m_tempFolder;
    QString m_logPath;
    int m_major = 0, m_minor = 0;
    int m_datasetId = 0;
    bool m_hasPlaceParts = false;
    bool m_copyMedia = false;
    QString m_localLog, m_defaultLog;
    QStringList m_problems;
    QStringList m_unfoundMedia;   // exhibit files found nowhere, as the project names them
    QHash<int, CIndRec *> m_persons;
    QHash<int, CRecordNode *> m_sources;
    QHash<int, CRecordNode *> m_repositories;
    QHash<int, CDataNode *> m_events;
    QHash<int, CDataNode *> m_names;
    QHash<QString, CTypeNode *> m_flagTypes;
    QList<SrcElement> m_elements;
    QList<SrcType> m_types;
    int m_images = 0, m_texts = 0;
    bool m_placesLoaded = false;
    QHash<int, QString> m_places;          // place number -> text
    bool m_repoLinksLoaded = false;
    QHash<int, QPair<int, QString>> m_repoLinks;   // source -> primary repository, reference
};

// Reads the rows page by page, calling act for each; the bar is stepped per
// row when withProgress. False when Cancel was pressed.
template <typename Act>
inline bool CImportTmg::WalkRows(CADORecordset &rows, int pageSize, bool withProgress, Act act)
{
    return ImportWalkRows(rows, pageSize, *m_progress, withProgress, act);
}

// Registers the importer with the dispatch.
void RegisterTmgImporter();

// Text put into rich-text markup as it is: the markup's own characters
// escaped, the separator character 4 of TMG memos dropped.
QString TmgKwtEscape(const QString &text);
