#pragma once

// The Query Window's commands of the main menus: View > More Workspace
// Windows > Query Window, View > Citations to Source Record (the source's
// citations as a result list in the window), and under View > Query: All
// Custom Queries (run, view or delete them) and New Custom Query (made, then
// shown in a Query Window).

#include <QString>

class QWidget;

#include <functional>

class CCommandRegistry;

void RegisterQueryUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): View > Query and the Query button's drop-down; from RegisterQueryUi.
void RegisterQueryMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (a Query Window on a query or on a source's citations), from RegisterQueryUi.
void RegisterQueryWindowService(CCommandRegistry &registry);

// How the query commands open a query in a Query Window (run: after asking
// for its values); set by the application. Without one nothing opens.
void OpenQueryInWindow(const QString &name, bool custom, bool run);

// The questions and warnings of saving and deleting query files go to
// message boxes (the query library asks through them).
void InstallQueryDialogServices();

// All Custom Queries: the list; Run or View opens the chosen query.
void ShowCustomQueryList(QWidget *parent);
// New Custom Query: the dialog; the new query opens in a Query Window.
void NewCustomQueryFromMenu(QWidget *parent);

// File > Split Tree Helper: the dialog, which does its work itself.
void ShowSplitTreeHelper(QWidget *parent);
