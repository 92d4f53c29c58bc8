// A plugin's run: one undo step for all its changes, the rollback offer after
// a failure, windows enabled again on every path, refusals, and stopping a
// script that never ends.

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"
#include "plugins/host/qkluadebug.h"
#include "plugins/host/qkplugin.h"
#include "query/qkresultset.h"

#include <QTimer>

#include <lua.hpp>

namespace PluginTest {

void RecordingHostSink::OpenResultSet(CQkResultSet *set)
{
    ++resultSets;
    delete set;
}

namespace {

const QByteArray kNoteEveryone =
    "local p = qkNewItemPtr()\n"
    "p:MoveToFirstRecord('INDI')\n"
    "while p:IsNotNull() do\n"
    "  local note = qkCreateItem('NOTE2', p)\n"
    "  qkSetValueAsText(note, 'Checked by plugin')\n"
    "  p:MoveNext()\n"
    "end\n";

const QByteArray kNoteTwoThenFail =
    "local p = qkNewItemPtr()\n"
    "p:MoveToFirstRecord('INDI')\n"
    "for i = 1, 2 do\n"
    "  qkSetValueAsText(qkCreateItem('NOTE2', p), 'half')\n"
    "  p:MoveNext()\n"
    "end\n"
    "error('boom half-way')\n";

int g_pluginMarker = 0;

} // namespace

TEST_F(PluginFixture, NotesForEveryIndividualFormOneUndoStep)
{
    const QString path = WritePlugin(QStringLiteral("notes"), kNoteEveryone);
    const int stepsBefore = CUndoLog::GetStepCount();
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, path);

    EXPECT_EQ(messages.Count(), 0) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(CUndoLog::GetStepCount(), stepsBefore + 1);
    // The step is named in the Edit menu and in Ctrl+Z's question.
    QString undoText;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undoText));
    EXPECT_EQ(undoText, QStringLiteral("Plugin Updates"));
    EXPECT_EQ(m_host.disabledDepth, 0);
    EXPECT_EQ(m_host.enableCalls, 2);
    EXPECT_EQ(m_host.focused, &g_pluginMarker);
    EXPECT_TRUE(RunningPluginPath().isEmpty());

    // The note text reached the tree.
    CDataNode *first = CDataNode::GetRecordRoot(0)->GetFirstChild();
    QString text;
    first->FindChild(kInlineNoteType)->GetText(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Checked by plugin"))) << text.toStdString();

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    QString redoText;
    ASSERT_TRUE(CUndoLog::GetRedoText(&redoText));
    EXPECT_EQ(redoText, QStringLiteral("Plugin Updates"));
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
}

TEST_F(PluginFixture, FailureHalfWayRollsBackOnYesAndKeepsOnNo)
{
    const QString path = WritePlugin(QStringLiteral("half"), kNoteTwoThenFail);
    {
        CUtMessageScript messages({kIdYes});
        RunPlugin(&g_pluginMarker, path);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Captions()[0], QStringLiteral("Plugin Error"));
        const QString &text = messages.Texts()[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral("An error has occurred - plugin failed to complete\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("boom half-way.")));
        EXPECT_TRUE(text.endsWith(QStringLiteral(
            "\r\n\r\nDo you wish to rollback (i.e. undo) all changes to data records made by this plugin?")));
    }
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(m_host.disabledDepth, 0);
    EXPECT_FALSE(CUndoLog::IsStepOpen());

    {
        CUtMessageScript messages({kIdNo});
        RunPlugin(&g_pluginMarker, path);
        EXPECT_EQ(messages.Count(), 1);
    }
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 0, 0, 0}));
    EXPECT_EQ(m_host.disabledDepth, 0);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
}

TEST_F(PluginFixture, ErrorsWithoutChangesSayNothingWasChanged)
{
    struct Case
    {
        const char *name;
        QByteArray script;
        QString expectedStart;
    };
    const Case cases[] = {
        {"syntax", "local x = = 1\n", QString()},
        {"raised", "error('no luck', 0)\n", QStringLiteral("no luck.  No changes have been made to data records.")},
        {"punctuated", "error('Stopped!', 0)\n", QStringLiteral("Stopped!  No changes have been made to data records.")},
        {"iup", "require('iuplua')\n", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WritePlugin(QString::fromLatin1(c.name), c.script);
        CUtMessageScript messages;
        RunPlugin(&g_pluginMarker, path);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Captions()[0], QStringLiteral("Plugin Error"));
        const QString &text = messages.Texts()[0];
        EXPECT_TRUE(text.endsWith(QStringLiteral("  No changes have been made to data records."))) << text.toStdString();
        if (!c.expectedStart.isEmpty())
            EXPECT_EQ(text, c.expectedStart);
        if (QByteArray(c.name) == "iup")
            EXPECT_TRUE(text.contains(QStringLiteral("The IUP dialog toolkit (module 'iuplua') is not available")))
                << text.toStdString();
        EXPECT_EQ(m_host.disabledDepth, 0);
    }
}

TEST_F(PluginFixture, EndlessLoopIsStoppedFromTheEventLoop)
{
    const QString path = WritePlugin(QStringLiteral("loop"), "local n = 0\nwhile true do n = n + 1 end\n");
    QTimer::singleShot(100, [] { RequestPluginStop(); });
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, path);
    // Stopped by the user without changes: nothing to say.
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_GT(m_host.responsiveCalls, 0);
    EXPECT_EQ(m_host.disabledDepth, 0);
    EXPECT_TRUE(RunningPluginPath().isEmpty());
}

TEST_F(PluginFixture, StoppedLoopAfterChangesOffersTheRollback)
{
    const QString path =
        WritePlugin(QStringLiteral("loop2"), "local p = qkNewItemPtr()\np:MoveToFirstRecord('INDI')\n"
                                             "qkSetValueAsText(qkCreateItem('NOTE2', p), 'x')\nwhile true do end\n");
    m_host.onResponsive = [] { RequestPluginStop(); };
    CUtMessageScript messages({kIdYes});
    RunPlugin(&g_pluginMarker, path);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts()[0].contains(QLatin1String(kPluginStoppedText)));
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(m_host.disabledDepth, 0);
}

TEST_F(PluginFixture, SecondRunWhileOneIsUnderWayIsRefused)
{
    const QString inner = WritePlugin(QStringLiteral("inner"), kNoteEveryone);
    const QString outer = WritePlugin(QStringLiteral("outer"), "local t = os.clock()\nwhile os.clock() - t < 0.2 do end\n");
    bool tried = false;
    CUtMessageScript messages;
    m_host.onResponsive = [&] {
        if (tried)
            return;
        tried = true;
        RunPlugin(&g_pluginMarker, inner);
    };
    RunPlugin(&g_pluginMarker, outer);
    ASSERT_TRUE(tried);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0],
              QStringLiteral("Error - script is still running.  No changes have been made to data records."));
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(m_host.disabledDepth, 0);
}

TEST_F(PluginFixture, RefusedRunsTouchNothing)
{
    const QString path = WritePlugin(QStringLiteral("notes"), kNoteEveryone);
    m_host.autoCitation = true;
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, path);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(
        QStringLiteral("Plugins cannot be run while automatic source citations are enabled.")));
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(m_host.enableCalls, 0);
}

TEST_F(PluginFixture, UnexpectedExceptionStillClosesTheStepAndEnablesTheWindows)
{
    const QString path = WritePlugin(QStringLiteral("notes"), kNoteEveryone);
    m_host.throwWhenRunning = true;
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    plugin.readOnly = false;
    QString error;
    int steps = -1;
    EXPECT_FALSE(ExecutePluginScript(&plugin, &g_pluginMarker, path, error, steps));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(m_host.disabledDepth, 0);
    EXPECT_TRUE(RunningPluginPath().isEmpty());
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(ScriptEditCount(), 0);
}

TEST_F(PluginFixture, EmptyPathAndEmptyFileDoNothing)
{
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, QString());
    EXPECT_EQ(m_host.enableCalls, 0);
    const QString path = WritePlugin(QStringLiteral("empty"), QByteArray());
    RunPlugin(&g_pluginMarker, path);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(m_host.focused, &g_pluginMarker);
}

TEST_F(PluginFixture, ReadOnlyPluginCannotChangeData)
{
    const QString path = WritePlugin(QStringLiteral("notes"), kNoteEveryone);
    CQkPlugin plugin;   // read-only until a run clears it
    ASSERT_TRUE(plugin.InitLuaState());
    QString error;
    int steps = -1;
    EXPECT_FALSE(ExecutePluginScript(&plugin, &g_pluginMarker, path, error, steps));
    EXPECT_TRUE(error.contains(QStringLiteral("qkCreateItem - Function call not permitted.  Plugin is read-only.")))
        << error.toStdString();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
}

TEST_F(PluginFixture, EditorRunsMayChangeDataUnlessTheyAreReportPlugins)
{
    // The editor's debugger, going on at every stop.
    struct GoingDebugger : CQkLuaDebug
    {
        void OnBreak(int) override { pendingCommand = kDbgGo; }
        bool Poll() override { return false; }
    } editor;
    editor.pendingCommand = kDbgGo;
    const QString plain = WritePlugin(QStringLiteral("plain"), kNoteEveryone);
    const QString report =
        WritePlugin(QStringLiteral("report"), QByteArray("--[[\n@type: report\n]]\n") + kNoteEveryone);
    {
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        QString error;
        int steps = 0;
        EXPECT_TRUE(ExecutePluginScript(&plugin, &g_pluginMarker, plain, error, steps, &editor)) << error.toStdString();
        EXPECT_EQ(steps, 1);
    }
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(RunningPluginEditor(), nullptr);
    {
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        QString error;
        int steps = 0;
        EXPECT_FALSE(ExecutePluginScript(&plugin, &g_pluginMarker, report, error, steps, &editor));
        EXPECT_TRUE(error.contains(QStringLiteral("read-only"))) << error.toStdString();
    }
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
}

// The editor runs a temporary copy of its text; the plugin still sees its own
// file: its name, its data file and its report definition, as from the menu.
TEST_F(PluginFixture, EditorRunSeesThePluginFileAsTheMenuRunDoes)
{
    struct GoingDebugger : CQkLuaDebug
    {
        void OnBreak(int) override { pendingCommand = kDbgGo; }
        bool Poll() override { return false; }
    } editor;
    editor.pendingCommand = kDbgGo;
    m_host.folders.insert(57, m_dir.filePath(QStringLiteral("userdata")));
    const QByteArray text = "--[[\n@type: report\n]]\n"
                            "error(qkGetContextInfo('CI_PLUGIN_NAME') .. '|' .. qkGetPluginDataFileName('CURRENT_USER')"
                            " .. '|' .. qkGetContextInfo('CI_REPORT_OPTIONS_FILE'), 0)\n";
    const QString file = WritePlugin(QStringLiteral("Tally"), text);
    const QString copy = m_dir.filePath(QStringLiteral("~qk1234.tmp"));
    ASSERT_TRUE(QFile::copy(file, copy));
    const QString folder = QFileInfo(file).absolutePath();
    const QString expected = QStringLiteral("Tally|") + m_dir.filePath(QStringLiteral("userdata/Tally.dat")) + u'|' +
                             folder + QStringLiteral("/Tally.qkr");
    QString fromMenu;
    QString fromEditor;
    int steps = 0;
    {
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        EXPECT_FALSE(ExecutePluginScript(&plugin, &g_pluginMarker, file, fromMenu, steps));
    }
    {
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        plugin.scriptPath = file;
        EXPECT_FALSE(ExecutePluginScript(&plugin, &g_pluginMarker, copy, fromEditor, steps, &editor));
    }
    EXPECT_EQ(fromMenu, expected);
    EXPECT_EQ(fromEditor, expected);
}

TEST_F(PluginFixture, AccentLossIsReportedAfterCompletion)
{
    // ANSI plugin (no byte-order mark) given a name it cannot hold.
    const QString path = WritePlugin(QStringLiteral("accent"), "qkSetConversionLossFlag(true)\n");
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, path);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Plugin has completed.\r\n"
                                                  "Plugin may have failed to handle accent characters correctly."));
}

// Catches a plugin without a memory limit: doubling a string again and again
// took 63 s and 1.5 GB before it failed. With the limit it fails at the first
// allocation past it, with Lua's own message.
TEST_F(PluginFixture, PluginPastItsMemoryLimitFailsAtOnce)
{
    SetPluginMemoryLimit(size_t(32) << 20);
    const QString path = WritePlugin(QStringLiteral("greedy"), "local s = 'x'\nfor i = 1, 27 do s = s .. s end\n");
    {
        CUtMessageScript messages;
        RunPlugin(&g_pluginMarker, path);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts()[0], QStringLiteral("not enough memory.  No changes have been made to data records."));
    }
    SetPluginMemoryLimit(0);
    EXPECT_EQ(PluginMemoryLimit(), kDefaultPluginMemoryLimit);
    // The state's memory is given back: a plugin within the limit runs.
    const QString modest = WritePlugin(QStringLiteral("modest"), "local s = 'x'\nfor i = 1, 16 do s = s .. s end\n");
    CUtMessageScript messages;
    RunPlugin(&g_pluginMarker, modest);
    EXPECT_EQ(messages.Count(), 0);
}

// Catches a Stop waiting for the instruction hook (every 1000 instructions)
// while the script spends its time in library calls: the allocator refuses
// the next allocation once a Stop is pending.
TEST_F(PluginFixture, StopIsMetAtTheNextAllocation)
{
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    lua_State *L = plugin.state;
    lua_register(L, "stopnow", [](lua_State *) -> int {
        RequestPluginStop();
        return 0;
    });
    ASSERT_EQ(luaL_loadstring(L, "stopnow()\nlocal s = string.rep('x', 100000)\nreached = true\n"), LUA_OK);
    EXPECT_NE(PluginProtectedCall(L, 0, 0), LUA_OK);
    lua_settop(L, 0);
    lua_getglobal(L, "reached");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(plugin.userCancelled);
    EXPECT_FALSE(IsPluginStopRequested());
}

} // namespace PluginTest
