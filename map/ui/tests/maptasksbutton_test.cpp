// "Set Tasks" carries a drop-down arrow at its right end, left out in the
// emulator-compatible look; its menu still drops from the bottom-left corner.

#include "map/geocoder.h"
#include "map/tests/map_fixture.h"
#include "map/tileprovider.h"
#include "map/ui/mapwindow.h"

#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace MapTasksButtonTests {
using namespace MapTest;

class TasksAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapTasksButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        compat = Prefs::emulatorCompatMode;
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        UiSetImageFolder(QDir::cleanPath(LindorelTest::dataDir() + QStringLiteral("/../../../../data/ui")));
        Prefs::mapAutoGeocoding = false;
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
    }
    void TearDown() override
    {
        Prefs::emulatorCompatMode = compat;
        SetUiAppSink(nullptr);
        FreeDataModel();
    }

    // The button's right end (where the arrow goes) as drawn.
    struct Look
    {
        QImage rightEnd;
        int width = 0;
        int comboRight = 0;
    };
    Look Draw(bool compatible)
    {
        Prefs::emulatorCompatMode = compatible;
        CMapDlg window;
        window.resize(1000, 640);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *tasks = window.findChild<QPushButton *>(QStringLiteral("2845"));
        auto *combo = window.SetCombo();
        EXPECT_TRUE(tasks && combo);
        if (!tasks || !combo)
            return {};
        const QImage image = tasks->grab().toImage();
        return {image.copy(image.width() - 16, 4, 14, image.height() - 8), tasks->width(), combo->geometry().right()
                                                                                            - tasks->geometry().left()};
    }

    QTemporaryDir dir;
    TasksAppSink sink;
    bool compat = false;
};

TEST_F(MapTasksButtonTest, ArrowUnlessTheCompatibleLook)
{
    const Look plain = Draw(true);
    const Look arrow = Draw(false);
    ASSERT_FALSE(plain.rightEnd.isNull());
    ASSERT_FALSE(arrow.rightEnd.isNull());
    // The arrow takes room of its own: the button is wider and the label
    // keeps its place; the combo still ends left of the button.
    EXPECT_GT(arrow.width, plain.width);
    EXPECT_LT(arrow.comboRight, 0);
    EXPECT_LT(plain.comboRight, 0);
    // The plain button's right end is bare face; the arrow's has more colours.
    auto colours = [](const QImage &image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    EXPECT_GT(colours(arrow.rightEnd), colours(plain.rightEnd));
}

} // namespace MapTasksButtonTests
