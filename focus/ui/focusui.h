#pragma once

// The Focus Window's commands of the main menus: View > Display in Focus
// Window (the current person) and Edit > File Root > Go To File Root (the
// file root, its window maximised).

class CCommandRegistry;

void RegisterFocusUi(CCommandRegistry &registry);
// The service of the window's kind (the Focus Window opened or on a person), from RegisterFocusUi.
void RegisterFocusWindowService(CCommandRegistry &registry);
