#pragma once

// The rich-text commands of the main menus: Tools > Manage Autotext... and
// File > Import/Export > Import and Export > Autotext..., which all open the
// autotext manager (its Import... and Export... buttons do the work).

class CCommandRegistry;

void RegisterRichTextUi(CCommandRegistry &registry);
