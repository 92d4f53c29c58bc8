#pragma once

// The Property Box's commands of the main menus: View > Properties, which
// opens the box on what the active window has selected, and File >
// Import/Export > Export > Property Box Tab..., which leads to the Customize
// Property Box dialog where tabs are exported.

class CCommandRegistry;
class QWidget;

// The Export command: the question, then the dialog; true after its OK.
bool RunExportPropertyBoxTab(QWidget *parent);

void RegisterPropBoxUi(CCommandRegistry &registry);
