#include "projects/snapshots.h"

#include "core/appids.h"
#include "projects/projectpaths.h"
#include "core/profile.h"
#include "core/utfile.h"
#include "core/utpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString kSnapshotSection = QStringLiteral("Snapshots");

QString snapshotDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// A copy of the file at `from` made at `to` without replacing anything there:
// written under a temporary name, forced to the disk, then given its name by a
// link that fails when the name was taken meanwhile. A copy, not a second link
// to the same data: a program that later writes the original in place must
// not change the snapshot too.
bool snapshotCopyNew(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return false;
    // "~qk*.tmp": what a kill leaves is removed by the next load.
    QString temp;
    if (!UtGetTempFileNameInFolder(to, &temp, QString(), false, true))
        return false;
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return false;
    }
    QFile(temp).setPermissions(QFile(temp).permissions() | QFileDevice::WriteOwner);
    UtSyncFile(temp);
    const bool linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) == 0;
    QFile::remove(temp);
    if (linked)
        UtSyncFolder(QFileInfo(to).absolutePath());
    return linked;
}

// The Snapshots folder, made when missing; empty when a file is in the way
// or it cannot be made.
QString ensureSnapshotFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QString();
    if (!info.exists() && !UtCreateFolderPath(folder))
        return QString();
    return folder;
}

} // namespace

SnapshotName ParseSnapshotName(const QString &baseName)
{
    SnapshotName out;
    out.notes = baseName;
    if (baseName.size() < 9)
        return out;
    auto group = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const QChar c = baseName.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int year = group(0, 4), month = group(4, 2), day = group(6, 2);
    int kind = SnapshotKind::Invalid;
    switch (baseName.at(8).toUpper().unicode()) {
    case 'A': kind = SnapshotKind::Auto; break;
    case 'M': kind = SnapshotKind::Standard; break;
    case 'P': kind = SnapshotKind::PreRevert; break;
    default: break;
    }
    const QDate date(year, month, day);
    if (year < 1 || month < 1 || day < 1 || !date.isValid() || kind == SnapshotKind::Invalid)
        return out;
    out.valid = true;
    out.date = date;
    out.kind = kind;
    out.notes = baseName.mid(9).trimmed();
    return out;
}

QString SnapshotKindText(const SnapshotName &name)
{
    if (!name.valid)
        return QString();
    if (name.kind == SnapshotKind::Auto)
        return QStringLiteral("Auto");
    if (name.kind == SnapshotKind::PreRevert)
        return QStringLiteral("Pre-revert");
    return QStringLiteral("Standard");
}

QString SnapshotFolderForGedcom(const QString &gedcomPath)
{
    return QFileInfo(gedcomPath).absolutePath() + QStringLiteral("/Snapshots");
}

bool TakeProjectSnapshot(const QString &gedcomPath, int reason, QString *outPath, const QDate &today)
{
    if (outPath)
        outPath->clear();
    QString projectFile;
    if (gedcomPath.isEmpty() || !QFileInfo(gedcomPath).isFile() ||
        !FindProjectFileForGedcom(gedcomPath, projectFile))
        return false;
    const QString folder = ensureSnapshotFolder(SnapshotFolderForGedcom(gedcomPath));
    if (folder.isEmpty())
        return false;
    QString notes;
    switch (reason) {
    case SnapshotReason::PreUpgrade: notes = QStringLiteral("Pre-upgrade"); break;
    case SnapshotReason::PreMerge: notes = QStringLiteral("Pre-merge"); break;
    case SnapshotReason::PreValidate: notes = QStringLiteral("Pre-validate"); break;
    default: notes = QStringLiteral("Snapshot"); break;
    }
    QString target = folder + QLatin1Char('/') + snapshotDateText(today) + QLatin1Char('M') + notes +
                     QString::fromLatin1(kSnapshotExtension);
    if (QFileInfo::exists(target) && !UtMakeUniqueFileName(&target, false))
        return false;
    if (outPath)
        *outPath = target;
    return UtCopyFile(gedcomPath, target, false);
}

bool SaveRotatingSnapshot(const QString &projectFile, const QString &gedcomPath, int fastSlots, int slowSlots,
                          const QDate &today)
{
    if (gedcomPath.isEmpty() || projectFile.isEmpty() || !QFileInfo(gedcomPath).isFile() || fastSlots < 1)
        return false;
    const QString ini = projectFile;
    const QString todayText = snapshotDateText(today);
    auto readText = [&](const QString &key) {
        return UtGetProfileString(nullptr, ini, kSnapshotSection, key, QString()).trimmed();
    };
    auto write = [&](const QString &key, const QString &value) {
        return UtWriteProfileString(nullptr, ini, kSnapshotSection, key, value);
    };

    int fast = UtGetProfileInt(nullptr, ini, kSnapshotSection, QStringLiteral("Fast"), 0);
    if (fast <= 0) {
        write(QStringLiteral("Fast"), QStringLiteral("0"));
        write(QStringLiteral("Slow"), QStringLiteral("0"));
        fast = 0;
    }
    const QString last = fast > 0 ? readText(QStringLiteral("F%1").arg(fast)) : QString();
    if (last == todayText)
        return false;   // at most one a day
    ++fast;
    if (fast > fastSlots)
        fast = 1;
    const QString displaced = readText(QStringLiteral("F%1").arg(fast));
    if (displaced == todayText)
        return false;

    const QString folder = ensureSnapshotFolder(SnapshotFolderForGedcom(gedcomPath));
    if (folder.isEmpty())
        return false;
    const QString prefix = folder + QLatin1Char('/');
    const QString suffix = QStringLiteral("A") + QString::fromLatin1(kSnapshotExtension);
    if (!snapshotCopyNew(gedcomPath, prefix + todayText + suffix))
        return false;

    if (!write(QStringLiteral("F%1").arg(fast), todayText) || !write(QStringLiteral("Fast"), QString::number(fast)))
        return true;
    if (fast == 1 && slowSlots > 0) {
        // The fast ring wrapped: its displaced day moves on into the slow ring.
        if (displaced.isEmpty())
            return true;
        int slow = UtGetProfileInt(nullptr, ini, kSnapshotSection, QStringLiteral("Slow"), 0) + 1;
        if (slow > slowSlots || slow < 1)
            slow = 1;
        const QString old = readText(QStringLiteral("S%1").arg(slow));
        if (old == displaced)
            return true;
        if (!write(QStringLiteral("S%1").arg(slow), displaced) || !write(QStringLiteral("Slow"), QString::number(slow)))
            return true;
        if (!old.isEmpty() && QFileInfo::exists(prefix + old + suffix))
            QFile::remove(prefix + old + suffix);
        return true;
    }
    if (!displaced.isEmpty() && QFileInfo::exists(prefix + displaced + suffix))
        QFile::remove(prefix + displaced + suffix);
    return true;
}

SnapshotRevertResult RevertToSnapshot(const QString &gedcomPath, const QString &snapshotFolder,
                                      const QString &snapshotPath, QString *preRevertPath, const QDate &today)
{
    if (preRevertPath)
        preRevertPath->clear();
    if (!QFileInfo(snapshotFolder).isDir() || !QFileInfo(snapshotPath).isFile())
        return SnapshotRevertResult::Failed;
    QString keep = snapshotFolder + QLatin1Char('/') + snapshotDateText(today) + QLatin1Char('P') +
                   QString::fromLatin1(kSnapshotExtension);
    if (QFileInfo::exists(keep) && !UtMakeUniqueFileName(&keep, false))
        return SnapshotRevertResult::Failed;
    if (QFileInfo::exists(keep) ||
        QFileInfo(keep).absoluteFilePath().compare(QFileInfo(snapshotPath).absoluteFilePath(), Qt::CaseInsensitive) == 0)
        return SnapshotRevertResult::Failed;

    // The current file becomes the pre-revert snapshot without leaving its
    // place, then the chosen snapshot replaces it in one step (UtCopyFile
    // writes beside the target and renames): the project's GEDCOM file exists
    // at every moment, so a crash part-way leaves a project that opens.
    const bool hadFile = QFileInfo(gedcomPath).isFile();
    if (hadFile && !snapshotCopyNew(gedcomPath, keep))
        return SnapshotRevertResult::Failed;
    if (!UtCopyFile(snapshotPath, gedcomPath, false)) {
        if (!hadFile)
            return SnapshotRevertResult::Failed;
        // The GEDCOM file was never touched: the extra snapshot goes again.
        QFile::remove(keep);
        return SnapshotRevertResult::CopyFailed;
    }
    UtSyncFolder(QFileInfo(gedcomPath).absolutePath());
    if (preRevertPath && hadFile)
        *preRevertPath = keep;
    return SnapshotRevertResult::Done;
}
