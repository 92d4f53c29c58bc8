#pragma once

// Sanitizer settings of a test program that loads Qt WebEngine
// (docs/sanitizers.md): include this header in exactly one source file of the
// program. They hold only for findings inside libraries that are not ours;
// every other test program runs with the defaults.
//
// Qt WebEngine's Chromium frees some of its own objects with a size other than
// the one they were made with: AddressSanitizer's new/delete size check stops
// the program inside the library when a web page is deleted. No suppression
// file can name that check, so it is off here.
//
// Chromium also keeps, until the process ends, objects of its own and of the
// libraries it starts (udev's device monitor, fontconfig); LeakSanitizer's
// stacks through them end inside those libraries, so the suppressions name
// the libraries. A leak of ours shows frames of this program and is not
// matched unless it was allocated through one of them.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libudev.so\n"
           "leak:libfontconfig.so\n";
}
#endif
