#include "prefs/ui/prefsui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterPrefsUi(CCommandRegistry &registry)
{
    // The dialog needs the application's services (it saves and applies
    // what changed): the registry runs it.
    const struct
    {
        int id, page;
    } pages[] = {{CommandId::ToolsPreferences, 0}, {CommandId::RecordWindowOptions, 10},
                 {CommandId::InternetDataMatches, 4}};
    for (const auto &page : pages)
        registry.AddCommand(page.id, [&registry, number = page.page] {
            registry.OpenWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, number);
        });
}
