// The plugin editor opening a 20,000-line plugin with line numbers shown and
// painting it once. Target: under 300 ms.

#include "plugins/ui/plugineditorwnd.h"

#include "prefs/prefvalues.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_OpenTwentyThousandLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.qk_lua"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no plugin file");
        return;
    }
    for (int i = 0; i < 20000; ++i)
        file.write(QStringLiteral("local value%1 = qkGetItemText(p, '~NAME') .. ' %1'\n").arg(i).toUtf8());
    file.close();
    Prefs::pluginEditorLineNos = true;
    for (auto _ : state) {
        CPluginEditorWnd *editor = OpenPluginEditor(path);
        if (!editor) {
            state.SkipWithError("not opened");
            return;
        }
        editor->grab();   // paints the code and the gutter's numbers once
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTwentyThousandLines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
