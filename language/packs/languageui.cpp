#include "language/packs/languageui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterLanguageUi(CCommandRegistry &registry)
{
    for (int id : {int(CommandId::ImportLanguagePack), int(CommandId::ExportLanguagePack)})
        registry.AddToolWindowCommand(id, ToolWindow::LanguagePacks, false);
}
