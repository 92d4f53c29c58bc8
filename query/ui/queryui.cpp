#include "query/ui/queryui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterQueryUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ViewQueryWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(SubViewKind::Query); }),
                        registry.WhenDataOpen());
}
