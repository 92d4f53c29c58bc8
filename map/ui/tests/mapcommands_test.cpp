// The Map Window's commands: zoom steps, web map addresses, the world view,
// the home region, "Select Area to View", the time slider, the place search
// against a local service, the credit codes and status pictures, the JPEG
// export and the print grid.

#include "map/geocoder.h"
#include "map/tileprovider.h"
#include "map/ui/mapstatusbar.h"
#include "map/ui/mapwindow.h"
#include "map/tests/map_fixture.h"
#include "testing/localhttpserver.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QPainter>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace MapCommandsTests {
using namespace MapTest;
using namespace LindorelTest;

QByteArray SampleBytes()
{
    const QString path = LindorelTest::dataDir()
                         + QStringLiteral("/../../../../data/sample/Lindorel Sample Project/"
                                          "Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
    return TestFiles::ReadBytes(QDir::cleanPath(path));
}

class CommandsAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        const QByteArray bytes = SampleBytes();
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(ReadMapGedcom(bytes));
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        Prefs::mapAutoGeocoding = true;
        Prefs::mapZoomAnimation = false;
        Prefs::mapPrefType = 0;
        Prefs::mapHrZoom = -1;
        Prefs::mapHrLat = Prefs::mapHrLong = 0;
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
        window = std::make_unique<CMapDlg>();
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        TestModal().OnMenuIndex({});
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        window.reset();
        SetUiAppSink(nullptr);
        FreeDataModel();
    }
    COSMCtrl *Map() const { return window->MapCtrl(); }
    void Press(Qt::MouseButton button, const QPoint &at)
    {
        QTest::mousePress(Map(), button, Qt::NoModifier, at);
    }
    void Move(const QPoint &at)
    {
        QMouseEvent move(QEvent::MouseMove, at, Map()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Map(), &move);
    }
    void Release(const QPoint &at) { QTest::mouseRelease(Map(), Qt::LeftButton, Qt::NoModifier, at); }

    QTemporaryDir dir;
    CommandsAppSink sink;
    std::unique_ptr<CMapDlg> window;
};

// ---------------------------------------------------------------------------
// Pure rules

TEST(MapCommandRules, ZoomStepsWorldZoomAndWebAddresses)
{
    const struct { double zoom; bool in; double expected; } steps[] = {
        {17.6, true, 18}, {18, true, 18}, {0.4, false, 0}, {5.5, false, 4}, {0, false, 0}, {3, true, 4}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.zoom);
        EXPECT_EQ(MapCmd::SteppedZoom(s.zoom, s.in), s.expected);
    }
    const struct { int w, h, zoom; } worlds[] = {
        {700, 500, 0}, {1100, 1100, 2}, {511, 2000, 0}, {512, 512, 1}, {4096, 4096, 4}, {8192, 9000, 5}};
    for (const auto &w : worlds) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(w.w).arg(w.h).toStdString());
        EXPECT_EQ(MapCmd::WorldZoom(w.w, w.h), w.zoom);
    }
    // The zoom each site is sent is clamped to what it takes.
    const struct { int id, zoom; const char *part; } links[] = {
        {kMapCmdWebGoogle, 0, "/maps?z=0&t=m&ll=53.500000,-2.250000"},
        {kMapCmdWebBing, 0, "/maps/default.aspx?lvl=1&cp=53.500000~-2.250000"},
        {kMapCmdWebOsm, 0, "/#map=1/53.500000/-2.250000&layers=M"},
        {kMapCmdWebGoogle, 18, "z=18&"},
        {kMapCmdWebBing, 18, "lvl=18&"},
        {kMapCmdWebOsm, 18, "map=18/"},
        {kMapCmdWebBing, 25, "lvl=20&"},
        {kMapCmdWebGoogle, 25, "z=19&"}};
    for (const auto &l : links) {
        SCOPED_TRACE(l.part);
        const QString address = MapCmd::WebMapAddress(l.id, 53.5, -2.25, l.zoom);
        EXPECT_TRUE(address.startsWith(QLatin1String("http://"))) << address.toStdString();
        EXPECT_TRUE(address.contains(QLatin1String(l.part))) << address.toStdString();
    }
    EXPECT_TRUE(MapCmd::WebMapAddress(kMapCmdZoomIn, 0, 0, 1).isEmpty());
}

TEST(MapCommandRules, PageGridCellsAndPictureFitting)
{
    // 1000 x 700 with a 16-pixel credit line on a page of 800 x 1000: 2 across, 1 down.
    EXPECT_EQ(MapCmd::PageGrid(QSize(1000, 700), 16, QSize(800, 1000)), QSize(2, 1));
    EXPECT_EQ(MapCmd::PageGrid(QSize(800, 985), 16, QSize(800, 1000)), QSize(1, 2));
    EXPECT_EQ(MapCmd::PageGrid(QSize(10, 10), 16, QSize(0, 0)), QSize(1, 1));
    EXPECT_EQ(MapCmd::PageCell(2, 3), QPoint(1, 0));
    EXPECT_EQ(MapCmd::PageCell(4, 3), QPoint(0, 1));
    EXPECT_EQ(MapCmd::PageCell(1, 1), QPoint(0, 0));

    int pane = 77;
    EXPECT_EQ(MapStatus::FitPicture(QSize(40, 16), 20, &pane), QSize(50, 20));
    EXPECT_EQ(pane, 50);
    pane = 77;
    EXPECT_EQ(MapStatus::FitPicture(QSize(16, 16), 20, &pane), QSize(20, 20));
    EXPECT_EQ(pane, 77);   // 20 pixels wide leaves the pane alone
    EXPECT_EQ(MapStatus::FitPicture(QSize(60, 20), 20, &pane), QSize(60, 20));
}

TEST(MapCommandRules, CreditCodesFillTheSlotsFromTheRight)
{
    CGeoClient::Instance().ResetRun();
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'C')), -1);   // never shown
    EXPECT_EQ(GeoNoteCreditCode(QChar()), -1);
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'A')), 2);
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'A')), -1);   // kept already
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'B')), 1);
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'D')), 0);
    EXPECT_EQ(GeoNoteCreditCode(QChar(u'E')), 0);    // a fourth replaces slot 0
    EXPECT_EQ(GeoCreditCode(0), QChar(u'E'));
    EXPECT_EQ(GeoCreditCode(1), QChar(u'B'));
    EXPECT_EQ(GeoCreditCode(2), QChar(u'A'));
    CGeoClient::Instance().ResetRun();
}

// ---------------------------------------------------------------------------
// Window commands

TEST_F(MapCommandsTest, HomeRegionIsStoredUsedAndReset)
{
    CUtMessageScript messages;
    Map()->SetCenterAndZoom(MapPosition(-1.5, 53.25), 9, false);
    ASSERT_TRUE(window->OnCommand(kMapCmdUseAsHome));
    EXPECT_DOUBLE_EQ(Prefs::mapHrZoom, 9);
    EXPECT_NEAR(Prefs::mapHrLat, 53.25, 1e-6);
    EXPECT_NEAR(Prefs::mapHrLong, -1.5, 1e-6);
    window->OnCommand(kMapCmdViewWorld);
    EXPECT_LT(Map()->Zoom(), 9);
    window->OnCommand(kMapCmdHomeRegion);
    EXPECT_DOUBLE_EQ(Map()->Zoom(), 9);
    EXPECT_NEAR(Map()->Centre().latitude, 53.25, 1e-6);
    EXPECT_EQ(messages.Count(), 0);

    window->OnCommand(kMapCmdResetHome);
    EXPECT_EQ(Prefs::mapHrZoom, -1);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("Home region has been reset"));
}

TEST_F(MapCommandsTest, ViewWorldFollowsTheWindowSizeAndZoomStepsClamp)
{
    window->OnCommand(kMapCmdViewWorld);
    EXPECT_EQ(Map()->Zoom(), MapCmd::WorldZoom(Map()->width(), Map()->height()));
    EXPECT_NEAR(Map()->Centre().latitude, 0, 1e-9);
    // Both commands stay enabled at either limit, where a step keeps the zoom.
    auto enabledAt = [this](int id) {
        bool enabled = false, checked = false;
        return window->OnUpdateCommand(id, &enabled, &checked) && enabled;
    };
    Map()->SetZoom(17.6, false);
    window->OnCommand(kMapCmdZoomIn);
    EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 18);
    Map()->SetZoom(18, false);
    EXPECT_TRUE(enabledAt(kMapCmdZoomIn));
    EXPECT_TRUE(enabledAt(kMapCmdZoomOut));
    window->OnCommand(kMapCmdZoomIn);
    EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 18);
    Map()->SetZoom(0.4, false);
    window->OnCommand(kMapCmdZoomOut);
    EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 0);
    Map()->SetZoom(0, false);
    EXPECT_TRUE(enabledAt(kMapCmdZoomIn));
    EXPECT_TRUE(enabledAt(kMapCmdZoomOut));
    window->OnCommand(kMapCmdZoomOut);
    EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 0);
    // The keys: Ctrl+L zooms in, Ctrl+K out.
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window.get())) {
        Map()->SetZoom(5, false);
        Map()->setFocus();
        QTest::keyClick(Map(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 6);
        QTest::keyClick(Map(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(Map()->TargetZoom(), 5);
    }
}

TEST_F(MapCommandsTest, SelectAreaClicksEscRightButtonAndBoxes)
{
    CUtMessageScript messages;
    window->ShowAllPlaces();
    Map()->SetCenterAndZoom(MapPosition(-2, 53.5), 5, false);
    bool enabled = false, checked = false;
    window->OnCommand(kMapCmdSelectArea);
    ASSERT_TRUE(window->OnUpdateCommand(kMapCmdSelectArea, &enabled, &checked));
    EXPECT_TRUE(checked);

    // A click without a drag: the instruction, and the mode stays armed.
    Press(Qt::LeftButton, QPoint(100, 100));
    Release(QPoint(100, 100));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().last().startsWith(QLatin1String("Click and drag on the map")));
    EXPECT_TRUE(window->IsSelectingArea());

    // Esc during the drag: armed, no message.
    Press(Qt::LeftButton, QPoint(100, 100));
    Move(QPoint(200, 180));
    EXPECT_TRUE(window->RubberBand().active);
    EXPECT_EQ(window->RubberBand().Box(), QRect(100, 100, 100, 80));
    QTest::keyClick(Map(), Qt::Key_Escape);
    EXPECT_FALSE(window->RubberBand().active);
    EXPECT_TRUE(window->IsSelectingArea());
    EXPECT_EQ(messages.Count(), 1);

    // The right button ends the drag without a box.
    Press(Qt::LeftButton, QPoint(100, 100));
    Move(QPoint(220, 200));
    Press(Qt::RightButton, QPoint(220, 200));
    EXPECT_FALSE(window->RubberBand().active);
    EXPECT_TRUE(window->IsSelectingArea());
    EXPECT_EQ(messages.Count(), 1);

    // 2 x 50 pixels is no box.
    Press(Qt::LeftButton, QPoint(100, 100));
    Move(QPoint(102, 150));
    Release(QPoint(102, 150));
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_TRUE(window->IsSelectingArea());

    // A real box: the map shows that area and the mode ends.
    const double before = Map()->Zoom();
    MapPosition a, b;
    ASSERT_TRUE(Map()->ClientToPosition(QPointF(100, 100), &a));
    ASSERT_TRUE(Map()->ClientToPosition(QPointF(200, 180), &b));
    Press(Qt::LeftButton, QPoint(100, 100));
    Move(QPoint(200, 180));
    Release(QPoint(200, 180));
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_FALSE(window->IsSelectingArea());
    EXPECT_GT(Map()->Zoom(), before + 1);
    EXPECT_NEAR(Map()->Centre().latitude, (a.latitude + b.latitude) / 2, 0.05);
    EXPECT_NEAR(Map()->Centre().longitude, (a.longitude + b.longitude) / 2, 0.05);
}

TEST_F(MapCommandsTest, TimeSliderIsRefusedWithOnlyPlaceSetsAndFiltersMarkers)
{
    CUtMessageScript messages;
    window->ShowAllPlaces();
    window->OnCommand(kMapCmdTimeSlider);
    EXPECT_EQ(window->TimeSlider(), nullptr);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().last().startsWith(QLatin1String("The Time Slider is used to hide or show places")));

    window->ShowAllIndividuals();
    const int markers = Map()->Markers().Count();
    ASSERT_GT(markers, 0);
    window->OnCommand(kMapCmdTimeSlider);
    CUSlider *slider = window->TimeSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_EQ(slider->Span(), 100);
    EXPECT_EQ(slider->Value(), QDate::currentDate().year());
    EXPECT_LE(slider->Minimum(), 1800);
    // The slider sits under the map.
    EXPECT_GE(slider->geometry().top(), Map()->geometry().bottom());
    bool enabled = false, checked = false;
    window->OnUpdateCommand(kMapCmdTimeSlider, &enabled, &checked);
    EXPECT_TRUE(checked);

    auto visible = [this]() {
        int n = 0;
        for (int i = 0; i < Map()->Markers().Count(); ++i)
            n += Map()->Markers().At(i).visible ? 1 : 0;
        return n;
    };
    // A span of ten early years shows fewer markers than the whole range.
    Prefs::mapSliderHideUndated = true;
    slider->SetValueAndSpan(slider->Maximum(), slider->Maximum() - slider->Minimum(), false);
    window->ApplyDateFilter();
    const int all = visible();
    EXPECT_GT(all, 0);
    slider->SetValueAndSpan(slider->Minimum() + 10, 10, false);
    window->ApplyDateFilter();
    EXPECT_LT(visible(), all);
    Prefs::mapSliderHideUndated = false;

    // The map options' broadcast (the Map Window page) applies a changed
    // hide-undated setting to the open slider at once.
    slider->SetValueAndSpan(slider->Maximum(), slider->Maximum() - slider->Minimum(), false);
    window->ApplyDateFilter();
    const int withUndated = visible();
    ASSERT_GT(withUndated, all) << "the fixture needs undated markers";
    Prefs::mapSliderHideUndated = true;
    window->OnUpdate(BroadcastHint::MapOptionsChanged);
    EXPECT_EQ(visible(), all);
    Prefs::mapSliderHideUndated = false;
    window->OnUpdate(BroadcastHint::MapOptionsChanged);
    EXPECT_EQ(visible(), withUndated);

    // Closed: every marker shows again; opened again, the position is remembered.
    slider->SetValueAndSpan(1900, 30, false);
    window->OnCommand(kMapCmdTimeSlider);
    EXPECT_EQ(window->TimeSlider(), nullptr);
    EXPECT_EQ(visible(), Map()->Markers().Count());
    window->OnCommand(kMapCmdTimeSlider);
    ASSERT_NE(window->TimeSlider(), nullptr);
    EXPECT_EQ(window->TimeSlider()->Value(), 1900);
    EXPECT_EQ(window->TimeSlider()->Span(), 30);
}

// ---------------------------------------------------------------------------
// Place search against a local service

QByteArray Json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject Match(const QString &text, const QJsonValue &lat, const QJsonValue &lon)
{
    QJsonObject m{{QStringLiteral("standard_text"), text}};
    if (!lat.isUndefined())
        m.insert(QStringLiteral("lat"), lat);
    if (!lon.isUndefined())
        m.insert(QStringLiteral("long"), lon);
    return m;
}

class MapSearchTest : public MapCommandsTest
{
protected:
    // The service: the settings request, then what answer() gives for each
    // search (with the action it asked for).
    void Serve(std::function<QJsonObject(const QString &action, const QString &text)> answer)
    {
        server = std::make_unique<LocalHttpServer>([this, answer](const HttpRequest &r) {
            HttpResponse out;
            out.contentType = "application/json";
            if (r.path.startsWith("/srv/gc_stat.php")) {
                out.body = Json(QJsonObject{{QStringLiteral("RES"), QStringLiteral("tok")}});
                return out;
            }
            const QUrlQuery query(QUrl(QString::fromLatin1(r.path)).query());
            const QString action = query.queryItemValue(QStringLiteral("action"));
            actions << action;
            out.body = Json(answer(action, query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded)));
            return out;
        });
        CGeoClient::Instance().SetServerAddress(server->BaseUrl());
    }
    // Types the text, presses Enter and waits for the answer.
    void Search(const QString &text)
    {
        window->LocationBox()->setText(text);
        QTest::keyClick(window->LocationBox(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([this]() { return !window->IsSearching(); }, 10000));
        QTest::qWait(20);
    }
    std::unique_ptr<LocalHttpServer> server;
    QStringList actions;
};

TEST_F(MapSearchTest, FifteenMatchesOfferTwelveAndTheChosenOneIsCentred)
{
    Serve([](const QString &, const QString &) {
        QJsonArray places;
        for (int i = 0; i < 15; ++i)
            places.append(Match(QStringLiteral("Halifax %1").arg(i), 44.6 + i, -63.5));
        places.insert(3, QJsonObject{{QStringLiteral("standard_text"), QString()}});   // not offered
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")}, {QStringLiteral("place"), places}};
    });
    QStringList offered;
    TestModal().OnMenuIndex([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            offered << a->text();
        return 2;
    });
    CUtMessageScript messages;
    Search(QStringLiteral("  Halifax "));
    ASSERT_EQ(offered.size(), 12);
    EXPECT_EQ(offered.first(), QStringLiteral("Halifax 0"));
    EXPECT_EQ(offered.last(), QStringLiteral("Halifax 11"));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(actions, QStringList{QStringLiteral("lookup")});
    EXPECT_NEAR(Map()->Centre().latitude, 46.6, 1e-6);
    EXPECT_DOUBLE_EQ(Map()->Zoom(), 11);
}

TEST_F(MapSearchTest, AMatchWithoutCoordinatesAsksForThemAgain)
{
    Serve([](const QString &action, const QString &text) {
        if (action == QLatin1String("lookup"))
            return QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")},
                               {QStringLiteral("place"),
                                QJsonArray{Match(QStringLiteral("Halifax, Nova Scotia"), QJsonValue(), QJsonValue())}}};
        EXPECT_EQ(text, QStringLiteral("Halifax, Nova Scotia"));
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")},
                           {QStringLiteral("place"), QJsonArray{QJsonObject{{QStringLiteral("lat"), 44.65},
                                                                            {QStringLiteral("long"), -63.57},
                                                                            {QStringLiteral("tentative"), 0}}}}};
    });
    TestModal().OnMenuIndex([](QMenu *) { return 0; });
    Search(QStringLiteral("Halifax"));
    ASSERT_TRUE(WaitFor([this]() { return actions.size() == 2 && !window->IsSearching(); }, 10000));
    EXPECT_EQ(actions, (QStringList{QStringLiteral("lookup"), QStringLiteral("geocode")}));
    EXPECT_NEAR(Map()->Centre().latitude, 44.65, 1e-6);
    EXPECT_NEAR(Map()->Centre().longitude, -63.57, 1e-6);
}

TEST_F(MapSearchTest, NotFoundBusyRefusedAndNoChoice)
{
    const struct { const char *result; const char *message; } cases[] = {
        {"not_found", "No matches found"},
        {"busy", "Geocoding service is currently not available"},
        {"limit_reached", "Geocoding service is currently not available"},
        {"strange", "An error has occurred."}};
    QString result;
    Serve([&result](const QString &, const QString &) {
        return QJsonObject{{QStringLiteral("result"), result}};
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        CGeoClient::Instance().ResetRun();
        result = QString::fromLatin1(c.result);
        CUtMessageScript messages;
        Search(QStringLiteral("Nowhere"));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().last(), QString::fromLatin1(c.message));
    }
    // A refused request (401).
    server->SetHandler([](const HttpRequest &) {
        HttpResponse out;
        out.status = 401;
        return out;
    });
    CGeoClient::Instance().ResetRun();
    {
        CUtMessageScript messages;
        Search(QStringLiteral("Nowhere"));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().last(), QStringLiteral("Geocoding service is currently not available"));
    }
    // No choice from the menu: nothing moves.
    Serve([](const QString &, const QString &) {
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")},
                           {QStringLiteral("place"), QJsonArray{Match(QStringLiteral("X"), 10, 10)}}};
    });
    TestModal().OnMenuIndex([](QMenu *) { return -1; });
    const MapPosition before = Map()->Centre();
    Search(QStringLiteral("X"));
    EXPECT_EQ(Map()->Centre().latitude, before.latitude);
    // An empty box asks nothing.
    const int asked = int(actions.size());
    window->LocationBox()->setText(QStringLiteral("   "));
    window->OnCommand(kMapCmdSearch);
    EXPECT_FALSE(window->IsSearching());
    EXPECT_EQ(actions.size(), asked);
}

// A click in the location box from elsewhere selects the whole text, so that
// typing replaces the last search; a second click places the caret.
TEST_F(MapSearchTest, AClickFromElsewhereSelectsTheLocationText)
{
    QLineEdit *box = window->LocationBox();
    box->setText(QStringLiteral("Halifax"));
    QApplication::setActiveWindow(window->window());
    Map()->setFocus();
    ASSERT_FALSE(box->hasFocus());
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("Halifax"));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 5, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText());
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("Halifaxx"));
}

TEST_F(MapSearchTest, ASlowServiceNeverHoldsTheWindow)
{
    Serve([](const QString &, const QString &) {
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("not_found")}};
    });
    CUtMessageScript messages;
    window->LocationBox()->setText(QStringLiteral("Halifax"));
    window->OnCommand(kMapCmdSearch);
    // The call came back at once; the answer arrives later.
    EXPECT_TRUE(window->IsSearching());
    bool enabled = true, checked = false;
    window->OnUpdateCommand(kMapCmdSearch, &enabled, &checked);
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(WaitFor([this]() { return !window->IsSearching(); }, 10000));
    EXPECT_EQ(messages.Count(), 1);
}

// ---------------------------------------------------------------------------
// Status pictures

QByteArray PngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 20, 20, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MapStatusPictureTest, ADownloadShowsAndAFailureChangesNothing)
{
    QStringList paths;
    LocalHttpServer server([&paths](const HttpRequest &r) {
        paths << QString::fromLatin1(r.path);
        HttpResponse out;
        if (r.path == "/srv/images/65.png") {
            out.body = PngBytes(QSize(40, 16));
            out.contentType = "image/png";
        } else if (r.path == "/srv/images/66.png") {
            out.body = "not a picture";
        } else {
            out.status = 404;
        }
        return out;
    });
    QWidget main;
    auto *bar = new QStatusBar(&main);
    bar->setObjectName(QStringLiteral("223"));
    for (int id : {227, 229, 230}) {
        auto *pane = new QLabel(bar);
        pane->setObjectName(QString::number(id));
        pane->setFixedSize(30, 22);
        bar->addWidget(pane);
    }
    MapStatusPictures &pictures = MapStatusPictures::Instance();
    pictures.SetServerAddress(server.BaseUrl());
    pictures.Attach(&main);
    QList<QPair<int, bool>> done;
    const auto connection = QObject::connect(&pictures, &MapStatusPictures::pictureDone,
                                             [&done](int slot, bool ok) { done.append({slot, ok}); });

    pictures.ShowPanePicture(2, 65);
    ASSERT_TRUE(WaitFor([&done]() { return done.size() == 1; }));
    EXPECT_TRUE(done[0].second);
    EXPECT_EQ(pictures.Picture(2).size(), QSize(40, 16));
    QLabel *pane = pictures.Pane(2);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->pixmap().height(), 20);
    EXPECT_EQ(pane->pixmap().width(), 50);

    // A broken picture and a missing one: the slot keeps what it had.
    pictures.ShowPanePicture(2, 66);
    pictures.ShowPanePicture(2, 67);
    ASSERT_TRUE(WaitFor([&done]() { return done.size() == 3; }));
    EXPECT_FALSE(done[1].second);
    EXPECT_FALSE(done[2].second);
    EXPECT_EQ(pictures.Picture(2).size(), QSize(40, 16));
    EXPECT_EQ(pane->pixmap().width(), 50);
    // A slot past 2 is ignored; without a server nothing is asked.
    const int asked = int(paths.size());
    pictures.ShowPanePicture(3, 65);
    pictures.SetServerAddress(QString());
    pictures.ShowPanePicture(1, 65);
    QTest::qWait(50);
    EXPECT_EQ(paths.size(), asked);
    EXPECT_TRUE(pictures.Picture(1).isNull());
    QObject::disconnect(connection);
    pictures.Attach(nullptr);
}

// ---------------------------------------------------------------------------
// Export and printing

TEST_F(MapCommandsTest, JpegExportWritesThePictureOfTheMap)
{
    window->ShowAllIndividuals();
    const QString path = dir.filePath(QStringLiteral("map.jpg"));
    ASSERT_TRUE(window->SaveJpeg(path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Map()->size());
    // A folder that does not exist: false, no file.
    EXPECT_FALSE(window->SaveJpeg(dir.filePath(QStringLiteral("none/map.jpg"))));
}

TEST_F(MapCommandsTest, PrintedPagesFollowTheGrid)
{
    Map()->resize(1000, 700);
    const int credit = QFontMetrics(window->font()).height();
    ASSERT_LT(credit, 300);
    EXPECT_EQ(window->PrintPageCount(QSize(800, 1000)), 2);
    EXPECT_EQ(window->PrintPageCount(QSize(1200, 1000)), 1);
    EXPECT_EQ(window->PrintPageCount(QSize(400, 400)), 3 * 2);
    // A page draws its own cell: page 2 of 2 shows the map's right part.
    QImage page(800, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    window->PrintMapPage(painter, page.rect(), 2, QSize(800, 1000));
    painter.end();
    // The map is 1000 wide: page 2 shows its last 200 pixels, then paper.
    EXPECT_NE(page.pixelColor(100, 100), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(400, 100), QColor(Qt::white));
}

} // namespace MapCommandsTests
