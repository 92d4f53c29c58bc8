#include "query/ui/queryui.h"

#include "model/tree/recordnode.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterQueryUi(CCommandRegistry &registry)
{
    registry.AddCommand(CommandId::ViewQueryWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(SubViewKind::Query); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ViewCitationsToSource, registry.IfDataOpen([&registry] {
                            CRecordNode *record = registry.CurrentRecord();
                            if (record && record->GetRecordKind() == 3)
                                registry.ShowSourceCitations(record);
                        }),
                        [&registry](CCmdUI &ui) {
                            // Choosing another source needs the record picker: enabled on a source.
                            CRecordNode *record = registry.CurrentRecord();
                            ui.enabled = registry.IsDataOpen() && record && record->GetRecordKind() == 3;
                            if (!ui.enabled && registry.IsDataOpen())
                                ui.reason = QStringLiteral("Not available yet: this needs a source record selected "
                                                           "(the source picker is not part of this version).");
                        });
}
