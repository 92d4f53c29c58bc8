#pragma once

// Where record-hint requests keep their last answers between runs: one
// record per individual in the user's storage of the service's cache file.
// The requests reach the cache only through this interface. Until the cache
// files are built, the default store holds nothing: every read answers "not
// cached" and every write is accepted and forgotten, so each lookup asks the
// service.

#include <QByteArray>
#include <QString>

enum class WdCacheRead : int {
    Found = 0,          // record holds the stored bytes
    NotFound = 1,       // the file exists but holds no record of the individual
    FileMissing = 2,    // no cache file yet (it is made by the first write)
    Busy = 3,           // the file could not be opened (another worker has it)
    Broken = 4,         // the record or the storage is damaged
};

enum class WdCacheWrite : int {
    Written = 0,
    Busy = 1,           // the file could not be opened (another worker has it)
    Failed = 2,         // the storage, the stream or the write failed
};

class CWdCacheStore
{
public:
    virtual ~CWdCacheStore() = default;
    // Worker thread. Reads the record of the individual.
    virtual WdCacheRead Read(int service, const QString &cachePath, const QString &storageName, int recordId,
                             QByteArray *record) = 0;
    // Worker thread. Replaces the record of the individual; false on failure.
    virtual bool Write(int service, const QString &cachePath, const QString &storageName, int recordId,
                       const QByteArray &record) = 0;
    // Worker thread. Write, telling a file held elsewhere (worth another try)
    // from a failed write.
    virtual WdCacheWrite WriteRecord(int service, const QString &cachePath, const QString &storageName,
                                     int recordId, const QByteArray &record)
    {
        return Write(service, cachePath, storageName, recordId, record) ? WdCacheWrite::Written
                                                                          : WdCacheWrite::Failed;
    }
};

// Not owned; null restores the default (nothing cached).
void WdSetCacheStore(CWdCacheStore *store);
// Never null.
CWdCacheStore &WdGetCacheStore();
