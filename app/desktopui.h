#pragma once

// The shell's desktop commands: File > Print Preview and File >
// Backup/Restore > Backup Options.

class CAppCommandRegistry;

void RegisterDesktopUi(CAppCommandRegistry &registry);
