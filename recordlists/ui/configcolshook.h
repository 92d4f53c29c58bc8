#pragma once

// The Configure Columns dialog lives above the record lists (it reads and
// saves queries); the lists open it through the runner the application
// registers. Targets: 1 a Records Window list, 2 a named list, 3 the
// FamilySearch list pane. UI thread only.

#include <QString>

class QWidget;

using ConfigureColumnsRunner = bool (*)(QWidget *parent, int target, int kind, const QString &listName);

void SetConfigureColumnsRunner(ConfigureColumnsRunner runner);   // null: not available
bool HasConfigureColumnsRunner();
// Opens the dialog; true after OK (the column set was replaced and saved).
bool RunConfigureColumns(QWidget *parent, int target, int kind, const QString &listName);
