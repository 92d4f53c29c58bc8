#pragma once

// A file's identity at one moment, to tell whether another process has
// rewritten it since it was read (the INI and registry stores keep one per
// file and reload when it changes).

#include <QString>
#include <QtGlobal>

struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0; // change time to the nanosecond
    quint64 inode = 0;  // a file replaced by rename gets a new one
    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode;
    }
};

// The file's stamp now; a missing file gives the empty stamp. With
// regularOnly, anything but a regular file (a folder, a device) counts as
// missing.
FileStamp UtFileStamp(const QString &file, bool regularOnly);
