#include "projects/ui/projecttasksapp.h"

#include "projects/ui/deffiles.h"
#include "projects/ui/projecttasks.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "projects/ui/snapshotdlg.h"
#include "projects/ui/zipbackup.h"

#include <memory>

namespace {

class AppProjectTasks : public CProjectTasksSink, public CDefinitionInstallerSink
{
public:
    explicit AppProjectTasks(CProjectHost *app) : m_app(app) {}

    bool Backup(const QString &projectFile, QWidget *parent) override
    {
        return BackupFile(parent, m_app, projectFile, true, true);
    }
    bool Restore(const QString &projectsFolder, QWidget *parent) override
    {
        Q_UNUSED(projectsFolder);   // the restore proposes the projects folder itself
        RestoreBackup(parent, m_app);
        return true;                // the window lists the projects again either way
    }
    bool ManageSnapshots(const QString &projectFile, QWidget *parent) override
    {
        return RunSnapshotManager(parent, m_app, projectFile);
    }
    bool InstallDefinition(const QString &path, int kind, bool quiet) override
    {
        return m_app->InstallDefinitionFile(path, kind, 0, quiet);
    }

private:
    CProjectHost *m_app;   // not owned
};

std::unique_ptr<AppProjectTasks> &Tasks()
{
    static std::unique_ptr<AppProjectTasks> tasks;
    return tasks;
}

} // namespace

void RegisterProjectTasks(CProjectHost *app)
{
    Tasks() = std::make_unique<AppProjectTasks>(app);
    SetProjectTasksSink(Tasks().get());
    SetDefinitionInstallerSink(Tasks().get());
}

void UnregisterProjectTasks()
{
    SetDefinitionInstallerSink(nullptr);
    SetProjectTasksSink(nullptr);
    Tasks().reset();
}
