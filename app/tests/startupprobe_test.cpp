#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The program offscreen in a user folder of its own, reporting and ending.
QProcessEnvironment ProbeEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LINDOREL_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("LINDOREL_STARTUP_PROBE"), QStringLiteral("exit"));
    return env;
}

} // namespace

// The start-up benchmark (bench/startup_bench.py) reads the program's own
// report of its first window: a program that stops reporting, reports before
// start-up ended or does not end after it would leave the benchmark waiting
// or measuring the wrong moment.
TEST(StartupProbe, ProgramReportsItsFirstWindowOnceAndEnds)
{
    QTemporaryDir home;
    QProcess proc;
    QProcessEnvironment env = ProbeEnvironment(home);
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(LINDOREL_EXECUTABLE), {});
    ASSERT_TRUE(proc.waitForFinished(30000)) << "the program did not end after its report";
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    // Without a screen the Project Window is not shown: the first window is the main window.
    static const QRegularExpression line(QStringLiteral(
        "^lindorel-startup window=main cpu-user=[0-9.]+ cpu-sys=[0-9.]+ rss-kb=([0-9]+) hwm-kb=[0-9]+ title=Lindorel.*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(err);
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    EXPECT_GT(match.captured(1).toLong(), 1000);
    EXPECT_EQ(err.count(QStringLiteral("lindorel-startup ")), 1);
}

// With LINDOREL_STARTUP_ANSWER the questions of a start are answered as a
// user who wants the file (OK to the standalone file's notice) and listed:
// on a screen the notice would otherwise hold the start, and the benchmark
// would wait for a report that never comes.
TEST(StartupProbe, QuestionsOfTheStartAreAnsweredAndListed)
{
    QTemporaryDir home;
    const QString ged = home.path() + QStringLiteral("/small.ged");
    QFile file(ged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n");
    file.close();
    QProcess proc;
    QProcessEnvironment env = ProbeEnvironment(home);
    env.insert(QStringLiteral("LINDOREL_STARTUP_ANSWER"), QStringLiteral("1"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(LINDOREL_EXECUTABLE), {QStringLiteral("-nosplash"), ged});
    ASSERT_TRUE(proc.waitForFinished(60000)) << "the program did not end after its report";
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("lindorel-question The file you have selected is a 'standalone' GEDCOM file")))
        << err.toStdString();
    static const QRegularExpression line(QStringLiteral("^lindorel-startup window=main .*title=small.*$"),
                                         QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(err).hasMatch()) << err.toStdString();
}

// The browser engine (Qt WebEngine with Chromium, Qt Quick and QML) is loaded
// by its module when the first browser window opens, never with the program:
// linked into it, it cost every start about a second and 80 MB.
TEST(StartupProbe, ProgramDoesNotLinkTheBrowserEngine)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(LINDOREL_EXECUTABLE)});
    ASSERT_TRUE(ldd.waitForFinished(20000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    for (const char *engine : {"WebEngine", "libQt6Quick", "libQt6Qml"})
        EXPECT_FALSE(libraries.contains(QLatin1String(engine))) << engine;
}
