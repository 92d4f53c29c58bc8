// Test main shared by every test binary: roots all per-user state in a temporary
// folder so that no test touches a real home, and creates the Qt application
// object the code under test expects.

#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cmath>

#ifdef LINDOREL_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_home;

#ifdef LINDOREL_TEST_GUI
std::unique_ptr<QTemporaryDir> g_platform;   // the screen's configuration, out of the home

// The offscreen platform's screen is 800x800 device pixels, so under a
// desktop's text scale (QT_SCALE_FACTOR=1.5) the windows would have a screen
// of 533x533 to fit in, smaller than any a scaled desktop has. The plain
// "offscreen" platform is given a screen of 800x800 at that scale instead, so
// that the tests see the same room at every scale and the program draws
// scaled. Any other setting (a configuration file of one's own, another
// platform) is left as it is.
void GiveTheOffscreenScreenItsRoomAtEveryScale()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || scale <= 0 || scale == 1.0)
        return;
    g_platform = std::make_unique<QTemporaryDir>();
    const QString path = g_platform->filePath(QStringLiteral("offscreen-screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"OffscreenScreen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                              "\"dpr\": 1}]}\n")
                   .arg(std::lround(800 * scale))
                   .arg(std::lround(800 * scale))
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
}
#endif
}

QString LindorelTest::homeDir()
{
    return g_home ? g_home->path() : QString();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_home = std::make_unique<QTemporaryDir>();
    qputenv("LINDOREL_HOME", g_home->path().toUtf8());
    // Network code of the program talks only to servers on this machine.
    qputenv("LINDOREL_LOOPBACK_ONLY", "1");
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (g_home->path() + "/data").toUtf8());

#ifdef LINDOREL_TEST_GUI
    // Widget tests may host the embedded browser, which needs shared OpenGL
    // contexts from before the application object exists, and whose sandbox
    // cannot run as root (CI) nor needs a GPU offscreen.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
    GiveTheOffscreenScreenItsRoomAtEveryScale();
#endif
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    g_home.reset();
    return rc;
}
