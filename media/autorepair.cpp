#include "media/autorepair.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace {

QString RepairNormalised(QString path)
{
    path.replace(u'\\', u'/');
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString RepairLastComponent(const QString &path)
{
    const QString p = RepairNormalised(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? p : p.mid(slash + 1);
}

QString RepairParent(const QString &path)
{
    const QString p = RepairNormalised(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    if (slash == 0)
        return p.size() > 1 ? QStringLiteral("/") : QString();
    return p.left(slash);
}

QString RepairJoin(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// File system kinds never entered: pseudo file systems and network ones.
bool RepairExcludedFsType(long type)
{
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case 0x9fa0:        // proc
    case 0x62656572:    // sysfs
    case 0x1cd1:        // devpts
    case 0x27e0eb:      // cgroup
    case 0x63677270:    // cgroup2
    case 0x64626720:    // debugfs
    case 0x73636673:    // securityfs
    case 0x74726163:    // tracefs
    case 0x6165676c:    // pstore
    case 0xcafe4a11:    // bpf
    case 0x62656570:    // configfs
    case 0x42494e4d:    // binfmt_misc
    case 0x19800202:    // mqueue
    case 0xde5e81e4:    // efivarfs
    case 0xf97cff8c:    // selinux
    case 0x6e736673:    // nsfs
    case 0x67596969:    // rpc_pipefs
    case 0x65735543:    // fusectl
    case 0x0187:        // autofs
    case 0x958458f6:    // hugetlbfs
    case 0x6969:        // nfs
    case 0x517b:        // smb
    case 0xff534d42:    // cifs
    case 0xfe534d42:    // smb2
    case 0x65735546:    // fuse (sshfs and other remote file systems)
    case 0x5346414f:    // afs
    case 0x73757245:    // coda
    case 0x564c:        // ncp
    case 0x00c36400:    // ceph
    case 0x01161970:    // gfs2
    case 0x47504653:    // gpfs
    case 0x0bd00bd0:    // lustre
        return true;
    default:
        return false;
    }
}

} // namespace

CMeAutoRepairLink CMeAutoRepairLink::FromStoredPath(const QString &storedPath)
{
    CMeAutoRepairLink link;
    link.storedPath = storedPath;
    link.fileName = RepairLastComponent(storedPath);
    link.folderName = RepairLastComponent(RepairParent(storedPath));
    return link;
}

QString CMeAutoRepairLink::FoundPath() const
{
    return foundFolder.isEmpty() ? QString() : RepairJoin(foundFolder, fileName);
}

CMeRepairSearch::CMeRepairSearch(const QList<CMeAutoRepairLink> &links, const QString &startFolder)
    : m_links(links), m_start(RepairNormalised(startFolder)), m_home(QDir::homePath()), m_total(int(links.size()))
{
}

QList<CMeAutoRepairLink> CMeRepairSearch::Links() const
{
    QMutexLocker hold(&m_lock);
    return m_links;
}

bool CMeRepairSearch::IsExcludedFolder(const QString &path)
{
    const QString p = RepairNormalised(path);
    for (const char *pseudo : {"/proc", "/sys", "/dev"})
        if (p == QLatin1String(pseudo) || p.startsWith(QLatin1String(pseudo) + u'/'))
            return true;
    struct statfs fs;
    if (statfs(QFile::encodeName(p).constData(), &fs) != 0)
        return false;   // cannot tell: listing it will fail or succeed on its own
    return RepairExcludedFsType(long(fs.f_type));
}

QStringList CMeRepairSearch::LocalMountRoots()
{
    static const QSet<QString> local = {
        QStringLiteral("ext2"), QStringLiteral("ext3"), QStringLiteral("ext4"), QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("vfat"), QStringLiteral("exfat"), QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("f2fs"), QStringLiteral("jfs"),
        QStringLiteral("reiserfs"), QStringLiteral("hfsplus"), QStringLiteral("zfs"), QStringLiteral("msdos"),
        QStringLiteral("udf"), QStringLiteral("iso9660")};
    QStringList roots;
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return roots;
    // A bounded read: the table of a normal system is a few kilobytes.
    const QList<QByteArray> lines = mounts.read(1 << 20).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || !local.contains(QString::fromLatin1(parts[2])))
            continue;
        // Blanks in mount points are written as \040.
        QString root = QString::fromLocal8Bit(parts[1]);
        root.replace(QStringLiteral("\\040"), QStringLiteral(" "));
        if (!roots.contains(root))
            roots.append(root);
    }
    return roots;
}

bool CMeRepairSearch::ScoreFolder(const QString &path, const QString &name, const QStringList &files)
{
    QMutexLocker hold(&m_lock);
    int hits = 0;
    for (CMeAutoRepairLink &link : m_links) {
        link.matched = false;
        if (link.fileName.isEmpty())
            continue;
        for (const QString &file : files)
            if (file.compare(link.fileName, Qt::CaseInsensitive) == 0) {
                link.matched = true;
                ++hits;
                break;
            }
    }
    int newlyFound = 0;
    bool all = true;
    if (hits > 0) {
        for (CMeAutoRepairLink &link : m_links) {
            if (!link.matched)
                continue;
            link.matched = false;
            if (link.foundFolder.isEmpty()) {
                link.foundFolder = path;
                link.score = hits;
                ++newlyFound;
                continue;
            }
            const bool hereNamed = name.compare(link.folderName, Qt::CaseInsensitive) == 0;
            const bool oldNamed = RepairLastComponent(link.foundFolder).compare(link.folderName, Qt::CaseInsensitive) == 0;
            if ((hereNamed && !oldNamed) || (hereNamed == oldNamed && hits > link.score)) {
                link.foundFolder = path;
                link.score = hits;
            }
        }
    }
    for (const CMeAutoRepairLink &link : std::as_const(m_links))
        if (link.foundFolder.isEmpty() && !link.fileName.isEmpty())
            all = false;
    m_searched.fetch_add(1);
    m_repaired.fetch_add(newlyFound);
    if (all)
        m_allFound.store(true);
    return !all;
}

bool CMeRepairSearch::SearchFolder(const QString &path, const QString &name, const QString &skip)
{
    if (m_stop.load())
        return false;
    if (IsExcludedFolder(path))
        return true;
    const QByteArray native = QFile::encodeName(path);
    struct stat self;
    if (lstat(native.constData(), &self) != 0 || !S_ISDIR(self.st_mode))
        return true;
    // Every folder once: a bind mount or any other way back cannot loop.
    const std::pair<quint64, quint64> id(quint64(self.st_dev), quint64(self.st_ino));
    if (m_visited.contains(id))
        return true;
    m_visited.insert(id);

    QStringList files, folders;
    if (DIR *dir = opendir(native.constData())) {
        while (dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;   // hidden, and "." and ".."
            const QString entry = QFile::decodeName(e->d_name);
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                const QByteArray full = QFile::encodeName(RepairJoin(path, entry));
                if (lstat(full.constData(), &st) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                folders.append(entry);          // never a link to a folder
            else if (type == DT_REG || type == DT_LNK)
                files.append(entry);
        }
        closedir(dir);
    }
    const bool goOn = ScoreFolder(path, name, files);
    if (m_hook)
        m_hook(this);
    if (!goOn || m_stop.load())
        return false;
    for (const QString &folder : std::as_const(folders)) {
        if (!skip.isEmpty() && folder.compare(skip, Qt::CaseInsensitive) == 0)
            continue;
        // Another project's data folder holds that project's copies of the
        // files: a link is never repaired to point into it.
        const QString sub = RepairJoin(path, folder);
        if (folder.endsWith(QLatin1String(".qk_data"), Qt::CaseInsensitive) && m_start != sub
            && !m_start.startsWith(sub + u'/'))
            continue;
        if (!SearchFolder(sub, folder, QString()))
            return false;
    }
    return true;
}

bool CMeRepairSearch::SearchUpwards(const QString &folder)
{
    QString child = RepairNormalised(folder);
    for (;;) {
        const QString parent = RepairParent(child);
        const QString childName = RepairLastComponent(child);
        if (parent.isEmpty() || parent.size() >= child.size() || childName.isEmpty())
            return true;
        if (!SearchFolder(parent, RepairLastComponent(parent), childName))
            return false;
        child = parent;
    }
}

bool CMeRepairSearch::SearchOtherFileSystems(const QString &startFolder)
{
    const QStringList roots = m_otherRootsSet ? m_otherRoots : LocalMountRoots();
    struct stat start;
    const bool haveStart = stat(QFile::encodeName(startFolder).constData(), &start) == 0;
    for (const QString &root : roots) {
        struct stat st;
        if (stat(QFile::encodeName(root).constData(), &st) != 0)
            continue;
        if (!m_otherRootsSet && haveStart && st.st_dev == start.st_dev)
            continue;   // the start folder's own file system was searched upwards
        if (!SearchFolder(root, RepairLastComponent(root), QString()))
            return false;
    }
    return true;
}

void CMeRepairSearch::Run()
{
    try {
        bool missing = false;
        {
            QMutexLocker hold(&m_lock);
            for (const CMeAutoRepairLink &link : std::as_const(m_links))
                if (link.foundFolder.isEmpty() && !link.fileName.isEmpty())
                    missing = true;
        }
        if (missing && !m_start.isEmpty() && SearchFolder(m_start, RepairLastComponent(m_start), QString())
            && SearchUpwards(m_start) && SearchOtherFileSystems(m_start) && !m_home.isEmpty())
            SearchFolder(RepairNormalised(m_home), RepairLastComponent(m_home), QString());
    } catch (...) {
    }
    m_finished.store(true);
}
