// File > Import/Export > Export > GEDCOM File... as a user runs it from the
// main window: a small tree opened with File > Open, the export options
// dialog answered, the file named in the save chooser; the written file is
// compared line by line (the header's date, time and file name aside) with
// what the chosen destination asks for.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "core/ui/messageservice.h"
#include "model/ui/gedcomexportdlg.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Two people, a marked-up note on a birth with a private hashtag, a shared
// note record in markup with a private part, a source following the second of
// three source templates, and no submitter.
const char kTree[] = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n2 NAME Lindorel\n1 GEDC\n2 VERS 5.5.1\n"
                     "2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                     "2 NOTE <b>Important:</b> born at home [[#check ]]\n3 _FMT 1\n"
                     "1 NOTE @N1@\n1 SOUR @S1@\n2 PAGE entry 4\n"
                     "0 @I2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n"
                     "0 @N1@ NOTE <i>Told by</i> her <u>aunt</u>. [[Ask again.]]\n"
                     "0 @S1@ SOUR\n1 TITL Parish register\n1 _SRCT @T2@\n"
                     "0 @T1@ _SRCT\n1 NAME Census\n"
                     "0 @T2@ _SRCT\n1 NAME Church register\n"
                     "0 @T3@ _SRCT\n1 NAME Will\n"
                     "0 TRLR\n";

// The lines of a written file without the header's DATE, TIME and FILE,
// which name the moment and the place of the export.
QStringList ComparableLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QStringList out;
    bool inHeader = true;
    bool afterDate = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("0 ")) && line != QLatin1String("0 HEAD"))
            inHeader = false;
        if (inHeader) {
            const bool date = line.startsWith(QLatin1String("1 DATE "));
            const bool time = afterDate && line.startsWith(QLatin1String("2 TIME "));
            afterDate = date;
            if (date || time || line.startsWith(QLatin1String("1 FILE ")))
                continue;
        }
        out << line;
    }
    return out;
}

} // namespace

class ExportJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        m_driver.reset();
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The program started, the small tree opened with File > Open.
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kTree, QStringLiteral("Lee.ged"), &m_frame));
    }

    // File > Export > GEDCOM File... with the options dialog answered by
    // answer (which may change the controls and returns the dialog's result),
    // into path (the save chooser asked only when the options were accepted);
    // the written lines.
    QStringList Export(const QString &name, std::function<int(CGedcomExportDlg &)> answer)
    {
        const QString path = Home() + QStringLiteral("/export/") + name;
        QDir().mkpath(Home() + QStringLiteral("/export"));
        m_driver = std::make_unique<CGedcomExportDlgDriver>([this, path, answer](CGedcomExportDlg &dialog) {
            const int result = answer(dialog);
            if (result == QDialog::Accepted)
                m_dialogs->Push(path);
            return result;
        });
        m_frame->Commands()->Update(CommandId::ExportGedcom);
        QAction *action = m_frame->Commands()->Action(CommandId::ExportGedcom);
        EXPECT_TRUE(action && action->isEnabled());
        const int chooserStarts = int(m_dialogs->Starts().size());
        EXPECT_TRUE(m_frame->ExecuteCommand(CommandId::ExportGedcom));
        m_driver.reset();
        m_chooserAsked = m_dialogs->Starts().size() > chooserStarts;
        return ComparableLines(path);
    }

    static int Accept(CGedcomExportDlg &dialog)
    {
        dialog.accept();
        return dialog.result();
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<CGedcomExportDlgDriver> m_driver;
    CMainFrame *m_frame = nullptr;
    bool m_chooserAsked = false;   // the last export asked for a file name
};

// Catches a file for another program without the submitter GEDCOM 5.5.1 asks
// for, with every source template of the tree, or with this program's markup
// and private markers in its notes: the first export is for other programs,
// with notes in plain text, and without the named lists of this program.
TEST_F(ExportJourney, FirstExport_IsAPlainFileForOtherPrograms)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    GedcomExportSettings shown;
    const QStringList lines = Export(QStringLiteral("Lee for others.ged"), [&](CGedcomExportDlg &dialog) {
        shown = dialog.Settings();
        return Accept(dialog);
    });
    EXPECT_EQ(shown.destination, GedcomExportDestination::OtherPrograms);
    EXPECT_TRUE(shown.notesToPlainText);
    const QStringList expected = {
        QStringLiteral("0 HEAD"),
        QStringLiteral("1 SOUR LINDOREL"),
        QStringLiteral("2 VERS 7.0.7"),
        QStringLiteral("2 NAME Lindorel"),
        QStringLiteral("1 SUBM @U1@"),
        QStringLiteral("1 GEDC"),
        QStringLiteral("2 VERS 5.5.1"),
        QStringLiteral("2 FORM LINEAGE-LINKED"),
        QStringLiteral("1 CHAR UTF-8"),
        // No named lists: they are this program's own.
        QStringLiteral("0 @I1@ INDI"),
        QStringLiteral("1 NAME Ann /Lee/"),
        QStringLiteral("1 SEX F"),
        QStringLiteral("1 BIRT"),
        QStringLiteral("2 DATE 3 MAR 1901"),
        QStringLiteral("2 NOTE Important: born at home #check "),
        QStringLiteral("1 SOUR @S1@"),
        QStringLiteral("2 PAGE entry 4"),
        QStringLiteral("1 NOTE @N1@"),
        QStringLiteral("0 @I2@ INDI"),
        QStringLiteral("1 NAME Tom /Lee/"),
        QStringLiteral("1 SEX M"),
        QStringLiteral("0 @N1@ NOTE Told by her aunt. Ask again."),
        QStringLiteral("0 @S1@ SOUR"),
        QStringLiteral("1 TITL Parish register"),
        QStringLiteral("1 _SRCT @T2@"),
        QStringLiteral("0 @T2@ _SRCT"),
        QStringLiteral("1 NAME Church register"),
        QStringLiteral("0 @U1@ SUBM"),
        QStringLiteral("1 NAME Unknown"),
        QStringLiteral("0 TRLR"),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
}

// Catches options that do not reach the file or are forgotten: for this
// program the markup, its format lines, the private markers and every
// template stay; private notes left out go with their text; the next export
// starts from the options chosen last.
TEST_F(ExportJourney, OptionsChosen_ReachTheFileAndAreKept)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QStringList own = Export(QStringLiteral("Lee for us.ged"), [](CGedcomExportDlg &dialog) {
        QComboBox *destination = dialog.DestinationBox();
        destination->setCurrentIndex(destination->findData(int(GedcomExportDestination::ThisProgram)));
        // Choosing this program takes the plain-text option off.
        EXPECT_FALSE(dialog.PlainTextBox()->isChecked());
        dialog.ExcludePrivateBox()->setChecked(true);
        return Accept(dialog);
    });
    const QStringList ownNotes = own.filter(QStringLiteral("NOTE"));
    EXPECT_EQ(ownNotes, (QStringList{QStringLiteral("2 NOTE <b>Important:</b> born at home "),
                                      QStringLiteral("1 NOTE @N1@"),
                                      QStringLiteral("0 @N1@ NOTE <i>Told by</i> her <u>aunt</u>. ")}))
        << own.join(u'\n').toStdString();
    EXPECT_TRUE(own.contains(QStringLiteral("3 _FMT 1"))) << own.join(u'\n').toStdString();
    EXPECT_EQ(own.filter(QStringLiteral(" _SRCT")).size(), 4);   // three templates and the source's link
    EXPECT_TRUE(own.contains(QStringLiteral("1 SUBM @U1@")));

    // The dialog opens with the last options; cancelling it writes nothing.
    GedcomExportSettings shown;
    const QStringList none = Export(QStringLiteral("cancelled.ged"), [&](CGedcomExportDlg &dialog) {
        shown = dialog.Settings();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_EQ(none, QStringList{QStringLiteral("(no file)")});
    EXPECT_FALSE(m_chooserAsked);
    EXPECT_EQ(shown.destination, GedcomExportDestination::ThisProgram);
    EXPECT_TRUE(shown.excludePrivateNotes);
    EXPECT_FALSE(shown.notesToPlainText);

    // Back to other programs: plain text again, private parts still left out.
    const QStringList others = Export(QStringLiteral("Lee for others.ged"), [](CGedcomExportDlg &dialog) {
        QComboBox *destination = dialog.DestinationBox();
        destination->setCurrentIndex(destination->findData(int(GedcomExportDestination::OtherPrograms)));
        EXPECT_TRUE(dialog.PlainTextBox()->isChecked());
        return Accept(dialog);
    });
    EXPECT_EQ(others.filter(QStringLiteral("NOTE")),
              (QStringList{QStringLiteral("2 NOTE Important: born at home "), QStringLiteral("1 NOTE @N1@"),
                           QStringLiteral("0 @N1@ NOTE Told by her aunt. ")}))
        << others.join(u'\n').toStdString();
    EXPECT_FALSE(others.contains(QStringLiteral("3 _FMT 1")));
    EXPECT_EQ(others.filter(QStringLiteral(" _SRCT")).size(), 2);
}

// Catches a file for other programs that only this program could use: the
// coordinates only in the place records, a photo named by a path that leads
// nowhere beside the export, this computer's path on the header's FILE line
// and this program's header fields. Through the menu: the event's place gets
// MAP/LATI/LONG, the photo is copied beside the file and named relative to
// it, the header names the file alone.
TEST_F(ExportJourney, ForOtherPrograms_StandardCoordinatesReachableMediaNoPrivatePath)
{
    const QByteArray tree = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                            "1 CHAR UTF-8\n1 _ROOT @I1@\n1 _LIST Key Individuals\n2 _IDS I1\n"
                            "0 @I1@ INDI\n1 NAME Anna /Meier/\n1 BIRT\n2 DATE 1921\n2 PLAC Zürich\n1 OBJE @O1@\n"
                            "0 @O1@ OBJE\n1 FILE Media/p1.jpg\n2 FORM jpg\n1 TITL Anna\n"
                            "0 @P1@ _PLAC\n1 TEXT Zürich\n1 LATLONG N47.376900 E8.541700\n"
                            "0 TRLR\n";
    QString opened;
    ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, tree, QStringLiteral("Meier.ged"), &m_frame, &opened));
    const QString photo = QFileInfo(opened).absolutePath() + QStringLiteral("/Media/p1.jpg");
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(photo, QByteArray("a photo")));
    GedcomExportSettings shown;
    Export(QStringLiteral("gx-export.ged"), [&](CGedcomExportDlg &dialog) {
        shown = dialog.Settings();
        return Accept(dialog);
    });
    EXPECT_EQ(shown.mediaRecordsOption, 1);   // "Copy Multimedia Files beside Export File"
    QFile file(Home() + QStringLiteral("/export/gx-export.ged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).remove(u'\r');
    EXPECT_TRUE(text.contains(QStringLiteral("2 PLAC Zürich\n3 MAP\n4 LATI N47.376900\n4 LONG E8.541700\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n1 FILE gx-export.ged\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n1 FILE gx-export Media/p1.jpg\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(Home())) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("_ROOT"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("_LIST"))) << "the named lists are this program's own";
    QFile copy(Home() + QStringLiteral("/export/gx-export Media/p1.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("a photo"));
}

// Catches a living person's birth in a file that leaves the program unless
// the user chose it, a dialog that does not say how many it treats as
// living, or a choice of full details forgotten by the next export: through
// the menu, Kim (born 1960, no death) goes with her name only by default and
// Ruth (born 1850) in full; full details chosen once reach this file and the
// next.
TEST_F(ExportJourney, LivingPeople_BasicDetailsUntilFullDetailsAreChosen)
{
    const QByteArray tree = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                            "1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Kim /Lane/\n1 SEX F\n1 BIRT\n2 DATE 4 JUL 1960\n2 PLAC Bristol\n"
                            "0 @I2@ INDI\n1 NAME Ruth /Lane/\n1 SEX F\n1 BIRT\n2 DATE 1850\n2 PLAC Bath\n"
                            "0 TRLR\n";
    ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, tree, QStringLiteral("Lane.ged"), &m_frame));
    GedcomExportSettings shown;
    QString count;
    const QStringList basic = Export(QStringLiteral("Lane basic.ged"), [&](CGedcomExportDlg &dialog) {
        shown = dialog.Settings();
        count = dialog.LivingCountLabel()->text();
        EXPECT_EQ(dialog.LivingBox()->currentText(), QStringLiteral("Name only (basic details)"));
        return Accept(dialog);
    });
    EXPECT_EQ(shown.living, GedcomExportLiving::BasicDetails);
    EXPECT_TRUE(count.startsWith(QStringLiteral("1 individual is probably living"))) << count.toStdString();
    const qsizetype kim = basic.indexOf(QStringLiteral("0 @I1@ INDI"));
    ASSERT_GE(kim, 0) << basic.join(u'\n').toStdString();
    EXPECT_EQ(basic.mid(kim, 4), (QStringList{QStringLiteral("0 @I1@ INDI"), QStringLiteral("1 NAME Kim /Lane/"),
                                              QStringLiteral("1 SEX F"), QStringLiteral("0 @I2@ INDI")}));
    EXPECT_FALSE(basic.join(u'\n').contains(QStringLiteral("1960")));
    EXPECT_FALSE(basic.join(u'\n').contains(QStringLiteral("Bristol")));
    EXPECT_TRUE(basic.contains(QStringLiteral("2 PLAC Bath")));

    const QStringList full = Export(QStringLiteral("Lane full.ged"), [](CGedcomExportDlg &dialog) {
        dialog.LivingBox()->setCurrentIndex(dialog.LivingBox()->findText(QStringLiteral("Full details")));
        return Accept(dialog);
    });
    EXPECT_TRUE(full.contains(QStringLiteral("2 DATE 4 JUL 1960"))) << full.join(u'\n').toStdString();
    EXPECT_TRUE(full.contains(QStringLiteral("2 PLAC Bristol")));
    const QStringList again = Export(QStringLiteral("Lane again.ged"), [&](CGedcomExportDlg &dialog) {
        shown = dialog.Settings();
        return Accept(dialog);
    });
    EXPECT_EQ(shown.living, GedcomExportLiving::FullDetails) << "the choice is remembered";
    EXPECT_TRUE(again.contains(QStringLiteral("2 DATE 4 JUL 1960")));
}
