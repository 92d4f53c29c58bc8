#pragma once

// The main() of the widget benchmarks: a QApplication (offscreen unless a
// platform is set, or, for Screen::DisplayIfAny, a display is there to draw
// on) around the benchmark runner.

#include <QApplication>
#include <benchmark/benchmark.h>

namespace WidgetBench {

enum class Screen
{
    Offscreen,      // offscreen unless QT_QPA_PLATFORM says otherwise
    DisplayIfAny,   // the display when DISPLAY is set, else offscreen
};

inline int Main(int argc, char **argv, Screen screen = Screen::Offscreen)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && (screen == Screen::Offscreen || qEnvironmentVariableIsEmpty("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace WidgetBench
