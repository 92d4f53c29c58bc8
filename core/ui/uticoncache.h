#pragma once

// The style's standard icons (message-box, dialog-button, arrow icons and the
// like), looked up once per run. On Linux the style asks the icon theme for
// each of them, and every request for an icon the theme does not hold probes
// the theme's folders again, file by file: a window set-up that makes a few
// hundred buttons and boxes (opening a large file) spent thousands of file
// look-ups on the same few names. Through the cache each standard icon is
// asked of the style once; the icon it keeps has found its files once and
// makes each size's picture from them.
//
// Thread safety: UI thread only.

class QApplication;
class QStyle;

// Wraps the application's style in the caching style (once; later calls do
// nothing) and trims the theme search path (UtTrimIconSearchPaths). main()
// calls it right after making the application object, before any icon is made.
void UtInstallIconCache(QApplication *app);

// The first look-up of a name costs more than the repeats: a theme folder
// without the theme's cache file (icon-theme.cache) is probed once for every
// folder the theme's index lists (649 for hicolor), twice per name with its
// shorter fallback names. The per-user data folder's icons/hicolor is such a
// folder: the desktop integration writes the program's own icons there, for
// the desktop, not for the program. When the per-user icons folder holds
// nothing but that hicolor folder and no cache file, it is left out of the
// program's theme search path (a user's own theme installed there keeps it
// in). True when the path was changed.
bool UtTrimIconSearchPaths();

// A caching style in front of `base`, which it takes over. For tests.
QStyle *UtMakeIconCacheStyle(QStyle *base);
