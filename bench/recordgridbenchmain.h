#pragma once

// The main() of the record-grid benchmarks: an offscreen application with the
// build's data folder and the record window's built-in options (not the
// user's); the tree is left to the system at the end.

#include "recordlists/ui/recordwindowoptions.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RecordGridBenchMain(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QApplication app(argc, argv);
    RecordWindowOptions().loaded = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
