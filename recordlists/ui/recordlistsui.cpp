#include "recordlists/ui/recordlistsui.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "recordlists/ui/pickersui.h"
#include "recordlists/ui/recordssubview.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

void RegisterRecordListsUi(CCommandRegistry &registry)
{
    RegisterRecordListsMenuContainers(registry);
    RegisterRecordsWindowService(registry);
    RegisterRecordPickerCommands(registry);
    CRecordsSubView::Register(registry);
    // The Lists menu: the Records Window runs these while it is the active
    // window (its sub-view answers first); elsewhere they say where they work.
    for (int id : {CommandId::ListsNamedListsPane, CommandId::ListsConfigureColumns, CommandId::ListsKeepCurrentOrder,
                   CommandId::ListsAddToNamedList, CommandId::ListsNewNamedList, CommandId::ListsDeleteNamedList,
                   CommandId::ListsEmptyNamedList, CommandId::ListsDeleteListedRecords,
                   CommandId::ListsNamedListProperties})
        registry.AddCommand(id, {}, [](CCmdUI &ui) {
            ui.enabled = false;
            ui.reason = QStringLiteral("Works in the Records Window: open one, or click in it, first.");
        });
    registry.AddCommand(CommandId::ViewRecordsWindow, registry.IfDataOpen([&registry] {
                            registry.OpenWindow(SubViewKind::Records);
                        }),
                        registry.WhenDataOpen());

    // One list per record kind (the record roots' numbers).
    const struct
    {
        int id, kind;
    } lists[] = {
        {CommandId::ListIndividuals, 0}, {CommandId::ListFamilies, 1},         {CommandId::ListNotes, 2},
        {CommandId::ListSources, 3},     {CommandId::ListRepositories, 4},     {CommandId::ListMedia, 7},
        {CommandId::ListPlaces, 8},      {CommandId::ListSourceTemplates, 10}, {CommandId::ListResearchNotes, 9}};
    for (const auto &list : lists)
        registry.AddCommand(list.id,
                            registry.IfDataOpen([&registry, kind = list.kind] { registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowList, nullptr, kind); }),
                            registry.WhenDataOpen());

    // The special records: a file normally has one of each. Several
    // submitters are offered as their list.
    registry.AddCommand(CommandId::RecordSubmitter, registry.IfDataOpen([&registry] {
                            CDataNode *root = CDataNode::GetRecordRoot(5);
                            int count = 0;
                            for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
                                ++count;
                            if (count > 1) {
                                if (UtMessageBox(registry.MainWindow(),
                                                 QStringLiteral("This file contains multiple submitter records.  "
                                                                "Would you like to view the submitter record list?"),
                                                 QString(), kMbOkCancel) == kIdOk)
                                    registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowList, nullptr, 5);
                                return;
                            }
                            registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowSingleRecord, nullptr, 5);
                        }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::RecordSubmission,
                        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowSingleRecord, nullptr, 6); }), registry.WhenDataOpen());
    registry.AddCommand(CommandId::RecordHeader, registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowSingleRecord, nullptr, 11); }),
                        registry.WhenDataOpen());

    // The current record, or the file root, in its list.
    registry.AddCommand(
        CommandId::EditGoToRecord,
        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowRecord, WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr); }),
        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && WorkspaceHost() && WorkspaceHost()->CurrentRecord(); });
    registry.AddCommand(
        CommandId::ShowFileRootInRecords,
        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowRecord, GetStoredRootIndividual()); }),
        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && GetStoredRootIndividual(); });

    // Edit > Find: the Find window, once it is registered.
    registry.AddToolWindowCommand(CommandId::EditFind, ToolWindow::Find, true);
}
