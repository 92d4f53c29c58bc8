// Test main shared by every test binary: roots all per-user state in a temporary
// folder so that no test touches a real home, and creates the Qt application
// object the code under test expects.

#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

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
#endif
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    g_home.reset();
    return rc;
}
