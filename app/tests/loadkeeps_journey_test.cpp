// Another program's file opened and saved through the main window keeps its
// records as the file gave them: their change dates, and their facts in the
// file's order. What the load repairs is listed in its load report. A new
// project made from the file puts spouses, children and facts in date order
// (the preference "Check date order of spouses, children & facts on import",
// on by default), keeps the change dates, and lists each record it put in
// order in the import's report in the project's "Log Files".

#include "appfixture.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "core/ui/messageservice.h"
#include "ui/commands/commandids.h"

#include <QDirIterator>
#include <QApplication>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>

namespace {

// John's occupation (1610) follows his death (1638), his second marriage's
// family is listed first, the family's younger child first; John's SEX U is
// set by his role (a load repair). Every record has a change date.
constexpr char kMercer[] =
    "0 HEAD\n1 SOUR OTHERTREE\n2 VERS 4.2\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Mercer/\n1 SEX U\n1 BIRT\n2 DATE 1580\n1 DEAT\n2 DATE 1638\n"
    "1 OCCU Cooper\n2 DATE 1610\n1 FAMS @F2@\n1 FAMS @F1@\n1 CHAN\n2 DATE 23 AUG 2025\n3 TIME 10:11:12\n"
    "0 @I2@ INDI\n1 NAME Mary /Hale/\n1 SEX F\n1 FAMS @F1@\n1 CHAN\n2 DATE 4 MAR 2021\n3 TIME 09:08:07\n"
    "0 @I3@ INDI\n1 NAME Ann /Mercer/\n1 SEX F\n1 BIRT\n2 DATE 1615\n1 FAMC @F1@\n1 CHAN\n2 DATE 5 MAY 2020\n"
    "3 TIME 09:08:07\n"
    "0 @I4@ INDI\n1 NAME Tom /Mercer/\n1 SEX M\n1 BIRT\n2 DATE 1612\n1 FAMC @F1@\n1 CHAN\n2 DATE 6 JUN 2020\n"
    "3 TIME 09:08:07\n"
    "0 @I5@ INDI\n1 NAME Joan /Pike/\n1 SEX F\n1 FAMS @F2@\n1 CHAN\n2 DATE 7 JUL 2020\n3 TIME 09:08:07\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1605\n1 CHAN\n"
    "2 DATE 2 JAN 2019\n3 TIME 08:00:00\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 MARR\n2 DATE 1620\n1 CHAN\n2 DATE 3 FEB 2019\n3 TIME 08:00:00\n"
    "0 TRLR\n";

// Per record ("@I1@"): its CHAN lines, and its level-1 lines in order (the
// values of links and facts with a value; tags otherwise).
struct RecordShape
{
    QStringList chan;
    QStringList order;
};

std::map<QString, RecordShape> Shapes(const QByteArray &bytes)
{
    std::map<QString, RecordShape> out;
    RecordShape *current = nullptr;
    bool inChan = false;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "0") {
            current = parts[1].startsWith('@') ? &out[QString::fromUtf8(parts[1])] : nullptr;
            continue;
        }
        if (!current)
            continue;
        if (parts[0] == "1") {
            inChan = parts[1] == "CHAN";
            if (!inChan)
                current->order << QString::fromUtf8(line.mid(2));
        } else if (inChan) {
            current->chan << QString::fromUtf8(line);
        }
    }
    return out;
}

// The text of the first file under the folder whose name ends so.
QString ReportEndingWith(const QString &folder, const QString &end)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(end))
            return QString::fromUtf8(AppTestReadFile(path));
    }
    return QString();
}

const QStringList kJohnAsRead = {QStringLiteral("NAME John /Mercer/"), QStringLiteral("SEX M"),
                                 QStringLiteral("BIRT"),               QStringLiteral("DEAT"),
                                 QStringLiteral("OCCU Cooper"),        QStringLiteral("FAMS @F2@"),
                                 QStringLiteral("FAMS @F1@")};
const QStringList kFamilyAsRead = {QStringLiteral("HUSB @I1@"), QStringLiteral("WIFE @I2@"), QStringLiteral("MARR"),
                                   QStringLiteral("CHIL @I3@"), QStringLiteral("CHIL @I4@")};

class LoadKeepsJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Script().SetResponder([](const QString &, const QString &, int flags) {
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        m_file = Home() + QStringLiteral("/files/Mercer.ged");
        AppTestWriteFile(m_file, kMercer);
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
    }

    // Every record's change date as the file gave it.
    void ExpectChangeDatesAsRead(const std::map<QString, RecordShape> &saved)
    {
        for (const auto &[xref, shape] : Shapes(kMercer)) {
            ASSERT_TRUE(saved.count(xref)) << xref.toStdString();
            EXPECT_EQ(saved.at(xref).chan, shape.chan) << xref.toStdString();
        }
    }

    // File > Project Window > New Project... importing the file under the name.
    void NewProjectFrom(const QString &file, const QString &name)
    {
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
                import->PathEdit()->setText(file);
                wizard->next();
                if (auto *loc = dynamic_cast<CProjPageLoc *>(wizard->currentPage()))
                    loc->NameEdit()->setText(name);
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
        m_frame->ExecuteCommand(CommandId::FileProjectWindow);
        Settle();
    }

    QString m_file;
    CMainFrame *m_frame = nullptr;
};

} // namespace

// File > Open Gedcom File, then File > Save: the records as read, the sex
// repair in the load report.
TEST_F(LoadKeepsJourney, OpenedAndSaved_ChangeDatesAndFactOrderAsRead)
{
    {
        CUtDialogScript files({m_file});
        m_frame->ExecuteCommand(CommandId::FileOpen);
    }
    Settle();
    ASSERT_EQ(m_app->GetDocPathName(), m_file);
    m_frame->ExecuteCommand(CommandId::FileSave);
    Settle();

    const auto saved = Shapes(AppTestReadFile(m_file));
    ExpectChangeDatesAsRead(saved);
    EXPECT_EQ(saved.at(QStringLiteral("@I1@")).order, kJohnAsRead);
    EXPECT_EQ(saved.at(QStringLiteral("@F1@")).order, kFamilyAsRead);
    const QString report = ReportEndingWith(Home(), QStringLiteral("Load report for Mercer.ged.txt"));
    EXPECT_TRUE(report.contains(QStringLiteral("Family @F1@: partner roles set by sex"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("date order"))) << report.toStdString();
}

// File > Project Window > New Project from the file: with the preference on,
// spouses, children and facts in date order, each such record listed; off,
// the records as read. The change dates as read either way (they were the
// day of the import).
TEST_F(LoadKeepsJourney, NewProjectFromTheFile_DateOrderListedChangeDatesAsRead)
{
    const struct
    {
        bool sort;
        const char *name;
        QStringList john, family;
    } cases[] = {
        {true, "Sorted",
         {QStringLiteral("NAME John /Mercer/"), QStringLiteral("SEX M"), QStringLiteral("BIRT"),
          QStringLiteral("OCCU Cooper"), QStringLiteral("DEAT"), QStringLiteral("FAMS @F1@"),
          QStringLiteral("FAMS @F2@")},
         {QStringLiteral("HUSB @I1@"), QStringLiteral("WIFE @I2@"), QStringLiteral("MARR"),
          QStringLiteral("CHIL @I4@"), QStringLiteral("CHIL @I3@")}},
        {false, "AsRead", kJohnAsRead, kFamilyAsRead},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::lsImportSort = c.sort;
        const QString name = QString::fromLatin1(c.name);
        NewProjectFrom(m_file, name);
        ASSERT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("/") + name + QStringLiteral(".ged")))
            << m_app->GetDocPathName().toStdString() << " " << Script().Texts().join(u'|').toStdString();

        const auto saved = Shapes(AppTestReadFile(m_app->GetDocPathName()));
        ExpectChangeDatesAsRead(saved);
        EXPECT_EQ(saved.at(QStringLiteral("@I1@")).order, c.john);
        EXPECT_EQ(saved.at(QStringLiteral("@F1@")).order, c.family);

        const QString logs = QFileInfo(m_app->GetDocPathName()).absolutePath() + QStringLiteral("/Log Files");
        const QString report =
            ReportEndingWith(logs, QStringLiteral("Exception report for GEDCOM import on project creation.txt"));
        EXPECT_TRUE(report.contains(QStringLiteral("Family @F1@: partner roles set by sex"))) << report.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("After the load: 2 record(s) put in date order")), c.sort)
            << report.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("Note: Individual @I1@: spouses put in marriage order, events and "
                                                 "attributes put in date order")),
                  c.sort)
            << report.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("Note: Family @F1@: children put in birth order")), c.sort);
        EXPECT_TRUE(Script().Texts().join(u'|').contains(QStringLiteral("Some issues were logged during the GEDCOM "
                                                                        "import.")));
    }
}

// A new project from a file with issues: the report the project offers when
// it is opened afresh numbers its lines by the file the user chose, as the
// import's report in "Log Files" does. It offered the report of the
// project's own copy, whose lines are others ("Line 25" for the file's 14).
TEST_F(LoadKeepsJourney, NewProjectFromTheFile_ReportNumbersTheUsersLines)
{
    const QByteArray messy = "0 HEAD\n1 SOUR OTHERTREE\n2 VERS 4.2\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                             "1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME John /Mercer/\n1 SEX M\n1 BIRT\n2 DATE 9 NOV 1841\n"
                             "1 FAMS @F1@\n1 _ODD strange\n"   // line 14
                             "0 @I2@ INDI\n1 NAME Mary /Hale/\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
    const QString file = Home() + QStringLiteral("/files/Messy.ged");
    AppTestWriteFile(file, messy);
    // Yes to viewing the report, No to the other questions.
    Script().SetResponder([](const QString &text, const QString &, int flags) {
        if (text == QString::fromLatin1(AppText::kViewReport))
            return int(kIdYes);
        return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
    });
    NewProjectFrom(file, QStringLiteral("Messy"));
    ASSERT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("/Messy.ged"))) << m_app->GetDocPathName().toStdString();
    const QString said = Script().Texts().join(u'|');
    EXPECT_TRUE(said.contains(QString::fromLatin1(AppText::kViewReport))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("For details see 'Log Files' on the Window menu."))) << said.toStdString();
    // The report shown is numbered by the user's file.
    QString shown;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (const QTextEdit *edit : top->findChildren<QTextEdit *>())
                shown += edit->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Line 14: Note: Tag _ODD under INDI is kept as uncategorised data")))
        << shown.toStdString();
    const QString logs = QFileInfo(m_app->GetDocPathName()).absolutePath() + QStringLiteral("/Log Files");
    const QString report =
        ReportEndingWith(logs, QStringLiteral("Exception report for GEDCOM import on project creation.txt"));
    EXPECT_TRUE(report.contains(QStringLiteral("Line 14: Note: Tag _ODD under INDI is kept as uncategorised data")))
        << report.toStdString();
    // No report of the copy's lines beside it, nor in the user's own folder.
    EXPECT_TRUE(ReportEndingWith(logs, QStringLiteral("Load report for Messy.ged.txt")).isEmpty());
    EXPECT_TRUE(ReportEndingWith(Home(), QStringLiteral("Load report for Messy.ged.txt")).isEmpty());
}
