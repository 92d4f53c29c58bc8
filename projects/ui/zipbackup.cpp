#include "projects/ui/zipbackup.h"

#include "core/ui/appmodal.h"
#include "projects/ui/restoredlg.h"
#include "core/ui/appmodal.h"
#include "projects/ui/restoredlg.h"
#include "core/ui/appwaitcursor.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utshell.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utzip.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

const char kZipCannotOpen[] = "Unable to open zip file.  Cannot perform backup.";
const char kZipDone[] = "Backup completed.";
const char kZipRestoreError[] = "An error has occurred.  Unable to restore.";
const char kZipOntoItself[] = "You cannot restore a backup file onto itself.";
const char kZipReplaceOpen[] =
    "CAREFUL!  Please read this message carefully in its entirety.  If in doubt, you should cancel now!\n\n"
    "If you proceed, the restored file will replace your current data file (i.e. your current GEDCOM file).  "
    "Are you quite sure you want to do this? The current GEDCOM file will effectively be deleted and you will "
    "not be able to recover it - unless you have backed it up.\n\nIf you are not quite sure you know what you "
    "are doing, you should press 'Cancel' now.";

int zipSay(QWidget *parent, const QString &text, int flags = kMbOk)
{
    return UtMessageBox(parent, text, QString(), flags);
}

QString zipPlural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

bool zipSamePath(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// "a/b" or "a\b" with "/" only, for comparing entry names.
QString zipSlashes(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// The open-file chooser of the restore (scripted in tests). *out is empty when nothing was chosen.
bool zipPromptOpen(QWidget *parent, const QString &title, const QString &folder, const QString &filter, QString *out)
{
    out->clear();
    return AppPromptOpenFile(parent, title, filter, folder, out, QFileDialog::ReadOnly);
}

// The backup file's name. A backup may not replace the open file nor lie
// inside the project folder (it would then back itself up next time): the
// dialog refuses such a name and stays open with what the user chose.
// Scripted answers in tests are asked again after a refusal, proposing the
// refused name as the open dialog would show it.
bool zipPromptBackupName(QWidget *parent, CProjectHost *app, const QString &source, bool project, QString *path)
{
    const QString title = QStringLiteral("Enter Backup File Name");
    const QString filter = project ? QStringLiteral("Zipped File (*.zip)|*.zip||")
                                   : QStringLiteral("Zipped File (*.zip)|*.zip|GEDCOM File (*.ged)|*.ged||");
    const QString openFile = app ? app->GetDocPathName() : QString();
    const QString projectFolder = project ? QFileInfo(source).absolutePath() : QString();
    // Without a default backup folder the chooser starts in the documents
    // folder: its own default (the working folder, which is the open
    // project's data folder) is a place the backup is refused.
    QString folder = QFileInfo(Prefs::backupDirectory).isDir() ? Prefs::backupDirectory : QString();
    if (folder.isEmpty() && app)
        folder = app->AppFolder(AppFolder::MyDocuments);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (CUtDialogScript::Active() || !UtCanShowModalBoxes()) {
        QString name = *path;
        for (;;) {
            if (!UtPromptSaveFileName(parent, title, QStringLiteral("zip"), filter, &name, folder))
                return false;
            const QString refusal = CSaveBackupDlg::RefusalFor(name, projectFolder, openFile);
            if (refusal.isEmpty())
                break;
            zipSay(parent, refusal);
        }
        *path = QFileInfo(name).absoluteFilePath();
        return true;
    }
    CSaveBackupDlg dialog(parent, title, folder, filter);
    dialog.projectFolder = projectFolder;
    dialog.protectedPath = openFile;
    if (!path->isEmpty())
        dialog.selectFile(*path);
    if (AppExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    return true;
}

// Adds one file under its name relative to the base folder. Results: BackupResult.
int zipAddFileToBackup(QWidget *parent, CUtZipWriter &zip, const QString &filePath, const QString &baseFolder)
{
    if (!filePath.startsWith(baseFolder, Qt::CaseInsensitive) || filePath.size() <= baseFolder.size())
        return BackupResult::Error;
    // Entry names use "/", the Zip separator (the writer turns any "\" too).
    const QString entry = filePath.mid(baseFolder.size());
    for (;;) {
        QFile probe(filePath);
        if (probe.open(QIODevice::ReadOnly))
            break;
        const int answer = zipSay(
            parent,
            QStringLiteral("Unable to open file \"%1\" for backup.  Skip this file and continue?\r\n\r\nIf file is "
                           "open in another application, close it and then click No to retry.  Otherwise, click "
                           "Yes to skip this file and continue with the backup.").arg(filePath),
            kMbYesNoCancel | kMbIconWarning);
        if (answer == kIdYes)
            return BackupResult::Ok;
        if (answer == kIdCancel)
            return BackupResult::Cancelled;
    }
    return zip.AddFile(entry, filePath, -1) ? BackupResult::Ok : BackupResult::Error;
}

bool zipIsOwnThumbCache(const QString &relative, const QString &projectName)
{
    const QString own = projectName + QLatin1Char('/') + projectName + QString::fromLatin1(kDataFolderExtension) +
                        QStringLiteral("/Cache/ThumbCache.dat");
    return zipSlashes(relative).compare(own, Qt::CaseInsensitive) == 0;
}

// Every file under the folder, sub-folders at any depth, hidden ones included.
int zipFolderTree(QWidget *parent, CUtZipWriter &zip, const QString &folder, const QString &baseFolder,
                  const QString &projectName, CUtProgressDlg *progress, const QString &archivePath)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &info : entries) {
        int result = BackupResult::Ok;
        if (info.isDir() && !info.isSymLink()) {
            result = zipFolderTree(parent, zip, info.absoluteFilePath(), baseFolder, projectName, progress,
                                   archivePath);
            if (progress)
                progress->PumpMessages();
        } else if (info.isFile()) {
            const QString path = info.absoluteFilePath();
            // The archive being written never goes into itself.
            if (!zipIsOwnThumbCache(path.mid(baseFolder.size()), projectName) && path != archivePath)
                result = zipAddFileToBackup(parent, zip, path, baseFolder);
            if (progress)
                progress->StepIt();
        }
        if (result != BackupResult::Ok)
            return result;
        if (progress && progress->IsCancelled())
            return BackupResult::Cancelled;
    }
    return BackupResult::Ok;
}

int zipCountFiles(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// The place and name the restored GEDCOM file goes to (asks), refusing the
// backup itself; onto the open file only after the warning.
bool zipPromptRestoreName(QWidget *parent, CProjectHost *app, const QString &source, const QString &folder,
                          const QString &defaultName, QString *target, bool *replacesOpen)
{
    QString name = folder.isEmpty() ? defaultName : folder + QLatin1Char('/') + defaultName;
    if (!UtPromptSaveFileName(parent, QStringLiteral("Enter Restore File Name"), QStringLiteral("ged"),
                              QStringLiteral("GEDCOM File (*.ged)|*.ged||"), &name, folder))
        return false;
    if (zipSamePath(name, source)) {
        zipSay(parent, QString::fromLatin1(kZipOntoItself));
        return false;
    }
    const QString openFile = app ? app->GetDocPathName() : QString();
    *replacesOpen = !openFile.isEmpty() && zipSamePath(name, openFile);
    if (*replacesOpen && zipSay(parent, QString::fromLatin1(kZipReplaceOpen), kMbOkCancel | kMbIconError) != kIdOk)
        return false;
    *target = QFileInfo(name).absoluteFilePath();
    return true;
}

// After a GEDCOM file was restored: reload it when it replaced the open
// file, else offer to open it.
void zipAfterGedcomRestore(QWidget *parent, CProjectHost *app, const QString &target, bool replacesOpen)
{
    if (replacesOpen) {
        zipSay(parent, QStringLiteral("Restore has completed successfully.  The restored file will now be loaded."));
        if (app && app->HasDocument())
            app->ReloadDocument(target);
        return;
    }
    if (zipSay(parent, QStringLiteral("Restore completed.  Do you wish to open the file you restored?"), kMbOkCancel) !=
        kIdOk)
        return;
    // Opening asks about unsaved changes itself (once).
    if (app)
        app->OpenDocumentFile(target);
}

QString zipDefaultProjectsFolder(CProjectHost *app)
{
    return app ? app->AppFolder(AppFolder::Projects) : QDir::homePath();
}

} // namespace

QString DefaultBackupFileName(int size, const QString &sourcePath, const QDateTime &now)
{
    QString name = Prefs::backupDirectory;
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\')))
        name += QLatin1Char('/');
    name += size == BackupSize::Full     ? Prefs::backupPrefixProjFull
            : size == BackupSize::Medium ? Prefs::backupPrefixProjMin
                                         : Prefs::backupPrefixGedcom;
    name += QFileInfo(sourcePath).completeBaseName();
    if (Prefs::backupReverseDate)
        name += now.toString(QStringLiteral(" - yyyy-MM-dd HHmm"));
    else
        name += QStringLiteral(" - ") + now.toString(QStringLiteral("dd ")) +
                QLocale().toString(now.date(), QStringLiteral("MMM")) + now.toString(QStringLiteral(" yyyy HHmm"));
    // A name never holds a path separator of its own (a prefix could).
    return name;
}

CSaveBackupDlg::CSaveBackupDlg(QWidget *parent, const QString &title, const QString &folder,
                               const QString &windowsFilter)
    : QFileDialog(parent, title, folder, UtQtFileFilter(windowsFilter))
{
    setAcceptMode(QFileDialog::AcceptSave);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    // The program's own dialog, so that a refused name keeps it open.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDefaultSuffix(QStringLiteral("zip"));
    connect(this, &QFileDialog::filterSelected, this, &CSaveBackupDlg::OnTypeChange);
}

QString CSaveBackupDlg::RefusalFor(const QString &path, const QString &projectFolder, const QString &protectedPath)
{
    if (path.isEmpty() || (projectFolder.isEmpty() && protectedPath.isEmpty()))
        return QString();
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!protectedPath.isEmpty() && zipSamePath(absolute, protectedPath))
        return QStringLiteral("File exists and may not be replaced.  Please choose another name.");
    if (!projectFolder.isEmpty()) {
        // The project folder itself or any folder below it; a sibling whose
        // name merely begins with the project folder's is another folder.
        const QString folder = QDir::cleanPath(QFileInfo(absolute).absolutePath());
        const QString project = QDir::cleanPath(QFileInfo(projectFolder).absoluteFilePath());
        if (folder.compare(project, Qt::CaseInsensitive) == 0 ||
            folder.startsWith(project + QLatin1Char('/'), Qt::CaseInsensitive))
            return QStringLiteral("The backup file cannot be created within the project folder that is to be "
                                  "backed up.");
    }
    return QString();
}

void CSaveBackupDlg::accept()
{
    const QStringList files = selectedFiles();
    const QString refusal = RefusalFor(files.value(0), projectFolder, protectedPath);
    if (!refusal.isEmpty()) {
        // Refused: the dialog stays as the user left it.
        zipSay(this, refusal);
        return;
    }
    QFileDialog::accept();
}

void CSaveBackupDlg::OnTypeChange(const QString &nameFilter)
{
    const QStringList filters = nameFilters();
    setDefaultSuffix(filters.size() > 1 && filters.at(1) == nameFilter ? QStringLiteral("ged")
                                                                       : QStringLiteral("zip"));
}

bool BackupProject(QWidget *parent, CProjectHost *app, bool projectFile, bool full, bool showDone)
{
    if (app)
        app->CommitAllEdits(true);
    if (!app || !app->HasDocument()) {
        zipSay(parent, UtProblemText());
        return false;
    }
    if (!app->SaveModifiedDocument())
        return false;
    if (!app->IsDataOpen() || app->GetDocPathName().isEmpty())
        return false;
    const QString source = projectFile ? app->ProjectFilePath() : app->GetDocPathName();
    return BackupFile(parent, app, source, full, showDone);
}

bool BackupFile(QWidget *parent, CProjectHost *app, const QString &path, bool full, bool showDone)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        zipSay(parent, UtProblemText());
        return false;
    }
    const QString ext = QFileInfo(path).suffix();
    const bool project = ext.compare(QLatin1String("qk_proj"), Qt::CaseInsensitive) == 0;
    if (!project && ext.compare(QLatin1String("ged"), Qt::CaseInsensitive) != 0) {
        zipSay(parent, UtProblemText());
        return false;
    }
    const int size = !project ? BackupSize::Small : full ? BackupSize::Full : BackupSize::Medium;
    QString target = DefaultBackupFileName(size, path);
    if (!zipPromptBackupName(parent, app, path, project, &target))
        return false;
    const QString folder = QFileInfo(target).absolutePath();
    if (QDir::cleanPath(folder).compare(QDir::cleanPath(Prefs::backupDirectory), Qt::CaseInsensitive) != 0 &&
        zipSay(parent, QStringLiteral("Make the chosen location your default backup folder?"), kMbYesNo) == kIdYes) {
        Prefs::backupDirectory = folder;
        CPrefs::Save();
    }
    const QString targetExt = QFileInfo(target).suffix();
    if (!project && targetExt.compare(QLatin1String("ged"), Qt::CaseInsensitive) == 0) {
        if (!UtCopyFile(path, target, false)) {
            zipSay(parent, UtProblemText());
            return false;
        }
        if (showDone)
            zipSay(parent, QString::fromLatin1(kZipDone));
        return true;
    }
    if (targetExt.compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".zip");
    if (project)
        return ZipProjectFolder(parent, path, target, full, showDone) == BackupResult::Ok;
    return ZipGedcomBackup(parent, path, target, showDone);
}

int ZipProjectFolder(QWidget *parent, const QString &projectFile, const QString &zipPath, bool full, bool showDone)
{
    CAppWaitCursor wait;
    const QFileInfo projectInfo(projectFile);
    const QString projectFolder = projectInfo.absolutePath();
    const QString projectName = QFileInfo(projectFolder).fileName();
    QString baseFolder = QFileInfo(projectFolder).absolutePath();
    if (!baseFolder.endsWith(QLatin1Char('/')))
        baseFolder += QLatin1Char('/');
    const QString dataFolder =
        projectFolder + QLatin1Char('/') + projectInfo.completeBaseName() + QString::fromLatin1(kDataFolderExtension);

    // The archive is written under a temporary name and takes its name only
    // when complete: an earlier backup of that name is never half replaced.
    QString temp;
    if (!UtGetTempFileNameInFolder(zipPath, &temp, QString(), false, true)) {
        zipSay(parent, QString::fromLatin1(kZipCannotOpen));
        return BackupResult::Error;
    }
    CUtZipWriter zip;
    if (!zip.Open(temp)) {
        zipSay(parent, QString::fromLatin1(kZipCannotOpen));
        return BackupResult::Error;
    }
    const int count = full ? zipCountFiles(projectFolder) : zipCountFiles(dataFolder) + 1;
    CUtProgressDlg progress(parent);
    if (count <= 0 || !progress.CreateModeless(parent, true, false)) {
        zip.Close();
        QFile::remove(temp);
        zipSay(parent, UtProblemText());
        return BackupResult::Error;
    }
    progress.SetStepText(QStringLiteral("Preparing to backup..."), true);
    progress.SetTotal(count);
    progress.SetStepText(QStringLiteral("Adding files to backup..."));
    progress.PumpMessages();

    int result = BackupResult::Ok;
    if (full) {
        result = zipFolderTree(parent, zip, projectFolder, baseFolder, projectName, &progress,
                               QFileInfo(temp).absoluteFilePath());
    } else {
        result = zipAddFileToBackup(parent, zip, projectInfo.absoluteFilePath(), baseFolder);
        progress.StepIt();
        if (result == BackupResult::Ok && progress.IsCancelled())
            result = BackupResult::Cancelled;
        if (result == BackupResult::Ok && QFileInfo(dataFolder).isDir())
            result = zipFolderTree(parent, zip, dataFolder, baseFolder, projectName, &progress,
                                   QFileInfo(temp).absoluteFilePath());
    }
    const bool closed = zip.Close();
    progress.Close();
    if (result == BackupResult::Ok && !closed)
        result = BackupResult::Error;
    if (result == BackupResult::Ok) {
        UtSyncFile(temp);
        if (!TryRenameFile(temp, zipPath))
            result = BackupResult::Error;
    }
    if (result != BackupResult::Ok)
        QFile::remove(temp);
    if (result == BackupResult::Error)
        zipSay(parent, UtProblemText());
    else if (result == BackupResult::Ok && showDone)
        zipSay(parent, QString::fromLatin1(kZipDone));
    return result;
}

bool ZipGedcomBackup(QWidget *parent, const QString &gedcomPath, const QString &zipPath, bool showDone)
{
    CAppWaitCursor wait;
    QFile file(gedcomPath);
    if (!file.open(QIODevice::ReadOnly)) {
        zipSay(parent, QStringLiteral("Error reading file.  Cannot perform backup."));
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        zipSay(parent, QStringLiteral("Error reading file.  Cannot perform backup."));
        return false;
    }
    if (data.isEmpty()) {
        zipSay(parent, QStringLiteral("File is empty."));
        return false;
    }
    QString temp;
    CUtZipWriter zip;
    if (!UtGetTempFileNameInFolder(zipPath, &temp, QString(), false, true) || !zip.Open(temp)) {
        zipSay(parent, QString::fromLatin1(kZipCannotOpen));
        return false;
    }
    const bool ok = zip.AddBytes(QFileInfo(gedcomPath).fileName(), data, -1, QFileInfo(file).lastModified()) &&
                    zip.Close() && TryRenameFile(temp, zipPath);
    if (!ok) {
        zip.Close();
        QFile::remove(temp);
        zipSay(parent, UtProblemText());
        return false;
    }
    if (showDone)
        zipSay(parent, QString::fromLatin1(kZipDone));
    return true;
}

int IdentifyBackupZip(const QString &zipPath, QString *projectEntry)
{
    if (projectEntry)
        projectEntry->clear();
    CUtZipReader zip;
    if (!zip.Open(zipPath))
        return 0;
    QString gedEntry;
    for (const CUtZipEntry &entry : zip.Entries()) {
        const QString name = entry.name.left(1000);
        const QString suffix = QFileInfo(zipSlashes(name)).suffix();
        if (suffix.compare(QLatin1String("qk_proj"), Qt::CaseInsensitive) == 0 &&
            zipSlashes(name).count(QLatin1Char('/')) == 1) {
            if (projectEntry)
                *projectEntry = name;
            return 1;
        }
        if (suffix.compare(QLatin1String("ged"), Qt::CaseInsensitive) == 0)
            gedEntry = name;
    }
    if (!gedEntry.isEmpty() && zip.Entries().size() == 1)
        return 2;
    return 0;
}

void RestoreBackup(QWidget *parent, CProjectHost *app)
{
    if (app)
        app->CommitAllEdits(true);
    if (app && !app->HasDocument()) {
        zipSay(parent, UtProblemText());
        return;
    }
    QString path;
    if (!zipPromptOpen(parent, QStringLiteral("Select File to Restore"), Prefs::backupDirectory,
                       QStringLiteral("Zipped File (*.zip)|*.zip|GEDCOM File (*.ged)|*.ged||"), &path))
        return;
    RestoreBackupFile(parent, app, path);
}

void RestoreBackupFile(QWidget *parent, CProjectHost *app, const QString &backupPath)
{
    const QString ext = QFileInfo(backupPath).suffix();
    if (ext.compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
        QString projectEntry;
        switch (IdentifyBackupZip(backupPath, &projectEntry)) {
        case 1: RestoreProjectFromZip(parent, app, backupPath, projectEntry); return;
        case 2: RestoreGedcomFromZip(parent, app, backupPath); return;
        default:
            zipSay(parent, QStringLiteral("Unrecognised backup file format or type"));
            return;
        }
    }
    if (ext.compare(QLatin1String("ged"), Qt::CaseInsensitive) != 0 &&
        zipSay(parent,
               QStringLiteral("Specified file type is neither \".zip\" nor \".ged\".  File will be treated as "
                              "unzipped, and restored 'asis'."),
               kMbOkCancel) != kIdOk)
        return;
    const QString folder = zipDefaultProjectsFolder(app);
    QString target;
    bool replacesOpen = false;
    if (!zipPromptRestoreName(parent, app, backupPath, folder, QFileInfo(backupPath).completeBaseName(), &target,
                              &replacesOpen))
        return;
    if (!UtCopyFile(backupPath, target, false)) {
        zipSay(parent, QString::fromLatin1(kZipRestoreError));
        return;
    }
    zipAfterGedcomRestore(parent, app, target, replacesOpen);
}

QString RestoreFailureText(const CUtZipReader &zip)
{
    QString text;
    switch (zip.LastFailure()) {
    case CUtZipReader::Failure::Write: text = QStringLiteral("Restore failed.  Unable to write to file specified."); break;
    case CUtZipReader::Failure::Memory: text = QStringLiteral("Restore failed.  Memory allocation failure."); break;
    case CUtZipReader::Failure::Entry:
        text = QStringLiteral("Restore failed.  A file error has occurred with the zipped file.");
        break;
    case CUtZipReader::Failure::Read: text = QStringLiteral("Restore failed.  An error has occurred."); break;
    default: text = QStringLiteral("Restore failed.  Unknown error."); break;
    }
    // The reader's own words say which file and why.
    if (!zip.ErrorString().isEmpty())
        text += QStringLiteral("\n\n") + zip.ErrorString();
    return text;
}

bool RestoreGedcomFromZip(QWidget *parent, CProjectHost *app, const QString &zipPath)
{
    CUtZipReader zip;
    if (!zip.Open(zipPath)) {
        zipSay(parent, QStringLiteral("Unable to open zip file.  Cannot restore."));
        return false;
    }
    if (zip.Entries().isEmpty())
        return false;
    const QString entry = zip.Entries().first().name;
    const QString entryPath = zipSlashes(entry);
    const QString entryFolder = entryPath.contains(QLatin1Char('/')) ? entryPath.section(QLatin1Char('/'), 0, -2)
                                                                      : QString();
    // An entry's folder is a place on the machine that wrote it: offered
    // only when it is an absolute folder that exists here.
    const QString folder = QDir::isAbsolutePath(entryFolder) && QFileInfo(entryFolder).isDir()
                               ? entryFolder
                               : zipDefaultProjectsFolder(app);
    QString target;
    bool replacesOpen = false;
    if (!zipPromptRestoreName(parent, app, zipPath, folder, QFileInfo(entryPath).completeBaseName(), &target,
                              &replacesOpen))
        return false;
    {
        CAppWaitCursor wait;
        // Written beside the target and renamed over it only when the entry
        // was read whole (CRC checked): a damaged archive changes nothing.
        if (!zip.ExtractEntry(entry, target)) {
            zipSay(parent, RestoreFailureText(zip));
            return false;
        }
    }
    zipAfterGedcomRestore(parent, app, target, replacesOpen);
    return true;
}

QString IncompleteRestoreFolder(const QString &location, const QString &name)
{
    const QString base = location + QLatin1Char('/') + name + QStringLiteral(" (incomplete restore)");
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder) && n < 1000; ++n)
        folder = base + QStringLiteral(" (%1)").arg(n);
    return folder;
}

bool RestoreProjectFromZip(QWidget *parent, CProjectHost *app, const QString &zipPath, const QString &projectEntry)
{
    const QString entryPath = zipSlashes(projectEntry);
    const QString backedUpName = QFileInfo(entryPath).completeBaseName();
    CRestoreLocationDlg dialog(parent, backedUpName, zipDefaultProjectsFolder(app));
    if (AppExecDialog(&dialog) != QDialog::Accepted)
        return false;
    const QString newName = dialog.NewName();
    const QString location = QDir::cleanPath(dialog.Location());

    CUtZipReader zip;
    CUtProgressDlg progress(parent);
    if (!zip.Open(zipPath) || zip.Entries().isEmpty() || !progress.CreateModeless(parent, true, false)) {
        zipSay(parent, UtProblemText());
        return false;
    }
    const QString p = entryPath.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    const QString d = p + backedUpName + QString::fromLatin1(kDataFolderExtension) + QLatin1Char('/');
    const QString g = d + backedUpName + QStringLiteral(".ged");
    const QString root = location + QLatin1Char('/') + newName;
    const QString newData = newName + QString::fromLatin1(kDataFolderExtension) + QLatin1Char('/');

    // Everything is unpacked into a hidden folder beside the new project and
    // renamed to it at the end, so a damaged archive leaves no half project.
    const QString staging = location + QStringLiteral("/.~qkrestore-") + newName;
    if (!UtCreateFolderPath(location) || (QFileInfo::exists(staging) && !QDir(staging).removeRecursively()) ||
        !QDir().mkpath(staging)) {
        progress.Close();
        zipSay(parent, UtProblemText());
        return false;
    }
    // Where each entry goes in the new project (empty: not in the project).
    QStringList targets;
    QList<int> unpacked;
    for (const CUtZipEntry &entry : zip.Entries()) {
        const QString name = zipSlashes(entry.name);
        QString relative;
        if (name.compare(entryPath, Qt::CaseInsensitive) == 0)
            relative = newName + QString::fromLatin1(kProjectFileExtension);
        else if (name.compare(g, Qt::CaseInsensitive) == 0)
            relative = newData + newName + QStringLiteral(".ged");
        else if (name.startsWith(d, Qt::CaseInsensitive))
            relative = newData + name.mid(d.size());
        else if (name.startsWith(p, Qt::CaseInsensitive))
            relative = name.mid(p.size());
        // Names that would climb out of the new project folder are not in it.
        targets.append(relative.isEmpty() ? QString() : UtZipSafeRelativePath(relative));
        if (!entry.isFolder && !targets.last().isEmpty())
            unpacked.append(int(targets.size()) - 1);
    }
    // What the entries declare must fit under the ceilings and on the disk
    // before anything is written.
    if (!zip.CheckExtraction(unpacked, staging)) {
        const QString why = zip.ErrorString();
        zip.Close();
        progress.Close();
        QDir(staging).removeRecursively();
        zipSay(parent, QStringLiteral("An error has occurred.  Project restore failed.  ") + why, kMbIconError);
        return false;
    }
    progress.SetStepText(QStringLiteral("Preparing to restore..."), true);
    progress.SetTotal(int(zip.Entries().size()));
    progress.SetStepText(QStringLiteral("Restoring files..."));
    progress.PumpMessages();
    // Cancel is honoured inside a large entry too.
    zip.SetProgress(&progress);

    int skipped = 0, errors = 0;
    QStringList lost;   // the entries that could not be restored
    bool cancelled = false;
    for (int i = 0; i < zip.Entries().size() && !cancelled; ++i) {
        const CUtZipEntry &entry = zip.Entries()[i];
        const QString &safe = targets[i];
        if (entry.isFolder) {
            if (!safe.isEmpty())
                QDir().mkpath(staging + QLatin1Char('/') + safe);
        } else if (safe.isEmpty()) {
            ++skipped;
        } else if (!zip.ExtractEntry(entry.name, staging + QLatin1Char('/') + safe)) {
            if (zip.WasCancelled()) {
                cancelled = true;
            } else {
                ++errors;
                lost << safe;
            }
        }
        progress.StepIt();
        if (progress.IsCancelled())
            cancelled = true;
    }
    zip.SetProgress(nullptr);
    zip.Close();
    progress.Close();

    // A cancelled restore installs nothing.
    if (cancelled) {
        QDir(staging).removeRecursively();
        zipSay(parent, QStringLiteral("Project restore has been cancelled."));
        return false;
    }

    // A damaged backup: what could be read is kept, in a folder whose name
    // says the project is incomplete, and the message lists what was lost.
    const QString installed = errors > 0 ? IncompleteRestoreFolder(location, newName) : root;
    if (QFileInfo::exists(installed) || !TryRenameFile(staging, installed)) {
        QDir(staging).removeRecursively();
        zipSay(parent, QStringLiteral("An error has occurred.  Project restore failed."), kMbIconError);
        return false;
    }
    UtSyncFolder(location);
    if (errors > 0) {
        QString text = QStringLiteral("Project restore has completed.");
        if (skipped > 0)
            text += QStringLiteral("  %1 file%2 were skipped (not in project folder)").arg(skipped).arg(zipPlural(skipped));
        text += QStringLiteral("  Errors occurred with %1 file%2 during the restore.").arg(errors).arg(zipPlural(errors));
        text += QStringLiteral("\n\nThe backup is damaged.  The files that could be restored are in:\n%1\n\n"
                               "Not restored:\n")
                    .arg(QDir::toNativeSeparators(installed));
        constexpr int kListed = 10;
        for (int i = 0; i < lost.size() && i < kListed; ++i)
            text += QDir::toNativeSeparators(lost[i]) + QLatin1Char('\n');
        if (lost.size() > kListed)
            text += QStringLiteral("... and %1 more\n").arg(lost.size() - kListed);
        zipSay(parent, text.trimmed(), kMbIconWarning);
        return false;
    }
    if (skipped == 0) {
        zipSay(parent, QStringLiteral("Project has been restored."));
        return true;
    }
    zipSay(parent, QStringLiteral("Project restore has completed.") +
                       QStringLiteral("  %1 file%2 were skipped (not in project folder)").arg(skipped).arg(zipPlural(skipped)));
    return true;
}
