// A program file left among the logs (an executable "Load report.txt", a
// script) is never started by View in Log Files: View says why it was not
// opened, names the file, and falls back to no viewer. A real log still goes
// to the desktop.

#include "records/ui/filelistdlgs.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Catches View starting an executable log (it ran and left "ran" beside
// itself) or showing it in the text viewer without a word.
TEST(LogFilesProgram, ViewRefusesProgramsAndOpensLogs)
{
    QTemporaryDir logs;
    QTemporaryDir trace;
    ASSERT_TRUE(logs.isValid() && trace.isValid());
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool executable;
        bool program;
    } cases[] = {
        {"Load report", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", true, true},
        {"Merge log", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", false, true},
        {"Validation", "checked 12 records\n", false, false},
    };
    QStringList handed;
    UtSetDesktopOpener([&handed](const QUrl &url, QString *) {
        handed.append(QFileInfo(url.toLocalFile()).fileName());
        return true;
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = logs.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        if (c.executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        handed.clear();

        CLogFilesDlg dialog;
        dialog.m_strProjectLogFolder = logs.path();
        dialog.m_strTraceFolder = trace.path();
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        dialog.SelectRows({QString::fromLatin1(c.name)});
        CUtMessageScript script;
        dialog.findChild<QPushButton *>(QStringLiteral("2511"))->click();
        QTest::qWait(50);
        if (c.program) {
            EXPECT_TRUE(handed.isEmpty());
            ASSERT_EQ(script.Count(), 1);
            EXPECT_TRUE(script.Texts().first().contains(QStringLiteral("programs are never started")))
                << script.Texts().first().toStdString();
            EXPECT_TRUE(script.Texts().first().contains(path)) << script.Texts().first().toStdString();
        } else {
            EXPECT_EQ(handed, QStringList{QFileInfo(path).fileName()});
            EXPECT_EQ(script.Count(), 0);
        }
        EXPECT_FALSE(QFile::exists(logs.filePath(QStringLiteral("ran"))));
        QFile::remove(path);
    }
    UtSetDesktopOpener({});
}

} // namespace
