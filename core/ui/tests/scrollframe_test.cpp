// A list's frame drawn whole at a 150% scale: the viewport must not paint over
// its bottom and right lines, whichever logical coordinate they fall on.

#include "core/ui/scrollframe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>

namespace {

// The darkest grey of the device pixels across the list's bottom (or right)
// edge, drawn at scale into a picture of the window.
int DarkestAcrossEdge(QWidget &window, QListWidget *list, qreal scale, bool bottom)
{
    QPixmap picture(window.size() * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::red);
    window.render(&picture);
    const QImage image = picture.toImage();
    const QRect g = list->geometry();
    const int edge = bottom ? g.y() + g.height() : g.x() + g.width();
    const int across = bottom ? g.x() + g.width() / 2 : g.y() + g.height() / 2;
    int darkest = 255;
    for (int at = int((edge - 2) * scale); at < int(edge * scale) + 1; ++at) {
        const QPoint p = bottom ? QPoint(int(across * scale), at) : QPoint(at, int(across * scale));
        if (image.rect().contains(p))
            darkest = std::min(darkest, qGray(image.pixel(p)));
    }
    return darkest;
}

TEST(ScrollFrame, FrameLinesStayAtFractionalScaleAndLookTheSameAtWholeScale)
{
    const QColor base = QApplication::palette().color(QPalette::Base);
    const QColor window = QApplication::palette().color(QPalette::Window);
    const int lightest = std::min(qGray(base.rgb()), qGray(window.rgb()));
    // Edges on even and on odd logical coordinates.
    for (int size : {50, 51}) {
        QWidget plainWindow, keptWindow;
        for (QWidget *w : {&plainWindow, &keptWindow})
            w->resize(200, 120);
        auto *plain = new QListWidget(&plainWindow);
        auto *kept = new QListWidget(&keptWindow);
        for (QListWidget *list : {plain, kept}) {
            list->addItem(QStringLiteral("Findmypast"));
            list->setGeometry(10, 10, 100 + size - 50, size);
        }
        UiKeepScrollAreaFrame(kept);
        UiKeepScrollAreaFrame(kept);   // a second call changes nothing
        for (QWidget *w : {&plainWindow, &keptWindow})
            w->show();
        QApplication::processEvents();
        for (bool bottom : {true, false}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (bottom ? " bottom" : " right"));
            EXPECT_LT(DarkestAcrossEdge(keptWindow, kept, 1.5, bottom), lightest);
            EXPECT_EQ(DarkestAcrossEdge(keptWindow, kept, 1.0, bottom),
                      DarkestAcrossEdge(plainWindow, plain, 1.0, bottom));
        }
        // Its inside keeps the list's own background.
        const QImage inside = keptWindow.grab(kept->geometry().adjusted(20, 20, -20, -20)).toImage();
        EXPECT_EQ(inside.pixelColor(inside.width() / 2, inside.height() - 2), base);
    }
}

} // namespace
