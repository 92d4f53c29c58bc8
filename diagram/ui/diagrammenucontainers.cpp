// The diagram menus filled when they open: the Charts drop-down of the main
// tool bar, and View > Charts > More Diagrams (the shipped diagram types,
// grouped by their first word) and Custom Diagrams (the user's, with Delete
// Custom Diagram after them). An item opens its diagram type in a Diagram
// Window.

#include "diagram/ui/diagramui.h"

#include "core/appids.h"
#include "core/utfile.h"
#include "diagram/ui/diagramopen.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QFileInfo>
#include <QMenu>

namespace {

// The diagram types of the shipped or the user's folder: names without the
// extension, sorted without case.
QStringList diagramTypeFiles(const CMenuContainerRegistry &containers, bool custom)
{
    const QString folder = custom ? containers.AppFolderPath(AppFolder::DiagramsCustom) : StandardDiagramFolder();
    QStringList names;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        UtListFiles(&names, folder + QStringLiteral("/*.qkdx"), QStringLiteral("qkdx"), true);
    return names;
}

void fillDiagramTypes(CMenuContainerRegistry &containers, QMenu &menu, bool custom)
{
    const int firstId = custom ? CommandId::CustomDiagramsFirst : CommandId::MoreDiagramsFirst;
    const int lastId = custom ? CommandId::CustomDiagramsLast : CommandId::MoreDiagramsLast;
    const QStringList files = diagramTypeFiles(containers, custom);
    QString previousGroup;
    bool any = false;
    for (int i = 0; i < files.size() && firstId + i <= lastId; ++i) {
        const QString &name = files[i];
        QString group = name.section(QLatin1Char(' '), 0, 0);
        if (name.startsWith(QLatin1Char(' ')) || !name.contains(QLatin1Char(' ')))
            group = previousGroup;
        if (!custom && i > 0 && group.compare(previousGroup, Qt::CaseInsensitive) != 0)
            menu.addSeparator();
        previousGroup = group;
        if (!custom && (name.compare(QLatin1String("All Relatives + Indirect Relatives"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String("Everyone"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String("Waterfall"), Qt::CaseInsensitive) == 0))
            continue;   // they have items of their own
        containers.AddListItem(menu, firstId + i, MenuItemText(name));
        any = true;
    }
    if (!any)
        containers.AddEmptyItem(menu, firstId);
    if (custom) {
        menu.addSeparator();
        if (QAction *remove = containers.CommandAction(CommandId::DeleteCustomDiagram))
            menu.addAction(remove);
    }
}

void addDiagramTypes(CCommandRegistry &registry, CMenuContainerRegistry &containers, bool custom)
{
    CMenuContainer types;
    types.first = custom ? CommandId::CustomDiagramsFirst : CommandId::MoreDiagramsFirst;
    types.last = custom ? CommandId::CustomDiagramsLast : CommandId::MoreDiagramsLast;
    types.fill = [&containers, custom](QMenu &menu) { fillDiagramTypes(containers, menu, custom); };
    types.run = [&registry, &containers, custom, first = types.first](int id) {
        if (containers.IsProjectModeWithoutProject())
            return;
        const QStringList files = diagramTypeFiles(containers, custom);
        const int index = id - first;
        if (index >= files.size())
            return;
        CWindowRequest request;
        request.kind = SubViewKind::Diagram;
        request.verb = WindowVerb::DiagramType;
        request.name = files[index];
        request.number = custom ? 1 : 0;
        registry.OpenWindow(request);
    };
    containers.AddMenuContainer(types.first, std::move(types));
}

} // namespace

void RegisterDiagramMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    // Its tool bar in View > Toolbars; its windows can be locked, and one
    // showing a saved chart is never reused.
    containers->AddToolBarToggle(CommandId::ViewDiagramToolbar, 157, QStringLiteral("Diagram &Toolbar"));
    containers->AddLockableKind(SubViewKind::Diagram, QStringLiteral("Diagram"), true);
    addDiagramTypes(registry, *containers, false);
    addDiagramTypes(registry, *containers, true);

    CMenuContainer charts;
    charts.fill = [containers](QMenu &menu) {
        if (!Prefs::toolbarIncKeyDgms) {
            containers->AddCommandItem(menu, CommandId::DiagramAncestors, QStringLiteral("Ancestors..."));
            containers->AddCommandItem(menu, CommandId::DiagramDescendants, QStringLiteral("Descendants..."));
            containers->AddCommandItem(menu, CommandId::DiagramAncestorsAndDescendants,
                                       QStringLiteral("Ancestors && Descendants..."));
            containers->AddCommandItem(menu, CommandId::DiagramAllRelatives, QStringLiteral("All Relatives..."));
            menu.addSeparator();
        }
        containers->AddCommandItem(menu, CommandId::ChartAllRelativesIndirect,
                                   QStringLiteral("All Relatives + Indirect Relatives Diagram..."));
        containers->AddCommandItem(menu, CommandId::ChartEveryone, QStringLiteral("Everyone Diagram..."));
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::ChartPedigree, QStringLiteral("Pedigree Chart..."));
        containers->AddCommandItem(menu, CommandId::ChartFan, QStringLiteral("Fan Chart..."));
        containers->AddCommandItem(menu, CommandId::ChartWaterfall, QStringLiteral("Waterfall..."));
        containers->AddCommandItem(menu, CommandId::ToolsHowRelated, QStringLiteral("How Related..."));
        menu.addSeparator();
        QMenu *dna = menu.addMenu(QStringLiteral("DNA Diagrams"));
        for (int id : {CommandId::ChartSharedYChromosome, CommandId::ChartSharedMitochondrialDna,
                       CommandId::ChartOverlappingXChromosome, CommandId::ChartSharedAutosomalDna})
            if (QAction *action = containers->CommandAction(id))
                dna->addAction(action);
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::BlankDiagram, QStringLiteral("Blank Diagram"));
        menu.addSeparator();
        containers->FillMenuContainer(CommandId::MoreDiagramsFirst, *menu.addMenu(QStringLiteral("More Diagrams")));
        containers->FillMenuContainer(CommandId::CustomDiagramsFirst, *menu.addMenu(QStringLiteral("Custom Diagrams")));
        menu.addSeparator();
        containers->AddCommandItem(menu, CommandId::ChartSavedCharts, QStringLiteral("Saved Charts..."));
    };
    containers->AddMenuContainer(CommandId::ChartsDropDown, std::move(charts));
}
