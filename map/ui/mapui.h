#pragma once

// The Map Window's commands of the main menus: View > More Workspace
// Windows > Map Window.

class CCommandRegistry;

void RegisterMapUi(CCommandRegistry &registry);
