#include "updates/ui/updatesui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "updates/ui/updatecheck.h"

void RegisterUpdatesUi(CCommandRegistry &registry, CUpdateHost *host)
{
    QWidget *frame = registry.MainWindow();
    registry.AddCommand(CommandId::HelpCheckForUpdates,
                        [host, frame] { CheckForUpdates(frame, host, UpdateCheckKind::User, false); });
}
