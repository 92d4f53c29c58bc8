// The open file watched from outside and saves that fail: the reload question
// comes only for a real change by another program (and keeps the user's
// edits unless they say Yes), and a save that fails for want of disk space
// says so with the folder and the room needed.

#include "appfixture.h"

#include "app/gedcomio.h"
#include "app/mainframe.h"
#include "app/modelgedcomio.h"
#include "app/qkdoc.h"
#include "core/utdisk.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kReloadQuestion = QStringLiteral("This file has been modified by another application.");

// Writes part of the file and fails as a full disk does.
class FullDiskWriter : public IGedcomIo
{
public:
    explicit FullDiskWriter(IGedcomIo *real) : m_real(real) {}
    GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) override
    {
        return m_real->Read(path, options);
    }
    bool Write(const QString &path, const QString &, QString *error, bool *exception) override
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray(4096, 'x'));
        if (error)
            *error = QStringLiteral("Unknown error");
        if (exception)
            *exception = false;
        return false;
    }

private:
    IGedcomIo *m_real;   // not owned
};

class FileSafety : public AppTest
{
protected:
    void TearDown() override
    {
        UtSetFreeSpaceProbe({});
        AppTest::TearDown();
    }

    int ReloadQuestions()
    {
        int n = 0;
        for (const QString &text : Script().Texts())
            n += text.contains(kReloadQuestion);
        return n;
    }

    // An edit the user would lose by reloading.
    void EditFirstName()
    {
        CDataNode *name = CDataNode::GetRecordRoot(0)->GetFirstChild()->FindChild(TypeId::NAME);
        ASSERT_NE(name, nullptr);
        {
            CUndoStep step(101);
            name->SetTextValue(QStringLiteral("Edited /Smith/"));
        }
        CDataNode::BroadcastAndCommit();
    }
};

// The project folder renamed away (a save fails meanwhile) and back, and the
// file touched with the same contents: nothing asks to reload, and the save
// after the folder is back writes the edit.
TEST_F(FileSafety, FolderRenamedAwayAndBack_AsksNothing)
{
    ASSERT_TRUE(StartAppOnSmith());
    SpinIdle();
    CQkDoc *doc = m_app->GetDocument();
    const QString ged = doc->GetPathName();
    const QString folder = QFileInfo(ged).absolutePath();
    EditFirstName();

    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));
    EXPECT_FALSE(doc->DoFileSave());
    m_app->CheckReloadOnActivate();
    SpinIdle();
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-away"), folder));
    m_app->CheckReloadOnActivate();
    SpinIdle();
    EXPECT_EQ(ReloadQuestions(), 0);

    // Touched with the same contents (copied back by a backup tool).
    QFile file(ged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    file.close();
    m_app->CheckReloadOnActivate();
    EXPECT_EQ(ReloadQuestions(), 0);

    EXPECT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::FileSave));
    EXPECT_EQ(ReloadQuestions(), 0);
    QFile saved(ged);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("1 NAME Edited /Smith/"));
    EXPECT_FALSE(doc->IsModified());
}

// A real change by another program asks, with No as the default: the answer
// a key pressed by habit gives keeps the user's edits; Yes reloads.
TEST_F(FileSafety, RealOutsideChange_AsksWithNoAsDefault)
{
    ASSERT_TRUE(StartAppOnSmith());
    SpinIdle();
    CQkDoc *doc = m_app->GetDocument();
    const QString ged = doc->GetPathName();
    EditFirstName();
    const int records = CDataNode::GetRecordCount(0);

    auto rewrite = [&](const QByteArray &person) {
        QFile file(ged);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("0 TRLR", person + "0 TRLR");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
    };
    rewrite("0 @I90@ INDI\r\n1 NAME Eve /Brown/\r\n");
    // No answer scripted: the box's default.
    m_app->CheckReloadOnActivate();
    ASSERT_EQ(ReloadQuestions(), 1);
    EXPECT_TRUE(Script().Texts().last().endsWith(QStringLiteral("and lose changes made in this application?")));
    EXPECT_TRUE(Script().Flags().back() & kMbDefButton2);
    EXPECT_EQ(CDataNode::GetRecordCount(0), records);
    EXPECT_TRUE(doc->IsModified());
    // Asked once for one change.
    m_app->CheckReloadOnActivate();
    EXPECT_EQ(ReloadQuestions(), 1);

    rewrite("0 @I91@ INDI\r\n1 NAME Adam /Brown/\r\n");
    Script().Push(kIdYes);
    m_app->CheckReloadOnActivate();
    SpinIdle();
    EXPECT_EQ(ReloadQuestions(), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(0), records + 2);
}

// A full disk: the message names the folder and the space, the old file and
// the edit stay.
TEST_F(FileSafety, FullDisk_SaysWhereAndHowMuch)
{
    ASSERT_TRUE(StartAppOnSmith());
    SpinIdle();
    CQkDoc *doc = m_app->GetDocument();
    const QString ged = doc->GetPathName();
    QFile file(ged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EditFirstName();

    auto real = std::make_unique<CModelGedcomIo>();
    IGedcomIo *realPtr = real.get();
    m_app->SetGedcomIo(std::make_unique<FullDiskWriter>(realPtr));
    struct Case
    {
        const char *name;
        UtFreeSpaceProbe probe;
        bool full;
    };
    const Case cases[] = {
        {"no room left", [](const QString &) -> qint64 { return 1000; }, true},
        {"room enough: the writer's own reason", [](const QString &) -> qint64 { return qint64(1) << 40; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UtSetFreeSpaceProbe(c.probe);
        const int asked = Script().Count();
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_GT(Script().Count(), asked);
        const QString text = Script().Texts().last();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to save.  "))) << text.toStdString();
        if (c.full) {
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QFileInfo(ged).absolutePath()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("is full"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Unknown error"))) << text.toStdString();
        } else {
            EXPECT_EQ(text, QStringLiteral("Unable to save.  Unknown error"));
        }
        QFile after(ged);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
        EXPECT_TRUE(doc->IsModified());
    }
    m_app->SetGedcomIo(std::move(real));
}

} // namespace
