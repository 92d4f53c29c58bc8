#pragma once

// The Media Window's commands of the main menus: View > More Workspace
// Windows > Media Window.

class CCommandRegistry;

void RegisterMediaUi(CCommandRegistry &registry);
