// The copy-into-project question: which Media subfolders it offers (a
// folder of folders is not offered, dot folders and folder links are left
// out), the option it opens on, the name it proposes when the copy's name is
// taken ("Photo (2)"), its refusals that keep it open, and the road that
// copies the files and hands back "Media/..." paths.

#include "media/ui/copytoprojdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/mediaobject.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class CopyProject final : public CMediaProjectSink
{
public:
    QString folder;
    bool ProjectMode() override { return true; }
    QString ProjectDataFolder() override { return folder; }
    QString MakeNewMediaFileName(const QString &, const QString &, const QString &) override { return QString(); }
};

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("picture");
}

class CopyToProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project.folder = dir.filePath(QStringLiteral("Project"));
        media = project.folder + QStringLiteral("/Media");
        QDir().mkpath(media);
        SetMediaProjectSink(&project);
        copyOption = Prefs::mwCopyOpt;
        lastFolder.last = &last;
        SetMeLastFolderSink(&lastFolder);
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        SetMeLastFolderSink(nullptr);
        SetMediaProjectSink(nullptr);
        Prefs::mwCopyOpt = copyOption;
    }
    QString Outside(const QString &name)
    {
        const QString path = dir.filePath(QStringLiteral("outside/") + name);
        Touch(path);
        return path;
    }

    QTemporaryDir dir;
    CopyProject project;
    QString media;
    QString last;
    // Keeps the last folder in last.
    struct LastFolder final : CMeLastFolderSink
    {
        QString LastMediaFolder() override { return *last; }
        void SetLastMediaFolder(const QString &folder) override { *last = folder; }
        QString *last = nullptr;
    } lastFolder;
    int copyOption = 1;
};

TEST_F(CopyToProjectTest, Folders_LeavesAndFoldersWithFiles)
{
    Touch(media + QStringLiteral("/Photos/Old/a.jpg"));      // Photos holds only Old: Photos not listed
    Touch(media + QStringLiteral("/Letters/b.txt"));
    Touch(media + QStringLiteral("/Letters/1900/c.txt"));    // Letters has files: listed with 1900
    QDir().mkpath(media + QStringLiteral("/Empty"));          // no files, no folders: listed
    Touch(media + QStringLiteral("/.cache/Deep/d.jpg"));     // hidden with everything below
    QDir().mkpath(dir.filePath(QStringLiteral("elsewhere/Linked")));
    QFile::link(dir.filePath(QStringLiteral("elsewhere")), media + QStringLiteral("/Link"));
    QFile::link(media, media + QStringLiteral("/Empty/Loop"));   // a loop is never entered
    EXPECT_EQ(CMeCopyToProjDlg::ListFolders(media),
              QStringList({QStringLiteral("Empty"), QStringLiteral("Letters"), QStringLiteral("Letters/1900"),
                           QStringLiteral("Photos/Old")}));
    EXPECT_TRUE(CMeCopyToProjDlg::ListFolders(QString()).isEmpty());
}

// The option it opens on, by "MW Copy Opt", the last folder and whether a
// copy is required; the name field only for one file copied.
TEST_F(CopyToProjectTest, OpensOnTheRememberedOption)
{
    Touch(media + QStringLiteral("/Photos/Old/a.jpg"));
    struct Case
    {
        const char *name;
        int option;
        bool required, single;
        const char *last;
        const char *selected;
        bool nameEnabled;
    };
    const Case cases[] = {
        {"link only remembered", 0, false, true, "", "<Don't copy - link only>", false},
        {"link only but a copy required", 0, true, true, "", "<Default Location within Project Folder>", true},
        {"copy to the last folder", 1, false, true, "Photos/Old", "Photos/Old", true},
        {"last folder gone", 1, false, true, "Gone", "<Default Location within Project Folder>", true},
        {"several files", 1, false, false, "", "<Default Location within Project Folder>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::mwCopyOpt = c.option;
        last = QString::fromLatin1(c.last);
        CMeCopyToProjDlg dlg(nullptr, media);
        dlg.copyRequired = c.required;
        dlg.singleFile = c.single;
        dlg.proposedName = QStringLiteral("Photo");
        dlg.extension = QStringLiteral("jpg");
        dlg.Prepare();
        EXPECT_EQ(dlg.Combo()->currentText(), QString::fromLatin1(c.selected));
        if (const QString shots = qEnvironmentVariable("LINDOREL_SHOT_DIR"); !shots.isEmpty()) {
            dlg.show();
            dlg.grab().save(shots + QStringLiteral("/copy-") + QString::number(int(&c - cases)) + QStringLiteral(".png"));
        }
        EXPECT_EQ(dlg.NameEdit()->isEnabled(), c.nameEnabled);
        EXPECT_EQ(dlg.LinkOnlyIndex() >= 0, !c.required);
        if (!c.single)
            EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("<Multiple files - keep existing names>"));
    }
}

// Photo.jpg is taken: the copy is proposed as "Photo (2)" after a question;
// Cancel there, an empty name or a bad name keep the dialog open.
TEST_F(CopyToProjectTest, Add_TakenNameAndRefusals)
{
    Touch(media + QStringLiteral("/Photo.jpg"));
    Prefs::mwCopyOpt = 1;
    CMeCopyToProjDlg dlg(nullptr, media);
    dlg.singleFile = true;
    dlg.proposedName = QStringLiteral("Photo");
    dlg.extension = QStringLiteral("jpg");
    dlg.Prepare();
    {
        CUtMessageScript script({kIdOk});
        dlg.NameEdit()->setText(QStringLiteral("  "));
        dlg.accept();
        dlg.NameEdit()->setText(QStringLiteral("a/b"));
        dlg.accept();
        ASSERT_EQ(script.Count(), 2);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Please enter a name for the copied media file"));
        EXPECT_TRUE(script.Texts()[1].contains(QStringLiteral("may not contain"))) << script.Texts()[1].toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    {
        CUtMessageScript script({kIdCancel});
        dlg.NameEdit()->setText(QStringLiteral("Photo"));
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("Photo (2)"));
    }
    {
        CUtMessageScript script({kIdOk});
        dlg.NameEdit()->setText(QStringLiteral("Photo"));
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("\"Photo (2).jpg\""))) << script.Texts()[0].toStdString();
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name(), QStringLiteral("Photo (2)"));
    EXPECT_EQ(QDir::cleanPath(dlg.Destination()), QDir::cleanPath(media));
    EXPECT_EQ(Prefs::mwCopyOpt, 1);
}

// Location...: a folder inside Media is selected (added when new), the
// Media folder itself is the default place, one outside is refused.
TEST_F(CopyToProjectTest, ChooseFolder_InsideOnly)
{
    CMeCopyToProjDlg dlg(nullptr, media);
    dlg.singleFile = true;
    dlg.proposedName = QStringLiteral("Photo");
    dlg.Prepare();
    dlg.ChooseFolder(media + QStringLiteral("/New/Place"));
    EXPECT_EQ(dlg.Combo()->currentText(), QStringLiteral("New/Place"));
    dlg.ChooseFolder(media);
    EXPECT_EQ(dlg.Combo()->currentIndex(), dlg.DefaultIndex());
    dlg.ChooseFolder(dir.filePath(QStringLiteral("outside")));
    EXPECT_EQ(dlg.Combo()->currentIndex(), dlg.DefaultIndex());
}

// The road: copies land in the chosen folder and are stored "Media/...";
// files inside the project are never asked about; link and cancel.
TEST_F(CopyToProjectTest, AskCopyIntoProject_CopiesAndStoresMediaPaths)
{
    const QString one = Outside(QStringLiteral("Harvest.png"));
    const QString two = Outside(QStringLiteral("Mill.png"));
    const QString inside = project.folder + QStringLiteral("/Media/Kept.png");
    Touch(inside);
    {
        CUtDialogScript script({QStringLiteral("copy:Photos/Old")});
        QStringList files{one, inside, two};
        ASSERT_TRUE(MeAskCopyIntoProject(nullptr, files, nullptr));
        EXPECT_EQ(files, QStringList({QStringLiteral("Media/Photos/Old/Harvest.png"), inside,
                                      QStringLiteral("Media/Photos/Old/Mill.png")}));
        EXPECT_TRUE(QFileInfo::exists(media + QStringLiteral("/Photos/Old/Mill.png")));
        EXPECT_TRUE(QFileInfo::exists(one)) << "the original stays";
    }
    {
        // One file under a name of its own; the name is taken the second time.
        for (const char *expected : {"Media/Autumn.png", "Media/Autumn (2).png"}) {
            CUtDialogScript script({QStringLiteral("copy:|Autumn")});
            QStringList files{one};
            ASSERT_TRUE(MeAskCopyIntoProject(nullptr, files, nullptr));
            EXPECT_EQ(files, QStringList{QString::fromLatin1(expected)});
        }
    }
    {
        CUtDialogScript script({QStringLiteral("link")});
        QStringList files{one};
        ASSERT_TRUE(MeAskCopyIntoProject(nullptr, files, nullptr));
        EXPECT_EQ(files, QStringList{one});
    }
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        QStringList files{one};
        EXPECT_FALSE(MeAskCopyIntoProject(nullptr, files, nullptr));
    }
    {
        CUtDialogScript script;
        QStringList files{inside};
        ASSERT_TRUE(MeAskCopyIntoProject(nullptr, files, nullptr));
        EXPECT_TRUE(script.Starts().isEmpty()) << "nothing to ask";
    }
    // Without a project nothing is asked.
    SetMediaProjectSink(nullptr);
    {
        CUtDialogScript script;
        QStringList files{one};
        ASSERT_TRUE(MeAskCopyIntoProject(nullptr, files, nullptr));
        EXPECT_TRUE(script.Starts().isEmpty());
    }
    SetMediaProjectSink(&project);
}

} // namespace
