// How reports tell relationships, driven through the main window on a small
// file opened with File > Open (app/tests/data/Hartley.ged): William and
// Ellen with a birth son, an adopted son and a step-daughter; George, who
// witnessed their marriage and has a marriage of his own; Thomas, married
// with no wife recorded; William's residence recorded at "AGE 38y".
//
// The Family Group Sheet and the Individual Narrative are saved with
// Report > Save as PDF and the written files read back; the Records
// Window's "Relationship to Root" column is read from its grid.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "report/ui/reportsubview.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "report/engine/newreport.h"
#include "report/ui/rptwnd.h"
#include "report/ui/selectrptrootdlg.h"
#include "ui/columnheader.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class ReportsRelationsJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Script().SetResponder([](const QString &, const QString &, int flags) {
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        m_file = CopyFixture(QStringLiteral("Hartley.ged"));
    }

    // Starts the program and opens the file through File > Open.
    void StartOnTheFile() { StartAndOpenFile(m_file, &m_frame); }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    // The report command run on the current person (a Reports submenu's
    // item, filled as the menu opens, has no standing action), its subject
    // dialog answered with OK as it opens; the report shown, or null.
    CNewReport *RunReport(int command, bool fromSubmenu = false)
    {
        TestModal().OnDialog([](QDialog *dialog) {
            auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
            if (!subject || !subject->Initialise())
                return int(QDialog::Rejected);
            subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
            return subject->result();
        });
        const bool ran = fromSubmenu ? ChooseCommand(m_frame, command) : RunEnabledCommand(m_frame, command);
        TestModal().OnDialog({});
        if (!ran)
            return nullptr;
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub && sub->Window() ? sub->Window()->Report() : nullptr;
    }

    // Report > Save as PDF into the home folder; the file's text with its
    // runs of blanks and line breaks made single blanks.
    QString SavedPdfText(const QString &name)
    {
        const QString pdf = Home() + QStringLiteral("/pdf/") + name + QStringLiteral(".pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        CUtDialogScript files({pdf});
        if (!RunEnabledCommand(m_frame, CommandId::ReportSaveAsPdf) || !QFile::exists(pdf))
            return QString();
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    static bool HavePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

    QString m_file;
    CMainFrame *m_frame = nullptr;
};

} // namespace

// Reports > Family Group Sheet on William's family, saved as PDF: each child's
// section names the family's husband and wife as "Father:" and "Mother:",
// the adopted son's and the step-daughter's as the birth son's.
TEST_F(ReportsRelationsJourney, FamilyGroupSheetNamesEveryChildsParents)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    StartOnTheFile();
    CIndRec *william = Person(1);
    ASSERT_NE(william, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = william});
    Settle();
    CNewReport *report = RunReport(CommandId::ReportFamilyGroupSheet);
    ASSERT_NE(report, nullptr);
    ASSERT_GT(report->EntryCount(), 0);
    EXPECT_EQ(report->Entry(0)->record, william->GetNextSpouseFamily());
    const QString text = SavedPdfText(QStringLiteral("family-group"));
    ASSERT_FALSE(text.isEmpty());
    SCOPED_TRACE(text.toStdString());
    for (const char *child : {"Child 1: James HARTLEY", "Child 2: Robert HARTLEY", "Child 3: Alice HARTLEY"}) {
        SCOPED_TRACE(child);
        const qsizetype at = text.indexOf(QString::fromLatin1(child));
        ASSERT_GE(at, 0);
        const qsizetype next = text.indexOf(QStringLiteral("Child "), at + 8);
        const QString section = text.mid(at, next < 0 ? -1 : next - at);
        EXPECT_TRUE(section.contains(QRegularExpression(QStringLiteral("Father: William HARTLEY\\b"))))
            << section.toStdString();
        EXPECT_TRUE(section.contains(QRegularExpression(QStringLiteral("Mother: Ellen BROOK\\b"))))
            << section.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("Father: -"))) << section.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("Mother: -"))) << section.toStdString();
    }
}

// Reports > Narrative Reports > Individual Narrative on Thomas, whose family
// has no wife: "Thomas ASHWORTH and his wife were married", not "Thomas
// ASHWORTH were married"; on William: his residence at the recorded age 38y
// reads "(age 38)".
TEST_F(ReportsRelationsJourney, IndividualNarrativeReadsRightForOnePartnerAndARecordedAge)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    StartOnTheFile();
    const int narrative = DynamicMenuId(m_frame, CommandId::ReportsNarrativeFirst, QStringLiteral("Individual Narrative"));
    ASSERT_GE(narrative, 0);
    const struct
    {
        int person;
        const char *says;
        const char *notSays;
    } cases[] = {
        {8, "Thomas ASHWORTH [8] and his wife were married in 1870 in Bradford.", "[8] were married"},
        {1, "lived in 1878 in Halifax (age 38).", "38y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        CIndRec *person = Person(c.person);
        ASSERT_NE(person, nullptr);
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
        Settle();
        CNewReport *report = RunReport(narrative, true);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->GetSubjectIds(), QList<int>{c.person});
        const QString text = SavedPdfText(QStringLiteral("narrative-%1").arg(c.person));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(c.notSays))) << text.toStdString();
    }
}

// Lists > Records Window, the Individuals tab: the "Relationship to Root"
// column (William is the file's root) words the adopted son and the
// step-daughter as the relationship wording does ("son", "daughter"); the
// witness, no relative, gets nothing.
TEST_F(ReportsRelationsJourney, RecordsWindowRelationshipToRootColumn)
{
    StartOnTheFile();
    ASSERT_EQ(CDataNode::GetRootIndividual(), Person(1));
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow));
    CRecordsSubView *sub = nullptr;
    for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Records); v && !sub;
         v = m_app->FindNextView(v, SubViewKind::Records))
        sub = dynamic_cast<CRecordsSubView *>(v->GetSubView());
    ASSERT_TRUE(sub && sub->Window());
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(int(RecordKind::Individual)));
    Settle();
    CTagGrid *grid = lists->Grid(int(RecordKind::Individual));
    ASSERT_NE(grid, nullptr);
    int column = -1;
    for (int i = 0; i < grid->Header()->GetColumnCount(); ++i)
        if (grid->Header()->GetColumn(i)->text == QStringLiteral("Relationship to Root"))
            column = i;
    ASSERT_GE(column, 0);
    const struct
    {
        int id;
        const char *shown;
    } rows[] = {{1, "root"}, {2, "wife"}, {3, "son"}, {4, "son"}, {5, "daughter"}, {6, ""}};
    for (const auto &r : rows) {
        CTreeBoxItem *row = grid->FindRecordRow(Person(r.id));
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(grid->CellText(row, column).trimmed(), QString::fromLatin1(r.shown)) << r.id;
    }
}
