#pragma once

// The Diagram Window's commands of the main menus: View > More Workspace
// Windows > Diagram Window, View > Charts > Blank Diagram, and saving the
// diagram's pages as a PDF file (the window takes it while it is active).

class CCommandRegistry;

void RegisterDiagramUi(CCommandRegistry &registry);
