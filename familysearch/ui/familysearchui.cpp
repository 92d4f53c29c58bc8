#include "familysearch/ui/familysearchui.h"

#include "familysearch/ui/fsimportdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterFamilySearchUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ImportFamilySearchTree,
                        registry.IfDataOpen([&registry] { FsImportFamilyTree(registry.MainWindow()); }),
                        registry.WhenDataOpen());
}
