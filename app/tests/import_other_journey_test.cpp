// Journeys through Project Window > New Project... > "Import from other
// family tree file": a Roots Magic database (our own small tables) becomes
// a new, open project with its people, families, facts, sources, citations
// and media and an import log; Cancel in the middle of the import leaves
// no project behind and the project that was open opens again; a Legacy
// database is not a file kind the wizard takes (Genbox
// databases and TMG projects have journeys of their own:
// gdb_import_journey_test.cpp, tmg_import_journey_test.cpp).

#include "app/tests/importjourney.h"

#include "core/ui/progressdlg.h"
#include "import/tests/dbfwriter_testutil.h"
#include "model/tree/datanode.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

namespace {

using DbfTest::Col;

class ImportOtherJourney : public ImportJourney
{
protected:
    // A Roots Magic database "Family.rmg" with its tables and a picture;
    // the .rmg file's path.
    QString WriteRootsMagic()
    {
        const QString folder = Home() + QStringLiteral("/rm");
        UtCreateFolderPath(folder);
        const auto table = [&](const char *letter, const QList<Col> &cols, const QList<QVariantList> &rows) {
            EXPECT_TRUE(DbfTest::Write(folder + QStringLiteral("/Family_") + QLatin1String(letter) +
                                           QStringLiteral(".dbf"),
                                       cols, rows));
        };
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/wedding.jpg"), "JPEG"));
        const QChar ff(12);
        table("I",
              {Col{QStringLiteral("Personid"), 'I', 4}, Col{QStringLiteral("Sex"), 'C', 1},
               Col{QStringLiteral("Prefix"), 'C', 10}, Col{QStringLiteral("Given"), 'C', 30},
               Col{QStringLiteral("Surname"), 'C', 30}, Col{QStringLiteral("Nickname"), 'C', 20},
               Col{QStringLiteral("Living"), 'C', 1}, Col{QStringLiteral("Note"), 'M', 4}},
              {{1, "M", "", "Arthur", "Penrose", "", "N", ""},
               {2, "F", "", "Edith", "Carver", "", "N", "Kept a diary"},
               {3, "F", "", "Ivy", "Penrose", "", "Y", ""}});
        table("F",
              {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Fatherid"), 'I', 4},
               Col{QStringLiteral("Motherid"), 'I', 4}},
              {{1, 1, 2}});
        table("C",
              {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Childid"), 'I', 4},
               Col{QStringLiteral("Childorder"), 'I', 4}},
              {{1, 3, 1}});
        table("T",
              {Col{QStringLiteral("Facttypeid"), 'I', 4}, Col{QStringLiteral("Ownertype"), 'C', 1},
               Col{QStringLiteral("Name"), 'C', 20}, Col{QStringLiteral("Abbrev"), 'C', 10},
               Col{QStringLiteral("Gedcomtag"), 'C', 10}, Col{QStringLiteral("Details"), 'C', 10}},
              {{1, "P", "Birth", "Birth", "BIRT", ""}, {2, "F", "Marriage", "Marr", "MARR", ""}});
        table("P", {Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Name"), 'C', 40}},
              {{1, "Truro, Cornwall"}});
        table("E",
              {Col{QStringLiteral("Eventid"), 'I', 4}, Col{QStringLiteral("Eventtype"), 'I', 4},
               Col{QStringLiteral("Ownertype"), 'C', 2}, Col{QStringLiteral("Ownerid"), 'I', 4},
               Col{QStringLiteral("Date"), 'C', 30}, Col{QStringLiteral("Placetype"), 'C', 1},
               Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Primary"), 'L', 1},
               Col{QStringLiteral("Private"), 'L', 1}, Col{QStringLiteral("Details"), 'M', 4},
               Col{QStringLiteral("Note"), 'M', 4}},
              {{10, 1, "P", 3, "D.190504122.00000000", "P", 1, true, false, "", ""},
               {11, 2, "F", 1, "D.190100003.00000000", "P", 1, true, false, "", ""}});
        table("S",
              {Col{QStringLiteral("sourceid"), 'I', 4}, Col{QStringLiteral("name"), 'C', 40},
               Col{QStringLiteral("refnumber"), 'C', 10}, Col{QStringLiteral("text"), 'M', 4},
               Col{QStringLiteral("details"), 'M', 4}},
              {{1, "Truro parish registers", "", "", ""}});
        table("A",
              {Col{QStringLiteral("addressid"), 'I', 4}, Col{QStringLiteral("addrtype"), 'C', 5},
               Col{QStringLiteral("name"), 'C', 30}, Col{QStringLiteral("address"), 'M', 4}},
              {{1, "", "Kresen Kernow", QStringLiteral("Redruth")}});
        table("L",
              {Col{QStringLiteral("linkid"), 'I', 4}, Col{QStringLiteral("linktype"), 'I', 4},
               Col{QStringLiteral("subtype"), 'I', 4}, Col{QStringLiteral("id1"), 'I', 4},
               Col{QStringLiteral("id2"), 'I', 4}, Col{QStringLiteral("id3"), 'I', 4},
               Col{QStringLiteral("details"), 'M', 4}},
              {{1, 1, 3, 1, 10, 0, QStringLiteral("3") + ff + QStringLiteral("folio 7")}});
        table("M",
              {Col{QStringLiteral("mediaid"), 'I', 4}, Col{QStringLiteral("mediatype"), 'I', 4},
               Col{QStringLiteral("caption"), 'C', 30}, Col{QStringLiteral("refnumber"), 'C', 10},
               Col{QStringLiteral("date"), 'C', 30}, Col{QStringLiteral("details"), 'M', 4},
               Col{QStringLiteral("ownertype"), 'C', 1}, Col{QStringLiteral("ownerid"), 'I', 4},
               Col{QStringLiteral("primary"), 'L', 1}, Col{QStringLiteral("sortorder"), 'I', 4},
               Col{QStringLiteral("include1"), 'L', 1}, Col{QStringLiteral("include2"), 'L', 1},
               Col{QStringLiteral("include3"), 'L', 1}},
              {{1, 1, "Wedding", "", "", QStringLiteral("wedding.jpg"), "F", 1, true, 1, false, false, false},
               {2, 1, "Lost", "", "", QStringLiteral("C:\\Old\\gone.jpg"), "P", 1, false, 1, false, false,
                false}});
        const QString rmg = folder + QStringLiteral("/Family.rmg");
        AppTestWriteFile(rmg, "");
        return rmg;
    }

};

TEST_F(ImportOtherJourney, RootsMagicDatabaseBecomesAnOpenProjectWithItsLog)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString rmg = WriteRootsMagic();
    QString projects, refused;
    DriveWizard(rmg, QStringLiteral("Penrose"), &projects, &refused);
    // The progress window's steps as the user sees them.
    ProgressSteps progress;
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    progress.Stop();
    const QStringList &steps = progress.Titles();
    EXPECT_EQ(refused, QString());
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 1 of 7: Importing Individual records")))
        << steps.join(u'|').toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 7 of 7: Importing Media")));

    const QString folder = projects + QStringLiteral("/Penrose");
    const QString data = folder + QStringLiteral("/Penrose.qk_data");
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(m_app->GetDocPathName(), data + QStringLiteral("/Penrose.ged"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1);
    // The saved project holds what the database held.
    const QString ged = QString::fromUtf8(TestFiles::ReadBytes(data + QStringLiteral("/Penrose.ged")))
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Ivy /Penrose/"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT\n2 DATE 12 APR 1905\n2 PLAC Truro, Cornwall")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 PAGE folio 7")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 MARR\n2 DATE ABT 1901")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Truro parish registers")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Kresen Kernow")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 FILE Media/wedding.jpg")));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/wedding.jpg")).isFile());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Log Files/Roots Magic import log.txt")).isFile());
    // The closing message counts the missing file.
    EXPECT_TRUE(Script().Texts().mid(mark).join(u'|').contains(QStringLiteral("1 media file(s) were not found")))
        << Script().Texts().mid(mark).join(u'|').toStdString();
}

TEST_F(ImportOtherJourney, CancelDuringTheImportLeavesNoProjectAndReopensTheOpenOne)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString before = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const QString rmg = WriteRootsMagic();
    QString projects, refused;
    DriveWizard(rmg, QStringLiteral("Halfway"), &projects, &refused);
    // Cancel once the fact step shows.
    bool pressed = false;
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CUtProgressDlg *>(w);
            if (pressed || !dialog || !dialog->isVisible() || !dialog->TitleText().contains(QStringLiteral("Facts")))
                continue;
            dialog->Cancel();
            pressed = true;
        }
    });
    presser.start();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    presser.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/Halfway")));
    Settle();
    EXPECT_EQ(m_app->GetDocPathName(), before);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
}

#ifdef LINDOREL_LEGACY_FIXTURE
// Legacy databases are not offered: a real one (the importer's own small
// database) is refused by the wizard as a file kind it does not know, and
// nothing is made or closed.
TEST_F(ImportOtherJourney, LegacyDatabaseIsRefusedAsAnUnknownKind)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString before = m_app->GetDocPathName();
    const int people = CDataNode::GetRecordCount(0);
    const QString folder = Home() + QStringLiteral("/legacy");
    UtCreateFolderPath(folder);
    const QString mdb = folder + QStringLiteral("/Family.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_LEGACY_FIXTURE), mdb));
    QString projects, refused;
    DriveWizard(mdb, QStringLiteral("Legacy"), &projects, &refused);
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    EXPECT_EQ(refused, QStringLiteral("Unrecognised family tree file format"));
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/Legacy")));
    Settle();
    EXPECT_EQ(m_app->GetDocPathName(), before);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
}
#endif

// File > Import/Export > Import > Other Family Tree File tells the user the
// way the program really takes other programs' trees: the new-project
// wizard's two import choices, by the names they have there.
TEST_F(ImportOtherJourney, OtherFamilyTreeFileInstructionsNameTheWizardChoices)
{
    ASSERT_TRUE(StartAppOnSmith());
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::ImportOtherFamilyTreeFile);
    const QString shown = Script().Texts().mid(mark).join(u'|');
    for (const char *text : {"Project Window", "New Project...", "Import from other family tree file",
                             "Import a GEDCOM file", ".gdb", ".rmg", ".tmg", ".pjc"})
        EXPECT_TRUE(shown.contains(QLatin1String(text))) << text << " in " << shown.toStdString();
}

} // namespace
