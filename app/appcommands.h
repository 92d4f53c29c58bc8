#pragma once

// The main menu as data: every application command with its place in the
// menus, and the registration of the commands' handlers: the shell's own, one
// function per menu (File, Edit, View, Add, Tools, Window, Help and
// the tool-bar buttons), then every feature's (app/appfeatures.cpp, the
// project commands among them) through the frame's CAppCommandRegistry. The main frame builds its menu bar from the rows in
// order.
//
// A command whose window or dialog is not part of the program yet is
// registered disabled, its update handler giving the reason (row.reason),
// so no menu item looks enabled and then does nothing.

#include <vector>

class CCommandTable;
class CMainFrame;
class CQkApp;
class CRecordNode;

struct AppMenuRow
{
    enum Kind : int { Command = 0, Separator = 1, Dynamic = 2, RecentFiles = 3 };
    int kind = Command;
    int id = 0;                 // command id; the first id of a dynamic submenu
    const char *path = "";      // menu path, levels separated by '|' ("&File|&Import/Export|&Import")
    const char *text = "";      // item text (tab and short-cut text included)
    const char *reason = nullptr; // what is missing when the command cannot run yet
};

// Every row of the main menu (document menu), top-level menus in order, and
// the commands that sit on tool bars or short-cuts only (empty path).
const std::vector<AppMenuRow> &AppMenuRows();

// Makes the table's registry (CAppCommandRegistry::Of) and registers the
// handlers of every row's command (and the tool-bar and short-cut commands)
// through it. Without an application only the rows' disabled entries are made.
void RegisterAppCommands(CMainFrame *frame, CQkApp *app, CCommandTable *table);

// Add > Source/Citation > Create Generic Source Record / Prepare Citation: a
// new Source record, made the prepared citation's source, shown in the
// Citation Window. Asks first (and switches automatic citing off) while
// automatic citations are on. The new source, or null when refused.
CRecordNode *AddGenericSourceAndPrepareCitation(CQkApp *app);

// The text shown for an unavailable command's reason.
const char *AppUnavailablePrefix();

#include <QString>

// Moves an old package settings file from the project's Settings folder
// into a folder of its own under the packages folder (asking first); false
// when the user cancelled.
bool ConvertOldPackageSettings(CQkApp *app, const QString &packagesFolder, const QString &oldFileName,
                               const QString &displayName);
