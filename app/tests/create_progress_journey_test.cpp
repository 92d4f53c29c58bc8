// A new project made from another program's GEDCOM file whose notes continue
// mid-word: the word-split question comes while the file loads, and once it is
// answered the "Creating new project" window must still be shown with a
// Cancel that works, which abandons the new project and opens the previous
// one again.

#include "appfixture.h"
#include "app/tests/cancelpresser.h"

#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/ui/progressdlg.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectwnd.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/wordsplitdlg.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Another program's file: many people, each with a note continued mid-word,
// so the load asks the word-split question and the steps after it have work.
QByteArray WrappedGedcom(int people)
{
    QByteArray out = "0 HEAD\r\n1 SOUR OTHERPROGRAM\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
                     "1 CHAR UTF-8\r\n";
    for (int i = 1; i <= people; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "0 @I" + n + "@ INDI\r\n1 NAME Person" + n + " /Wrapped/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n"
               "1 NOTE She bred the\r\n2 CONC horses of the valley " + n + "\r\n";
    }
    return out + "0 TRLR\r\n";
}

// The shown "Creating new project" window, if any.
CUtProgressDlg *ShownCreateWindow()
{
    for (QWidget *w : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<CUtProgressDlg *>(w);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Creating new project"))
            return dialog;
    }
    return nullptr;
}

} // namespace

class CreateProgress : public AppTest
{
};

// Catches the task's window hidden or closed by the load's question (or by the
// load's end after it), which leaves the rest of the project's creation with
// no Cancel, and a Cancel after the question that keeps the new project.
TEST_F(CreateProgress, AfterTheWordSplitQuestion_TheWindowStaysAndCancelRestoresThePreviousProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString file = Home() + QStringLiteral("/files/Wrapped.ged");
    AppTestWriteFile(file, WrappedGedcom(4000));
    const QString previous = m_app->GetDocPathName();
    const QString previousTitle = m_app->GetDocument()->GetTitle();
    const int people = CDataNode::GetRecordCount(0);
    ASSERT_GT(people, 0);
    const QString projects = Home() + QStringLiteral("/projects");
    ASSERT_TRUE(UtCreateFolderPath(projects));
    const QStringList projectsBefore = FolderListing(projects);

    NewProjectSettings s;
    s.importMode = 1;
    s.importPath = file;
    s.name = QStringLiteral("Wrapped");
    s.location = projects;
    s.folderPath = projects + QStringLiteral("/Wrapped");
    CProjectDlg window(m_app.get(), nullptr);
    window.show();

    int asked = 0;
    bool shownWhenAsked = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *question = qobject_cast<CWordSplitDlg *>(dialog);
        if (!question || !question->Initialise())
            return int(QDialog::Rejected);
        ++asked;
        shownWhenAsked = ShownCreateWindow() != nullptr;
        // Asked over the task's window, so that its end brings that window up again.
        EXPECT_EQ(question->parentWidget(), ShownCreateWindow());
        question->findChild<QRadioButton *>(QString::number(CWordSplitDlg::kTwoWordsId))->click();
        question->accept();
        return question->result();
    });
    // After the question: the window is looked at each time events are
    // served; its Cancel is pressed once a later step shows in it.
    QStringList stepsAfter;
    bool missing = false;
    bool pressed = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (asked == 0 || pressed)
            return;
        CUtProgressDlg *shown = ShownCreateWindow();
        if (!shown) {
            missing = true;
            return;
        }
        const QString step = shown->CountText();
        if (!stepsAfter.contains(step))
            stepsAfter << step;
        if (step == QStringLiteral("Validating the imported data...") ||
            step == QStringLiteral("Saving the project...")) {
            shown->findChild<QPushButton *>(QStringLiteral("2"))->click();
            pressed = true;
        }
    });
    watch.start();
    const bool created = CreateNewProject(m_app.get(), s, &window);
    watch.stop();
    TestModal().OnDialog({});
    window.hide();

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_FALSE(missing) << "steps shown after the question: " << stepsAfter.join(u'|').toStdString();
    ASSERT_TRUE(pressed) << "steps shown after the question: " << stepsAfter.join(u'|').toStdString();
    EXPECT_FALSE(created);
    EXPECT_EQ(ShownCreateWindow(), nullptr);
    Settle();
    EXPECT_EQ(FolderListing(projects), projectsBefore);
    EXPECT_EQ(m_app->GetDocPathName(), previous);
    EXPECT_EQ(m_app->GetDocument()->GetTitle(), previousTitle);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
}

// The word-split question offers Cancel: it stops the import as the task's
// Cancel does (no project folder, the default project kept, the previous
// project open again). It had OK only, and Escape went on with the import.
// A Cancel pressed before the question comes stops the import without it.
TEST_F(CreateProgress, WordSplitQuestionCancel_StopsTheImport)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString file = Home() + QStringLiteral("/files/Wrapped.ged");
    AppTestWriteFile(file, WrappedGedcom(400));
    const QString previous = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const QString projects = Home() + QStringLiteral("/projects");
    ASSERT_TRUE(UtCreateFolderPath(projects));
    const QStringList projectsBefore = FolderListing(projects);
    Prefs::defaultFile = previous;

    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "Cancel pressed before the question" : "Cancel of the question");
        NewProjectSettings s;
        s.importMode = 1;
        s.importPath = file;
        s.name = QStringLiteral("Wrapped");
        s.location = projects;
        s.folderPath = projects + QStringLiteral("/Wrapped");
        s.makeDefault = true;
        CProjectDlg window(m_app.get(), nullptr);
        window.show();
        int asked = 0;
        TestModal().OnDialog([&](QDialog *dialog) {
            auto *question = qobject_cast<CWordSplitDlg *>(dialog);
            if (!question || !question->Initialise())
                return int(QDialog::Rejected);
            ++asked;
            auto *cancel = question->findChild<QPushButton *>(QStringLiteral("2"));
            EXPECT_NE(cancel, nullptr) << "the question has no Cancel";
            if (!cancel)
                return int(QDialog::Rejected);
            cancel->click();
            return question->result();
        });
        // The early Cancel: pressed in the task's window as soon as it shows.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (CUtProgressDlg *shown = ShownCreateWindow(); shown && early && !shown->IsCancelled())
                shown->findChild<QPushButton *>(QStringLiteral("2"))->click();
        });
        watch.start();
        const bool created = CreateNewProject(m_app.get(), s, &window);
        watch.stop();
        TestModal().OnDialog({});
        window.hide();
        EXPECT_FALSE(created);
        EXPECT_EQ(asked, early ? 0 : 1);
        Settle();
        EXPECT_EQ(FolderListing(projects), projectsBefore);
        EXPECT_EQ(Prefs::defaultFile, previous);
        EXPECT_EQ(m_app->GetDocPathName(), previous);
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    }
}
