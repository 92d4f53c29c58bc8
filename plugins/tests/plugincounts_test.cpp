// An installed-plugin list file that claims two thousand million plugins is
// read, and rewritten, for the plugins it holds.

#include "plugins_fixture.h"

#include "plugins/host/pluginfiles.h"

#include "core/profile.h"

namespace PluginTest {

class PluginCountsTest : public PluginFixture
{
protected:
    void TearDown() override
    {
        FreePluginList();
        PluginFixture::TearDown();
    }
};

// Catches the Count from the file driving the reading loop and the loop that
// clears the old sections before a save (each two thousand million steps).
TEST_F(PluginCountsTest, HugeCountReadsAndSavesWhatIsThere)
{
    const QString file = PluginListFilePath();
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Header]\nVer1=1\nVer2=0\nCount=2000000000\n[Plugin1]\nName=Alpha\nToolsMenu=1\n"
            "[Plugin2]\nName=Beta\nToolsMenu=0\n");
    f.close();
    FreePluginList();
    ASSERT_EQ(GetPluginListCount(), 2);
    SavePluginList();
    FreePluginList();
    EXPECT_EQ(UtGetProfileInt(nullptr, file, QStringLiteral("Header"), QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(GetPluginListCount(), 2);
    EXPECT_TRUE(FindPluginListEntry(QStringLiteral("Alpha"))->toolsMenu);
}

} // namespace PluginTest
