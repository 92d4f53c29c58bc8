#pragma once

// Zip backups of projects and GEDCOM files, and their restore.
//
// Three sizes: Small (the GEDCOM file alone, zipped or as a plain copy),
// Medium (the project file and the project's data folder) and Full (the whole
// project folder). A project archive names its entries relative to the
// folder that holds the project folder ("MyTree\MyTree.qk_proj", backslashes
// as archives made on Windows name them; readers take both separators) and leaves
// out the project's own thumbnail cache. A restore tells the two kinds apart
// by their entries: a project backup is unpacked into a new project folder
// under a name and place the user chooses (the project's own files renamed to
// the new name); a GEDCOM backup is written to a GEDCOM file the user names.
//
// The entry points take a parent widget for their dialogs and messages and
// the application object (null in tests that need no open document). Every
// message goes through the message service, every file chooser through
// CUtDialogScript, so tests can drive them.

#include <QDateTime>
#include <QFileDialog>
#include <QString>

class CProjectHost;
class CUtZipReader;
class QWidget;

namespace BackupSize {
enum : int { Small = 0, Medium = 1, Full = 2 };
} // namespace BackupSize

// Results of the project writers.
namespace BackupResult {
enum : int { Ok = 0, Error = 1, Cancelled = 2 };
} // namespace BackupResult

// The chooser of a backup file's name (a save dialog): the proposed
// extension follows the file type, "ged" for the second type of the list
// (the GEDCOM file of a plain-file backup), "zip" otherwise. A name that
// would destroy what is backed up (the protected file itself, or a file in
// the project folder or below it) is refused with a message when the user
// confirms it, and the dialog stays open with everything the user chose
// (folder, name, file type).
class CSaveBackupDlg : public QFileDialog
{
    Q_OBJECT
public:
    CSaveBackupDlg(QWidget *parent, const QString &title, const QString &folder, const QString &windowsFilter);
    void OnTypeChange(const QString &nameFilter);

    QString projectFolder;   // empty when the backup is not of a project
    QString protectedPath;   // a file that may not be chosen as the backup file

    // The message that refuses path as the backup file; empty when it is
    // acceptable (both checks are off while both strings are empty).
    static QString RefusalFor(const QString &path, const QString &projectFolder, const QString &protectedPath);
    void accept() override;
};

// The default backup file name (folder from "Backup Directory", prefix by
// size, the source's name without extension, the time " - %Y-%m-%d %H%M" or
// " - %d %b %Y %H%M"); no extension.
QString DefaultBackupFileName(int size, const QString &sourcePath, const QDateTime &now = QDateTime::currentDateTime());

// The open project or file (projectFile: the project file, else the GEDCOM
// file), after committing edits and offering to save. File > Backup/Restore.
bool BackupProject(QWidget *parent, CProjectHost *app, bool projectFile, bool full, bool showDone);

// A project file (".qk_proj") or GEDCOM file (".ged") given by path: asks for
// the backup file's name, then writes it. The Project Window's "Backup"
// button calls it with full and showDone set.
bool BackupFile(QWidget *parent, CProjectHost *app, const QString &path, bool full, bool showDone);

// The writers, without the name prompt. Results: BackupResult.
int ZipProjectFolder(QWidget *parent, const QString &projectFile, const QString &zipPath, bool full,
                     bool showDone);
bool ZipGedcomBackup(QWidget *parent, const QString &gedcomPath, const QString &zipPath, bool showDone);

// File > Backup/Restore > Restore Backup...: asks for the backup and restores it.
void RestoreBackup(QWidget *parent, CProjectHost *app);
// Restores the backup file at zipPath (a Zip or a plain GEDCOM file), asking
// only what comes after the choice of file. The Project Window's "Restore"
// button can call it with a file it chose.
void RestoreBackupFile(QWidget *parent, CProjectHost *app, const QString &backupPath);

// 1 a project backup (*projectEntry set to the project file's entry), 2 a
// GEDCOM backup (one .ged entry), 0 anything else, a damaged archive included.
int IdentifyBackupZip(const QString &zipPath, QString *projectEntry);

// The two restores (see the top of this file). The project restore unpacks
// into a hidden folder beside the new project and gives it the project's name
// when every entry came out whole. Entries of a damaged archive that cannot
// be read are left out and the rest kept under IncompleteRestoreFolder, with
// a message that lists what was lost. A Cancel (also inside a large entry)
// or an archive declaring more than the Zip ceilings or the free space
// (CUtZipReader::CheckExtraction, checked before anything is written) leaves
// nothing. True when the project was restored whole.
QString IncompleteRestoreFolder(const QString &location, const QString &name);
bool RestoreProjectFromZip(QWidget *parent, CProjectHost *app, const QString &zipPath, const QString &projectEntry);
bool RestoreGedcomFromZip(QWidget *parent, CProjectHost *app, const QString &zipPath);
// The message of a GEDCOM restore whose entry could not be unpacked: the
// target not writable, no memory for the copy, the entry not openable, its
// data unreadable, or anything else; then the reader's own account.
QString RestoreFailureText(const CUtZipReader &zip);
