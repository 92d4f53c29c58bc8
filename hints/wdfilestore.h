#pragma once

// The cache files of the record-hint services: compound files (one storage
// per user, one stream per individual named by its record id in decimal),
// read and written by wdcompoundfile.h. The store keeps each file's records
// in memory after its first read (while the file on disk keeps its size and
// time); a write replaces the record there and writes the whole file anew
// into a temporary file that then replaces the old one.
//
// Only one access at a time: beside the file a lock file (QLockFile) is held
// for each read or write; a lock held elsewhere makes the access "busy" (the
// requests try again later). A stream larger than kWdCacheMaxRecordBytes is
// broken; a file that is no compound file is broken too (reads) and is
// replaced by the next write.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class CWdCacheStore;

// The program's store (one object for the run).
CWdCacheStore *WdCompoundFileStore();

// Writes a whole cache file with the records of one user's storage (made
// anew; for benchmarks and tests that need a large file). False on failure.
bool WdCompoundFileWriteAll(const QString &path, const QString &storageName,
                            const QList<QPair<int, QByteArray>> &records);
