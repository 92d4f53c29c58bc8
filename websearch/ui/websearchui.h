#pragma once

// The Web Search window's commands of the main menus: View > More
// Workspace Windows > Web Search Window, Internet > Open Web Search Window
// and Internet > Search the Internet (the search dialog, a tool window).

class CCommandRegistry;

void RegisterWebSearchUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): the Web Search button's drop-down; from RegisterWebSearchUi.
void RegisterWebSearchMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (a Web Search Window on an address), from RegisterWebSearchUi.
void RegisterWebSearchWindowService(CCommandRegistry &registry);
