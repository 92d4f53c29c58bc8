// Hostile definition files installed from the command line or File > Import:
// a source template collection nested too deep to read is refused before it
// is copied in, with the reason; a sound one is installed. And a run ended by
// SIGTERM, which is no crash.

#include "appfixture.h"

#include "app/commandline.h"
#include "app/crashrecovery.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"

#include <QElapsedTimer>

#include <csignal>

namespace {

class HostileInstall : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    QString Source(const QString &name, const QByteArray &content)
    {
        const QString path = Home() + QStringLiteral("/incoming/") + name;
        UtCreateFolderPath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
};

QByteArray Collection(int depth)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Collection>\n<Template><Name>Deep</Name><Field>";
    for (int i = 0; i < depth; ++i)
        text += "<x>";
    for (int i = 0; i < depth; ++i)
        text += "</x>";
    return text + "</Field></Template>\n</Collection>\n";
}

// Catches the install copying a collection the Source Templates window then
// cannot read (its reading recursed once per element and crashed).
TEST_F(HostileInstall, DeepSourceTemplateCollectionIsRefusedBeforeTheCopy)
{
    ASSERT_TRUE(StartApp());
    QString custom;
    m_app->GetAppFolder(25, custom, true);
    const QString deep = Source(QStringLiteral("Deep.qkst"), Collection(100000));
    EXPECT_FALSE(m_app->InstallDefinitionFile(deep, 13, 0, false));
    EXPECT_FALSE(QFileInfo::exists(custom + QStringLiteral("Deep.qkst")));
    ASSERT_EQ(Script().Count(), 1);   // refused before the question to install it
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("\"Deep\" cannot be installed as a Source Template Collection.\n\nThe source template "
                             "collection \"%1\" was not read: its elements are nested more than 32 levels deep.")
                  .arg(deep));

    const QString sound = Source(QStringLiteral("Sound.qkst"), Collection(2));
    Script().Push(kIdOk);   // "Install 'Sound' as a Source Template Collection?"
    Script().Push(kIdOk);   // the success message
    EXPECT_TRUE(m_app->InstallDefinitionFile(sound, 13, 0, false));
    EXPECT_TRUE(QFileInfo::exists(custom + QStringLiteral("Sound.qkst")));
}

// Catches SIGTERM (a log-out, a shutdown) ending the program as a crash:
// the edits since the last save lost though auto-save is on, and the next
// start offering to recover. The edit is saved, the run ends through the
// normal exit, and no unclean session is left.
TEST_F(HostileInstall, TerminationSavesAndEndsCleanly)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkDoc *doc = m_app->GetDocument();
    ASSERT_NE(doc, nullptr);
    const QString gedcom = doc->GetPathName();
    const bool autosave = Prefs::enableAutosave;
    Prefs::enableAutosave = true;
    CDataNode *name = CDataNode::GetRecordRoot(0)->GetFirstChild()->FindChild(3078);   // NAME
    ASSERT_NE(name, nullptr);
    {
        CUndoStep step(101);
        ASSERT_TRUE(name->SetTextValue(QStringLiteral("Terminated /Smith/")));
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(doc->IsModified());

    struct QuitSeen final : CTerminationQuitSink
    {
        bool quit = false;
        void QuitAfterTermination() override { quit = true; }
    } seen;
    const bool &quit = seen.quit;
    SetTerminationQuitSink(&seen);
    InstallTerminationHandler();
    const int asked = Script().Count();
    ::raise(SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (!quit && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    SetTerminationQuitSink(nullptr);
    Prefs::enableAutosave = autosave;
    ASSERT_TRUE(quit);
    EXPECT_EQ(Script().Count(), asked) << "nothing is asked";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(TestFiles::ReadBytes(gedcom).contains("1 NAME Terminated /Smith/\r\n"));

    // The run then ends as the event loop's end ends it: a clean exit.
    StopApp();
    EXPECT_TRUE(CrashRecovery::TakeUncleanSessions().empty());
}

} // namespace
