// After a crash the next start must say so, name the file that was open and
// the time of its last safe state, and give back what the auto-save kept;
// a clean exit, or another instance that is still running, must never look
// like a crash.

#include "appfixture.h"

#include "app/crashrecovery.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace crash_recovery_test {

constexpr int kNameTypeId = 3078;

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name of the tree's first individual, as the tree shows it.
QString FirstIndividualName()
{
    CDataNode *root = CDataNode::GetRecordRoot(0);
    CDataNode *first = root ? root->GetFirstChild() : nullptr;
    CDataNode *name = first ? first->FindChild(kNameTypeId) : nullptr;
    return name ? name->GetTextShared() : QString();
}

QStringList SessionFiles()
{
    return QDir(CrashRecovery::SessionsFolder()).entryList(QDir::Files | QDir::Hidden);
}

class CrashRecoveryTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Start-up opens nothing by itself but the last file.
        m_openSampleAtStart = false;
        const QString folder = CopyFixture(QStringLiteral("Smith"));
        m_project = folder + QStringLiteral("/Smith.qk_proj");
        m_gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    }

    void TearDown() override
    {
        if (m_helper.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_helper.processId()), SIGKILL);
            m_helper.waitForFinished(10000);
        }
        AppTest::TearDown();
    }

    // Starts the helper program on the project: it edits, lets the auto-save
    // save, edits again without saving and waits. True once it waits.
    bool StartEditingInstance()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_helper.setProcessEnvironment(env);
        m_helper.setProcessChannelMode(QProcess::SeparateChannels);
        m_helper.start(QStringLiteral(LINDOREL_SAVE_HELPER), {m_project, QStringLiteral("--autosave-edit")});
        if (!m_helper.waitForStarted(10000))
            return false;
        QByteArray out;
        while (!out.contains("edited\n") && m_helper.state() == QProcess::Running) {
            m_helper.waitForReadyRead(100);
            out += m_helper.readAllStandardOutput();
        }
        if (!out.contains("autosaved\n") || !out.contains("edited\n")) {
            ADD_FAILURE() << out.toStdString() << m_helper.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    void KillEditingInstance()
    {
        ::kill(pid_t(m_helper.processId()), SIGKILL);
        ASSERT_TRUE(m_helper.waitForFinished(10000));
    }

    // Questions asked so far that name the crash.
    QStringList RecoveryQuestions()
    {
        QStringList out;
        for (const QString &text : Script().Texts())
            if (text.contains(QStringLiteral("did not close normally")))
                out << text;
        return out;
    }

    QProcess m_helper;
    QString m_project;
    QString m_gedcom;
};

// Catches a start after a kill that says nothing, offers the wrong file or
// time, or opens a tree without the auto-saved edit; and a running instance
// taken for a crashed one.
TEST_F(CrashRecoveryTest, KilledAfterAutoSave_NextStartOffersIt_YesGivesTheEditBack)
{
    ASSERT_TRUE(StartEditingInstance());
    const QByteArray autosaved = ReadBytes(m_gedcom);
    ASSERT_TRUE(autosaved.contains("1 NAME Kept Edit /Recovered/"));
    const QDateTime savedAt = QFileInfo(m_gedcom).lastModified();

    // While that instance runs, another start asks nothing.
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions(), QStringList());
    StopApp();

    KillEditingInstance();
    Script().Push(kIdYes);
    ASSERT_TRUE(StartApp());
    const QStringList asked = RecoveryQuestions();
    ASSERT_EQ(asked.size(), 1) << Script().Texts().join(u'|').toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"Smith\""))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(m_project)) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("auto-save of ") + savedAt.toString(QStringLiteral("HH:mm:ss"))))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(savedAt.toString(QStringLiteral("d MMMM yyyy")))) << asked[0].toStdString();

    // Yes: the project is open with the auto-saved edit, not the lost one.
    ASSERT_EQ(m_app->GetDocument()->GetPathName(), m_gedcom);
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_TRUE(FirstIndividualName().contains(QStringLiteral("Kept Edit"))) << FirstIndividualName().toStdString();
    ASSERT_TRUE(m_app->GetDocument()->DoFileSave());
    const QByteArray saved = ReadBytes(m_gedcom);
    EXPECT_TRUE(saved.contains("1 NAME Kept Edit /Recovered/"));
    EXPECT_FALSE(saved.contains("Lost Edit"));
    StopApp();

    // Answered once: the next start asks nothing, and leaves nothing behind.
    EXPECT_EQ(SessionFiles(), QStringList());
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions().size(), 1);
}

// Catches a No that opens the project anyway, changes its file, or leaves
// the question for every later start.
TEST_F(CrashRecoveryTest, KilledAfterAutoSave_NoLeavesTheProjectAsItIs)
{
    ASSERT_TRUE(StartEditingInstance());
    KillEditingInstance();
    const QByteArray before = ReadBytes(m_gedcom);
    ASSERT_TRUE(before.contains("1 NAME Kept Edit /Recovered/"));

    // The project is also the last file opened: No keeps it closed.
    CPrefs::Initialise();
    Prefs::defaultFile = m_gedcom;
    CPrefs::Save();
    Script().Push(kIdNo);
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(RecoveryQuestions().size(), 1) << Script().Texts().join(u'|').toStdString();
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), QString());
    StopApp();
    EXPECT_EQ(ReadBytes(m_gedcom), before);

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions().size(), 1);
}

// Catches a marker left by a clean exit (a question at every start) and a
// marker that does not follow the open file.
TEST_F(CrashRecoveryTest, CleanExit_LeavesNoMarkerAndNoQuestion)
{
    ASSERT_TRUE(StartApp({m_project}));
    ASSERT_EQ(m_app->GetDocument()->GetPathName(), m_gedcom);
    const QString marker = CrashRecovery::SessionMarkerPath();
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_TRUE(ReadBytes(marker).contains(m_gedcom.toUtf8())) << ReadBytes(marker).toStdString();
    // An edit and a save reach the marker with the save's time.
    {
        CUndoStep step(101);
        CDataNode::GetRecordRoot(0)->GetFirstChild()->FindChild(kNameTypeId)->SetTextValue(
            QStringLiteral("Saved Edit /Smith/"));
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(m_app->GetDocument()->DoFileSave());
    EXPECT_TRUE(ReadBytes(marker).contains("\"saved\"")) << ReadBytes(marker).toStdString();
    StopApp();

    EXPECT_EQ(SessionFiles(), QStringList());
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions(), QStringList());
}

// Markers of dead runs that offer nothing: no question, and they are gone
// after the start (a damaged marker must not stop the start either).
TEST_F(CrashRecoveryTest, DeadMarkersWithNothingToOffer_AreDroppedSilently)
{
    const QString folder = CrashRecovery::SessionsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"damaged", "{\"version\": 1, \"file\": "},
        {"other-version", "{\"version\": 99, \"file\": \"" + m_gedcom.toUtf8() + "\"}"},
        {"no-file", "{\"version\": 1, \"file\": \"\"}"},
        {"file-gone", "{\"version\": 1, \"file\": \"" + Home().toUtf8() + "/gone/Gone.ged\"}"},
    };
    for (const auto &c : cases) {
        AppTestWriteFile(folder + QStringLiteral("/run-%1.session").arg(QLatin1String(c.name)), c.content);
        AppTestWriteFile(folder + QStringLiteral("/run-%1.lock").arg(QLatin1String(c.name)), QByteArray());
    }
    // A lock file whose run died while closing.
    AppTestWriteFile(folder + QStringLiteral("/run-closing.lock"), QByteArray());

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions(), QStringList()) << Script().Texts().join(u'|').toStdString();
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), QString());
    // Only this run's own marker and lock are left.
    const QString own = QFileInfo(CrashRecovery::SessionMarkerPath()).completeBaseName();
    EXPECT_EQ(SessionFiles(), (QStringList{own + QStringLiteral(".lock"), own + QStringLiteral(".session")}));
}

// Catches a marker taken as dead while its lock is held (an instance that
// runs), whatever its content says.
TEST_F(CrashRecoveryTest, LockedMarker_IsLeftAlone)
{
    const QString folder = CrashRecovery::SessionsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marker = folder + QStringLiteral("/run-alive.session");
    const QString lock = folder + QStringLiteral("/run-alive.lock");
    AppTestWriteFile(marker, "{\"version\": 1, \"file\": \"" + m_gedcom.toUtf8() + "\"}");
    AppTestWriteFile(lock, QByteArray());
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_TRUE(QFileInfo::exists(lock));
    StopApp();

    // Once the lock is let go, the next start asks.
    ::close(fd);
    Script().Push(kIdNo);
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecoveryQuestions().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

} // namespace crash_recovery_test
