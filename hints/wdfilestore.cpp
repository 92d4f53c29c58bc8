#include "hints/wdfilestore.h"

#include "hints/wdcacherecords.h"
#include "hints/wdcachestore.h"
#include "hints/wdcompoundfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <map>

namespace {

using Storages = WdCompoundStorages;

// Every stream of every storage; false when the file is not readable as ours.
bool ReadAll(const QString &path, Storages *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kWdCompoundMaxFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    return WdCompoundParse(bytes, kWdCacheMaxRecordBytes, out);
}

bool WriteAll(const QString &path, const Storages &storages)
{
    const QByteArray bytes = WdCompoundBuild(storages);
    if (bytes.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// What was last read from or written to a file, kept while the file on
// disk is still the one it came from (same size and time), so a worker reads
// each file once and serves later reads from memory. Guarded by g_filesLock
// (each access also holds the file's lock file).
struct FileImage
{
    qint64 size = -1;
    QDateTime modified;
    Storages storages;
};
QMutex g_filesLock;
std::map<QString, FileImage> g_files;

bool Stamp(const QString &path, qint64 *size, QDateTime *modified)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    *size = info.size();
    *modified = info.lastModified();
    return true;
}

// The file's records, read again only when the file changed; null when it
// is not readable as ours.
Storages *Image(const QString &path)
{
    qint64 size = 0;
    QDateTime modified;
    if (!Stamp(path, &size, &modified))
        return nullptr;
    FileImage &image = g_files[path];
    if (image.size != size || image.modified != modified) {
        Storages storages;
        if (!ReadAll(path, &storages)) {
            g_files.erase(path);
            return nullptr;
        }
        image.storages = std::move(storages);
        image.size = size;
        image.modified = modified;
    }
    return &image.storages;
}

class CWdCompoundFileStore final : public CWdCacheStore
{
public:
    WdCacheRead Read(int, const QString &path, const QString &storageName, int recordId, QByteArray *record) override
    {
        if (record)
            record->clear();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return WdCacheRead::FileMissing;
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return WdCacheRead::Busy;
        QMutexLocker files(&g_filesLock);
        const Storages *storages = Image(path);
        if (!storages)
            return WdCacheRead::Broken;
        const auto storage = storages->find(storageName);
        if (storage == storages->end())
            return WdCacheRead::NotFound;
        const auto stream = storage->second.find(recordId);
        if (stream == storage->second.end())
            return WdCacheRead::NotFound;
        if (record)
            *record = stream->second;
        return WdCacheRead::Found;
    }

    bool Write(int service, const QString &path, const QString &storageName, int recordId,
               const QByteArray &record) override
    {
        return WriteRecord(service, path, storageName, recordId, record) == WdCacheWrite::Written;
    }

    WdCacheWrite WriteRecord(int, const QString &path, const QString &storageName, int recordId,
                             const QByteArray &record) override
    {
        if (path.isEmpty() || storageName.isEmpty() || record.size() > kWdCacheMaxRecordBytes)
            return WdCacheWrite::Failed;
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return WdCacheWrite::Busy;
        QMutexLocker files(&g_filesLock);
        // The kept image is changed in place; any failure drops it, so the
        // next access reads the file again. A damaged file is replaced by one
        // holding only the new record.
        Storages *image = QFileInfo::exists(path) ? Image(path) : nullptr;
        Storages fresh;
        Storages &storages = image ? *image : fresh;
        QByteArray &slot = storages[storageName][recordId];
        slot = record;
        const QString temporary = path + QStringLiteral(".new");
        QFile::remove(temporary);
        const bool written = WriteAll(temporary, storages)
                             && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
        if (!written) {
            QFile::remove(temporary);
            g_files.erase(path);
            return WdCacheWrite::Failed;
        }
        FileImage &kept = g_files[path];
        if (!image)
            kept.storages = std::move(fresh);
        if (!Stamp(path, &kept.size, &kept.modified))
            g_files.erase(path);
        return WdCacheWrite::Written;
    }
};

} // namespace

CWdCacheStore *WdCompoundFileStore()
{
    static CWdCompoundFileStore store;
    return &store;
}

bool WdCompoundFileWriteAll(const QString &path, const QString &storageName,
                            const QList<QPair<int, QByteArray>> &records)
{
    Storages storages;
    auto &map = storages[storageName];
    for (const auto &r : records)
        map[r.first] = r.second;
    return WriteAll(path, storages);
}
