#include "projects/sampleinstall.h"

#include "core/appids.h"
#include "core/utfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>

namespace {

// Bounds for walking a folder the user owns and reading the list.
constexpr int kMaxDepth = 8;
constexpr int kMaxFiles = 5000;
constexpr qint64 kMaxListBytes = 1024 * 1024;
const char kListHeader[] = "Lindorel sample install list 1";

struct FileMark
{
    qint64 size = -1;
    QByteArray sha256;   // hex
    bool operator==(const FileMark &other) const { return size == other.size && sha256 == other.sha256; }
};

using FileMarks = QMap<QString, FileMark>;   // relative path ("/" separated) -> mark

QString dataFolderName(const QString &target)
{
    return QFileInfo(target).fileName() + QString::fromLatin1(kDataFolderExtension);
}

// Files the program makes for itself while a project is open (caches), which
// say nothing about whether the user changed the project (the fact set
// group index: see listFiles).
bool isGeneratedFile(const QString &relative, const QString &dataName)
{
    return relative.startsWith(dataName + QStringLiteral("/Cache/"), Qt::CaseInsensitive);
}

// The files below the folder (relative paths), the list itself and the
// generated files left out. False when the walk is deeper or longer than a
// sample project can be, or meets something that is neither file nor folder
// (a link): such a folder is never taken for an untouched installation.
bool listFiles(const QString &root, const QString &dataName, QStringList *out)
{
    struct Walker
    {
        QString root;
        QString dataName;
        QStringList *out;
        bool walk(const QString &folder, const QString &prefix, int depth)
        {
            if (depth > kMaxDepth)
                return false;
            const QFileInfoList entries =
                QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
            for (const QFileInfo &entry : entries) {
                const QString relative = prefix + entry.fileName();
                if (entry.isSymLink())
                    return false;
                if (entry.isDir()) {
                    if (!walk(entry.absoluteFilePath(), relative + QLatin1Char('/'), depth + 1))
                        return false;
                } else if (entry.isFile()) {
                    if (depth == 0 && entry.fileName() == QLatin1String(kSampleInstallListName))
                        continue;
                    if (isGeneratedFile(relative, dataName))
                        continue;
                    if (out->size() >= kMaxFiles)
                        return false;
                    out->append(relative);
                } else {
                    return false;
                }
            }
            return true;
        }
    } walker{root, dataName, out};
    out->clear();
    if (!walker.walk(root, QString(), 0))
        return false;
    // The index of fact set groups is written whenever the project opens; it
    // says something of the user's only beside a fact set of the project.
    const QString factTypes = dataName + QStringLiteral("/Fact Types/");
    const bool hasFactSet = std::any_of(out->cbegin(), out->cend(), [&](const QString &f) {
        return f.startsWith(factTypes, Qt::CaseInsensitive) && f.endsWith(QStringLiteral(".qkf"), Qt::CaseInsensitive);
    });
    if (!hasFactSet)
        out->removeIf([&](const QString &f) {
            return f.compare(factTypes + QStringLiteral("GroupIndex.qkdata"), Qt::CaseInsensitive) == 0;
        });
    return true;
}

bool markFile(const QString &path, FileMark *mark)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    mark->size = file.size();
    mark->sha256 = hash.result().toHex();
    return true;
}

bool markFolder(const QString &root, FileMarks *marks)
{
    QStringList files;
    if (!listFiles(root, dataFolderName(root), &files))
        return false;
    marks->clear();
    for (const QString &relative : files) {
        FileMark mark;
        if (!markFile(root + QLatin1Char('/') + relative, &mark))
            return false;
        marks->insert(relative, mark);
    }
    return true;
}

// True when the folder holds exactly the marked files (the generated ones
// aside), each with its mark. Sizes are compared before anything is read.
bool folderMatches(const QString &root, const FileMarks &marks)
{
    QStringList files;
    if (!listFiles(root, dataFolderName(root), &files) || files.size() != marks.size())
        return false;
    for (const QString &relative : files) {
        const auto found = marks.constFind(relative);
        if (found == marks.constEnd())
            return false;
        const QString path = root + QLatin1Char('/') + relative;
        if (QFileInfo(path).size() != found->size)
            return false;
        FileMark mark;
        if (!markFile(path, &mark) || !(mark == *found))
            return false;
    }
    return true;
}

bool writeList(const QString &root, const FileMarks &marks)
{
    QSaveFile file(root + QLatin1Char('/') + QLatin1String(kSampleInstallListName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = QByteArray(kListHeader) + '\n';
    for (auto it = marks.constBegin(); it != marks.constEnd(); ++it)
        text += QByteArray::number(it->size) + '\t' + it->sha256 + '\t' + it.key().toUtf8() + '\n';
    file.write(text);
    return file.commit();
}

// The list of an earlier installation; false when there is none or it is
// not one this program wrote (then the folder counts as the user's).
bool readList(const QString &root, FileMarks *marks)
{
    QFile file(root + QLatin1Char('/') + QLatin1String(kSampleInstallListName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxListBytes)
        return false;
    const QList<QByteArray> lines = file.read(kMaxListBytes).split('\n');
    if (lines.isEmpty() || lines.first() != kListHeader)
        return false;
    marks->clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 3 || marks->size() >= kMaxFiles)
            return false;
        bool ok = false;
        FileMark mark;
        mark.size = fields[0].toLongLong(&ok);
        mark.sha256 = fields[1];
        const QString relative = QString::fromUtf8(fields[2]);
        if (!ok || mark.size < 0 || mark.sha256.size() != 64 || relative.isEmpty() ||
            relative.startsWith(QLatin1Char('/')) || relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return false;
        marks->insert(relative, mark);
    }
    return true;
}

bool holdsNoFile(const QString &root)
{
    QStringList files;
    // The list and caches alone are no project either.
    return listFiles(root, dataFolderName(root), &files) && files.isEmpty();
}

// A hidden sibling of the target, with this process's number, for a copy in
// the making or the copy being replaced.
QString siblingName(const QString &target, const char *what)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QLatin1String(what) + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
}

// The sample copied under a hidden name beside the target, with its list.
bool makeCopy(const QString &source, const QString &copy, const FileMarks &marks)
{
    if (QFileInfo::exists(copy))
        QDir(copy).removeRecursively();
    if (!UtCreateFolderPath(copy) || !UtCopyFolderWritable(source, copy, true) || !folderMatches(copy, marks) ||
        !writeList(copy, marks)) {
        QDir(copy).removeRecursively();
        return false;
    }
    return true;
}

// Empty folders the project window expects.
void makeEmptyFolders(const QString &target)
{
    QDir().mkpath(target + QLatin1Char('/') + dataFolderName(target) + QStringLiteral("/Media"));
    QDir().mkpath(target + QStringLiteral("/Public"));
}

} // namespace

bool SampleFolderMatchesInstallList(const QString &target)
{
    FileMarks marks;
    return readList(target, &marks) && folderMatches(target, marks);
}

SampleInstallOutcome InstallSampleProjectIfUnchanged(const QString &source, const QString &target)
{
    FileMarks sample;
    if (!QFileInfo(source).isDir() || !markFolder(source, &sample) || sample.isEmpty())
        return SampleInstallOutcome::Failed;
    const QFileInfo there(target);
    if (there.exists() && !there.isDir())
        return SampleInstallOutcome::KeptUsersCopy;

    if (!there.exists() || holdsNoFile(target)) {
        // None there: a complete copy is moved into place. The move fails
        // when a copy has appeared meanwhile (another instance's first start):
        // that one stays.
        const QString copy = siblingName(target, "install");
        if (!makeCopy(source, copy, sample))
            return SampleInstallOutcome::Failed;
        if (there.exists())
            QDir(target).removeRecursively();   // folders and caches only (checked above)
        if (!QDir().rename(copy, target)) {
            QDir(copy).removeRecursively();
            return QFileInfo::exists(target) ? SampleInstallOutcome::KeptUsersCopy : SampleInstallOutcome::Failed;
        }
        makeEmptyFolders(target);
        return SampleInstallOutcome::Installed;
    }

    if (folderMatches(target, sample)) {
        // The sample as it stands (perhaps installed before lists were kept):
        // nothing to copy; the list lets a later version refresh it.
        FileMarks listed;
        if (!readList(target, &listed) || listed != sample)
            writeList(target, sample);
        makeEmptyFolders(target);
        return SampleInstallOutcome::AlreadyCurrent;
    }

    if (!SampleFolderMatchesInstallList(target))
        return SampleInstallOutcome::KeptUsersCopy;

    // An earlier installation nobody has changed: replaced whole.
    const QString copy = siblingName(target, "install");
    const QString old = siblingName(target, "old");
    if (!makeCopy(source, copy, sample))
        return SampleInstallOutcome::Failed;
    if (QFileInfo::exists(old))
        QDir(old).removeRecursively();
    if (!QDir().rename(target, old)) {
        QDir(copy).removeRecursively();
        return SampleInstallOutcome::Failed;
    }
    if (!QDir().rename(copy, target)) {
        QDir().rename(old, target);
        QDir(copy).removeRecursively();
        return SampleInstallOutcome::Failed;
    }
    QDir(old).removeRecursively();
    makeEmptyFolders(target);
    return SampleInstallOutcome::Refreshed;
}

bool ResetSampleProjectFolder(const QString &source, const QString &target)
{
    // Generated files of the old copy go first.
    const QString data = target + QLatin1Char('/') + dataFolderName(target);
    const QDir books(data + QStringLiteral("/Books"));
    for (const QString &sub : books.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = books.absoluteFilePath(sub);
        for (const char *pattern : {"*.qka", "*.qkb", "*.qkc"})
            UtDeleteFilesInFolder(folder, QLatin1String(pattern));
        QStringList left;
        if (listFiles(folder, QString(), &left) && left.isEmpty())
            QDir(folder).removeRecursively();
    }
    UtDeleteFilesInFolder(data + QStringLiteral("/Charts"), QStringLiteral("*.qkc"));
    if (QFileInfo(data + QStringLiteral("/Packages")).isDir())
        UtDeleteFolderTree(data + QStringLiteral("/Packages"), QString(), 4, true);
    UtDeleteFilesInFolder(data + QStringLiteral("/Snapshots"), QStringLiteral("*.qkss"));
    UtDeleteFilesInFolder(data + QStringLiteral("/Settings"), QStringLiteral("*.qka"));
    UtDeleteFilesInFolder(data + QStringLiteral("/Cache"), QStringLiteral("*.dat"));
    FileMarks sample;
    const bool ok = QFileInfo(source).isDir() && markFolder(source, &sample) && UtCreateFolderPath(target) &&
                    UtCopyFolderWritable(source, target, true);
    if (ok)
        writeList(target, sample);
    makeEmptyFolders(target);
    return ok;
}
