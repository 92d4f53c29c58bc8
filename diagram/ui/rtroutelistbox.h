#pragma once

// CRtRouteListBox: a check list of a diagram's routes. Each item carries its
// route id as item data; right of its text it shows a sample of the route's
// line in the route's colour and thickness (looked up in the window's route
// list when the list has one). A disabled item is drawn grey and keeps its
// sample. User-interface thread only.

#include "ui/checklistbox.h"

#include <QRect>

#include <vector>

struct CRtRoute;

class CRtRouteListBox : public CUCheckListBox
{
    Q_OBJECT
public:
    explicit CRtRouteListBox(QWidget *parent = nullptr);

    // The window's routes (not owned, may be null: no samples).
    void SetRoutes(const std::vector<CRtRoute> *routes);
    const std::vector<CRtRoute> *Routes() const { return m_routes; }
    // Adds an item for a route; its index.
    int AddRoute(const QString &text, int routeId);
    // The route of an item; null when the list has no routes or none has
    // the item's id.
    const CRtRoute *RouteAt(int index) const;
    // Where an item's line sample stands (viewport coordinates): from the
    // end of its text to the item's right edge; empty without room.
    QRect SampleRect(int index) const;

protected:
    // A double click on a check box is two clicks on it (each press toggles
    // and reports the check); only a double click on the text reaches the
    // list's double-click signal.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const std::vector<CRtRoute> *m_routes = nullptr;   // not owned
};
