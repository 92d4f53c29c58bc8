// Plugin header blocks and the installed-plugin list file.

#include "plugins_fixture.h"

#include "plugins/host/pluginfiles.h"

#include "core/profile.h"

namespace PluginTest {

class PluginFilesTest : public PluginFixture
{
protected:
    PluginHeaderInfo Read(const QByteArray &text, bool *found = nullptr)
    {
        PluginHeaderInfo header;
        const bool ok = ReadPluginHeader(WritePlugin(QStringLiteral("h"), text), header);
        if (found)
            *found = ok;
        return header;
    }
    void TearDown() override
    {
        FreePluginList();
        PluginFixture::TearDown();
    }
};

TEST_F(PluginFilesTest, HeaderBlockIsReadByItsKeys)
{
    bool found = false;
    const PluginHeaderInfo h = Read("--[[\n"
                                    "@Title: Census Helper\n"
                                    "\t@TYPE: Report\n"
                                    "@title: second title\n"
                                    "@author: A. Writer\n"
                                    "@description: First line\n"
                                    "\n"
                                    "second line\n"
                                    "third line\n"
                                    "@license: Free to use\n"
                                    "@keywords: census, helper\n"
                                    "]]\n"
                                    "@version: not in the block\n",
                                    &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(h.title, QStringLiteral("Census Helper"));
    EXPECT_EQ(h.type, QStringLiteral("report"));
    EXPECT_EQ(h.author, QStringLiteral("A. Writer"));
    EXPECT_EQ(h.description, QStringLiteral("First line\r\n\r\nsecond line third line"));
    EXPECT_EQ(h.licence, QStringLiteral("Free to use"));
    EXPECT_EQ(h.keywords, QStringLiteral("census, helper"));
    EXPECT_TRUE(h.version.isEmpty());
    EXPECT_TRUE(IsReportPlugin(m_host.folders.value(35) + QStringLiteral("/h.qk_lua")));
}

TEST_F(PluginFilesTest, FilesWithoutABlockOrWithAOneLineBlockGiveNothing)
{
    bool found = true;
    EXPECT_TRUE(Read("-- @title: plain comment\n", &found).title.isEmpty());
    EXPECT_FALSE(found);
    const PluginHeaderInfo h = Read("--[[ @title: on the first line ]]\n@title: after\n", &found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(h.title.isEmpty());
    // Not closed: read to the end.
    EXPECT_EQ(Read("--[[\n@version: 2.1\n@description: runs\nto the end\n", &found).description,
              QStringLiteral("runs to the end"));
    PluginHeaderInfo none;
    EXPECT_FALSE(ReadPluginHeader(m_dir.filePath(QStringLiteral("missing.qk_lua")), none));
}

TEST_F(PluginFilesTest, SourceEntryPluginsServeTheirTemplates)
{
    struct Case
    {
        const char *subtype;
        const char *templateName;   // null: a source without a template
        bool expected;
    };
    const Case cases[] = {
        {"generic", nullptr, true},        {"generic", "Census", false},
        {"all", "Census", true},           {"all", nullptr, true},
        {"\"Census\"", "census", true},    {"\"Census\"", nullptr, false},
        {"\"Parish \"\"Old\"\" Register\", generic", "Parish \"Old\" Register", true},
        {"", nullptr, false},
    };
    for (const Case &c : cases) {
        const QString path = WritePlugin(QStringLiteral("entry"),
                                         QByteArray("--[[\n@type: Source-Driven Data Entry\n@subtype: ") + c.subtype +
                                             "\n]]\n");
        const QString name = c.templateName ? QString::fromUtf8(c.templateName) : QString();
        EXPECT_EQ(SourceEntryPluginMatches(path, true, c.templateName ? &name : nullptr), c.expected)
            << c.subtype << " / " << (c.templateName ? c.templateName : "(none)");
        EXPECT_TRUE(SourceEntryPluginMatches(path, false, nullptr));
    }
}

TEST_F(PluginFilesTest, ListFileSkipsEmptyNamesAndIsRewrittenCompact)
{
    const QString file = PluginListFilePath();
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Header]\nVer1=1\nVer2=0\nCount=3\n[Plugin1]\nName=Alpha\nToolsMenu=1\n"
            "[Plugin2]\nName=\nToolsMenu=1\n[Plugin3]\nName=Gamma\nToolsMenu=2\n");
    f.close();
    FreePluginList();
    ASSERT_EQ(GetPluginListCount(), 2);
    EXPECT_TRUE(FindPluginListEntry(QStringLiteral("ALPHA"))->toolsMenu);
    EXPECT_FALSE(FindPluginListEntry(QStringLiteral("gamma"))->toolsMenu);   // 2 is not true
    EXPECT_EQ(ToolsMenuPluginNames(), QStringList({QStringLiteral("Alpha")}));
    SavePluginList();
    FreePluginList();
    EXPECT_EQ(UtGetProfileInt(nullptr, file, QStringLiteral("Header"), QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("Plugin2"), QStringLiteral("Name"), QString()),
              QStringLiteral("Gamma"));
    EXPECT_TRUE(UtGetProfileString(nullptr, file, QStringLiteral("Plugin3"), QStringLiteral("Name"), QString()).isEmpty());
    EXPECT_EQ(GetPluginListCount(), 2);
}

TEST_F(PluginFilesTest, LaterFormatIsIgnored)
{
    QFile f(PluginListFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Header]\nVer1=2\nVer2=0\nCount=1\n[Plugin1]\nName=Alpha\nToolsMenu=1\n");
    f.close();
    FreePluginList();
    EXPECT_EQ(GetPluginListCount(), 0);
}

TEST_F(PluginFilesTest, ToolsMenuRunsByNameAndDropsMissingFiles)
{
    WritePlugin(QStringLiteral("Notes"), "local p = qkNewItemPtr() p:MoveToFirstRecord('INDI')\n"
                                         "qkSetValueAsText(qkCreateItem('NOTE2', p), 'menu')\n");
    FreePluginList();
    AddPluginListEntry(QStringLiteral("Gone"))->toolsMenu = true;
    AddPluginListEntry(QStringLiteral("notes"))->toolsMenu = true;
    CUtMessageScript messages;
    RunToolsMenuPlugin(nullptr, 1);
    EXPECT_EQ(NoteCounts(), QList<int>({1, 0, 0, 0, 0}));
    RunToolsMenuPlugin(nullptr, 0);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Plugin not found"));
    EXPECT_EQ(GetPluginListCount(), 1);
}

} // namespace PluginTest
