#pragma once

// A widget's picture in its own (logical) pixels, whatever the screen's
// scale: a test reads pixels at the coordinates the widget paints at, also
// when the tests run under QT_SCALE_FACTOR (each logical pixel is the device
// pixel at its centre).

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace LindorelTest {

inline QImage GrabImage(QWidget &widget)
{
    const QPixmap pixmap = widget.grab();
    QImage image = pixmap.toImage();
    const qreal ratio = pixmap.devicePixelRatio();
    if (qFuzzyCompare(ratio, 1.0))
        return image;
    image = image.scaled(qRound(image.width() / ratio), qRound(image.height() / ratio), Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
    image.setDevicePixelRatio(1.0);
    return image;
}

inline QImage GrabImage(QWidget *widget)
{
    return GrabImage(*widget);
}

template <typename T> QImage GrabImage(const std::unique_ptr<T> &widget)
{
    return GrabImage(*widget);
}

} // namespace LindorelTest
