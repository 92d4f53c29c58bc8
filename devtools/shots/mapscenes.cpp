// Shots: the Map Window on every individual of the sample, maximised in the
// main window at a narrow, a middle and a wide size, with the standard map
// (its OpenStreetMap credit) and the historical map (the longer library
// credit); then with the bar between list and map dragged to its far left.
// Pictures: map-window-<size>-<map>, map-window-bar-left-<size>.

#include "devtools/shots/shots.h"
#include "ui/commands/commandregistry.h"

#include "map/ui/mapwindow.h"

#include <QMouseEvent>

namespace {

const struct
{
    QSize size;
    const char *name;
} kSizes[] = {{QSize(480, 400), "narrow"}, {QSize(800, 600), "middle"}, {QSize(1600, 1000), "wide"}};

} // namespace

bool MapWindowSizesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CQkApp *app = s.App();
    Spin();
    CUtDialogScript cancelAll;
    // Mode 2: the markers of all individuals, in a set of that name.
    if (!app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowMarkers, .number = MapMode::AllIndividuals})) {
        std::fprintf(stderr, "shots: the map window did not open\n");
        return false;
    }
    CloseModalsLeft();
    CQkView *view = app->FindNextView(nullptr, SubViewKind::Map);
    if (view && view->GetFrame())
        view->GetFrame()->showMaximized();
    Spin();
    Wait(300);
    auto *map = frame->findChild<CMapDlg *>();
    if (!map)
        return false;
    for (const int type : {0, 4}) {
        map->SelectMapType(type);
        for (const auto &size : kSizes) {
            frame->resize(size.size);
            Spin();
            Save(frame, QStringLiteral("map-window-%1-%2")
                            .arg(QLatin1String(size.name), type == 4 ? QStringLiteral("historical")
                                                                     : QStringLiteral("standard")));
        }
    }
    map->SelectMapType(0);
    // The bar dragged as far left as it goes.
    for (const auto &size : kSizes) {
        frame->resize(size.size);
        Spin();
        const QPoint bar(map->SplitterPosition(), map->height() / 2);
        const QPoint left(4, bar.y());
        QMouseEvent press(QEvent::MouseButtonPress, bar, map->mapToGlobal(bar), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(map, &press);
        QMouseEvent move(QEvent::MouseMove, left, map->mapToGlobal(left), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, left, map->mapToGlobal(left), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(map, &release);
        Spin();
        Save(frame, QStringLiteral("map-window-bar-left-%1").arg(QLatin1String(size.name)));
    }
    frame->resize(ShotsFrameSize());
    Spin();
    return true;
}
