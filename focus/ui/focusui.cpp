#include "focus/ui/focusui.h"

#include "focus/ui/focussubview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterFocusUi(CCommandRegistry &registry)
{
    RegisterFocusWindowService(registry);
    CSubViewRelship::Register(registry);
    registry.AddCommand(CommandId::ViewInFocusWindow, registry.IfDataOpen([&registry] {
                            if (CIndRec *person = registry.CurrentIndividual())
                                registry.OpenWindow(SubViewKind::Focus, WindowVerb::ShowRecord, person);
                        }),
                        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && registry.CurrentIndividual(); });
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
