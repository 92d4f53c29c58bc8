// The first run after an upgrade from an older major version: diagrams
// converted, old plugins disabled, customised layouts replaced with the
// user's copies kept.

#include "app/tests/appfixture.h"

#include "projects/migration.h"
#include "core/registry.h"

#include <QFileInfo>

namespace {

QStringList MigFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class Migration : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = Home() + QStringLiteral("/mig");
    }
    void TearDown() override
    {
        SetOldDiagramConverter(nullptr);
        AppTest::TearDown();
    }
    QString root;
};

// Catches plugins of this version disabled, binary parts missed in
// sub-folders, or files that merely contain the letters renamed.
TEST_F(Migration, DisableOldPlugins_RenamesOnlyTheOldVersionsParts)
{
    const QString plugins = root + QStringLiteral("/Plugins");
    AppTestWriteFile(plugins + QStringLiteral("/MyTool.qk_lua"), "-- tool");
    AppTestWriteFile(plugins + QStringLiteral("/readme.lua"), "x");
    AppTestWriteFile(plugins + QStringLiteral("/a/b/ToolL.lua"), "x");
    AppTestWriteFile(plugins + QStringLiteral("/a/IupL.dll"), "x");
    AppTestWriteFile(plugins + QStringLiteral("/a/b/c/d/e/f/g/DeepL.dll"), "too deep");
    AppTestWriteFile(plugins + QStringLiteral("/sub/Other.qk_lua"), "only the top folder");
    DisableOldPlugins(plugins);
    EXPECT_EQ(MigFiles(plugins), (QStringList{QStringLiteral("MyTool.disabled_qk_lua"), QStringLiteral("readme.lua")}));
    EXPECT_EQ(MigFiles(plugins + QStringLiteral("/a/b")), QStringList{QStringLiteral("ToolL.old_lua")});
    EXPECT_EQ(MigFiles(plugins + QStringLiteral("/a")), QStringList{QStringLiteral("IupL.old_dll")});
    EXPECT_EQ(MigFiles(plugins + QStringLiteral("/a/b/c/d/e/f/g")), QStringList{QStringLiteral("DeepL.dll")});
    EXPECT_EQ(MigFiles(plugins + QStringLiteral("/sub")), QStringList{QStringLiteral("Other.qk_lua")});
}

// Catches a customised layout lost, an identical one backed up, a second run
// making a second backup, and missing layouts not installed.
TEST_F(Migration, LayoutFiles_KeepTheUsersCopyOnce)
{
    const QString custom = root + QStringLiteral("/Property Box");
    const QString standard = root + QStringLiteral("/Program/Property Box");
    const QString old = custom + QStringLiteral("/Old Versions");
    AppTestWriteFile(standard + QStringLiteral("/PB-INDI.qkdata"), "standard indi");
    AppTestWriteFile(standard + QStringLiteral("/PB-FAM.qkdata"), "standard fam");
    AppTestWriteFile(standard + QStringLiteral("/PB-NOTE.qkdata"), "standard note");
    AppTestWriteFile(custom + QStringLiteral("/PB-INDI.qkdata"), "my indi");
    AppTestWriteFile(custom + QStringLiteral("/PB-FAM.qkdata"), "standard fam");
    AppTestWriteFile(old + QStringLiteral("/PB-INDI v6.2.7.qkdata"), "an earlier backup");

    MigrateLayoutFiles(custom, standard, old, QStringLiteral(" v6.2.7"));
    EXPECT_EQ(TestFiles::ReadBytes(custom + QStringLiteral("/PB-INDI.qkdata")), QByteArray("standard indi"));
    EXPECT_EQ(TestFiles::ReadBytes(old + QStringLiteral("/PB-INDI v6.2.7 (2).qkdata")), QByteArray("my indi"));
    EXPECT_EQ(TestFiles::ReadBytes(old + QStringLiteral("/PB-INDI v6.2.7.qkdata")), QByteArray("an earlier backup"));
    EXPECT_EQ(TestFiles::ReadBytes(custom + QStringLiteral("/PB-NOTE.qkdata")), QByteArray("standard note"));
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("/PB-FAM v6.2.7.qkdata")));

    MigrateLayoutFiles(custom, standard, old, QStringLiteral(" v6.2.7"));
    EXPECT_EQ(MigFiles(old).size(), 2);
}

// Catches diagrams converted under the wrong name, old files removed after a
// failed conversion, and the migration run for version 7.
TEST_F(Migration, WholeMigration_ByPreviousVersion)
{
    ASSERT_TRUE(StartApp());
    const QString diagrams = m_app->AppFolder(17);
    const QString plugins = m_app->AppFolder(35);
    AppTestWriteFile(diagrams + QStringLiteral("/Family.qkd"), "old diagram");
    AppTestWriteFile(diagrams + QStringLiteral("/Broken.qkd"), "unreadable");
    AppTestWriteFile(plugins + QStringLiteral("/Tool.qk_lua"), "-- tool");
    // Converts every old diagram but "Broken.qkd".
    struct Converter final : COldDiagramConverter
    {
        bool ConvertOldDiagram(const QString &from, const QString &to) override
        {
            if (from.endsWith(QStringLiteral("Broken.qkd")))
                return false;
            QFile out(to);
            return out.open(QIODevice::WriteOnly) && out.write("converted") > 0;
        }
    } converter;
    SetOldDiagramConverter(&converter);

    MigrateFromPreviousVersion(m_app.get(), 7);
    EXPECT_TRUE(QFileInfo::exists(diagrams + QStringLiteral("/Family.qkd")));
    EXPECT_TRUE(QFileInfo::exists(plugins + QStringLiteral("/Tool.qk_lua")));

    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey)));
    key.SetDwordValue(QStringLiteral("PrevVer1"), 6);
    key.SetDwordValue(QStringLiteral("PrevVer2"), 2);
    key.SetDwordValue(QStringLiteral("PrevVer3"), 7);
    key.Close();
    EXPECT_EQ(ReadPreviousVersion().Text(), QStringLiteral(" v6.2.7"));
    MigrateFromPreviousVersion(m_app.get(), ReadPreviousVersion().major);
    EXPECT_EQ(TestFiles::ReadBytes(diagrams + QStringLiteral("/Family.qkdx")), QByteArray("converted"));
    EXPECT_FALSE(QFileInfo::exists(diagrams + QStringLiteral("/Family.qkd")));
    EXPECT_TRUE(QFileInfo::exists(diagrams + QStringLiteral("/Broken.qkd")));
    EXPECT_TRUE(QFileInfo::exists(plugins + QStringLiteral("/Tool.disabled_qk_lua")));
}
