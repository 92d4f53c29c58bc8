// A report plugin's named accessors (start-up mode, generations default,
// heading levels, column gap and indents, paragraph indent), its options
// entries with escaped bars, its error message, and the report context a
// script asks for: the options file and, inside a book, the book item's
// heading.

#include "plugins_fixture.h"

#include "plugins/host/pluginreport.h"

#include "core/startup.h"
#include "report/engine/reportfactory.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>

namespace PluginTest {

namespace {

class AccessorFolderSink final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

// The first result of a chunk run in the plugin's state, as text.
QString ReportChunk(CQkPlugin &plugin, const char *chunk)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, chunk, strlen(chunk), "=t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        const QString error = QStringLiteral("ERR:") + QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        return error;
    }
    const QString out = lua_isboolean(L, -1) ? QString::fromLatin1(lua_toboolean(L, -1) ? "true" : "false")
                                             : QString::fromUtf8(lua_tostring(L, -1));
    lua_settop(L, 0);
    return out;
}

} // namespace

TEST_F(PluginFixture, ReportPluginAccessorsReadTheRequirements)
{
    struct Case
    {
        const char *table;
        int startup;
        const char *generationsDefault;
        int headingLevels;
        bool columnGap;
        int columnIndents;
        bool paraIndent;
    };
    const Case cases[] = {
        {"{}", 0, "", 1, false, 0, false},
        {"{startup = 'NONE', heading_levels = 7, column_gap = true, column_indents = 2, para_indent = true}", 3, "",
         3, true, 2, true},
        {"{startup = 'Plugin', generations = true}", 2, "3", 1, false, 0, false},
        {"{startup = 'options', generations = true, generations_default = '5', heading_levels = 2}", 1, "5", 2,
         false, 0, false},
        {"{startup = 'later', heading_levels = -4, column_gap = 'yes', column_indents = 1.5, para_indent = 1}", 0, "",
         1, false, 0, false},
        {"{column_indents = 7}", 0, "", 1, false, 7, false},
    };
    const QString folder = m_host.folders.value(35) + QLatin1Char('/');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        WritePlugin(QStringLiteral("Acc"), QByteArray("function QK_Requirements() return ") + c.table + " end\n");
        CQkPluginReport plugin(nullptr, QStringLiteral("Acc"), folder);
        ASSERT_TRUE(plugin.InitLuaState());
        QString error;
        ASSERT_TRUE(plugin.PrepareReport(error)) << error.toStdString();
        EXPECT_EQ(plugin.GetStartupMode(), c.startup);
        EXPECT_EQ(plugin.StartupMode(), c.startup);
        EXPECT_EQ(plugin.GetGenerationsDefault(), QString::fromLatin1(c.generationsDefault));
        EXPECT_EQ(plugin.GetHeadingLevels(), c.headingLevels);
        EXPECT_EQ(plugin.HasColumnGap(), c.columnGap);
        EXPECT_EQ(plugin.GetColumnIndents(), c.columnIndents);
        EXPECT_EQ(plugin.HasParaIndent(), c.paraIndent);
        // What the Page Layout page is told: at most the four indents it has.
        EXPECT_EQ(plugin.ColumnIndents(), std::min(c.columnIndents, 4));
        EXPECT_EQ(plugin.UsesColumnGap(), c.columnGap);
        EXPECT_EQ(plugin.UsesParagraphIndent(), c.paraIndent);
        // Without a report: no options file, no book, no report context.
        EXPECT_EQ(plugin.GetReportOptionsFile(), QString());
        EXPECT_FALSE(plugin.IsBookContext());
        EXPECT_EQ(plugin.GetBookItemHeading(), QString());
        EXPECT_EQ(plugin.GetReportContext(), nullptr);
    }
}

TEST(ReportPluginOptions, ParseOptionEntryReadsFieldsWithEscapes)
{
    struct Case
    {
        const char *text;
        const char *key, *label, *type, *value, *layout;
        int endAt;   // left at the entry's terminator ("~" or line feed)
    };
    const Case cases[] = {
        {"~depth|Depth:|integer|4|40:20~", "depth", "Depth:", "integer", "4", "40:20", 29},
        {"~ k | Label | edit | v1 |30~", "k", " Label ", "edit", "v1", "30", 27},
        {"~note|  Indented|static|60~", "note", "  Indented", "static", "", "60", 26},
        {"~sep|A\\|B|edit|x\\|y|20~", "sep", "A|B", "edit", "x|y", "20", 22},
        {"~one|One|edit|1|10\n~two", "one", "One", "edit", "1", "10", 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        int position = 0;
        CRptPluginOptionDef def;
        ASSERT_TRUE(CQkPluginReport::ParseOptionEntry(text, position, def));
        EXPECT_EQ(def.key, QString::fromLatin1(c.key));
        EXPECT_EQ(def.label, QString::fromLatin1(c.label));
        EXPECT_EQ(def.type, QString::fromLatin1(c.type));
        EXPECT_EQ(def.defaultValue, QString::fromLatin1(c.value));
        EXPECT_EQ(def.layout, QString::fromLatin1(c.layout));
        EXPECT_EQ(position, c.endAt);
    }
    int position = 0;
    CRptPluginOptionDef def;
    EXPECT_FALSE(CQkPluginReport::ParseOptionEntry(QStringLiteral("depth|x"), position, def));
}

TEST_F(PluginFixture, ReportPluginErrorIsAnOkMessageNamingTheFunction)
{
    CQkPluginReport plugin(nullptr, QStringLiteral("None"), QString());
    CUtMessageScript messages;
    plugin.ReportError("QK_Reset");
    plugin.ReportError("QK_Startup", QStringLiteral("t:1: oops"));
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Error in plugin function \"QK_Reset\""));
    EXPECT_EQ(messages.Texts()[1], QStringLiteral("Error in plugin function \"QK_Startup\"\n\nt:1: oops"));
}

class ReportContextTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_folders.folders.insert(35, m_host.folders.value(35));
        const QString program = m_dir.filePath(QStringLiteral("Reports"));
        QDir().mkpath(program + QStringLiteral("/special"));
        QFile templ(program + QStringLiteral("/special/Plugin Report.qkr"));
        ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
        templ.write("[Lindorel Report]\nVersion=7\nTemplate=Plugin Report\nClass=Plugin\n\n[Plugin]\n");
        templ.close();
        m_folders.folders.insert(3, program);
        SetRptFolderSink(&m_folders);
        RegisterPluginReportKind();
    }
    void TearDown() override
    {
        UnregisterPluginReportKind();
        SetRptFolderSink(nullptr);
        PluginFixture::TearDown();
    }
    AccessorFolderSink m_folders;
};

TEST_F(ReportContextTest, ScriptsSeeTheirReportAndTheirBookItem)
{
    WritePlugin(QStringLiteral("Context"), "function QK_Requirements() return { record_type = 'INDI' } end\n");
    const char *chunk = "return qkGetContextInfo('CI_REPORT_OPTIONS_FILE') .. '|' ..\n"
                        "  tostring(qkGetContextInfo('CI_BOOK_CONTEXT')) .. '|' .. qkGetContextInfo('CI_BOOK_ITEM_HEADING')";
    struct Case
    {
        const char *name;
        bool inBook;
        const char *heading;
        const char *bookPart;   // what the chunk gives after the options file
    };
    const Case cases[] = {
        {"alone", false, "", "|false|"},
        {"in a book", true, "Chapter 2: The Smiths", "|true|Chapter 2: The Smiths"},
    };
    int bookItem = 0;   // stands for the book item that owns the report
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::unique_ptr<CNewReport> report(
            OpenReport(QStringLiteral("Context"), kRptPlugin, error, 0, QString(), c.inBook ? &bookItem : nullptr));
        ASSERT_TRUE(report) << error.toStdString();
        report->bookItemHeading = QString::fromUtf8(c.heading);
        CQkPluginReport *plugin = static_cast<CNewReportPlugin *>(report.get())->Plugin();
        ASSERT_NE(plugin, nullptr);
        const QString options = plugin->GetReportOptionsFile();
        EXPECT_TRUE(options.endsWith(QStringLiteral("Context.qkr"))) << options.toStdString();
        EXPECT_EQ(ReportChunk(*plugin, chunk), options + QString::fromUtf8(c.bookPart));
        EXPECT_EQ(plugin->GetReportContext(), &report->options);
    }
}

} // namespace PluginTest
