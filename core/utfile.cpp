#include "core/utfile.h"

#include "core/startup.h"
#include "core/uttime.h"
#include "core/utpath.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path for the file system: "\" separated stored paths become "/" paths.
QString fsPath(const QString &path)
{
    return path.contains(QLatin1Char('\\')) ? UtToSlashes(path) : path;
}

// Mode bits are copied with stat/chmod: QFile's "User" permissions describe
// what this process may do (everything, for root), not the file's own mark.
void makeWritable(const QString &path)
{
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) == 0)
        ::chmod(p.constData(), (st.st_mode & 07777) | S_IWUSR);
}

void copyMode(const QString &from, const QString &to)
{
    struct stat st;
    if (::stat(QFile::encodeName(from).constData(), &st) == 0)
        ::chmod(QFile::encodeName(to).constData(), st.st_mode & 07777);
}

bool createExclusive(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Splits "dir/pattern" into the folder and the name pattern ("*" when the
// pattern names only a folder ending with a separator).
void splitPattern(const QString &pattern, QString *folder, QString *namePattern)
{
    const QString p = fsPath(pattern);
    const int sep = p.lastIndexOf(QLatin1Char('/'));
    if (sep < 0) {
        *folder = QStringLiteral(".");
        *namePattern = p;
    } else {
        *folder = sep == 0 ? QStringLiteral("/") : p.left(sep);
        *namePattern = p.mid(sep + 1);
    }
    if (namePattern->isEmpty())
        *namePattern = QStringLiteral("*");
}

// Entries of a folder: name and whether it is a folder; "." and ".." included.
struct DirEntry
{
    QString name;
    bool isDir;
};

std::vector<DirEntry> readFolder(const QString &folder, bool *ok = nullptr)
{
    std::vector<DirEntry> entries;
    QDir dir(folder);
    if (!dir.exists()) {
        if (ok)
            *ok = false;
        return entries;
    }
    if (ok)
        *ok = dir.isReadable();
    const QFileInfoList list = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &fi : list)
        entries.push_back({fi.fileName(), fi.isDir()});
    return entries;
}

void insertSortedNoCase(QStringList *list, const QString &text)
{
    auto it = std::upper_bound(list->begin(), list->end(), text,
                               [](const QString &a, const QString &b) {
                                   return a.compare(b, Qt::CaseInsensitive) < 0;
                               });
    list->insert(it, text);
}

bool wildcardMatch(const QChar *n, const QChar *nEnd, const QChar *p, const QChar *pEnd)
{
    while (p < pEnd) {
        if (*p == QLatin1Char('*')) {
            while (p < pEnd && *p == QLatin1Char('*'))
                ++p;
            if (p == pEnd)
                return true;
            for (const QChar *k = n; k <= nEnd; ++k)
                if (wildcardMatch(k, nEnd, p, pEnd))
                    return true;
            return false;
        }
        if (n == nEnd)
            return false;
        if (*p != QLatin1Char('?') && p->toCaseFolded() != n->toCaseFolded())
            return false;
        ++p;
        ++n;
    }
    return n == nEnd;
}

QString numberedName(const QString &folderWithSep, QString name, const QString &dotExt, int n)
{
    if (name.size() > 240)
        name.truncate(240);
    return folderWithSep + name + QStringLiteral(" (%1)").arg(n) + dotExt;
}

// Splits a path into "folder/", the name and ".ext".
void splitName(const QString &path, QString *folder, QString *name, QString *dotExt)
{
    const int sep = UtLastPathSeparator(path);
    *folder = path.left(sep + 1);
    const QString file = path.mid(sep + 1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        *name = file.left(dot);
        *dotExt = file.mid(dot);
    } else {
        *name = file;
        dotExt->clear();
    }
}

QString newTempName(const QString &folder)
{
    const quint32 n = QRandomGenerator::global()->bounded(1u, 0x10000u);
    return UtJoinPath(folder, QStringLiteral("~qk%1.tmp")
                                .arg(QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

// GetTempFileName: creates a new empty "~qkXXXX.tmp" in the folder.
bool createTempFile(const QString &folder, QString *out)
{
    for (int tries = 0; tries < 1000; ++tries) {
        const QString candidate = newTempName(folder);
        if (createExclusive(candidate)) {
            *out = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool copyFolderImpl(const QString &source, const QString &destination, bool recurse,
                    CUtProgressSink *progress, bool *cancelled, bool writable, bool sorted,
                    const QString &ex1, const QString &ex2, bool top, bool setTotal = false)
{
    if (!UtCreateFolderPath(destination))
        return false;
    bool ok = false;
    std::vector<DirEntry> entries = readFolder(source, &ok);
    if (!ok)
        return false;
    if (sorted)
        std::sort(entries.begin(), entries.end(), [](const DirEntry &a, const DirEntry &b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
    if (progress && top && setTotal)
        progress->SetTotal(qMax(0, UtCountFilesInFolder(source, recurse)));
    for (const DirEntry &e : entries) {
        if (e.name == QLatin1String(".") || e.name == QLatin1String(".."))
            continue;
        if (top && ((!ex1.isEmpty() && e.name.compare(ex1, Qt::CaseInsensitive) == 0)
                    || (!ex2.isEmpty() && e.name.compare(ex2, Qt::CaseInsensitive) == 0)))
            continue;
        const QString from = UtJoinPath(source, e.name);
        const QString to = UtJoinPath(destination, e.name);
        if (e.isDir) {
            if (recurse && !copyFolderImpl(from, to, true, progress, cancelled, writable, sorted,
                                           QString(), QString(), false))
                return false;
            continue;
        }
        // Without `writable` the copy keeps the source's permissions.
        if (!UtCopyFile(from, to, !writable))
            return false;
        if (progress) {
            progress->StepIt();
            progress->PumpMessages();
            if (progress->IsCancelled()) {
                if (cancelled)
                    *cancelled = true;
                return false;
            }
        }
    }
    return true;
}

} // namespace

// ---- existence and folders ----

bool UtFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(fsPath(path));
}

bool UtFolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(fsPath(path)).isDir();
}

QString UtChildPathOf(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty() || name.size() > 255 || name.startsWith(u'.'))
        return QString();
    for (const QChar c : name) {
        if (UtIsPathSeparator(c) || c.unicode() < 0x20 || c.unicode() == 0x7f || c == u':')
            return QString();
    }
    QString root = folder;
    while (root.size() > 1 && UtIsPathSeparator(root.back()))
        root.chop(1);
    const QString path = root + u'/' + name;
    const QFileInfo entry(fsPath(path));
    if (entry.exists() || entry.isSymLink()) {
        // A link (or a folder link further up) may lead elsewhere: the real
        // place must sit directly inside the real folder.
        const QString realRoot = QFileInfo(fsPath(root)).canonicalFilePath();
        const QString real = entry.canonicalFilePath();
        if (realRoot.isEmpty() || real.isEmpty() || QFileInfo(real).absolutePath() != realRoot)
            return QString();
    }
    return path;
}

bool UtCreateFolderPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString p = fsPath(path);
    QDir().mkpath(p);
    return QFileInfo(p).isDir();
}

bool UtFolderHasFiles(const QString &folder)
{
    for (const DirEntry &e : readFolder(fsPath(folder)))
        if (!e.isDir)
            return true;
    return false;
}

int UtCountFilesInFolder(const QString &folder, bool recurse)
{
    bool ok = false;
    const QString f = fsPath(folder);
    const std::vector<DirEntry> entries = readFolder(f, &ok);
    if (!ok)
        return -1;
    int count = 0;
    for (const DirEntry &e : entries) {
        if (!e.isDir) {
            ++count;
        } else if (recurse && e.name != QLatin1String(".") && e.name != QLatin1String("..")) {
            const int sub = UtCountFilesInFolder(UtJoinPath(f, e.name), true);
            if (sub > 0)
                count += sub;
        }
    }
    return count;
}

// ---- copies ----

bool UtCopyFile(const QString &source, const QString &destination, bool keepReadOnly)
{
    const QString src = fsPath(source), dst = fsPath(destination);
    const QFileInfo si(src), di(dst);
    if (!si.isFile())
        return false;
    // Removing the destination first would destroy the source.
    if (di.exists() && si.canonicalFilePath() == di.canonicalFilePath())
        return false;
    // Copy beside the destination, then replace it, so a failed copy leaves it intact.
    const QString temp = dst + QStringLiteral(".~qkcopy");
    QFile::remove(temp);
    if (!QFile::copy(src, temp))
        return false;
    copyMode(src, temp);
    if (!keepReadOnly)
        makeWritable(temp);
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dst).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool UtCopyFileUnique(const QString &source, QString *destination)
{
    const QString dst = fsPath(*destination);
    const QString folder = UtGetFolderOfPath(dst);
    if (!folder.isEmpty() && !UtCreateFolderPath(folder))
        return false;
    QString target = dst;
    if (QFileInfo::exists(target)) {
        QString f, name, ext;
        splitName(dst, &f, &name, &ext);
        target.clear();
        for (int n = 2; n <= 999; ++n) {
            const QString candidate = numberedName(f, name, ext, n);
            if (!QFileInfo::exists(candidate)) {
                target = candidate;
                break;
            }
        }
        if (target.isEmpty())
            return false;
    }
    if (!QFile::copy(fsPath(source), target))
        return false;
    *destination = target;
    return true;
}

bool UtCopyFileBetweenFolders(const QString &fileName, const QString &sourceFolder,
                              const QString &targetFolder, bool failIfExists)
{
    const QString from = UtJoinPath(fsPath(sourceFolder), fileName);
    const QString to = UtJoinPath(fsPath(targetFolder), fileName);
    if (failIfExists && QFileInfo::exists(to))
        return false;
    return UtCopyFile(from, to, true);
}

bool UtCopyFolder(const QString &source, const QString &destination, bool recurse,
                  CUtProgressSink *progress, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    return copyFolderImpl(fsPath(source), fsPath(destination), recurse, progress, cancelled,
                          false, false, QString(), QString(), true, true);
}

bool UtCopyFolderExcept(const QString &source, const QString &destination, bool recurse,
                        CUtProgressSink *progress, const QString &excluded1,
                        const QString &excluded2)
{
    return copyFolderImpl(fsPath(source), fsPath(destination), recurse, progress, nullptr, true,
                          true, excluded1, excluded2, true);
}

bool UtCopyFolderWritable(const QString &source, const QString &destination, bool recurse,
                          CUtProgressSink *progress)
{
    return copyFolderImpl(fsPath(source), fsPath(destination), recurse, progress, nullptr, true,
                          false, QString(), QString(), true);
}

// ---- names ----

bool UtMakeUniqueFileName(QString *path, bool reuseDeletable)
{
    QString folder, name, ext;
    splitName(fsPath(*path), &folder, &name, &ext);
    for (int n = 2; n <= 4999; ++n) {
        const QString candidate = numberedName(folder, name, ext, n);
        const QFileInfo fi(candidate);
        if (!fi.exists() && !fi.isSymLink()) {
            *path = candidate;
            return true;
        }
        if (reuseDeletable && fi.isFile() && QFile::remove(candidate)) {
            *path = candidate;
            return true;
        }
    }
    return false;
}

void UtGetTempFileName(const QString &extension, QString *out)
{
    out->clear();
    QString temp;
    if (!createTempFile(QDir::tempPath(), &temp))
        return;
    if (extension.isEmpty() || extension.compare(QLatin1String("tmp"), Qt::CaseInsensitive) == 0) {
        *out = temp;
        return;
    }
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    QStringList strays{temp};
    QString current = temp;
    for (int tries = 0; tries < 20; ++tries) {
        const QString wanted = current.left(current.lastIndexOf(QLatin1Char('.')) + 1) + ext;
        if (createExclusive(wanted)) {
            *out = wanted;
            break;
        }
        if (!createTempFile(QDir::tempPath(), &current))
            break;
        strays.append(current);
    }
    for (const QString &stray : strays)
        QFile::remove(stray);
}

QString UtGetTempFileName(const QString &extension)
{
    QString out;
    UtGetTempFileName(extension, &out);
    return out;
}

bool UtGetTempFileNameInFolder(const QString &path, QString *out, const QString &title,
                               bool showError, bool deleteCreated)
{
    out->clear();
    const QString p = fsPath(path);
    const QString folder = QFileInfo(p).isDir() ? p : UtGetFolderOfPath(p);
    QString temp;
    if (!createTempFile(folder.isEmpty() ? QStringLiteral(".") : folder, &temp)) {
        if (showError)
            UtCoreMessageBox(QStringLiteral("Unable to create a temporary file in the folder \"%1\".")
                                 .arg(folder),
                             title, kMbOk | kMbIconError);
        return false;
    }
    if (deleteCreated)
        QFile::remove(temp);
    *out = temp;
    return true;
}

bool UtCreateTempFolder(QString *out)
{
    out->clear();
    QByteArray templ = QFile::encodeName(QDir::tempPath() + QStringLiteral("/QKXXXXXX"));
    if (!::mkdtemp(templ.data()))
        return false;
    *out = QFile::decodeName(templ);
    return true;
}

bool UtGetBackupFileName(const QString &path, QString *out, const QString &errorPrefix)
{
    const QString bak = path + QStringLiteral(".bak");
    if (path.size() < 256 && !QFileInfo::exists(fsPath(bak))) {
        *out = bak;
        return true;
    }
    if (UtGetTempFileNameInFolder(path, out, QString(), false, true))
        return true;
    if (!errorPrefix.isEmpty())
        UtCoreMessageBox(errorPrefix + QStringLiteral("  Unable to create a backup file name."),
                         QString(), kMbOk | kMbIconError);
    return false;
}

// ---- deletion and renaming ----

void UtDeleteFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(fsPath(path));
}

bool TryRemoveFile(const QString &path)
{
    const QString p = fsPath(path);
    return !p.isEmpty() && QFileInfo(p).isFile() && QFile::remove(p);
}

bool TryRenameFile(const QString &from, const QString &to)
{
    const QString f = fsPath(from), t = fsPath(to);
    if (f.isEmpty() || t.isEmpty() || !QFileInfo::exists(f))
        return false;
    if (::rename(QFile::encodeName(f).constData(), QFile::encodeName(t).constData()) == 0)
        return true;
    // Across file systems: copy, then remove the original.
    if (errno == EXDEV && QFileInfo(f).isFile()) {
        QFile::remove(t);
        if (QFile::copy(f, t)) {
            QFile::remove(f);
            return true;
        }
    }
    return false;
}

namespace {

// Runs attempt until it succeeds, at most tries + 1 times, sleeping between
// attempts; counts the repeats in *retries (when given).
template <class Attempt>
bool retryFileOperation(Attempt attempt, int tries, int milliseconds, int *retries)
{
    for (int n = 0;; ++n) {
        if (attempt())
            return true;
        if (n >= tries)
            return false;
        if (retries)
            ++*retries;
        QThread::msleep(ulong(qMax(0, milliseconds)));
    }
}

} // namespace

bool UtRemoveFileRetry(const QString &path, int tries, int milliseconds, int *retries)
{
    return retryFileOperation([&] { return TryRemoveFile(path); }, tries, milliseconds, retries);
}

bool UtRenameFileRetry(const QString &from, const QString &to, int tries, int milliseconds,
                       int *retries)
{
    return retryFileOperation([&] { return TryRenameFile(from, to); }, tries, milliseconds, retries);
}

void UtDeleteFilesInFolder(const QString &folder, const QString &pattern)
{
    const QString f = fsPath(folder);
    // A guard against deleting in "/" or a drive root by mistake.
    if (f.size() < 4)
        return;
    const QString p = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    for (const DirEntry &e : readFolder(f))
        if (!e.isDir && UtMatchesWildcard(e.name, p))
            QFile::remove(UtJoinPath(f, e.name));
}

namespace {

void deleteTree(const QString &folder, const QString &pattern, int depth, bool removeEmptied)
{
    UtDeleteFilesInFolder(folder, pattern);
    if (depth == 0)
        return;
    for (const DirEntry &e : readFolder(folder)) {
        if (!e.isDir || e.name == QLatin1String(".") || e.name == QLatin1String(".."))
            continue;
        const QString sub = UtJoinPath(folder, e.name);
        if (QFileInfo(sub).isSymLink())
            continue; // never follow links out of the tree
        deleteTree(sub, pattern, depth < 0 ? -1 : depth - 1, removeEmptied);
        if (removeEmptied)
            QDir().rmdir(sub); // only succeeds when empty
    }
}

} // namespace

void UtDeleteFolderTree(const QString &folder, const QString &pattern, int depth,
                        bool removeEmptiedFolders)
{
    const QString f = fsPath(folder);
    if (f.size() < 4)
        return;
    deleteTree(f, pattern, depth, removeEmptiedFolders);
}

// ---- listings ----

bool UtMatchesWildcard(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    return wildcardMatch(name.constData(), name.constData() + name.size(), pattern.constData(),
                         pattern.constData() + pattern.size());
}

void UtListFiles(QStringList *out, const QString &pattern, const QString &extensionToStrip,
                 bool filesOnly)
{
    QString folder, namePattern;
    splitPattern(pattern, &folder, &namePattern);
    QString strip = extensionToStrip;
    if (!strip.isEmpty() && !strip.startsWith(QLatin1Char('.')))
        strip.prepend(QLatin1Char('.'));
    for (const DirEntry &e : readFolder(folder)) {
        if (e.name == QLatin1String(".") || e.name == QLatin1String(".."))
            continue;
        if ((filesOnly && e.isDir) || !UtMatchesWildcard(e.name, namePattern))
            continue;
        QString name = e.name;
        if (!strip.isEmpty() && name.endsWith(strip, Qt::CaseInsensitive))
            name.chop(strip.size());
        insertSortedNoCase(out, name);
    }
}

void UtListFolders(QStringList *out, const QString &pattern)
{
    QString folder, namePattern;
    splitPattern(pattern, &folder, &namePattern);
    for (const DirEntry &e : readFolder(folder))
        if (e.isDir && !e.name.startsWith(QLatin1Char('.')) && UtMatchesWildcard(e.name, namePattern))
            insertSortedNoCase(out, e.name);
}

void UtFindFiles(QStringList *out, const QString &pattern, bool filesOnly)
{
    QString folder, namePattern;
    splitPattern(pattern, &folder, &namePattern);
    for (const DirEntry &e : readFolder(folder))
        if (!(filesOnly && e.isDir) && UtMatchesWildcard(e.name, namePattern))
            out->append(e.name);
}

// ---- whole files ----

QByteArray UtLoadFileToMemory(const QString &path, qint64 *size, bool addTerminator,
                              bool wideTerminator, bool *empty)
{
    if (size)
        *size = 0;
    if (empty)
        *empty = false;
    QFile f(fsPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return QByteArray();
    if (data.isEmpty()) {
        if (empty)
            *empty = true;
        return QByteArray();
    }
    if (size)
        *size = data.size();
    if (addTerminator)
        data.append(wideTerminator ? 2 : 1, '\0');
    return data;
}

bool UtSaveMemoryToFile(const QString &path, const QByteArray &data)
{
    QFile f(fsPath(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(data) == data.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

void UtGetFileModifiedTime(QDateTime *out, const QString &path)
{
    const QFileInfo fi(fsPath(path));
    *out = fi.exists() ? fi.lastModified() : UtFallbackTime();
}

// ---- errors ----

UtFileErrorCause UtFileErrorCauseFromErrno(int error)
{
    switch (error) {
    case 0: return UtFileErrorCause::None;
    case ENOENT: return UtFileErrorCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return UtFileErrorCause::BadPath;
    case EMFILE:
    case ENFILE: return UtFileErrorCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return UtFileErrorCause::AccessDenied;
    case ENOSPC:
    case EDQUOT: return UtFileErrorCause::DiskFull;
    case EIO: return UtFileErrorCause::HardIO;
    case EBUSY:
    case ETXTBSY: return UtFileErrorCause::SharingViolation;
    case ESPIPE: return UtFileErrorCause::BadSeek;
    default: return UtFileErrorCause::Generic;
    }
}

QString UtFileErrorCauseText(UtFileErrorCause cause)
{
    switch (cause) {
    case UtFileErrorCause::FileNotFound: return QStringLiteral("  File not found.");
    case UtFileErrorCause::BadPath: return QStringLiteral("  File path is not valid.");
    case UtFileErrorCause::TooManyOpenFiles: return QStringLiteral("  Too many open files.");
    case UtFileErrorCause::AccessDenied: return QStringLiteral("  Access denied.");
    case UtFileErrorCause::InvalidFile: return QStringLiteral("  The file is not valid.");
    case UtFileErrorCause::RemoveCurrentDir:
        return QStringLiteral("  The current folder cannot be removed.");
    case UtFileErrorCause::DirectoryFull: return QStringLiteral("  The folder is full.");
    case UtFileErrorCause::BadSeek: return QStringLiteral("  Error setting the file position.");
    case UtFileErrorCause::HardIO: return QStringLiteral("  A hardware error occurred.");
    case UtFileErrorCause::SharingViolation:
        return QStringLiteral("  The file is in use by another program.");
    case UtFileErrorCause::LockViolation:
        return QStringLiteral("  The file is locked by another program.");
    case UtFileErrorCause::DiskFull: return QStringLiteral("  The disk is full.");
    case UtFileErrorCause::EndOfFile: return QStringLiteral("  The end of the file was reached.");
    case UtFileErrorCause::None:
    case UtFileErrorCause::Generic: break;
    }
    return QStringLiteral("  An unknown error has occurred.");
}

QString UtReportFileError(UtFileErrorCause cause, const QString &format, const QString &argument)
{
    QString text = format;
    if (text.contains(QLatin1String("%s")))
        text.replace(QLatin1String("%s"), argument);
    else if (text.contains(QLatin1String("%1")))
        text = text.arg(argument);
    text += UtFileErrorCauseText(cause);
    UtCoreMessageBox(text, QString(), kMbOk | kMbIconError);
    return text;
}

// ---- saves that survive a crash or a power loss ----

namespace {

bool syncPath(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(fsPath(path));
    if (name.isEmpty())
        return false;
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}

// Taken when the library is loaded, before the program can have written anything.
const QDateTime s_processStart = QDateTime::currentDateTimeUtc();

} // namespace

bool UtSyncFile(const QString &path)
{
    return syncPath(path, O_RDONLY);
}

bool UtSyncFolder(const QString &folder)
{
    return syncPath(folder.isEmpty() ? QStringLiteral(".") : folder, O_RDONLY | O_DIRECTORY);
}

QDateTime UtProcessStartTime()
{
    return s_processStart;
}

int UtRemoveStaleTempFiles(const QString &folder, const QDateTime &before)
{
    const QString f = fsPath(folder);
    if (f.isEmpty())
        return 0;
    int removed = 0;
    for (const DirEntry &e : readFolder(f)) {
        if (e.isDir || !e.name.startsWith(QLatin1String("~qk"), Qt::CaseInsensitive))
            continue;
        const bool temp = e.name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive);
        const bool partial = e.name.contains(QLatin1String(".tmp."), Qt::CaseInsensitive);
        if (!temp && !partial)
            continue;
        const QString path = UtJoinPath(f, e.name);
        const QFileInfo info(path);
        if (!info.isFile() || info.isSymLink() || info.lastModified().toUTC() >= before.toUTC())
            continue;
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}
