#include "core/utdisk.h"

#include <QLocale>
#include <QStorageInfo>

#include <algorithm>

namespace {

UtFreeSpaceProbe &freeSpaceProbe()
{
    static UtFreeSpaceProbe probe;
    return probe;
}

} // namespace

qint64 UtFreeDiskSpace(const QString &folder)
{
    if (freeSpaceProbe())
        return freeSpaceProbe()(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

void UtSetFreeSpaceProbe(UtFreeSpaceProbe probe)
{
    freeSpaceProbe() = std::move(probe);
}

QString UtDataSizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeTraditionalFormat);
}
