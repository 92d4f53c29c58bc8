// The rich-text commands of the main menus (see richtextui.h).

#include "richtext/edit/richtextui.h"

#include "richtext/edit/autotextmgrdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterRichTextUi(CCommandRegistry &registry)
{
    // Autotext needs no open project: the library is the program's.
    for (int id : {int(CommandId::ToolsManageAutotext), int(CommandId::ImportAutotext), int(CommandId::ExportAutotext)})
        registry.AddCommand(id, [&registry] { RunAutotextManager(registry.MainWindow()); });
}
