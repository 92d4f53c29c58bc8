// The route list: a line sample in each route's colour right of its text,
// kept (with grey text) on a disabled item, none for an unknown route.

#include "diagram/engine/rttree.h"
#include "diagram/ui/rtroutelistbox.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Whether the row of pixels through the sample's middle holds the colour.
bool RouteListShowsColour(const QImage &img, const QRect &sample, QColor colour)
{
    const int y = sample.center().y();
    for (int x = sample.left(); x <= sample.right(); ++x)
        if (img.pixelColor(x, y).rgb() == colour.rgb())
            return true;
    return false;
}

} // namespace

TEST(RouteListBox, SamplesInTheRouteColours)
{
    std::vector<CRtRoute> routes(2);
    routes[0].id = 7;
    routes[0].colour = qRgb(200, 0, 0);
    routes[0].width = 8;
    routes[1].id = 9;
    routes[1].colour = qRgb(0, 0, 200);
    routes[1].width = 16;
    CRtRouteListBox list;
    list.resize(300, 160);
    list.SetRoutes(&routes);
    ASSERT_EQ(list.AddRoute(QStringLiteral("Grandparents"), 7), 0);
    list.AddRoute(QStringLiteral("Cousins"), 9);
    list.AddRoute(QStringLiteral("Gone"), 12);
    list.Enable(1, false);
    list.show();
    EXPECT_EQ(list.RouteAt(0), &routes[0]);
    EXPECT_EQ(list.RouteAt(2), nullptr);
    EXPECT_EQ(list.RouteAt(5), nullptr);
    const QImage img = LindorelTest::GrabImage(list.viewport());
    const struct
    {
        int row;
        QColor colour;
        bool shown;
    } cases[] = {{0, QColor(200, 0, 0), true},
                 {1, QColor(0, 0, 200), true},    // disabled: the sample stays
                 {2, QColor(200, 0, 0), false},   // unknown route: no sample
                 {2, QColor(0, 0, 200), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const QRect sample = list.SampleRect(c.row);
        ASSERT_FALSE(sample.isEmpty());
        EXPECT_EQ(RouteListShowsColour(img, sample, c.colour), c.shown);
    }
    // Without the window's routes: no samples at all.
    list.SetRoutes(nullptr);
    const QImage bare = LindorelTest::GrabImage(list.viewport());
    EXPECT_FALSE(RouteListShowsColour(bare, list.SampleRect(0), QColor(200, 0, 0)));
}
