// The sample project's installation at a user's first start must never write
// over a sample project the user already has: edited, added to, or simply
// not known to be an untouched earlier installation. Only a missing copy is
// installed and only an untouched one refreshed; the explicit reset copies
// over whatever is there.

#include "app/tests/appfixture.h"

#include "core/appids.h"
#include "projects/sampleinstall.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kName = QString::fromLatin1(kSampleProjectName);

QString gedPath(const QString &project)
{
    return project + QLatin1Char('/') + kName + QStringLiteral(".qk_data/") + kName + QStringLiteral(".ged");
}

QString snapshotPath(const QString &project)
{
    return project + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Snapshots/Before tidying.qkss");
}

QString cachePath(const QString &project)
{
    return project + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Cache/ThumbCache.dat");
}

// A small sample project of the given GEDCOM text.
void writeSample(const QString &folder, const QByteArray &gedcom)
{
    AppTestWriteFile(folder + QLatin1Char('/') + kName + QStringLiteral(".qk_proj"), "[Project]\nVersion=1\n");
    AppTestWriteFile(gedPath(folder), gedcom);
    AppTestWriteFile(folder + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Media/portrait.jpg"), "jpeg bytes");
}

const QByteArray kOldSample = "0 HEAD\n0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n0 TRLR\n";
const QByteArray kNewSample = "0 HEAD\n0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 BIRT\n2 DATE 1850\n0 TRLR\n";
const QByteArray kUsersTree = "0 HEAD\n0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 NOTE my research\n0 TRLR\n";

class SampleInstall : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldSource = m_dir.path() + QStringLiteral("/old/") + kName;
        m_source = m_dir.path() + QStringLiteral("/new/") + kName;
        m_projects = m_dir.path() + QStringLiteral("/projects");
        m_target = m_projects + QLatin1Char('/') + kName;
        writeSample(m_oldSource, kOldSample);
        writeSample(m_source, kNewSample);
        QDir().mkpath(m_projects);
    }
    // Nothing of a copy in the making or a replaced copy is left beside it.
    void ExpectNoLeftovers()
    {
        const QStringList entries = QDir(m_projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            EXPECT_EQ(entry, kName);
    }
    QTemporaryDir m_dir;
    QString m_oldSource, m_source, m_projects, m_target;
};

} // namespace

TEST_F(SampleInstall, FirstStartTable)
{
    struct Case
    {
        const char *what;
        std::function<void(SampleInstall &)> before;   // what the projects folder holds
        SampleInstallOutcome outcome;
        QByteArray gedcomAfter;                         // empty: no sample there
        bool snapshotAfter;
    };
    const auto installOld = [](SampleInstall &t) {
        ASSERT_EQ(InstallSampleProjectIfUnchanged(t.m_oldSource, t.m_target), SampleInstallOutcome::Installed);
    };
    const Case cases[] = {
        {"none there", [](SampleInstall &) {}, SampleInstallOutcome::Installed, kNewSample, false},
        {"an empty folder", [](SampleInstall &t) { QDir().mkpath(t.m_target + QStringLiteral("/Public")); },
         SampleInstallOutcome::Installed, kNewSample, false},
        {"an untouched earlier installation", installOld, SampleInstallOutcome::Refreshed, kNewSample, false},
        {"an untouched earlier installation with a thumbnail cache",
         [&](SampleInstall &t) {
             installOld(t);
             AppTestWriteFile(cachePath(t.m_target), "thumbs");
         },
         SampleInstallOutcome::Refreshed, kNewSample, false},
        {"an untouched earlier installation the program has opened",
         [&](SampleInstall &t) {
             installOld(t);
             AppTestWriteFile(t.m_target + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Fact Types/GroupIndex.qkdata"),
                              "index");
         },
         SampleInstallOutcome::Refreshed, kNewSample, false},
        {"an earlier installation with a fact set of its own",
         [&](SampleInstall &t) {
             installOld(t);
             for (const char *file : {"GroupIndex.qkdata", "Mill work.qkf"})
                 AppTestWriteFile(t.m_target + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Fact Types/") +
                                      QLatin1String(file),
                                  "facts");
         },
         SampleInstallOutcome::KeptUsersCopy, kOldSample, false},
        {"an earlier installation the user edited",
         [&](SampleInstall &t) {
             installOld(t);
             AppTestWriteFile(gedPath(t.m_target), kUsersTree);
         },
         SampleInstallOutcome::KeptUsersCopy, kUsersTree, false},
        {"an earlier installation with a snapshot added",
         [&](SampleInstall &t) {
             installOld(t);
             AppTestWriteFile(snapshotPath(t.m_target), "snapshot");
         },
         SampleInstallOutcome::KeptUsersCopy, kOldSample, true},
        {"an earlier installation with a file removed",
         [&](SampleInstall &t) {
             installOld(t);
             QFile::remove(t.m_target + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Media/portrait.jpg"));
         },
         SampleInstallOutcome::KeptUsersCopy, kOldSample, false},
        {"a copy without a list (made before lists were kept, or by hand)",
         [](SampleInstall &t) { writeSample(t.m_target, kOldSample); }, SampleInstallOutcome::KeptUsersCopy,
         kOldSample, false},
        {"the current sample without a list",
         [](SampleInstall &t) { writeSample(t.m_target, kNewSample); }, SampleInstallOutcome::AlreadyCurrent,
         kNewSample, false},
        {"a list that is not ours",
         [](SampleInstall &t) {
             writeSample(t.m_target, kUsersTree);
             AppTestWriteFile(t.m_target + QLatin1Char('/') + QLatin1String(kSampleInstallListName),
                              "some other text\n");
         },
         SampleInstallOutcome::KeptUsersCopy, kUsersTree, false},
        {"a file of that name",
         [](SampleInstall &t) { AppTestWriteFile(t.m_target, "not a folder"); }, SampleInstallOutcome::KeptUsersCopy,
         QByteArray(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_projects).removeRecursively();
        QDir().mkpath(m_projects);
        c.before(*this);
        EXPECT_EQ(InstallSampleProjectIfUnchanged(m_source, m_target), c.outcome);
        EXPECT_EQ(AppTestReadFile(gedPath(m_target)), c.gedcomAfter);
        EXPECT_EQ(QFileInfo::exists(snapshotPath(m_target)), c.snapshotAfter);
        ExpectNoLeftovers();
        if (c.outcome == SampleInstallOutcome::Installed || c.outcome == SampleInstallOutcome::Refreshed) {
            EXPECT_TRUE(SampleFolderMatchesInstallList(m_target));
            EXPECT_TRUE(QFileInfo(m_target + QLatin1Char('/') + kName + QStringLiteral(".qk_data/Media")).isDir());
            // The next first start (another user, a re-installation) finds it current.
            EXPECT_EQ(InstallSampleProjectIfUnchanged(m_source, m_target), SampleInstallOutcome::AlreadyCurrent);
        }
    }
}

TEST_F(SampleInstall, NothingOfTheUsersIsTouchedWhenTheSampleCannotBeCopied)
{
    writeSample(m_target, kUsersTree);
    EXPECT_EQ(InstallSampleProjectIfUnchanged(m_dir.path() + QStringLiteral("/nowhere"), m_target),
              SampleInstallOutcome::Failed);
    EXPECT_EQ(AppTestReadFile(gedPath(m_target)), kUsersTree);
    // None there and no sample: nothing is made.
    QDir(m_target).removeRecursively();
    EXPECT_EQ(InstallSampleProjectIfUnchanged(m_dir.path() + QStringLiteral("/nowhere"), m_target),
              SampleInstallOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(m_target));
    ExpectNoLeftovers();
}

TEST_F(SampleInstall, ResetCopiesOverTheUsersCopyAndClearsWhatWasMadeFromIt)
{
    writeSample(m_target, kUsersTree);
    AppTestWriteFile(snapshotPath(m_target), "snapshot");
    const QString data = m_target + QLatin1Char('/') + kName + QStringLiteral(".qk_data");
    AppTestWriteFile(data + QStringLiteral("/Books/Family book/bookdata.qka"), "book");
    AppTestWriteFile(data + QStringLiteral("/Packages/Web/Settings.qka"), "web");
    AppTestWriteFile(data + QStringLiteral("/Charts/Ancestors.qkc"), "chart");
    ASSERT_TRUE(ResetSampleProjectFolder(m_source, m_target));
    EXPECT_EQ(AppTestReadFile(gedPath(m_target)), kNewSample);
    for (const QString &gone : {snapshotPath(m_target), data + QStringLiteral("/Books/Family book"),
                                data + QStringLiteral("/Packages/Web/Settings.qka"),
                                data + QStringLiteral("/Charts/Ancestors.qkc")})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    // Reset as the sample stands: a later version's first start may refresh it.
    EXPECT_TRUE(SampleFolderMatchesInstallList(m_target));
}

// The first start of the program itself, over a sample project the user has
// worked on in the projects folder.
class SampleInstallAtStart : public AppTest
{
};

TEST_F(SampleInstallAtStart, FirstStartKeepsTheUsersSampleProject)
{
    const QString target = Home() + QStringLiteral("/Documents/Lindorel Projects/") + kName;
    writeSample(target, kUsersTree);
    AppTestWriteFile(snapshotPath(target), "snapshot");
    m_openSampleAtStart = false;
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(m_app->DidFirstRun());
    EXPECT_EQ(AppTestReadFile(gedPath(target)), kUsersTree);
    EXPECT_EQ(AppTestReadFile(snapshotPath(target)), QByteArray("snapshot"));
}

TEST_F(SampleInstallAtStart, FirstStartWithoutOneInstallsTheShippedSample)
{
    const QString target = Home() + QStringLiteral("/Documents/Lindorel Projects/") + kName;
    m_openSampleAtStart = false;
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(m_app->DidFirstRun());
    EXPECT_TRUE(QFileInfo::exists(target + QLatin1Char('/') + kName + QStringLiteral(".qk_proj")));
    EXPECT_TRUE(SampleFolderMatchesInstallList(target));
}
