#pragma once

// The project commands of the main menus: the Project Window, file
// statistics and the search for uncategorised data, external file links,
// backups and their restoring, snapshots, and the export and import of
// definition files.

class CCommandRegistry;
class CProjectHost;

// host: the application (never null once the main window has its commands).
void RegisterProjectsUi(CCommandRegistry &registry, CProjectHost *host);
