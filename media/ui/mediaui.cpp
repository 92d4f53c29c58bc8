#include "media/ui/mediaui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterMediaUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ViewMediaWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(SubViewKind::Media); }),
                        registry.WhenDataOpen());
}
