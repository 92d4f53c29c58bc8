#pragma once

// Helpers shared by the control kit's tests.

#include "testing/testenv.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace UiTest {

// The kit's pictures from the source tree.
inline void UseSourceImages()
{
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
}

// A recording application sink: folders under the test home, broadcasts kept.
class RecordingAppSink : public CUiAppSink
{
public:
    RecordingAppSink() { SetUiAppSink(this); }
    ~RecordingAppSink() override { SetUiAppSink(nullptr); }
    QString AppFolder(int id) override
    {
        if (id == 41)
            return themes;
        if (id == 56)
            return preferences;
        return QString();
    }
    void Broadcast(BroadcastHint hint, bool redraw) override
    {
        hints.push_back(hint);
        redraws += redraw ? 1 : 0;
    }
    QString themes = LindorelTest::homeDir() + QStringLiteral("/Themes");
    QString preferences = LindorelTest::homeDir() + QStringLiteral("/Preferences");
    std::vector<BroadcastHint> hints;
    int redraws = 0;
};

// Sends a mouse move with no button (QTest's mouseMove does not reach
// widgets that track the mouse on the offscreen platform).
inline void MouseMove(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void Enter(QWidget *w, QPoint pos = QPoint(1, 1))
{
    QEnterEvent event(pos, w->mapToGlobal(pos), w->mapToGlobal(pos));
    QApplication::sendEvent(w, &event);
}

inline void Leave(QWidget *w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Number of distinct colours in an image (a blank grab has one).
inline int DistinctColours(const QImage &image, int limit = 64)
{
    std::vector<QRgb> seen;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb px = img.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), px) == seen.end()) {
                seen.push_back(px);
                if (int(seen.size()) >= limit)
                    return limit;
            }
        }
    return int(seen.size());
}

} // namespace UiTest
