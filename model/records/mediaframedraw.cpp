// Drawing a media frame's thumbnail: aligned at its own height, or fitted
// into a cell with a soft shadow (the thumbnail loader's entries, the media
// windows and the person boxes use them).

#include "model/records/mediaobject.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// a * b / c rounded to the nearest, as the drawing code has always scaled.
int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const qint64 n = qint64(a) * b;
    return int((n + (n >= 0 ? c / 2 : -c / 2)) / c);
}

// The picture at a new size; a null image when the size is empty.
QImage Resized(const QImage &picture, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A soft grey shadow under a picture rectangle: the rectangle grown by three
// pixels and moved one down and right, darkest where the picture stands.
void DrawSoftShadow(QPainter &painter, const QRect &picture)
{
    const QRect outer = picture.adjusted(-3, -3, 3, 3).translated(1, 1);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int ring = 0; ring < 4; ++ring) {
        const QRect r = outer.adjusted(ring, ring, -ring, -ring);
        if (r.isEmpty())
            break;
        painter.setBrush(QColor(0, 0, 0, 24 + 18 * ring));
        painter.drawRect(r);
    }
    painter.restore();
}

} // namespace

void CMediaFrame::FreePicture()
{
    thumbnail.reset();
}

void CMediaFrame::DrawAligned(QPainter &painter, const Rect &rect, int alignment) const
{
    if (!thumbnail || thumbnail->isNull() || rect.IsEmpty())
        return;
    const QImage &picture = *thumbnail;
    if (picture.height() == rect.Height()) {
        int x = rect.left;
        if (alignment == 1)
            x = rect.left + (rect.Width() - picture.width()) / 2;
        else if (alignment == 2)
            x = std::max(rect.left, rect.right - picture.width());
        const int y = rect.top + (rect.Height() - picture.height()) / 2;
        painter.drawImage(QPoint(x, y), picture);
        return;
    }
    const QImage shown = Resized(picture, rect.Width(), rect.Height());
    if (!shown.isNull())
        painter.drawImage(QPoint(rect.left, rect.top), shown);
}

void CMediaFrame::DrawFitted(QPainter &painter, const Rect &rect) const
{
    if (!thumbnail || thumbnail->isNull() || rect.IsEmpty())
        return;
    const QImage &picture = *thumbnail;
    int w = picture.width();
    int h = picture.height();
    if (h > rect.Height()) {
        w = MulDivRound(w, rect.Height(), h);
        h = rect.Height();
    }
    if (w > rect.Width()) {
        h = MulDivRound(h, rect.Width(), w);
        w = rect.Width();
    }
    QImage shrunk;
    if (w != picture.width() || h != picture.height()) {
        shrunk = Resized(picture, w, h);
        if (shrunk.isNull())
            return;
    }
    const QRect target(rect.left + (rect.Width() - w) / 2, rect.top + (rect.Height() - h) / 2, w, h);
    DrawSoftShadow(painter, target);
    painter.drawImage(target.topLeft(), shrunk.isNull() ? picture : shrunk);
}
