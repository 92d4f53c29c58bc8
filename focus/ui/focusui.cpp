#include "focus/ui/focusui.h"

#include "focus/ui/focussubview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterFocusUi(CCommandRegistry &registry)
{
    CSubViewRelship::Register(registry);
    registry.AddCommand(CommandId::ViewInFocusWindow, registry.IfDataOpen([&registry] {
                            if (CIndRec *person = registry.CurrentIndividual())
                                registry.ShowInFocusWindow(person, false);
                        }),
                        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && registry.CurrentIndividual(); });
    registry.AddCommand(CommandId::GoToFileRoot, registry.IfDataOpen([&registry] {
                            registry.ShowInFocusWindow(CDataNode::GetRootIndividual(), true);
                        }),
                        registry.WhenDataOpen());
}
