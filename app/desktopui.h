#pragma once

// The shell's desktop commands: File > Print Preview and File >
// Backup/Restore > Backup Options.

class CAppCommandRegistry;

void RegisterDesktopUi(CAppCommandRegistry &registry);

// The custom report and diagram menus' "Delete Custom Report..." and
// "Delete Custom Diagram...": the list of the user's custom types of that
// kind, whose selected files are deleted (records/ui/filelistdlgs.h).
class CAppCommandRegistry;

void RegisterCustomItemCommands(CAppCommandRegistry &registry);
