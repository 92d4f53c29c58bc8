#include "ui/pensample.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <algorithm>

QString PenWidthSampleText(int width)
{
    if (width < 1)
        return QStringLiteral("hairline");
    QString s = width / 4 > 0 ? QString::number(width / 4) : QString();
    static const char16_t fractions[4] = {0, 0x00BC, 0x00BD, 0x00BE};
    if (width % 4)
        s += QChar(fractions[width % 4]);
    return s + QStringLiteral(" pt");
}

void DrawPenWidthSample(QPainter &p, const QRect &rect, ColorRef colour, int width, int style, bool withText)
{
    if (width < 0)
        return;
    QRect r = rect;
    if (withText) {
        const QString text = PenWidthSampleText(width);
        const QFontMetrics fm(p.font());
        p.save();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, r.width()));
        p.restore();
        const int room = std::max(fm.horizontalAdvance(text + QLatin1Char(' ')),
                                  fm.horizontalAdvance(QStringLiteral("9999\u00BE pt  ")));
        r.setLeft(r.left() + room);
        r.setBottom(r.bottom() - 2);
    }
    if (style != 0 && style != 1)
        return;
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    int pixels = std::max(1, int((qint64(dpi) * width + 144) / 288));
    if (width < 1)
        pixels = style == 0 ? 0 : 1;
    const QColor c(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    QPen pen(c, pixels);
    if (style == 1) {
        pen.setCapStyle(Qt::FlatCap);
        pen.setStyle(width < 1 ? Qt::DotLine : Qt::DashLine);
    }
    p.save();
    p.setPen(pen);
    const int y = r.top() + (r.bottom() - r.top()) / 2;
    p.drawLine(QPoint(r.left(), y), QPoint(r.right(), y));
    p.restore();
}
