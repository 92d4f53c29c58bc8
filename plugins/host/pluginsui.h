#pragma once

// The plugins' command of the main menus: Tools > Plugins, which opens the
// Plugins window once a window library registers it (until then the command
// is disabled and its tip says what is missing). The command needs only the
// registry's header, so the plugin host registers it without the widgets.

class CCommandRegistry;

void RegisterPluginsUi(CCommandRegistry &registry);
