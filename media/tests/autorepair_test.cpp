// The search for moved media files: the folder named like the file's old
// folder wins, then the folder holding more of the missing files, and a tie
// keeps the first found; the search ends as soon as everything is found, on
// Stop, and never loops through folder links; hidden folders are skipped.

#include "media/autorepair.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

QString FoundFor(const QList<CMeAutoRepairLink> &links, const QString &name)
{
    for (const CMeAutoRepairLink &l : links)
        if (l.fileName == name)
            return l.foundFolder;
    return QStringLiteral("?");
}

int g_stopCount = 0;
void StopAfterTwo(CMeRepairSearch *search)
{
    if (++g_stopCount >= 2)
        search->RequestStop();
}

} // namespace

TEST(AutoRepair, EntriesFromStoredPaths)
{
    const CMeAutoRepairLink a = CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media\\Old\\Photo.jpg"));
    EXPECT_EQ(a.fileName, QStringLiteral("Photo.jpg"));
    EXPECT_EQ(a.folderName, QStringLiteral("Old"));
    const CMeAutoRepairLink b = CMeAutoRepairLink::FromStoredPath(QStringLiteral("/home/u/pics/a.png"));
    EXPECT_EQ(b.folderName, QStringLiteral("pics"));
    const CMeAutoRepairLink c = CMeAutoRepairLink::FromStoredPath(QStringLiteral("a.png"));
    EXPECT_EQ(c.folderName, QString());
    EXPECT_TRUE(c.FoundPath().isEmpty());
}

TEST(AutoRepair, FolderNameThenScoreThenFirstFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // one.jpg is in "misc" (found first, by name order of nothing: both are
    // checked below by preference) and in "Wedding" (its old folder's name).
    Touch(root + "/a/misc/one.jpg");
    Touch(root + "/b/Wedding/one.jpg");
    // two.jpg and three.jpg: alone in "x", together in "y" (more hits wins).
    Touch(root + "/x/two.jpg");
    Touch(root + "/y/two.jpg");
    Touch(root + "/y/three.jpg");
    // Hidden folders are not searched.
    Touch(root + "/.hidden/four.jpg");
    QList<CMeAutoRepairLink> links = {
        CMeAutoRepairLink::FromStoredPath(QStringLiteral("C:\\Pics\\wedding\\one.jpg")),
        CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media/z/two.jpg")),
        CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media/z/three.jpg")),
        CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media/z/four.jpg")),
    };
    CMeRepairSearch search(links, root);
    search.SetOtherRoots({});
    search.SetHomeFolder(QString());
    EXPECT_TRUE(search.SearchFolder(root, QStringLiteral("root"), QString()));
    const QList<CMeAutoRepairLink> found = search.Links();
    EXPECT_EQ(FoundFor(found, "one.jpg"), root + "/b/Wedding");
    EXPECT_EQ(FoundFor(found, "two.jpg"), root + "/y");
    EXPECT_EQ(FoundFor(found, "three.jpg"), root + "/y");
    EXPECT_EQ(FoundFor(found, "four.jpg"), QString());
    EXPECT_EQ(search.Repaired(), 3);
    EXPECT_FALSE(search.AllFound());
}

// Upwards from the project's Media folder the search passes the other
// projects beside it: their data folders hold their own copies, and a link
// is never repaired into one; a folder outside any project is searched.
TEST(AutoRepair, AnotherProjectsCopyIsNeverTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projects = dir.path() + "/Projects";
    const QString start = projects + "/Mine/Mine.qk_data/Media";
    Touch(start + "/kept.jpg");
    Touch(projects + "/Theirs/Theirs.qk_data/Media/photo.jpg");
    Touch(projects + "/Theirs/Theirs.qk_data/Media/letter.jpg");
    Touch(projects + "/Loose/letter.jpg");
    CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media/photo.jpg")),
                            CMeAutoRepairLink::FromStoredPath(QStringLiteral("Media/letter.jpg"))},
                           start);
    search.SetOtherRoots({});
    search.SetHomeFolder(QString());
    EXPECT_TRUE(search.SearchFolder(start, QStringLiteral("Media"), QString()));
    // The upward step that reaches the projects folder (the walk up to the
    // root is the driver's; it is not made here).
    EXPECT_TRUE(search.SearchFolder(projects + "/Mine", QStringLiteral("Mine"), QStringLiteral("Mine.qk_data")));
    EXPECT_TRUE(search.SearchFolder(projects, QStringLiteral("Projects"), QStringLiteral("Mine")));
    EXPECT_EQ(FoundFor(search.Links(), "photo.jpg"), QString());
    EXPECT_EQ(FoundFor(search.Links(), "letter.jpg"), projects + "/Loose");
}

TEST(AutoRepair, TiesKeepTheFirstFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.path() + "/p/one.jpg");
    Touch(dir.path() + "/q/one.jpg");
    CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("old/one.jpg"))}, dir.path());
    // Search p first, then q: same score, neither named "old".
    search.SearchFolder(dir.path() + "/p", QStringLiteral("p"), QString());
    // Everything was found, so a second folder is not searched any more by
    // the driver; scored by hand it keeps the first.
    CMeRepairSearch again({CMeAutoRepairLink::FromStoredPath(QStringLiteral("old/one.jpg")),
                           CMeAutoRepairLink::FromStoredPath(QStringLiteral("old/never.jpg"))},
                          dir.path());
    again.SearchFolder(dir.path() + "/p", QStringLiteral("p"), QString());
    again.SearchFolder(dir.path() + "/q", QStringLiteral("q"), QString());
    EXPECT_EQ(FoundFor(again.Links(), "one.jpg"), dir.path() + "/p");
    EXPECT_EQ(search.Links().first().foundFolder, dir.path() + "/p");
    EXPECT_TRUE(search.AllFound());
}

TEST(AutoRepair, StopsWhenAllFoundOnStopAndNeverLoops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/start";
    for (int i = 0; i < 6; ++i)
        Touch(QStringLiteral("%1/f%2/filler.txt").arg(root).arg(i));
    Touch(root + "/f0/wanted.jpg");
    // A folder link back up: never followed.
    ASSERT_EQ(symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + "/f1/loop").constData()), 0);
    Touch(dir.path() + "/outside/other.jpg");

    {
        // Found in the first folders: the search ends at once.
        CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("x/wanted.jpg"))}, root);
        search.SetOtherRoots({dir.path() + "/outside"});
        search.SetHomeFolder(QString());
        search.Run();
        EXPECT_TRUE(search.IsFinished());
        EXPECT_TRUE(search.AllFound());
        EXPECT_LE(search.FoldersSearched(), 7);
    }
    {
        // Not found under the start folder: upwards (the parent holds
        // "outside"), never through the link, every folder once; found
        // there, the search ends before any other file system.
        CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("x/other.jpg"))}, root);
        search.SetOtherRoots({dir.path() + "/outside"});
        search.SetHomeFolder(root);
        search.Run();
        EXPECT_TRUE(search.IsFinished());
        EXPECT_TRUE(search.AllFound());
        EXPECT_EQ(FoundFor(search.Links(), "other.jpg"), dir.path() + "/outside");
        EXPECT_EQ(search.Repaired(), 1);
        EXPECT_LT(search.FoldersSearched(), 1000);
    }
    {
        // Stop after the second folder.
        g_stopCount = 0;
        CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("x/absent.jpg"))}, root);
        search.SetOtherRoots({});
        search.SetHomeFolder(QString());
        search.SetFolderHook(&StopAfterTwo);
        search.Run();
        EXPECT_TRUE(search.IsFinished());
        EXPECT_EQ(search.FoldersSearched(), 2);
    }
}

TEST(AutoRepair, PseudoAndNetworkFoldersAreNeverEntered)
{
    EXPECT_TRUE(CMeRepairSearch::IsExcludedFolder(QStringLiteral("/proc")));
    EXPECT_TRUE(CMeRepairSearch::IsExcludedFolder(QStringLiteral("/proc/self")));
    EXPECT_TRUE(CMeRepairSearch::IsExcludedFolder(QStringLiteral("/sys/kernel")));
    EXPECT_TRUE(CMeRepairSearch::IsExcludedFolder(QStringLiteral("/dev")));
    EXPECT_FALSE(CMeRepairSearch::IsExcludedFolder(QStringLiteral("/processes")));
    QTemporaryDir dir;
    EXPECT_FALSE(CMeRepairSearch::IsExcludedFolder(dir.path()));
    // The default other roots are local mounts only.
    for (const QString &root : CMeRepairSearch::LocalMountRoots())
        EXPECT_FALSE(root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))) << root.toStdString();
    // A search started in /proc finds nothing and lists nothing.
    CMeRepairSearch search({CMeAutoRepairLink::FromStoredPath(QStringLiteral("x/cmdline"))}, QStringLiteral("/proc"));
    EXPECT_TRUE(search.SearchFolder(QStringLiteral("/proc/self"), QStringLiteral("self"), QString()));
    EXPECT_EQ(search.FoldersSearched(), 0);
}
