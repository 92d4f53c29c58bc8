#include "focus/ui/focusui.h"

#include "focus/ui/focussubview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

void RegisterFocusUi(CCommandRegistry &registry)
{
    RegisterFocusWindowService(registry);
    CSubViewRelship::Register(registry);
    registry.AddCommand(CommandId::ViewInFocusWindow, registry.IfDataOpen([&registry] {
                            CWorkspaceHost *host = WorkspaceHost();
                            if (CIndRec *person = host ? host->CurrentIndividual() : nullptr)
                                registry.OpenWindow(SubViewKind::Focus, WindowVerb::ShowRecord, person);
                        }),
                        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && WorkspaceHost() && WorkspaceHost()->CurrentIndividual(); });
    registry.AddCommand(CommandId::GoToFileRoot, registry.IfDataOpen([&registry] {
                            CWindowRequest request;
                            request.kind = SubViewKind::Focus;
                            request.verb = WindowVerb::ShowRecord;
                            request.record = CDataNode::GetRootIndividual();
                            request.maximise = true;
                            registry.OpenWindow(request);
                        }),
                        registry.WhenDataOpen());
}
