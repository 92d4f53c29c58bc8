#include "diagram/ui/treedraw.h"

#include <QPainter>
#include <QPolygon>

QRect CTreeDraw::PainterRect(const RtRect &r) const
{
    const RtRect m = MapRect(r);
    // Diagram (x, y) stands at (x, -y) on the painter.
    return QRect(QPoint(m.left, -m.top), QPoint(m.right - 1, -m.bottom - 1)).normalized();
}

bool CTreeDraw::Ellipse(QPainter &painter, const RtRect &r) const
{
    painter.drawEllipse(PainterRect(r));
    return true;
}

bool CTreeDraw::Rectangle(QPainter &painter, const RtRect &r) const
{
    painter.drawRect(PainterRect(r));
    return true;
}

bool CTreeDraw::RoundRect(QPainter &painter, const RtRect &r, int cornerWidth, int cornerHeight) const
{
    painter.drawRoundedRect(PainterRect(r), cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
    return true;
}

bool CTreeDraw::FillRect(QPainter &painter, const RtRect &r, const QBrush &brush) const
{
    painter.fillRect(PainterRect(r), brush);
    return true;
}

std::vector<QPoint> CTreeDraw::PolylinePoints(const QPoint *points, int count, int maxCount, bool paintEnd) const
{
    std::vector<QPoint> out;
    if (!points || count < 2 || count > maxCount)
        return out;
    out.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const QPoint p = MapPoint(points[i]);
        out.emplace_back(p.x(), -p.y());
    }
    if (paintEnd)
        out.push_back(out[size_t(count) - 2]);
    return out;
}

bool CTreeDraw::Polygon(QPainter &painter, const QPoint *points, int count) const
{
    if (!points || count < 1 || count > kMaxPolygon)
        return false;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QPoint p = MapPoint(points[i]);
        poly << QPoint(p.x(), -p.y());
    }
    painter.drawPolygon(poly);
    return true;
}

bool CTreeDraw::Polyline(QPainter &painter, const QPoint *points, int count, bool openEnd) const
{
    const std::vector<QPoint> p = PolylinePoints(points, count, kMaxPolyline, !openEnd);
    if (p.empty())
        return false;
    painter.drawPolyline(p.data(), int(p.size()));
    return true;
}

bool CTreeDraw::LongPolyline(QPainter &painter, const QPoint *points, int count) const
{
    const std::vector<QPoint> p = PolylinePoints(points, count, kMaxLongPolyline, true);
    if (p.empty())
        return false;
    painter.drawPolyline(p.data(), int(p.size()));
    return true;
}
