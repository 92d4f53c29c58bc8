#pragma once

// CProjectTasksSink: the project housekeeping tasks that the Project Window
// offers but that live elsewhere in the application (Zip backup and restore,
// snapshots). The Project Window calls them through this one sink; whoever
// builds them registers an implementation at start-up with
// SetProjectTasksSink. Without a registration the default implementation
// says that the feature is not available and reports failure.

#include <QString>

class QWidget;

class CProjectTasksSink
{
public:
    virtual ~CProjectTasksSink() = default;
    // A full backup of the project whose project file is given; true when
    // the backup was made.
    virtual bool Backup(const QString &projectFile, QWidget *parent) = 0;
    // Restores a backup (the task asks for the Zip file and the place);
    // projectsFolder is where restored projects go by default. True when
    // something was restored.
    virtual bool Restore(const QString &projectsFolder, QWidget *parent) = 0;
    // The snapshot manager of the project; true when a snapshot was restored
    // and the project is to be opened.
    virtual bool ManageSnapshots(const QString &projectFile, QWidget *parent) = 0;
};

// Sets the sink (not owned; null restores the default).
void SetProjectTasksSink(CProjectTasksSink *sink);
// The registered sink, or the default one (never null).
CProjectTasksSink &GetProjectTasksSink();
