// The Book Window as the user reaches it on the sample project: View >
// Publish > Books & Booklets..., New, an Individual Summary and an Index in
// Edit Book, View Book. The book shows in the Report Window's viewer and
// pane: the subject is listed in Page Records on its page and the row's
// Properties move the Property Box to it; the index lists the subject on
// that page; Edit Book... brings the Edit Book window forward.

#include "app/tests/bookjourney.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefs.h"
#include "propbox/propertydlg.h"
#include "report/engine/newreport.h"
#include "report/ui/newbookdlg.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class BookWindowJourney : public BookJourney
{
};

}   // namespace

TEST_F(BookWindowJourney, BookPaneListsThePageRecordsAndTheIndexHasTheSubjectsPage)
{
    CIndRec *person = StartOnPerson(1);   // the sample project
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    CBookDialogDriver driver([](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Pane Journey"));
            name->accept();
        } else if (qobject_cast<CBookBuildDlg *>(&dialog)) {
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    for (int row : {CEditBookDlg::kContents, CEditBookDlg::kIndividualSummary, CEditBookDlg::kIndex}) {
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    ASSERT_EQ(book->LiveItems().size(), 3);
    CQkBookItem *summary = book->LiveItems()[1];
    ASSERT_EQ(summary->Kind(), BookItemKind::Report);
    book->options.idxEnabled = true;
    book->options.idxNameDates = false;
    book->options.idxNameRecIds = false;

    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    CRptWnd *rpt = window->ReportWindow();
    ASSERT_TRUE(rpt->IsBook());
    EXPECT_EQ(rpt->PageCount(), window->Document()->PageCount());
    editor->UpdateBookShown();
    EXPECT_TRUE(editor->Button(QStringLiteral("refreshbook"))->isEnabled());

    // The summary's first page: its subject in Page Records.
    const int page = window->Document()->FirstPageOfItem(summary);
    ASSERT_GE(page, 0);
    window->ShowPage(page);
    Settle();
    QListWidget *records = rpt->Pane()->PageRecords();
    int row = -1;
    for (int i = 0; i < records->count(); ++i)
        if (records->item(i)->text().endsWith(QStringLiteral(" [1]")))
            row = i;
    ASSERT_GE(row, 0) << records->count();
    records->setCurrentRow(row);
    EXPECT_EQ(rpt->Pane()->SelectedRecord(), person);
    ASSERT_TRUE(rpt->Pane()->PropertiesButton()->isEnabled());
    rpt->Pane()->PropertiesButton()->click();
    Settle();
    for (int round = 0; round < 8; ++round)
        m_app->OnIdle(round);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRecord(), person);

    // The index names the subject on the summary's printed page.
    const QString printed = window->Document()->PageNumberText(page);
    bool listed = false;
    for (const QString &line : window->Document()->IndexLines())
        if (line.startsWith(QStringLiteral("ASHWORTH, Thomas\t")) &&
            line.section(u'\t', 1).split(QStringLiteral(", ")).contains(printed))
            listed = true;
    EXPECT_TRUE(listed) << window->Document()->IndexLines().join(u'\n').toStdString();

    // Edit Book... brings the editor of the same book forward.
    rpt->Pane()->Button(RptCmd::Options)->click();
    Settle();
    EXPECT_EQ(FindBookEditor(), editor);
    window->close();
    editor->close();
    Settle();
}

// Save Report As > Word-Processor Document (RTF)... of a report with an index
// tells a beginner that the index is a field for the word processor to fill.
TEST_F(BookWindowJourney, RtfOfAReportWithAnIndexShowsTheFieldsHelp)
{
    ASSERT_TRUE(StartApp());
    auto *person = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 1));
    ASSERT_NE(person, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
    Settle();
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}));
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    CPrefs::SetBeginnersHelpOn(9, true);
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdNo); });
    const QString rtf = Home() + QStringLiteral("/out/indexed.rtf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    for (bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex);
        report->options.idxEnabled = withIndex;
        ASSERT_TRUE(sub->Window()->RebuildReport());
        QFile::remove(rtf);
        const qsizetype before = Script().Texts().size();
        {
            CUtDialogScript files{rtf};
            ASSERT_TRUE(sub->OnExportReport(RptExportKind::Rtf));
        }
        EXPECT_TRUE(QFile::exists(rtf));
        const QStringList shown = Script().Texts().mid(before);
        bool help = false;
        for (const QString &text : shown)
            help = help || text.startsWith(QStringLiteral("A table of contents or an index in this document is "
                                                          "a word-processor field."));
        EXPECT_EQ(help, withIndex) << shown.join(u'\n').toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("Do you wish to view the new file?"));
    }
}
