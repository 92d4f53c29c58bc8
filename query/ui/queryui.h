#pragma once

// The Query Window's commands of the main menus: View > More Workspace
// Windows > Query Window, and View > Citations to Source Record (the source's
// citations as a result list in the window).

class CCommandRegistry;

void RegisterQueryUi(CCommandRegistry &registry);
