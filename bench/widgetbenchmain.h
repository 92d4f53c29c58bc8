#pragma once

// The main() of the widget benchmarks: a QApplication (offscreen unless a
// platform is set, or, for Screen::DisplayIfAny, a display is there to draw
// on) around the benchmark runner.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace WidgetBench {

enum class Screen
{
    Offscreen,      // offscreen unless QT_QPA_PLATFORM says otherwise
    DisplayIfAny,   // the display when DISPLAY is set, else offscreen
};

// beforeExit runs after the benchmarks while the application object still
// lives: the place to destroy widgets a benchmark kept for its whole run.
inline int Main(int argc, char **argv, Screen screen = Screen::Offscreen,
                const std::function<void()> &beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && (screen == Screen::Offscreen || qEnvironmentVariableIsEmpty("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace WidgetBench
