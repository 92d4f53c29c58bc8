#pragma once

// The Diagram Window's commands of the main menus: View > More Workspace
// Windows > Diagram Window, the standard diagrams of the main tool bar and
// View > Charts (Ancestors, Descendants, both, All Relatives, Blank Diagram),
// and saving the diagram's pages as a PDF file (the window takes it while it
// is active).

class CCommandRegistry;

void RegisterDiagramUi(CCommandRegistry &registry);
