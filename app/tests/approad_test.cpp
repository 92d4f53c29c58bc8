#include "appfixture.h"

#include "app/apptexts.h"
#include "app/childframe.h"
#include "ui/commands/commandids.h"
#include "app/modelgedcomio.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/backupexitdlg.h"
#include "workspace/subview.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QMenu>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>

#include <map>
#include <vector>

namespace {

constexpr int kNameTypeId = 3078;

// A window of any kind that records the hints it was told.
class RecordingSubView : public CSubView
{
public:
    RecordingSubView(CQkView *view, int kind) : CSubView(view), m_kind(kind) {}
    int GetViewKind() const override { return m_kind; }
    void GetShortTitle(QString &out) const override { out = CEmptySubView::KindTitle(m_kind); }
    void OnUpdate(CQkView *, BroadcastHint hint, void *) override { hints.push_back(hint); }
    bool CanLock() const override { return m_kind != SubViewKind::Records; }
    int GetPlacementIndex() const override { return CEmptySubView::PlacementIndexOf(m_kind, 0); }
    std::vector<BroadcastHint> hints;

private:
    int m_kind;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString nameOf(int recordId)
{
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (static_cast<CRecordNode *>(r)->GetRecordId() == recordId)
            if (CDataNode *name = r->FindChild(kNameTypeId)) {
                QString text;
                name->GetDisplayText(text, 0);
                return text;
            }
    return QString();
}

// A writer that fails half-way: it writes part of the file, then reports an error.
class FailingWriter : public IGedcomIo
{
public:
    explicit FailingWriter(IGedcomIo *real) : m_real(real) {}
    GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) override
    {
        return m_real->Read(path, options);
    }
    bool Write(const QString &path, const QString &, QString *error, bool *exception) override
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("0 HEAD\r\n1 SOUR LIN");
        if (error)
            *error = QStringLiteral("The disk is full.");
        if (exception)
            *exception = false;
        return false;
    }

private:
    IGedcomIo *m_real;   // not owned
};

} // namespace

class AppRoad : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (int kind = 0; kind < SubViewKind::Count; ++kind)
            CQkView::RegisterSubViewFactory(kind, [this, kind](CQkView *view, int, void *) {
                auto *sub = new RecordingSubView(view, kind);
                m_subViews.push_back(sub);
                return sub;
            });
    }
    void TearDown() override
    {
        AppTest::TearDown();
        for (int kind = 0; kind < SubViewKind::Count; ++kind)
            CQkView::UnregisterSubViewFactory(kind);
    }
    // The recording windows still open in the document.
    std::vector<RecordingSubView *> OpenSubViews() const
    {
        std::vector<RecordingSubView *> out;
        for (CQkView *view : m_app->GetDocument()->GetViews())
            if (auto *sub = dynamic_cast<RecordingSubView *>(view->GetSubView()))
                out.push_back(sub);
        return out;
    }
    QString StartWithSmith()
    {
        const QString folder = CopyFixture(QStringLiteral("Smith"));
        const QString project = folder + QStringLiteral("/Smith.qk_proj");
        EXPECT_TRUE(StartApp({project}));
        return project;
    }
    std::vector<RecordingSubView *> m_subViews;
};

// The main road: open a project, edit through the model, every view hears DataChanged,
// save, re-open with the edit in place.
TEST_F(AppRoad, EditBroadcastSaveReopen_KeepsTheEdit)
{
    const QString project = StartWithSmith();
    CQkDoc *doc = m_app->GetDocument();
    ASSERT_NE(doc, nullptr);
    const QString gedcom = QFileInfo(project).absolutePath() + QStringLiteral("/Smith.qk_data/Smith.ged");
    EXPECT_EQ(doc->GetPathName(), gedcom);
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59394), QStringLiteral("Individuals: 3"));
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59395), QStringLiteral("Families: 1"));
    EXPECT_TRUE(m_app->GetMainFrame()->windowTitle().startsWith(QStringLiteral("Smith - Lindorel Project")));
    EXPECT_EQ(m_app->ProjectFolderPath(ProjectFolder::Media),
              QFileInfo(project).absolutePath() + QStringLiteral("/Smith.qk_data/Media"));
    EXPECT_EQ(m_app->ProjectFilePath(), project);

    for (int kind = 1; kind < SubViewKind::Count; ++kind)
        ASSERT_NE(m_app->OpenView(kind), nullptr) << kind;
    const std::vector<RecordingSubView *> views = OpenSubViews();
    ASSERT_EQ(views.size(), size_t(SubViewKind::Count));
    for (RecordingSubView *v : views)
        v->hints.clear();

    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    ASSERT_NE(john, nullptr);
    CDataNode *name = john->FindChild(kNameTypeId);
    ASSERT_NE(name, nullptr);
    {
        CUndoStep step(101);
        ASSERT_TRUE(name->SetTextValue(QStringLiteral("Johnny /Smith/")));
    }
    CDataNode::BroadcastAndCommit();
    for (RecordingSubView *v : views) {
        SCOPED_TRACE(v->GetViewKind());
        EXPECT_EQ(v->hints, (std::vector<BroadcastHint>{BroadcastHint::DataChanged}));
    }
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(readAll(gedcom).contains("1 NAME Johnny /Smith/\r\n"));

    m_app->OpenDocumentFile(project);
    EXPECT_TRUE(m_app->GetLastOpenResult());
    EXPECT_TRUE(nameOf(1).startsWith(QStringLiteral("Johnny"))) << nameOf(1).toStdString();
    EXPECT_TRUE(readAll(gedcom).contains("1 NAME Johnny /Smith/\r\n"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_FALSE(doc->IsModified());
}

// Catches a failed save that damages or replaces the previous project file.
TEST_F(AppRoad, SaveFailingHalfWay_LeavesOldFileIntact)
{
    const QString project = StartWithSmith();
    CQkDoc *doc = m_app->GetDocument();
    const QString gedcom = doc->GetPathName();
    const QByteArray before = readAll(gedcom);
    ASSERT_FALSE(before.isEmpty());

    CDataNode *name = CDataNode::GetRecordRoot(0)->GetFirstChild()->FindChild(kNameTypeId);
    {
        CUndoStep step(101);
        name->SetTextValue(QStringLiteral("Changed /Name/"));
    }
    CDataNode::BroadcastAndCommit();

    auto real = std::make_unique<CModelGedcomIo>();
    IGedcomIo *realPtr = real.get();
    m_app->SetGedcomIo(std::make_unique<FailingWriter>(realPtr));
    const int asked = Script().Count();
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_GT(Script().Count(), asked);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Unable to save.  The disk is full."));
    EXPECT_EQ(readAll(gedcom), before);
    EXPECT_TRUE(doc->IsModified());
    // The half-written temporary file is not left behind.
    QDirIterator it(QFileInfo(gedcom).absolutePath(), {QStringLiteral("~qk*")}, QDir::Files);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    m_app->SetGedcomIo(std::move(real));
    Q_UNUSED(project);
}

// Catches File > Open not loading a GEDCOM file, or its record count not shown.
TEST_F(AppRoad, FileOpen_StandaloneGedcom_ShowsCounts)
{
    StartWithSmith();
    const QString standalone = CopyFixture(QStringLiteral("standalone.ged"));
    CUtDialogScript dialogs({standalone});
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::FileOpen));
    CQkDoc *doc = m_app->GetDocument();
    EXPECT_EQ(doc->GetPathName(), standalone);
    EXPECT_FALSE(m_app->IsProjectMode());
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59394), QStringLiteral("Individuals: 2"));
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59395), QStringLiteral("Families: 1"));
    EXPECT_TRUE(m_app->GetMainFrame()->windowTitle().startsWith(
        QStringLiteral("standalone - Standalone GEDCOM File (LIMITED FUNCTIONALITY)")));
    // Another program's file is read twice; opening it alone changes nothing.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(AppText::kNoErrorsValidate)));
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(AppText::kStandaloneNotice)));
    // The foreign ids are kept as this program writes them, with the links.
    CDataNode *family = CDataNode::GetRecordRoot(1)->GetFirstChild();
    ASSERT_NE(family, nullptr);
    const CRecordNode *husband = family->GetFirstChild()->GetLinkedRecord();
    ASSERT_NE(husband, nullptr);
    EXPECT_EQ(husband->GetRecordId(), 9);
    QString name;
    family->GetFirstChild()->GetDisplayText(name, 0);
    EXPECT_EQ(name, QStringLiteral("Ben BROOK"));
    EXPECT_EQ(m_app->GetRecentFiles().value(0), standalone);
}

// Catches a missing file opened as an empty success, or announced as a
// standalone file first.
TEST_F(AppRoad, OpenMissingFile_ReportsAndEmpties)
{
    StartWithSmith();
    m_app->OpenDocumentFile(Home() + QStringLiteral("/nothing.ged"));
    EXPECT_FALSE(m_app->GetLastOpenResult());
    EXPECT_TRUE(m_app->GetDocument()->GetPathName().isEmpty());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    ASSERT_FALSE(Script().Texts().isEmpty());
    EXPECT_TRUE(Script().Texts().last().startsWith(
        QStringLiteral("Unable to open file %1.").arg(Home() + QStringLiteral("/nothing.ged"))))
        << Script().Texts().last().toStdString();
    // No word of a "standalone" file before it: there is no file.
    for (const QString &text : Script().Texts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("The file you have selected is a 'standalone'"))) << text.toStdString();
}

// A fresh user starts into the sample project: a family at once.
TEST_F(AppRoad, FirstStart_OpensSampleProject)
{
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(m_app->DidFirstRun());
    CQkDoc *doc = m_app->GetDocument();
    EXPECT_TRUE(doc->GetPathName().endsWith(QStringLiteral(
        "Lindorel Projects/Lindorel Sample Project/Lindorel Sample Project.qk_data/Lindorel Sample Project.ged")))
        << doc->GetPathName().toStdString();
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_GE(CDataNode::GetRecordCount(0), 40);
    EXPECT_GE(CDataNode::GetRecordCount(3), 3);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59394),
              QStringLiteral("Individuals: %1").arg(CDataNode::GetRecordCount(0)));
    EXPECT_EQ(Script().Count(), 0) << Script().Texts().join(QLatin1Char('|')).toStdString();
    // A second start of the same user reopens the project without the first-run work.
    StopApp();
    UtRegResetStore();
    ASSERT_TRUE(StartApp());
    EXPECT_FALSE(m_app->DidFirstRun());
    EXPECT_TRUE(m_app->GetDocument()->GetPathName().endsWith(QStringLiteral("Lindorel Sample Project.ged")));
}

// Catches start-up crashing or going on without its installation file or schema.
TEST_F(AppRoad, BrokenInstallation_FailsWithItsMessage)
{
    QTemporaryDir install;
    qputenv("LINDOREL_DATA_DIR", install.path().toUtf8());
    EXPECT_FALSE(StartApp());
    EXPECT_TRUE(m_app->IsStartupAbandoned());
    EXPECT_EQ(Script().Texts(), QStringList{QStringLiteral("Error in installation.  Please re-install.")});
    StopApp();

    // The installation file is there but the schema file is damaged.
    QFile::copy(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/lindorel.install"),
                install.path() + QStringLiteral("/lindorel.install"));
    QFile schema(install.path() + QStringLiteral("/qk.xr"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write("not a schema file at all");
    schema.close();
    EXPECT_FALSE(StartApp());
    EXPECT_FALSE(m_app->IsStartupAbandoned());
    EXPECT_EQ(Script().Texts().last(), QString::fromLatin1(kSchemaInstallError));
    StopApp();

    // A wrong installed version fails like a missing file.
    QFile::remove(install.path() + QStringLiteral("/lindorel.install"));
    QFile bad(install.path() + QStringLiteral("/lindorel.install"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[Installation]\nVer1=7\nVer2=0\nVer3=6\n");
    bad.close();
    EXPECT_FALSE(StartApp());
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Error in installation.  Please re-install."));
}

// Catches the main window closing without asking, or Cancel closing the project anyway.
TEST_F(AppRoad, ClosingFocusWindow_AsksToCloseProject)
{
    StartWithSmith();
    CQkView *focus = m_app->FindNextView(nullptr, SubViewKind::Focus);
    ASSERT_NE(focus, nullptr);
    Script().Push(kIdCancel);
    focus->GetFrame()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Closing this window will close the current project.  Do you wish to proceed?"));
    EXPECT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
    EXPECT_EQ(m_app->FindNextView(nullptr, SubViewKind::Focus), focus);

    Script().Push(kIdOk);
    focus->GetFrame()->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->GetDocument()->GetPathName().isEmpty());
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_FALSE(m_app->IsDataOpen());
    EXPECT_EQ(m_app->GetMainFrame()->windowTitle(), QStringLiteral("Lindorel"));
    EXPECT_EQ(m_app->GetMainFrame()->PaneText(59394), QString());
    EXPECT_EQ(m_app->FindNextView(nullptr, -1), nullptr);
}

// Catches reuse of a Records Window, and a Media Window not reused when asked.
TEST_F(AppRoad, OpenView_ReuseRules)
{
    StartWithSmith();
    CQkView *records = m_app->OpenView(SubViewKind::Records);
    ASSERT_NE(records, nullptr);
    EXPECT_FALSE(records->IsReusable());
    CQkView *records2 = m_app->OpenView(SubViewKind::Records, nullptr, true);
    EXPECT_NE(records2, records);

    CQkView *media = m_app->OpenView(SubViewKind::Media);
    EXPECT_EQ(m_app->OpenView(SubViewKind::Media, nullptr, true), media);
    media->OnLockWindow();   // locked: no longer reused
    CQkView *media2 = m_app->OpenView(SubViewKind::Media, nullptr, true);
    EXPECT_NE(media2, media);
    EXPECT_EQ(media2->GetFrame()->windowTitle(), QStringLiteral("Media Window"));
}

// Catches a loaded file that is not a GEDCOM file accepted as data.
TEST_F(AppRoad, OpenUnrecognisedFile_GivesFormatMessage)
{
    StartWithSmith();
    const QString junk = Home() + QStringLiteral("/picture.ged");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\nnot gedcom");
    file.close();
    m_app->OpenDocumentFile(junk);
    EXPECT_FALSE(m_app->GetLastOpenResult());
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(AppText::kUnrecognisedFormat)));
}

// Catches unsafe characters kept in a media file name, and numbering that
// overwrites an existing file.
TEST_F(AppRoad, MakeUniqueMediaFileName_CleansAndNumbers)
{
    StartWithSmith();
    const QString media = m_app->ProjectFolderPath(ProjectFolder::Media) + QLatin1Char('/');
    QDir().mkpath(media);
    QString out;
    ASSERT_TRUE(m_app->MakeUniqueMediaFileName(QStringLiteral("Picture"), out, QStringLiteral(".jpg"),
                                               QStringLiteral("..a/b:c")));
    EXPECT_EQ(out, media + QStringLiteral("a_b_c.jpg"));
    for (const char *name : {"a_b_c.jpg", "a_b_c 2.jpg"}) {
        QFile file(media + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(m_app->MakeUniqueMediaFileName(QStringLiteral("Picture"), out, QStringLiteral(".jpg"),
                                               QStringLiteral("a/b:c")));
    EXPECT_EQ(out, media + QStringLiteral("a_b_c 3.jpg"));
    // No wanted name: the default name, numbered from 2 when taken.
    ASSERT_TRUE(m_app->MakeUniqueMediaFileName(QStringLiteral("a_b_c"), out, QStringLiteral(".jpg")));
    EXPECT_EQ(out, media + QStringLiteral("a_b_c 3.jpg"));
    // A bad extension counts as none.
    ASSERT_TRUE(m_app->MakeUniqueMediaFileName(QStringLiteral("Picture"), out, QStringLiteral("jpg"),
                                               QStringLiteral("x")));
    EXPECT_EQ(out, media + QStringLiteral("x"));
}

// Catches a project-relative path not turned back into the same file.
TEST_F(AppRoad, ProjectRelativePaths_RoundTrip)
{
    StartWithSmith();
    const QString data = m_app->ProjectFolderPath(ProjectFolder::Data);
    QString path = data + QStringLiteral("/Media/Photo x.JPG");
    m_app->MakeProjectRelativePath(path, ProjectFolder::Media);
    EXPECT_EQ(path, QStringLiteral("Media/Photo x.JPG"));
    m_app->MakeProjectAbsolutePath(path, ProjectFolder::Media);
    EXPECT_EQ(path, data + QStringLiteral("/Media/Photo x.JPG"));
    // Project files written on Windows name it with "\".
    QString windows = QStringLiteral("Media\\Photo x.JPG");
    m_app->MakeProjectAbsolutePath(windows, ProjectFolder::Media);
    EXPECT_EQ(windows, data + QStringLiteral("/Media/Photo x.JPG"));
    QString other = QStringLiteral("/elsewhere/a.jpg");
    m_app->MakeProjectRelativePath(other, ProjectFolder::Media);
    EXPECT_EQ(other, QStringLiteral("/elsewhere/a.jpg"));
    QString pub = QStringLiteral("Public/b.png");
    m_app->MakeProjectAbsolutePath(pub, ProjectFolder::Public);
    EXPECT_EQ(pub, m_app->ProjectFolderPath(ProjectFolder::Project) + QStringLiteral("/Public/b.png"));
}

// Catches a close that loses a modified document, or Cancel closing anyway.
TEST_F(AppRoad, CloseMainFrame_ModifiedDocument_CancelKeepsRunning)
{
    StartWithSmith();
    CQkDoc *doc = m_app->GetDocument();
    doc->SetModifiedFlag(true);
    m_app->GetMainFrame()->resize(900, 700);
    Script().Push(kIdCancel);
    EXPECT_FALSE(m_app->GetMainFrame()->close());
    EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
    EXPECT_FALSE(m_app->IsClosing());
    EXPECT_FALSE(doc->GetPathName().isEmpty());
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("Save changes to Smith?")));
    // The layout was recorded before the question.
    EXPECT_EQ(Prefs::windowRect[0].Width(), 900);

    Script().Push(kIdNo);
    EXPECT_TRUE(m_app->GetMainFrame()->close());
    EXPECT_TRUE(doc->GetPathName().isEmpty());
}

// Catches the exit prompt's Cancel closing the program anyway, the prompt
// shown for a file not saved in this session, the ask-again answer lost, or
// the chosen backup not made.
TEST_F(AppRoad, CloseMainFrame_BackupPrompt_CancelKeepsRunningBackupIsMade)
{
    StartWithSmith();
    const bool savedPrompt = Prefs::backupPrompt;
    const int savedSetting = Prefs::backupOnExit;
    const QString savedFolder = Prefs::backupDirectory;
    Prefs::backupPrompt = true;
    Prefs::backupOnExit = 3;
    QStringList names;
    QList<bool> projects;
    QString press = QStringLiteral("2");
    bool untick = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *prompt = dynamic_cast<CBackupExitDlg *>(dialog);
        if (!prompt)
            return int(QDialog::Rejected);
        names << prompt->name;
        projects << prompt->projectOpen;
        prompt->Initialise();
        if (untick)
            prompt->findChild<QCheckBox *>(QStringLiteral("1786"))->setChecked(false);
        prompt->findChild<QPushButton *>(press)->click();
        return prompt->result();
    });
    TestModal().OnMenuId([](QMenu *) { return int(BackupExitResult::Full); });

    CQkDoc *doc = m_app->GetDocument();
    ASSERT_FALSE(m_app->IsFileSaved());
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(m_app->GetMainFrame()->close());
    EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
    EXPECT_FALSE(m_app->IsClosing());
    EXPECT_EQ(names, QStringList{QStringLiteral("Smith")});
    EXPECT_EQ(projects, QList<bool>{true});
    EXPECT_TRUE(Prefs::backupPrompt);

    // "Backup", then "Full" from the menu, with the box unticked.
    const QString backups = m_home.path() + QStringLiteral("/Backups");
    QDir().mkpath(backups);
    Prefs::backupDirectory = backups;
    const QString zip = backups + QStringLiteral("/exit.zip");
    CUtDialogScript files{zip};
    press = QStringLiteral("1785");
    untick = true;
    EXPECT_TRUE(m_app->GetMainFrame()->close());
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(QFileInfo(zip).isFile());
    EXPECT_FALSE(Prefs::backupPrompt);

    TestModal().OnDialog({});
    TestModal().OnMenuId({});
    Prefs::backupPrompt = savedPrompt;
    Prefs::backupOnExit = savedSetting;
    Prefs::backupDirectory = savedFolder;
}

namespace {
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
} // namespace

// Catches the version question skipped, or its Cancel leaving half-loaded data;
// an earlier version's file is upgraded in memory, and opening it alone
// changes nothing.
TEST_F(AppRoad, LoadByVersion_AsksAndFollowsTheAnswer)
{
    StartWithSmith();
    const struct {
        const char *version;
        int answer;
        const char *question;
        bool loaded;
        bool modified;
    } cases[] = {
        {"8.0", kIdCancel, AppText::kLaterVersion, false, false},
        {"8.0", kIdOk, AppText::kLaterVersion, true, false},
        {"6.0", kIdCancel, AppText::kEarlierVersion, false, false},
        {"6.0", kIdOk, AppText::kEarlierVersion, true, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.answer));
        const QString path = writeFile(
            Home() + QStringLiteral("/v%1.ged").arg(++n),
            QByteArray("0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS ") + c.version +
                "\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n0 TRLR\r\n");
        Script().Push(kIdOk);   // the stand-alone file notice, when shown
        const int before = Script().Count();
        Script().Push(c.answer);
        m_app->OpenDocumentFile(path);
        const QStringList asked = Script().Texts().mid(before);
        EXPECT_TRUE(asked.contains(QString::fromLatin1(c.question))) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m_app->GetLastOpenResult(), c.loaded);
        EXPECT_EQ(m_app->GetDocument()->GetPathName().isEmpty(), !c.loaded);
        EXPECT_EQ(CDataNode::GetRecordCount(0), c.loaded ? 1 : 0);
        EXPECT_EQ(m_app->GetDocument()->IsModified(), c.modified);
        if (!c.loaded)   // a refused file brings no further message
            EXPECT_EQ(asked.last(), QString::fromLatin1(c.question));
    }
}

// Catches chart and Zip files on the command line opened as family trees.
TEST_F(AppRoad, CommandLine_ChartOrZip_EndsWithAdvice)
{
    const struct { const char *name; const char *message; } cases[] = {
        {"tree.qkc", AppText::kChartFileOnCommandLine},
        {"backup.ZIP", AppText::kZipOnCommandLine},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StartApp({Home() + QLatin1Char('/') + QLatin1String(c.name)}));
        EXPECT_EQ(Script().Texts().last(), QString::fromLatin1(c.message));
        StopApp();
    }
}

// Catches a high trace level left on without asking, and Yes not switching it off.
TEST_F(AppRoad, HighTraceLevel_AskedAtStartup)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Preferences")));
        ASSERT_TRUE(key.SetDwordValue(QStringLiteral("Trace Level"), 31));
    }
    Script().Push(kIdYes);
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Script().Texts().value(0), QString::fromLatin1(AppText::kTraceLevelHigh));
    EXPECT_EQ(Prefs::traceLevel, 0);
}

// Catches a window's placement not kept by kind when it closes, and a tiny
// saved placement applied.
TEST_F(AppRoad, WindowPlacement_SavedOnCloseRestoredOnOpen)
{
    StartWithSmith();
    for (QMdiSubWindow *w : m_app->GetMainFrame()->MdiArea()->subWindowList())
        w->showNormal();
    CQkView *media = m_app->OpenView(SubViewKind::Media);
    ASSERT_NE(media, nullptr);
    media->GetFrame()->showNormal();
    media->GetFrame()->setGeometry(20, 30, 400, 300);
    media->GetFrame()->close();
    EXPECT_EQ(Prefs::windowRect[6], Rect(20, 30, 420, 330));

    CQkView *again = m_app->OpenView(SubViewKind::Media);
    EXPECT_EQ(again->GetFrame()->geometry(), QRect(20, 30, 400, 300));
    again->GetFrame()->ForceClose();

    Prefs::windowRect[8] = Rect(5, 5, 21, 400);   // 16 pixels wide: ignored
    CQkView *query = m_app->OpenView(SubViewKind::Query);
    EXPECT_NE(query->GetFrame()->geometry().width(), 16);
}

// Catches a project file cut short opened without a word, and the snapshot
// advice missing when snapshots exist.
TEST_F(AppRoad, ProjectWithoutTrailer_WarnsWithSnapshotAdvice)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    QByteArray bytes = readAll(gedcom);
    bytes.replace("0 TRLR\r\n", "");
    writeFile(gedcom, bytes);
    QDir().mkpath(folder + QStringLiteral("/Smith.qk_data/Snapshots"));
    writeFile(folder + QStringLiteral("/Smith.qk_data/Snapshots/20260101A.qkss"), "x");
    ASSERT_TRUE(StartApp({folder + QStringLiteral("/Smith.qk_proj")}));
    const QString expected = QString::fromLatin1(AppText::kProjectProblem) +
                             QString::fromLatin1(AppText::kSnapshotsTaken) +
                             QString::fromLatin1(AppText::kConsiderBackups);
    EXPECT_TRUE(Script().Texts().contains(expected)) << Script().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    // Opening alone changes nothing: no save question offers to write the
    // part that loaded over the file.
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
}

// Catches a project named on the command line relative to the folder the
// program starts in: the data folder became the current folder before the
// project's file was read, and the relative path then named nothing.
TEST_F(AppRoad, ProjectPathRelativeToTheStartFolder_Opens)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(folder).absolutePath()));
    const bool started = StartApp({QStringLiteral("Smith/Smith.qk_proj")});
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_TRUE(Script().Texts().isEmpty()) << Script().Texts().join(QLatin1Char('|')).toStdString();
}

// Catches the project's own settings written outside a project or read back wrong.
TEST_F(AppRoad, ProjectSetting_LastMediaFolder)
{
    const QString project = StartWithSmith();
    m_app->SetProjectSetting(1, QStringLiteral("/photos/1920s"));
    QString out;
    EXPECT_TRUE(m_app->GetProjectSetting(1, out));
    EXPECT_EQ(out, QStringLiteral("/photos/1920s"));
    EXPECT_FALSE(m_app->GetProjectSetting(2, out));
    EXPECT_TRUE(out.isEmpty());
    m_app->CloseProject(true, true);
    EXPECT_FALSE(m_app->GetProjectSetting(1, out));
    EXPECT_EQ(UtGetProfileString(nullptr, project, QStringLiteral("Gen"), QStringLiteral("Last Media Folder"),
                                 QString()),
              QStringLiteral("/photos/1920s"));
}

// With "Enable Autosave" and "Autosave on Close" on, closing the file saves a
// modified document without a question; opening another file asks "Save
// changes?" all the same, and so does closing with "Autosave on Close" off.
// Catches the close losing the edits, asking when it should save, or the
// open saving unasked (or not asking at all).
TEST_F(AppRoad, ModifiedDocument_CloseAutosavesOpenAnotherAsks)
{
    enum class Leave { Close, OpenAnother };
    const struct
    {
        const char *name;
        Leave leave;
        bool autosaveOnClose;
        bool asked;   // expected: "Save changes to Smith?" (answered No)
    } cases[] = {
        {"close, autosave on close", Leave::Close, true, false},
        {"close, autosave on close off", Leave::Close, false, true},
        {"open another file, autosave on close", Leave::OpenAnother, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = StartWithSmith();
        const QString gedcom = QFileInfo(project).absolutePath() + QStringLiteral("/Smith.qk_data/Smith.ged");
        ASSERT_EQ(m_app->GetDocPathName(), gedcom);
        const QString other = Home() + QStringLiteral("/trees/other.ged");
        ASSERT_NO_FATAL_FAILURE(
            AppTestWriteFile(other, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"));
        Prefs::enableAutosave = true;
        Prefs::autosaveOnClose = c.autosaveOnClose;
        // The file on disk replaced by a marker: a save writes the tree over it.
        ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(gedcom, "marker\n"));
        m_app->GetDocument()->SetModifiedFlag(true);

        QStringList asked;
        Script().SetResponder([&](const QString &text, const QString &, int) {
            if (text.startsWith(QStringLiteral("Save changes"))) {
                asked << text;
                return int(kIdNo);
            }
            return -1;
        });
        if (c.leave == Leave::Close) {
            EXPECT_TRUE(m_app->CloseProject(false, true));
        } else {
            m_app->OpenDocumentFile(other);
            EXPECT_EQ(m_app->GetDocPathName(), other);
        }
        Settle();
        Script().SetResponder(nullptr);

        EXPECT_EQ(asked, c.asked ? QStringList{QStringLiteral("Save changes to Smith?")} : QStringList{});
        const QByteArray onDisk = AppTestReadFile(gedcom);
        if (c.asked)
            EXPECT_EQ(onDisk, QByteArray("marker\n"));   // No: left as it was
        else
            EXPECT_TRUE(onDisk.startsWith("0 HEAD")) << onDisk.left(40).toStdString();
        StopApp();
    }
}
