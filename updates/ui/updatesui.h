#pragma once

// The update check's command of the main menus: Help > Check for Updates.

class CCommandRegistry;
class CUpdateHost;

// host: the application (never null once the main window has its commands).
void RegisterUpdatesUi(CCommandRegistry &registry, CUpdateHost *host);
