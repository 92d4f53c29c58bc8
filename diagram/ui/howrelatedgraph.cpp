// The How Related window's paths drawn in Diagram Windows.

#include "diagram/ui/howrelatedgraph.h"

#include "diagram/ui/diagramopen.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relpathlist.h"
#include "records/ui/howrelateddlg.h"
#include "workspace/workspacehost.h"


#include <memory>

namespace {

CRelTreeView *ActiveDiagram()
{
    CWorkspaceHost *host = WorkspaceHost();
    auto *sub = host ? dynamic_cast<CSubViewRelTree *>(host->ActiveSubView()) : nullptr;
    return sub ? sub->View() : nullptr;
}

}   // namespace

bool ShowHowRelatedPath(QWidget *parent, const CRelPath &path, const CRelPath *second, CIndRec *linking)
{
    if (path.GetCount() == 0)
        return false;
    // The active diagram may already hold the path, read either way.
    CRelTreeView *current = ActiveDiagram();
    const std::unique_ptr<CRelPath> reversed = path.Reversed();
    const CRelPath *held = nullptr;
    if (current) {
        if (current->Paths().FindRelationshipPath(&path))
            held = &path;
        else if (reversed && current->Paths().FindRelationshipPath(reversed.get()))
            held = reversed.get();
    }
    CHowRelatedHelperDlg options(parent, held != nullptr);
    if (options.exec() != QDialog::Accepted)
        return false;
    if (options.useCurrent && held) {
        const int route = current->Paths().AddRelationshipPath(held, 0, false);
        if (second)
            current->Paths().AddRelationshipPath(second, route, false);
        current->RelayoutTrees();
        current->viewport()->update();
        return true;
    }

    const HowRelatedDiagramPlan plan =
        second ? PlanIndirectHowRelatedDiagram(path, *second, linking) : PlanHowRelatedDiagram(path);
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return false;
    auto *sub =
        dynamic_cast<CSubViewRelTree *>(OpenDiagramWindow(0, plan.kind, plan.person, plan.family, true, QString()));
    CRelTreeView *view = sub ? sub->View() : nullptr;
    if (!view || !view->MainTree())
        return false;
    int route = 0;
    if (plan.splitAt > 0 && plan.splitAt < path.GetCount()) {
        // Both halves start at the diagram's root.
        std::unique_ptr<CRelPath> backward, forward;
        path.Split(*path.GetStep(plan.splitAt), plan.splitAt, backward, forward);
        if (backward)
            route = view->Paths().TracePath(backward.get(), 0, nullptr, true, false, nullptr, true);
        if (forward) {
            const int next = view->Paths().TracePath(forward.get(), route, nullptr, true, false, nullptr, true);
            route = route ? route : next;
        }
    } else {
        route = view->Paths().AddRelationshipPath(&path, 0, true);
    }
    // An indirect relationship: the second person's path to the linking
    // person joins the same route.
    if (second) {
        const int next = view->Paths().AddRelationshipPath(second, route, true);
        route = route ? route : next;
    }
    view->RelayoutTrees();
    // The route's families brought forward, then the boxes off it hidden as
    // the display options ask.
    if (route) {
        view->Paths().ArrangeRouteBoxes(route);
        view->Paths().HideBoxesOffRoute(route, options.hideSiblings, options.hideSpouses);
    }
    view->ViewWholeDiagram();
    return true;
}

void InstallHowRelatedGraph()
{
    SetHowRelatedPathDisplayer([](QWidget *parent, const CRelPath &path, const CRelPath *second, CIndRec *linking) {
        return ShowHowRelatedPath(parent, path, second, linking);
    });
}
