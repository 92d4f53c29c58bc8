#include "media/ui/mediaui.h"

#include "media/ui/mediasubview.h"

#include "media/ui/mediacommands.h"
#include "media/ui/selectorthumbs.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterMediaUi(CCommandRegistry &registry)
{
    RegisterMediaMenuContainers(registry);
    RegisterMediaWindowService(registry);
    // The multi-record selector shows media records' thumbnails too.
    InstallSelectorThumbnails();
    CSubViewMedia::Register(registry);
    registry.AddCommand(CommandId::ViewMediaWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Media); }),
                        registry.WhenDataOpen());
    RegisterMediaCommands(registry);
}
