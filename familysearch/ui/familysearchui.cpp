#include "familysearch/ui/familysearchui.h"

#include "familysearch/ui/fsimportdlg.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterFamilySearchUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ImportFamilySearchTree,
                        registry.IfDataOpen([&registry] { FsImportFamilyTree(registry.MainWindow()); }),
                        registry.WhenDataOpen());
}
