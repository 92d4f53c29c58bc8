// The script debugger's engine side: the line hook's stops (steps,
// breakpoints, modules loaded by require, stopping), the call stack and the
// variables of a paused script, the value texts of the variables pane, the
// captured output and the tidy error text.

#include "plugins_fixture.h"

#include "plugins/host/qkluadebug.h"

#include <QFile>

#include <lua.hpp>

#include <functional>

using namespace PluginTest;

namespace {

int g_owner = 0;

// A debugger that notes every stop and answers it from a list of commands
// (Go when the list is used up).
struct ScriptedDebugger : CQkLuaDebug
{
    void OnBreak(int line) override
    {
        stops.append(line);
        stacks.append(DbgFillCallStack(*this).join(u','));
        if (onBreak)
            onBreak(line);
        pendingCommand = commands.isEmpty() ? kDbgGo : commands.takeFirst();
    }
    bool Poll() override
    {
        ++polls;
        if (onPoll)
            onPoll();
        return breakRequested;
    }
    QList<int> stops;
    QStringList stacks;
    QList<int> commands;
    int polls = 0;
    std::function<void(int)> onBreak;
    std::function<void()> onPoll;
};

// 0-based lines as the gutter counts them.
const QByteArray kSteps = "local a = 1\n"            // 0
                          "local function f(x)\n"    // 1
                          "  local y = x * 2\n"      // 2
                          "  return y\n"             // 3
                          "end\n"                    // 4
                          "local b = f(a)\n"         // 5
                          "local c = b + 1\n";       // 6

class LuaDebugTest : public PluginFixture
{
protected:
    bool Run(ScriptedDebugger &debug, const QString &path, int startCommand, QString *error = nullptr,
             CQkPlugin *useState = nullptr)
    {
        CQkPlugin own;
        CQkPlugin &plugin = useState ? *useState : own;
        if (!plugin.state)
            EXPECT_TRUE(plugin.InitLuaState());
        debug.ResetDebugState(true);
        debug.pendingCommand = startCommand;
        QString text;
        int steps = 0;
        const bool ok = ExecutePluginScript(&plugin, &g_owner, path, text, steps, static_cast<CQkLuaDebug *>(&debug));
        debug.running = false;
        if (error)
            *error = text;
        return ok;
    }
};

} // namespace

TEST_F(LuaDebugTest, StepIntoFromIdleStopsAtTheFirstLine)
{
    ScriptedDebugger debug;
    debug.commands = {kDbgGo};
    EXPECT_TRUE(Run(debug, WritePlugin(QStringLiteral("steps"), kSteps), kDbgStepInto));
    EXPECT_EQ(debug.stops, QList<int>({0}));
    EXPECT_EQ(debug.stacks.value(0), QStringLiteral("main"));
}

TEST_F(LuaDebugTest, StepsOverIntoAndOutOfAFunction)
{
    struct Case
    {
        const char *what;
        QList<int> commands;   // after the breakpoint at line 5
        QList<int> stops;
    };
    const Case cases[] = {
        {"over", {kDbgStepOver}, {5, 6}},
        {"into then out", {kDbgStepInto, kDbgStepOut}, {5, 2, 6}},
        {"into, over, over", {kDbgStepInto, kDbgStepOver, kDbgStepOver}, {5, 2, 3, 6}},
    };
    const QString path = WritePlugin(QStringLiteral("steps"), kSteps);
    for (const Case &c : cases) {
        ScriptedDebugger debug;
        debug.breakpoints = {5};
        debug.commands = c.commands;
        EXPECT_TRUE(Run(debug, path, kDbgGo)) << c.what;
        EXPECT_EQ(debug.stops, c.stops) << c.what;
    }
}

TEST_F(LuaDebugTest, PausedScriptShowsItsStackAndVariables)
{
    ScriptedDebugger debug;
    debug.breakpoints = {3};
    QList<ScriptVariableRow> locals;
    QList<ScriptVariableRow> outer;
    debug.onBreak = [&](int) {
        locals = DbgListLocals(debug, 0);
        outer = DbgListLocals(debug, 1);
    };
    EXPECT_TRUE(Run(debug, WritePlugin(QStringLiteral("steps"), kSteps), kDbgGo));
    ASSERT_EQ(debug.stops, QList<int>({3}));
    EXPECT_EQ(debug.stacks.value(0), QStringLiteral("f,main"));
    QStringList names;
    for (const ScriptVariableRow &row : locals)
        names << row.name + u'=' + row.value + u'/' + row.scope;
    EXPECT_EQ(names, QStringList({QStringLiteral("x=1/local"), QStringLiteral("y=2/local")}));
    QStringList outerNames;
    for (const ScriptVariableRow &row : outer)
        outerNames << row.name;
    EXPECT_TRUE(outerNames.contains(QStringLiteral("a"))) << outerNames.join(u',').toStdString();
    EXPECT_TRUE(outerNames.contains(QStringLiteral("f"))) << outerNames.join(u',').toStdString();
}

TEST_F(LuaDebugTest, BreakpointInsideARequiredModuleIsNeverHit)
{
    QFile module(m_host.folders.value(35) + QStringLiteral("/dbgmod.lua"));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.write("local M = {}\n"        // 0
                 "function M.f()\n"      // 1
                 "  return 5\n"          // 2
                 "end\n"                 // 3
                 "return M\n");          // 4
    module.close();
    const QString path = WritePlugin(QStringLiteral("usesmod"), "local m = require('dbgmod')\n"   // 0
                                                                "\n"                               // 1
                                                                "\n"                               // 2
                                                                "local x = m.f()\n"                // 3
                                                                "local y = x\n");                  // 4
    ScriptedDebugger debug;
    debug.breakpoints = {2};
    QString error;
    EXPECT_TRUE(Run(debug, path, kDbgGo, &error)) << error.toStdString();
    EXPECT_TRUE(debug.stops.isEmpty());

    // Stepping into the module's function runs it through: the next stop is
    // the script's next line.
    ScriptedDebugger stepping;
    stepping.breakpoints = {3};
    stepping.commands = {kDbgStepInto};
    EXPECT_TRUE(Run(stepping, path, kDbgGo, &error)) << error.toStdString();
    EXPECT_EQ(stepping.stops, QList<int>({3, 4}));
}

TEST_F(LuaDebugTest, StopDebuggingEndsTheRunAsCancelled)
{
    ScriptedDebugger debug;
    debug.commands = {kDbgStop};
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    QString error;
    EXPECT_FALSE(Run(debug, WritePlugin(QStringLiteral("steps"), kSteps), kDbgStepInto, &error, &plugin));
    EXPECT_TRUE(error.contains(QLatin1String(kUserStoppedDebugging))) << error.toStdString();
    EXPECT_TRUE(debug.stoppedByUser);
    EXPECT_EQ(debug.stops, QList<int>({0}));
    EXPECT_EQ(ActiveScriptDebugger(), nullptr);
}

TEST_F(LuaDebugTest, EndlessLoopIsStoppedAndABreakIsHonoured)
{
    const QString path = WritePlugin(QStringLiteral("loop"), "local n = 0\nwhile true do\n  n = n + 1\nend\n");
    // A break request made while the script runs stops it at its next line.
    ScriptedDebugger debug;
    debug.onPoll = [&debug] {
        if (debug.polls == 1000)
            debug.breakRequested = true;
    };
    debug.commands = {kDbgStop};
    QString error;
    EXPECT_FALSE(Run(debug, path, kDbgGo, &error));
    ASSERT_EQ(debug.stops.size(), 1);
    EXPECT_GE(debug.stops.at(0), 1);
    EXPECT_FALSE(debug.breakRequested);

    // The program-wide stop request ends it too, without a pause.
    ScriptedDebugger running;
    running.onPoll = [&running] {
        if (running.polls == 1000)
            RequestPluginStop();
    };
    EXPECT_FALSE(Run(running, path, kDbgGo, &error));
    EXPECT_TRUE(running.stops.isEmpty());
    EXPECT_TRUE(running.stoppedByUser);
}

TEST_F(LuaDebugTest, PrintedOutputGoesToTheCaptureFile)
{
    ASSERT_TRUE(EnsureScriptCaptureFile());
    QFile::resize(ScriptCaptureFile(), 0);
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    ASSERT_TRUE(RedirectScriptOutput(plugin.state));
    ScriptedDebugger debug;
    QString error;
    EXPECT_TRUE(Run(debug,
                    WritePlugin(QStringLiteral("prints"), "print('hello', 3)\nio.write('a', 'b', '\\n')\n"
                                                          "io.stdout:write('c\\n')\n"),
                    kDbgGo, &error, &plugin))
        << error.toStdString();
    QFile file(ScriptCaptureFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hello\t3\nab\nc\n"));
}

TEST_F(LuaDebugTest, ValueTexts)
{
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    lua_State *L = plugin.state;
    ASSERT_EQ(luaL_dostring(L, "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                               "return {10, 20, 30}, {}, {a = 1}, {1, 2, x = 3}, 2.5, 2, 5000000000, 'hi', nil, true,"
                               " print, p, qkNewItemPtr(), 2^53"),
              LUA_OK)
        << lua_tostring(L, -1);
    struct Case
    {
        int index;
        const char *value;
        const char *key;
        const char *object;
    };
    const Case cases[] = {
        {1, "(table #3)", "(table #3)", ""},
        {2, "(table .0)", "(table .0)", ""},
        {3, "(table .1)", "(table .1)", ""},
        {4, "(table #2, .3)", "(table #2, .3)", ""},
        {5, "2.5", "[2.5]", ""},
        {6, "2", "[2]", ""},
        {7, "5000000000", "[5000000000]", ""},
        {8, "\"hi\"", "hi", ""},
        {9, "(nil)", "(nil)", ""},
        {10, "true", "true", ""},
        {11, "(function)", "(function)", ""},
        {13, "(null)", "(null)", "item"},
        {14, "9007199254740992", "[9007199254740992]", ""},
    };
    for (const Case &c : cases) {
        QString text;
        QString key;
        QString object;
        ASSERT_TRUE(FormatScriptValue(L, c.index, 511, false, &text, &object)) << c.index;
        ASSERT_TRUE(FormatScriptValue(L, c.index, 511, true, &key)) << c.index;
        EXPECT_EQ(text, QLatin1String(c.value)) << c.index;
        EXPECT_EQ(key, QLatin1String(c.key)) << c.index;
        EXPECT_EQ(object, QLatin1String(c.object)) << c.index;
    }
    QString item;
    QString object;
    int type = 0;
    ASSERT_TRUE(FormatScriptValue(L, 12, 511, false, &item, &object, &type));
    EXPECT_TRUE(item.startsWith(QStringLiteral("Individual: "))) << item.toStdString();
    EXPECT_EQ(object, QStringLiteral("item"));
    EXPECT_EQ(type, LUA_TUSERDATA + 16);

    // The masks: a type whose bit is off is not listed.
    QString text;
    EXPECT_FALSE(FormatScriptValue(L, 1, kDbgDefaultGlobalMask, false, &text));   // a table
    EXPECT_FALSE(FormatScriptValue(L, 11, kDbgDefaultGlobalMask, false, &text));  // a function
    EXPECT_TRUE(FormatScriptValue(L, 12, kDbgDefaultGlobalMask, false, &text));   // userdata
    EXPECT_FALSE(FormatScriptValue(L, 12, kDbgTypeNil, false, &text));
}

TEST_F(LuaDebugTest, TreeTextMarksATableThatHoldsItselfAndStopsAtTheDepth)
{
    CQkPlugin plugin;
    ASSERT_TRUE(plugin.InitLuaState());
    lua_State *L = plugin.state;
    ASSERT_EQ(luaL_dostring(L, "local t = {10, 'x'}; t.self = t; return t"), LUA_OK);
    QString out;
    FormatScriptValueTree(L, -1, QStringLiteral("t"), 10, &out);
    const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("t => (table #2, .3)"));
    EXPECT_TRUE(lines.contains(QStringLiteral("\t[1] => 10")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\t[2] => \"x\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\tself => (table #2, .3) (see previous)")));

    // Twelve nested tables are expanded ten levels deep.
    ASSERT_EQ(luaL_dostring(L, "local t = {}; local c = t; for i = 1, 12 do c[1] = {}; c = c[1] end; return t"), LUA_OK);
    QString deep;
    FormatScriptValueTree(L, -1, QStringLiteral("d"), 10, &deep);
    EXPECT_EQ(deep.count(QStringLiteral("\r\n")), 11) << deep.toStdString();
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST(LuaDebugErrors, TidyTextSelectsTheScriptLine)
{
    struct Case
    {
        const char *error;
        const char *text;
        int line;
    };
    const QString path = QStringLiteral("/tmp/~qkAb12.tmp");
    const Case cases[] = {
        {"[string \"/tmp/~qkAb12.tmp\"]:3: attempt to call a nil value", "Line 3: attempt to call a nil value", 3},
        {"/tmp/~qkAb12.tmp:12: oops", "Line 12: oops", 12},
        {"[string \"/tmp/~qk...\"]:7: shortened", "Line 7: shortened", 7},
        // An error inside a module names the module: no line of the script.
        {"[string \"/other/mod.lua\"]:4: in module", "[string \"/other/mod.lua\"]:4: in module", 0},
        {"User stopped debugging", "User stopped debugging", 0},
    };
    for (const Case &c : cases) {
        int line = -1;
        EXPECT_EQ(TidyScriptError(QLatin1String(c.error), path, &line), QLatin1String(c.text)) << c.error;
        EXPECT_EQ(line, c.line) << c.error;
    }
}
