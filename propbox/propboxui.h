#pragma once

// The Property Box's command of the main menus: View > Properties, which
// opens the box on what the active window has selected.

class CCommandRegistry;

void RegisterPropBoxUi(CCommandRegistry &registry);
