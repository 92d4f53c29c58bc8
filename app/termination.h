#pragma once

// Ending the program on SIGTERM (a log-out, a system shutdown, "kill"): the
// signal is not taken for a crash. The handler only wakes the event loop
// (through a socket pair); there the pending edits are committed, what the
// auto-save would save is saved (the open file with a name, when it is
// modified and auto-save is on), and the program leaves its event loop as
// after a normal close, so the next start asks nothing about recovery.

#include <functional>

// Installs the handler (once per process; later calls do nothing).
void InstallTerminationHandler();

// What ends the event loop after the save (QCoreApplication::exit by
// default); tests replace it. An empty function restores the default.
void SetTerminationQuit(std::function<void()> quit);
