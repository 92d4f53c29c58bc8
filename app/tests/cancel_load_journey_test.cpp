// An impatient user: Cancel pressed while a file loads (in each of its steps)
// or while a new project is made from a GEDCOM file (in each of its steps)
// must take the program back to the project that was open, unchanged, and
// leave nothing of the new project on disk; when a failed load leaves no data
// open, the tool bar offers no data command and Save offers nothing.

#include "appfixture.h"
#include "app/tests/cancelpresser.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/ui/progressdlg.h"
#include "model/tree/datanode.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectwnd.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QWizard>
#include <QTimer>

#include <functional>

namespace {

// A file of another program with families and coordinates under the places,
// so that every step of a load (reading, linking, the checks, the places
// made from coordinates) has work: couples of individuals, each couple a
// family with one child of the next couple's.
QByteArray CouplesGedcom(int couples)
{
    QByteArray out = "0 HEAD\r\n1 SOUR OTHERPROGRAM\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
                     "1 CHAR UTF-8\r\n";
    out.reserve(qsizetype(couples) * 400);
    for (int c = 1; c <= couples; ++c) {
        const QByteArray n = QByteArray::number(c);
        for (int partner = 0; partner < 2; ++partner) {
            const QByteArray id = QByteArray::number(2 * c - 1 + partner);
            out += "0 @I" + id + "@ INDI\r\n1 NAME Person" + id + " /Couple" + n + "/\r\n1 SEX " +
                   (partner == 0 ? "M" : "F") + "\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Town " + n +
                   "\r\n3 MAP\r\n4 LATI N51." + n + "\r\n4 LONG W1." + n + "\r\n1 FAMS @F" + n + "@\r\n";
            if (c > 1 && partner == 0)
                out += "1 FAMC @F" + QByteArray::number(c - 1) + "@\r\n";
        }
        out += "0 @F" + n + "@ FAM\r\n1 HUSB @I" + QByteArray::number(2 * c - 1) + "@\r\n1 WIFE @I" +
               QByteArray::number(2 * c) + "@\r\n";
        if (c < couples)
            out += "1 CHIL @I" + QByteArray::number(2 * c + 1) + "@\r\n";
    }
    return out + "0 TRLR\r\n";
}

// The tool-bar commands that need data (each also a menu's or a drop-down's).
const int kDataButtons[] = {CommandId::ChartsDropDown, CommandId::PublishDropDown, CommandId::ViewQueryWindow,
                            CommandId::ViewMapWindow};

} // namespace

class CancelLoad : public AppTest
{
protected:
    struct Before
    {
        QString path;
        QString title;
        QString windowTitle;
        int people = 0;
        int families = 0;
    };

    Before Remember()
    {
        Before b;
        b.path = m_app->GetDocPathName();
        b.title = m_app->GetDocument()->GetTitle();
        b.windowTitle = m_app->GetMainFrame()->windowTitle();
        b.people = CDataNode::GetRecordCount(0);
        b.families = CDataNode::GetRecordCount(1);
        return b;
    }

    // The project that was open is open again, unchanged, with its menus and
    // tool bar as an open project has them.
    void ExpectStillOpen(const Before &b)
    {
        Settle();
        CMainFrame *frame = m_app->GetMainFrame();
        EXPECT_FALSE(m_app->IsLoading());
        EXPECT_EQ(m_app->GetDocPathName(), b.path);
        EXPECT_TRUE(m_app->IsProjectMode());
        EXPECT_EQ(m_app->GetDocument()->GetTitle(), b.title);
        EXPECT_EQ(frame->windowTitle(), b.windowTitle);
        EXPECT_EQ(CDataNode::GetRecordCount(0), b.people);
        EXPECT_EQ(CDataNode::GetRecordCount(1), b.families);
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
        frame->Commands()->UpdateAll();
        EXPECT_TRUE(frame->Commands()->Action(CommandId::FileSave)->isEnabled());
        for (int id : kDataButtons)
            EXPECT_TRUE(frame->Commands()->Action(id)->isEnabled()) << id;
    }

    QString WriteBigFile(const QString &name, int couples)
    {
        const QString path = Home() + QStringLiteral("/files/") + name;
        AppTestWriteFile(path, CouplesGedcom(couples));
        return path;
    }
};

// Catches a load that goes on after Cancel (a step that never asks whether the
// user cancelled, or a Cancel pressed in the last steps that the load never
// hears), and one that stops but leaves the project that was open closed.
TEST_F(CancelLoad, CancelInEachStepOfALoad_KeepsTheOpenProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString big = WriteBigFile(QStringLiteral("Couples.ged"), 3000);
    const Before before = Remember();
    ASSERT_GT(before.people, 0);

    const QString steps[] = {QStringLiteral("Reading file..."), QStringLiteral("Linking records..."),
                             QStringLiteral("Checking records..."),
                             QStringLiteral("Placing the file's coordinates...")};
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        const int mark = Script().Count();
        CancelPresser presser(step);
        CUtDialogScript files({big});
        ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::FileOpen));
        presser.Stop();
        ASSERT_TRUE(presser.Pressed()) << "steps shown: " << presser.StepsSeen().join(u'|').toStdString();
        EXPECT_FALSE(m_app->GetLastOpenResult());
        EXPECT_TRUE(Script().Texts().mid(mark).contains(QString::fromLatin1(AppText::kLoadCancelled).arg(big)))
            << Script().Texts().mid(mark).join(u'|').toStdString();
        ExpectStillOpen(before);
        // Nothing of the file: no load report beside it.
        EXPECT_EQ(FolderListing(QFileInfo(big).absolutePath()), QStringList{QStringLiteral("Couples.ged")});
    }
}

// Catches a new project's import that cannot be stopped (no window with a
// Cancel, or a Cancel only heard while the file is read), one that stops but
// leaves the half-made project folder behind or the project that was open
// closed, and a main window that calls the import a standalone file.
TEST_F(CancelLoad, CancelInEachStepOfAProjectImport_LeavesNothingAndKeepsTheOpenProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString big = WriteBigFile(QStringLiteral("Couples.ged"), 3000);
    const Before before = Remember();
    const QString projects = Home() + QStringLiteral("/projects");
    ASSERT_TRUE(UtCreateFolderPath(projects));
    AppTestWriteFile(projects + QStringLiteral("/Other/readme.txt"), "another project's file\n");
    const QStringList projectsBefore = FolderListing(projects);

    // The first step the window shows (before the file is read), each step
    // of the load and of the making of the project after it.
    const QString steps[] = {QStringLiteral("Creating new project..."),
                             QStringLiteral("Reading file..."),
                             QStringLiteral("Checking records..."),
                             QStringLiteral("Validating the imported data..."),
                             QStringLiteral("Saving the project..."),
                             QStringLiteral("Processing Gedcom Extensions..."),
                             QStringLiteral("Checking for local media objects..."),
                             QStringLiteral("Copying multimedia files..."),
                             QStringLiteral("Checking date order of spouses, children and facts ...")};
    Prefs::lsImportSort = true;
    Prefs::lsGedcomExts = 0;
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        const int mark = Script().Count();
        NewProjectSettings s;
        s.importMode = 1;
        s.importPath = big;
        s.name = QStringLiteral("Couples");
        s.location = projects;
        s.folderPath = projects + QStringLiteral("/Couples");
        s.makeDefault = true;
        const QString defaultBefore = Prefs::defaultFile;
        CProjectDlg window(m_app.get(), nullptr);
        window.show();
        // The main window's title while the import runs.
        QStringList titles;
        QTimer titleWatch;
        titleWatch.setInterval(0);
        QObject::connect(&titleWatch, &QTimer::timeout,
                         [&] { titles << m_app->GetMainFrame()->windowTitle(); });
        titleWatch.start();
        CancelPresser presser(step);
        EXPECT_FALSE(CreateNewProject(m_app.get(), s, &window));
        presser.Stop();
        titleWatch.stop();
        ASSERT_TRUE(presser.Pressed()) << "steps shown: " << presser.StepsSeen().join(u'|').toStdString();
        window.hide();
        EXPECT_EQ(FolderListing(projects), projectsBefore);
        EXPECT_EQ(Prefs::defaultFile, defaultBefore);
        for (const QString &title : titles)
            EXPECT_FALSE(title.contains(QStringLiteral("Standalone GEDCOM File"))) << title.toStdString();
        // No message: the user asked for it.
        EXPECT_TRUE(Script().Texts().mid(mark).isEmpty()) << Script().Texts().mid(mark).join(u'|').toStdString();
        for (const QString &recent : m_app->GetRecentFiles())
            EXPECT_FALSE(recent.startsWith(s.folderPath)) << recent.toStdString();
        ExpectStillOpen(before);
    }
}

// File > Project Window > New Project...: "Make default" is ticked for a
// first project only (no default project yet, or its file gone); with a
// default project the box starts clear, and an import left as it is keeps
// the user's default project. It was ticked on every new project.
TEST_F(CancelLoad, NewProject_MakeDefaultIsTickedOnlyWithoutADefaultProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    CMainFrame *frame = m_app->GetMainFrame();
    const QString small = WriteBigFile(QStringLiteral("Couples.ged"), 5);
    const QString smith = m_app->GetDocPathName();
    const struct
    {
        const char *name;
        QString defaultFile;
        bool ticked;
    } cases[] = {{"WithDefault", smith, false},
                 {"DefaultGone", Home() + QStringLiteral("/gone/Gone.ged"), true},
                 {"NoDefault", QString(), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::defaultFile = c.defaultFile;
        const QString name = QString::fromLatin1(c.name);
        bool shown = false, ticked = false;
        CProjectModalDriver user([&](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                window->show();
                window->findChild<QPushButton *>(QStringLiteral("1702"))->click();
                return window->result();
            }
            if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
                wizard->show();
                auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
                wizard->findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
                import->PathEdit()->setText(small);
                wizard->next();
                auto *loc = dynamic_cast<CProjPageLoc *>(wizard->currentPage());
                shown = loc != nullptr;
                if (!loc)
                    return int(QDialog::Rejected);
                ticked = loc->DefaultBox()->isChecked();
                loc->NameEdit()->setText(name);
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
        frame->ExecuteCommand(CommandId::FileProjectWindow);
        Settle();
        ASSERT_TRUE(shown) << "the wizard's name page was not reached";
        EXPECT_EQ(ticked, c.ticked);
        ASSERT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("/") + name + QStringLiteral(".ged")))
            << m_app->GetDocPathName().toStdString();
        // The box left as it came: the new project is the default only when
        // there was none.
        EXPECT_EQ(Prefs::defaultFile, c.ticked ? m_app->GetDocPathName() : c.defaultFile);
    }
}

// Catches the state a failed load leaves (no data shown, every menu but File
// and Help disabled) with the tool bar's data buttons still enabled and
// Save offering to save an empty untitled file.
TEST_F(CancelLoad, FailedLoad_ToolBarFollowsTheMenusAndSaveOffersNothing)
{
    ASSERT_TRUE(StartAppOnSmith());
    CMainFrame *frame = m_app->GetMainFrame();
    const QString junk = Home() + QStringLiteral("/files/Junk.ged");
    AppTestWriteFile(junk, "this is not a family tree\n");
    CUtDialogScript files({junk});
    ASSERT_TRUE(ChooseCommand(frame, CommandId::FileOpen));
    ASSERT_FALSE(m_app->GetLastOpenResult());
    ASSERT_EQ(CDataNode::GetRecordCount(0), 0);
    frame->Commands()->UpdateAll();
    for (int id : kDataButtons) {
        QAction *action = frame->Commands()->Action(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_FALSE(action->toolTip().isEmpty()) << id;   // says why
    }
    EXPECT_FALSE(frame->Commands()->Action(CommandId::FileSave)->isEnabled());
    // Ctrl+S as the short-cut would run it: no save dialog, no file.
    const int mark = Script().Count();
    CUtDialogScript noName({});
    ChooseCommand(frame, CommandId::FileSave);
    EXPECT_TRUE(noName.Starts().isEmpty());
    EXPECT_TRUE(Script().Texts().mid(mark).isEmpty()) << Script().Texts().mid(mark).join(u'|').toStdString();
    // File > Open still works from there, and with data open the buttons are back.
    EXPECT_TRUE(frame->Commands()->Action(CommandId::FileOpen)->isEnabled());
}
