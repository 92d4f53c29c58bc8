// The bar between the Map Window's side list and its map: where the user
// drops it is where the next Map Window starts, and a window too narrow for
// that place squeezes the bar without forgetting it.

#include "map/geocoder.h"
#include "map/tileprovider.h"
#include "map/tests/map_fixture.h"
#include "map/ui/mapwindow.h"

#include "prefs/prefvalues.h"
#include "ui/splitmgr.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace MapSplitterTests {
using namespace MapTest;

class SplitAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapSplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        saved = CUSplitMgr::SavedPosition(kMapSplitSlot);
        CUSplitMgr::SetSavedPosition(kMapSplitSlot, -1);
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        UiSetImageFolder(QDir::cleanPath(LindorelTest::dataDir() + QStringLiteral("/../../../../data/ui")));
        Prefs::mapAutoGeocoding = false;
        Prefs::mapZoomAnimation = false;
        Prefs::mapPrefType = 0;
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
    }
    void TearDown() override
    {
        CUSplitMgr::SetSavedPosition(kMapSplitSlot, saved);
        SetUiAppSink(nullptr);
        FreeDataModel();
    }

    std::unique_ptr<CMapDlg> OpenWindow(int width)
    {
        auto window = std::make_unique<CMapDlg>();
        window->resize(width, 640);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static void Mouse(QWidget *w, QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        const QPointF at(x, 300);
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    // Presses on the bar, moves by dx and lets go.
    static void DragBar(CMapDlg *w, int dx)
    {
        const int from = w->SplitterPosition();
        Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, from + dx / 2, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, from + dx, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, from + dx, Qt::NoButton);
    }

    QTemporaryDir dir;
    SplitAppSink sink;
    int saved = -1;
};

TEST_F(MapSplitterTest, DroppedBarIsWhereTheNextWindowStarts)
{
    int dropped = 0;
    {
        auto first = OpenWindow(1200);
        const int start = first->SplitterPosition();
        DragBar(first.get(), 150);
        dropped = first->SplitterPosition();
        EXPECT_EQ(dropped, start + 150);
        EXPECT_EQ(CUSplitMgr::SavedPosition(kMapSplitSlot), dropped);
    }
    auto second = OpenWindow(1200);
    EXPECT_EQ(second->SplitterPosition(), dropped);

    // Moving the pointer over the window without a press moves nothing and
    // saves nothing.
    Mouse(second.get(), QEvent::MouseMove, dropped + 60, Qt::NoButton);
    EXPECT_EQ(second->SplitterPosition(), dropped);
    EXPECT_EQ(CUSplitMgr::SavedPosition(kMapSplitSlot), dropped);
}

TEST_F(MapSplitterTest, NarrowWindowSqueezesTheBarWithoutForgettingIt)
{
    CUSplitMgr::SetSavedPosition(kMapSplitSlot, 700);
    auto window = OpenWindow(1200);
    EXPECT_EQ(window->SplitterPosition(), 700);

    // The map keeps at least 200 pixels: the bar gives way...
    window->resize(600, 640);
    QApplication::processEvents();
    EXPECT_LT(window->SplitterPosition(), 700);
    EXPECT_LE(window->SplitterPosition(), 600 - 200);
    // ...and comes back when there is room again; the saved place is untouched.
    window->resize(1200, 640);
    QApplication::processEvents();
    EXPECT_EQ(window->SplitterPosition(), 700);
    EXPECT_EQ(CUSplitMgr::SavedPosition(kMapSplitSlot), 700);
}

// A window too narrow for the list's row of buttons beside the map's least
// width puts the buttons on two rows: the map keeps its 200 pixels, no button
// reaches past the bar, and the list starts below the last row.
TEST_F(MapSplitterTest, NarrowWindowPutsTheListButtonsOnTwoRows)
{
    CUSplitMgr::SetSavedPosition(kMapSplitSlot, 100);
    auto window = OpenWindow(1200);
    const QList<QWidget *> buttons = {window->findChild<QWidget *>(QStringLiteral("2713")),
                                      window->findChild<QWidget *>(QStringLiteral("2451")),
                                      window->findChild<QWidget *>(QStringLiteral("1704"))};
    for (QWidget *b : buttons)
        ASSERT_NE(b, nullptr);
    const int oneRow = buttons.front()->y();
    for (QWidget *b : buttons)
        EXPECT_EQ(b->y(), oneRow);
    for (const int width : {440, 1200}) {
        SCOPED_TRACE(width);
        window->resize(width, 640);
        QApplication::processEvents();
        EXPECT_LE(window->SplitterPosition(), width - 200);
        int lowest = 0;
        for (QWidget *b : buttons) {
            EXPECT_LE(b->geometry().right(), window->SplitterPosition());
            lowest = std::max(lowest, b->geometry().bottom());
        }
        if (width == 1200)
            EXPECT_EQ(lowest, buttons.front()->geometry().bottom());
        else
            EXPECT_GT(lowest, buttons.front()->geometry().bottom());
    }
}

// The set chooser keeps room for a usual set name beside its picture however
// far the bar is dragged and however narrow the window: the Set Tasks button
// moves down among the list's buttons rather than squeeze it, and nothing in
// the list's top rows overlaps or reaches past the bar.
TEST_F(MapSplitterTest, SetChooserKeepsRoomForItsNames)
{
    const QStringList top = {QStringLiteral("setLabel"), QStringLiteral("2709"), QStringLiteral("2845"),
                             QStringLiteral("2713"), QStringLiteral("1702"), QStringLiteral("1704"),
                             QStringLiteral("2451")};
    for (const int saved : {60, 700}) {
        CUSplitMgr::SetSavedPosition(kMapSplitSlot, saved);
        auto window = OpenWindow(1200);
        QComboBox *combo = window->SetCombo();
        const int least = window->SetComboLeastWidth();
        EXPECT_GT(least, QFontMetrics(combo->font()).horizontalAdvance(QStringLiteral("All Individuals")) +
                             combo->iconSize().width());
        QList<QWidget *> row;
        for (const QString &name : top) {
            row << window->findChild<QWidget *>(name);
            ASSERT_NE(row.back(), nullptr) << name.toStdString();
        }
        for (const int width : {360, 440, 600, 1200}) {
            SCOPED_TRACE(testing::Message() << "bar at " << saved << ", width " << width);
            window->resize(width, 640);
            QApplication::processEvents();
            EXPECT_GE(combo->width(), least);
            for (int i = 0; i < row.size(); ++i) {
                EXPECT_LE(row[i]->geometry().right(), window->SplitterPosition()) << top[i].toStdString();
                for (int j = i + 1; j < row.size(); ++j)
                    EXPECT_FALSE(row[i]->geometry().intersects(row[j]->geometry()))
                        << top[i].toStdString() << " " << top[j].toStdString();
            }
        }
    }
}

TEST_F(MapSplitterTest, NoSavedPlaceStartsAtTheDefault)
{
    auto window = OpenWindow(1200);
    const int start = window->SplitterPosition();
    EXPECT_GT(start, 0);
    EXPECT_LT(start, 1200 - 200);
    EXPECT_EQ(CUSplitMgr::SavedPosition(kMapSplitSlot), -1);
}

} // namespace MapSplitterTests
