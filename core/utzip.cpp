#include "core/utminizip.h"

#include "core/codepage.h"
#include "core/utdisk.h"
#include "core/utfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace {

template<class Pos>
int GoTo(void *unz, const Pos &p)
{
    unz64_file_pos pos;
    pos.pos_in_zip_directory = ZPOS64_T(p.inDirectory);
    pos.num_of_file = ZPOS64_T(p.fileNumber);
    return unzGoToFilePos64(unz, &pos);
}

constexpr qint64 kBlockSize = 64 * 1024;

QByteArray LocalPath(const QString &path)
{
    return QFile::encodeName(path);
}

zip_fileinfo MakeFileInfo(const QDateTime &when)
{
    zip_fileinfo info {};
    const QDateTime t = (when.isValid() ? when : QDateTime::currentDateTime()).toLocalTime();
    QDate d = t.date();
    QTime tm = t.time();
    if (d.year() < 1980) { // the DOS date field starts in 1980
        d = QDate(1980, 1, 1);
        tm = QTime(0, 0);
    }
    info.tmz_date.tm_sec = uInt(tm.second());
    info.tmz_date.tm_min = uInt(tm.minute());
    info.tmz_date.tm_hour = uInt(tm.hour());
    info.tmz_date.tm_mday = uInt(d.day());
    info.tmz_date.tm_mon = uInt(d.month() - 1);
    info.tmz_date.tm_year = uInt(d.year());
    return info;
}

QString NormalisedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Thin wrappers

zipFile UtZipOpen(const QString &path, int append)
{
    const QByteArray local = LocalPath(path);
    return zipOpen64(local.constData(), append);
}

int UtZipOpenNewFileInZip(zipFile file, const QString &entryName, const zip_fileinfo *info,
                          const void *extraLocal, uInt extraLocalSize, const void *extraGlobal,
                          uInt extraGlobalSize, const QString &comment, int method, int level,
                          bool zip64)
{
    if (!file)
        return ZIP_PARAMERROR;
    const QByteArray name = entryName.toUtf8();
    const QByteArray note = comment.toUtf8();
    return zipOpenNewFileInZip4_64(file, name.constData(), info, extraLocal, extraLocalSize,
                                   extraGlobal, extraGlobalSize,
                                   comment.isEmpty() ? nullptr : note.constData(), method, level,
                                   0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   0, kUtZipUtf8NameFlag, zip64 ? 1 : 0);
}

unzFile UtUnzOpen(const QString &path)
{
    const QByteArray local = LocalPath(path);
    return unzOpen64(local.constData());
}

QString UtZipDecodeEntryName(const QByteArray &rawName, unsigned long flags)
{
    QString name;
    if (UtMultiByteToWide(rawName, kUtCodePageUtf8Type, &name))
        return name;
    if (flags & kUtZipUtf8NameFlag)
        return QString::fromUtf8(rawName); // flagged but malformed: replacement characters
    return UtAnsiToUnicode(rawName);
}

int UtUnzGetCurrentFileInfo(unzFile file, unz_file_info64 *info, QString *name)
{
    unz_file_info64 local {};
    unz_file_info64 *fi = info ? info : &local;
    int rc = unzGetCurrentFileInfo64(file, fi, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK)
        return rc;
    if (name) {
        QByteArray raw(qsizetype(fi->size_filename) + 1, '\0');
        rc = unzGetCurrentFileInfo64(file, fi, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0);
        if (rc != UNZ_OK)
            return rc;
        raw.truncate(qsizetype(fi->size_filename));
        *name = UtZipDecodeEntryName(raw, fi->flag);
    }
    return UNZ_OK;
}

QString UtZipSafeRelativePath(const QString &entryName)
{
    const QString n = NormalisedName(entryName);
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char(':'))
        || n.contains(QChar(0)))
        return QString();
    QStringList kept;
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return QString();
        if (part != QLatin1String("."))
            kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

// ---------------------------------------------------------------------------
// CUtZipWriter

CUtZipWriter::~CUtZipWriter()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
}

bool CUtZipWriter::Fail(const QString &message)
{
    m_error = message;
    return false;
}

bool CUtZipWriter::Open(const QString &path, bool append)
{
    if (m_zip)
        return Fail(QStringLiteral("The archive is already open."));
    m_error.clear();
    m_zip = UtZipOpen(path, append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    if (!m_zip)
        return Fail(QStringLiteral("Unable to open the archive \"%1\".").arg(path));
    return true;
}

bool CUtZipWriter::Begin(const QString &entryName, const QDateTime &modified, int level, bool zip64)
{
    if (!m_zip)
        return Fail(QStringLiteral("The archive is not open."));
    if (entryName.isEmpty())
        return Fail(QStringLiteral("An archive entry needs a name."));
    const zip_fileinfo info = MakeFileInfo(modified);
    const int method = level == 0 ? 0 : Z_DEFLATED;
    // The Zip separator is "/": other readers take "\" as part of a file name.
    if (UtZipOpenNewFileInZip(m_zip, NormalisedName(entryName), &info, nullptr, 0, nullptr, 0, QString(), method,
                              level, zip64) != ZIP_OK)
        return Fail(QStringLiteral("Unable to add \"%1\" to the archive.").arg(entryName));
    return true;
}

bool CUtZipWriter::AddBytes(const QString &entryName, const QByteArray &data, int level,
                            const QDateTime &modified)
{
    if (!Begin(entryName, modified, level, data.size() >= 0xFFFFFFFFLL))
        return false;
    bool ok = true;
    for (qint64 pos = 0; ok && pos < data.size(); pos += kBlockSize) {
        const qint64 n = qMin<qint64>(kBlockSize, data.size() - pos);
        ok = zipWriteInFileInZip(m_zip, data.constData() + pos, unsigned(n)) == ZIP_OK;
    }
    const bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
    if (!ok || !closed)
        return Fail(QStringLiteral("Unable to write \"%1\" into the archive.").arg(entryName));
    return true;
}

bool CUtZipWriter::AddFile(const QString &entryName, const QString &filePath, int level)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Unable to read \"%1\".").arg(filePath));
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!Begin(entryName, modified, level, file.size() >= 0xFFFFFFFFLL))
        return false;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = file.read(block.data(), kBlockSize);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (zipWriteInFileInZip(m_zip, block.constData(), unsigned(n)) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    const bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
    if (!ok || !closed)
        return Fail(QStringLiteral("Unable to write \"%1\" into the archive.").arg(entryName));
    return true;
}

bool CUtZipWriter::Close(const QString &globalComment)
{
    if (!m_zip)
        return false;
    const QByteArray comment = globalComment.toUtf8();
    const int rc = zipClose(m_zip, globalComment.isEmpty() ? nullptr : comment.constData());
    m_zip = nullptr;
    if (rc != ZIP_OK)
        return Fail(QStringLiteral("Unable to complete the archive."));
    return true;
}

// ---------------------------------------------------------------------------
// CUtZipReader

CUtZipReader::~CUtZipReader()
{
    Close();
}

void CUtZipReader::Close()
{
    if (m_unz)
        unzClose(m_unz);
    m_unz = nullptr;
    m_entries.clear();
    m_positions.clear();
    m_index.clear();
}

bool CUtZipReader::Fail(const QString &message)
{
    m_error = message;
    return false;
}

bool CUtZipReader::FailAs(Failure kind, const QString &message)
{
    m_failure = kind;
    return Fail(message);
}

bool CUtZipReader::Open(const QString &path)
{
    Close();
    m_error.clear();
    m_unz = UtUnzOpen(path);
    if (!m_unz)
        return Fail(QStringLiteral("\"%1\" is not a readable archive.").arg(path));
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(m_unz, &global) != UNZ_OK) {
        Close();
        return Fail(QStringLiteral("\"%1\" is not a readable archive.").arg(path));
    }
    if (global.number_entry == 0)
        return true;
    int rc = unzGoToFirstFile(m_unz);
    while (rc == UNZ_OK) {
        unz_file_info64 info {};
        CUtZipEntry entry;
        unz64_file_pos pos {};
        rc = UtUnzGetCurrentFileInfo(m_unz, &info, &entry.name);
        if (rc == UNZ_OK)
            rc = unzGetFilePos64(m_unz, &pos);
        if (rc != UNZ_OK)
            break;
        entry.size = qint64(info.uncompressed_size);
        entry.compressedSize = qint64(info.compressed_size);
        entry.isFolder = entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'));
        entry.modified = QDateTime(QDate(int(info.tmu_date.tm_year), int(info.tmu_date.tm_mon) + 1,
                                         int(info.tmu_date.tm_mday)),
                                   QTime(int(info.tmu_date.tm_hour), int(info.tmu_date.tm_min),
                                         int(info.tmu_date.tm_sec)));
        const QString key = NormalisedName(entry.name).toCaseFolded();
        if (!m_index.contains(key))   // the first of several alike wins
            m_index.insert(key, int(m_entries.size()));
        m_entries.append(entry);
        m_positions.append({quint64(pos.pos_in_zip_directory), quint64(pos.num_of_file)});
        rc = unzGoToNextFile(m_unz);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        Close();
        return Fail(QStringLiteral("The directory of \"%1\" is damaged.").arg(path));
    }
    return true;
}

int CUtZipReader::IndexOf(const QString &entryName) const
{
    return m_index.value(NormalisedName(entryName).toCaseFolded(), -1);
}

bool CUtZipReader::CheckExtraction(const QList<int> &indices, const QString &destinationFolder)
{
    qint64 total = 0;
    for (const int i : indices) {
        if (i < 0 || i >= m_entries.size())
            return Fail(QStringLiteral("No such archive entry."));
        const qint64 size = m_entries[i].size;
        if (size < 0 || size > kUtZipMaxExtractBytes - total)
            return Fail(QStringLiteral("The archive would unpack to more than %1, the most it may hold; nothing was "
                                       "extracted.")
                            .arg(UtDataSizeText(kUtZipMaxExtractBytes)));
        total += size;
    }
    for (const int i : indices) {
        const CUtZipEntry &entry = m_entries[i];
        if (entry.size > kUtZipRatioFloorBytes && entry.size / qMax<qint64>(entry.compressedSize, 1) > kUtZipMaxRatio)
            return Fail(QStringLiteral("The archive entry \"%1\" would unpack to %2 from %3, more than %4 times its "
                                       "packed size, the most an entry may grow; nothing was extracted.")
                            .arg(entry.name, UtDataSizeText(entry.size), UtDataSizeText(entry.compressedSize))
                            .arg(kUtZipMaxRatio));
    }
    // The nearest folder that exists tells which disk it goes to.
    QString folder = QFileInfo(destinationFolder).absoluteFilePath();
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const qint64 free = UtFreeDiskSpace(folder);
    if (free >= 0 && total > free)
        return Fail(QStringLiteral("The archive would unpack to %1, but \"%2\" has only %3 free; nothing was "
                                   "extracted.")
                        .arg(UtDataSizeText(total), QDir::toNativeSeparators(destinationFolder), UtDataSizeText(free)));
    return true;
}

bool CUtZipReader::ReadEntry(const QString &entryName, QByteArray *out, qint64 maxSize)
{
    const int index = IndexOf(entryName);
    if (index < 0) {
        out->clear();
        return Fail(QStringLiteral("The archive holds no \"%1\".").arg(entryName));
    }
    return ReadEntry(index, out, maxSize);
}

bool CUtZipReader::ReadEntry(int index, QByteArray *out, qint64 maxSize)
{
    out->clear();
    if (!m_unz || index < 0 || index >= m_entries.size())
        return Fail(QStringLiteral("No such archive entry."));
    if (GoTo(m_unz, m_positions[index]) != UNZ_OK || unzOpenCurrentFile(m_unz) != UNZ_OK)
        return Fail(QStringLiteral("Unable to open \"%1\" in the archive.").arg(m_entries[index].name));
    QByteArray data;
    const qint64 expected = m_entries[index].size;
    if (expected > 0 && (maxSize < 0 || expected <= maxSize))
        data.reserve(qMin<qint64>(expected, 256 * 1024 * 1024));
    QByteArray block(kBlockSize, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(m_unz, block.data(), unsigned(kBlockSize));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (maxSize >= 0 && data.size() + n > maxSize) {
            ok = false;
            break;
        }
        data.append(block.constData(), n);
    }
    const int closed = unzCloseCurrentFile(m_unz); // UNZ_CRCERROR when the bytes do not match
    if (!ok || closed != UNZ_OK)
        return Fail(QStringLiteral("Unable to read \"%1\" from the archive.").arg(m_entries[index].name));
    *out = std::move(data);
    return true;
}

bool CUtZipReader::ExtractTo(int index, const QString &destinationFile)
{
    if (!QDir().mkpath(QFileInfo(destinationFile).absolutePath()))
        return FailAs(Failure::Write, QStringLiteral("Unable to create the folder of \"%1\".").arg(destinationFile));
    QSaveFile file(destinationFile);
    if (!file.open(QIODevice::WriteOnly))
        return FailAs(Failure::Write, QStringLiteral("Unable to write \"%1\".").arg(destinationFile));
    QByteArray block;
    try {
        block = QByteArray(kBlockSize, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        file.cancelWriting();
        return FailAs(Failure::Memory, QStringLiteral("Out of memory."));
    }
    if (GoTo(m_unz, m_positions[index]) != UNZ_OK || unzOpenCurrentFile(m_unz) != UNZ_OK) {
        file.cancelWriting();
        return FailAs(Failure::Entry, QStringLiteral("Unable to open \"%1\" in the archive.").arg(m_entries[index].name));
    }
    bool ok = true;
    bool larger = false;
    bool writeFailed = false;
    const qint64 declared = m_entries[index].size;
    qint64 written = 0;
    while (ok) {
        const int n = unzReadCurrentFile(m_unz, block.data(), unsigned(kBlockSize));
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        // The declared size is what was checked against the ceilings and the
        // free space: an entry holding more is not unpacked.
        written += n;
        if (written > declared) {
            ok = false;
            larger = true;
            break;
        }
        ok = file.write(block.constData(), n) == n;
        writeFailed = !ok;
        if (ok && m_progress) {
            m_progress->PumpMessages();
            if (m_progress->IsCancelled()) {
                m_cancelled = true;
                ok = false;
            }
        }
    }
    const int closed = unzCloseCurrentFile(m_unz);
    if (!ok || closed != UNZ_OK) {
        file.cancelWriting();
        if (m_cancelled)
            return FailAs(Failure::Cancelled, QStringLiteral("Extraction cancelled."));
        if (writeFailed)
            return FailAs(Failure::Write, QStringLiteral("Unable to write \"%1\".").arg(destinationFile));
        if (larger)
            return FailAs(Failure::Read,
                          QStringLiteral("The archive entry \"%1\" holds more than the %2 it declares; it was not "
                                         "extracted.")
                              .arg(m_entries[index].name, UtDataSizeText(declared)));
        return FailAs(Failure::Read, QStringLiteral("Unable to extract \"%1\".").arg(m_entries[index].name));
    }
    if (!file.commit())
        return FailAs(Failure::Write, QStringLiteral("Unable to write \"%1\".").arg(destinationFile));
    return true;
}

bool CUtZipReader::ExtractEntry(const QString &entryName, const QString &destinationFile)
{
    m_failure = Failure::None;
    const int index = IndexOf(entryName);
    if (index < 0)
        return FailAs(Failure::Entry, QStringLiteral("The archive holds no \"%1\".").arg(entryName));
    m_cancelled = false;
    // Too large for the ceilings or the free space: nothing could be written.
    if (!CheckExtraction({index}, QFileInfo(destinationFile).absolutePath()))
        return FailAs(Failure::Write, m_error);
    return ExtractTo(index, destinationFile);
}

bool CUtZipReader::ExtractAll(const QString &destinationFolder, QStringList *written)
{
    m_failure = Failure::None;
    if (!m_unz)
        return Fail(QStringLiteral("The archive is not open."));
    // Check every name before writing anything: an archive with one entry that
    // would escape the folder is refused as a whole.
    QStringList relative;
    for (const CUtZipEntry &entry : m_entries) {
        const QString rel = UtZipSafeRelativePath(entry.name);
        if (rel.isEmpty())
            return Fail(QStringLiteral("The archive entry \"%1\" would be written outside the folder; "
                                       "nothing was extracted.").arg(entry.name));
        relative.append(rel);
    }
    QList<int> all;
    for (int i = 0; i < m_entries.size(); ++i)
        all.append(i);
    m_cancelled = false;
    if (!CheckExtraction(all, destinationFolder))
        return false;
    const QDir root(destinationFolder);
    if (!root.mkpath(QStringLiteral(".")))
        return Fail(QStringLiteral("Unable to create \"%1\".").arg(destinationFolder));
    for (int i = 0; i < m_entries.size(); ++i) {
        const QString target = root.filePath(relative[i]);
        if (m_entries[i].isFolder) {
            if (!QDir().mkpath(target))
                return Fail(QStringLiteral("Unable to create \"%1\".").arg(target));
            continue;
        }
        if (!ExtractTo(i, target))
            return false;
        if (written)
            written->append(target);
    }
    return true;
}

