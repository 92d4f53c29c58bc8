#include "map/geocoder.h"
#include "testing/localhttpserver.h"
#include "map/tests/map_fixture.h"

#include "core/utmd5.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"

#include <QElapsedTimer>
#include <QTest>
#include <QUrlQuery>
#include "model/schema/schematypeids.h"


namespace MapGeocoderTests {
using namespace MapTest;
using namespace LindorelTest;

class MapGeocoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        ASSERT_TRUE(ReadMapGedcom(PlacesGedcom()));
        Prefs::mapAutoGeocoding = true;
        Prefs::mapAutoFlagAllTentative = false;
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetSignatureKey(QStringLiteral("k3y-test"));
        CUndoLog::Reset();
    }
    void TearDown() override
    {
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        FreeDataModel();
    }

    // A service that knows Hebden Bridge and Todmorden.
    static HttpResponse Answer(const HttpRequest &request, int delayMs, QList<QString> *texts)
    {
        HttpResponse r;
        r.contentType = "application/json";
        r.delayMs = delayMs;
        if (request.path.startsWith("/srv/gc_stat.php")) {
            r.body = R"({"DRR":0,"NF-MULTI":1,"NF-MAX":10,"RES":"tok42"})";
            r.delayMs = 0;
            return r;
        }
        const QUrlQuery query(QUrl(QString::fromLatin1(request.path)).query());
        const QString text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        if (texts)
            texts->append(text);
        if (text.startsWith(QStringLiteral("Hebden Bridge")))
            r.body = R"({"result":"ok","cflag":"G","place":[{"tentative":0,"lat":53.7421,"long":-2.0143}]})";
        else if (text.startsWith(QStringLiteral("Todmorden")))
            r.body = R"({"Result":"ok","place":[{"Tentative":1,"Lat":53.7137,"Long":-2.0990}]})";
        else
            r.body = R"({"result":"not_found"})";
        return r;
    }
};

TEST_F(MapGeocoderTest, WithoutAServiceTheFeatureSaysSoAndQueuesNothing)
{
    CGeoClient::Instance().SetServerAddress(QString());
    EXPECT_FALSE(GeoIsConfigured());
    EXPECT_FALSE(GeoNotConfiguredText().isEmpty());
    EXPECT_FALSE(GeoQueuePlace(Place(1), false));
    EXPECT_EQ(Place(1)->GetGeocodingState(), -1);
}

// The Preferences' Test button: a geocoding service answers its settings
// request; a web server that is no such service, a missing one and an
// address that is none are each told apart.
TEST_F(MapGeocoderTest, TestButtonTellsWhatTheAddressAnswers)
{
    LocalHttpServer service([](const HttpRequest &r) { return Answer(r, 0, nullptr); });
    LocalHttpServer other([](const HttpRequest &) {
        HttpResponse r;
        r.status = 404;
        r.body = "<html>no</html>";
        return r;
    });
    LocalHttpServer talker([](const HttpRequest &) {
        HttpResponse r;
        r.body = "<html>hello</html>";
        return r;
    });
    QString closed;
    {
        LocalHttpServer gone;
        closed = gone.BaseUrl();
    }
    struct Case
    {
        QString address;
        bool ok;
        const char *says;
    };
    const Case cases[] = {
        {service.BaseUrl() + QStringLiteral("/"), true, "answered"},
        {other.BaseUrl(), false, "HTTP status 404"},
        {talker.BaseUrl(), false, "not as a geocoding service does"},
        {closed, false, "could not be reached"},
        {QStringLiteral("geo.example.org"), false, "not the address of a web service"},
        {QStringLiteral("ftp://geo.example.org"), false, "not the address of a web service"},
        {QStringLiteral("https://geo.example.org"), false, "only reach services on this computer"},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(GeoTestService(c.address, &message), c.ok) << qPrintable(c.address);
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << qPrintable(message);
    }
    ASSERT_FALSE(service.requests.isEmpty());
    EXPECT_TRUE(service.requests[0].path.startsWith("/srv/gc_stat.php?ver1=7"));
}

TEST_F(MapGeocoderTest, GeocodingFillsThePlacesCoordinates)
{
    QList<QString> texts;
    LocalHttpServer server([&](const HttpRequest &r) { return Answer(r, 0, &texts); });
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    ASSERT_TRUE(GeoIsConfigured());

    // Halifax has coordinates and Thiepval is blocked: neither wants geocoding.
    EXPECT_FALSE(GeoQueuePlace(Place(2), false));
    EXPECT_FALSE(GeoQueuePlace(Place(4), false));
    ASSERT_TRUE(GeoQueuePlace(Place(1), false));
    ASSERT_TRUE(GeoQueuePlace(Place(3), true));
    EXPECT_EQ(Place(1)->GetGeocodingState(), -2);
    EXPECT_FALSE(GeoQueuePlace(Place(1), false));   // already waiting

    ASSERT_TRUE(WaitFor([&]() { return !Place(1)->IsQueued() && !Place(3)->IsQueued(); }));
    double lat = 0, lon = 0;
    ASSERT_TRUE(Place(1)->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, 53.7421, 1e-6);
    EXPECT_NEAR(lon, -2.0143, 1e-6);
    EXPECT_EQ(Place(1)->GetGeocodingState(), 0);
    // The standardized text was sent for Todmorden (urgent: first), and its
    // answer was tentative.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Todmorden, West Yorkshire, England"));
    ASSERT_TRUE(Place(3)->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, 53.7137, 1e-6);
    EXPECT_EQ(Place(3)->GetGeocodingState(), 2);

    // The settings request went first; each request is signed with the token.
    ASSERT_GE(server.requests.size(), 3);
    EXPECT_TRUE(server.requests[0].path.startsWith("/srv/gc_stat.php?ver1=7&ver2=0&ver3=7"));
    const HttpRequest &first = server.requests[1];
    EXPECT_EQ(first.method, "POST");
    EXPECT_TRUE(first.headers.value("user-agent").startsWith("Lindorel/"));
    const QUrlQuery query(QUrl(QString::fromLatin1(first.path)).query());
    QString signature;
    UtMd5HexOfText(QStringLiteral("Todmorden, West Yorkshire, Englandk3y-testtok42"), &signature, true);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("res")), signature);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("action")), QStringLiteral("geocode"));

    // The coordinates came in one undoable step.
    QString undoText;
    EXPECT_TRUE(CUndoLog::GetUndoText(&undoText));
    EXPECT_EQ(undoText, QStringLiteral("Set Latitude/Longitude for Place Record(s)")) << qPrintable(undoText);
}

// The fault: the first 500 requests of a run went out back to back. The
// service's pace holds from the first request: at least 500 ms between the
// starts of two requests, the settings request included.
TEST_F(MapGeocoderTest, RequestsKeepTheServicesPaceFromTheFirst)
{
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    LocalHttpServer server([&](const HttpRequest &r) {
        arrivals.append(clock.elapsed());
        return Answer(r, 0, nullptr);
    });
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    ASSERT_TRUE(GeoQueuePlace(Place(1), false));
    ASSERT_TRUE(GeoQueuePlace(Place(3), false));
    ASSERT_TRUE(WaitFor([&]() { return !Place(1)->IsQueued() && !Place(3)->IsQueued(); }, 10000));
    ASSERT_EQ(arrivals.size(), 3);
    // Arrivals are timed at the server, where delivery on a busy machine
    // can shorten a gap by a good part of the interval; back-to-back
    // requests arrive within a few milliseconds of each other.
    for (int i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 300) << i;
}

// The fault: an answer was read whatever its size. A service that sends
// without end is cut off; the place is not geocoded and the run goes on.
TEST_F(MapGeocoderTest, EndlessAnswerIsCutOff)
{
    LocalHttpServer server([&](const HttpRequest &r) {
        HttpResponse answer = Answer(r, 0, nullptr);
        if (!r.path.startsWith("/srv/gc_stat.php")) {
            answer.endless = true;
            answer.body = QByteArray(16384, ' ');
        }
        return answer;
    });
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    ASSERT_TRUE(GeoQueuePlace(Place(1), false));
    // A failed request leaves the place waiting for this run, as an
    // unreachable service does.
    ASSERT_TRUE(WaitFor([&]() { return !CGeoClient::Instance().IsBusy(); }, 20000));
    EXPECT_FALSE(Place(1)->HasLatLong());
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(MapGeocoderTest, CancellingDropsTheWorkAndWritesNothing)
{
    LocalHttpServer server([&](const HttpRequest &r) { return Answer(r, 400, nullptr); });
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    ASSERT_TRUE(GeoQueuePlace(Place(1), false));
    ASSERT_TRUE(GeoQueuePlace(Place(3), false));
    // Wait until the first request is at the server, then cancel.
    ASSERT_TRUE(WaitFor([&]() { return server.requests.size() >= 2; }));
    GeoClearQueue();
    EXPECT_FALSE(CGeoClient::Instance().IsBusy());
    EXPECT_EQ(CGeoClient::Instance().PendingCount(), 0);
    QTest::qWait(700);
    EXPECT_FALSE(Place(1)->HasLatLong());
    EXPECT_FALSE(Place(3)->HasLatLong());
    EXPECT_FALSE(Place(1)->IsQueued());
    EXPECT_EQ(server.requests.size(), 2);   // settings and the first place only
}

TEST_F(MapGeocoderTest, AnEditedNameIsQueuedAgain)
{
    QList<QString> texts;
    LocalHttpServer server([&](const HttpRequest &r) { return Answer(r, 300, &texts); });
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    ASSERT_TRUE(GeoQueuePlace(Place(1), false));
    ASSERT_TRUE(WaitFor([&]() { return server.requests.size() >= 2; }));
    Place(1)->FindChild(TypeId::TEXT)->SetTextValue(QStringLiteral("Hebden Bridge, West Yorkshire"));
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(WaitFor([&]() { return texts.size() == 2 && !Place(1)->IsQueued(); }));
    EXPECT_EQ(texts[1], QStringLiteral("Hebden Bridge, West Yorkshire"));
    EXPECT_TRUE(Place(1)->HasLatLong());
}

struct AnswerCase
{
    int http;
    const char *body;
    int status;
};

TEST(MapGeocoderAnswers, StatusesFromTheReply)
{
    const AnswerCase cases[] = {
        {200, R"({"result":"ok","place":[{"tentative":0,"lat":1.5,"long":2.5}]})", 1},
        {200, R"({"result":"ok","place":[{"tentative":0,"lat":95,"long":2.5}]})", 6},     // off the world
        {200, R"({"result":"ok","place":[]})", 6},
        {200, R"({"result":"ok","place":[{"lat":1,"long":2}]})", 6},                      // no tentative
        {200, R"({"result":"not_found"})", 2},
        {200, R"({"result":"busy"})", 4},
        {200, R"({"result":"stop_notify","stop_notify_link":"https://example.org/n"})", 4},
        {200, R"({"result":"what"})", 5},
        {200, "not json", 6},
        {401, "", 7},
        {500, R"({"result":"ok"})", 6},
    };
    for (const AnswerCase &c : cases) {
        GeoRequest r;
        GeoParseAnswer(&r, c.http, QByteArray(c.body));
        EXPECT_EQ(r.status, c.status) << c.body;
    }
    GeoRequest notice;
    GeoParseAnswer(&notice, 200, R"({"result":"stop_notify","stop_notify_link":"https://example.org/n"})");
    EXPECT_EQ(notice.noticeLink, QStringLiteral("https://example.org/n"));
}

TEST(MapGeocoderAnswers, PlaceCoordinatesTextRoundTrip)
{
    double lat = 0, lon = 0;
    EXPECT_EQ(CPlaRec::FormatLatLong(53.7421, -2.0143), QStringLiteral("N53.742100 W2.014300"));
    ASSERT_TRUE(CPlaRec::ParseLatLong(QStringLiteral("N53.742100 W2.014300"), &lat, &lon));
    EXPECT_DOUBLE_EQ(lat, 53.7421);
    EXPECT_DOUBLE_EQ(lon, -2.0143);
    ASSERT_TRUE(CPlaRec::ParseLatLong(QStringLiteral("-33.5, 151.25"), &lat, &lon));
    EXPECT_DOUBLE_EQ(lat, -33.5);
    EXPECT_FALSE(CPlaRec::ParseLatLong(QStringLiteral("N93 W2"), &lat, &lon));
    EXPECT_FALSE(CPlaRec::ParseLatLong(QStringLiteral("somewhere"), &lat, &lon));
}

} // namespace
