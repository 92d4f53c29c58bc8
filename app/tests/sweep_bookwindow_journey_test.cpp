// The Book Window is a window of the main window's workspace: View > Publish
// > Books & Booklets..., New, items added in Edit Book, View Book opens the
// book in a Report Window showing a book (sub-kind 2) inside the main
// window, with the Book menu in the menu bar; the Book menu's commands reach
// the book (Refresh Book..., Edit Book...); a changed book marks the window's
// title; a report opened meanwhile does not take the book's window; the
// pane's Close closes the workspace window and gives the book back. Save
// Book As > RTF writes the book formatted, as a report's RTF is.

#include "app/tests/bookjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/ui/messageservice.h"
#include "language/packs/langfiles.h"
#include "prefs/prefvalues.h"
#include "report/ui/rptoptsdlg.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/ui/newbookdlg.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

class BookWorkspaceJourney : public BookJourney
{
protected:
    QMenu *MenuTitled(CMainFrame *frame, const QString &title) const
    {
        for (QAction *a : frame->menuBar()->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }
    // A book of contents, an Individual Summary of the current person and an
    // index, made through the Books list and Edit Book, then View Book.
    CBookWindow *ViewNewBook(CMainFrame *frame, const QString &name)
    {
        EXPECT_TRUE(RunEnabledCommand(frame, CommandId::ViewBookWindow));
        auto *list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
        if (!list)
            return nullptr;
        m_bookName = name;
        list->Button(QStringLiteral("new"))->click();
        Settle();
        CEditBookDlg *editor = Editor();
        if (!editor)
            return nullptr;
        for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kIndividualSummary,
                        CEditBookDlg::kIndex}) {
            editor->Available()->setCurrentRow(row);
            editor->Button(QStringLiteral("add"))->click();
            Settle();
        }
        editor->Button(QStringLiteral("viewbook"))->click();
        Settle();
        return FindBookWindow(editor->Book());
    }
    QString m_bookName;
};

}   // namespace

TEST_F(BookWorkspaceJourney, ViewBookOpensTheBookInTheWorkspaceWithTheBookMenu)
{
    CIndRec *person = StartOnPerson(1);   // the sample project
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdNo); });
    int buildDialogs = 0;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(m_bookName);
            name->accept();
        } else if (qobject_cast<CBookBuildDlg *>(&dialog)) {
            ++buildDialogs;
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    QPointer<CBookWindow> window(ViewNewBook(frame, QStringLiteral("Workspace Book")));
    ASSERT_FALSE(window.isNull());
    CQkBook *book = window->Book();
    ASSERT_NE(book, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    EXPECT_GT(window->Document()->PageCount(), 0);

    // A workspace window of the main window: the active window is the
    // Report kind's book form and holds the book's pages.
    EXPECT_EQ(window->window(), frame);
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), SubViewKind::Report);
    EXPECT_EQ(sub->GetSubKind(), 2);
    EXPECT_EQ(sub->BookPanel(), window.data());
    EXPECT_EQ(sub->Window(), window->ReportWindow());
    QString title;
    sub->GetLongTitle(title);
    EXPECT_EQ(title, QStringLiteral("Workspace Book - Book Window"));

    // The Book menu (not the Report menu) with the book's own names.
    EXPECT_NE(MenuTitled(frame, QStringLiteral("&Book")), nullptr);
    EXPECT_EQ(MenuTitled(frame, QStringLiteral("&Report")), nullptr);
    QStringList texts;
    if (QMenu *menu = MenuTitled(frame, QStringLiteral("&Book")))
        for (QAction *a : menu->actions())
            texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Edit Book..."))) << texts.join(u'|').toStdString();

    // Refresh Book... from the menu asks the build type and makes the pages again.
    const CBookDocument *before = window->Document();
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ReportRefresh));
    EXPECT_EQ(buildDialogs, 2);   // View Book's, then Refresh's
    EXPECT_NE(window->Document(), before);

    // Edit Book... from the menu brings the book's editor forward.
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ReportOptions));
    ASSERT_NE(FindBookEditor(), nullptr);
    EXPECT_EQ(FindBookEditor()->Book(), book);

    // A changed book marks the window's title.
    book->OnOptionsChanged();
    Settle();
    EXPECT_TRUE(window->OutOfDate());
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Workspace Book*"));

    // Going to the book again brings the same window forward.
    EXPECT_EQ(OpenBookWindow(book, false), window.data());

    // A report opened now gets a window of its own.
    CSubView *report = m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")});
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report, sub);
    EXPECT_EQ(report->GetSubKind(), 1);
    EXPECT_EQ(FindBookWindow(book), window.data());

    // The pane's Close closes the workspace window; the book is given back
    // once its editor is closed too.
    ActivateBookWindow(window);
    Settle();
    window->ReportWindow()->Pane()->Button(RptCmd::Close)->click();
    Settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(FindBookWindow(book), nullptr);
    if (CEditBookDlg *editor = FindBookEditor())
        editor->close();
    Settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CQkBook::FindOpenBook(QStringLiteral("Workspace Book")), nullptr);
}

TEST_F(BookWorkspaceJourney, SaveBookAsRtfWritesTheFormattedPages)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    auto *person = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 1));
    ASSERT_NE(person, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
    Settle();
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdNo); });
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(m_bookName);
            name->accept();
        } else if (qobject_cast<CBookBuildDlg *>(&dialog)) {
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    CBookWindow *window = ViewNewBook(frame, QStringLiteral("Rtf Book"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);

    const QString path = Home() + QStringLiteral("/rtf book.rtf");
    ASSERT_TRUE(window->SaveAsRtf(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The report writer's document: font and colour tables, the heading
    // styles, the page set-up, and a section per item; the front matter
    // numbered in roman numerals, the body from 1.
    for (const char *code : {"{\\fonttbl", "{\\colortbl", "{\\stylesheet", "Heading 1;", "\\paperw", "\\sect\\sectd",
                             "\\pgnlcrm", "\\pgnrestart", "{\\header", "{\\footer"})
        EXPECT_TRUE(rtf.contains(code)) << code;
    // The summary's subject heading in the heading style, not bold plain text.
    EXPECT_TRUE(rtf.contains("\\pard\\plain\\s1")) << rtf.left(4000).toStdString();
    EXPECT_FALSE(rtf.contains("\\pard\\b\\fs28 "));
    // The words are all there when a word processor reads it.
    CRichText read;
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 10, &read, rtf));
    QString name;
    person->GetDisplayText(name, 0);
    const QString surname = name.section(u' ', -1).remove(u'/');
    EXPECT_TRUE(read.text.contains(QStringLiteral("Rtf Book")) || read.text.contains(surname, Qt::CaseInsensitive))
        << read.text.left(2000).toStdString();
    EXPECT_TRUE(read.text.contains(QStringLiteral("Index")));
}

// Edit Book names the book's language: the language pack of the language its
// settings give (empty without one), shown again after Book Settings....
TEST_F(BookWorkspaceJourney, EditBookShowsTheLanguageOfTheBookSettings)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    const QString packFolder = LangPackFolder(QStringLiteral("XYZ"));
    ASSERT_FALSE(packFolder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(packFolder));
    {
        QFile main(packFolder + QStringLiteral("/lang_main.qka"));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=Xyzish\nendonym=Xyzi\n");
    }
    Prefs::useLanguageEndonyms = false;
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Language Book"));
            name->accept();
        } else if (qobject_cast<CRptOptsDlg *>(&dialog)) {
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    QLabel *label = editor->LanguageLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(editor));

    editor->Book()->options.languageId.clear();
    editor->UpdateLanguageLabel();
    EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();

    // Book Settings... with the book's language set: the label follows.
    editor->Book()->options.languageId = QStringLiteral("XYZ");
    ASSERT_TRUE(editor->BookSettings());
    EXPECT_EQ(editor->Book()->options.languageId, QStringLiteral("XYZ"));
    EXPECT_EQ(label->text(), QStringLiteral("Xyzish (XYZ)"));
    editor->close();
    Settle();
}
