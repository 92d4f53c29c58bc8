#include "appfixture.h"

#include "core/registry.h"
#include "upgrade/qkupgrade.h"

#include <QDir>
#include <QFileInfo>

// qkupgrade and the program agree on where custom definition files and the
// tutorials live: run with the base of the program's common folder (as an
// installation step passes it), the migration moves every custom file into
// the folder the program reads that kind from.
class UpgradeFolders : public AppTest
{
};

TEST_F(UpgradeFolders, MovedFilesLandInTheFoldersTheProgramReads)
{
    m_app = std::make_unique<CQkApp>();
    // Under LINDOREL_HOME the program's common folder is <home>/shared/Brindlemoth/Lindorel.
    const QString base = Home() + QStringLiteral("/shared");
    const QString old = Home() + QStringLiteral("/old program");
    struct Row
    {
        const char *source; // in the old program folder
        int folder;         // the program's application folder
        const char *landed; // the name there
    };
    const Row rows[] = {
        {"/Queries/Custom/Mine.qkq", 19, "Mine.qkq"},
        {"/Reports/Custom/Mine.qkr", 21, "Mine.qkr"},
        {"/Custom Diagrams/Mine.dgm", 17, "Mine.qkd"},
        {"/Text Schemes/Custom/Mine.qkt", 23, "Mine.qkt"},
    };
    for (const Row &row : rows) {
        AppTestWriteFile(old + QString::fromLatin1(row.source), QByteArrayLiteral("mine"));
        ASSERT_TRUE(QDir().mkpath(m_app->AppFolder(row.folder)));
    }
    // A tutorial the program's tutorial folder holds is deleted from the old folder.
    AppTestWriteFile(old + QStringLiteral("/Tutorial Files/Lesson.ged"), QByteArrayLiteral("x"));
    AppTestWriteFile(m_app->AppFolder(54, true) + QStringLiteral("Lesson.ged"), QByteArrayLiteral("x"));
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey)));
        key.SetDwordValue(QStringLiteral("PrevVer1"), 2);
        key.SetDwordValue(QStringLiteral("PrevVer2"), 3);
        key.SetDwordValue(QStringLiteral("PrevVer3"), 0);
    }

    CQkUpgradeApp upgrade;
    EXPECT_EQ(upgrade.Run({QStringLiteral("-p") + old, QStringLiteral("-d") + base,
                           QStringLiteral("-s") + base}),
              0);

    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_TRUE(QFileInfo(m_app->AppFolder(row.folder, true) + QString::fromLatin1(row.landed)).isFile());
        EXPECT_FALSE(QFileInfo::exists(old + QString::fromLatin1(row.source)));
    }
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("/Tutorial Files")));
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("/Queries/Custom")));
}
