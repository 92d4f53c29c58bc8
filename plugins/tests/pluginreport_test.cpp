// Plugin reports: a script in the plugins folder opened as a report, its
// requirements, the sections it writes for records and for the report as a
// whole, its start-up modes, its failures (shown, windows enabled again) and
// its option hooks.

#include "plugins_fixture.h"

#include "plugins/host/pluginreport.h"

#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"

#include <lua.hpp>

#include <functional>
#include <memory>

namespace PluginTest {

namespace {

class FolderSink final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

class OpenSink final : public CRptOpenSink
{
public:
    bool ChooseSubjects(CNewReport &report) override
    {
        ++subjectDialogs;
        if (subject)
            report.SetSingleSubject(subject);
        return subject != nullptr;
    }
    bool ShowReportOptions(CNewReport &, void *) override
    {
        ++optionSheets;
        return optionsAnswer;
    }
    void Message(const QString &text) override { messages.append(text); }

    CRecordNode *subject = nullptr;
    int subjectDialogs = 0;
    int optionSheets = 0;
    bool optionsAnswer = true;
    QStringList messages;
};

// Heading texts of an entry's section tree, depth first, indented by level.
QStringList Headings(const CNewRptEntry &entry)
{
    QStringList out;
    std::function<void(const CRptSection *)> walk = [&](const CRptSection *s) {
        for (; s; s = s->NextSibling()) {
            out.append(QString(s->level * 2, u' ') + s->heading.text);
            walk(s->FirstChild());
        }
    };
    walk(entry.Sections());
    return out;
}

const QByteArray kPersonReport =
    "function QK_Requirements()\n"
    "  return { record_type = 'INDI', heading_levels = 5, tabs = 'Format, privacy ,nonsense',\n"
    "           fonts = 'hdg1,CAPTION', options = '~depth|Depth:|integer|4|40:20',\n"
    "           generations = true }\n"
    "end\n"
    "function QK_GetRecordSectionContent(s, rec, index, count)\n"
    "  s:SetHeading(qkNewRichText('Person ' .. index .. ' of ' .. count .. ' #' .. qkGetRecordId(rec)))\n"
    "  local c = s:NewChildSection()\n"
    "  c:SetHeading(qkNewRichText('Details'))\n"
    "  c:SetBodyText(qkNewRichText('Body <b>bold</b>'))\n"
    "end\n"
    "function QK_GetMiscSectionsRequired() return 1 end\n"
    "function QK_GetMiscSectionContent(s, index, records)\n"
    "  s:SetHeading(qkNewRichText('Summary ' .. index .. (records and (' of ' .. #records) or ' without records')))\n"
    "end\n"
    "function QK_ValidateUserOption(key, value)\n"
    "  if key == 'depth' and tonumber(value) > 9 then return 'Depth must be 9 or less' end\n"
    "end\n";

} // namespace

class PluginReportTest : public PluginFixture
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
        SetRptOpenSink(&m_open);
        RegisterPluginReportKind();
    }
    void TearDown() override
    {
        UnregisterPluginReportKind();
        SetRptOpenSink(nullptr);
        SetRptFolderSink(nullptr);
        PluginFixture::TearDown();
    }

    std::unique_ptr<CNewReport> Open(const QString &name, int mode = 0)
    {
        m_error.clear();
        return std::unique_ptr<CNewReport>(OpenReport(name, kRptPlugin, m_error, mode));
    }
    static CRecordNode *Person(int index)
    {
        CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild();
        for (int i = 0; i < index && n; ++i)
            n = n->GetNextSibling();
        return dynamic_cast<CRecordNode *>(n);
    }

    FolderSink m_folders;
    OpenSink m_open;
    QString m_error;
};

TEST_F(PluginReportTest, ScriptWithoutRequirementsIsAnIndividualReportWithOneHeadingLevel)
{
    WritePlugin(QStringLiteral("Bare"), "function QK_GetRecordSectionContent(s) end\n");
    auto report = Open(QStringLiteral("Bare"));
    ASSERT_TRUE(report) << m_error.toStdString();
    CRptPluginLink *plugin = report->GetPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(report->recordKind, 0);
    EXPECT_TRUE(report->RecordKindValid());
    EXPECT_EQ(plugin->HeadingLevels(), 1);
    EXPECT_EQ(plugin->StartupMode(), 0);
    bool tabs[7];
    plugin->GetOptionTabs(tabs);
    for (bool t : tabs)
        EXPECT_FALSE(t);
    EXPECT_EQ(report->DisplayName(), QStringLiteral("Bare"));
    // The definition was made from the plugin-report template.
    EXPECT_TRUE(QFileInfo::exists(m_host.folders.value(35) + QStringLiteral("/Bare.qkr")));
    EXPECT_EQ(m_host.disabledDepth, 0);
}

TEST_F(PluginReportTest, RequirementsAreReadWithTheirTypes)
{
    WritePlugin(QStringLiteral("People"), kPersonReport);
    auto report = Open(QStringLiteral("People"));
    ASSERT_TRUE(report) << m_error.toStdString();
    CRptPluginLink *plugin = report->GetPlugin();
    EXPECT_EQ(plugin->HeadingLevels(), 3);   // clamped
    EXPECT_TRUE(plugin->HasGenerations());
    EXPECT_EQ(plugin->GenerationsDefault(), QStringLiteral("3"));
    EXPECT_TRUE(report->HasGenerations());
    bool tabs[7];
    plugin->GetOptionTabs(tabs);
    // Main (options given), pictures, sources, index, format, privacy, language.
    EXPECT_EQ(std::vector<bool>(tabs, tabs + 7), std::vector<bool>({true, false, false, false, true, true, false}));
    bool fonts[10];
    plugin->GetFontFlags(fonts);
    EXPECT_TRUE(fonts[0]);
    EXPECT_TRUE(fonts[7]);
    EXPECT_FALSE(fonts[1]);
    QString message;
    EXPECT_TRUE(plugin->ValidateUserOption(QStringLiteral("depth"), QStringLiteral("4"), message));
    EXPECT_FALSE(plugin->ValidateUserOption(QStringLiteral("depth"), QStringLiteral("12"), message));
    EXPECT_EQ(message, QStringLiteral("Depth must be 9 or less"));
}

TEST_F(PluginReportTest, ScriptTitleNamesTheReportWhereTheUserReadsIt)
{
    // The script file is "rpt"; its "title" is what the caption, the subject
    // dialog and the page header's =Title() show, before and after a
    // generation. Without a title the file name stands.
    WritePlugin(QStringLiteral("rpt"), "function QK_Requirements() return { record_type = 'INDI', "
                                       "title = 'Family Chronicle' } end\n"
                                       "function QK_GetRecordSectionContent(s) end\n");
    WritePlugin(QStringLiteral("untitled"), "function QK_GetRecordSectionContent(s) end\n");
    const struct {
        const char *file, *shown;
    } cases[] = {{"rpt", "Family Chronicle"}, {"untitled", "untitled"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        auto report = Open(QString::fromLatin1(c.file));
        ASSERT_TRUE(report) << m_error.toStdString();
        EXPECT_EQ(report->GetTitle(), QString::fromLatin1(c.shown));
        EXPECT_EQ(report->ShownName(), QString::fromLatin1(c.shown));
        // The report is still found again by its file name.
        EXPECT_EQ(report->GetReportName(), QString::fromLatin1(c.file));
        // A generation sets the report's title from its name; the header's
        // =Title() is given GetTitle after it.
        report->SetSubjectsFromIds({1}, 0);
        ASSERT_TRUE(report->Generate(nullptr, true));
        EXPECT_EQ(report->GetTitle(), QString::fromLatin1(c.shown));
    }
}

TEST_F(PluginReportTest, RecordAndMiscellaneousSectionsComeFromTheScriptOncePerGeneration)
{
    WritePlugin(QStringLiteral("People"), kPersonReport);
    auto report = Open(QStringLiteral("People"));
    ASSERT_TRUE(report) << m_error.toStdString();
    report->SetSubjectsFromIds({1, 3}, 0);
    ASSERT_EQ(report->EntryCount(), 2);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(report->Generate(nullptr, true));
        int misc = 0;
        for (int i = 0; i < report->EntryCount(); ++i)
            misc += report->Entry(i)->kind == CNewRptEntry::kSpecial ? 1 : 0;
        EXPECT_EQ(misc, 1);   // not doubled by the second generation
        EXPECT_EQ(Headings(*report->Entry(0)), QStringList({QStringLiteral("Person 1 of 2 #1"),
                                                             QStringLiteral("  Details")}));
        EXPECT_EQ(Headings(*report->Entry(1)).value(0), QStringLiteral("Person 2 of 2 #3"));
        EXPECT_EQ(report->Entry(0)->Sections()->FirstChild()->body.text, QStringLiteral("Body <b>bold</b>"));
        EXPECT_EQ(Headings(*report->Entry(2)), QStringList({QStringLiteral("Summary 1 without records")}));
        EXPECT_EQ(report->EntryTitle(*report->Entry(2)), QString());
    }
    EXPECT_EQ(m_host.disabledDepth, 0);
}

TEST_F(PluginReportTest, RecordCollectionGoesToTheMiscellaneousSections)
{
    QByteArray script = kPersonReport;
    script.replace("record_type = 'INDI',", "record_type = 'INDI', record_collection = true,");
    WritePlugin(QStringLiteral("Together"), script);
    auto report = Open(QStringLiteral("Together"));
    ASSERT_TRUE(report) << m_error.toStdString();
    report->SetSubjectsFromIds({1, 2, 3}, 0);
    ASSERT_TRUE(report->Generate(nullptr, true));
    // The subject entries write nothing; the summary has all three records.
    EXPECT_EQ(report->Entry(0)->Sections(), nullptr);
    EXPECT_EQ(Headings(*report->Entry(3)), QStringList({QStringLiteral("Summary 1 of 3")}));
}

TEST_F(PluginReportTest, ScriptErrorsAreShownAndFailTheEntry)
{
    WritePlugin(QStringLiteral("Broken"),
                "function QK_GetRecordSectionContent(s, rec) s:SetHeading(qkNewRichText('x')); error('no luck') end\n");
    auto report = Open(QStringLiteral("Broken"));
    ASSERT_TRUE(report);
    report->SetSubjectsFromIds({1}, 0);
    CUtMessageScript messages;
    EXPECT_FALSE(report->Generate(nullptr, true));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Error in plugin function \"QK_GetRecordSectionContent\"")));
    EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("no luck")));
    EXPECT_EQ(m_host.disabledDepth, 0);

    // A script that does not load: the factory gives no report and says why.
    WritePlugin(QStringLiteral("Syntax"), "function (\n");
    EXPECT_FALSE(Open(QStringLiteral("Syntax")));
    EXPECT_EQ(m_error, QStringLiteral("load failed - syntax error during precompilation"));
    EXPECT_FALSE(Open(QStringLiteral("Missing")));
    EXPECT_EQ(m_error, QStringLiteral("Plugin not found"));
    EXPECT_EQ(m_host.disabledDepth, 0);
}

TEST_F(PluginReportTest, UnknownRecordTypeWritesTheWholeReport)
{
    WritePlugin(QStringLiteral("Whole"),
                "function QK_Requirements() return { record_type = 'NOPE' } end\n"
                "function QK_GetMiscSectionContent(s, index) s:SetHeading(qkNewRichText('All ' .. index)) end\n");
    auto report = Open(QStringLiteral("Whole"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordKind, -1);
    EXPECT_FALSE(report->RecordKindValid());
    EXPECT_FALSE(report->ChooseSubjects());
    EXPECT_EQ(m_open.messages, QStringList({QStringLiteral("Report plugin does not specify a valid record type")}));
    EXPECT_EQ(m_open.subjectDialogs, 0);

    // Opened as the user asks: no subject dialog, one whole-report entry.
    auto asked = Open(QStringLiteral("Whole"), 1);
    ASSERT_TRUE(asked) << m_error.toStdString();
    EXPECT_EQ(m_open.subjectDialogs, 0);
    ASSERT_TRUE(asked->Generate(nullptr, true));
    ASSERT_GE(asked->EntryCount(), 1);
    EXPECT_EQ(Headings(*asked->Entry(0)), QStringList({QStringLiteral("All 1")}));
}

TEST_F(PluginReportTest, StartupModes)
{
    // "options" in capitals and no QK_Startup: the Report Options sheet comes first.
    WritePlugin(QStringLiteral("Opts"), "function QK_Requirements() return { startup = 'OPTIONS' } end\n");
    m_open.subject = Person(0);
    auto report = Open(QStringLiteral("Opts"), 1);
    ASSERT_TRUE(report);
    EXPECT_EQ(m_open.optionSheets, 1);
    EXPECT_EQ(m_open.subjectDialogs, 0);
    m_open.optionsAnswer = false;
    EXPECT_FALSE(Open(QStringLiteral("Opts"), 1));

    // A QK_Startup answering false cancels; one answering a number is invalid.
    WritePlugin(QStringLiteral("No"), "function QK_Requirements() return { startup = 'plugin' } end\n"
                                      "function QK_Startup(cb) return false end\n");
    EXPECT_FALSE(Open(QStringLiteral("No"), 1));
    EXPECT_TRUE(m_error.isEmpty());
    WritePlugin(QStringLiteral("Odd"), "function QK_Requirements() return { startup = 'plugin' } end\n"
                                       "function QK_Startup(cb) return 3 end\n");
    EXPECT_FALSE(Open(QStringLiteral("Odd"), 1));
    EXPECT_EQ(m_error, QStringLiteral("QK_Startup function missing or invalid"));

    // A start-up that shows a message and then cancels or fails leaves the
    // main windows enabled.
    for (const char *end : {"return false", "error('broken')"}) {
        WritePlugin(QStringLiteral("Asks"), QByteArray("function QK_Requirements() return { startup = 'plugin' } end\n"
                                                       "function QK_Startup(cb) qkMessageBox('Ready?') ") +
                                                end + " end\n");
        EXPECT_FALSE(Open(QStringLiteral("Asks"), 1)) << end;
        EXPECT_EQ(m_host.disabledDepth, 0) << end;
    }

    // No start-up word: the subject dialog.
    WritePlugin(QStringLiteral("Plain"), "function QK_GetRecordSectionContent(s) end\n");
    auto plain = Open(QStringLiteral("Plain"), 1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(m_open.subjectDialogs, 1);
    EXPECT_EQ(plain->EntryCount(), 1);
}

TEST_F(PluginReportTest, OptionsCallbackAndReset)
{
    WritePlugin(QStringLiteral("Hooks"),
                "resets = ''\n"
                "function QK_Reset(tab) resets = resets .. (tab or 'nil') .. ';' return tab == 'main' end\n"
                "function QK_PromptUserOptions(cb) cb(0) return false end\n"
                "function QK_GetMiscSectionsRequired() return 1 end\n"
                "function QK_GetMiscSectionContent(s) s:SetHeading(qkNewRichText(resets)) end\n"
                "function QK_Requirements() return { record_type = 'NONE' } end\n"
                "function BadCall() qkCallback_RptOptsDlg() end\n"
                "function BadWindow() qkCallback_RptOptsDlg('main') end\n");
    auto report = Open(QStringLiteral("Hooks"));
    ASSERT_TRUE(report);
    // The definition was new: the script was told (nil) once.
    EXPECT_TRUE(report->ResetOptionTab(CRptSettings::kGroupPlugin));
    EXPECT_FALSE(report->ResetOptionTab(CRptSettings::kGroupFormat));
    EXPECT_FALSE(report->ResetOptionTab(CRptSettings::kGroupContents));   // no tab of a plugin
    bool cancelled = false;
    EXPECT_TRUE(report->PromptForOptions(cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(m_open.optionSheets, 1);   // through the callback
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_EQ(Headings(*report->Entry(0)), QStringList({QStringLiteral("nil;main;format;")}));

    auto *plugin = static_cast<CNewReportPlugin *>(report.get())->Plugin();
    lua_getglobal(plugin->state, "BadCall");
    ASSERT_NE(lua_pcall(plugin->state, 0, 0, 0), LUA_OK);
    EXPECT_TRUE(QString::fromUtf8(lua_tostring(plugin->state, -1))
                    .endsWith(QStringLiteral("qkCallback_RptOptsDlg - Invalid number of arguments")))
        << lua_tostring(plugin->state, -1);
    lua_pop(plugin->state, 1);
    lua_getglobal(plugin->state, "BadWindow");
    ASSERT_NE(lua_pcall(plugin->state, 0, 0, 0), LUA_OK);
    EXPECT_TRUE(QString::fromUtf8(lua_tostring(plugin->state, -1))
                    .endsWith(QStringLiteral("qkCallback_RptOptsDlg - Invalid argument")))
        << lua_tostring(plugin->state, -1);
    lua_pop(plugin->state, 1);
}

TEST_F(PluginReportTest, SavedUnderANewNameWithItsScript)
{
    WritePlugin(QStringLiteral("Bare"), "function QK_GetRecordSectionContent(s) end\n");
    WritePlugin(QStringLiteral("Taken"), "-- another report\n");
    auto report = Open(QStringLiteral("Bare"));
    ASSERT_TRUE(report);
    const QString folder = m_host.folders.value(35) + u'/';
    bool exists = true;
    ASSERT_TRUE(SavePluginReportAs(report.get(), QStringLiteral("Bare Copy"), true, exists));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Bare Copy.qk_lua")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Bare Copy.qkr")));
    // The copy opens as a report of its own.
    EXPECT_TRUE(Open(QStringLiteral("Bare Copy")));

    // A name whose script exists: nothing is copied.
    EXPECT_FALSE(SavePluginReportAs(report.get(), QStringLiteral("Taken"), true, exists));
    EXPECT_TRUE(exists);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Taken.qkr")));
    // A standard plugin report without its script in the program's folder: no copy.
    EXPECT_FALSE(SavePluginReportAs(report.get(), QStringLiteral("Other"), false, exists));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Other.qk_lua")));
}

} // namespace PluginTest
