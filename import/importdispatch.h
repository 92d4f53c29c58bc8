#pragma once

// Import from another genealogy program's database into a new, empty project.
//
// The new-project wizard calls PrepareImportFromOtherProgram before it makes
// the project folder and ImportFromOtherProgram once the empty project is
// open. The dispatch picks the importer by the file's extension (ignoring
// case): "gdb" Genbox, "rmg" Roots Magic, "pjc" or "tmg" The Master
// Genealogist. Importers register a factory for their kind
// (RegisterImporter); an extension without a registered importer is an
// invalid format here. UI thread only.

#include "core/utfile.h"

#include <QString>

// The progress an importer reports to: the bar, Cancel, and the text of
// each step ("Step n of m: " in front when steps is above 0).
class CImportProgress : public CUtProgressSink
{
public:
    virtual void SetStepText(const QString &text, bool resetBar, int step, int steps) = 0;
};

// Genbox media folder codes and the folders the user gave for them.
struct ImportMediaFolder
{
    QString code;
    QString folder;    // empty when the user skipped the code
    QString example;   // the file name in which the code was first found
    ImportMediaFolder *next = nullptr;
};

class ImportMediaFolderList
{
public:
    ImportMediaFolderList() = default;
    ~ImportMediaFolderList() { Free(); }
    ImportMediaFolderList(const ImportMediaFolderList &) = delete;
    ImportMediaFolderList &operator=(const ImportMediaFolderList &) = delete;

    // A new entry at the head.
    ImportMediaFolder *Add(const QString &code, const QString &folder, const QString &example);
    // First entry whose code equals text ignoring case.
    ImportMediaFolder *Find(const QString &text) const;
    void Free();
    ImportMediaFolder *Head() const { return m_head; }

private:
    ImportMediaFolder *m_head = nullptr;   // owned
};

// Whether an importer's "copy media" may copy the existing file into the
// project: only a file inside the database's folder or a folder the user
// named for a media code (the list, may be null). Any other file the
// database names ("/etc/hostname", "../../etc/passwd") is linked where it
// is and logged as not copied: a database cannot make the import copy what
// the user can read elsewhere.
// The folder the user named to look for media files in counts as well.
bool ImportMediaCopyAllowed(const QString &file, const QString &databaseFolder, const ImportMediaFolderList *list,
                            const QString &searchFolder = QString());

// Where a media file an imported database names is on this machine: the
// path as it stands (either separator; a relative one from the database's
// folder); else, when that is no file here (a path written on another
// machine: "C:\Photos\x.jpg", "\\server\share\x.jpg"), a file of the same
// name beside the database, then in the search folder the user named (not
// below either). Empty when none is found.
QString ImportLocateMediaFile(const QString &path, const QString &databaseFolder, const QString &searchFolder);

// One media file of an import brought in: looked up (ImportLocateMediaFile)
// and, with copyMedia and a media folder, copied there when that is allowed
// (ImportMediaCopyAllowed). path is what the media record stores:
// "Media/<name>" when copied, else the path as the database gave it when the
// file is there, the file found by its name otherwise, or the database's
// text when nothing was found. problem is the import log's line ("Media file
// not found: ...", "... not copied: ..."), empty when all went well.
struct ImportedMediaFile
{
    QString path;
    bool found = false;
    QString problem;
};
ImportedMediaFile ImportBringMediaFile(const QString &path, const QString &databaseFolder, const QString &searchFolder,
                                       bool copyMedia, const QString &mediaFolder,
                                       const ImportMediaFolderList *list = nullptr);

// Options of the TMG import, filled by the wizard's "TMG Import Options" page.
struct TmgImportOptions
{
    // Event and witness sentences: 0 import, convert and log the conversions,
    // 1 import and convert, 2 import only, 3 no import.
    int sentenceMode = 0;
    int tagTypeMode = 0;        // tag type details: the same four values
    QString language;           // TMG language name in upper case ("ENGLISH"); empty for none
    // 0 no language, 1 the one in language, 2 all English (U.K. preferred),
    // 3 all English (U.S. preferred).
    int languageChoice = 2;
    int attributeValues = 0;    // 0 first sentence of the memo, 1 first paragraph, 2 leave blank
    int attributeNotesUnlessDuplicate = 1;   // 1: the memo as a note only when it is not the whole value
    bool placeCommas = true;    // commas demarcate place parts
    bool principalRolesAsWitness = false;    // kept for the page; not read
};

// One importer: made, run once and destroyed by the dispatch.
class CImporter
{
public:
    enum Kind : int { kGenbox = 0, kRootsMagic = 1, kTmg = 2 };
    enum Result : int { kError = 0, kCancelled = 1, kCompleted = 2, kNoResult = -1 };

    virtual ~CImporter() = default;
    // Before the project folder exists (Genbox asks for its media folders);
    // false abandons the creation (*cancelled when the user cancelled).
    virtual bool Prepare(void *window, const QString &path, ImportMediaFolderList *list, bool *cancelled)
    {
        return true;
    }
    // Runs the import; only the TMG importer answers a Result.
    virtual int Run(const QString &path, bool copyMedia, ImportMediaFolderList *list,
                    const TmgImportOptions *tmgOptions) = 0;
    int mediaNotFound = 0;
    int mediaNotCopied = 0;
    // Set by the dispatch before Run: the progress window the importer
    // reports its steps to and whose Cancel stops it (never null during
    // Run), and the new project's data folder (its "Media" folder takes
    // copied media files; empty when there is no project folder).
    CImportProgress *progress = nullptr;
    QString dataFolder;
    // The folder the user named where media files the database names may
    // also be (ImportLocateMediaFile); empty for none.
    QString mediaSearchFolder;
};

using ImporterFactory = CImporter *(*)();
// Registers (or with null removes) the importer of a kind.
void RegisterImporter(int kind, ImporterFactory factory);
// The kind for a file's extension; -1 for any other.
int ImporterKindForPath(const QString &path);

// What the dispatch needs of the application.
class CImportHostSink
{
public:
    virtual ~CImportHostSink() = default;
    virtual void EnableWindow(void *window, bool enable) {}
    virtual void EnableMainWindows(bool enable) {}
    virtual void ShowHelpTopic(const QString &topic) {}
};
void SetImportHostSink(CImportHostSink *sink);   // not owned; null resets
CImportHostSink &GetImportHostSink();             // never null

bool PrepareImportFromOtherProgram(void *projectDialog, const QString &path, ImportMediaFolderList *list,
                                   bool *cancelled);
void ImportFromOtherProgram(void *parent, const QString &path, ImportMediaFolderList *list, bool copyMedia,
                            int *mediaNotFound, int *mediaNotCopied, const TmgImportOptions *tmgOptions = nullptr,
                            CImportProgress *progress = nullptr, const QString &dataFolder = QString(),
                            int *result = nullptr, const QString &mediaSearchFolder = QString());

// Why a file of that path cannot be imported by this build (the kind has
// no importer, or its importer needs what this build lacks); empty when it can.
QString ImportUnavailableReason(const QString &path);

// The project dialog's closing message after an import; empty when both counts are 0.
QString ImportCompletionMessage(int mediaNotFound, int mediaNotCopied);
