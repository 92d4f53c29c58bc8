#pragma once

// The Media Window's commands of the main menus: View > More Workspace
// Windows > Media Window, Add > Document..., Pictures..., Other Media...,
// Paste Copied Picture and View Media (media/ui/mediacommands.h).

class CCommandRegistry;

void RegisterMediaUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): the Media drop-down; from RegisterMediaUi.
void RegisterMediaMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (a Media Window, on a record's items), from RegisterMediaUi.
void RegisterMediaWindowService(CCommandRegistry &registry);
