#include "recordlists/ui/configcolshook.h"

namespace {
ConfigureColumnsRunner g_configureColumnsRunner = nullptr;
}

void SetConfigureColumnsRunner(ConfigureColumnsRunner runner)
{
    g_configureColumnsRunner = runner;
}

bool HasConfigureColumnsRunner()
{
    return g_configureColumnsRunner != nullptr;
}

bool RunConfigureColumns(QWidget *parent, int target, int kind, const QString &listName)
{
    return g_configureColumnsRunner && g_configureColumnsRunner(parent, target, kind, listName);
}
