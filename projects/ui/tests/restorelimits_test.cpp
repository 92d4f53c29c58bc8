// A project restore that is cancelled, or whose archive declares more than
// the disk can take, installs nothing: no project folder, no staging folder
// left beside it, and a message that says why.

#include "app/tests/appfixture.h"

#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/utdisk.h"
#include "core/utzip.h"
#include "projects/ui/zipbackup.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArray Noise(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 99;
    for (char &c : out) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return out;
}

class RestoreLimits : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
        ASSERT_TRUE(StartApp());
        projects = m_app->AppFolder(AppFolder::Projects);
        zip = Home() + QStringLiteral("/backups/T.zip");
        QDir().mkpath(QFileInfo(zip).absolutePath());
        CUtZipWriter writer;
        ASSERT_TRUE(writer.Open(zip));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("T/T.qk_proj"), "[Gen]\r\n"));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("T/T.qk_data/T.ged"), "0 HEAD\r\n0 TRLR\r\n"));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("T/T.qk_data/Media/film.mp4"), Noise(4 * 1024 * 1024)));
        ASSERT_TRUE(writer.Close());
    }
    void TearDown() override
    {
        UtSetFreeSpaceProbe({});
        AppTest::TearDown();
    }
    // Nothing of the restore is left in the projects folder.
    void ExpectNothingInstalled()
    {
        EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/T")));
        const QStringList left = QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            EXPECT_FALSE(name.startsWith(QStringLiteral(".~qkrestore"))) << name.toStdString();
    }

    QString projects, zip;
};

// Catches a cancelled restore that renames what it unpacked so far into
// place as the project.
TEST_F(RestoreLimits, CancelInstallsNothing)
{
    // Cancel is pressed as soon as the progress window shows.
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&presser] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<CUtProgressDlg *>(w); progress && progress->isVisible())
                if (auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("2")); cancel && cancel->isEnabled()) {
                    cancel->click();
                    presser.stop();
                }
    });
    presser.start();
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};   // restore location as proposed
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    presser.stop();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Project restore has been cancelled."));
    ExpectNothingInstalled();
}

// Catches an archive unpacked onto a disk without room for what it declares.
TEST_F(RestoreLimits, NoRoomInstallsNothing)
{
    UtSetFreeSpaceProbe([](const QString &) { return qint64(64 * 1024); });
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    EXPECT_TRUE(Script().Texts().last().startsWith(
        QStringLiteral("An error has occurred.  Project restore failed.  The archive would unpack to 4.0 MB, but")))
        << Script().Texts().last().toStdString();
    ExpectNothingInstalled();

    // With room the same archive restores.
    UtSetFreeSpaceProbe({});
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Project has been restored."));
    EXPECT_TRUE(QFileInfo::exists(projects + QStringLiteral("/T/T.qk_data/Media/film.mp4")));
}

} // namespace
