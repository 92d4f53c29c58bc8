#include "recordlists/ui/pickersui.h"

#include "core/ui/appwaitcursor.h"
#include "model/records/indrec.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/assoclistdlg.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "recordlists/ui/recordflagsdlg.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

void RegisterRecordPickerCommands(CCommandRegistry &registry)
{
    auto whenRecord = [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && WorkspaceHost() && WorkspaceHost()->CurrentRecord(); };

    // Edit > Add to Named List: every selected record of the active window.
    registry.AddCommand(CommandId::EditAddToNamedList, registry.IfDataOpen([&registry] {
                            const QList<CRecordNode *> records = WorkspaceHost() ? WorkspaceHost()->SelectedRecords() : QList<CRecordNode *>();
                            if (records.isEmpty())
                                return;
                            CSelectNamedListDlg dialog(registry.MainWindow(), false);
                            if (RunRecordDialog(&dialog) != QDialog::Accepted)
                                return;
                            CAppWaitCursor wait;
                            if (CNamedList *list = FindOrCreateNamedList(dialog.listName, false)) {
                                if (dialog.replace)
                                    list->RemoveAll();
                                for (CRecordNode *record : records)
                                    list->AddRecord(record, false, true);
                            }
                            NamedListsChanged();
                        }),
                        whenRecord);

    // Edit > Record Flags: on the selected individuals.
    registry.AddCommand(CommandId::EditRecordFlags, registry.IfDataOpen([&registry] {
                            QList<CIndRec *> individuals;
                            for (CRecordNode *record : (WorkspaceHost() ? WorkspaceHost()->SelectedRecords() : QList<CRecordNode *>()))
                                if (auto *ind = dynamic_cast<CIndRec *>(record))
                                    individuals.append(ind);
                            if (individuals.isEmpty())
                                return;
                            CRecordFlagsDlg dialog(registry.MainWindow(), individuals);
                            RunRecordDialog(&dialog);
                        }),
                        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && WorkspaceHost() && WorkspaceHost()->CurrentIndividual(); });

    // Tools > Named Lists and Record Flags.
    registry.AddCommand(CommandId::ToolsNamedListsAndFlags, registry.IfDataOpen([&registry] {
                            CNamedListsAndFlagsDlg dialog(registry.MainWindow());
                            RunRecordDialog(&dialog);
                        }),
                        registry.WhenDataOpen());

    // View > Record Links: Go To shows the chosen record in the Property Box.
    registry.AddCommand(CommandId::ViewRecordLinks, registry.IfDataOpen([&registry] {
                            CRecordNode *record = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr;
                            if (!record)
                                return;
                            CAssocListDlg dialog(registry.MainWindow());
                            dialog.m_pRecord = record;
                            if (RunRecordDialog(&dialog) == QDialog::Accepted && dialog.m_pGoTo)
                                registry.OpenWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord,
                                                    static_cast<CRecordNode *>(dialog.m_pGoTo));
                        }),
                        whenRecord);
}
