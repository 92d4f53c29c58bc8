#include "diagram/ui/diagramui.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

namespace {

// The root of a new diagram: the current person or couple, else the file
// root. False when there is none.
bool chartRoot(const CCommandRegistry &registry, CIndRec **person, CFamRec **family)
{
    registry.CurrentIndividualOrFamily(person, family);
    if (!*person && !*family)
        *person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    return *person || *family;
}

} // namespace

void RegisterDiagramUi(CCommandRegistry &registry)
{
    for (int id : {int(CommandId::ViewDiagramWindow), int(CommandId::BlankDiagram)})
        registry.AddCommand(id, registry.IfDataOpen([&registry] {
                                registry.OpenWorkspaceWindow(SubViewKind::Diagram);
                            }),
                            registry.WhenDataOpen());

    // Standard diagrams (tool bar) and the Charts menu's diagrams of the four
    // built kinds. Until the diagram root chooser exists, both open the
    // diagram at once on the current person or couple, else on the file root.
    const struct { int id, kind; } charts[] = {
        {CommandId::DiagramAncestors, 0}, {CommandId::DiagramDescendants, 1},
        {CommandId::DiagramAncestorsAndDescendants, 2}, {CommandId::DiagramAllRelatives, 3},
        {CommandId::ChartAncestors, 0}, {CommandId::ChartDescendants, 1},
        {CommandId::ChartAncestorsAndDescendants, 2}, {CommandId::ChartAllRelatives, 3}};
    for (const auto &chart : charts)
        registry.AddCommand(
            chart.id,
            registry.IfDataOpen([&registry, kind = chart.kind] {
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                if (chartRoot(registry, &person, &family))
                    registry.OpenDiagram(kind, person, family);
            }),
            [&registry](CCmdUI &ui) {
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                ui.enabled = registry.IsDataOpen() && chartRoot(registry, &person, &family);
                if (registry.IsDataOpen() && !ui.enabled)
                    ui.reason = QStringLiteral("Make a person or family current first: the diagram opens on it.");
            });

    // The Diagram Window takes this command while it is active and has pages.
    registry.AddCommand(CommandId::DiagramSaveAsPdf, [] {}, [](CCmdUI &ui) {
        ui.enabled = false;
        ui.reason = QStringLiteral("Open a diagram in the Diagram Window first: this saves its pages as a PDF file.");
    });
}
