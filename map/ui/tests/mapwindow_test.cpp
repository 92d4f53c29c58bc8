#include "map/geocoder.h"
#include "map/ui/mapicons.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markersetdlg.h"
#include "map/tests/localhttpserver.h"
#include "map/tests/map_fixture.h"

#include "core/startup.h"
#include "model/records/indrec.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "model/schema/typenode.h"
#include "ui/clipformats.h"
#include "ui/colbox.h"
#include "ui/treebox.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QMimeData>
#include <QSet>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>


namespace MapWindowTests {
using namespace MapTest;
using MapTest::HttpRequest;
using MapTest::HttpResponse;

QByteArray SampleProjectBytes()
{
    const QString path = LindorelTest::dataDir()
                         + QStringLiteral("/../../../../data/sample/Lindorel Sample Project/"
                                          "Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
    return TestFiles::ReadBytes(QDir::cleanPath(path));
}

// The window's tile folder is a temporary one; no tile server is set, so
// nothing is ever downloaded.
class MapWindowAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(int, bool) override {}
};

class MapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        const QByteArray bytes = SampleProjectBytes();
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(ReadMapGedcom(bytes));
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        UiSetImageFolder(QDir::cleanPath(LindorelTest::dataDir() + QStringLiteral("/../../../../data/ui")));
        Prefs::mapAutoGeocoding = true;
        Prefs::mapZoomAnimation = false;
        Prefs::mapPrefType = 0;
        Prefs::mapHrZoom = -1;
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());   // no tiles from anywhere
        window = std::make_unique<CMapDlg>();
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        MapSink().passOn = nullptr;
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        window.reset();
        SetUiAppSink(nullptr);
        FreeDataModel();
    }

    // Markers of the window's control, as (place name, icon).
    QMap<QString, int> MarkerPlaces() const
    {
        QMap<QString, int> out;
        const CMapMarkerList &markers = window->MapCtrl()->Markers();
        for (int i = 0; i < markers.Count(); ++i) {
            auto *e = static_cast<CMarkerRec *>(markers.At(i).userData);
            out.insert(e->place->GetPlaceName(), markers.At(i).icon);
        }
        return out;
    }

    QTemporaryDir dir;
    MapWindowAppSink sink;
    std::unique_ptr<CMapDlg> window;
};

// The sample project's places appear as markers where the projection puts
// them, and the picture is a map, not a blank.
TEST_F(MapWindowTest, ShowsTheSampleProjectsPlacesAsMarkers)
{
    window->ShowAllIndividuals();
    ASSERT_EQ(window->SetCount(), 1);
    EXPECT_EQ(window->CurrentSet()->name, QStringLiteral("All Individuals"));
    const QMap<QString, int> places = MarkerPlaces();
    EXPECT_EQ(places.size(), 12) << places.keys().join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(places.contains(QStringLiteral("Thiepval, Somme, France")));

    CQkMapCtrl *map = window->MapCtrl();
    // All markers fit the view (zoom limited to 7 when fitting).
    EXPECT_LE(map->Zoom(), 7.0);
    const QImage image = map->grab().toImage();
    EXPECT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    int onScreen = 0, covered = 0;
    for (int i = 0; i < map->Markers().Count(); ++i) {
        QPointF p;
        ASSERT_TRUE(map->PositionToClient(map->Markers().At(i).position, &p));
        const QPoint at(int(p.x() + 0.5), int(p.y() + 0.5));
        ASSERT_TRUE(map->rect().contains(at)) << i;
        // Inside the pin's head, left of its white dot: the set's colour,
        // unless a marker drawn later (a place next door) lies over it.
        const QPoint sample(at.x() - 11 + 7, at.y() - 23 + 8);
        bool hidden = false;
        for (int j = i + 1; j < map->Markers().Count(); ++j) {
            QRect later;
            hidden = hidden || (map->GetMarkerRect(j, &later) && later.contains(sample));
        }
        if (hidden) {
            ++covered;
            continue;
        }
        const QRgb px = image.pixel(sample);
        const QColor want = MapMarkerColour(map->Markers().At(i).icon);
        if (std::abs(qRed(px) - want.red()) < 50 && std::abs(qGreen(px) - want.green()) < 50
            && std::abs(qBlue(px) - want.blue()) < 50)
            ++onScreen;
    }
    EXPECT_EQ(onScreen + covered, map->Markers().Count());
    EXPECT_LT(covered, map->Markers().Count() / 2);   // Yorkshire towns lie close together
}

TEST_F(MapWindowTest, SetNamesImagesAndDeletion)
{
    window->ShowAllIndividuals();
    window->ShowAllIndividuals();
    window->ShowAllIndividuals();
    ASSERT_EQ(window->SetCount(), 3);
    EXPECT_EQ(window->SetAt(1)->name, QStringLiteral("All Individuals (2)"));
    EXPECT_EQ(window->SetAt(2)->name, QStringLiteral("All Individuals (3)"));
    EXPECT_EQ(window->SetAt(0)->image, 0);
    EXPECT_EQ(window->SetAt(1)->image, 5);
    // The top set is listed first.
    EXPECT_EQ(window->SetCombo()->itemText(0), QStringLiteral("All Individuals (3)"));

    window->ShowAllPlaces();
    EXPECT_EQ(window->CurrentSet()->Kind(), CMarkerSet::Places);
    EXPECT_EQ(window->CurrentSet()->image, 1);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 3 * 12 + 12);

    // Moving the top set to the top changes nothing; to the bottom it goes first.
    window->MoveCurrentSet(0);
    EXPECT_EQ(window->SetAt(3), window->CurrentSet());
    window->MoveCurrentSet(3);
    EXPECT_EQ(window->SetAt(0), window->CurrentSet());
    EXPECT_EQ(window->SetCombo()->itemText(window->SetCombo()->count() - 1), QStringLiteral("All Places"));

    while (window->SetCount() > 0)
        window->DeleteMarkerSet(window->CurrentSet());
    EXPECT_FALSE(window->SetCombo()->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("2451"))->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("1704"))->isEnabled());
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 0);
}

TEST_F(MapWindowTest, UncheckingRowsRemovesMarkersAndCheckAllFollows)
{
    window->ShowAllPlaces();
    auto *checkAll = window->findChild<QCheckBox *>(QStringLiteral("2713"));
    EXPECT_EQ(checkAll->checkState(), Qt::Checked);
    // Uncheck everything through the box (checked -> indeterminate -> the set's state).
    QTest::mouseClick(checkAll, Qt::LeftButton);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 0);
    EXPECT_EQ(checkAll->checkState(), Qt::Unchecked);
    QTest::mouseClick(checkAll, Qt::LeftButton);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 12);
}

TEST_F(MapWindowTest, AClosedProjectLeavesEmptySets)
{
    window->ShowAllIndividuals();
    ASSERT_GT(window->MapCtrl()->Markers().Count(), 0);
    window->OnUpdate(2);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 0);
    EXPECT_TRUE(window->CurrentSet()->MarkerArray().empty());
}

TEST_F(MapWindowTest, ClickingAMarkerOpensItsBalloon)
{
    window->ShowAllPlaces();
    CQkMapCtrl *map = window->MapCtrl();
    int index = -1;
    for (int i = 0; i < map->Markers().Count(); ++i)
        if (static_cast<CMarkerRec *>(map->Markers().At(i).userData)->place->GetPlaceName().startsWith(QStringLiteral("Thiepval")))
            index = i;
    ASSERT_GE(index, 0);
    QRect r;
    ASSERT_TRUE(map->GetMarkerRect(index, &r));
    const QPoint click = r.topLeft() + QPoint(11, 8);
    int hit = -1;
    ASSERT_EQ(map->HitTest(click, &hit), MapHit::Marker);
    ASSERT_EQ(hit, index);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, click);
    CMapBalloon *balloon = window->Balloon();
    ASSERT_TRUE(balloon->isVisible());
    // A places set lists all events at the place.
    EXPECT_EQ(balloon->Mode(), 2);
    ASSERT_GE(balloon->List()->count(), 1);
    EXPECT_TRUE(balloon->List()->item(0)->text().contains(QStringLiteral(" of "))) << balloon->List()->item(0)->text().toStdString();
    // Zooming closes it.
    map->SetZoom(3, false);
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(MapWindowTest, DraggingAMarkerMovesThePlaceAfterAsking)
{
    window->ShowAllPlaces();
    CQkMapCtrl *map = window->MapCtrl();
    map->ToggleMarkerDragging();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    ASSERT_TRUE(york);
    const int index = map->Markers().FindByData(
        [&]() -> void * {
            for (const auto &e : window->CurrentSet()->MarkerArray())
                if (e->place == york)
                    return e.get();
            return nullptr;
        }());
    ASSERT_GE(index, 0);
    QRect r;
    ASSERT_TRUE(map->GetMarkerRect(index, &r));
    const QPoint grab = r.topLeft() + QPoint(11, 8);
    const QPoint drop = grab + QPoint(40, 25);
    MapPosition expected;
    ASSERT_TRUE(map->ClientToPosition(QPointF(drop + QPoint(0, 15)), &expected));

    // Cancel: the marker goes back and the record keeps its coordinates.
    {
        CUtMessageScript script({kIdCancel});
        QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(map, drop);
        QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, drop);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("The recorded latitude/longitude")));
    }
    double lat = 0, lon = 0;
    ASSERT_TRUE(york->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, 53.959, 1e-6);

    // OK: the place moves where the marker's tip was dropped, in one undo step.
    {
        CUtMessageScript script({kIdOk});
        QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(map, drop);
        QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, drop);
        ASSERT_EQ(script.Count(), 1);
    }
    ASSERT_TRUE(york->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, expected.latitude, 0.02);
    EXPECT_NEAR(lon, expected.longitude, 0.02);
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(undo, QStringLiteral("Update Latitude/Longitude for Place Record(s)"));
}

// Markers of people's facts follow the years of those facts.
TEST_F(MapWindowTest, DateFilterShowsTheMarkersOfTheYears)
{
    window->ShowAllIndividuals();
    CQkMapCtrl *map = window->MapCtrl();
    auto visiblePlaces = [&]() {
        QStringList names;
        for (int i = 0; i < map->Markers().Count(); ++i)
            if (map->Markers().At(i).visible)
                names << static_cast<CMarkerRec *>(map->Markers().At(i).userData)->place->GetPlaceName().section(QLatin1Char(','), 0, 0);
        names.sort();
        return names;
    };
    // Thomas Ashworth was born in Heptonstall in 1842, Mary Pryce in
    // Llanidloes about 1845: the earliest events of the project.
    map->FilterMarkersByDate(1840, 1842, false);
    EXPECT_EQ(visiblePlaces(), QStringList{QStringLiteral("Heptonstall")});
    map->FilterMarkersByDate(1840, 1845, false);
    EXPECT_EQ(visiblePlaces(), (QStringList{QStringLiteral("Heptonstall"), QStringLiteral("Llanidloes")}));
    map->FilterMarkersByDate(1000, 1100, false);
    EXPECT_TRUE(visiblePlaces().isEmpty());
    map->ShowAllMarkers();
    EXPECT_EQ(visiblePlaces().size(), 12);
}

TEST_F(MapWindowTest, WithoutAGeocodingServiceTheWindowSaysSo)
{
    window->ShowAllPlaces();
    EXPECT_TRUE(window->GeocodingNote()->isVisible());
    EXPECT_EQ(window->GeocodingNote()->text(), GeoNotConfiguredText());
}

TEST_F(MapWindowTest, MarkerSetDialogChecksTheName)
{
    window->ShowAllPlaces();
    CMarkerSetDlg dlg(window.get(), nullptr, 7);
    EXPECT_EQ(dlg.ImageCombo()->currentIndex(), 7);
    EXPECT_TRUE(dlg.IndividualsButton()->isChecked());
    dlg.NameEdit()->setText(QStringLiteral("   "));
    {
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(dlg.Validate());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Name must be supplied"));
    }
    dlg.NameEdit()->setText(QStringLiteral("all places"));
    {
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(dlg.Validate());
        EXPECT_EQ(script.Texts().value(0), QStringLiteral("Name is already in use.  Please choose a unique name."));
    }
    // Renaming a set to its own name in another case is accepted.
    CMarkerSetDlg edit(window.get(), window->CurrentSet(), 1);
    edit.NameEdit()->setText(QStringLiteral("all places"));
    EXPECT_TRUE(edit.Validate());
    EXPECT_FALSE(edit.PlacesButton()->isEnabled());
    EXPECT_TRUE(edit.PlacesButton()->isChecked());
}

} // namespace

namespace MapWindowTests {
using namespace MapTest;
using MapTest::HttpRequest;
using MapTest::HttpResponse;

// For a person to look at the window (run with --gtest_also_run_disabled_tests
// on a display): the sample project's individuals and places, shown a while.
TEST_F(MapWindowTest, DISABLED_LookAtTheWindow)
{
    window->resize(1200, 760);
    window->ShowAllPlaces();
    window->ShowAllIndividuals();
    const int ms = qEnvironmentVariableIntValue("MAP_LOOK_MS");
    QTest::qWait(ms > 0 ? ms : 3000);
    window->CurrentSet()->ExpandAll(true);
    window->MapCtrl()->SetZoom(7, false);
    QTest::qWait(300);
    window->grab().save(QStringLiteral("/tmp/wt35_mapwindow.png"));
    window->SetCombo()->setCurrentIndex(1);
    QTest::qWait(ms > 0 ? ms / 2 : 1000);
    window->grab().save(QStringLiteral("/tmp/wt35_mapwindow2.png"));
    window->SetCombo()->setCurrentIndex(0);
    for (int i = 0; i < window->MapCtrl()->Markers().Count(); ++i)
        if (static_cast<CMarkerRec *>(window->MapCtrl()->Markers().At(i).userData)->place->GetPlaceName().startsWith(QStringLiteral("Manchester")))
            window->MapCtrl()->ShowBalloonAtMarker(i);
    QTest::qWait(ms > 0 ? ms / 2 : 1000);
    window->grab().save(QStringLiteral("/tmp/wt35_mapwindow3.png"));
}

} // namespace

namespace MapWindowTests {
using namespace MapTest;
using MapTest::HttpRequest;
using MapTest::HttpResponse;

TEST_F(MapWindowTest, GeocodingActionsOnTheSelectedPlaces)
{
    window->ShowAllPlaces();
    CMarkerSet *set = window->CurrentSet();
    auto *box = qobject_cast<CColBox *>(set->ListWidget());
    ASSERT_TRUE(box);
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(york));
    ASSERT_TRUE(row);
    box->Tree()->SelectItem(row, true, true);
    ASSERT_EQ(set->SelectedPlaces(), QList<CPlaRec *>{york});

    EXPECT_TRUE(set->CanApplyGeocodingAction(0));    // mark as tentative
    EXPECT_FALSE(set->CanApplyGeocodingAction(1));   // not tentative yet
    EXPECT_FALSE(set->CanApplyGeocodingAction(3));   // has coordinates: cannot be blocked
    set->ApplyGeocodingAction(0);
    window->OnUpdate(1);
    EXPECT_EQ(york->GetGeocodingState(), 2);
    EXPECT_EQ(row->checkValue, MapRowState::CheckedTentative);

    set->ApplyGeocodingAction(2);   // remove geocoding
    window->OnUpdate(1);
    EXPECT_FALSE(york->HasLatLong());
    EXPECT_EQ(row->checkValue, MapRowState::NotFound);   // no service to ask
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 11);
    EXPECT_TRUE(set->CanApplyGeocodingAction(3));
    set->ApplyGeocodingAction(3);   // block
    window->OnUpdate(1);
    EXPECT_EQ(york->GetGeocodingState(), 3);
    EXPECT_EQ(row->checkValue, MapRowState::Blocked);
    // One undo step per action.
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(CUndoLog::GetStepCount(), 3);
}

} // namespace

namespace MapWindowTests {
using namespace MapTest;
using MapTest::HttpRequest;
using MapTest::HttpResponse;

// A place without coordinates waits for the geocoder; the answer gives it
// coordinates and the broadcast brings its marker onto the map.
TEST_F(MapWindowTest, GeocodedPlacesAppearOnTheMap)
{
    LocalHttpServer server([](const HttpRequest &request) {
        HttpResponse r;
        r.contentType = "application/json";
        r.delayMs = 50;
        if (request.path.startsWith("/srv/gc_stat.php"))
            r.body = R"({"DRR":0,"NF-MULTI":1,"NF-MAX":10,"RES":"t"})";
        else
            r.body = R"({"result":"ok","place":[{"tentative":0,"lat":53.9590,"long":-1.0815}]})";
        return r;
    });
    CGeoClient::Instance().ResetRun();
    CGeoClient::Instance().SetServerAddress(server.BaseUrl());
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    ASSERT_TRUE(york);
    york->RemoveLatLong();
    CDataNode::BroadcastAndCommit();
    MapSink().passOn = [this](int hint) { window->OnUpdate(hint); };

    window->ShowAllPlaces();
    EXPECT_FALSE(window->GeocodingNote()->isVisible());
    auto *box = qobject_cast<CColBox *>(window->CurrentSet()->ListWidget());
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(york));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->checkValue, MapRowState::Waiting);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 11);
    ASSERT_TRUE(WaitFor([&]() { return window->MapCtrl()->Markers().Count() == 12; }));
    EXPECT_EQ(row->checkValue, MapRowState::Checked);
    EXPECT_TRUE(york->HasLatLong());
    EXPECT_EQ(server.requests.size(), 2);
}

} // namespace

namespace MapWindowTests {
using namespace MapTest;

QMimeData *NodeListData(const QList<CDataNode *> &nodes)
{
    QByteArray bytes;
    const qint32 count = qint32(nodes.size());
    bytes.append(reinterpret_cast<const char *>(&count), sizeof(count));
    for (CDataNode *node : nodes) {
        const quintptr raw = quintptr(node);
        bytes.append(reinterpret_cast<const char *>(&raw), sizeof(raw));
    }
    auto *data = new QMimeData;
    data->setData(UtClipboardFormatName(kClipDataNodeList), bytes);
    return data;
}

// Dropping a record from another window gives its Place record the spot's
// coordinates; a fact stands for its place; two records are refused.
TEST_F(MapWindowTest, DroppingAPlaceOrAFactSetsItsCoordinates)
{
    window->ShowAllIndividuals();
    CQkMapCtrl *map = window->MapCtrl();
    CPlaRec *skipton = FindPlaceRecordByText(QStringLiteral("Skipton, Yorkshire, England"));
    ASSERT_TRUE(skipton);
    const QPoint spot(map->width() / 2 + 30, map->height() / 2 - 20);
    MapPosition expected;
    ASSERT_TRUE(map->ClientToPosition(QPointF(spot), &expected));

    auto drop = [&](QMimeData *data) {
        QDragEnterEvent enter(spot, Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &enter);
        QDropEvent event(QPointF(spot), Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &event);
        delete data;
    };
    {
        CUtMessageScript script({kIdOk});
        drop(NodeListData({skipton, FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"))}));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Dragged item does not reference a Place record"));
    }
    // A birth fact whose place is Skipton.
    CDataNode *birth = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !birth; n = n->GetNextSibling())
        for (CDataNode *c = n->GetFirstChild(); c; c = c->GetNextSibling())
            if (PlaceRecordOfFact(c) == skipton && c->GetFieldType()->IsFact())
                birth = c;
    ASSERT_TRUE(birth);
    MapSink().passOn = [this](int hint) { window->OnUpdate(hint); };
    {
        CUtMessageScript script({kIdOk});
        drop(NodeListData({birth}));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("The recorded latitude/longitude")));
    }
    double lat = 0, lon = 0;
    ASSERT_TRUE(skipton->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, expected.latitude, 1e-5);
    EXPECT_NEAR(lon, expected.longitude, 1e-5);
    // The marker moved with the place.
    bool found = false;
    for (int i = 0; i < map->Markers().Count(); ++i)
        if (static_cast<CMarkerRec *>(map->Markers().At(i).userData)->place == skipton) {
            EXPECT_NEAR(map->Markers().At(i).position.latitude, expected.latitude, 1e-5);
            found = true;
        }
    EXPECT_TRUE(found);
}

} // namespace MapWindowTests
