#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

QPen CreateLinePen(bool userDash, bool dotted, int width, QColor colour, int scale, bool keepThin)
{
    QPen pen(colour);
    pen.setCapStyle(Qt::FlatCap);
    if (!dotted) {
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::SquareCap);
        pen.setWidth(width <= 0 ? 0 : std::max(1, RtMulDiv(width, scale, 288)));
        return pen;
    }
    if (!userDash) {
        if (width <= 0) {
            // Alternate pixels of a cosmetic pen.
            pen.setWidth(1);
            pen.setCosmetic(true);
            pen.setDashPattern({1, 1});
        } else {
            pen.setWidth(RtMulDiv(width, scale, 288));
            pen.setStyle(Qt::DashLine);
        }
        return pen;
    }
    if (width < 2 && !keepThin)
        width = 2;
    const int p = std::max(1, RtMulDiv(width, scale, 288));
    pen.setWidth(p);
    // Qt measures dash patterns in pen widths: three widths on, three off.
    pen.setDashPattern({3, 3});
    return pen;
}

// ---------------------------------------------------------------------------
// Zig-zags

std::vector<QPoint> RtZigzagPoints(QPoint start, QPoint end, int halfStep, int halfSwing)
{
    const int b = std::max(1, halfStep);
    const int a = std::max(1, halfSwing);
    const int dir = end.x() >= start.x() ? 1 : -1;
    const int length = std::abs(end.x() - start.x());
    const int n = length <= b ? 2 : 2 + (length + b - 1) / (2 * b);
    std::vector<QPoint> p;
    p.reserve(size_t(n));
    p.push_back(start);
    for (int i = 1; i < n; ++i)
        p.emplace_back(start.x() + dir * (2 * i - 1) * b, start.y() + (i % 2 ? a : -a));
    // The last corner lies at or past the end: cut it back along its slope.
    QPoint &last = p.back();
    if ((last.x() - end.x()) * dir > 0) {
        const QPoint prev = p[p.size() - 2];
        const int run = std::abs(last.x() - prev.x());
        const int along = std::abs(end.x() - prev.x());
        last = QPoint(end.x(), prev.y() + RtMulDiv(last.y() - prev.y(), along, run));
    }
    return p;
}

void CRtDiagramHost::DrawZigzagLine(QPainter &painter, const CRtOrientation &orientation, QPoint from, QPoint to,
                                    int halfStep, int halfSwing)
{
    RtDrawZigzag(painter, orientation, from, to, halfStep, halfSwing);
}

void RtDrawZigzag(QPainter &painter, const CRtOrientation &orientation, QPoint from, QPoint to, int halfStep,
                  int halfSwing)
{
    QPolygon poly;
    for (const QPoint &pt : RtZigzagPoints(from, to, halfStep, halfSwing)) {
        const QPoint d = orientation.ToDrawing(pt);
        poly << QPoint(d.x(), -d.y());
    }
    painter.drawPolyline(poly);
}

QPen RtCrossingPen(const CTreeOpts &o, int scale, bool blackWhite)
{
    return CreateLinePen(true, o.xingLineType == 1, o.dottedLineThickness,
                         blackWhite ? QColor(Qt::black) : QColor::fromRgb(o.colours[3].colour), scale,
                         o.printerDefaultLineThickness != 0);
}

QPen RtPrintDottedPen(QPen pen, int style)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return pen;
    if (style < 0) {
        pen.setStyle(Qt::NoPen);
        return pen;
    }
    if (style == 0) {
        pen.setStyle(Qt::SolidLine);
        return pen;
    }
    if (style >= 10) {
        // One pixel on, one off, whatever the pen's width.
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setDashPattern({1, 1});
        return pen;
    }
    static const QList<qreal> kPatterns[] = {{1, 2}, {2, 2}, {3, 3}, {6, 3}, {10, 4}};
    if (style <= 5)
        pen.setDashPattern(kPatterns[style - 1]);
    return pen;
}
