// Routes put on boxes along the lines of a tree.

#include "diagram/engine/rttree.h"

int CRtNodeAnc::AddRouteDown(int routeId, const CRtNode *last)
{
    int added = 0;
    CRtNode *n = this;
    while (n) {
        added += !n->HasRoute(routeId) && n->AddRoute(routeId);
        if (n == last || n->GetBoxKind() != kBoxAncestor)
            break;
        // Down the child link: the box this one is a parent of.
        n = n->GetChildBox();
    }
    return added;
}

int CRtNodeFam::AddRouteUp(int routeId, const CRtNode *last)
{
    const CRtSet *stop = nullptr;
    if (last && last->GetBoxKind() == kBoxFamily)
        stop = static_cast<const CRtNodeFam *>(last)->set;
    else if (last && last->GetBoxKind() == kBoxSpouse)
        stop = static_cast<const CRtNodeSpoz *>(last)->owner->set;
    int added = 0;
    for (CRtNodeFam *f = this; f;) {
        CRtNodeFam *target = f;
        if (!f->visible && f->set)
            if (CRtNodeFam *current = f->set->GetCurrentBox())
                target = current;
        added += !target->HasRoute(routeId) && target->AddRoute(routeId);
        if (!f->set || f->set == stop)
            break;
        f = f->set->parentBox;
    }
    return added;
}
