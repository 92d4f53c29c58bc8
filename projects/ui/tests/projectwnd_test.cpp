// The Project Window and the project housekeeping behind it: the project
// list, the proposed name of a new project, copy, delete and rename on disk,
// and the whole road from an empty start to a new project imported from
// another program's GEDCOM file.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectops.h"
#include "projects/ui/projectwnd.h"
#include "app/qkdoc.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "ui/colbox.h"
#include "ui/columnheader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWizard>

namespace {

void makeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("x"))
{
    UtCreateFolderPath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A minimal project <root>/<folder>/<name>.qk_proj with its data folder and GEDCOM file.
void makeProject(const QString &root, const QString &folder, const QString &name, bool withGedcom = true)
{
    const QString p = root + QLatin1Char('/') + folder + QLatin1Char('/');
    makeFile(p + name + QStringLiteral(".qk_proj"), QByteArrayLiteral("[Lindorel]\nVersion=7\n"));
    QDir().mkpath(p + name + QStringLiteral(".qk_data/Media"));
    if (withGedcom)
        makeFile(p + name + QStringLiteral(".qk_data/") + name + QStringLiteral(".ged"),
                 QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n"));
}

QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Logic on disk, without the application.

// Catches a wrong base or starting number of the proposed name: every ending
// of the cases (plain, "(n)" with n >= 2, "(1)", other parentheses).
TEST(ProjectNames, ProposedName_NumbersTheFirstFreeName)
{
    struct Case
    {
        const char *file;
        std::vector<const char *> existing;
        const char *expected;
    };
    const Case cases[] = {
        {"Smith", {}, "Smith"},
        {"Smith", {"Smith"}, "Smith (2)"},
        {"Smith", {"Smith", "Smith (2)"}, "Smith (3)"},
        {"Smith (2)", {"Smith (2)"}, "Smith (3)"},
        {"Smith (2)", {"Smith (2)", "Smith (3)"}, "Smith (4)"},
        {"Smith (old)", {"Smith (old)"}, "Smith (old) (1)"},
        {"Smith (1)", {"Smith (1)"}, "Smith (1) (2)"},
        {"Smith ()", {"Smith ()"}, "Smith () (1)"},
        {"Smith(2)", {"Smith(2)"}, "Smith(2) (3)"},
        {"S", {"S"}, "S (2)"},
        {".hidden", {".hidden"}, ".hidden"},   // not a valid name: unchanged
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const char *name : c.existing)
            QDir(dir.path()).mkdir(QString::fromUtf8(name));
        EXPECT_EQ(ProjectOps::ProposeProjectName(dir.path(), QString::fromUtf8(c.file)), QString::fromUtf8(c.expected))
            << c.file;
    }
    // A file (not only a folder) of that name counts as taken.
    QTemporaryDir dir;
    makeFile(dir.path() + QStringLiteral("/Smith"));
    EXPECT_EQ(ProjectOps::ProposeProjectName(dir.path(), QStringLiteral("Smith")), QStringLiteral("Smith (2)"));
}

// Catches projects listed at the wrong depth, a folder's second project file
// lost, and wrong row texts for folders named otherwise.
TEST(ProjectList, ScanFindsOneLevelDeepAndNamesOddFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeProject(root, QStringLiteral("Smith Tree"), QStringLiteral("Smith"));
    makeProject(root, QStringLiteral("SMITH"), QStringLiteral("Smith"));
    makeProject(root, QStringLiteral("Two"), QStringLiteral("First"));
    makeProject(root, QStringLiteral("Two"), QStringLiteral("Second"), false);
    makeFile(root + QStringLiteral("/Loose.qk_proj"));
    makeProject(root + QStringLiteral("/Deep"), QStringLiteral("Inner"), QStringLiteral("Inner"));
    QDir().mkpath(root + QStringLiteral("/Folder.qk_proj.d/x.qk_proj"));   // a folder, not a file

    const QString defaultFile = root + QStringLiteral("/Two/First.qk_data/First.ged");
    std::vector<ProjectListEntry> entries = ProjectOps::ScanProjects(root, defaultFile);
    QStringList rows;
    for (const ProjectListEntry &e : entries)
        rows << ProjectOps::ProjectRowText(e).section(QLatin1Char('\t'), 0, 0);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("First (Folder: Two)"), QStringLiteral("Second (Folder: Two)"),
                                 QStringLiteral("Smith"), QStringLiteral("Smith (Folder: Smith Tree)")}));
    for (const ProjectListEntry &e : entries) {
        EXPECT_EQ(e.isDefault, e.Name() == QLatin1String("First")) << e.relativePath.toStdString();
        if (e.Name() == QLatin1String("Second")) {
            EXPECT_EQ(e.modTime, ProjectOps::MissingFileTime());
            EXPECT_FALSE(ProjectOps::IsProjectValid(root, e));
        } else {
            EXPECT_TRUE(ProjectOps::IsProjectValid(root, e)) << e.relativePath.toStdString();
        }
    }
    const QDateTime missing = QDateTime::fromSecsSinceEpoch(ProjectOps::MissingFileTime());
    EXPECT_EQ(missing.date(), QDate(1971, 1, 1));
    EXPECT_EQ(missing.time(), QTime(0, 0));

    EXPECT_TRUE(ProjectOps::IsInsideProjectFolder(root + QStringLiteral("/Two/First.qk_data/Media")));
    EXPECT_TRUE(ProjectOps::IsInsideProjectFolder(root + QStringLiteral("/Two/not-yet/made")));
    // The loose project file in the projects folder makes every folder below it count.
    EXPECT_TRUE(ProjectOps::IsInsideProjectFolder(root + QStringLiteral("/Deep")));
    QTemporaryDir clean;
    makeProject(clean.path(), QStringLiteral("A"), QStringLiteral("A"));
    QDir().mkpath(clean.path() + QStringLiteral("/B/C"));
    EXPECT_FALSE(ProjectOps::IsInsideProjectFolder(clean.path() + QStringLiteral("/B/C")));
    EXPECT_TRUE(ProjectOps::IsInsideProjectFolder(clean.path() + QStringLiteral("/A/A.qk_data")));
}

TEST(ProjectList, AutosaveText)
{
    EXPECT_EQ(ProjectOps::FormatAutosaveText(false, 5), QStringLiteral("Autosave: Disabled"));
    EXPECT_EQ(ProjectOps::FormatAutosaveText(true, 0), QStringLiteral("Autosave: Disabled"));
    EXPECT_EQ(ProjectOps::FormatAutosaveText(true, -3), QStringLiteral("Autosave: Disabled"));
    EXPECT_EQ(ProjectOps::FormatAutosaveText(true, 1), QStringLiteral("Autosave: Every minute"));
    EXPECT_EQ(ProjectOps::FormatAutosaveText(true, 10), QStringLiteral("Autosave: Every 10 minutes"));
}

// Catches files counted in the wrong group, subfolders missed by the census
// and the confirmation text's count rule.
TEST(ProjectDelete, CensusCountsEveryFileByKind)
{
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/Smith");
    makeProject(dir.path(), QStringLiteral("Smith"), QStringLiteral("Smith"));
    makeFile(p + QStringLiteral("/Smith.qk_data/Media/scan.TIFF"));
    makeFile(p + QStringLiteral("/Smith.qk_data/Media/film.mpg"));
    makeFile(p + QStringLiteral("/Public/letter.txt"));
    makeFile(p + QStringLiteral("/README"));
    makeFile(p + QStringLiteral("/Smith.qk_data/Charts/tree.qkc"));
    makeFile(p + QStringLiteral("/.install-marker"));
    const ProjectOps::ProjectCensus census = ProjectOps::TakeProjectCensus(p);
    EXPECT_EQ(census.projectFiles, 1);
    EXPECT_EQ(census.gedcomFiles, 1);
    EXPECT_EQ(census.pictureFiles, 2);
    EXPECT_EQ(census.documentFiles, 1);
    EXPECT_EQ(census.otherFiles, 3);   // README, the chart and the marker
    EXPECT_EQ(census.Total(), 8);
    // A name that is all extension is listed by its whole name, not as a blank.
    EXPECT_TRUE(census.rows.contains(QStringLiteral(".install-marker\tINSTALL-MARKER File\t")))
        << census.rows.join(u'|').toStdString();
    EXPECT_TRUE(census.rows.contains(QStringLiteral("README\tUnknown\t")));
    EXPECT_TRUE(census.rows.contains(QStringLiteral("tree\tChart File\tSmith.qk_data/Charts")));
    EXPECT_TRUE(census.rows.contains(QStringLiteral("scan\tTIFF File\tSmith.qk_data/Media")));
    // Files of a folder come before its subfolders.
    EXPECT_LT(census.rows.indexOf(QStringLiteral("README\tUnknown\t")),
              census.rows.indexOf(QStringLiteral("letter\tTXT File\tPublic")));

    EXPECT_EQ(ProjectOps::DeleteConfirmText(3), QStringLiteral("I want all 3 files listed above to be deleted"));
    EXPECT_EQ(ProjectOps::DeleteConfirmText(2), QStringLiteral("I want all files listed above to be deleted"));
}

// The delete dialog's list: each column shows its texts whole (the
// subfolder was cut by a last column far wider than the list); the names
// take what room is left.
TEST(ProjectDelete, DialogColumnsHoldTheirTexts)
{
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/Smith");
    makeProject(dir.path(), QStringLiteral("Smith"), QStringLiteral("Smith"));
    makeFile(p + QStringLiteral("/Smith.qk_data/Media/Scanned parish registers/baptism.TIFF"));
    CProjectDeleteDlg dialog(QStringLiteral("Smith"), p, nullptr);
    dialog.resize(560, 460);
    dialog.show();
    QTest::qWait(20);
    CColumnHeader *header = dialog.FileList()->Header();
    ASSERT_TRUE(header && header->GetColumnCount() >= 3);
    const QFontMetrics metrics(dialog.FileList()->Tree()->font());
    int left = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = header->GetColumn(c)->right - left;
        left = header->GetColumn(c)->right;
        for (const QString &row : dialog.Census().rows)
            EXPECT_GE(width, metrics.horizontalAdvance(row.section(u'\t', c, c))) << c << " " << row.toStdString();
    }
    // Nothing beyond the last text: the list scrolls no further than its columns need.
    EXPECT_LE(left, dialog.FileList()->width());
}

// Catches a rename that leaves a half-renamed project or ignores a name in use.
TEST(ProjectRename, RenamesAllFourOrNothing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeProject(root, QStringLiteral("Smith"), QStringLiteral("Smith"));
    QDir().mkpath(root + QStringLiteral("/Jones"));
    ProjectListEntry entry;
    entry.relativePath = QStringLiteral("Smith/Smith.qk_proj");
    QString inUse;
    EXPECT_EQ(ProjectOps::RenameProject(root, entry, QStringLiteral("Jones"), &inUse, 0, 0),
              ProjectOps::RenameResult::InUse);
    EXPECT_EQ(inUse, root + QStringLiteral("/Jones"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Smith/Smith.qk_data/Smith.ged")));

    QDir(root + QStringLiteral("/Jones")).removeRecursively();
    EXPECT_EQ(ProjectOps::RenameProject(root, entry, QStringLiteral("Jones"), &inUse, 0, 0),
              ProjectOps::RenameResult::Ok);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Jones/Jones.qk_proj")).isFile());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Jones/Jones.qk_data/Jones.ged")).isFile());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Smith")));

    // The project file missing: the GEDCOM rename is undone.
    entry.relativePath = QStringLiteral("Jones/Jones.qk_proj");
    QFile::remove(root + QStringLiteral("/Jones/Jones.qk_proj"));
    EXPECT_EQ(ProjectOps::RenameProject(root, entry, QStringLiteral("Brown"), &inUse, 0, 0),
              ProjectOps::RenameResult::Failed);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Jones/Jones.qk_data/Jones.ged")).isFile());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Jones/Jones.qk_data/Brown.ged")));
}

// Catches a copy that misses renamed files, copies the public folder in the
// second mode or leaves it out of the entire copy.
TEST(ProjectCopy, EntireAndDataOnlyCopies)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeProject(root, QStringLiteral("Smith"), QStringLiteral("Smith"));
    makeFile(root + QStringLiteral("/Smith/Public/index.html"));
    makeFile(root + QStringLiteral("/Smith/Smith.qk_data/Media/Smith.jpg"));
    ProjectListEntry entry;
    entry.relativePath = QStringLiteral("Smith/Smith.qk_proj");
    ASSERT_EQ(ProjectOps::CopyProject(root, entry, root, QStringLiteral("Smith2"), true, nullptr, nullptr),
              ProjectOps::CopyResult::Ok);
    EXPECT_EQ(filesUnder(root + QStringLiteral("/Smith2")),
              (QStringList{QStringLiteral("Public/index.html"), QStringLiteral("Smith2.qk_data/Media/Smith.jpg"),
                           QStringLiteral("Smith2.qk_data/Smith2.ged"), QStringLiteral("Smith2.qk_proj")}));
    ASSERT_EQ(ProjectOps::CopyProject(root, entry, root + QStringLiteral("/elsewhere"), QStringLiteral("Lean"), false,
                                      nullptr, nullptr),
              ProjectOps::CopyResult::Ok);
    EXPECT_EQ(filesUnder(root + QStringLiteral("/elsewhere/Lean")),
              (QStringList{QStringLiteral("Lean.qk_data/Lean.ged"), QStringLiteral("Lean.qk_data/Media/Smith.jpg"),
                           QStringLiteral("Lean.qk_proj")}));
    // The destination exists: nothing is overwritten.
    EXPECT_EQ(ProjectOps::CopyProject(root, entry, root, QStringLiteral("Smith2"), true, nullptr, nullptr),
              ProjectOps::CopyResult::Error);
}

// ---------------------------------------------------------------------------
// The window, with the application running.

class ProjectWindow : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_app->GetAppFolder(58, m_projects, false);
        ASSERT_FALSE(m_projects.isEmpty());
    }
    QString m_projects;
};

// Catches a start-up that opens something else than the Project Window when
// nothing is open, and a list that starts with a selection.
TEST_F(ProjectWindow, StartWithoutProject_ShowsTheWindowWithNothingSelected)
{
    int shown = 0;
    bool startup = false;
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
            ++shown;
            startup = window->IsAtStartup();
            EXPECT_EQ(window->objectName(), QStringLiteral("638"));
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Window"));
            EXPECT_GE(window->ProjectList()->Tree()->ShownRowCount(), 1);   // the sample project
            EXPECT_EQ(window->SelectedEntry(), nullptr);
            EXPECT_FALSE(window->OpenButton()->isEnabled());
            EXPECT_EQ(window->CurrentLabel()->text(), QStringLiteral("Current Project: None"));
        }
        return int(QDialog::Rejected);
    });
    Start();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(startup);
    EXPECT_TRUE(m_app->GetDocPathName().isEmpty());
    EXPECT_TRUE(m_app->IsProjectMode());
}

// Catches sorting, default marking and the open road of the list itself.
TEST_F(ProjectWindow, ListSortsMarksDefaultAndOpens)
{
    Start();
    makeProject(m_projects, QStringLiteral("Alpha"), QStringLiteral("Alpha"));
    makeProject(m_projects, QStringLiteral("Beta"), QStringLiteral("Beta"));
    makeProject(m_projects, QStringLiteral("Gamma"), QStringLiteral("Gamma"), false);
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[name, age] : {std::pair{"Alpha", 300}, std::pair{"Beta", 10}}) {
        QFile f(m_projects + QStringLiteral("/%1/%1.qk_data/%1.ged").arg(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime);
    }
    CProjectDlg window(m_app.get(), nullptr);
    CTreeBox *tree = window.ProjectList()->Tree();
    auto order = [&] {
        QStringList names;
        for (int i = 0; i < tree->ShownRowCount(); ++i)
            names << window.EntryOf(tree->GetItemAtRow(i))->Name();
        names.removeAll(QString::fromLatin1(kSampleProjectName));
        return names;
    };
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    window.SortBy(1, false);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    window.SortBy(1, true);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));

    // Default: only a project whose GEDCOM file exists; again on the default clears it.
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Gamma")));
    window.RunCommand(CProjectDlg::kSetDefault);
    EXPECT_TRUE(Prefs::defaultFile.isEmpty());
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Beta")));
    EXPECT_TRUE(window.OpenButton()->isEnabled());
    window.RunCommand(CProjectDlg::kSetDefault);
    EXPECT_TRUE(Prefs::defaultFile.endsWith(QStringLiteral("Beta/Beta.qk_data/Beta.ged")));
    EXPECT_TRUE(window.SelectedEntry()->isDefault);
    std::unique_ptr<QMenu> menu = window.BuildRowMenu();
    EXPECT_TRUE(menu->actions().first()->isChecked());
    window.RunCommand(CProjectDlg::kSetDefault);
    EXPECT_TRUE(Prefs::defaultFile.isEmpty());

    // Selection-bound tasks are greyed without a selection.
    window.RefreshProjectList();
    EXPECT_FALSE(window.OpenButton()->isEnabled());
    menu = window.BuildTasksMenu();
    for (QAction *a : menu->actions())
        if (a->data().toInt() == CProjectDlg::kCopy || a->data().toInt() == CProjectDlg::kSetDefault)
            EXPECT_FALSE(a->isEnabled());

    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Alpha")));
    window.OpenProject();
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("Alpha/Alpha.qk_data/Alpha.ged")));
    window.UpdateControls();
    EXPECT_EQ(window.CurrentLabel()->text(), QStringLiteral("Current Project: Alpha"));
}

// Catches the housekeeping tasks skipping their "close first" question or
// their dialogs' checks.
TEST_F(ProjectWindow, CopyRenameDeleteThroughTheirDialogs)
{
    Start();
    makeProject(m_projects, QStringLiteral("Smith"), QStringLiteral("Smith"));
    makeFile(m_projects + QStringLiteral("/Smith/Public/note.txt"));
    QDir().mkpath(m_projects + QStringLiteral("/Jones"));
    CProjectDlg window(m_app.get(), nullptr);

    // A stand-alone file is open: copying asks to close it; declining does nothing more.
    const QString standalone = CopyFixture(QStringLiteral("standalone.ged"));
    Script().Push(kIdOk);   // the stand-alone notice, if shown
    m_app->OpenDocumentFile(standalone);
    ASSERT_FALSE(m_app->IsProjectMode());
    const int before = Script().Count();
    Script().Push(kIdCancel);
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Smith")));
    window.RunCommand(CProjectDlg::kCopy);
    ASSERT_EQ(Script().Count(), before + 1);
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("Before you can perform this task")));
    EXPECT_EQ(m_app->GetDocPathName(), standalone);
    m_app->CloseProject(true, true);

    // Copy: the same name in the projects folder is refused, a new one made.
    QStringList copyMessages;
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *copy = dynamic_cast<CProjectCopyDlg *>(&dialog)) {
            EXPECT_EQ(copy->NameEdit()->text(), QStringLiteral("Smith"));
            const int n = Script().Count();
            copy->accept();
            EXPECT_EQ(copy->result(), int(QDialog::Rejected));
            if (Script().Count() > n)
                copyMessages << Script().Texts().last();
            copy->NameEdit()->setText(QStringLiteral("  Smith2.. "));
            copy->accept();
            return copy->result();
        }
        if (auto *name = dynamic_cast<CProjectPropertiesDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Jones"));
            name->accept();
            return name->result();
        }
        if (auto *del = dynamic_cast<CProjectDeleteDlg *>(&dialog)) {
            EXPECT_EQ(del->ConfirmBox()->text(), QStringLiteral("I want all 3 files listed above to be deleted"));
            EXPECT_FALSE(del->DeleteButton()->isEnabled());
            del->ConfirmBox()->setChecked(true);
            EXPECT_TRUE(del->DeleteButton()->isEnabled());
            del->DeleteButton()->click();
            return del->result();
        }
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Smith")));
    window.RunCommand(CProjectDlg::kCopy);
    ASSERT_EQ(copyMessages.size(), 1);
    EXPECT_EQ(copyMessages[0], QStringLiteral("Please modify the copy name to make it unique in the location, or "
                                              "choose a different location"));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Copy completed"));
    EXPECT_TRUE(QFileInfo(m_projects + QStringLiteral("/Smith2/Smith2.qk_data/Smith2.ged")).isFile());
    EXPECT_TRUE(QFileInfo(m_projects + QStringLiteral("/Smith2/Public/note.txt")).isFile());
    EXPECT_TRUE(window.SelectProjectByName(QStringLiteral("Smith2")));

    // Rename Smith to Jones while a folder Jones exists: string 107 with that path.
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Smith")));
    window.RunCommand(CProjectDlg::kRename);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Cannot rename.  The name \"%1\" is already in use.")
                                           .arg(QDir::toNativeSeparators(m_projects + QStringLiteral("/Jones"))));
    EXPECT_TRUE(QFileInfo::exists(m_projects + QStringLiteral("/Smith/Smith.qk_proj")));

    // Delete Smith2 (3 files): the folder goes.
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Smith2")));
    window.RunCommand(CProjectDlg::kDelete);
    EXPECT_FALSE(QFileInfo::exists(m_projects + QStringLiteral("/Smith2")));
    EXPECT_FALSE(window.SelectProjectByName(QStringLiteral("Smith2")));
}

// Catches a folder deleted for good without a word when the desktop has no
// trash to take it: the user is asked first, No keeps every file.
TEST_F(ProjectWindow, DeleteWithoutTrash_AsksBeforeDeletingForGood)
{
    Start();
    makeProject(m_projects, QStringLiteral("Ash"), QStringLiteral("Ash"));
    struct TrashReset
    {
        ~TrashReset() { ProjectOps::SetTrashFunction(nullptr); }
    } reset;
    ProjectOps::SetTrashFunction([](const QString &) { return false; });
    CProjectDlg window(m_app.get(), nullptr);
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *del = dynamic_cast<CProjectDeleteDlg *>(&dialog)) {
            del->ConfirmBox()->setChecked(true);
            del->DeleteButton()->click();
            return del->result();
        }
        return int(QDialog::Rejected);
    });
    const QString folder = m_projects + QStringLiteral("/Ash");
    const QString question = QString::fromLatin1(ProjectOps::kDeleteNoTrashQuestion).arg(QDir::toNativeSeparators(folder));
    for (const int answer : {int(kIdNo), int(kIdYes)}) {
        SCOPED_TRACE(answer);
        const int asked = Script().Count();
        Script().Push(answer);
        ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Ash")));
        window.RunCommand(CProjectDlg::kDelete);
        ASSERT_EQ(Script().Count(), asked + 1);
        EXPECT_EQ(Script().Texts().last(), question);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/Ash.qk_proj")), answer == kIdNo);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(window.SelectProjectByName(QStringLiteral("Ash")));
}

// Catches a project folder "moved to the trash" into folders of the working
// directory: when the desktop's trash cannot be made (here its place is taken
// by a file), the toolkit falls back to "files" and "info" folders wherever
// the program was started and reports success. The folder stays where it was
// and the user is asked, as without a trash.
TEST_F(ProjectWindow, DeleteWhenTheTrashCannotBeMade_KeepsTheFolderAndAsks)
{
    Start();
    makeProject(m_projects, QStringLiteral("Elm"), QStringLiteral("Elm"));
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(dataHome.isEmpty());
    UtCreateFolderPath(dataHome);
    QFile blocker(dataHome + QStringLiteral("/Trash"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString started = Home() + QStringLiteral("/started-here");
    UtCreateFolderPath(started);
    const QString cwd = QDir::currentPath();
    struct Restore
    {
        QString cwd;
        ~Restore() { QDir::setCurrent(cwd); }
    } restore{cwd};
    ASSERT_TRUE(QDir::setCurrent(started));

    CProjectDlg window(m_app.get(), nullptr);
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *del = dynamic_cast<CProjectDeleteDlg *>(&dialog)) {
            del->ConfirmBox()->setChecked(true);
            del->DeleteButton()->click();
            return del->result();
        }
        return int(QDialog::Rejected);
    });
    const QString folder = m_projects + QStringLiteral("/Elm");
    const int asked = Script().Count();
    Script().Push(kIdNo);
    ASSERT_TRUE(window.SelectProjectByName(QStringLiteral("Elm")));
    window.RunCommand(CProjectDlg::kDelete);
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_EQ(Script().Texts().last(),
              QString::fromLatin1(ProjectOps::kDeleteNoTrashQuestion).arg(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Elm.qk_proj")));
    EXPECT_TRUE(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    EXPECT_TRUE(window.SelectProjectByName(QStringLiteral("Elm")));
}

// The acceptance road: an empty start shows the Project Window; "New
// Project..." imports another program's GEDCOM file with repairs; the new
// project has its folders, its reports in "Log Files", and is open.
TEST_F(ProjectWindow, NewProjectFromForeignGedcom_EndToEnd)
{
    const QString gedcom = CopyFixture(QStringLiteral("import/Smith.ged"));
    CopyFixture(QStringLiteral("import/photos"));
    QString proposed;
    QStringList pagesSeen;
    int windowResult = -1;
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
            if (!window->IsAtStartup())
                return int(QDialog::Rejected);
            // A folder Smith is there already: the wizard proposes Smith (2).
            QDir().mkpath(window->ProjectsFolder() + QStringLiteral("/Smith"));
            window->show();
            window->findChild<QPushButton *>(QStringLiteral("1702"))->click();
            windowResult = window->result();
            return window->result();
        }
        if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
            wizard->show();
            pagesSeen << QString::number(wizard->currentId());
            auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
            // Next without a file name: refused with the message.
            wizard->findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
            wizard->next();
            EXPECT_EQ(wizard->currentId(), int(CNewProjectDlg::PageImport));
            EXPECT_EQ(Script().Texts().last(), QStringLiteral("Missing GEDCOM file name"));
            import->PathEdit()->setText(QDir::toNativeSeparators(gedcom));
            wizard->next();
            pagesSeen << QString::number(wizard->currentId());
            auto *loc = static_cast<CProjPageLoc *>(wizard->page(CNewProjectDlg::PageLoc));
            proposed = loc->NameEdit()->text();
            EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }
        return int(QDialog::Rejected);
    });
    Start();
    EXPECT_EQ(pagesSeen, (QStringList{QStringLiteral("640"), QStringLiteral("642")}));
    EXPECT_EQ(proposed, QStringLiteral("Smith (2)"));
    EXPECT_EQ(windowResult, int(QDialog::Accepted));

    const QString folder = m_projects + QStringLiteral("/Smith (2)");
    const QString data = folder + QStringLiteral("/Smith (2).qk_data");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Smith (2).qk_proj")).isFile());
    EXPECT_EQ(UtGetProfileInt(nullptr, folder + QStringLiteral("/Smith (2).qk_proj"), QStringLiteral("Lindorel"),
                              QStringLiteral("Version"), 0),
              7);
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Smith (2).ged")).isFile());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media")).isDir());
    // The linked picture was copied in (the copy box is on by default) and its link follows.
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/john.jpg")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Public")).isDir());
    const QStringList logs = QDir(data + QStringLiteral("/Log Files")).entryList(QDir::Files);
    bool loadReport = false;
    for (const QString &log : logs)
        loadReport |= log.endsWith(QStringLiteral(" Exception report for GEDCOM import on project creation.txt"));
    EXPECT_TRUE(loadReport) << logs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Script().Texts().last().endsWith(
        QStringLiteral(" during the GEDCOM import.  For details see 'Log Files' on the Window menu.")))
        << Script().Texts().last().toStdString();

    // The project is open, with the imported people; the import file is untouched.
    EXPECT_EQ(m_app->GetDocPathName(), data + QStringLiteral("/Smith (2).ged"));
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 4);
    EXPECT_NE(GetStoredRootIndividual(), nullptr);
    EXPECT_FALSE(GetFileIdText().isEmpty());
    EXPECT_TRUE(Prefs::defaultFile.endsWith(QStringLiteral("Smith (2).qk_data/Smith (2).ged")));
    EXPECT_TRUE(QFileInfo(gedcom).isFile());
    QString link;
    CDataNode *media = CDataNode::GetRecordRoot(7)->GetFirstChild();
    ASSERT_NE(media, nullptr);
    ASSERT_NE(media->FindChild(3060), nullptr);
    media->FindChild(3060)->GetDisplayText(link, 0);
    EXPECT_EQ(link, QStringLiteral("Media/john.jpg"));
    if (CObjRec::autogenKeywords)
        EXPECT_GE(static_cast<CObjRec *>(media)->GetKeywordCount(), 1);
}

// Catches an empty project that loses its starting person's details.
TEST_F(ProjectWindow, EmptyProjectWithStartingPerson)
{
    Start();
    CProjectDlg window(m_app.get(), nullptr);
    NewProjectSettings s;
    s.importMode = 0;
    s.personName = QStringLiteral("Ann /Lee/");
    s.sex = 2;   // unknown: no SEX field
    s.name = QStringLiteral("Lee");
    s.location = m_projects;
    s.folderPath = m_projects + QStringLiteral("/Lee");
    s.makeDefault = false;
    ASSERT_TRUE(CreateNewProject(m_app.get(), s, &window));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
    CRecordNode *root = GetStoredRootIndividual();
    ASSERT_NE(root, nullptr);
    bool hasSex = false;
    for (CDataNode *c = root->GetFirstChild(); c; c = c->GetNextSibling())
        hasSex |= c->GetTypeId() == 3112;
    EXPECT_FALSE(hasSex);
    EXPECT_TRUE(QFileInfo(m_projects + QStringLiteral("/Lee/Lee.qk_data/Lee.ged")).isFile());
    EXPECT_EQ(m_app->GetDocPathName(), m_projects + QStringLiteral("/Lee/Lee.qk_data/Lee.ged"));
    EXPECT_TRUE(Prefs::defaultFile.isEmpty());
}

// Catches the wizard's name page accepting names it must refuse.
TEST_F(ProjectWindow, WizardNamePageChecks)
{
    Start();
    QDir().mkpath(m_projects + QStringLiteral("/Taken"));
    CNewProjectDlg wizard(m_projects, nullptr);
    wizard.show();
    auto *root = static_cast<CProjPageRoot *>(wizard.page(CNewProjectDlg::PageRoot));
    wizard.next();   // mode 0: the starting person
    ASSERT_EQ(wizard.currentId(), int(CNewProjectDlg::PageRoot));
    wizard.next();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Enter the name of the starting person"));
    root->PersonEdit()->setText(QStringLiteral("Ann"));
    wizard.next();
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Select the sex of the starting person.  If you don't know it, select 'Unknown'."));
    root->SexCombo()->setCurrentIndex(2);
    wizard.next();
    ASSERT_EQ(wizard.currentId(), int(CNewProjectDlg::PageLoc));
    auto *loc = static_cast<CProjPageLoc *>(wizard.page(CNewProjectDlg::PageLoc));
    EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
    const int before = Script().Count();
    loc->NameEdit()->setText(QStringLiteral(" . . "));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(Script().Count(), before);   // no message, still open
    EXPECT_TRUE(wizard.isVisible());
    loc->NameEdit()->setText(QStringLiteral(".Smith"));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Project Name may not begin with a ."));
    loc->NameEdit()->setText(QStringLiteral("Taken"));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Cannot create project folder.  There is already a folder with "
                                                      "this name in the specified location."));
    loc->NameEdit()->setText(QStringLiteral("Fresh"));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard.result(), int(QDialog::Accepted));
    EXPECT_EQ(wizard.Settings().folderPath, m_projects + QStringLiteral("/Fresh"));
    EXPECT_EQ(wizard.Settings().sex, 2);
}

// Catches opening a file changing the user's default project, and "Exit
// Application" at start-up leaving the program running.
TEST_F(ProjectWindow, DefaultProjectStaysAndExitEnds)
{
    bool exitChosen = false;
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *window = dynamic_cast<CProjectDlg *>(&dialog); window && window->IsAtStartup()) {
            window->ExitApplication();
            exitChosen = window->result() == CProjectDlg::kResultExit;
            return window->result();
        }
        return int(QDialog::Rejected);
    });
    Start();
    EXPECT_TRUE(exitChosen);
    EXPECT_TRUE(m_app->IsClosing());
    SpinIdle();
    EXPECT_FALSE(m_app->GetMainFrame()->isVisible());
    StopApp();

    UtRegResetStore();
    makeProject(m_projects, QStringLiteral("Alpha"), QStringLiteral("Alpha"));
    makeProject(m_projects, QStringLiteral("Beta"), QStringLiteral("Beta"));
    Prefs::defaultFile = m_projects + QStringLiteral("/Beta/Beta.qk_data/Beta.ged");
    CPrefs::Save();
    ASSERT_TRUE(StartApp());   // the default project opens
    EXPECT_EQ(m_app->GetDocPathName(), m_projects + QStringLiteral("/Beta/Beta.qk_data/Beta.ged"));
    m_app->OpenDocumentFile(m_projects + QStringLiteral("/Alpha/Alpha.qk_proj"));
    EXPECT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("Alpha.ged")));
    EXPECT_EQ(Prefs::defaultFile, m_projects + QStringLiteral("/Beta/Beta.qk_data/Beta.ged"));
}

// Catches an auto-save period of 0 accepted while enabled, and a link that
// does not follow the stored options.
TEST_F(ProjectWindow, AutosaveOptionsUpdateTheLink)
{
    Start();
    CProjectDlg window(m_app.get(), nullptr);
    CProjectModalDriver user([&](QDialog &dialog) {
        auto *options = dynamic_cast<CProjAutosaveDlg *>(&dialog);
        if (!options)
            return int(QDialog::Rejected);
        options->EnableBox()->setChecked(true);
        options->MinutesEdit()->setText(QStringLiteral("0"));
        options->accept();
        EXPECT_EQ(Script().Texts().last(),
                  QStringLiteral("If Autosave is enabled, the Autosave Period must be greater than 0."));
        EXPECT_EQ(options->result(), int(QDialog::Rejected));
        options->MinutesEdit()->setText(QStringLiteral("1"));
        options->accept();
        return options->result();
    });
    window.RunCommand(CProjectDlg::kAutosave);
    EXPECT_TRUE(Prefs::enableAutosave);
    EXPECT_EQ(Prefs::autosaveMins, 1);
    EXPECT_EQ(window.AutosaveLink()->Text(), QStringLiteral("Autosave: Every minute"));
}
