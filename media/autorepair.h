#pragma once

// The search behind "Auto-Repair Broken Media Links": media files that were
// moved are looked for by name on a worker thread, first in the start folder
// and its subfolders, then in each parent folder (skipping the child already
// searched), then on the other mounted local file systems, and last in the
// home folder. A folder holding several of the missing files counts for more;
// a folder named like the file's old folder wins over one that is not.
//
// Another project's data folder (a "*.qk_data" folder that does not hold the
// start folder) is never entered: its files are that project's copies.
//
// Safety of the walk: names beginning with "." are hidden and skipped; folder
// links are never followed; every folder is entered once (device and inode),
// so no loop can keep it going; /proc, /sys and /dev and every pseudo or
// network file system (NFS, SMB/CIFS, FUSE, cgroup, ...) are never entered.
//
// The search changes no record: the dialog applies what it found on the
// user-interface thread. Counts and the link list are read under a lock while
// the worker runs; Stop takes effect after the folder being listed.

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <utility>

struct CMeAutoRepairLink
{
    QString storedPath;    // as the record stores it (may be relative or "Media/...")
    QString fileName;      // name and extension of the stored path
    QString folderName;    // last component of the stored path's folder
    QString foundFolder;   // where it was found; empty while not found
    int score = 0;         // missing files found in foundFolder when it was chosen
    bool matched = false;  // work mark while one folder is scored

    // An entry for a stored path ("\" or "/" between components).
    static CMeAutoRepairLink FromStoredPath(const QString &storedPath);
    // The repaired full path (found folder and file name), empty while not found.
    QString FoundPath() const;
};

class CMeRepairSearch
{
public:
    CMeRepairSearch(const QList<CMeAutoRepairLink> &links, const QString &startFolder);

    // The whole search (the worker runs it): start folder, parents, other
    // file systems, home folder; ends early once every link is found or when
    // stopped.
    void Run();
    void RequestStop() { m_stop.store(true); }
    bool IsStopRequested() const { return m_stop.load(); }
    bool IsFinished() const { return m_finished.load(); }
    bool AllFound() const { return m_allFound.load(); }
    int Repaired() const { return m_repaired.load(); }
    int FoldersSearched() const { return m_searched.load(); }
    int Total() const { return m_total; }
    // A copy of the links as found so far (whole entries, under the lock).
    QList<CMeAutoRepairLink> Links() const;

    // One folder with its subfolders; false when the search is to end
    // (everything found or stopped).
    bool SearchFolder(const QString &path, const QString &name, const QString &skip);
    // Each parent of the folder in turn, skipping the child already searched.
    bool SearchUpwards(const QString &folder);
    // The other mounted local file systems (not the one holding the start folder).
    bool SearchOtherFileSystems(const QString &startFolder);

    // Roots searched as "other file systems" (tests set their own; by
    // default the mount points of local file systems from /proc/mounts).
    void SetOtherRoots(const QStringList &roots) { m_otherRoots = roots; m_otherRootsSet = true; }
    // The last fallback (default: the home folder; empty: none).
    void SetHomeFolder(const QString &home) { m_home = home; }
    // Called after each folder is listed (tests stop the search from it).
    void SetFolderHook(void (*hook)(CMeRepairSearch *)) { m_hook = hook; }

    static QStringList LocalMountRoots();
    // True for folders the search never enters: /proc, /sys, /dev and
    // pseudo or network file systems.
    static bool IsExcludedFolder(const QString &path);

private:
    bool ScoreFolder(const QString &path, const QString &name, const QStringList &files);

    mutable QMutex m_lock;
    QList<CMeAutoRepairLink> m_links;   // under m_lock
    QString m_start;
    QString m_home;
    QStringList m_otherRoots;
    bool m_otherRootsSet = false;
    int m_total = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_allFound{false};
    std::atomic<int> m_repaired{0};
    std::atomic<int> m_searched{0};
    QSet<std::pair<quint64, quint64>> m_visited;   // worker only
    void (*m_hook)(CMeRepairSearch *) = nullptr;
};
