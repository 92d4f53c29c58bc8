#include "map/ui/mapui.h"

#include "map/ui/mapsubview.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterMapUi(CCommandRegistry &registry)
{
    RegisterMapMenuContainers(registry);
    RegisterMapWindowService(registry);
    // The Map Window's kind and the commands it handles while active.
    CSubViewMap::Register(registry);
    registry.AddCommand(CommandId::ViewMapWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Map); }),
                        registry.WhenDataOpen());
}
