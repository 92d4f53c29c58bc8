// The rest of the Map Window's journey: Print Preview's first page holds the
// markers, the map-type drop-down beside "Location:", the geocoder's notices
// with no Map Window open; and the accent options from the Property Box menu.
//
// Driven by the Journey fixture (journey.h).

#include "app/tests/journey.h"
#include "app/tests/prefsjourney.h"
#include "testing/localhttpserver.h"

#include "app/notificationsdlg.h"
#include "language/ui/accentdlg.h"
#include "language/ui/accentoptsdlg.h"
#include "language/ui/languagepacksui.h"
#include "map/geocoder.h"
#include "map/tileprovider.h"
#include "model/records/plarec.h"
#include "map/ui/mapsubview.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"
#include "ui/accentpopup.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class MapFinishJourney : public Journey
{
protected:
    CSubViewMap *MapFromToolBar(const QString &item)
    {
        QMenu menu;
        if (!m_frame->FillDropDownMenu(&menu, CommandId::ViewMapWindow))
            return nullptr;
        for (QAction *action : menu.actions())
            if (action->text() == item && action->isEnabled()) {
                QApplication::setActiveWindow(m_frame);
                action->trigger();
                Settle();
                return dynamic_cast<CSubViewMap *>(m_app->GetActiveSubView());
            }
        return nullptr;
    }
    void Prepare()
    {
        Start();
        Prefs::mapZoomAnimation = false;
    }
    // Pixels of a marker's colour: strongly coloured, where the map without
    // tiles is grey and the paper white.
    static int MarkerPixels(const QImage &image)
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
};

} // namespace

// Geocoding turned on in Tools > Preferences, page "Online Services": until
// then the Map Window says how; with the address of a (local) geocoding
// service set there, a place whose coordinates were removed (Map >
// Geocoding > Remove Geocoding) gets new ones from the background geocoder,
// and the location search finds a place and centres the map on it.
TEST_F(MapFinishJourney, GeocodingTurnedOnInPreferences)
{
    Prepare();
    Prefs::mapAutoGeocoding = true;
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map All Places"));
    ASSERT_NE(sub, nullptr);
    CMapDlg *map = sub->Window();
    EXPECT_TRUE(map->GeocodingNote()->isVisible());
    EXPECT_TRUE(map->GeocodingNote()->text().contains(QStringLiteral("Tools > Preferences, page \"Online Services\"")));

    LindorelTest::LocalHttpServer service([](const LindorelTest::HttpRequest &request) {
        LindorelTest::HttpResponse r;
        r.contentType = "application/json";
        if (request.path.startsWith("/srv/gc_stat.php")) {
            r.body = R"({"DRR":0,"NF-MULTI":1,"NF-MAX":10,"RES":"tok"})";
            return r;
        }
        const QUrlQuery query(QUrl(QString::fromLatin1(request.path)).query());
        const QString text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        QJsonObject place{{QStringLiteral("tentative"), 0}, {QStringLiteral("lat"), 12.5}, {QStringLiteral("long"), 34.25}};
        if (query.queryItemValue(QStringLiteral("action")) == QLatin1String("lookup"))
            place.insert(QStringLiteral("standard_text"), text + QStringLiteral(", Found Land"));
        r.body = QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")},
                                           {QStringLiteral("place"), QJsonArray{place}}})
                     .toJson(QJsonDocument::Compact);
        return r;
    });
    ASSERT_TRUE(RunPreferencesPageThroughMenu(m_frame, CPrefsDlg::kPageServices, [&](CPrefsPage *page) {
        auto *address = qobject_cast<QLineEdit *>(page->Control(3951));
        ASSERT_NE(address, nullptr);
        address->setText(service.BaseUrl());
    }));
    EXPECT_FALSE(map->GeocodingNote()->isVisible()) << map->GeocodingNote()->text().toStdString();

    // A place loses its coordinates and is geocoded again in the background.
    CMarkerSet *set = map->CurrentSet();
    ASSERT_NE(set, nullptr);
    CPlaRec *place = nullptr;
    for (CRecordNode *record : set->ListedRecords())
        if (auto *p = dynamic_cast<CPlaRec *>(record); p && p->HasLatLong())
            place = p;
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(set->SelectByPlace(place, true));
    ASSERT_TRUE(Run(CommandId::MapRemoveGeocoding));
    double latitude = 0, longitude = 0;
    for (int i = 0; i < 500 && !place->GetLatLong(&latitude, &longitude); ++i)
        SpinIdle(2), QTest::qWait(10);
    ASSERT_TRUE(place->GetLatLong(&latitude, &longitude));
    EXPECT_DOUBLE_EQ(latitude, 12.5);
    EXPECT_DOUBLE_EQ(longitude, 34.25);

    // The location search offers the service's match; choosing it centres the map there.
    QStringList offered;
    TestModal().OnMenuIndex([&](QMenu *menu) {
        for (QAction *a : menu->actions())
            offered << a->text();
        return 0;   // the first match
    });
    map->LocationBox()->setText(QStringLiteral("Hebden Bridge"));
    map->SearchButton()->click();
    for (int i = 0; i < 500 && map->IsSearching(); ++i)
        QTest::qWait(10);
    TestModal().OnMenuIndex({});
    EXPECT_EQ(offered, QStringList{QStringLiteral("Hebden Bridge, Found Land")});
    EXPECT_NEAR(map->MapCtrl()->Centre().latitude, 12.5, 1e-6);
    EXPECT_NEAR(map->MapCtrl()->Centre().longitude, 34.25, 1e-6);
}

// File > Print Preview: the first page shows the map with its markers, as
// printing draws it; the last page of a map wider than a page likewise.
TEST_F(MapFinishJourney, PrintPreviewFirstPageHoldsTheMarkers)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map Places for All Individuals"));
    ASSERT_NE(sub, nullptr);
    CMapDlg *map = sub->Window();
    ASSERT_TRUE(Run(kMapCmdViewAllMarkers));
    Settle();
    ASSERT_GT(map->MapCtrl()->Markers().Count(), 0);
    // The markers as the screen shows them.
    ASSERT_GT(MarkerPixels(map->MapCtrl()->grab().toImage()), 50);

    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    Settle();
    ASSERT_GE(preview->PageCount(), 1);
    EXPECT_EQ(preview->CurrentPage(), 1);
    const QImage page1 = preview->View()->grab().toImage();
    EXPECT_GT(MarkerPixels(page1), 20);
    // Pictures for a person to look at: LINDOREL_MAP_SHOTS=<folder>.
    const QString shots = QString::fromLocal8Bit(qgetenv("LINDOREL_MAP_SHOTS"));
    if (!shots.isEmpty()) {
        page1.save(shots + QStringLiteral("/map-preview-page1.png"));
        m_frame->grab().save(shots + QStringLiteral("/map-preview-frame.png"));
    }

    // Printed through the preview's printer: page 1 of the printout too.
    QImage printed(850, 1100, QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        QPainter painter(&printed);
        sub->PrintPage(painter, printed.rect(), 0);
    }
    EXPECT_GT(MarkerPixels(printed), 20);

    QTest::mouseClick(preview->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    // The window still shows its markers after the preview.
    EXPECT_GT(MarkerPixels(map->MapCtrl()->grab().toImage()), 50);
}

// The drop-down beside "Location:" offers the map types, the web maps and
// Options...; its choice switches the type of the running window.
TEST_F(MapFinishJourney, MapTypeDropDownInTheWindow)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map All Places"));
    ASSERT_NE(sub, nullptr);
    CMapDlg *map = sub->Window();
    QToolButton *types = map->MapTypeButton();
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isVisible());
    ASSERT_NE(types->menu(), nullptr);
    emit types->menu()->aboutToShow();
    QStringList texts;
    for (QAction *a : types->menu()->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("OpenStreetMap"),
                                  QStringLiteral("NLS Historical Maps for Great Britain (20s-40s)"),
                                  QStringLiteral("View in Google Maps (web)"), QStringLiteral("View in Bing Maps (web)"),
                                  QStringLiteral("View in OpenStreetMap (web)"), QStringLiteral("Options...")}));
    const QString shots = QString::fromLocal8Bit(qgetenv("LINDOREL_MAP_SHOTS"));
    if (!shots.isEmpty())
        map->grab().save(shots + QStringLiteral("/map-window-toolbar.png"));
    // The historical maps have no tile server until one is set: disabled.
    EXPECT_FALSE(types->menu()->actions().at(1)->isEnabled());
    map->Provider(4)->SetServer(QStringLiteral("https://historical.example.org"));   // never reached
    emit types->menu()->aboutToShow();
    types->menu()->actions().at(1)->trigger();
    EXPECT_EQ(map->CurrentMapType(), 4);
    emit types->menu()->aboutToShow();
    types->menu()->actions().at(0)->trigger();
    EXPECT_EQ(map->CurrentMapType(), 0);
}

// Map > Save Map As > JPEG File: the file chooser starts in the nearest
// folder that exists when the public folder is missing (it is made only when
// something is published), and the map is written where the user chose.
TEST_F(MapFinishJourney, SaveMapAsJpegStartsInAFolderThatExists)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map All Places"));
    ASSERT_NE(sub, nullptr);
    // As when the remembered folder has gone, or the public folder is not made.
    const QString publicFolder = QDir(Home()).filePath(QStringLiteral("Project/Public"));
    m_app->SetDialogFolder(3, publicFolder);
    const QString target = QDir(Home()).filePath(QStringLiteral("saved map.jpg"));
    CUtDialogScript chooser{target};
    CUtMessageScript messages{kIdNo};
    ASSERT_TRUE(Run(kMapCmdSaveJpeg));
    ASSERT_EQ(chooser.Starts().size(), 1);
    const QString start = chooser.Starts().first();
    EXPECT_EQ(QDir(start), QDir(Home())) << start.toStdString();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Do you wish to view the file?")});
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), sub->Window()->MapCtrl()->size());
}

// The geocoder's stop and switched-off notices reach the notifications
// window while no Map Window is open.
TEST_F(MapFinishJourney, GeocodingNoticesWithoutAMapWindow)
{
    Prepare();
    ASSERT_EQ(ViewsOfKind(SubViewKind::Map), 0);
    struct Case
    {
        int kind;
        const char *link;
        const char *address;
    };
    const Case cases[] = {{1, "", "geocoding-disabled"}, {2, "https://example.org/n", "https://example.org/n"}};
    for (const Case &c : cases) {
        emit CGeoClient::Instance().notice(c.kind, QString::fromLatin1(c.link));
        Settle();
        auto *window = qobject_cast<CNotificationsDlg *>(m_app->GetToolWindow(ToolWindow::Notifications));
        ASSERT_NE(window, nullptr) << c.kind;
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->Kind(), c.kind);
        EXPECT_TRUE(window->LinkAddress().endsWith(QString::fromLatin1(c.address)))
            << window->LinkAddress().toStdString();
    }
    EXPECT_EQ(ViewsOfKind(SubViewKind::Map), 0);
}

// The Property Box menu's "Configure Language && Accent Characters..." is
// enabled and opens the accent options; OK writes the user's accent lists.
TEST_F(MapFinishJourney, AccentOptionsFromThePropertyBoxMenu)
{
    Prepare();
    ASSERT_TRUE(GetAccentPopupSink().OffersOptions());
    // The running program finds its accent lists (program folder) for the
    // popup, before any user copy exists.
    EXPECT_EQ(LoadAccentList(QChar(u'e'), AccentListFile()).left(4), QStringLiteral("\u00e8\u00e9\u00ea\u00eb"));
    EXPECT_TRUE(AccentListFile().startsWith(m_app->AppFolder(1, false)));
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    Settle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    QMenu menu;
    box->BuildMenu(&menu);
    QAction *accents = nullptr;
    for (QAction *a : menu.actions())
        if (a->data().toInt() == CPropertyDlg::MenuAccents)
            accents = a;
    ASSERT_NE(accents, nullptr);
    EXPECT_TRUE(accents->isEnabled());
    int rows = -1;
    TestModal().Prepare([&](QDialog *dialog) {
        if (auto *options = qobject_cast<CUtAccentOptsDlg *>(dialog)) {
            rows = options->List()->topLevelItemCount();
            options->SetList(8, QStringLiteral("\u00e9\u00e8"));
        }
    });
    m_dialogs->Push(QStringLiteral("ok"));
    box->RunMenuCommand(CPropertyDlg::MenuAccents);
    TestModal().Prepare(nullptr);
    EXPECT_GT(rows, 20);
    EXPECT_EQ(LoadAccentList(QChar(u'e'), AccentListFile()), QStringLiteral("\u00e9\u00e8"));
    EXPECT_TRUE(AccentListFile().startsWith(m_app->AppFolder(56, false)));
}
