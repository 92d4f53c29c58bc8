#pragma once

// The record layouts of the two record-hint cache files and the reads and
// writes the requests make through the cache store (wdcachestore.h).
//
// One record per individual, all integers 32-bit little-endian, texts
// UTF-16LE each with a terminating zero, lengths counted in characters
// without it. The expiry is kept broken down (year, month, day, hour, minute,
// UTC; -1 each for no valid expiry); seconds are not kept.
//
// Findmypast record (version 1), 52 + 2 × (L1 + L2) bytes: size, version,
// expiry (5 × 4), new, accepted, rejected, L1 + body MD5, L2 + link.
// MyHeritage record (version 2), 82 + 2 × (L1 + L2 + L3) bytes: size,
// version, expiry (5 × 4), record matches pending, confirmed, rejected, smart
// matches pending, confirmed, rejected, min confidence, match status,
// L1 + body MD5, L2 + link, score, L3 + value-add text.
//
// A record is read only inside its bytes: a record larger than
// kWdCacheMaxRecordBytes, a size field that differs from the stored size, or a
// counted text that does not fit is broken.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct WdWorkerContext;

inline constexpr int kWdCacheMaxRecordBytes = 64 * 1024;

struct FmpCacheRecord
{
    QDateTime expiry;   // UTC; invalid: none
    int newCount = 0, acceptedCount = 0, rejectedCount = 0;
    QString bodyMd5;
    QString link;
};

struct MhCacheRecord
{
    QDateTime expiry;   // UTC; invalid: none
    int recordPending = 0, recordConfirmed = 0, recordRejected = 0;
    int smartPending = 0, smartConfirmed = 0, smartRejected = 0;
    int minConfidence = 0;
    int matchStatus = 0;
    QString bodyMd5;
    QString link;
    int score = 0;
    QString valueAddText;
};

QByteArray FmpEncodeCacheRecord(const FmpCacheRecord &record);
// False for a broken record (see above).
bool FmpDecodeCacheRecord(const QByteArray &bytes, FmpCacheRecord *record);
QByteArray MhEncodeCacheRecord(const MhCacheRecord &record);
bool MhDecodeCacheRecord(const QByteArray &bytes, MhCacheRecord *record);

// The pause between two tries of a cache file that another worker holds
// (5000 ms; tests shorten it).
int WdCacheRetryIntervalMs();
void WdSetCacheRetryIntervalMs(int milliseconds);

// Findmypast read: 0 found, 1 not found (also for a broken record: the server
// is asked again), 3 the file could not be opened after 20 more tries,
// 4 stopped while waiting. fileMissing tells that no cache file exists yet.
int FmpCacheRead(const WdWorkerContext &context, const QString &storageName, const QString &path, int recordId,
                 FmpCacheRecord *record, bool *fileMissing);
// Findmypast write: true when written; else failure 3 file not opened,
// 4 write failed, 7 stopped while waiting, 0 nothing to write to.
bool FmpCacheWrite(const WdWorkerContext &context, const QString &storageName, const QString &path, int recordId,
                   const FmpCacheRecord &record, int *failure);

// MyHeritage read: 0 found, 1 no record, 2 broken record, 3 the file could
// not be opened (the request retries), 5 no cache file yet.
int MhCacheRead(const QString &storageName, const QString &path, int recordId, MhCacheRecord *record);
// MyHeritage write: 0 written, 2 write failure, 3 the file could not be opened.
int MhCacheWrite(const QString &storageName, const QString &path, int recordId, const MhCacheRecord &record);
