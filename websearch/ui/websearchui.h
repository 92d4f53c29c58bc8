#pragma once

// The Web Search window's commands of the main menus: View > More
// Workspace Windows > Web Search Window, Internet > Open Web Search Window
// and Internet > Search the Internet (the search dialog, a tool window).

class CCommandRegistry;

void RegisterWebSearchUi(CCommandRegistry &registry);
