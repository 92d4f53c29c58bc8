#pragma once

// Key codes that the kit's sinks receive: the Windows virtual-key numbers,
// because owners compare them with stored values and with each other
// (Delete, Insert, F2, letters with Ctrl). Qt key events are translated once,
// here.

enum : int {
    kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
    kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
    kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
    kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70,
};

// The virtual-key code of a Qt key (letters and digits map to their upper-case
// character, F1..F24 to 0x70..), 0 for keys without one.
int UtVirtualKeyFromQt(int qtKey);
