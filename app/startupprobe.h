#pragma once

// Start-up measurement. With LINDOREL_STARTUP_PROBE set in the environment the
// program writes one line to standard error the first time its event loop has
// nothing left to do once the user's first window is up: the Project Window
// (a start with nothing to open), or the main window once start-up has ended
// (a start that opened a file or project). The line gives the window, the
// process's CPU time so far (user and system, the dynamic loader's work
// included) and its memory (resident now and at its peak):
//
//   lindorel-startup window=project cpu-user=0.21 cpu-sys=0.05 rss-kb=51234 hwm-kb=51234 title=...
//
// With the value "exit" the process then ends at once (no shut-down work, so
// a benchmark can start it again and again from the same copied user folder);
// any other value lets the program run on. With LINDOREL_STARTUP_ANSWER set
// too, the program's questions are answered at once as a user who wants the
// file and nothing else (No to Yes/No, OK to notices), each written as
//   lindorel-question <text>
// (a standalone GEDCOM file's notice would otherwise hold the start). Without
// the variable nothing is installed. bench/startup_bench.py drives it. UI thread only.

#include <QString>

namespace StartupProbe {

// main(): after the Qt application exists, before start-up. Does nothing
// unless the environment asks for the probe.
void Install();
// main(): start-up has ended (the main window is up, a file may be open).
void StartupEnded();

// A point on the start-up's timeline. With LINDOREL_STARTUP_TIMELINE set in
// the environment (and only then) writes
//   lindorel-mark t=<CLOCK_MONOTONIC seconds> cpu=<user+sys s> rss-kb=... what
// to standard error; bench/startup_bench.py --timeline takes the time from
// the process's start. Any thread; costs one test of a flag when not asked for.
void Mark(const char *what);

// The report line for a window (exposed for the tests).
QString ReportLine(const QString &window, const QString &title);

} // namespace StartupProbe
