#pragma once

// Files and folders: existence, copies, unique and temporary names, deletion
// with retries, folder listings and whole-file reads and writes.
//
// Conventions: helpers return success as a bool and leave their outputs empty
// on failure. Paths use "/"; paths with "\" are accepted where a name is split
// (see utpath.h). "Read-only" is a file without write permission for its owner.
// Listing patterns are a folder and a name pattern ("dir/*.qkq"), matched as
// Windows matches them: "*" and "?" wildcards, without regard to case.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDateTime;

// Progress of a long file operation; the progress dialog of the UI library
// implements it, tests use a recording one.
class CUtProgressSink
{
public:
    virtual ~CUtProgressSink() = default;
    virtual void SetTotal(int total) = 0;
    virtual void StepIt() = 0;
    // Serves pending events; false when the application is quitting.
    virtual bool PumpMessages() = 0;
    virtual bool IsCancelled() const = 0;
};

// ---- existence and folders ----

// True when a file or folder exists at the path.
bool UtFileExists(const QString &path);
// True when the folder exists; false for an empty path.
bool UtFolderExists(const QString &path);
// Creates the folder and every missing parent; true when it exists at the end.
bool UtCreateFolderPath(const QString &path);
// The path of the entry called name directly inside folder, for a name that
// came from a file: only a plain name is taken (no separator, not "." or
// "..", not beginning with a dot, no control character, at most 255
// characters), and an existing entry must resolve (following links) to a
// place directly inside the folder. Empty for anything else.
QString UtChildPathOf(const QString &folder, const QString &name);
// True when the folder directly holds at least one file.
bool UtFolderHasFiles(const QString &folder);
// Number of files (not folders), with those of all sub-folders when asked;
// -1 when the folder does not exist or cannot be listed.
int UtCountFilesInFolder(const QString &folder, bool recurse);

// ---- copies ----

// Copies, overwriting the destination; unless keepReadOnly the copy is made
// writable. False on failure (also when source and destination are the same file).
bool UtCopyFile(const QString &source, const QString &destination, bool keepReadOnly);
// Copies without overwriting, creating the destination folder when missing;
// when the destination exists tries "name (N).ext" for N = 2..999 (the name
// cut to 240 characters) and hands back the name used.
bool UtCopyFileUnique(const QString &source, QString *destination);
// Copies the named file between folders; with failIfExists an existing
// target makes it fail, otherwise it is overwritten.
bool UtCopyFileBetweenFolders(const QString &fileName, const QString &sourceFolder,
                              const QString &targetFolder, bool failIfExists);
// Creates the destination with its parents and copies every file of the
// source into it, keeping permissions, and every sub-folder when recurse is
// set. The progress gets the number of files as total and one step per file;
// its Cancel stops the copy (then *cancelled is set). False on failure or
// when cancelled.
bool UtCopyFolder(const QString &source, const QString &destination, bool recurse,
                  CUtProgressSink *progress = nullptr, bool *cancelled = nullptr);
// Like UtCopyFolder (without setting the progress total: the caller's stays),
// but copies are made writable, top-level entries named
// excluded1 or excluded2 (without regard to case) are skipped, the entries go
// in caseless name order, and the first failed copy stops it.
bool UtCopyFolderExcept(const QString &source, const QString &destination, bool recurse,
                        CUtProgressSink *progress, const QString &excluded1 = QString(),
                        const QString &excluded2 = QString());
// Copies a folder's files (and sub-folders when asked) over the target,
// making the copies writable; one progress step per file (the total is the
// caller's); Cancel stops it.
bool UtCopyFolderWritable(const QString &source, const QString &destination, bool recurse,
                          CUtProgressSink *progress = nullptr);

// ---- names ----

// Replaces the path by "folder/name (N).ext" for the first N from 2 to 4999
// whose file or folder does not exist (or, with reuseDeletable, can be
// deleted: it is deleted); the name is cut to 240 characters. False when all
// are taken.
bool UtMakeUniqueFileName(QString *path, bool reuseDeletable);
// A new empty file "~qkXXXX.tmp" in the temporary folder. With an extension
// the ".tmp" is replaced by it and that file is created exclusively (up to 20
// tries; the stray files removed); "tmp" keeps the first file. Empty on failure.
void UtGetTempFileName(const QString &extension, QString *out);
QString UtGetTempFileName(const QString &extension = QString());
// A new file "~qkXXXX.tmp" in the folder of the path (the path itself when it
// is a folder); deleted again unless deleteCreated is false. On failure false,
// out empty and, with showError, a message titled by the given title.
bool UtGetTempFileNameInFolder(const QString &path, QString *out, const QString &title,
                               bool showError, bool deleteCreated);
// Makes a new empty folder "QKxxxxxx" in the temporary folder.
bool UtCreateTempFolder(QString *out);
// The path + ".bak" when the path is shorter than 256 characters and no such
// file exists, otherwise a new temporary name in the path's folder. False when
// no name can be made (reported with the error prefix when it is not empty).
bool UtGetBackupFileName(const QString &path, QString *out, const QString &errorPrefix);

// ---- deletion and renaming ----

// Removes the file; every failure is swallowed.
void UtDeleteFile(const QString &path);
// Removes the file; false when it could not be removed.
bool TryRemoveFile(const QString &path);
// Renames or moves a file or folder (replacing a file); false on failure.
bool TryRenameFile(const QString &from, const QString &to);
// Retries up to `tries` more times with `milliseconds` between, adding each
// retry to *retries (when given). True when done.
bool UtRemoveFileRetry(const QString &path, int tries, int milliseconds, int *retries = nullptr);
bool UtRenameFileRetry(const QString &from, const QString &to, int tries, int milliseconds,
                       int *retries = nullptr);

// ---- saves that survive a crash or a power loss ----

// Forces the file's data to the disk (fsync); false when it cannot be opened
// or the system refuses.
bool UtSyncFile(const QString &path);
// Forces the folder's entries to the disk, so that a rename done in it is
// kept after a power loss; false when the system refuses.
bool UtSyncFolder(const QString &folder);
// The time this process started (taken when the library was loaded).
QDateTime UtProcessStartTime();
// Removes what interrupted saves of this program left in the folder: the
// "~qk*.tmp" files and the partial files of their writers ("~qk*.tmp.*")
// last modified before the given time (a save running now in another
// process is younger). Only plain files directly in the folder; returns the
// number removed.
int UtRemoveStaleTempFiles(const QString &folder, const QDateTime &before);
// Deletes the folder's files (not sub-folders) matching the pattern (empty =
// all); a folder path under 4 characters is left alone.
void UtDeleteFilesInFolder(const QString &folder, const QString &pattern = QString());
// UtDeleteFilesInFolder on the folder and on its sub-folders down to depth
// (-1 without limit), removing emptied sub-folders when asked; the folder
// itself stays.
void UtDeleteFolderTree(const QString &folder, const QString &pattern, int depth,
                        bool removeEmptiedFolders);

// ---- listings ----

// Names (without folder) matching the pattern, "." and ".." skipped, folders
// skipped with filesOnly, the given extension (".qkq" or "qkq") cut off when
// a name ends with it (any case), inserted sorted without regard to case.
void UtListFiles(QStringList *out, const QString &pattern, const QString &extensionToStrip,
                 bool filesOnly);
// Names of the sub-folders matching the pattern (names beginning with "."
// skipped), inserted sorted without regard to case.
void UtListFolders(QStringList *out, const QString &pattern);
// Appends every matching name in directory order, "." and ".." included;
// folders skipped with filesOnly.
void UtFindFiles(QStringList *out, const QString &pattern, bool filesOnly);
// Windows wildcard match ("*", "?"; "*.*" matches every name) without regard to case.
bool UtMatchesWildcard(const QString &name, const QString &pattern);

// ---- whole files ----

// Reads the whole file. Null (and *empty set for an empty file) on failure;
// with addTerminator one zero byte (two with wideTerminator) follows the data.
// *size receives the number of bytes of the file.
QByteArray UtLoadFileToMemory(const QString &path, qint64 *size = nullptr,
                              bool addTerminator = false, bool wideTerminator = false,
                              bool *empty = nullptr);
// Creates or truncates the file and writes the bytes; false on failure.
bool UtSaveMemoryToFile(const QString &path, const QByteArray &data);
// The file's last-modification time (local), or 1 January 1971 00:00 when
// the file is not found.
void UtGetFileModifiedTime(QDateTime *out, const QString &path);

// ---- errors ----

// Causes of file errors, numbered as the framework's file exception numbers them.
enum class UtFileErrorCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};
// The cause for an errno value.
UtFileErrorCause UtFileErrorCauseFromErrno(int error);
// The cause's text, beginning with two blanks ("  File not found.").
QString UtFileErrorCauseText(UtFileErrorCause cause);
// Shows an error box: the format (its "%s" or "%1" replaced by the argument)
// followed by the cause's text. Returns the text shown.
QString UtReportFileError(UtFileErrorCause cause, const QString &format,
                          const QString &argument = QString());
