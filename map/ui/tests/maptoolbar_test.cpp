// The Map Window's small tool bar beside "Location:" (the search button and
// the map-type drop-down), command 3 through the same menu, and the printed
// first page with its markers.

#include "map/geocoder.h"
#include "map/ui/mapwindow.h"
#include "map/tests/map_fixture.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace MapToolBarTests {
using namespace MapTest;
using namespace LindorelTest;

class ToolBarAppSink : public CUiAppSink
{
public:
    QString folder;
    // The program folder holds the markers' printing strip.
    QString AppFolder(int id) override
    {
        if (id == 1)
            return QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Program");
        return id == 33 ? folder : QString();
    }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        const QString path = LindorelTest::dataDir() +
                             QStringLiteral("/../../../../data/sample/Lindorel Sample Project/"
                                            "Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
        const QByteArray bytes = TestFiles::ReadBytes(QDir::cleanPath(path));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(ReadMapGedcom(bytes));
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        Prefs::mapZoomAnimation = false;
        Prefs::mapPrefType = 0;
        CGeoClient::Instance().ResetRun();
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
        window = std::make_unique<CMapDlg>();
        // Both styles of the menu have a server (never reached: the test
        // programs reach only this machine).
        window->Provider(0)->SetServer(QStringLiteral("https://tiles.example.org"));
        window->Provider(4)->SetServer(QStringLiteral("https://historical.example.org"));
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        TestModal().OnMenuIndex({});
        window.reset();
        SetUiAppSink(nullptr);
        FreeDataModel();
    }
    static QList<int> Ids(QMenu *menu)
    {
        QList<int> ids;
        for (QAction *a : menu->actions())
            ids.append(a->isSeparator() ? 0 : a->data().toInt());
        return ids;
    }

    QTemporaryDir dir;
    ToolBarAppSink sink;
    std::unique_ptr<CMapDlg> window;
};

// The two buttons sit right of the location box on its row; the drop-down
// opens the map-type menu (types with the current one checked, the web maps,
// Options...) and its choice switches the map type.
TEST_F(MapToolBarTest, MapTypeDropDownBesideTheLocationBox)
{
    QToolButton *search = window->SearchButton();
    QToolButton *types = window->MapTypeButton();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(types->isVisible());
    // A picture, or its name where the picture strips are not installed.
    for (QToolButton *b : {search, types})
        EXPECT_TRUE(!b->icon().isNull() || !b->text().isEmpty()) << b->objectName().toStdString();
    const QRect box = window->LocationBox()->geometry();
    const QRect searchAt(search->mapTo(window.get(), QPoint(0, 0)), search->size());
    const QRect typesAt(types->mapTo(window.get(), QPoint(0, 0)), types->size());
    EXPECT_GE(searchAt.left(), box.right());
    EXPECT_GE(typesAt.left(), searchAt.right());
    EXPECT_LE(typesAt.right(), window->width());
    EXPECT_TRUE(box.center().y() >= typesAt.top() && box.center().y() <= typesAt.bottom());
    EXPECT_EQ(types->popupMode(), QToolButton::InstantPopup);
    QMenu *menu = types->menu();
    ASSERT_NE(menu, nullptr);

    struct Case
    {
        int choose;      // the item's id
        int type;        // the map type after it
        int checkedId;   // the item checked when the menu opens next
    };
    const Case cases[] = {{kMapCmdTypeHistorical, 4, kMapCmdTypeHistorical}, {kMapCmdTypeOsm, 0, kMapCmdTypeOsm}};
    for (const Case &c : cases) {
        emit menu->aboutToShow();
        EXPECT_EQ(Ids(menu), QList<int>({kMapCmdTypeOsm, kMapCmdTypeHistorical, 0, kMapCmdWebGoogle, kMapCmdWebBing,
                                         kMapCmdWebOsm, 0, kMapCmdOptions}));
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->data().toInt() == c.choose)
                item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(window->CurrentMapType(), c.type);
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            EXPECT_EQ(a->isChecked(), a->data().toInt() == c.checkedId) << a->text().toStdString();
    }
}

// A style without a tile server is disabled in the menu with a tip saying
// where one is set, and choosing it anyway leaves the map as it is; a stored
// preference for it opens the standard map, never an empty one.
TEST_F(MapToolBarTest, StyleWithoutTileServerIsDisabledWithTip)
{
    window->Provider(4)->SetServer(QString());
    QMenu *menu = window->MapTypeButton()->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QAction *historical = nullptr, *standard = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->data().toInt() == kMapCmdTypeHistorical)
            historical = a;
        if (a->data().toInt() == kMapCmdTypeOsm)
            standard = a;
    }
    ASSERT_NE(historical, nullptr);
    ASSERT_NE(standard, nullptr);
    EXPECT_FALSE(historical->isEnabled());
    EXPECT_TRUE(menu->toolTipsVisible());
    EXPECT_EQ(historical->toolTip(), MapCmd::NoTileServerText());
    EXPECT_TRUE(standard->isEnabled());
    bool enabled = true, checked = false;
    ASSERT_TRUE(window->OnUpdateCommand(kMapCmdTypeHistorical, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(window->UnavailableReason(kMapCmdTypeHistorical), MapCmd::NoTileServerText());
    EXPECT_TRUE(window->OnCommand(kMapCmdTypeHistorical));
    EXPECT_EQ(window->CurrentMapType(), 0);

    // With its server the style is offered again.
    window->Provider(4)->SetServer(QStringLiteral("https://historical.example.org"));
    emit menu->aboutToShow();
    for (QAction *a : menu->actions())
        if (a->data().toInt() == kMapCmdTypeHistorical)
            EXPECT_TRUE(a->isEnabled());

    // The stored historical preference without its server (no setting for
    // the style) opens the standard map.
    MapWriteSetting(QStringLiteral("Map-Tile Server NLS"), QString());
    Prefs::mapPrefType = 1;
    CMapDlg other;
    EXPECT_EQ(other.CurrentMapType(), 0);
    Prefs::mapPrefType = 0;
}

// Command 3 (the Map menu's route and the keys) shows the same menu; a
// choice comes back to the window, no choice does nothing.
TEST_F(MapToolBarTest, CommandThreeShowsTheSameMenu)
{
    QList<int> shown;
    int pick = -1;
    TestModal().OnMenuIndex([&](QMenu *menu) {
        shown = Ids(menu);
        return pick;
    });
    ASSERT_TRUE(window->OnCommand(kMapCmdTypeMenu));
    EXPECT_EQ(shown, QList<int>({kMapCmdTypeOsm, kMapCmdTypeHistorical, 0, kMapCmdWebGoogle, kMapCmdWebBing,
                                 kMapCmdWebOsm, 0, kMapCmdOptions}));
    EXPECT_EQ(window->CurrentMapType(), 0);
    pick = 1;
    ASSERT_TRUE(window->OnCommand(kMapCmdTypeMenu));
    EXPECT_EQ(window->CurrentMapType(), 4);
}

// The search button runs the search of the box's text: nothing for an empty
// box, the "no service" message without a geocoding service, saying where
// one is set.
TEST_F(MapToolBarTest, SearchButtonRunsTheSearch)
{
    CUtMessageScript messages;
    window->SearchButton()->click();
    EXPECT_EQ(messages.Count(), 0);
    window->LocationBox()->setText(QStringLiteral("  Halifax "));
    window->SearchButton()->click();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith(
        QStringLiteral("Place search is not available: no geocoding service is configured. ")));
    EXPECT_TRUE(messages.Texts().first().contains(QStringLiteral("Tools > Preferences, page \"Online Services\"")));
}

// Pixels of a marker's colour: strongly coloured, where the map without
// tiles is grey and the paper white.
int MarkerPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 120 && c.value() > 60)
                ++count;
        }
    return count;
}

// Every printed page draws the markers of its part of the map: page 1 of a
// map two pages wide holds the markers left of the page edge.
TEST_F(MapToolBarTest, PrintedPagesHoldTheirMarkers)
{
    window->ShowAllIndividuals();
    window->MapCtrl()->resize(1000, 600);
    window->FitMarkers();
    ASSERT_GT(window->MapCtrl()->Markers().Count(), 0);
    const QImage screen = window->MapCtrl()->grab().toImage();
    ASSERT_GT(MarkerPixels(screen.copy(0, 0, 700, 600)), 50);
    EXPECT_EQ(window->PrintPageCount(QSize(700, 1000)), 2);
    // Page 1 at two and a half device pixels a screen pixel.
    QImage page(1750, 2500, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        window->PrintMapPage(painter, QRect(0, 0, 1750, 2500), 1, QSize(700, 1000));
    }
    EXPECT_GT(MarkerPixels(page), 100);
}

} // namespace MapToolBarTests
