// Books and booklets, driven through the main window on the sample project:
// View > Publish > Books & Booklets... opens the book list; New names a book
// and opens Edit Book, whose available items are added; View Book shows the
// generated book in the Book Window, which saves it as PDF and RTF; the book
// is the same after the project is closed and opened again; rename, copy
// and delete. The Publishing Tools Finder opens a report, a query, a
// diagram and the book list.

#include "app/tests/bookjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "books/ui/publishfinderdlg.h"
#include "core/appids.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefs.h"
#include "report/ui/newbookdlg.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "testing/rtfcheck.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>

namespace {

class BooksJourney : public BookJourney
{
protected:

    static QString PdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QStringList ItemTexts(const CQkBook &book)
    {
        QStringList out;
        for (const CQkBookItem *item : book.LiveItems())
            out.append(item->KindName() + QStringLiteral(": ") + item->DisplayHeading());
        return out;
    }

    // The answers of the book dialogs: the name typed into the naming
    // dialog, the title page, the free text and the blank pages' count.
    QString m_newName = QStringLiteral("Ashworth Family");
};

}   // namespace

TEST_F(BooksJourney, BookMadeInEditBookIsShownSavedAndKept)
{
    CIndRec *person = StartOnPerson(1);   // the sample project
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    CBookDialogDriver driver([this](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(m_newName);
            name->accept();
        } else if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            title->Edit(0)->setText(QStringLiteral("The Ashworth Family"));
            title->Edit(1)->setText(QStringLiteral("Five Generations"));
            title->Edit(2)->setText(QStringLiteral("Jane Ashworth"));
            title->accept();
        } else if (auto *number = qobject_cast<CGetNumberDlg *>(&dialog)) {
            number->SpinBox()->setValue(3);
            number->accept();
        } else if (auto *build = qobject_cast<CBookBuildDlg *>(&dialog)) {
            build->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    // The free text is typed in the rich-text editor ("Enter Text").
    TestModal().OnDialog([](QDialog *d) {
        auto *window = dynamic_cast<CQkRichEditDlg *>(d);
        if (!window)
            return CModalScript::kPass;   // the report items' subject dialogs take their defaults
        auto *ok = d->findChild<QPushButton *>(QString::number(CQkRichEditDlg::kIdOk));
        if (!ok)
            return int(QDialog::Rejected);
        window->RichEdit()->setPlainText(QStringLiteral("Written for the family reunion."));
        ok->click();
        return d->result();
    });
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;

    // View > Publish > Books & Booklets... (and the tool bar's Books) are enabled.
    frame->Commands()->Update(CommandId::PublishBooks);
    EXPECT_TRUE(frame->Commands()->Action(CommandId::PublishBooks)->isEnabled());
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ViewBookWindow));
    auto *list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(CQkBook::BooksFolder(), m_app->ProjectFolderPath(ProjectFolder::Books));

    list->Button(QStringLiteral("new"))->click();
    Settle();
    CEditBookDlg *editor = Editor();
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    ASSERT_EQ(book->Name(), QStringLiteral("Ashworth Family"));
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kFreeText,
                    CEditBookDlg::kIndividualSummary, CEditBookDlg::kDescendantsByGeneration,
                    CEditBookDlg::kBlankPages, CEditBookDlg::kBibliography, CEditBookDlg::kIndex}) {
        SCOPED_TRACE(row);
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    // A second index is refused.
    const qsizetype shownBefore = Script().Texts().size();
    EXPECT_FALSE(editor->AddRow(CEditBookDlg::kIndex));
    ASSERT_EQ(Script().Texts().size(), shownBefore + 1);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("No more than one item of this type")));
    const QStringList items = ItemTexts(*book);
    ASSERT_EQ(items.size(), 8) << items.join(u'|').toStdString();
    EXPECT_EQ(editor->Items()->topLevelItemCount(), 8);
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("Title")));
    EXPECT_TRUE(items[3].startsWith(QStringLiteral("Report (Individual Summary)")));
    EXPECT_EQ(items[5], QStringLiteral("Blank Pages: Blank Pages (3)"));
    EXPECT_TRUE(items.last().startsWith(QStringLiteral("Index")));

    // View Book: the generated book in the Book Window.
    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    const CBookDocument &doc = *window->Document();
    ASSERT_GT(doc.PageCount(), 6);
    EXPECT_EQ(doc.PageNumberText(0), QStringLiteral("i"));   // front matter in roman numbers
    const int body = book->firstBodyPage;
    EXPECT_EQ(doc.PageNumberText(body), QStringLiteral("1"));
    EXPECT_FALSE(doc.ContentsLines().isEmpty());
    EXPECT_FALSE(doc.IndexLines().isEmpty());
    // The drawn title page is not blank.
    const QImage first = window->RenderPage(0, 300);
    ASSERT_FALSE(first.isNull());
    int dark = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);

    // Refresh Book asks the build type.
    int builds = 0;
    {
        CBookDialogDriver counting([&](QDialog &dialog) {
            if (qobject_cast<CBookBuildDlg *>(&dialog))
                ++builds;
            dialog.accept();
            return dialog.result();
        });
        window->Button(QStringLiteral("refresh"))->click();
        Settle();
    }
    EXPECT_EQ(builds, 1);
    ASSERT_NE(window->Document(), nullptr);   // the book generated again

    // PDF and RTF files of the book.
    const QString pdf = Home() + QStringLiteral("/out/Ashworth.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    {
        CUtDialogScript files({pdf});
        window->SaveAction(false)->trigger();
        Settle();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = PdfText(pdf);
        for (const char *expected : {"The Ashworth Family", "Five Generations", "Jane Ashworth", "Contents",
                                     "Introduction", "Written for the family reunion.", "Index"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
        EXPECT_TRUE(text.contains(QStringLiteral("Descendants")));
        EXPECT_EQ(text.count(u'\f'), window->Document()->PageCount());   // the refreshed book's
    }
    // The RTF: the contents and the index are fields the word processor
    // fills in, showing the book's own lines until then, and the beginners'
    // help says so.
    const QString rtf = Home() + QStringLiteral("/out/Ashworth.rtf");
    CPrefs::SetBeginnersHelpOn(9, true);
    const qsizetype messagesBefore = Script().Texts().size();
    {
        CUtDialogScript files({rtf});
        window->SaveAction(true)->trigger();
        Settle();
    }
    const QStringList shown = Script().Texts().mid(messagesBefore);
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.startsWith(QStringLiteral("A table of contents or an index in this document is a word-processor"));
    })) << shown.join(u'\n').toStdString();
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtfFile.readAll();
    CRichText read;
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 10, &read, rtfBytes));
    EXPECT_TRUE(read.text.contains(QStringLiteral("Written for the family reunion.")));
    EXPECT_TRUE(LindorelTest::RtfBracesBalanced(rtfBytes));
    const CBookDocument &written = *window->Document();
    EXPECT_EQ(LindorelTest::RtfFieldResultLines(rtfBytes, "TOC"), written.ContentsLines());
    QStringList indexLines;
    for (QString line : written.IndexLines())
        indexLines.append(line.replace(u'\t', u' '));
    EXPECT_EQ(LindorelTest::RtfFieldResultLines(rtfBytes, "INDEX"), indexLines);
    // Every index entry is marked in the text as the word processor's index
    // will show it: a fact's entry ("Occupation: ...") stays one entry.
    const QStringList marks = LindorelTest::RtfIndexEntries(rtfBytes);
    ASSERT_FALSE(written.IndexLines().isEmpty());
    const QSet<QString> marked(marks.cbegin(), marks.cend());
    for (const QString &line : written.IndexLines())
        EXPECT_TRUE(marked.contains(line.section(u'\t', 0, 0))) << line.toStdString();
    EXPECT_TRUE(rtfBytes.contains("{\\xe\\v Occupation\\\\: "));
    // The title page: the title item's lines centred, the empty lines
    // between the blocks, no running heads; it, the contents and every
    // chapter begin with a first page of their own.
    const QByteArray plain = QByteArray(rtfBytes).replace("\r\n", "\n");
    const qsizetype titleStart = plain.indexOf("\\sectd");
    const QByteArray titlePage = plain.mid(titleStart, plain.indexOf("\\sect\\sectd") - titleStart);
    EXPECT_TRUE(titlePage.startsWith("\\sectd\\pgnlcrm\n\\titlepg{\\headerf ")) << titlePage.constData();
    EXPECT_EQ(LindorelTest::RtfPlainText(titlePage, titlePage.lastIndexOf("\\par}}\n") + 7, titlePage.size())
                  .split(u'\n'),
              (QStringList{QString(), QString(), QStringLiteral("The Ashworth Family"),
                           QStringLiteral("Five Generations"), QString(), QString(), QStringLiteral("Jane Ashworth"),
                           QString(), QString(), QString()}))
        << titlePage.constData();
    EXPECT_EQ(titlePage.count("\\pard \\qc\\li0"), 9) << titlePage.constData();
    EXPECT_EQ(plain.count("\\titlepg"), 2 + written.ContentsLines().size());

    // Closed and opened again, the book has the same items.
    const QString project = m_app->ProjectFilePath();
    window->close();
    editor->close();
    Settle();
    EXPECT_EQ(CQkBook::FindOpenBook(QStringLiteral("Ashworth Family")), nullptr);
    ASSERT_TRUE(m_app->CloseProject(true, true));
    Settle();
    ASSERT_TRUE(m_app->OpenProject(project));
    Settle();
    CQkBook *again = CQkBook::OpenBook(QStringLiteral("Ashworth Family"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ItemTexts(*again), items);
    EXPECT_EQ(again->FindItemOfKind(BookItemKind::Title)->titleLines[1], QStringLiteral("Five Generations"));
    again->Release();

    // Rename, copy and delete in the book list.
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ViewBookWindow));
    list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->SelectBook(QStringLiteral("Ashworth Family")));
    m_newName = QStringLiteral("Ashworth Booklet");
    list->Button(QStringLiteral("rename"))->click();
    Settle();
    EXPECT_EQ(ListBooks(), QStringList{QStringLiteral("Ashworth Booklet")});
    m_newName = QStringLiteral("Ashworth Copy");
    list->Button(QStringLiteral("copy"))->click();
    Settle();
    EXPECT_EQ(ListBooks(), (QStringList{QStringLiteral("Ashworth Booklet"), QStringLiteral("Ashworth Copy")}));
    CQkBook *copy = CQkBook::OpenBook(QStringLiteral("Ashworth Copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ItemTexts(*copy), items);
    copy->Release();
    ASSERT_TRUE(list->SelectBook(QStringLiteral("Ashworth Booklet")));
    list->Button(QStringLiteral("delete"))->click();
    Settle();
    EXPECT_EQ(ListBooks(), QStringList{QStringLiteral("Ashworth Copy")});
}

TEST_F(BooksJourney, PublishingToolsFinderOpensEachKindOfTool)
{
    CIndRec *person = StartOnPerson(1);
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });

    struct Case
    {
        int command;
        const char *category;
        const char *tool;
        const char *button;
        int kind;   // the active window's kind afterwards; -1 the book list
    };
    const Case cases[] = {
        {CommandId::PublishingToolsFinder, "Individual Reports", "Individual Summary", "Open Report", SubViewKind::Report},
        {CommandId::ViewReportsWindow, "All Queries (Lists & Tables)", "All Individuals", "Open Query", SubViewKind::Query},
        {CommandId::PublishingToolsFinder, "Key Diagrams", "Ancestors", "Open Diagram", SubViewKind::Diagram},
        {CommandId::PublishingToolsFinder, "Books & Booklets", "Books & Booklets", "Open Books Tools", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        QString button;
        bool shown = false;
        CBookDialogDriver driver([&](QDialog &dialog) {
            auto *finder = qobject_cast<CPublishFinderDlg *>(&dialog);
            if (!finder) {
                dialog.accept();
                return dialog.result();
            }
            shown = true;
            if (!finder->SelectCategory(QString::fromLatin1(c.category)) ||
                !finder->SelectTool(QString::fromLatin1(c.tool))) {
                finder->reject();
                return finder->result();
            }
            button = finder->OkButton()->text();
            EXPECT_FALSE(finder->Description()->toPlainText().isEmpty());
            finder->accept();
            return finder->result();
        });
        ASSERT_TRUE(RunEnabledCommand(frame, c.command));
        EXPECT_TRUE(shown);
        EXPECT_EQ(button, QString::fromLatin1(c.button));
        if (c.kind < 0) {
            QWidget *list = m_app->GetToolWindow(ToolWindow::BookList);
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
        } else {
            CSubView *active = m_app->GetActiveSubView();
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->GetViewKind(), c.kind);
        }
    }
    // The DNA queries the program does not ship are not offered.
    CPublishFinderDlg finder(frame);
    ASSERT_TRUE(finder.SelectCategory(QStringLiteral("DNA Tools")));
    EXPECT_FALSE(finder.SelectTool(QStringLiteral("DNA - Shared Y Chromosome")));
    EXPECT_TRUE(finder.SelectTool(QStringLiteral("Shared Y Chromosome")));
    // Every query once, standard and custom in one sorted list.
    ASSERT_TRUE(finder.SelectCategory(QStringLiteral("All Queries (Lists & Tables)")));
    QStringList queries;
    for (int i = 0; i < finder.Tools()->count(); ++i)
        queries << finder.Tools()->item(i)->text();
    EXPECT_FALSE(queries.isEmpty());
    EXPECT_EQ(QSet<QString>(queries.begin(), queries.end()).size(), queries.size()) << queries.join(u',').toStdString();
}
