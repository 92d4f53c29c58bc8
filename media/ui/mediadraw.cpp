#include "media/ui/mediadraw.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStyle>

void DrawPicturePlaceholder(QPainter &painter, const Rect &rect, const QColor &colour, bool crossed)
{
    const double w = rect.Width() * 4.0 / 9.0, h = rect.Height() * 7.0 / 9.0;
    const QRectF box(rect.left + (rect.Width() - w) / 2, rect.top + (rect.Height() - h) / 2, w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (crossed) {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
    painter.restore();
}

bool IsWebPath(const QString &path)
{
    return path.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

void DrawFileIcon(QPainter &painter, const Rect &rect, const QString &path, const QColor &colour)
{
    QIcon icon;
    if (IsWebPath(path)) {
        icon = QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    } else if (!path.isEmpty() && QFileInfo::exists(path)) {
        static QFileIconProvider provider;
        icon = provider.icon(QFileInfo(path));
    }
    if (icon.isNull()) {
        DrawPicturePlaceholder(painter, rect, colour, true);
        return;
    }
    const QRect target(rect.left + (rect.Width() - 32) / 2, rect.top + (rect.Height() - 32) / 2, 32, 32);
    icon.paint(&painter, target);
}
