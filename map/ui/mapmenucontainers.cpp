// The Map button's drop-down: every place, the places of the active window's
// selection (its first record names the item), every individual's places,
// and the Map Window as it is.

#include "map/ui/mapui.h"

#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QMenu>

void RegisterMapMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    CMenuContainer map;
    map.fill = [&registry](QMenu &menu) {
        auto addMap = [&registry, &menu](const QString &text, int mode, bool enabled = true) {
            QAction *action = menu.addAction(text);
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, action, [&registry, mode] {
                CWorkspaceHost *host = WorkspaceHost();
                registry.OpenWindow(SubViewKind::Map, WindowVerb::ShowMarkers, host ? host->CurrentRecord() : nullptr,
                                    mode);
            });
        };
        addMap(QStringLiteral("Map All Places"), MapMode::AllPlaces);
        // The window's first selected record names the entry; a second
        // selected record makes it the selection's.
        CWorkspaceHost *host = WorkspaceHost();
        const QList<CRecordNode *> selected = host ? host->SelectedRecords() : QList<CRecordNode *>();
        CRecordNode *record = !selected.isEmpty() ? selected.first() : host ? host->CurrentRecord() : nullptr;
        const bool several = selected.size() > 1;
        QString name;
        if (record)
            record->GetDisplayText(name, 0);
        if (dynamic_cast<CIndRec *>(record))
            addMap(several          ? QStringLiteral("Map Places for Selected Individuals")
                   : name.isEmpty() ? QStringLiteral("Map Places for Selected Individual")
                                    : QStringLiteral("Map Places for ") + name,
                   MapMode::Individuals);
        else if (record && record->GetTypeId() == TypeId::PlaceRec)
            addMap(several          ? QStringLiteral("Map Locations of Selected Place Records")
                   : name.isEmpty() ? QStringLiteral("Map Location of Selected Place Record")
                                    : QStringLiteral("Map Location of ") + name,
                   MapMode::Places);
        else
            addMap(QStringLiteral("Map Places for Selected Individuals"), MapMode::Individuals, false);
        addMap(QStringLiteral("Map Places for All Individuals"), MapMode::AllIndividuals);
        menu.addSeparator();
        addMap(QStringLiteral("View Map Window"), MapMode::AsItIs);
    };
    containers->AddMenuContainer(CommandId::ViewMapWindow, std::move(map));
}
