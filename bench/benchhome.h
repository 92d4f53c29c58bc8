#pragma once

// Every benchmark runs with a user folder of its own: when LINDOREL_HOME is
// not set, benchhome.cpp (linked into each benchmark) points LINDOREL_HOME and
// the XDG folders at a fresh private folder under the temporary folder before
// main starts, and removes it when the process ends. A benchmark thus never
// writes the user's real data folder (load reports, preferences, caches).
// It also sets the heap as the program's main does (UtTuneHeap), so that the
// figures are the program's.

namespace BenchHome {

// The private folder made for this run; empty when LINDOREL_HOME was set
// already (the caller chose the folder) or none could be made.
const char *Folder();

// Removes the private folder; for the benchmarks that end with std::_Exit
// (no static destructors run).
void Remove();

// Remove, then std::_Exit(status).
[[noreturn]] void Exit(int status);

} // namespace BenchHome
