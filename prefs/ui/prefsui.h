#pragma once

// The Preferences' commands of the main menus: Tools > Preferences, the
// Records Window's options and Internet > Internet Data Matches, each
// opening the dialog at its page.

class CCommandRegistry;

void RegisterPrefsUi(CCommandRegistry &registry);
