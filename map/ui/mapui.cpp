#include "map/ui/mapui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterMapUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ViewMapWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(SubViewKind::Map); }),
                        registry.WhenDataOpen());
}
