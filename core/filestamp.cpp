#include "core/filestamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp UtFileStamp(const QString &file, bool regularOnly)
{
    FileStamp s;
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 && (!regularOnly || S_ISREG(st.st_mode))) {
        s.exists = true;
        s.size = st.st_size;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.inode = st.st_ino;
    }
    return s;
}
