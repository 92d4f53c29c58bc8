#pragma once

// The marker list of the map: icons anchored at positions, in drawing order
// (later markers lie on top), with the hit test that tells what is under a
// client point, the bounds of all or the selected markers, selection and the
// date filter's visibility. The icons are QImages of one size with an anchor
// point each (the pixel that sits on the marker's position); a transparent
// pixel of an icon lets a click fall through to the marker below.
//
// No widgets: the control (map/ui) draws the markers and asks this list for
// hits. UI thread.

#include "map/mapposition.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct MapMarker
{
    int icon = 0;
    MapPosition position;
    bool selected = false;
    QString tooltip;
    bool draggable = false;
    bool visible = true;
    bool hitTestable = true;
    int minZoom = 0;
    int maxZoom = 18;
    void *userData = nullptr;   // the owner's object; never dereferenced here
};

// Hit codes of the map's hit test.
namespace MapHit {
enum : int { Outside = 0, Map = 1, North = 2, South = 3, East = 4, West = 5, Marker = 9 };
}

struct CMapMarkerIcons
{
    QList<QImage> normal;    // one per icon index
    QList<QImage> hot;       // the marker under the pointer; same size
    QList<QPoint> anchors;   // one per icon index
    QSize size{24, 24};
};

class CMapMarkerList
{
public:
    CMapMarkerIcons &Icons() { return m_icons; }
    const CMapMarkerIcons &Icons() const { return m_icons; }

    // Appends a marker (draggable from the new-markers flag) and returns its index.
    int Add(double latitude, double longitude, int icon, void *userData);
    void Clear() { m_markers.clear(); }
    int Count() const { return int(m_markers.size()); }
    MapMarker &At(int index) { return m_markers[index]; }
    const MapMarker &At(int index) const { return m_markers[index]; }
    const QList<MapMarker> &Markers() const { return m_markers; }
    // First marker with that user data; -1 when none.
    int FindByData(const void *userData) const;

    bool NewMarkersDraggable() const { return m_newDraggable; }
    // Inverts the new-markers flag and gives every marker that value.
    void ToggleDragging();

    // The marker's icon rectangle in the client area of the view; false when
    // its position is outside the world (or its icon has no anchor).
    bool GetMarkerRect(int index, const MapPosition &centre, double zoom, const QRectF &client,
                       QRect *out) const;
    // The top-most visible, hit-testable marker under the point whose icon is
    // not transparent there; -1 when none.
    int HitTest(const QPoint &point, const MapPosition &centre, double zoom, const QRectF &client,
                QRect *rect = nullptr) const;
    // North-west and south-east corners over all (or the selected) markers;
    // an empty set gives north -91, south 91, west 181, east -181.
    void GetBounds(bool selectedOnly, MapPosition *northWest, MapPosition *southEast) const;

    // Indexes of the markers whose selection changed.
    QList<int> DeselectAll();
    QList<int> SelectAll();
    // Removes the selected markers; the number removed.
    int DeleteSelected();

private:
    CMapMarkerIcons m_icons;
    QList<MapMarker> m_markers;
    bool m_newDraggable = false;
};
