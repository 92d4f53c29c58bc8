#pragma once

// CRelTreePaths: the Diagram Window's relationship paths and routes
// (reltreepaths.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreePaths
{
public:
    explicit CRelTreePaths(CRelTreeView &view);
    ~CRelTreePaths();
    CRelTreePaths(const CRelTreePaths &) = delete;
    CRelTreePaths &operator=(const CRelTreePaths &) = delete;

    // The window's routes (the tree groups draw them); ids count from 1.
    const std::vector<CRtRoute> &Routes() const { return m_routes; }
    CRtRoute *FindRoute(int id);
    // A new route with the default route settings; its id.
    int AddRoute();
    // Walks a recorded path from box to box (start: the given box, else the
    // root box, else a root-couple box of the path's first person), marking
    // every box on the way with a route (the given one, else a new one in the
    // next colour of the tracing cycle) unless testOnly. Closed branches open
    // on the way only when mayOpen and marking. The route's id, 0 when the
    // path cannot be walked (or in test-only mode); `complete` tells whether
    // every step was found.
    int TracePath(const CRelPath *path, int routeId, CRtNode *start, bool mayOpen, bool testOnly, bool *complete,
                  bool markBoth);
    // A shown box of `record` from which the first path (and the second,
    // when given) can be walked: the selected box first, then every box of
    // the record in layer order; null when none.
    CRtNode *FindBoxForPaths(const CRelPath *first, const CRelPath *second, const CIndRec *record);
    // Whether the diagram can show the path without opening anything.
    bool FindRelationshipPath(const CRelPath *path) { return FindBoxForPaths(path, nullptr, nullptr) != nullptr; }
    // Marks the path in this diagram (a new diagram: from its root, opening
    // branches; else from FindBoxForPaths); the route's id or 0.
    int AddRelationshipPath(const CRelPath *path, int afterRoute, bool newDiagram);
    // The connection mapper's operations on one route: deleted (with its
    // marks), its marks cleared, its shown boxes selected, moved one place
    // later or earlier in the list (nothing at the end), and the line between
    // two selected boxes of one tree marked (false, with the message, when
    // the selection does not allow it or the user cancels).
    void DeleteRoute(int id);
    void ClearRoute(int id);
    void SelectRouteBoxes(int id);
    void MoveRouteLater(int id);
    void MoveRouteEarlier(int id);
    bool ConnectRouteBoxes(int id);
    // Shown boxes carrying a route.
    int CountRouteBoxes(int id) const;
    // Hides the spouse boxes and/or the sibling branches that carry no route.
    void HideSpousesSiblings(bool spouses, bool siblings);
    // A route's families brought forward: a family box on the route whose
    // parent box is not its person's current box (spouses in their own
    // boxes) makes that parent box current, the route going with it; the
    // trees are laid out again.
    void ArrangeRouteBoxes(int routeId);
    // Hides the shown boxes off one route: family boxes (siblings' branches)
    // with hideSiblings, ancestor and spouse boxes with hideSpouses (a
    // partner through whose family the route runs stays); a tree's own root
    // stays.
    void HideBoxesOffRoute(int routeId, bool hideSiblings, bool hideSpouses);
    // The tracing colour counter (-1 before the first route of a run).
    static int &TraceColourCounter();
    static QRgb TraceColour(int index);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    void RefreshMapperIfShowing();
    void AttachRoutes();
    CRtNode *TraceStep(CRtNode *box, const CRTypeStep &step, int layerKind, bool mayOpen);
    std::vector<CRtRoute> m_routes;
};
