// The Source drop-down of the main tool bar: a source made from a template
// or a generic one (each preparing a citation), a citation to a source
// already there, the prepared citation, and the help on source-driven entry.

#include "sources/ui/srctemplateui.h"

#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QMenu>

void RegisterSourceMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    CMenuContainer source;
    source.fill = [containers](QMenu &menu) {
        containers->AddCommandItem(menu, CommandId::AddSourceFromTemplate,
                                   QStringLiteral("Create Source from Template / Prepare Citation..."));
        containers->AddCommandItem(menu, CommandId::AddGenericSource,
                                   QStringLiteral("Create Generic Source Record / Prepare Citation"));
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::AddCitationToExistingSource,
                                   QStringLiteral("Prepare Citation to Existing Source..."));
        containers->AddCommandItem(menu, CommandId::ViewPreparedCitation, QStringLiteral("View Prepared Citation..."));
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::HelpLearnToGetStarted,
                                   QStringLiteral("Learn about Source-Driven Data Entry..."));
    };
    containers->AddMenuContainer(CommandId::SourceDropDown, std::move(source));
}
