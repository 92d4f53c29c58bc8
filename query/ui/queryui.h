#pragma once

// The Query Window's commands of the main menus: View > More Workspace
// Windows > Query Window.

class CCommandRegistry;

void RegisterQueryUi(CCommandRegistry &registry);
