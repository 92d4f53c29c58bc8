// Plugins over the large tree (bench/bigtree.h, 100,000 individuals): a
// script reading every individual's name and birth date with qkGetItemText,
// and a script setting 10,000 values in one run (one undo step).
// Targets: the reading run under 2 s; the 10,000 settings under 1 s.

#include "bigtree.h"

#include "plugins/api/scriptapi.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkluadebug.h"
#include "plugins/host/qkplugin.h"

#include <QFile>
#include <QTemporaryDir>

#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

namespace {

const char kReadScript[] = "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI'); local n = 0\n"
                           "while p:IsNotNull() do\n"
                           "  local name = qkGetItemText(p, '%INDI.NAME%')\n"
                           "  local born = qkGetItemText(p, '~BIRT.DATE')\n"
                           "  if #name > 0 or #born > 0 then n = n + 1 end\n"
                           "  p:MoveNext()\n"
                           "end\n"
                           "return n\n";

const char kSetScript[] = "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                          "for i = 1, 10000 do\n"
                          "  local name = qkGetItemPtr(p, '~NAME')\n"
                          "  qkSetValueAsText(name, qkGetValueAsText(name))\n"
                          "  p:MoveNext()\n"
                          "end\n";

bool RunScript(CQkPlugin &plugin, const char *chunk)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    const bool ok = luaL_loadstring(L, chunk) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK;
    lua_settop(L, 0);
    return ok;
}

void BM_ReadNamesAndBirthDates(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    for (auto _ : state) {
        CQkPlugin plugin;
        plugin.InitLuaState();
        plugin.encoding = CQkPlugin::kUtf8;
        if (!RunScript(plugin, kReadScript))
            state.SkipWithError("script failed");
    }
    state.counters["individuals"] = CDataNode::GetRecordCount(0);
}
BENCHMARK(BM_ReadNamesAndBirthDates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetTenThousandValuesInOneStep(benchmark::State &state)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    CUndoLog::Reset();
    for (auto _ : state) {
        CQkPlugin plugin;
        plugin.InitLuaState();
        plugin.readOnly = false;
        plugin.encoding = CQkPlugin::kUtf8;
        ResetScriptEditCount();
        const quint32 mark = CUndoLog::GetStepCounter();
        if (!RunScript(plugin, kSetScript))
            state.SkipWithError("script failed");
        CUndoLog::EndStep();
        ResetScriptEditCount();
        state.counters["undo_steps"] = CUndoLog::StepsSince(mark);
        state.PauseTiming();
        CUndoLog::Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetTenThousandValuesInOneStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// A loop of 1,000,000 line events, run as the Tools menu runs it (the stop
// hook) and under the editor's debugger without breakpoints (the debug hook
// on every call, return and line). Target: the debugged run at most 10 times
// the plain one.
const char kLineLoop[] = "local n = 0\n"
                         "for i = 1, 1000000 do\n"
                         "  n = n + 1\n"
                         "end\n";

struct BenchDebugger : CQkLuaDebug
{
    void OnBreak(int) override { pendingCommand = kDbgGo; }
    bool Poll() override { return breakRequested; }
};

void LineLoop(benchmark::State &state, bool debugged)
{
    if (!BenchTree::LoadBigTree()) {
        state.SkipWithError("no big tree (see bench/bigtree.h)");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.qk_lua"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kLineLoop) < 0) {
        state.SkipWithError("no script file");
        return;
    }
    file.close();
    static int owner = 0;
    for (auto _ : state) {
        CQkPlugin plugin;
        plugin.InitLuaState();
        BenchDebugger debugger;
        debugger.ResetDebugState(true);
        debugger.pendingCommand = kDbgGo;
        QString error;
        int steps = 0;
        if (!ExecutePluginScript(&plugin, &owner, path, error, steps,
                                 debugged ? static_cast<CQkLuaDebug *>(&debugger) : nullptr))
            state.SkipWithError("script failed");
    }
}
void BM_LineLoopPlain(benchmark::State &state) { LineLoop(state, false); }
void BM_LineLoopDebugged(benchmark::State &state) { LineLoop(state, true); }
BENCHMARK(BM_LineLoopPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LineLoopDebugged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The program's data (schema, fact types) of this build unless told otherwise.
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
