#include "map/mapmarkers.h"

#include <cmath>

int CMapMarkerList::Add(double latitude, double longitude, int icon, void *userData)
{
    MapMarker marker;
    marker.position = MapPosition(longitude, latitude);
    marker.draggable = m_newDraggable;
    marker.userData = userData;
    marker.icon = icon;
    m_markers.append(marker);
    return int(m_markers.size()) - 1;
}

int CMapMarkerList::FindByData(const void *userData) const
{
    for (int i = 0; i < m_markers.size(); ++i)
        if (m_markers[i].userData == userData)
            return i;
    return -1;
}

void CMapMarkerList::ToggleDragging()
{
    m_newDraggable = !m_newDraggable;
    for (MapMarker &m : m_markers)
        m.draggable = m_newDraggable;
}

bool CMapMarkerList::GetMarkerRect(int index, const MapPosition &centre, double zoom, const QRectF &client,
                                   QRect *out) const
{
    if (index < 0 || index >= m_markers.size())
        return false;
    const MapMarker &m = m_markers[index];
    if (m.icon < 0 || m.icon >= m_icons.anchors.size())
        return false;
    QPointF p;
    if (!MapProj::PositionToClient(m.position, centre, zoom, client, &p))
        return false;
    const int x = int(std::floor(p.x() + 0.5));
    const int y = int(std::floor(p.y() + 0.5));
    const QPoint a = m_icons.anchors[m.icon];
    if (out)
        *out = QRect(x - a.x(), y - a.y(), m_icons.size.width(), m_icons.size.height());
    return true;
}

int CMapMarkerList::HitTest(const QPoint &point, const MapPosition &centre, double zoom, const QRectF &client,
                            QRect *rect) const
{
    for (int i = int(m_markers.size()) - 1; i >= 0; --i) {
        const MapMarker &m = m_markers[i];
        if (!m.visible || !m.hitTestable)
            continue;
        QRect r;
        if (!GetMarkerRect(i, centre, zoom, client, &r) || !r.contains(point))
            continue;
        if (m.icon < m_icons.normal.size() && !m_icons.normal[m.icon].isNull()) {
            // The icon's shape decides: a transparent pixel lets the click through.
            const QImage &icon = m_icons.normal[m.icon];
            const QPoint local = point - r.topLeft();
            if (icon.valid(local) && qAlpha(icon.pixel(local)) == 0)
                continue;
        }
        if (rect)
            *rect = r;
        return i;
    }
    return -1;
}

void CMapMarkerList::GetBounds(bool selectedOnly, MapPosition *northWest, MapPosition *southEast) const
{
    double north = -91, south = 91, west = 181, east = -181;
    for (const MapMarker &m : m_markers) {
        if (selectedOnly && !m.selected)
            continue;
        north = std::max(north, m.position.latitude);
        south = std::min(south, m.position.latitude);
        west = std::min(west, m.position.longitude);
        east = std::max(east, m.position.longitude);
    }
    if (northWest)
        *northWest = MapPosition(west, north);
    if (southEast)
        *southEast = MapPosition(east, south);
}

QList<int> CMapMarkerList::DeselectAll()
{
    QList<int> changed;
    for (int i = 0; i < m_markers.size(); ++i)
        if (m_markers[i].selected) {
            m_markers[i].selected = false;
            changed.append(i);
        }
    return changed;
}

QList<int> CMapMarkerList::SelectAll()
{
    QList<int> changed;
    for (int i = 0; i < m_markers.size(); ++i)
        if (!m_markers[i].selected) {
            m_markers[i].selected = true;
            changed.append(i);
        }
    return changed;
}

int CMapMarkerList::DeleteSelected()
{
    const qsizetype before = m_markers.size();
    m_markers.removeIf([](const MapMarker &m) { return m.selected; });
    return int(before - m_markers.size());
}
