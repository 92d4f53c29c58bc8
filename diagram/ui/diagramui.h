#pragma once

// The Diagram Window's commands of the main menus: View > More Workspace
// Windows > Diagram Window, the standard diagrams of the main tool bar and
// View > Charts (Ancestors, Descendants, both, All Relatives, Blank Diagram),
// saving the diagram's pages as a PDF file (the window takes it while it
// is active), and Add > Into a Diagram (a new person or couple, each in a new
// diagram; also on the tool bar).

class CCommandRegistry;

void RegisterDiagramUi(CCommandRegistry &registry);
