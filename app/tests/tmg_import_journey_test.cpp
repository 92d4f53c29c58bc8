// Journeys through Project Window > New Project... > "Import from other
// family tree file" with a TMG project (our own small tables): the TMG
// Import Options page, the Select Dataset dialog, the steps of the import,
// the completion message; the new project holds the people, families,
// facts, witnesses, sources and the exhibit, and its log folder the import
// log. Cancel in the data set dialog leaves no project behind.

#include "app/tests/importjourney.h"

#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "import/tmg/tests/tmgwriter_testutil.h"
#include "model/tree/datanode.h"
#include "prefs/ui/prefsdialogs.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"
#include "richtext/richtext.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

namespace {

class TmgImportJourney : public ImportJourney
{
protected:
    // The user: New Project, the other-program import of the file, the TMG
    // options page (seen in *pages), then the name page and Finish.
    void DriveWizard(const QString &file, const QString &name, QString *projectsFolder, QStringList *pages,
                     const QString &mediaFolder = QString())
    {
        WizardAnswers answers;
        answers.mediaFolder = mediaFolder;
        answers.afterNext = [pages](CNewProjectDlg &wizard) {
            pages->append(QString::number(wizard.currentId()));
            if (wizard.currentId() != int(CNewProjectDlg::PageTmg))
                return;
            // A picture of the page for a look at it (by hand, under a display).
            if (qEnvironmentVariableIsSet("TMG_SHOT_DIR"))
                wizard.grab().save(qEnvironmentVariable("TMG_SHOT_DIR") + QStringLiteral("/wizard-947.png"));
            // Attribute values: the memo's first paragraph.
            wizard.currentPage()->findChild<QComboBox *>(QStringLiteral("1704"))->setCurrentIndex(1);
            wizard.next();
            pages->append(QString::number(wizard.currentId()));
        };
        ImportJourney::DriveWizard(file, name, projectsFolder, nullptr, answers);
    }
    // The plain text of the one import log in the project's log folder
    // (empty, with a failure, when there is not exactly one).
    static QString ImportLogText(const QString &data)
    {
        QStringList logs;
        for (QDirIterator it(data + QStringLiteral("/Log Files"), {QStringLiteral("*Import Log.kwt")}); it.hasNext();)
            logs << it.next();
        EXPECT_EQ(logs.size(), 1);
        CRichText log;
        if (logs.size() != 1 || !log.LoadKwtFile(logs.first())) {
            ADD_FAILURE() << "no import log in " << data.toStdString();
            return QString();
        }
        return log.GetPlainText();
    }
};

TEST_F(TmgImportJourney, TmgProjectBecomesAnOpenProjectWithItsLog)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString pjc = TmgTest::WriteSmallProject(Home() + QStringLiteral("/tmg"), true);
    ASSERT_FALSE(pjc.isEmpty());
    QString projects;
    QStringList pages;
    DriveWizard(pjc, QStringLiteral("Penrose"), &projects, &pages);
    CUtDialogScript datasets({QStringLiteral("Penrose line")});
    // The progress window's steps as the user sees them.
    ProgressSteps progress;
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    progress.Stop();
    const QStringList &steps = progress.Titles();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("947"), QStringLiteral("642")}));
    EXPECT_EQ(datasets.Starts(), QStringList{QStringLiteral("913")});
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 3 of 13: Importing Individual records")))
        << steps.join(u'|').toStdString();
    const QString messages = Script().Texts().mid(mark).join(u'|');
    EXPECT_TRUE(messages.contains(QStringLiteral("TMG Import: Post-import Checks"))) << messages.toStdString();

    const QString data = projects + QStringLiteral("/Penrose/Penrose.qk_data");
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1);
    const QString ged = QString::fromUtf8(TestFiles::ReadBytes(data + QStringLiteral("/Penrose.ged")))
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Ivy /Penrose/"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT\n2 DATE 12 APR 1905\n2 PLAC Truro, Cornwall")));
    EXPECT_TRUE(ged.contains(QStringLiteral("ROLE Witness")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Truro parish registers")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 PAGE folio 7")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/Image001.jpg")));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/Image001.jpg")).isFile());
    // The log reads as rich text: its markup is not in the text, the
    // sentences are.
    const QString text = ImportLogText(data);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Import from TMG, "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<fs="))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<row>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Default Sentences"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[W] held the baby[D]"))) << text.toStdString();
    if (qEnvironmentVariableIsSet("TMG_SHOT_DIR"))
    {
        QFile out(qEnvironmentVariable("TMG_SHOT_DIR") + QStringLiteral("/log.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
}

TEST_F(TmgImportJourney, CancelInTheDatasetDialogLeavesNoProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString before = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const QString pjc = TmgTest::WriteSmallProject(Home() + QStringLiteral("/tmg2"), true);
    QString projects;
    QStringList pages;
    DriveWizard(pjc, QStringLiteral("Never"), &projects, &pages);
    CUtDialogScript datasets;   // no answer: Cancel
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    EXPECT_EQ(datasets.Starts(), QStringList{QStringLiteral("913")});
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/Never")));
    Settle();
    EXPECT_EQ(m_app->GetDocPathName(), before);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
}

} // namespace

// Exhibits naming their pictures by paths of the Windows machine the project
// came from: x.jpg lies beside the project, y.jpg in the folder typed on the
// wizard's import page; both come into the new project's Media folder, and
// the import log names the picture found nowhere.
TEST_F(TmgImportJourney, WindowsExhibitPathsFoundBesideTheProjectAndInTheTypedFolder)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString folder = Home() + QStringLiteral("/tmg-windows");
    const QString pjc = TmgTest::WriteSmallProject(folder);
    ASSERT_FALSE(pjc.isEmpty());
    const QString pictures = Home() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(TmgTest::WriteText(folder + QStringLiteral("/x.jpg"), TmgTest::Jpeg()));
    ASSERT_TRUE(TmgTest::WriteText(pictures + QStringLiteral("/y.jpg"), TmgTest::Jpeg()));
    ASSERT_TRUE(TmgTest::Write(folder, QStringLiteral("Penrose_"), QStringLiteral("I"),
                               {{{"Xname", "Portrait"}, {"Ifilename", "C:\\Photos\\x.jpg"}, {"Id_person", 3}},
                                {{"Xname", "Wedding"}, {"Ifilename", "\\\\server\\share\\y.jpg"}, {"Id_person", 3}},
                                {{"Xname", "Lost"}, {"Ifilename", "C:\\Photos\\z.jpg"}, {"Id_person", 3}}}));
    QString projects;
    QStringList pages;
    DriveWizard(pjc, QStringLiteral("Carver"), &projects, &pages, pictures);
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    ASSERT_TRUE(m_app->IsProjectMode());
    const QString data = projects + QStringLiteral("/Carver/Carver.qk_data");
    for (const char *file : {"x.jpg", "y.jpg"})
        EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/") + QLatin1String(file)).isFile()) << file;
    const QString ged = QString::fromUtf8(TestFiles::ReadBytes(data + QStringLiteral("/Carver.ged")));
    EXPECT_TRUE(ged.contains(QStringLiteral("FILE Media/x.jpg"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("FILE Media/y.jpg")));
    const QString text = ImportLogText(data);
    EXPECT_TRUE(text.contains(QStringLiteral("z.jpg"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("x.jpg"))) << text.toStdString();
}
