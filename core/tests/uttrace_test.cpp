#include "core/uttrace.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lines are appended, a line feed added only when missing, the file created on demand.
TEST(UtTrace, TraceToFile_AppendsAndAddsNewline)
{
    QTemporaryDir dir;
    UtTraceToFile("first", true, dir.path(), "t.txt");
    UtTraceToFile("second\n", true, dir.path() + "/", "t.txt");
    UtTraceToFile("no end", false, dir.path(), "t.txt");
    UtTraceToFile(QString::fromUtf8(" ☺"), false, dir.path(), "t.txt");
    EXPECT_EQ(readAll(dir.filePath("t.txt")), QByteArray("first\nsecond\nno end \xE2\x98\xBA"));
    // A folder that does not exist is skipped silently.
    UtTraceToFile("lost", true, dir.filePath("none"), "t.txt");
    EXPECT_FALSE(QFile::exists(dir.filePath("none/t.txt")));
}

// Without a folder the default file goes under LINDOREL_HOME in tests, never beside the program.
TEST(UtTrace, TraceToFile_DefaultsToHomeAndDefaultName)
{
    const QString home = qEnvironmentVariable("LINDOREL_HOME");
    ASSERT_FALSE(home.isEmpty());
    QFile::remove(home + "/UtTraceLog.txt");
    UtTraceToFile("hello", true);
    EXPECT_EQ(readAll(home + "/UtTraceLog.txt"), QByteArray("hello\n"));
}

TEST(UtTrace, LogFileName_Format)
{
    EXPECT_EQ(UtTraceLogFileName(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 59))),
              QString("QK trace log - 2024-03-05 0708.txt"));
}

// Trace points write only up to the global level, and only with a folder set.
TEST(UtTrace, WriteTrace_HonoursLevelAndFolder)
{
    QTemporaryDir dir;
    UtSetTraceLevel(0);
    UtSetTraceFolder(dir.path());
    EXPECT_FALSE(UtWriteTrace(1, "off"));
    UtSetTraceLevel(2);
    EXPECT_TRUE(UtWriteTrace(1, "CQkApp::InitInstance() - (7)"));
    EXPECT_TRUE(UtWriteTrace(2, "level two"));
    EXPECT_FALSE(UtWriteTrace(3, "too detailed"));
    const QString log = UtTraceLogPath();
    EXPECT_TRUE(log.startsWith(dir.path() + "/QK trace log - "));
    EXPECT_EQ(readAll(log), QByteArray("CQkApp::InitInstance() - (7)\nlevel two\n"));
    UtSetTraceFolder(QString());
    EXPECT_FALSE(UtWriteTrace(1, "no folder"));
    EXPECT_TRUE(UtTraceLogPath().isEmpty());
    UtSetTraceLevel(0);
    UtTraceEndSession();
}

} // namespace
