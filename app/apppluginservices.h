#pragma once

// Wiring of the plugin host, the language engine and the import dispatch to
// the application: their host sinks (folders, main windows, result sets, help),
// the language packs' script factory, the report languages, the plugin-run
// window with its Stop button, and the commit broadcast that drops deleted
// records from live script objects.

class CQkApp;
class QWidget;

void RegisterAppPluginServices(CQkApp *app);
// At exit: ends the current language engine, frees the installed-plugin list
// and removes the registrations.
void UnregisterAppPluginServices();
