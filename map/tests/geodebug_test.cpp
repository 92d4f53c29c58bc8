// The geocoding service's debug paths (the start-up file's switches): each
// switch moves its own request to the "-debug" path and nothing else.

#include "map/geocoder.h"
#include "testing/localhttpserver.h"
#include "map/tests/map_fixture.h"

#include "prefs/prefvalues.h"

namespace MapGeoDebugTests {
using namespace MapTest;
using namespace LindorelTest;

class MapGeoDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        ASSERT_TRUE(ReadMapGedcom(PlacesGedcom()));
        Prefs::mapAutoGeocoding = true;
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetSignatureKey(QStringLiteral("k3y-test"));
    }
    void TearDown() override
    {
        GeoSetDebugPaths(false, false);
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        FreeDataModel();
    }
};

TEST_F(MapGeoDebugTest, EachSwitchMovesItsOwnRequest)
{
    struct Case
    {
        bool geocode, stats;
        const char *settingsPath, *geocodePath;
    };
    const Case cases[] = {{false, false, "/srv/gc_stat.php?", "/srv/gcp.php?"},
                          {true, false, "/srv/gc_stat.php?", "/srv/gcp-debug.php?"},
                          {false, true, "/srv/gc_stat-debug.php?", "/srv/gcp.php?"},
                          {true, true, "/srv/gc_stat-debug.php?", "/srv/gcp-debug.php?"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.geocodePath);
        FreeDataModel();
        ASSERT_TRUE(StartMapModel());
        ASSERT_TRUE(ReadMapGedcom(PlacesGedcom()));
        CGeoClient::Instance().ResetRun();
        GeoSetDebugPaths(c.geocode, c.stats);
        EXPECT_EQ(GeoDebugPath(), c.geocode);
        EXPECT_TRUE(CGeoClient::Instance().SettingsPath().startsWith(QLatin1String(c.settingsPath)));
        LocalHttpServer server([](const HttpRequest &request) {
            HttpResponse r;
            r.contentType = "application/json";
            r.body = request.path.contains("gc_stat") ? QByteArray(R"({"DRR":0,"NF-MULTI":1,"NF-MAX":10,"RES":"t"})")
                                                      : QByteArray(R"({"result":"not_found"})");
            return r;
        });
        CGeoClient::Instance().SetServerAddress(server.BaseUrl());
        ASSERT_TRUE(GeoQueuePlace(Place(1), false));
        ASSERT_TRUE(WaitFor([&]() { return !Place(1)->IsQueued(); }));
        ASSERT_GE(server.requests.size(), 2);
        EXPECT_TRUE(server.requests[0].path.startsWith(c.settingsPath)) << server.requests[0].path.constData();
        EXPECT_TRUE(server.requests[1].path.startsWith(c.geocodePath)) << server.requests[1].path.constData();
    }
}

} // namespace MapGeoDebugTests
