#pragma once

// The autotext library on disk and its collection files (".qkaut").
//
// The library is a folder tree of ".kwt" markup files under the shared data
// folder's "Autotext"; the program folder's "Autotext" holds the installed
// standard copy. A collection file is a Zip archive of one folder of the
// library: one entry per ".kwt" file, named by its path below the parent of
// the library root ("Autotext\Research\Census.kwt": "\" between parts, UTF-8
// with the language flag), data deflated, no folder entries. Reading takes
// "/" as well as "\".
//
// Import never writes outside its new folder: every entry name must be a safe
// relative path (UtZipSafeRelativePath) or the collection is refused before
// anything is written. The top folder of a collection is the deepest folder
// that holds every entry, so a collection whose files lie in sibling
// sub-folders still imports whole. No widgets: questions go through the
// callbacks the caller gives. UI thread (or any one thread).

#include <QString>
#include <QStringList>

#include <functional>

class CUtProgressSink;

inline constexpr char kAutotextExtension[] = "kwt";
inline constexpr char kAutotextCollectionExtension[] = "qkaut";

// Fills the user's library from the installed copy when the library folder
// does not exist yet (the first run on a system without an installer that
// fills shared folders). True when the library folder exists afterwards.
bool EnsureAutotextLibrary(const QString &libraryFolder, const QString &installFolder);

// ---- export ----

enum class AutotextExportResult { Done, Error, Cancelled, NoFiles, CannotCreate };

struct AutotextExportRequest
{
    QString zipPath;        // the collection file to write (replaced)
    QString baseFolder;     // the parent of the library root; names are relative to it
    QStringList folders;    // folder trees to add (every ".kwt" file in them)
    QStringList files;      // single files to add
    CUtProgressSink *progress = nullptr;   // optional: total, steps, Cancel
    // A file that cannot be opened: kIdYes skips it, kIdNo tries again,
    // kIdCancel stops the export (core/startup.h values). Without a callback
    // the file is skipped.
    std::function<int(const QString &path)> askUnreadable;
};

// The number of files the export visits: every file of the folder trees (not
// only ".kwt") and each single file.
int CountAutotextExportFiles(const AutotextExportRequest &request);
// Writes the collection. NoFiles when there is nothing to visit (nothing is
// written then); CannotCreate when the archive cannot be created.
AutotextExportResult ExportAutotextFiles(const AutotextExportRequest &request);
// The entry name of a file below the base folder ("\" between parts); empty
// when the file lies outside it.
QString AutotextEntryName(const QString &baseFolder, const QString &filePath);
// "Lindorel " + the names from the library root down to the folder joined
// with " - " (Lindorel Autotext - Research).
QString AutotextExportProposedName(const QStringList &rowNames);

// ---- import ----

// The collection's top folder ("/" between parts, the first entry's spelling):
// the deepest folder holding every entry. False when the archive cannot be
// opened, holds no entry, holds an entry without a folder part or an entry
// whose name is not a safe relative path.
bool FindCollectionTopFolder(const QString &zipPath, QString *topFolder);
// The new folder for the top folder: its parts after the first under the
// library root; when that exists, "name (N)" for the first free N from 2.
// Creates it with its parents. False for a top folder of one part, or when
// no name is free or the folder cannot be made.
bool CreateImportFolder(const QString &topFolder, const QString &libraryRoot, QString *targetFolder);
// Unpacks every entry below the top folder into the target folder. False when
// the archive cannot be read or an entry lies outside the top folder (files
// written before stay); entries that cannot be written or fail their check
// are counted in *errors and skipped.
bool ExtractAutotextCollection(const QString &zipPath, const QString &topFolder, const QString &targetFolder,
                               int *errors);

struct AutotextImportOutcome
{
    bool ok = false;          // false: the collection was refused or the import failed
    int errors = 0;           // entries that could not be written
    QString topFolder;        // as found in the archive
    QString targetFolder;     // the new folder on disk
};
// The three steps above.
AutotextImportOutcome ImportAutotextFiles(const QString &zipPath, const QString &libraryRoot);
