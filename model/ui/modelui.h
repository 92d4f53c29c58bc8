#pragma once

// The record model's dialogs reached from the menus: Tools > Fact Types, and
// Tools > How Related (a tool window; disabled until one is registered).

class CCommandRegistry;

void RegisterModelUi(CCommandRegistry &registry);
