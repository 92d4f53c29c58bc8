// The Map Window with no tile server to reach (the tests may contact only
// this machine, so every tile fails as it would offline): the window says
// tiles cannot be loaded and from which host, and the Map menu's commands that
// need no tiles work.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "map/ui/mapwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

class MapOffline : public AppTest
{
};

TEST_F(MapOffline, SaysTilesCannotLoad_MapCommandsWork)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewMapWindow));   // Map Window
    SpinIdle(5);
    CSubView *sub = m_app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowMarkers, .number = 0});   // all places: markers shown
    ASSERT_NE(sub, nullptr);
    SpinIdle(5);
    auto *map = sub->findChild<CMapDlg *>();
    ASSERT_NE(map, nullptr);
    ASSERT_GT(map->MapCtrl()->Markers().Count(), 0);

    auto *note = map->findChild<QLabel *>(QStringLiteral("tileNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QLatin1String("cannot be loaded from tile.openstreetmap.org")))
        << note->text().toStdString();
    // The note does not cover the map.
    EXPECT_LE(note->geometry().bottom(), map->MapCtrl()->geometry().top());

    CCommandTable *table = frame->Commands();
    auto enabled = [table](int id) {
        table->Update(id);
        return table->Action(id) && table->Action(id)->isEnabled();
    };
    // The Map menu is there and offers the commands.
    QMenu *mapMenu = nullptr;
    for (QAction *a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("&Map"))
            mapMenu = a->menu();
    ASSERT_NE(mapMenu, nullptr);

    // Zoom to markers, world, zoom in and out, marker dragging: enabled and working.
    for (int id : {kMapCmdViewAllMarkers, kMapCmdViewWorld, kMapCmdZoomIn, kMapCmdZoomOut, kMapCmdMarkerDragging}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
    }
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdViewWorld));
    const double world = map->MapCtrl()->TargetZoom();
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdViewAllMarkers));
    EXPECT_GT(map->MapCtrl()->TargetZoom(), world);
    const double fitted = map->MapCtrl()->TargetZoom();
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdZoomOut));
    EXPECT_LT(map->MapCtrl()->TargetZoom(), fitted);
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdZoomIn));
    EXPECT_GT(map->MapCtrl()->TargetZoom(), fitted - 1.0);
    const bool dragging = map->MapCtrl()->Markers().NewMarkersDraggable();
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdMarkerDragging));
    EXPECT_NE(map->MapCtrl()->Markers().NewMarkersDraggable(), dragging);
    table->Update(kMapCmdMarkerDragging);
    EXPECT_EQ(table->Action(kMapCmdMarkerDragging)->isChecked(), !dragging);

    // Home region, select area and the time slider need no tiles either.
    for (int id : {kMapCmdHomeRegion, kMapCmdSelectArea, kMapCmdTimeSlider}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
    }
    ASSERT_TRUE(frame->ExecuteCommand(kMapCmdSelectArea));
    EXPECT_TRUE(map->IsSelectingArea());
}
