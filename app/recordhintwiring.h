#pragma once

// The record-hint client's link to the application: the host the client asks
// (project, Cache folder, user id, broadcast, log) and the handling of its
// three messages (results applied: the Focus Windows repaint; a request
// refused as unauthorised: the service status is checked again; a service
// stopped: a notification). Registered by CQkApp::InitInstance once the main
// frame exists, taken down by ExitInstance after the workers were stopped.

class CQkApp;
class QObject;

void RegisterAppRecordHints(CQkApp *app, QObject *mainFrame);
// Stops the workers, shuts the client down and removes the host.
void UnregisterAppRecordHints();

// The record-hint work flag: a Focus Window has entries to acquire. The idle
// work then asks the Focus Windows, one entry per idle pass, and clears the
// flag when none has more (or record hints are off).
void SetAppRecordHintWork(CQkApp *app);
bool IsAppRecordHintWorkSet();
bool AppDoRecordHintWork(CQkApp *app);
