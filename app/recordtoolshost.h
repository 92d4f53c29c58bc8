#pragma once

// The application's side of the record tools (records/ui): Result Sets to
// the Query Window, named lists in the Records Window, the change broadcast.

class CQkApp;

// Registers the host of the record tools over the application (null: none).
void InstallRecordToolsHost(CQkApp *app);
