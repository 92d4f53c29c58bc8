#pragma once

// CTreeDraw: figures given in the frame of a tree laid out top-down (y up),
// drawn onto a painter whose frame is the diagram's. The tree's orientation
// turns every coordinate first (the same mapping as CRtOrientation), so one
// drawing routine serves trees drawn top-down, sideways or bottom-up.
// The painter draws diagram point (x, y) at (x, -y), as the view sets it up.
//
// Every operation copies its input. Point counts are bounded as the drawing
// buffers are: polygons up to 21 points, short polylines 2 to 6 and long
// polylines 2 to 150; outside them nothing is drawn and 0 comes back.

#include "diagram/engine/rttree.h"

#include <QBrush>
#include <QPoint>

#include <vector>

class QPainter;

class CTreeDraw
{
public:
    explicit CTreeDraw(int orientation = 0) { SetOrientation(orientation); }
    // 0 top-down, 1 and 2 sideways, 3 bottom-up; any other value maps as 0.
    void SetOrientation(int orientation) { m_orient.orientation = orientation >= 0 && orientation <= 3 ? orientation : 0; }
    int Orientation() const { return m_orient.orientation; }

    static constexpr int kMaxPolygon = 21;
    static constexpr int kMaxPolyline = 6;
    static constexpr int kMaxLongPolyline = 150;

    // Tree frame to diagram frame, and back.
    QPoint MapPoint(QPoint p) const { return m_orient.ToDrawing(p); }
    RtRect MapRect(const RtRect &r) const { return m_orient.ToDrawing(r); }
    QPoint UnmapPoint(QPoint p) const { return m_orient.ToLayout(p); }
    RtRect UnmapRect(const RtRect &r) const { return m_orient.ToLayout(r); }

    bool Ellipse(QPainter &painter, const RtRect &r) const;
    bool Rectangle(QPainter &painter, const RtRect &r) const;
    // The corner sizes pass unchanged in every orientation.
    bool RoundRect(QPainter &painter, const RtRect &r, int cornerWidth, int cornerHeight) const;
    bool FillRect(QPainter &painter, const RtRect &r, const QBrush &brush) const;
    bool Polygon(QPainter &painter, const QPoint *points, int count) const;
    // With openEnd false the end point is painted too.
    bool Polyline(QPainter &painter, const QPoint *points, int count, bool openEnd) const;
    bool LongPolyline(QPainter &painter, const QPoint *points, int count) const;

    // The points a polyline draws, in the painter's frame (y down): mapped,
    // and with the end painted by going back over the last segment to the
    // point before it. Empty outside 2..maxCount points.
    std::vector<QPoint> PolylinePoints(const QPoint *points, int count, int maxCount, bool paintEnd) const;

private:
    QRect PainterRect(const RtRect &r) const;
    CRtOrientation m_orient;
};
