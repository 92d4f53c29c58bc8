#pragma once

// Disk space as the saves and the archive reader check it before writing.

#include <QString>

#include <functional>

// The free bytes of the disk holding the folder; -1 when it cannot be told.
// Tests replace the look-up (an empty function restores the disk's answer).
qint64 UtFreeDiskSpace(const QString &folder);
using UtFreeSpaceProbe = std::function<qint64(const QString &folder)>;
void UtSetFreeSpaceProbe(UtFreeSpaceProbe probe);
// A size as a user reads it: "1.5 GB", "12 KB", "300 bytes".
QString UtDataSizeText(qint64 bytes);
