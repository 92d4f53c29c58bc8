#include "map/ui/mapicons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QRgb kMapMarkerColours[12] = {0xffd03030, 0xff2f6fd0, 0xff2f9e44, 0xffe08a1e, 0xff8e44ad, 0xffc0392b,
                                    0xff16a085, 0xffd35400, 0xff2c3e50, 0xffb03a8c, 0xff7f8c2d, 0xff1f8fbf};

QImage MapDrawIcon(int index, int size, bool hot)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = QColor::fromRgba(kMapMarkerColours[index % 12]);
    if (hot)
        fill = fill.lighter(135);
    const double s = size / 24.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(fill);
    if (index < 4) {
        // A pin: round head, tip at (11.5, 23).
        QPainterPath pin;
        pin.moveTo(11.5, 23.0);
        pin.cubicTo(8.0, 16.0, 4.0, 12.5, 4.0, 8.5);
        pin.arcTo(QRectF(4.0, 1.0, 15.0, 15.0), 180, -180);
        pin.cubicTo(19.0, 12.5, 15.0, 16.0, 11.5, 23.0);
        pin.closeSubpath();
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(11.5, 8.5), 2.8, 2.8);
    } else if (index < 8) {
        p.drawEllipse(QPointF(11.5, 11.5), 7.5, 7.5);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(11.5, 11.5), 2.5, 2.5);
    } else {
        p.drawRoundedRect(QRectF(4.5, 4.5, 14.0, 14.0), 2.5, 2.5);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(9.5, 9.5, 4.0, 4.0));
    }
    return image;
}

} // namespace

QColor MapMarkerColour(int index)
{
    return QColor::fromRgba(kMapMarkerColours[((index % 12) + 12) % 12]);
}

void MapMakeMarkerIcons(CMapMarkerIcons *icons)
{
    icons->normal.clear();
    icons->hot.clear();
    icons->anchors.clear();
    icons->size = QSize(24, 24);
    for (int i = 0; i < 12; ++i) {
        icons->normal.append(MapDrawIcon(i, 24, false));
        icons->hot.append(MapDrawIcon(i, 24, true));
        icons->anchors.append(i < 4 ? QPoint(11, 23) : QPoint(11, 11));
    }
}

QImage MapSmallMarkerImage(int index)
{
    return MapDrawIcon(index, 16, false);
}

QImage MapPrintStripImage()
{
    QImage strip(24 * 12, 24, QImage::Format_RGB888);
    strip.fill(QColor::fromRgb(kMapPrintStripKey));
    for (int i = 0; i < 12; ++i) {
        const QImage icon = MapDrawIcon(i, 24, false).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QRgb c = icon.pixel(x, y);
                if (qAlpha(c) >= 128 && (c & 0xffffff) != (kMapPrintStripKey & 0xffffff))
                    strip.setPixel(i * 24 + x, y, c | 0xff000000u);
            }
    }
    return strip;
}
