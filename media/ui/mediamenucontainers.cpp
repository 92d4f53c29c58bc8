// The Media drop-down of the main tool bar: every media record, the media of
// the active window's selection (or its current record), and the media
// linked to its people or families.

#include "media/ui/mediaui.h"

#include "media/ui/mediacommands.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QMenu>

void RegisterMediaMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    containers->AddToolBarToggle(CommandId::ViewMediaToolbar, 229, QStringLiteral("Media &Toolbar"));
    containers->AddLockableKind(SubViewKind::Media, QStringLiteral("Media"));
    CMenuContainer media;
    media.fill = [&registry](QMenu &menu) {
        QAction *all = menu.addAction(QStringLiteral("View All Media"));
        QObject::connect(all, &QAction::triggered, all,
                         [&registry] { registry.OpenWindow(SubViewKind::Media, WindowVerb::ShowRecord); });
        // The active window's selection (or its current record) names the
        // other two: its own media, and the media linked to its people or
        // families (the link kinds are asked first).
        CWorkspaceHost *host = WorkspaceHost();
        QList<CRecordNode *> selected = host ? host->SelectedRecords() : QList<CRecordNode *>();
        if (selected.isEmpty())
            if (CRecordNode *current = host ? host->CurrentRecord() : nullptr)
                selected.append(current);
        bool individuals = false, families = false;
        for (CRecordNode *record : selected) {
            individuals = individuals || dynamic_cast<CIndRec *>(record);
            families = families || dynamic_cast<CFamRec *>(record);
        }
        QString name;
        if (selected.size() == 1)
            if (auto *person = dynamic_cast<CIndRec *>(selected.first()))
                person->GetDisplayText(name, 0);
        const bool several = selected.size() > 1;
        QString own = !name.isEmpty() ? QStringLiteral("View Pictures (etc) of ") + name
                      : several ? (individuals ? QStringLiteral("View Pictures (etc) of Selected Individuals")
                                               : QStringLiteral("View Media for Selected Records"))
                                : QStringLiteral("View Media for Selected Record");
        QString linked = !name.isEmpty() ? QStringLiteral("View Media Linked to ") + name + QStringLiteral("...")
                         : several       ? QStringLiteral("View Media Linked to Selected Records...")
                                         : QStringLiteral("View Media Linked to Selected Record...");
        // Names are shown as they are: an "&" in one is not a mnemonic.
        QAction *ownAction = menu.addAction(MenuItemText(own));
        ownAction->setEnabled(!selected.isEmpty());
        QAction *linkedAction = menu.addAction(MenuItemText(linked));
        linkedAction->setEnabled(individuals || families);
        QObject::connect(ownAction, &QAction::triggered, ownAction,
                         [&registry] { ShowMediaOfSelection(registry, false, nullptr, nullptr); });
        QObject::connect(linkedAction, &QAction::triggered, linkedAction,
                         [&registry] { ShowMediaOfSelection(registry, true, nullptr, nullptr); });
    };
    containers->AddMenuContainer(CommandId::MediaDropDown, std::move(media));
}
