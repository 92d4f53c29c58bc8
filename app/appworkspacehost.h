#pragma once

// The application's side of CWorkspaceHost (workspace/workspacehost.h): the
// workspace windows' calls into the shell, answered by CQkApp and its main
// frame. CQkApp installs it while it lives.

class CQkApp;

// Installs the host for the application (null: removes it).
void InstallWorkspaceHost(CQkApp *app);
