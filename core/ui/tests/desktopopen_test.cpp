// The desktop's handler as the shell helpers run it: xdg-open's answer is
// read, so a desktop that cannot open a file says so instead of the program
// taking the start of xdg-open for success.

#include "core/ui/utshell.h"

#include "core/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class DesktopOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedPath = qgetenv("PATH");
        m_file = m_dir.filePath("notes with blanks.txt");
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes\n");
    }
    void TearDown() override
    {
        qputenv("PATH", m_savedPath);
        UtSetDesktopOpener({});
    }
    // Puts an xdg-open with that script body alone on PATH (none at all for
    // an empty body); it notes its argument beside itself.
    void UseXdgOpen(const QByteArray &body)
    {
        const QString bin = m_dir.filePath("bin");
        QDir().mkpath(bin);
        if (!body.isEmpty()) {
            QFile script(bin + QStringLiteral("/xdg-open"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/asked\"\n" + body);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin + QStringLiteral(":/bin:/usr/bin")).toUtf8());
        // The shell and dirname stay reachable, xdg-open only from bin.
        if (body.isEmpty() && QFile::exists(QStringLiteral("/usr/bin/xdg-open")))
            qputenv("PATH", bin.toUtf8());
    }
    QString Asked() const
    {
        QFile file(m_dir.filePath("bin/asked"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
    QString m_file;
};

// Catches a failing xdg-open taken for success, its message lost, and a file
// with blanks handed over in pieces or as an encoded address.
TEST_F(DesktopOpen, HandlerAnswerDecides)
{
    struct Case
    {
        const char *what;
        QByteArray body;
        bool ok;
        QString reason;
    };
    const Case cases[] = {
        {"no handler for the file's program", "echo 'xdg-open: x-terminal-emulator: not found' >&2\nexit 3\n", false,
         QStringLiteral("xdg-open: x-terminal-emulator: not found")},
        {"error without a message", "exit 4\n", false, QStringLiteral("xdg-open ended with error 4")},
        {"opened", "exit 0\n", true, QString()},
        {"viewer still open", "sleep 1\ntouch \"$(dirname \"$0\")/closed\"\n", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UseXdgOpen(c.body);
        QString reason = QStringLiteral("stale");
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(UtRunDesktopHandler(QUrl::fromLocalFile(m_file), &reason, 500), c.ok);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(Asked(), m_file);
        // A handler that keeps running is not waited for past the bound.
        EXPECT_LT(timer.elapsed(), 2500);
    }
    // The handler left running ends, and its process object goes with it
    // (the leak check at the end of the tests would report it otherwise).
    QElapsedTimer timer;
    timer.start();
    const QString closed = m_dir.filePath("bin/closed");
    while (timer.elapsed() < 5000 && !QFile::exists(closed))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(QFile::exists(closed));
    const qint64 end = timer.elapsed() + 500;
    while (timer.elapsed() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DesktopOpen, NoXdgOpenSaysSo)
{
    UseXdgOpen(QByteArray());
    QString reason;
    EXPECT_FALSE(UtRunDesktopHandler(QUrl::fromLocalFile(m_file), &reason, 500));
    EXPECT_TRUE(reason.contains(QLatin1String("xdg-open is not installed"))) << reason.toStdString();
}

// Catches the shell helpers swallowing the handler's failure: the box names
// the file and gives the desktop's reason; the address helper keeps its own
// first line.
TEST_F(DesktopOpen, ShellHelpersNameTheFileAndTheReason)
{
    UtSetDesktopOpener([](const QUrl &, QString *reason) {
        *reason = QStringLiteral("xdg-open: x-terminal-emulator: not found");
        return false;
    });
    CUtMessageScript script;
    QString error;
    EXPECT_EQ(UtShellExecute(nullptr, "open", m_file, "", "", 1, &error), kUtShellNoAssociation);
    EXPECT_TRUE(error.contains(m_file)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("x-terminal-emulator: not found"))) << error.toStdString();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_FALSE(UtOpenUrl(nullptr, m_file));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().at(0).startsWith(QLatin1String("Unable to access web page.")));
    EXPECT_TRUE(script.Texts().at(0).contains(m_file));
    UtLocateFile(nullptr, m_file);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_TRUE(script.Texts().at(1).contains(m_dir.path())) << script.Texts().at(1).toStdString();
}

} // namespace
