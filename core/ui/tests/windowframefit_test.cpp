// A remembered client rectangle comes back with its frame on the screen: a
// client as large as the screen, or placed at the screen's top, keeps its
// title bar and borders in view (fitting the client alone put the title bar
// above the top of the screen); a client well inside the screen stays put.

#include "core/ui/utdialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

TEST(UtFitClientOnScreens, KeepsTheFrameInView)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QMargins frame(4, 28, 4, 4);
    struct Case
    {
        const char *name;
        QRect client;
        bool unchanged;
    };
    const Case cases[] = {
        {"well inside", QRect(area.left() + 40, area.top() + 60, area.width() / 2, area.height() / 2), true},
        {"the whole screen", area, false},
        {"at the top edge", QRect(area.left() + 40, area.top(), area.width() / 2, area.height() / 2), false},
        {"saved at a larger scale", QRect(area.left() - 200, area.top() - 300, area.width() * 3 / 2,
                                          area.height() * 3 / 2), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect client = UtFitClientOnScreens(c.client, frame);
        const QRect whole = client.marginsAdded(frame);
        EXPECT_TRUE(area.contains(whole)) << whole.x() << "," << whole.y() << " " << whole.width() << "x"
                                          << whole.height();
        EXPECT_GT(client.width(), 0);
        EXPECT_GT(client.height(), 0);
        if (c.unchanged)
            EXPECT_EQ(client, c.client);
    }
    // No frame: the same as fitting the rectangle itself.
    EXPECT_EQ(UtFitClientOnScreens(area, QMargins()), UtFitOnScreens(area));
}
