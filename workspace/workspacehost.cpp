#include "workspace/workspacehost.h"

namespace {
CWorkspaceHost *g_host = nullptr;   // not owned
}

CWorkspaceHost *WorkspaceHost()
{
    return g_host;
}

void SetWorkspaceHost(CWorkspaceHost *host)
{
    g_host = host;
}
