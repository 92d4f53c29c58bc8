#include "language/packs/languageui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterLanguageUi(CCommandRegistry &registry)
{
    for (int id : {int(CommandId::ImportLanguagePack), int(CommandId::ExportLanguagePack)})
        registry.AddToolWindowCommand(id, ToolWindow::LanguagePacks, false);
}
