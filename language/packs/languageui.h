#pragma once

// The language packs' commands of the main menus: File > Import/Export >
// Language Pack, both opening the Language Packs window once a window
// library registers it (until then they are disabled and their tips say
// what is missing). They need only the registry's header, so the language
// library registers them without the widgets.

class CCommandRegistry;

void RegisterLanguageUi(CCommandRegistry &registry);
