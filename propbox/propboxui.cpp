#include "propbox/propboxui.h"

#include "model/tree/datanode.h"
#include "propbox/citationwindow.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterPropBoxUi(CCommandRegistry &registry)
{
    registry.AddToolWindowCommand(CommandId::ViewProperties, ToolWindow::PropertyBox, true);
    // View > Prepared Citation...: the file's prepared citation in the
    // Citation Window, which then stops following the citations panel.
    registry.AddCommand(
        CommandId::ViewPreparedCitation,
        [] {
            if (CDataNode *prepared = CDataNode::GetAutoCitation())
                OpenCitationWindow(prepared, true, false, true);
        },
        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && CDataNode::GetAutoCitation() != nullptr; });
}
