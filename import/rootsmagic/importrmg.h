#pragma once

// The importer of Roots Magic databases: a ".rmg" file whose tables lie
// beside it as Visual FoxPro free tables named after the file ("Smith.rmg"
// -> "Smith_I.dbf", "Smith_F.dbf", ...). Seven steps read ten tables into
// the open (new, empty) project: individuals, families with their children,
// facts, sources, repositories, citations and media. Cancel ends the step
// in hand after the row being read and runs no further step; what was made
// stays. The importer asks nothing and shows no message: the dispatch reads
// its media counts. New records get the ids the record tree gives them.
//
// Besides the records, the importer keeps a plain-text log of what it could
// not read (a missing table, a damaged file, rows it skipped), which the
// project dialog writes to the project's log folder.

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
class CRecordNode;

// Roots Magic's date text to a date value: "T<phrase>" a phrase, "D..." a
// packed date of 20 characters (B.C. marks, year, month, day, kind, second
// date). False (and the value cleared) when the text gives no date.
bool RmgConvertDate(CDateValue &date, const QString &text);

class CImportRmg final : public CImporter
{
public:
    CImportRmg();
    ~CImportRmg() override;

    int Run(const QString &path, bool copyMedia, ImportMediaFolderList *list,
            const TmgImportOptions *tmgOptions) override;
    // The import of the database beside the path.
    void Import(const QString &path, bool copyMedia);

    // Writes the import log (counts of what was made, then what went wrong)
    // into the folder; its path, empty when it could not be written.
    QString WriteLog(const QString &folder, const QString &path) const;
    // Lines of the import log (empty when nothing went wrong).
    const QStringList &LogLines() const { return m_log; }
    // The step reached (1 to 7; 0 before the first).
    int LastStep() const { return m_step; }

    // Appends the text to the node's first child of that type (NOTE for 0),
    // after a blank line when it holds text already, with the prefix in front.
    static void AppendNoteText(CDataNode *node, const QString &text, const wchar_t *prefix, int typeId);

private:
    void ImportRecords();
    void ImportIndividuals();
    void ImportFamilies();
    void ImportChildren(CFamRec *family, int familyId);
    void ImportFacts();
    void ImportSources();
    void ImportRepositories();
    void ImportCitations();
    void ImportMedia();
    QString Table(char letter) const;
    // Reads the recordset page by page, calling act for each row; the bar
    // steps per row when stepBar. False when Cancel was pressed.
    template <typename Act>
    bool WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act);

    CADODatabase *m_db = nullptr;
    CImportProgress *m_progress = nullptr;
    QString m_folder;
    QString m_prefix;
    bool m_copyMedia = false;
    int m_step = 0;
    QHash<int, CIndRec *> m_individuals;
    QHash<int, CFamRec *> m_families;
    QHash<int, CRecordNode *> m_sources;
    QHash<int, CRecordNode *> m_repositories;
    QHash<int, CDataNode *> m_facts;
    QHash<int, CDataNode *> m_citations;
    QStringList m_log;
};

// Registers the importer with the dispatch.
void RegisterRootsMagicImporter();
