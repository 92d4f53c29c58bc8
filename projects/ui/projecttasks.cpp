#include "projects/ui/projecttasks.h"

#include "core/ui/messageservice.h"

namespace {

class CDefaultProjectTasks final : public CProjectTasksSink
{
public:
    bool Backup(const QString &, QWidget *parent) override { return notAvailable(parent); }
    bool Restore(const QString &, QWidget *parent) override { return notAvailable(parent); }
    bool ManageSnapshots(const QString &, QWidget *parent) override { return notAvailable(parent); }

private:
    static bool notAvailable(QWidget *parent)
    {
        UtMessageBox(parent, QStringLiteral("This feature is not available in this version."));
        return false;
    }
};

CDefaultProjectTasks g_defaultProjectTasks;
CProjectTasksSink *g_projectTasksSink = nullptr;   // not owned

} // namespace

void SetProjectTasksSink(CProjectTasksSink *sink)
{
    g_projectTasksSink = sink;
}

CProjectTasksSink &GetProjectTasksSink()
{
    return g_projectTasksSink ? *g_projectTasksSink : g_defaultProjectTasks;
}
