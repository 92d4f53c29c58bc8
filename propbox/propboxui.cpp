#include "propbox/propboxui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterPropBoxUi(CCommandRegistry &registry)
{
    registry.AddToolWindowCommand(CommandId::ViewProperties, ToolWindow::PropertyBox, true);
}
