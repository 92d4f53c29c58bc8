// The journey through the Map Window: opened from the main tool bar's map
// button on the sample project, every entry of the Map menu either acts or is
// disabled with its reason; the home region, select area, the time slider,
// the map types, the JPEG export, printing to a PDF file and the print
// preview, the map's status bar and Lock Window.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "app/tests/prefsjourney.h"

#include "map/ui/mapsubview.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

class MapJourney : public Journey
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
    QMenu *MapMenu() const
    {
        for (QAction *a : m_frame->menuBar()->actions())
            if (a->text() == QLatin1String("&Map"))
                return a->menu();
        return nullptr;
    }
    // Every command of the menu and its submenus.
    static void Collect(QMenu *menu, QList<QAction *> &out)
    {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                Collect(a->menu(), out);
            else if (!a->isSeparator())
                out.append(a);
        }
    }
    void Prepare()
    {
        Start();
        // Moves of the map end at once (the preferences were read by Start).
        Prefs::mapZoomAnimation = false;
    }
};

} // namespace

// Map All Places, then Map Places for All Individuals: the Map menu is there,
// and each of its entries is enabled or says why not; the ones that need a
// selection or a marker follow their rule.
TEST_F(MapJourney, EveryMapMenuEntryActsOrSaysWhyNot)
{
    Prepare();
    ASSERT_NE(MapFromToolBar(QStringLiteral("Map All Places")), nullptr);
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map Places for All Individuals"));
    ASSERT_NE(sub, nullptr);
    CMapDlg *map = sub->Window();
    EXPECT_EQ(map->SetCount(), 2);
    QMenu *menu = MapMenu();
    ASSERT_NE(menu, nullptr);
    QList<QAction *> actions;
    Collect(menu, actions);
    QSet<int> ids;
    for (QAction *a : actions) {
        const int id = a->data().toInt();
        ids.insert(id);
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->text().isEmpty());
        if (!Enabled(id))
            EXPECT_FALSE(a->statusTip().isEmpty());
    }
    for (int id : {int(kMapCmdSaveJpeg), int(kMapCmdTypeOsm), int(kMapCmdTypeHistorical), int(kMapCmdWebGoogle),
                   int(kMapCmdHomeRegion), int(kMapCmdViewAllMarkers), int(kMapCmdViewWorld), int(kMapCmdSelectArea),
                   int(kMapCmdLocateInMap), int(kMapCmdLegend), int(kMapCmdZoomIn), int(kMapCmdTimeSlider),
                   int(kMapCmdMarkerDragging), int(kMapCmdRefreshTiles), int(kMapCmdUseAsHome),
                   int(kMapCmdResetHome), int(kMapCmdOptions)}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.contains(id));
    }
    // The tool bar's Home, Area and Time buttons work.
    for (int id : {kMapCmdHomeRegion, kMapCmdSelectArea, kMapCmdTimeSlider, kMapCmdViewAllMarkers})
        EXPECT_TRUE(Enabled(id)) << id;
    // Nothing selected in the list: Locate in Map waits for a place.
    EXPECT_FALSE(Enabled(kMapCmdLocateInMap));
    EXPECT_FALSE(m_frame->Commands()->Action(kMapCmdLocateInMap)->statusTip().isEmpty());

    // The map type in use is checked. The historical maps have no tile
    // server until one is set in Tools > Preferences, "Online Services"
    // (an address the test programs never reach).
    m_frame->Commands()->Update(kMapCmdTypeOsm);
    EXPECT_TRUE(m_frame->Commands()->Action(kMapCmdTypeOsm)->isChecked());
    EXPECT_FALSE(Enabled(kMapCmdTypeHistorical));
    EXPECT_TRUE(m_frame->Commands()->Action(kMapCmdTypeHistorical)->statusTip().contains(QStringLiteral("Online Services")));
    ASSERT_TRUE(RunPreferencesPageThroughMenu(m_frame, CPrefsDlg::kPageServices, [](CPrefsPage *page) {
        auto *server = qobject_cast<QLineEdit *>(page->Control(3955));
        ASSERT_NE(server, nullptr);
        server->setText(QStringLiteral("https://historical.example.org"));
    }));
    ASSERT_TRUE(Run(kMapCmdTypeHistorical));
    EXPECT_EQ(map->CurrentMapType(), 4);
    m_frame->Commands()->Update(kMapCmdTypeHistorical);
    EXPECT_TRUE(m_frame->Commands()->Action(kMapCmdTypeHistorical)->isChecked());
    ASSERT_TRUE(Run(kMapCmdTypeOsm));
    EXPECT_EQ(map->CurrentMapType(), 0);
}

// View World, Use Current Position as 'Home' Region, then View Home Region
// from elsewhere; Reset 'Home' Region says so. Select Area to View is checked
// while armed; the time slider opens under the map and closes again.
TEST_F(MapJourney, HomeRegionSelectAreaAndTimeSlider)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map Places for All Individuals"));
    ASSERT_NE(sub, nullptr);
    CMapDlg *map = sub->Window();
    COSMCtrl *ctrl = map->MapCtrl();

    ASSERT_TRUE(Run(kMapCmdViewAllMarkers));
    const MapPosition home = ctrl->Centre();
    const double homeZoom = ctrl->Zoom();
    ASSERT_TRUE(Run(kMapCmdUseAsHome));
    ASSERT_TRUE(Run(kMapCmdViewWorld));
    EXPECT_EQ(ctrl->Zoom(), MapCmd::WorldZoom(ctrl->width(), ctrl->height()));
    EXPECT_NEAR(ctrl->Centre().latitude, 0, 1e-6);
    ASSERT_TRUE(Run(kMapCmdHomeRegion));
    EXPECT_NEAR(ctrl->Centre().latitude, home.latitude, 1e-6);
    EXPECT_DOUBLE_EQ(ctrl->Zoom(), homeZoom);
    const int asked = Script().Count();
    ASSERT_TRUE(Run(kMapCmdResetHome));
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Home region has been reset"));
    EXPECT_EQ(Prefs::mapHrZoom, -1);

    ASSERT_TRUE(Run(kMapCmdSelectArea));
    m_frame->Commands()->Update(kMapCmdSelectArea);
    EXPECT_TRUE(m_frame->Commands()->Action(kMapCmdSelectArea)->isChecked());
    EXPECT_TRUE(map->IsSelectingArea());
    ASSERT_TRUE(Run(kMapCmdSelectArea));
    EXPECT_FALSE(map->IsSelectingArea());

    ASSERT_TRUE(Run(kMapCmdTimeSlider));
    ASSERT_NE(map->TimeSlider(), nullptr);
    EXPECT_TRUE(map->TimeSlider()->isVisible());
    m_frame->Commands()->Update(kMapCmdTimeSlider);
    EXPECT_TRUE(m_frame->Commands()->Action(kMapCmdTimeSlider)->isChecked());
    ASSERT_TRUE(Run(kMapCmdTimeSlider));
    Settle();
    EXPECT_EQ(map->TimeSlider(), nullptr);
}

// File > Save Map As > JPEG File writes a picture that opens; the map prints
// to a PDF file with the credit line under it; Print Preview shows its pages.
TEST_F(MapJourney, JpegExportPdfAndPrintPreview)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map Places for All Individuals"));
    ASSERT_NE(sub, nullptr);
    const QString jpeg = Home() + QStringLiteral("/files/map.jpg");
    m_dialogs->Push(jpeg);
    ASSERT_TRUE(Run(kMapCmdSaveJpeg));
    QImageReader reader(jpeg);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), sub->Window()->MapCtrl()->size());
    EXPECT_TRUE(Script().Texts().contains(QStringLiteral("Do you wish to view the file?")));

    const QString pdf = Home() + QStringLiteral("/files/map.pdf");
    ASSERT_TRUE(sub->WritePdf(pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QLatin1String("OpenStreetMap contributors"))) << text.toStdString();
    }

    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PageCount(), sub->GetPrintPageCount());
    QTest::mouseClick(preview->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
}

// The Map Window brings up its own status bar with the project language;
// Lock Window keeps it from being reused by the next map request.
TEST_F(MapJourney, StatusBarAndLockWindow)
{
    Prepare();
    CSubViewMap *sub = MapFromToolBar(QStringLiteral("Map All Places"));
    ASSERT_NE(sub, nullptr);
    QStatusBar *bar = m_frame->GetStatusBar(StatusBarId::Map);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    auto *language = bar->findChild<QLabel *>(QString::number(PaneId::ProjectLanguage));
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(language->text().isEmpty());
    QString title;
    sub->GetLongTitle(title);
    EXPECT_EQ(title, QStringLiteral("All Places - Map Window"));

    EXPECT_EQ(ViewsOfKind(SubViewKind::Map), 1);
    ASSERT_TRUE(Run(CommandId::ViewLockWindow));
    EXPECT_FALSE(sub->GetParentView()->IsReusable());
    CSubViewMap *second = MapFromToolBar(QStringLiteral("Map Places for All Individuals"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, sub);
    EXPECT_EQ(ViewsOfKind(SubViewKind::Map), 2);
}
