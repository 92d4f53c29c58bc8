#pragma once

// The record model's dialogs reached from the menus: Tools > Fact Types.

class CCommandRegistry;

void RegisterModelUi(CCommandRegistry &registry);
