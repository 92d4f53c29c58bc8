// The autotext library on disk and its collection files (see autotextfiles.h).

#include "richtext/autotextfiles.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "core/utminizip.h"
#include "core/utpath.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

constexpr qint64 kExportBuffer = 500000;
constexpr int kImportBuffer = 200000;

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The state of one export run.
struct ExportRun
{
    const AutotextExportRequest &request;
    zipFile zip = nullptr;
    std::vector<char> buffer;
};

AutotextExportResult AddFile(ExportRun &run, const QString &path)
{
    const QString entry = AutotextEntryName(run.request.baseFolder, path);
    if (entry.isEmpty())
        return AutotextExportResult::Error;
    QFile file(path);
    while (!file.open(QIODevice::ReadOnly)) {
        const int answer = run.request.askUnreadable ? run.request.askUnreadable(path) : kIdYes;
        if (answer == kIdYes)
            return AutotextExportResult::Done;
        if (answer != kIdNo)
            return AutotextExportResult::Cancelled;
    }
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    if (UtZipOpenNewFileInZip(run.zip, entry, &info, nullptr, 0, nullptr, 0, QString(), Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return AutotextExportResult::Error;
    bool ok = true;
    for (;;) {
        const qint64 got = file.read(run.buffer.data(), qint64(run.buffer.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (zipWriteInFileInZip(run.zip, run.buffer.data(), unsigned(got)) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    if (zipCloseFileInZip(run.zip) != ZIP_OK)
        ok = false;
    return ok ? AutotextExportResult::Done : AutotextExportResult::Error;
}

AutotextExportResult AddFolder(ExportRun &run, const QString &folder)
{
    QStringList names;
    UtFindFiles(&names, JoinPath(folder, QStringLiteral("*")), false);
    for (const QString &name : names) {
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString path = JoinPath(folder, name);
        if (QFileInfo(path).isDir()) {
            const AutotextExportResult r = AddFolder(run, path);
            if (r != AutotextExportResult::Done)
                return r;
            if (run.request.progress)
                run.request.progress->PumpMessages();
            continue;
        }
        if (QFileInfo(name).suffix().compare(QLatin1String(kAutotextExtension), Qt::CaseInsensitive) == 0) {
            const AutotextExportResult r = AddFile(run, path);
            if (r != AutotextExportResult::Done)
                return r;
        }
        if (run.request.progress) {
            run.request.progress->StepIt();
            if (run.request.progress->IsCancelled())
                return AutotextExportResult::Cancelled;
        }
    }
    return AutotextExportResult::Done;
}

// Entry name parts by either separator; empty when the name is not safe.
QStringList SafeParts(const QString &name)
{
    const QString safe = UtZipSafeRelativePath(name);
    if (safe.isEmpty())
        return {};
    return safe.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool IsFolderEntry(const QString &name)
{
    return name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
}

// Every entry name of the archive in archive order; false when it cannot be
// read.
bool ListEntryNames(unzFile unz, QStringList *names)
{
    int rc = unzGoToFirstFile(unz);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        QString name;
        if (UtUnzGetCurrentFileInfo(unz, &info, &name) != UNZ_OK)
            return false;
        names->append(name);
        rc = unzGoToNextFile(unz);
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool StartsWithParts(const QStringList &parts, const QStringList &prefix)
{
    if (parts.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (parts[i].compare(prefix[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Writes the current entry to the path; false counts one error.
bool WriteEntry(unzFile unz, const QString &path, std::vector<char> &buffer)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        UtCreateFolderPath(QFileInfo(path).absolutePath());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    if (unzOpenCurrentFile(unz) != UNZ_OK)
        return false;
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(unz, buffer.data(), unsigned(buffer.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (out.write(buffer.data(), got) != got) {
            ok = false;
            break;
        }
    }
    // The check of the entry's CRC comes with the close.
    if (unzCloseCurrentFile(unz) != UNZ_OK)
        ok = false;
    return ok;
}

} // namespace

bool EnsureAutotextLibrary(const QString &libraryFolder, const QString &installFolder)
{
    if (libraryFolder.isEmpty())
        return false;
    if (UtFolderExists(libraryFolder))
        return true;
    if (!installFolder.isEmpty() && UtFolderExists(installFolder))
        UtCopyFolderWritable(installFolder, libraryFolder, true);
    return UtFolderExists(libraryFolder);
}

QString AutotextEntryName(const QString &baseFolder, const QString &filePath)
{
    QString base = UtToSlashes(baseFolder);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = UtToSlashes(filePath);
    if (base.size() <= 1 || !path.startsWith(base, Qt::CaseInsensitive) || path.size() == base.size())
        return QString();
    QString name = path.mid(base.size());
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

QString AutotextExportProposedName(const QStringList &rowNames)
{
    return QStringLiteral("Lindorel ") + rowNames.join(QStringLiteral(" - "));
}

int CountAutotextExportFiles(const AutotextExportRequest &request)
{
    int count = 0;
    for (const QString &folder : request.folders)
        count += qMax(0, UtCountFilesInFolder(folder, true));
    count += int(request.files.size());
    return count;
}

AutotextExportResult ExportAutotextFiles(const AutotextExportRequest &request)
{
    const int total = CountAutotextExportFiles(request);
    if (total == 0)
        return AutotextExportResult::NoFiles;
    ExportRun run{request, nullptr, {}};
    try {
        run.buffer.resize(size_t(kExportBuffer));
    } catch (...) {
        return AutotextExportResult::CannotCreate;
    }
    run.zip = UtZipOpen(request.zipPath, APPEND_STATUS_CREATE);
    if (!run.zip)
        return AutotextExportResult::CannotCreate;
    if (request.progress)
        request.progress->SetTotal(total);
    AutotextExportResult result = AutotextExportResult::Done;
    for (const QString &folder : request.folders) {
        result = AddFolder(run, folder);
        if (result != AutotextExportResult::Done)
            break;
    }
    if (result == AutotextExportResult::Done) {
        for (const QString &file : request.files) {
            result = AddFile(run, file);
            if (request.progress)
                request.progress->StepIt();
            if (result != AutotextExportResult::Done)
                break;
        }
    }
    const bool closed = zipClose(run.zip, nullptr) == ZIP_OK;
    if (result == AutotextExportResult::Done && !closed)
        result = AutotextExportResult::Error;
    return result;
}

bool FindCollectionTopFolder(const QString &zipPath, QString *topFolder)
{
    topFolder->clear();
    unzFile unz = UtUnzOpen(zipPath);
    if (!unz)
        return false;
    QStringList names;
    const bool listed = ListEntryNames(unz, &names);
    unzClose(unz);
    if (!listed || names.isEmpty())
        return false;
    QStringList top;
    bool first = true;
    for (const QString &name : names) {
        QStringList parts = SafeParts(name);
        if (parts.isEmpty())
            return false;
        // The folder part: a folder entry is all of it, a file loses its name.
        if (!IsFolderEntry(name))
            parts.removeLast();
        if (parts.isEmpty())
            return false;
        if (first) {
            top = parts;
            first = false;
            continue;
        }
        int common = 0;
        while (common < top.size() && common < parts.size() &&
               top[common].compare(parts[common], Qt::CaseInsensitive) == 0)
            ++common;
        top = top.mid(0, common);
        if (top.isEmpty())
            return false;
    }
    *topFolder = top.join(QLatin1Char('/'));
    return true;
}

bool CreateImportFolder(const QString &topFolder, const QString &libraryRoot, QString *targetFolder)
{
    targetFolder->clear();
    const QStringList parts = SafeParts(topFolder);
    if (parts.size() < 2 || libraryRoot.isEmpty())
        return false;
    QString target = JoinPath(libraryRoot, parts.mid(1).join(QLatin1Char('/')));
    if (UtFileExists(target)) {
        // "Research (2)": the number goes after the whole name, also when the
        // name holds a dot.
        const QString base = target;
        bool found = false;
        for (int n = 2; n < 5000 && !found; ++n) {
            target = base + QStringLiteral(" (%1)").arg(n);
            found = !UtFileExists(target);
        }
        if (!found)
            return false;
    }
    if (!UtCreateFolderPath(target))
        return false;
    *targetFolder = target;
    return true;
}

bool ExtractAutotextCollection(const QString &zipPath, const QString &topFolder, const QString &targetFolder,
                               int *errors)
{
    *errors = 0;
    const QStringList top = SafeParts(topFolder);
    if (top.isEmpty() || targetFolder.isEmpty())
        return false;
    unzFile unz = UtUnzOpen(zipPath);
    if (!unz)
        return false;
    std::vector<char> buffer(kImportBuffer);
    bool ok = true;
    int rc = unzGoToFirstFile(unz);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        QString name;
        if (UtUnzGetCurrentFileInfo(unz, &info, &name) != UNZ_OK) {
            ok = false;
            break;
        }
        const QStringList parts = SafeParts(name);
        if (parts.isEmpty() || !StartsWithParts(parts, top)) {
            ok = false;
            break;
        }
        const QStringList rest = parts.mid(top.size());
        if (IsFolderEntry(name)) {
            UtCreateFolderPath(JoinPath(targetFolder, rest.join(QLatin1Char('/'))));
        } else if (rest.isEmpty() || !WriteEntry(unz, JoinPath(targetFolder, rest.join(QLatin1Char('/'))), buffer)) {
            ++*errors;
        }
        rc = unzGoToNextFile(unz);
    }
    if (ok && rc != UNZ_END_OF_LIST_OF_FILE)
        ok = false;
    unzClose(unz);
    return ok;
}

AutotextImportOutcome ImportAutotextFiles(const QString &zipPath, const QString &libraryRoot)
{
    AutotextImportOutcome outcome;
    if (!FindCollectionTopFolder(zipPath, &outcome.topFolder))
        return outcome;
    if (!CreateImportFolder(outcome.topFolder, libraryRoot, &outcome.targetFolder))
        return outcome;
    outcome.ok = ExtractAutotextCollection(zipPath, outcome.topFolder, outcome.targetFolder, &outcome.errors);
    return outcome;
}
