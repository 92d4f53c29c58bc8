#include "projects/ui/projectops.h"

#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/uttime.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kProjExt = QStringLiteral(".qk_proj");
const QString kDataExt = QStringLiteral(".qk_data");

// Entries of a folder in the order the file system lists them.
QStringList projOpsListEntries(const QString &folder, QDir::Filters filters)
{
    QStringList out;
    QDirIterator it(folder, filters | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        out.append(it.fileName());
    }
    return out;
}

bool projOpsExists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

QString ProjectListEntry::Folder() const
{
    return relativePath.section(QLatin1Char('/'), 0, 0);
}

QString ProjectListEntry::Name() const
{
    return UtGetFileNameOfPath(relativePath, true);
}

namespace ProjectOps {

qint64 MissingFileTime()
{
    return QDateTime(QDate(1971, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
}

QString GedcomPathOf(const QString &projectFile)
{
    if (!projectFile.endsWith(kProjExt, Qt::CaseInsensitive))
        return QString();
    const QString stem = projectFile.left(projectFile.size() - kProjExt.size());
    return stem + kDataExt + QLatin1Char('/') + UtGetFileNameOfPath(projectFile, true) + QStringLiteral(".ged");
}

std::vector<ProjectListEntry> ScanProjects(const QString &projectsFolder, const QString &defaultFile)
{
    std::vector<ProjectListEntry> out;
    if (projectsFolder.isEmpty() || !QFileInfo(projectsFolder).isDir())
        return out;
    const QString root = QDir::cleanPath(projectsFolder);
    const QString defaultClean = defaultFile.trimmed().isEmpty() ? QString() : QDir::cleanPath(defaultFile.trimmed());
    for (const QString &folder : projOpsListEntries(root, QDir::Dirs)) {
        const QString folderPath = root + QLatin1Char('/') + folder;
        for (const QString &file : projOpsListEntries(folderPath, QDir::Files | QDir::Dirs)) {
            if (!file.endsWith(kProjExt, Qt::CaseInsensitive) || QFileInfo(folderPath + QLatin1Char('/') + file).isDir())
                continue;
            ProjectListEntry entry;
            entry.relativePath = folder + QLatin1Char('/') + file;
            const QString gedcom = GedcomPathOf(folderPath + QLatin1Char('/') + file);
            const QFileInfo info(gedcom);
            entry.modTime = info.isFile() ? info.lastModified().toSecsSinceEpoch() : MissingFileTime();
            entry.isDefault = !defaultClean.isEmpty() && gedcom.compare(defaultClean, Qt::CaseInsensitive) == 0;
            out.push_back(entry);
        }
    }
    return out;
}

QString FormatLastUpdated(qint64 time)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(time).toLocalTime();
    return UtFormatShortDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                 t.time().minute(), 0);
}

QString ProjectRowText(const ProjectListEntry &entry)
{
    QString text = entry.Name();
    const QString folder = entry.Folder();
    if (folder.compare(text, Qt::CaseInsensitive) != 0)
        text += QStringLiteral(" (Folder: ") + folder + QLatin1Char(')');
    return text + QLatin1Char('\t') + FormatLastUpdated(entry.modTime);
}

bool IsProjectValid(const QString &projectsFolder, const ProjectListEntry &entry)
{
    const QString folder = projectsFolder + QLatin1Char('/') + entry.Folder() + QLatin1Char('/');
    const QString name = entry.Name();
    return QFileInfo(folder + name + kProjExt).isFile() && QFileInfo(folder + name + kDataExt).isDir() &&
           QFileInfo::exists(folder + name + kDataExt + QLatin1Char('/') + name + QStringLiteral(".ged"));
}

bool FolderHoldsProjectFile(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    for (const QString &file : projOpsListEntries(folder, QDir::Files | QDir::Dirs))
        if (file.endsWith(kProjExt, Qt::CaseInsensitive) && !QFileInfo(folder + QLatin1Char('/') + file).isDir())
            return true;
    return false;
}

bool IsInsideProjectFolder(const QString &path)
{
    QString p = QDir::cleanPath(path);
    for (;;) {
        if (QFileInfo(p).isDir() && FolderHoldsProjectFile(p))
            return true;
        const int slash = p.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return false;
        if (slash == 0) {
            if (p == QLatin1String("/"))
                return false;
            p = QStringLiteral("/");
            continue;
        }
        p = p.left(slash);
    }
}

QString FormatAutosaveText(bool enabled, int minutes)
{
    if (!enabled || minutes <= 0)
        return QStringLiteral("Autosave: Disabled");
    if (minutes == 1)
        return QStringLiteral("Autosave: Every minute");
    return QStringLiteral("Autosave: Every %1 minutes").arg(minutes);
}

QString ProposeProjectName(const QString &location, const QString &name)
{
    QString error;
    if (name.isEmpty() || !UtValidateFileName(name, &error, true))
        return name;
    const QString folder = location.endsWith(QLatin1Char('/')) ? location : location + QLatin1Char('/');
    if (!projOpsExists(folder + name))
        return name;

    QString base = name;
    int first = 1;
    if (!name.endsWith(QLatin1Char(')')) || name.size() == 1) {
        first = 2;
    } else {
        // "(" digits ")" at the end, the "(" not the first character.
        const int open = name.lastIndexOf(QLatin1Char('('));
        const QString inner = open > 0 ? name.mid(open + 1, name.size() - open - 2) : QString();
        bool allDigits = open > 0;
        for (QChar c : inner)
            if (!c.isDigit())
                allDigits = false;
        if (allDigits) {
            const int n = inner.isEmpty() ? 0 : inner.toInt();
            first = n + 1;
            if (n >= 2 && open > 1 && name.at(open - 1) == QLatin1Char(' '))
                base = name.left(open - 1);
        }
    }
    for (int n = first; n <= 999; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!projOpsExists(folder + candidate))
            return candidate;
    }
    return name;
}

// ---- delete ----

QString FileTypeText(const QString &extension)
{
    if (extension.isEmpty())
        return QStringLiteral("Unknown");
    if (extension.compare(QLatin1String("ged"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GEDCOM File");
    if (extension.compare(QLatin1String("qk_proj"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Project File");
    if (extension.compare(QLatin1String("qkc"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Chart File");
    return extension.toUpper() + QStringLiteral(" File");
}

namespace {

void censusWalk(const QString &root, const QString &relative, ProjectCensus &census, bool *stopped)
{
    static const QSet<QString> pictures = {
        QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
        QStringLiteral("PCX"), QStringLiteral("WMF"), QStringLiteral("PNG"), QStringLiteral("TGA"),
        QStringLiteral("TIF"), QStringLiteral("TIFF"), QStringLiteral("MPG"), QStringLiteral("MPEG"),
        QStringLiteral("AVI"), QStringLiteral("MP3"), QStringLiteral("WAV"), QStringLiteral("MID"),
        QStringLiteral("RMI"), QStringLiteral("MIDI")};
    static const QSet<QString> documents = {QStringLiteral("DOC"), QStringLiteral("DOCX"), QStringLiteral("WRI"),
                                            QStringLiteral("RTF"), QStringLiteral("TXT")};
    const QString folder = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        *stopped = true;
        return;
    }
    for (const QString &file : projOpsListEntries(folder, QDir::Files | QDir::System)) {
        const QString ext = UtGetFileExtension(file);
        // A name that is all extension (".install-marker") is listed whole.
        QString stem = ext.isEmpty() ? file : file.left(file.size() - ext.size() - 1);
        if (stem.isEmpty())
            stem = file;
        census.rows.append(stem + QLatin1Char('\t') + FileTypeText(ext) + QLatin1Char('\t') + relative);
        const QString upper = ext.toUpper();
        if (upper == QLatin1String("QK_PROJ"))
            ++census.projectFiles;
        else if (upper == QLatin1String("GED"))
            ++census.gedcomFiles;
        else if (pictures.contains(upper))
            ++census.pictureFiles;
        else if (documents.contains(upper))
            ++census.documentFiles;
        else
            ++census.otherFiles;
    }
    for (const QString &sub : projOpsListEntries(folder, QDir::Dirs | QDir::NoSymLinks)) {
        censusWalk(root, relative.isEmpty() ? sub : relative + QLatin1Char('/') + sub, census, stopped);
        if (*stopped)
            return;
    }
}

} // namespace

ProjectCensus TakeProjectCensus(const QString &projectFolder)
{
    ProjectCensus census;
    bool stopped = false;
    censusWalk(QDir::cleanPath(projectFolder), QString(), census, &stopped);
    return census;
}

QString DeleteConfirmText(int total)
{
    const QString which = total > 2 ? QStringLiteral("all %1").arg(total) : QStringLiteral("all");
    return QStringLiteral("I want %1 files listed above to be deleted").arg(which);
}

namespace {

bool DesktopTrash(const QString &path)
{
    // When the desktop's trash cannot be made (a read-only or damaged data
    // folder), the toolkit puts the item in "files" and "info" folders of the
    // working directory and calls that the trash, answering a relative path:
    // then the folder goes back where it was and the caller hears that there
    // is no trash.
    const QDir here = QDir::current();
    const bool hadFiles = here.exists(QStringLiteral("files"));
    const bool hadInfo = here.exists(QStringLiteral("info"));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (inTrash.isEmpty() || QFileInfo(inTrash).isAbsolute())
        return true;
    const QFileInfo moved(here.absoluteFilePath(inTrash));
    if (!moved.exists() || !QDir().rename(moved.absoluteFilePath(), path))
        return false;   // not in a trash, and not back: the caller says the delete failed
    QDir top = moved.dir();
    top.cdUp();
    QFile::remove(top.filePath(QStringLiteral("info/") + moved.fileName() + QStringLiteral(".trashinfo")));
    if (!hadInfo)
        top.rmdir(QStringLiteral("info"));
    if (!hadFiles)
        top.rmdir(QStringLiteral("files"));
    return false;
}

TrashFunction g_trash = &DesktopTrash;

} // namespace

void SetTrashFunction(TrashFunction function)
{
    g_trash = function ? function : &DesktopTrash;
}

bool MoveFolderToTrash(const QString &folder)
{
    return QFileInfo(folder).isDir() && g_trash(folder);
}

int DeleteFolderForGood(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return 0;
    if (QDir(folder).removeRecursively())
        return 0;
    // What is left (files held open or without write permission).
    return std::max(1, UtCountFilesInFolder(folder, true));
}

// ---- copy ----

CopyResult CopyProject(const QString &projectsFolder, const ProjectListEntry &entry, const QString &location,
                       const QString &copyName, bool entireFolder, CUtProgressSink *progress, QWidget *owner)
{
    const QString name = entry.Name();
    const QString p = projectsFolder + QLatin1Char('/') + entry.Folder();
    const QString data = p + QLatin1Char('/') + name + kDataExt;
    auto cancelled = [progress] { return progress && (!progress->PumpMessages() || progress->IsCancelled()); };

    const int count = entireFolder ? UtCountFilesInFolder(p, true) : UtCountFilesInFolder(data, true);
    if (count < 0)
        return CopyResult::Error;
    if (progress)
        progress->SetTotal(entireFolder ? count : count + 1);
    if (cancelled())
        return CopyResult::Cancelled;

    if (!UtCreateFolderPath(location))
        return CopyResult::Error;
    const QString d = QDir::cleanPath(location) + QLatin1Char('/') + copyName;
    if (projOpsExists(d))
        return CopyResult::Error;
    if (!QDir().mkdir(d))
        return CopyResult::Error;
    if (cancelled())
        return CopyResult::Cancelled;

    const QString newData = d + QLatin1Char('/') + copyName + kDataExt;
    if (!UtCopyFile(p + QLatin1Char('/') + name + kProjExt, d + QLatin1Char('/') + copyName + kProjExt, false))
        return CopyResult::Error;
    if (progress)
        progress->StepIt();
    if (cancelled())
        return CopyResult::Cancelled;
    if (!QDir().mkdir(newData))
        return CopyResult::Error;
    if (cancelled())
        return CopyResult::Cancelled;
    if (!UtCopyFile(data + QLatin1Char('/') + name + QStringLiteral(".ged"),
                    newData + QLatin1Char('/') + copyName + QStringLiteral(".ged"), false))
        return CopyResult::Error;
    if (progress)
        progress->StepIt();
    if (cancelled())
        return CopyResult::Cancelled;

    if (!UtCopyFolderExcept(data, newData, true, progress, name + QStringLiteral(".ged"))) {
        if (cancelled())
            return CopyResult::Cancelled;
        UtShowErrorMessage(owner, QStringLiteral("Copy Failed"), QString(), 0);
        return CopyResult::ErrorReported;
    }
    if (cancelled())
        return CopyResult::Cancelled;
    if (entireFolder) {
        if (!UtCopyFolderExcept(p, d, true, progress, name + kProjExt, name + kDataExt)) {
            if (cancelled())
                return CopyResult::Cancelled;
            UtShowErrorMessage(owner, QStringLiteral("Copy Project"), QStringLiteral("Copy did not complete"), 0);
            return CopyResult::ErrorReported;
        }
        if (cancelled())
            return CopyResult::Cancelled;
    }
    return CopyResult::Ok;
}

// ---- rename ----

RenameResult RenameProject(const QString &projectsFolder, const ProjectListEntry &entry, const QString &newName,
                           QString *inUsePath, int tries, int milliseconds)
{
    const QString oldName = entry.Name();
    const QString p = projectsFolder + QLatin1Char('/') + entry.Folder();
    const QString oldData = p + QLatin1Char('/') + oldName + kDataExt;
    struct Step
    {
        QString from, to;
    };
    const Step steps[4] = {
        {oldData + QLatin1Char('/') + oldName + QStringLiteral(".ged"),
         oldData + QLatin1Char('/') + newName + QStringLiteral(".ged")},
        {p + QLatin1Char('/') + oldName + kProjExt, p + QLatin1Char('/') + newName + kProjExt},
        {oldData, p + QLatin1Char('/') + newName + kDataExt},
        {p, projectsFolder + QLatin1Char('/') + newName},
    };
    for (const Step &step : steps) {
        if (projOpsExists(step.to)) {
            if (inUsePath)
                *inUsePath = step.to;
            return RenameResult::InUse;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (UtRenameFileRetry(steps[i].from, steps[i].to, tries, milliseconds))
            continue;
        for (int j = i - 1; j >= 0; --j)
            UtRenameFileRetry(steps[j].to, steps[j].from, tries, milliseconds);
        return RenameResult::Failed;
    }
    return RenameResult::Ok;
}

} // namespace ProjectOps
