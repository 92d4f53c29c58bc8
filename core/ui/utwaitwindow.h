#pragma once

// The window of a long network wait (core/utnetwait.h): a marquee bar, the
// wait's text and Cancel, shown as the progress window over every other
// top-level window (which are disabled while it is up). The message service
// registers it at start-up (UtInitMessageService) and removes it at shut-down.
//
// UI thread only.

// Registers or removes the wait window as the core's wait sink.
void UtInitWaitWindow();
void UtShutdownWaitWindow();
