#pragma once

// The Web Search window's commands of the main menus: View > More
// Workspace Windows > Web Search Window and Internet > Open Web Search Window.

class CCommandRegistry;

void RegisterWebSearchUi(CCommandRegistry &registry);
