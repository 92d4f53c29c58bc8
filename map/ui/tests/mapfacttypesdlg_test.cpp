// The Map Window's "Fact Types..." dialog opens where the user last left it
// in this run, and is never made smaller than it first opens.

#include "map/geocoder.h"
#include "map/tests/map_fixture.h"
#include "map/tileprovider.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"
#include "map/ui/markersetdlg.h"

#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MapFactTypesDlgTests {
using namespace MapTest;

class FactTypesAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapFactTypesDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        const QString path = LindorelTest::dataDir()
                             + QStringLiteral("/../../../../data/sample/Lindorel Sample Project/"
                                              "Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
        const QByteArray bytes = TestFiles::ReadBytes(QDir::cleanPath(path));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(ReadMapGedcom(bytes));
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        UiSetImageFolder(QDir::cleanPath(LindorelTest::dataDir() + QStringLiteral("/../../../../data/ui")));
        Prefs::mapAutoGeocoding = false;
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
        MapForgetFactTypesPlacement();
        window = std::make_unique<CMapDlg>();
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ShowAllIndividuals();
        ASSERT_TRUE(window->CurrentSet());
    }
    void TearDown() override
    {
        window.reset();
        MapForgetFactTypesPlacement();
        SetUiAppSink(nullptr);
        FreeDataModel();
    }

    // Runs the dialog; `act` gets it while it is open and closes it.
    void Run(const std::function<void(QDialog *)> &act)
    {
        bool seen = false;
        QTimer::singleShot(50, [&]() {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg || dlg->objectName() != QLatin1String("906")) {
                if (dlg)
                    dlg->reject();
                return;
            }
            seen = true;
            act(dlg);
        });
        MapRunFactTypesDialog(window.get(), window->CurrentSet());
        EXPECT_TRUE(seen);
    }

    QTemporaryDir dir;
    FactTypesAppSink sink;
    std::unique_ptr<CMapDlg> window;
};

TEST_F(MapFactTypesDlgTest, OpensWhereItWasLeftAndNeverSmallerThanAtFirst)
{
    QSize first;
    QRect left;
    Run([&](QDialog *dlg) {
        first = dlg->size();
        EXPECT_EQ(dlg->minimumSize(), first);
        dlg->setGeometry(QRect(dlg->x() + 40, dlg->y() + 30, first.width() + 90, first.height() + 70));
        QApplication::processEvents();
        left = dlg->geometry();
        dlg->reject();   // Cancel keeps the placement too
    });
    ASSERT_TRUE(first.isValid());
    Run([&](QDialog *dlg) {
        EXPECT_EQ(dlg->size(), left.size());
        EXPECT_EQ(dlg->minimumSize(), first);
        // Squeezing it stops at the first size.
        dlg->resize(first.width() - 50, first.height() - 50);
        EXPECT_GE(dlg->width(), first.width());
        EXPECT_GE(dlg->height(), first.height());
        dlg->accept();
    });
    // A maximised dialog leaves the last placement alone.
    QRect before;
    Run([&](QDialog *dlg) {
        before = dlg->geometry();
        dlg->showMaximized();
        QApplication::processEvents();
        dlg->reject();
    });
    Run([&](QDialog *dlg) {
        EXPECT_EQ(dlg->size(), before.size());
        dlg->reject();
    });
}

} // namespace MapFactTypesDlgTests
