#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "testing/testenv.h"

// Guards against a program that crashes or exits during start-up: it must stay up
// with its window open until it is asked to close.
TEST(Startup, ExecutableStaysUpUntilClosed)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LINDOREL_HOME"), LindorelTest::homeDir());
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(LINDOREL_EXECUTABLE), {});
    ASSERT_TRUE(proc.waitForStarted(10000)) << proc.errorString().toStdString();

    // Still running after a while: start-up did not fail.
    EXPECT_FALSE(proc.waitForFinished(1500))
        << "exited early: " << proc.readAllStandardError().toStdString();
    EXPECT_EQ(proc.state(), QProcess::Running);

    proc.terminate();
    EXPECT_TRUE(proc.waitForFinished(10000));
}

// Guards against a broken installation crashing the program: it ends normally
// with a failure code after telling why.
TEST(Startup, MissingInstallation_EndsWithMessage)
{
    QTemporaryDir install;
    QTemporaryDir home;
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LINDOREL_HOME"), home.path());
    env.insert(QStringLiteral("LINDOREL_DATA_DIR"), install.path());
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(LINDOREL_EXECUTABLE), {});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 1);
    EXPECT_TRUE(proc.readAllStandardError().contains("Error in installation.  Please re-install."));
}
