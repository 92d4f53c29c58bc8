#include "map/geocoder.h"
#include "map/ui/mapicons.h"
#include "map/ui/mapwindow.h"
#include "map/ui/mapuisink.h"
#include "map/ui/markersetdlg.h"
#include "testing/localhttpserver.h"
#include "map/tests/map_fixture.h"

#include "core/startup.h"
#include "model/records/extfact.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/clipformats.h"
#include "ui/colbox.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "ui/uiappsink.h"
#include "testing/grab.h"

#include <QApplication>
#include <QScrollBar>
#include <QCheckBox>
#include <QMimeData>
#include <QSet>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>


namespace MapWindowTests {
using namespace MapTest;
using namespace LindorelTest;
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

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
    void Broadcast(BroadcastHint, bool) override {}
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
    const QImage image = LindorelTest::GrabImage(map);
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
    window->OnUpdate(BroadcastHint::ClearContents);
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 0);
    EXPECT_TRUE(window->CurrentSet()->MarkerArray().empty());
}

// A commit that changes no row of a list (of other records, or a place moved
// by its coordinates alone) still makes the marker arrays anew: the map's
// markers must then be the new elements, at the places' new positions, never
// the freed ones (the time slider's filter reads every marker's facts).
TEST_F(MapWindowTest, ACommitThatChangesNoRowLeavesNoStaleMarkers)
{
    window->ShowAllIndividuals();
    window->ShowAllPlaces();
    ASSERT_EQ(window->SetCount(), 2);
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    ASSERT_TRUE(york && york->HasLatLong());
    CQkMapCtrl *map = window->MapCtrl();
    auto markersAreCurrent = [&]() {
        QSet<const void *> elements;
        for (int s = 0; s < window->SetCount(); ++s)
            for (const auto &e : window->SetAt(s)->MarkerArray())
                elements.insert(e.get());
        if (map->Markers().Count() != elements.size())
            return false;
        for (int i = 0; i < map->Markers().Count(); ++i)
            if (!elements.contains(map->Markers().At(i).userData))
                return false;
        return true;
    };
    ASSERT_TRUE(markersAreCurrent());

    struct Case
    {
        const char *what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"a commit of nothing the lists show", [] {}},
        {"a place moved", [york] { york->SetLatLong(54.0, -1.0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        CDataNode::BroadcastAndCommit();
        window->OnUpdate(BroadcastHint::DataChanged);
        EXPECT_TRUE(markersAreCurrent());
        window->OnCommand(kMapCmdTimeSlider);   // reads the facts of every marker
        window->OnCommand(kMapCmdTimeSlider);
    }
    // York's markers stand where it now lies.
    int atYork = 0;
    for (int i = 0; i < map->Markers().Count(); ++i)
        if (static_cast<CMarkerRec *>(map->Markers().At(i).userData)->place == york) {
            ++atYork;
            EXPECT_DOUBLE_EQ(map->Markers().At(i).position.latitude, 54.0);
            EXPECT_DOUBLE_EQ(map->Markers().At(i).position.longitude, -1.0);
        }
    EXPECT_GE(atYork, 1);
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

TEST_F(MapWindowTest, TheBalloonListsTheEventsAtAPlaceInDateOrderUnderItsHeading)
{
    window->ShowAllPlaces();
    CQkMapCtrl *map = window->MapCtrl();
    // The place with the most events of the sample, met in the file out of date order.
    CMarkerRec *busiest = nullptr;
    int most = 0;
    for (int i = 0; i < map->Markers().Count(); ++i) {
        auto *element = static_cast<CMarkerRec *>(map->Markers().At(i).userData);
        window->SelectMarker(element);
        if (window->Balloon()->List()->count() > most) {
            most = window->Balloon()->List()->count();
            busiest = element;
        }
    }
    ASSERT_GE(most, 3);
    window->SelectMarker(busiest);
    CMapBalloon *balloon = window->Balloon();
    EXPECT_EQ(balloon->Heading()->text(), QStringLiteral("All Events"));
    bool seenDated = false;
    DTDate previous;
    for (int row = 0; row < balloon->List()->count(); ++row) {
        auto *fact = static_cast<CDataNode *>(balloon->List()->item(row)->data(Qt::UserRole).value<void *>());
        ASSERT_TRUE(fact);
        DTDate date;
        if (!GetFactSortDate(fact, &date)) {
            EXPECT_FALSE(seenDated) << "an undated event after a dated one at row " << row;
            continue;
        }
        if (seenDated)
            EXPECT_LE(previous.SortCompare(date), 0) << balloon->List()->item(row)->text().toStdString();
        seenDated = true;
        previous = date;
    }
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
    EXPECT_TRUE(GeoNotConfiguredText().contains(QStringLiteral("Tools > Preferences, page \"Online Services\"")));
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
using namespace LindorelTest;
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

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
using namespace LindorelTest;
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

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
    window->OnUpdate(BroadcastHint::DataChanged);
    EXPECT_EQ(york->GetGeocodingState(), 2);
    EXPECT_EQ(row->checkValue, MapRowState::CheckedTentative);

    set->ApplyGeocodingAction(2);   // remove geocoding
    window->OnUpdate(BroadcastHint::DataChanged);
    EXPECT_FALSE(york->HasLatLong());
    EXPECT_EQ(row->checkValue, MapRowState::NotFound);   // no service to ask
    EXPECT_EQ(window->MapCtrl()->Markers().Count(), 11);
    EXPECT_TRUE(set->CanApplyGeocodingAction(3));
    set->ApplyGeocodingAction(3);   // block
    window->OnUpdate(BroadcastHint::DataChanged);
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
using namespace LindorelTest;
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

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
    MapSink().passOn = [this](BroadcastHint hint) { window->OnUpdate(hint); };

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
using namespace LindorelTest;

// The node-list format as the program's windows write it.
QMimeData *NodeListData(const QList<CDataNode *> &nodes)
{
    auto *data = new QMimeData;
    data->setData(UtClipboardFormatName(kClipDataNodeList), EncodeNodeRefList(nodes));
    return data;
}

QMimeData *RawNodeListData(const QByteArray &bytes)
{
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
    MapSink().passOn = [this](BroadcastHint hint) { window->OnUpdate(hint); };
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

// A Place record dragged from the Records Window (its record-reference list)
// is taken; bytes that do not name a live record of this project (the old
// address form, another process, a closed project, a deleted record) are
// refused with a message and change nothing.
TEST_F(MapWindowTest, DropsRecordsWindowDataAndRefusesOtherBytes)
{
    window->ShowAllPlaces();
    CQkMapCtrl *map = window->MapCtrl();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    ASSERT_TRUE(york);
    york->RemoveLatLong();
    CDataNode::BroadcastAndCommit();
    const QPoint spot(map->width() / 2 - 40, map->height() / 2 + 25);
    MapPosition expected;
    ASSERT_TRUE(map->ClientToPosition(QPointF(spot), &expected));
    auto drop = [&](QMimeData *data) {
        CUtMessageScript script({kIdOk});
        QDragEnterEvent enter(spot, Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(spot), Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &event);
        delete data;
        return script.Texts();
    };
    const QByteArray code = RecordIdCode(york).toLatin1();
    ASSERT_FALSE(code.isEmpty());
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray session = QByteArray::number(GetProjectSessionId());
    QByteArray addressForm;
    const qint32 one = 1;
    const quintptr raw = quintptr(static_cast<CDataNode *>(york));
    addressForm.append(reinterpret_cast<const char *>(&one), sizeof(one));
    addressForm.append(reinterpret_cast<const char *>(&raw), sizeof(raw));
    const QString notAPlace = QStringLiteral("Dragged item does not reference a Place record");
    const QString foreign = QStringLiteral("Dragged item does not come from this project; drag it again from one of its windows");
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString message;
    } refused[] = {
        {"the old address form", addressForm, notAPlace},
        {"another process", "Lindorel record references 1\nprocess " + QByteArray::number(pid.toLongLong() + 1) + "\nsession " + session + "\n" + code + "\n", foreign},
        {"a closed project", "Lindorel record references 1\nprocess " + pid + "\nsession " + QByteArray::number(GetProjectSessionId() + 1) + "\n" + code + "\n", foreign},
        {"a missing record", "Lindorel record references 1\nprocess " + pid + "\nsession " + session + "\n" + code.left(1) + "99999\n", notAPlace},
        {"a field of the wrong type", EncodeRecordRefList({}) + code + "/0~1\n", notAPlace},
        {"a field past the end", EncodeRecordRefList({}) + code + "/9999~3096\n", notAPlace},
        {"no header", code + "\n", notAPlace},
        {"nothing", QByteArray(), notAPlace},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drop(RawNodeListData(c.bytes)), QStringList{c.message});
        EXPECT_FALSE(york->HasLatLong());
    }

    // What the Records Window renders for a selected Place record.
    MapSink().passOn = [this](BroadcastHint hint) { window->OnUpdate(hint); };
    const QStringList asked = drop(RawNodeListData(EncodeRecordRefList({york})));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("The Place record will be assigned")));
    double lat = 0, lon = 0;
    ASSERT_TRUE(york->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, expected.latitude, 1e-5);
    EXPECT_NEAR(lon, expected.longitude, 1e-5);
}

} // namespace MapWindowTests

namespace MapWindowTests {
using namespace MapTest;
using namespace LindorelTest;

// Records what the map's windows ask to show in the Property Box.
class RecordingMapUiSink : public CMapUiSink
{
public:
    QList<CDataNode *> shown;
    int selectionChanges = 0;
    void ShowInPropertyBox(CDataNode *node) override { shown.append(node); }
    void SelectionChanged() override { ++selectionChanges; }
    // Rows dragged out, when the sink takes the drags.
    bool takeDrags = false;
    QList<QByteArray> dragged;
    bool RunListDrag(QWidget *, QMimeData *data) override
    {
        if (!takeDrags)
            return false;
        dragged.append(data->data(UtClipboardFormatName(kClipDataNodeList)));
        delete data;
        return true;
    }
};

class MapSideListTest : public MapWindowTest
{
protected:
    void SetUp() override
    {
        Prefs::atomListPlaceCols = 3;
        MapWindowTest::SetUp();
        SetMapUiSink(&uiSink);
    }
    void TearDown() override
    {
        SetMapUiSink(nullptr);
        MapWindowTest::TearDown();
    }

    CTreeBox *IndividualsList() const { return qobject_cast<CTreeBox *>(window->CurrentSet()->ListWidget()); }
    CColBox *PlacesList() const { return qobject_cast<CColBox *>(window->CurrentSet()->ListWidget()); }

    // The individual's row, expanded.
    CTreeBoxItem *PersonRow(CTreeBox *tree, CDataNode *person) const
    {
        for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
            if (reinterpret_cast<CDataNode *>(row->data) == person) {
                tree->ExpandItem(row, true);
                return row;
            }
        return nullptr;
    }

    // The middle of a row's text, after scrolling it into view.
    static QPoint TextPoint(CTreeBox *tree, CTreeBoxItem *row)
    {
        tree->EnsureVisible(row);
        Rect r;
        if (!tree->GetItemRect(row, &r, 1))
            return QPoint(-1, -1);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // An individual with a located fact of its own.
    CIndRec *PersonWithLocatedFact(CDataNode **fact) const
    {
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
            for (CDataNode *c = n->GetFirstChild(); c; c = c->GetNextSibling())
                if (c->GetFieldType() && c->GetFieldType()->IsFact() && PlaceRecordOfFact(c)
                    && PlaceRecordOfFact(c)->HasLatLong()) {
                    *fact = c;
                    return static_cast<CIndRec *>(n);
                }
        return nullptr;
    }

    // Runs the side list's context menu on the row and chooses the item with
    // that command id; answers whether it was there and enabled.
    bool ChooseFromMenu(QWidget *viewport, const QPoint &at, int id)
    {
        bool found = false;
        QTimer::singleShot(50, [&]() {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QList<QAction *> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i) {
                if (actions[i]->menu())
                    actions += actions[i]->menu()->actions();
            }
            for (QAction *a : actions)
                if (a->data().toInt() == id && a->isEnabled()) {
                    found = true;
                    a->trigger();
                }
            menu->close();
        });
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
        return found;
    }

    RecordingMapUiSink uiSink;
};

// Double-clicking a fact row's text shows that fact; the individual's own row
// only expands or collapses. A place row shows its Place record.
TEST_F(MapSideListTest, DoubleClicksShowTheRowInThePropertyBox)
{
    CDataNode *fact = nullptr;
    CIndRec *person = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(person);
    window->ShowAllIndividuals();
    CTreeBox *tree = IndividualsList();
    ASSERT_TRUE(tree);
    CTreeBoxItem *personRow = PersonRow(tree, person);
    ASSERT_TRUE(personRow);
    CTreeBoxItem *factRow = tree->FindItemByData(quintptr(fact));
    ASSERT_TRUE(factRow);

    QPoint at = TextPoint(tree, factRow);
    int part = -1;
    ASSERT_EQ(tree->HitTest(at.x(), at.y(), &part), factRow);
    ASSERT_EQ(part, CTreeBox::kPartText);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(uiSink.shown, QList<CDataNode *>{fact});

    uiSink.shown.clear();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, TextPoint(tree, personRow));
    EXPECT_TRUE(uiSink.shown.isEmpty());

    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(york));
    ASSERT_TRUE(row);
    at = TextPoint(box->Tree(), row);
    QTest::mouseClick(box->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(box->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(uiSink.shown, QList<CDataNode *>{york});
}

// A click on another place in the places list makes it the window's selected
// record and tells the Property Box so, which then follows it (typed
// coordinates go into the place clicked, not the one shown before).
TEST_F(MapSideListTest, AClickOnAPlaceMovesThePropertyBox)
{
    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    ASSERT_TRUE(box);
    for (const char *name : {"York, Yorkshire, England", "Halifax, Yorkshire, England"}) {
        SCOPED_TRACE(name);
        CPlaRec *place = FindPlaceRecordByText(QString::fromLatin1(name));
        CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(place));
        ASSERT_TRUE(row);
        const int before = uiSink.selectionChanges;
        QTest::mouseClick(box->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, TextPoint(box->Tree(), row));
        EXPECT_GT(uiSink.selectionChanges, before);
        EXPECT_EQ(window->GetSelectedRecord(), static_cast<CRecordNode *>(place));
    }
    // The individuals list too.
    CDataNode *fact = nullptr;
    CIndRec *person = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(person);
    window->ShowAllIndividuals();
    CTreeBox *tree = IndividualsList();
    CTreeBoxItem *personRow = PersonRow(tree, person);
    ASSERT_TRUE(personRow);
    const int before = uiSink.selectionChanges;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, TextPoint(tree, personRow));
    EXPECT_GT(uiSink.selectionChanges, before);
    EXPECT_EQ(window->GetSelectedRecord(), static_cast<CRecordNode *>(person));
}

// The fact row's menu shows the fact or its Place record in the Property Box;
// a person's row offers Properties; the places list's Properties shows the place.
TEST_F(MapSideListTest, ContextMenusReachThePropertyBox)
{
    CDataNode *fact = nullptr;
    CIndRec *person = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(person);
    window->ShowAllIndividuals();
    CTreeBox *tree = IndividualsList();
    CTreeBoxItem *personRow = PersonRow(tree, person);
    CTreeBoxItem *factRow = tree->FindItemByData(quintptr(fact));
    ASSERT_TRUE(factRow);
    EXPECT_TRUE(ChooseFromMenu(tree->viewport(), TextPoint(tree, factRow), CommandId::LocateInPropertyBox));
    EXPECT_TRUE(ChooseFromMenu(tree->viewport(), TextPoint(tree, factRow), 1004));
    EXPECT_FALSE(
        ChooseFromMenu(tree->viewport(), TextPoint(tree, factRow), CommandId::ViewProperties));   // not on a fact row
    EXPECT_TRUE(ChooseFromMenu(tree->viewport(), TextPoint(tree, personRow), CommandId::ViewProperties));
    EXPECT_EQ(uiSink.shown, (QList<CDataNode *>{fact, PlaceRecordOfFact(fact), person}));

    // With two rows selected the single-row items are greyed.
    tree->SelectItem(factRow, true, true);
    tree->SetItemSelected(personRow, true, false);
    uiSink.shown.clear();
    EXPECT_FALSE(ChooseFromMenu(tree->viewport(), TextPoint(tree, factRow), CommandId::LocateInPropertyBox));
    EXPECT_TRUE(uiSink.shown.isEmpty());

    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(york));
    box->Tree()->SelectItem(row, true, true);
    EXPECT_TRUE(ChooseFromMenu(box->Tree()->viewport(), TextPoint(box->Tree(), row), CommandId::ViewProperties));
    EXPECT_EQ(uiSink.shown, QList<CDataNode *>{york});
}

// A row dragged out offers the node-list format with the fact (individuals
// list) or the Place record (places list); a person's row gives no data.
TEST_F(MapSideListTest, DraggingARowOutOffersItsNode)
{
    uiSink.takeDrags = true;
    QList<QByteArray> &dragged = uiSink.dragged;
    auto dragFrom = [&](CTreeBox *tree, CTreeBoxItem *row) {
        const QPoint at = TextPoint(tree, row);
        const qsizetype before = dragged.size();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(tree->viewport(), at + QPoint(2, 1));   // not far enough yet
        EXPECT_EQ(dragged.size(), before);
        QTest::mouseMove(tree->viewport(), at + QPoint(QApplication::startDragDistance() + 5, 4));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(QApplication::startDragDistance() + 5, 4));
    };
    auto nodeOf = [](const QByteArray &bytes) -> CDataNode * {
        RecordRefReadInfo info;
        const QList<CDataNode *> nodes = DecodeNodeRefList(bytes, &info);
        return info.codes == 1 && nodes.size() == 1 ? nodes.first() : nullptr;
    };

    CDataNode *fact = nullptr;
    CIndRec *person = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(person);
    window->ShowAllIndividuals();
    CTreeBox *tree = IndividualsList();
    CTreeBoxItem *personRow = PersonRow(tree, person);
    dragFrom(tree, tree->FindItemByData(quintptr(fact)));
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(nodeOf(dragged[0]), fact);
    dragFrom(tree, personRow);
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_TRUE(dragged[1].isEmpty());

    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    dragFrom(box->Tree(), box->Tree()->FindItemByData(quintptr(york)));
    ASSERT_EQ(dragged.size(), 3);
    EXPECT_EQ(nodeOf(dragged[2]), york);

    // What is dragged out of a list can be dropped on the map.
    MapSink().passOn = [this](BroadcastHint hint) { window->OnUpdate(hint); };
    auto *data = new QMimeData;
    data->setData(UtClipboardFormatName(kClipDataNodeList), dragged[2]);
    CQkMapCtrl *map = window->MapCtrl();
    const QPoint spot(map->width() / 2, map->height() / 2);
    {
        CUtMessageScript script({kIdOk});
        QDragEnterEvent enter(spot, Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &enter);
        QDropEvent event(QPointF(spot), Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &event);
        EXPECT_EQ(script.Count(), 1);
    }
    delete data;
    MapPosition expected;
    ASSERT_TRUE(map->ClientToPosition(QPointF(spot), &expected));
    double lat = 0, lon = 0;
    ASSERT_TRUE(york->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, expected.latitude, 1e-5);
}

// "Reverse Display Order" counts the name-part columns from the last part.
TEST_F(MapSideListTest, ReverseDisplayOrderCountsPartsFromTheEnd)
{
    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    CMarkerSet *set = window->CurrentSet();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(york));
    ASSERT_TRUE(row);
    EXPECT_EQ(box->Header()->GetColumn(0)->text, QStringLiteral("Part 1"));
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("York"));
    EXPECT_EQ(box->GetCellText(row, 2), QStringLiteral("England"));

    box->Tree()->SelectItem(row, true, true);
    EXPECT_TRUE(ChooseFromMenu(box->Tree()->viewport(), TextPoint(box->Tree(), row), CommandId::MapReverseOrder));
    EXPECT_TRUE(set->IsReverseOrder());
    const QStringList headings{box->Header()->GetColumn(0)->text, box->Header()->GetColumn(1)->text,
                               box->Header()->GetColumn(2)->text, box->Header()->GetColumn(3)->text};
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Last"), QStringLiteral("2nd Last"), QStringLiteral("3rd Last"),
                                     QStringLiteral("Used")}));
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("England"));
    EXPECT_EQ(box->GetCellText(row, 1), QStringLiteral("Yorkshire"));
    EXPECT_EQ(box->GetCellText(row, 2), QStringLiteral("York"));
    // A broadcast keeps the order.
    york->SetGeocodingState(2);
    CDataNode::BroadcastAndCommit();
    window->OnUpdate(BroadcastHint::DataChanged);
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("England"));

    set->SetReverseOrder(false);
    EXPECT_EQ(box->Header()->GetColumn(1)->text, QStringLiteral("Part 2"));
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("York"));
}

// The last part column takes the parts that remain, in either order.
TEST_F(MapSideListTest, TheLastPartColumnTakesTheRemainingParts)
{
    Prefs::atomListPlaceCols = 2;
    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    CTreeBoxItem *row = box->Tree()->FindItemByData(quintptr(FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"))));
    ASSERT_TRUE(row);
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("York"));
    EXPECT_EQ(box->GetCellText(row, 1), QStringLiteral("Yorkshire, England"));
    window->CurrentSet()->SetReverseOrder(true);
    EXPECT_EQ(box->GetCellText(row, 0), QStringLiteral("England"));
    EXPECT_EQ(box->GetCellText(row, 1), QStringLiteral("York, Yorkshire"));
    EXPECT_EQ(box->Header()->GetColumn(1)->text, QStringLiteral("2nd Last"));
}

// A fact the individual witnesses is listed under it, shows on the map, and
// goes when the witness link is deleted.
TEST_F(MapSideListTest, WitnessedFactsAreListed)
{
    CDataNode *fact = nullptr;
    CIndRec *owner = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(owner);
    CIndRec *witness = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !witness; n = n->GetNextSibling())
        if (n != owner)
            witness = static_cast<CIndRec *>(n);
    ASSERT_TRUE(witness);
    auto *link = dynamic_cast<CWitnessLinkNode *>(fact->AddChildOfType(TypeId::Witness));
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->LinkIndividual(witness));
    CDataNode::BroadcastAndCommit();

    window->BeginIndividualsSet(QStringLiteral("Witness"));
    window->AddIndividual(witness);
    window->EndIndividualsSet();
    CTreeBox *tree = IndividualsList();
    CTreeBoxItem *personRow = PersonRow(tree, witness);
    ASSERT_TRUE(personRow);
    CTreeBoxItem *witnessed = nullptr;
    for (CTreeBoxItem *c = personRow->firstChild; c; c = c->nextSibling)
        if (reinterpret_cast<CDataNode *>(c->data) == fact)
            witnessed = c;
    ASSERT_TRUE(witnessed);
    EXPECT_EQ(witnessed->key, 3u);
    EXPECT_TRUE(witnessed->text.startsWith(QStringLiteral("Witness: "))) << witnessed->text.toStdString();
    QString ownerName;
    owner->GetDisplayText(ownerName);
    EXPECT_TRUE(witnessed->text.contains(ownerName.trimmed())) << witnessed->text.toStdString();
    EXPECT_EQ(witnessed->checkValue, MapRowState::Checked);
    bool onMap = false;
    for (const auto &e : window->CurrentSet()->MarkerArray())
        onMap = onMap || e->facts.contains(fact);
    EXPECT_TRUE(onMap);

    fact->DeleteChild(link);
    CDataNode::BroadcastAndCommit();
    window->OnUpdate(BroadcastHint::DataChanged);
    for (CTreeBoxItem *c = personRow->firstChild; c; c = c->nextSibling)
        EXPECT_NE(c->key, 3u);
}

} // namespace MapWindowTests

namespace MapWindowTests {
using namespace MapTest;
using namespace LindorelTest;

class MapBalloonTest : public MapSideListTest
{
protected:
    void SetUp() override
    {
        CMapBalloon::ResetSharedSize();
        MapSideListTest::SetUp();
    }

    // Opens the balloon of the marker of the place.
    CMapBalloon *OpenBalloon(CPlaRec *place)
    {
        CQkMapCtrl *map = window->MapCtrl();
        for (int i = 0; i < map->Markers().Count(); ++i)
            if (static_cast<CMarkerRec *>(map->Markers().At(i).userData)->place == place) {
                map->ShowBalloonAtMarker(i);
                break;
            }
        return window->Balloon()->isVisible() ? window->Balloon() : nullptr;
    }

    QAction *MenuAction(CMapBalloon *balloon, int id)
    {
        for (QAction *a : balloon->PlaceMenu()->actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }
};

// The first balloon is 5/4 of the smallest; the grip enlarges it, centred on
// its marker, never below the smallest size; later balloons keep the size.
TEST_F(MapBalloonTest, TheGripResizesAroundTheMarkerAndTheSizeIsShared)
{
    window->resize(1300, 900);
    window->ShowAllPlaces();
    window->MapCtrl()->SetZoom(5, false);
    window->MapCtrl()->SetCenter(MapPosition(-1.5, 53.8), false);
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CMapBalloon *balloon = OpenBalloon(york);
    ASSERT_TRUE(balloon);
    const QSize minimum = CMapBalloon::MinimumBalloonSize();
    EXPECT_EQ(balloon->size(), QSize(minimum.width() * 5 / 4, minimum.height() * 5 / 4));
    const QPoint tip = balloon->Point();
    EXPECT_NEAR(balloon->geometry().center().x(), tip.x(), 1) << "centred on the marker";
    // The pointer's tip is part of the balloon's shape and touches the marker.
    EXPECT_TRUE(balloon->mask().contains(balloon->mapFrom(window.get(), tip) + QPoint(0, balloon->PointerBelow() ? -2 : 2)));
    EXPECT_FALSE(balloon->mask().contains(QPoint(0, 0)));

    const QRect grip = balloon->GripRect();
    const QPoint press = grip.center();
    QTest::mousePress(balloon, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(balloon, press + QPoint(40, 30));
    QTest::mouseRelease(balloon, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 30));
    const QSize grown = balloon->size();
    EXPECT_EQ(grown.width(), minimum.width() * 5 / 4 + 80);   // both sides move: it stays centred
    EXPECT_EQ(grown.height(), minimum.height() * 5 / 4 + 30);
    EXPECT_NEAR(balloon->geometry().center().x(), tip.x(), 1);
    EXPECT_EQ(CMapBalloon::SharedSize(), grown);

    // Far smaller than allowed: the smallest balloon.
    const QPoint press2 = balloon->GripRect().center();
    QTest::mousePress(balloon, Qt::LeftButton, Qt::NoModifier, press2);
    QTest::mouseMove(balloon, press2 - QPoint(400, 400));
    QTest::mouseRelease(balloon, Qt::LeftButton, Qt::NoModifier, press2 - QPoint(400, 400));
    EXPECT_EQ(balloon->size(), minimum);

    // Near the window's bottom edge the balloon sits above its marker, the
    // pointer underneath; growing it keeps the pointer on the marker.
    CMarkerRec *element = balloon->Element();
    const QPoint low(window->width() / 2, window->height() - 20);
    balloon->ShowAt(element, low);
    ASSERT_TRUE(balloon->PointerBelow());
    EXPECT_EQ(balloon->geometry().bottom() + 1, low.y());
    const QPoint press3 = balloon->GripRect().center();
    QTest::mousePress(balloon, Qt::LeftButton, Qt::NoModifier, press3);
    QTest::mouseMove(balloon, press3 + QPoint(0, 20));
    QTest::mouseRelease(balloon, Qt::LeftButton, Qt::NoModifier, press3 + QPoint(0, 20));
    EXPECT_EQ(balloon->height(), minimum.height() + 20);
    EXPECT_EQ(balloon->geometry().bottom() + 1, low.y());
    balloon->ShowAt(element, tip);
    QTest::mousePress(balloon, Qt::LeftButton, Qt::NoModifier, balloon->GripRect().center());
    QTest::mouseMove(balloon, balloon->GripRect().center() - QPoint(400, 400));
    QTest::mouseRelease(balloon, Qt::LeftButton, Qt::NoModifier, balloon->GripRect().center());

    // The next balloon has the size last chosen.
    window->CloseBalloon();
    CMapBalloon *again = OpenBalloon(FindPlaceRecordByText(QStringLiteral("Skipton, Yorkshire, England")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), minimum);
}

// The balloon's links to the Property Box and to the side list.
TEST_F(MapBalloonTest, TheBalloonShowsThePlaceAndEventsInThePropertyBox)
{
    window->ShowAllIndividuals();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CMapBalloon *balloon = OpenBalloon(york);
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->Mode(), 1);
    auto *box = balloon->findChild<QToolButton *>(QString::number(CommandId::LocateInPropertyBox));
    auto *find = balloon->findChild<QToolButton *>(QString::number(CommandId::MapFindPlace));
    ASSERT_TRUE(box && find);
    EXPECT_FALSE(box->isEnabled());   // no current row yet
    ASSERT_GE(balloon->List()->count(), 1);
    balloon->List()->setCurrentRow(0);
    auto *fact = static_cast<CDataNode *>(balloon->List()->item(0)->data(Qt::UserRole).value<void *>());
    ASSERT_TRUE(fact);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(find->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // Double-clicking an event does the same.
    const QRect itemRect = balloon->List()->visualItemRect(balloon->List()->item(0));
    QTest::mouseClick(balloon->List()->viewport(), Qt::LeftButton, Qt::NoModifier, itemRect.center());
    QTest::mouseDClick(balloon->List()->viewport(), Qt::LeftButton, Qt::NoModifier, itemRect.center());
    // The place link and the menu's "Show Place in Property Box" show the place.
    auto *title = balloon->findChild<QLabel *>(QStringLiteral("2848"));
    emit title->linkActivated(QStringLiteral("place"));
    MenuAction(balloon, 3002)->trigger();
    EXPECT_EQ(uiSink.shown, (QList<CDataNode *>{fact, fact, york, york}));

    // "Find Event in List" selects the event's row in the side list.
    QTest::mouseClick(find, Qt::LeftButton);
    CTreeBox *tree = IndividualsList();
    CTreeBoxItem *selected = tree->GetNextSelectedItem();
    ASSERT_TRUE(selected);
    EXPECT_EQ(reinterpret_cast<CDataNode *>(selected->data), fact);

    // Listing all events at the place.
    ASSERT_TRUE(balloon->isVisible() || OpenBalloon(york));
    balloon = window->Balloon();
    EXPECT_TRUE(MenuAction(balloon, 3003)->isChecked());
    QAction *all = MenuAction(balloon, 3004);   // the menu is built afresh each time
    ASSERT_TRUE(all);
    all->trigger();
    EXPECT_EQ(balloon->Mode(), 2);
    EXPECT_TRUE(MenuAction(balloon, 3004)->isChecked());
}

// For a set of Place records the balloon lists all events and cannot list
// only selected ones; "Centre Map Here" centres the map once the menu is gone.
TEST_F(MapBalloonTest, PlaceSetsListAllEventsAndTheMapCentres)
{
    window->ShowAllPlaces();
    CPlaRec *york = FindPlaceRecordByText(QStringLiteral("York, Yorkshire, England"));
    CMapBalloon *balloon = OpenBalloon(york);
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->Mode(), 2);
    EXPECT_FALSE(MenuAction(balloon, 3003)->isEnabled());
    EXPECT_FALSE(balloon->findChild<QToolButton *>(QString::number(CommandId::MapFindPlace))->isEnabled());
    MenuAction(balloon, 3006)->trigger();
    QTest::qWait(20);
    double lat = 0, lon = 0;
    ASSERT_TRUE(york->GetLatLong(&lat, &lon));
    EXPECT_NEAR(window->MapCtrl()->Centre().latitude, lat, 1e-6);
    EXPECT_NEAR(window->MapCtrl()->Centre().longitude, lon, 1e-6);
}

} // namespace MapWindowTests

namespace MapWindowTests {
using namespace MapTest;
using namespace LindorelTest;

// The individuals list shows a vertical scroll bar only while its rows do not
// fit: none for a set of one individual; opening individuals' rows past the
// list's height brings the bar, closing them again takes it away (no empty
// bar left behind).
TEST_F(MapSideListTest, VerticalScrollBarOnlyWhenRowsDoNotFit)
{
    CDataNode *fact = nullptr;
    CIndRec *person = PersonWithLocatedFact(&fact);
    ASSERT_TRUE(person);
    window->BeginIndividualsSet(QStringLiteral("One"));
    window->AddIndividual(person);
    window->EndIndividualsSet();
    QApplication::processEvents();
    CTreeBox *tree = IndividualsList();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(tree->isVisible());
    QScrollBar *bar = tree->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    PersonRow(tree, person);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());

    window->ShowAllIndividuals();
    QApplication::processEvents();
    tree = IndividualsList();
    ASSERT_TRUE(tree);
    bar = tree->verticalScrollBar();
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        tree->ExpandItem(row, false);
    const int closed = tree->ShownRowCount();
    ASSERT_GT(closed, 6);
    // Half the rows in view: a bar; then room for all of them and two more:
    // none (the list's new size must not leave the bar behind, empty).
    const int frame = 2 * tree->frameWidth() + 4;
    tree->resize(tree->width(), closed / 2 * tree->RowHeight() + frame);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    tree->resize(tree->width(), (closed + 2) * tree->RowHeight() + frame);
    QApplication::processEvents();
    ASSERT_LT(closed * tree->RowHeight(), tree->viewport()->height());
    EXPECT_FALSE(bar->isVisible());
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        tree->ExpandItem(row, true);
    QApplication::processEvents();
    ASSERT_GT(tree->ShownRowCount() * tree->RowHeight(), tree->viewport()->height() + tree->RowHeight());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        tree->ExpandItem(row, false);
    QApplication::processEvents();
    EXPECT_EQ(tree->ShownRowCount(), closed);
    EXPECT_FALSE(bar->isVisible());
}

} // namespace MapWindowTests
