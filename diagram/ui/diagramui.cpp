#include "diagram/ui/diagramui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterDiagramUi(CCommandRegistry &registry)
{
    for (int id : {int(CommandId::ViewDiagramWindow), int(CommandId::BlankDiagram)})
        registry.AddCommand(
            id, registry.IfDataOpen([&registry] { registry.OpenWorkspaceWindow(WorkspaceWindow::Diagram); }),
            registry.WhenDataOpen());
    // The Diagram Window takes this command while it is active and has pages.
    registry.AddCommand(
        CommandId::DiagramSaveAsPdf, [] {},
        [](CCmdUI &ui) {
            ui.enabled = false;
            ui.reason =
                QStringLiteral("Open a diagram in the Diagram Window first: this saves its pages as a PDF file.");
        });
}
