// Journeys through Project Window > New Project... > "Import from other
// family tree file" with a Genbox database (our own, written at build time
// from import/tests/data/genbox_small.txt): the media folder codes are asked
// in "Import - Information Needed", the progress window shows the seventeen
// steps, and the new, open project holds the people, families, facts,
// sources with citations, notes, witnesses and media copied into its Media
// folder, with the closing message counting the missing files. A damaged
// ".gdb" gives an empty, usable project without a message.

#include "app/tests/importjourney.h"

#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "model/tree/datanode.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

namespace {

class GdbImportJourney : public ImportJourney
{
protected:
    // The Genbox database "Data.gdb" with the pictures its "Pics" code names.
    QString WriteGenbox()
    {
        const QString folder = Home() + QStringLiteral("/genbox");
        UtCreateFolderPath(folder);
        m_pics = Home() + QStringLiteral("/genbox pictures");
        UtCreateFolderPath(m_pics + QStringLiteral("/sub"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(m_pics + QStringLiteral("/photo.jpg"), "JPEG"));
        EXPECT_TRUE(image.save(m_pics + QStringLiteral("/sub/photo.jpg"), "JPEG"));
        const QString gdb = folder + QStringLiteral("/Data.gdb");
        QFile::remove(gdb);
        EXPECT_TRUE(QFile::copy(QStringLiteral(LINDOREL_GENBOX_FIXTURE), gdb));
        return gdb;
    }

    QString m_pics;
};

TEST_F(GdbImportJourney, GenboxDatabaseBecomesAnOpenProjectWithItsMedia)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString gdb = WriteGenbox();
    QString projects, refused;
    DriveWizard(gdb, QStringLiteral("Smithfield"), &projects, &refused);
    // The codes: "Docs" (found last) is skipped, "Pics" is the pictures' folder.
    CUtDialogScript folders{QStringLiteral("skip"), m_pics};
    // The progress window's steps as the user sees them.
    ProgressSteps progress;
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    progress.Stop();
    const QStringList &steps = progress.Titles();
    EXPECT_EQ(refused, QString());
    // Two folder questions, then the offer to search for the media whose
    // folder was skipped (the Auto Repair dialog).
    ASSERT_EQ(folders.Starts().size(), 3) << folders.Starts().join(u'|').toStdString();
    EXPECT_EQ(folders.Starts().at(2), QStringLiteral("951"));
    EXPECT_TRUE(folders.Starts().at(0).startsWith(QStringLiteral("742 ")));
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 1 of 17: Importing individual records")))
        << steps.join(u'|').toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 7 of 17: Importing individual and family facts")));

    const QString data = projects + QStringLiteral("/Smithfield/Smithfield.qk_data");
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(m_app->GetDocPathName(), data + QStringLiteral("/Smithfield.ged"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 2);
    const QString ged = QString::fromUtf8(TestFiles::ReadBytes(data + QStringLiteral("/Smithfield.ged")))
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Johnny /Smith/"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT\n2 DATE 15 APR 1872\n2 PLAC Canterbury, Kent, England")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 MARR\n2 DATE BET 1 JAN 1870 AND 31 DEC 1875")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Parish register")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 PAGE p. 12")));
    EXPECT_TRUE(ged.contains(QStringLiteral("[[Research Note: check census]]")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 ROLE Godmother")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/photo (2).jpg")));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/photo.jpg")).isFile());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media/photo (2).jpg")).isFile());
    // The closing message counts the missing files (the skipped code's and the absent one).
    EXPECT_TRUE(Script().Texts().mid(mark).join(u'|').contains(QStringLiteral("2 media file(s) were not found")))
        << Script().Texts().mid(mark).join(u'|').toStdString();
}

TEST_F(GdbImportJourney, CancelInAMediaFolderQuestionMakesNoProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString before = m_app->GetDocPathName();
    const QString gdb = WriteGenbox();
    QString projects, refused;
    DriveWizard(gdb, QStringLiteral("Never"), &projects, &refused);
    CUtDialogScript folders{QStringLiteral("cancel")};
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    EXPECT_EQ(folders.Starts().size(), 1);   // the second code is never asked
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/Never")));
    EXPECT_FALSE(Script().Texts().mid(mark).join(u'|').contains(QStringLiteral("Unable to import")));
    Settle();
    EXPECT_EQ(m_app->GetDocPathName(), before);
}

TEST_F(GdbImportJourney, ADamagedGenboxFileGivesAnEmptyUsableProject)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString file = Home() + QStringLiteral("/other/Old.gdb");
    AppTestWriteFile(file, QByteArray(9000, 'x'));
    QString projects, refused;
    DriveWizard(file, QStringLiteral("Empty"), &projects, &refused);
    const int mark = Script().Count();
    ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow);
    EXPECT_EQ(refused, QString());
    EXPECT_FALSE(Script().Texts().mid(mark).join(u'|').contains(QStringLiteral("Unable to import")));
    const QString data = projects + QStringLiteral("/Empty/Empty.qk_data");
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(m_app->GetDocPathName(), data + QStringLiteral("/Empty.ged"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
}

} // namespace
