#include "diagram/engine/rtpaint.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"

#include <QPainter>
#include <QPolygon>

#include <climits>

QRect DiagramBounds(const CRtTreeGroup &group)
{
    int l = INT_MAX, t = INT_MIN, r = INT_MIN, b = INT_MAX;
    for (const CRtNode *n : group.VisibleBoxes()) {
        l = std::min(l, n->rect.left);
        r = std::max(r, n->rect.right);
        t = std::max(t, n->rect.top);
        b = std::min(b, n->rect.bottom);
    }
    if (l > r)
        return QRect();
    return QRect(l, -t, r - l, t - b);
}

void PaintDiagram(const CRtTreeGroup &group, QPainter &p, int dpi)
{
    const CTreeOpts &o = group.Options();
    const QColor lineColour = QColor::fromRgb(o.colours[2].colour);
    const QColor dottedColour = QColor::fromRgb(o.colours[3].colour);
    const bool keepThin = o.printerDefaultLineThickness != 0;
    const QPen solid = CreateLinePen(true, false, o.lineThickness, lineColour, dpi, keepThin);
    const QPen dotted = CreateLinePen(true, true, o.dottedLineThickness, dottedColour, dpi, keepThin);
    const QPen crossing = RtCrossingPen(o, dpi);
    for (const CRtLine &l : group.CollectLines()) {
        p.setPen(l.crossing ? crossing : l.dotted ? dotted : solid);
        QPolygon poly;
        for (const QPoint &pt : l.points)
            poly << QPoint(pt.x(), -pt.y());
        p.drawPolyline(poly);
    }
    p.setPen(solid);
    for (const CRtNode *n : group.VisibleBoxes()) {
        const QRect r(n->rect.left, -n->rect.top, n->rect.Width(), n->rect.Height());
        p.fillRect(r, n->GetBoxKind() == kBoxAncestor ? QColor(225, 235, 250)
                     : n->GetBoxKind() == kBoxSpouse  ? QColor(250, 235, 225)
                                                       : QColor(235, 250, 225));
        p.drawRect(r);
    }
}
