#include "language/ui/languagepacksui.h"

#include "language/packs/languageui.h"
#include "language/ui/accentdlg.h"
#include "language/ui/langpacksdlg.h"

#include "core/ui/appmodal.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

namespace {

CLanguageUiHost g_noHost;
CLanguageUiHost *g_host = nullptr;

} // namespace

void SetLanguageUiHost(CLanguageUiHost *host) { g_host = host; }
CLanguageUiHost &GetLanguageUiHost() { return g_host ? *g_host : g_noHost; }

int LangExecDialog(QDialog *dialog)
{
    return AppExecDialog(dialog);
}

void RegisterLanguagePacksUi(CCommandRegistry &registry)
{
    registry.AddToolWindow(ToolWindow::LanguagePacks,
                           [](QWidget *owner) -> QWidget * { return new CQkLangPacksDlg(owner); });
    // Tools > Language Packs... and the two File > Import/Export rows.
    RegisterLanguageUi(registry);
    registry.AddToolWindowCommand(CommandId::LanguageVariant, ToolWindow::LanguagePacks, false);
    RegisterAccentPopup();
}
