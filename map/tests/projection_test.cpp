#include "map/geodesic.h"
#include "map/mapposition.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QSizeF>

#include <cmath>

namespace MapProjectionTests {

TEST(MapProjection, TileSizeAndCountFollowTheZoom)
{
    EXPECT_FLOAT_EQ(MapProj::TileSize(3.5), 384.0f);
    EXPECT_EQ(MapProj::TileCount(3.5), 8.0);
    EXPECT_FLOAT_EQ(MapProj::TileSize(18), 256.0f);
    EXPECT_EQ(MapProj::TileCount(18), 262144.0);
}

// Positions -> pixel -> position -> pixel agree within a pixel at every
// integral level from 0 to 19 and at fractional zooms, for places spread over
// the world and views centred away from them.
TEST(MapProjection, RoundTripsAgreeWithinAPixelAtEveryLevel)
{
    const MapPosition places[] = {
        {-2.0143, 53.7421},    // Hebden Bridge
        {2.6808, 50.0508},     // Thiepval
        {-0.0005, 0.0003},     // next to null island
        {179.9, -41.28},       // near the date line
        {-179.95, 64.2},
        {151.2093, -33.8688},
        {-122.4194, 85.0},     // near the top of the world
    };
    const QRectF client(0, 0, 800, 600);
    for (int level = 0; level <= 19; ++level) {
        for (double fraction : {0.0, 0.25, 0.5, 0.9}) {
            const double zoom = level + fraction;
            for (const MapPosition &p : places) {
                // The view is centred a little off the place so that the pixel is not the centre.
                MapPosition centre = p;
                QPointF pixel;
                ASSERT_TRUE(MapProj::PositionToClient(p, centre, zoom, client, &pixel)) << zoom;
                const QPointF probe(pixel.x() + 37.25, pixel.y() + (p.latitude > 0 ? 21.5 : -21.5));
                MapPosition back;
                ASSERT_TRUE(MapProj::ClientToPosition(probe, centre, zoom, client.size(), &back))
                    << "zoom " << zoom << " lon " << p.longitude;
                QPointF again;
                ASSERT_TRUE(MapProj::PositionToClient(back, centre, zoom, client, &again));
                // The probe may wrap to another copy of the world at small zooms.
                const double worldWidth = MapProj::TileSize(zoom) * MapProj::TileCount(zoom);
                double dx = std::fabs(again.x() - probe.x());
                dx = std::fmod(dx, worldWidth);
                dx = std::min(dx, worldWidth - dx);
                EXPECT_LT(dx, 1.0) << "zoom " << zoom << " lon " << p.longitude;
                EXPECT_LT(std::fabs(again.y() - probe.y()), 1.0) << "zoom " << zoom << " lat " << p.latitude;

                // And the place itself comes back at the centre.
                MapPosition self;
                ASSERT_TRUE(MapProj::ClientToPosition(QPointF(400, 300), centre, zoom, client.size(), &self));
                QPointF selfPixel;
                ASSERT_TRUE(MapProj::PositionToClient(self, centre, zoom, client, &selfPixel));
                EXPECT_LT(std::fabs(selfPixel.x() - 400), 1.0);
                EXPECT_LT(std::fabs(selfPixel.y() - 300), 1.0);
            }
        }
    }
}

TEST(MapProjection, EdgesOfTheWorld)
{
    const QRectF client(0, 0, 400, 400);
    const MapPosition centre(0, 0);
    QPointF p;
    EXPECT_TRUE(MapProj::PositionToClient({180, 0}, centre, 2, client, &p));
    EXPECT_TRUE(MapProj::PositionToClient({0, 85.0}, centre, 2, client, &p));
    EXPECT_FALSE(MapProj::PositionToClient({0, 85.06}, centre, 2, client, &p));
    EXPECT_FALSE(MapProj::PositionToClient({0, -85.06}, centre, 2, client, &p));
    QPointF untouched(-5, -5);
    EXPECT_FALSE(MapProj::PositionToClient({0, 89}, centre, 2, client, &untouched));
    EXPECT_EQ(untouched, QPointF(-5, -5));
}

TEST(MapProjection, ClickOneWorldEastGivesTheSameLongitude)
{
    const QRectF client(0, 0, 2000, 600);
    const double zoom = 1;   // the world is 512 pixels wide
    const MapPosition centre(10, 20);
    QPointF at;
    ASSERT_TRUE(MapProj::PositionToClient({30, 25}, centre, zoom, client, &at));
    MapPosition a, b;
    ASSERT_TRUE(MapProj::ClientToPosition(at, centre, zoom, client.size(), &a));
    ASSERT_TRUE(MapProj::ClientToPosition(at + QPointF(512, 0), centre, zoom, client.size(), &b));
    EXPECT_NEAR(a.longitude, b.longitude, 1e-9);
    EXPECT_NEAR(a.latitude, b.latitude, 1e-9);
}

TEST(MapProjection, ZoomForSpanInvertsDegreesForPixels)
{
    for (double z : {0.0, 0.5, 3.0, 3.7, 10.25, 17.9, 18.0}) {
        const double degrees = MapProj::DegreesForPixels(z, 1024);
        EXPECT_NEAR(MapProj::ZoomForSpan(degrees, 1024), z, 1e-4) << z;
    }
    EXPECT_EQ(MapProj::ZoomForSpan(1e-9, 1024), 18.0);
    EXPECT_EQ(MapProj::ZoomForSpan(100000, 1024), 0.0);
}

TEST(MapProjection, NormaliseBringsLongitudesIntoRange)
{
    MapPosition p(540, 1);
    p.Normalise();
    EXPECT_DOUBLE_EQ(p.longitude, 180);
    MapPosition q(-190, 1);
    q.Normalise();
    EXPECT_DOUBLE_EQ(q.longitude, 170);
}

TEST(GeodesicDistance, KnownDistancesAndBearings)
{
    double initial = -1, reverse = -1;
    EXPECT_DOUBLE_EQ(GeodesicDistance({5, 5}, {5, 5}, &initial, &reverse), 0.0);
    EXPECT_DOUBLE_EQ(initial, 0.0);
    EXPECT_DOUBLE_EQ(reverse, 180.0);

    EXPECT_NEAR(GeodesicDistance({0, 0}, {1, 0}, &initial, &reverse), 111319.49, 0.01);
    EXPECT_NEAR(initial, 90.0, 1e-9);
    EXPECT_NEAR(reverse, 270.0, 1e-9);

    // Flinders Peak to Buninyong, the classic check of the method.
    const MapPosition flinders(144.424868, -37.951033);
    const MapPosition buninyong(143.926496, -37.652821);
    EXPECT_NEAR(GeodesicDistance(flinders, buninyong, &initial, nullptr), 54972.271, 0.1);   // the published figure is for GRS80
    EXPECT_NEAR(initial, 306.868, 0.001);
}

// Nearly antipodal pairs end: either the iteration runs past pi or the bound
// stops it; the bearings are then those fixed by the latitudes.
TEST(GeodesicDistance, NearlyAntipodalPointsEndWithFixedBearings)
{
    double initial = -1, reverse = -1;
    const double d = GeodesicDistance({0, 0.5}, {179.7, -0.5}, &initial, &reverse);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_GT(d, 19000000.0);
    EXPECT_EQ(initial, 180.0);
    EXPECT_EQ(reverse, 0.0);

    const double e = GeodesicDistance({0, 0}, {179.8, 0}, &initial, &reverse);
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_EQ(initial, 270.0);
    EXPECT_EQ(reverse, 90.0);
}

} // namespace
