#pragma once

// The application's side of the Preferences dialog: the sink through which
// the preference pages reach the application, and the command that opens the
// dialog at a page.

class CQkApp;
class QWidget;

// Registers (app non-null) or removes the preference pages' application sink.
void RegisterAppPrefsUi(CQkApp *app);
// Runs the Preferences dialog at the page with that open-at number; restarts
// the auto-save timer afterwards.
void RunPreferencesDialog(CQkApp *app, QWidget *parent, int page);
