#pragma once

// The Map Window's commands of the main menus: View > More Workspace
// Windows > Map Window.

class CCommandRegistry;

void RegisterMapUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): the Map button's drop-down; from RegisterMapUi.
void RegisterMapMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (a Map Window on the markers of a mode), from RegisterMapUi.
void RegisterMapWindowService(CCommandRegistry &registry);
