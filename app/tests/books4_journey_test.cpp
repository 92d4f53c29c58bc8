// A reunion book laid out as its items ask, made through the main window on
// the sample project: a title page, the contents, a chapter "Ashworth" that
// starts on an odd page, a free text with bold words and a link to a person
// that goes on on the chapter's page, an Individual Summary, an Ancestor
// Diagram, the Index and a Descendant Outline moved after the Index, with
// "=Chapter()" in the running head (Book Settings, which also brings the
// bibliography in). The Book Window's pages, the PDF and
// the RTF agree: each item starts where its Start on says and nowhere else
// (no blank page nobody asked for), the free text shares the chapter's
// page, each report has its heading above it, the running head names the
// chapter, and the report after the Index has the contents line and page
// numbers of the pages it lands on.

#include "app/tests/bookjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/ui/newbookdlg.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class Books4Journey : public BookJourney
{
};

// The section breaks of a book's RTF in order: "odd" or "page" each.
QStringList RtfBreaks(const QString &rtf)
{
    QStringList breaks;
    static const QRegularExpression sect(QStringLiteral(R"(\\sect\\sectd\\sbk(odd|page))"));
    for (auto it = sect.globalMatch(rtf); it.hasNext();)
        breaks.append(it.next().captured(1));
    return breaks;
}

}   // namespace

TEST_F(Books4Journey, ReunionBookShowsTheSamePagesInViewPdfAndRtf)
{
    CIndRec *person = StartOnPerson(40);   // the sample project
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();

    // What each new free text's Item Settings get, in turn.
    struct TextSettings
    {
        const char *heading;
        int startOn;   // 0 New Page, 1 Odd Page, 2 Same Page
    };
    const TextSettings texts[] = {{"Ashworth", 1}, {"Reunion Day", 2}};
    int textsSet = 0;
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Reunion"));
            name->accept();
        } else if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            title->Edit(0)->setText(QStringLiteral("The Ashworth Reunion"));
            title->accept();
        } else if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0));
            if (page && textsSet < 2) {
                page->Heading()->setText(QString::fromLatin1(texts[textsSet].heading));
                page->StartOn()->setCurrentIndex(texts[textsSet].startOn);
                ++textsSet;
            } else if (!page) {
                // Book Settings: the chapter in the running head.
                for (int i = 0; i < sheet->PageCount(); ++i)
                    if (auto *layout = qobject_cast<CRptPageLayout *>(sheet->Page(i)))
                        layout->HeaderText(1)->setText(QStringLiteral("=Chapter()"));
            }
            sheet->accept();
        } else if (qobject_cast<CBookBuildDlg *>(&dialog) || qobject_cast<CSelectTreeDlg *>(&dialog) ||
                   qobject_cast<CChartPageSelDlg *>(&dialog)) {   // the diagram's pages as offered
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    // Each new free text is typed in the rich-text editor first.
    const char *const words[] = {"The family met at the mill.", "Everyone came."};
    int typed = 0;
    TestModal().OnDialog([&](QDialog *d) {
        auto *window = dynamic_cast<CQkRichEditDlg *>(d);
        if (!window)
            return CModalScript::kPass;   // the chart and report items' own dialogs
        auto *ok = d->findChild<QPushButton *>(QString::number(CQkRichEditDlg::kIdOk));
        if (!ok || typed >= 2)
            return int(QDialog::Rejected);
        window->RichEdit()->setPlainText(QString::fromLatin1(words[typed++]));
        ok->click();
        return d->result();
    });
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;

    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kFreeText, CEditBookDlg::kFreeText,
                    CEditBookDlg::kIndividualSummary, CEditBookDlg::kAncestorDiagram, CEditBookDlg::kIndex,
                    CEditBookDlg::kDescendantOutline}) {
        SCOPED_TRACE(row);
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    ASSERT_EQ(typed, 2);
    ASSERT_EQ(textsSet, 2);
    QList<CQkBookItem *> items = book->LiveItems();
    QStringList kinds;
    for (const CQkBookItem *item : items)
        kinds << item->KindName() + u':' + item->heading;
    ASSERT_EQ(items.size(), 8) << kinds.join(u'|').toStdString();
    // Move Down until the Descendant Outline stands after the Index.
    CQkBookItem *descendants = nullptr;
    for (CQkBookItem *item : items)
        if (item->Kind() == BookItemKind::Report && item->reportType == 3)
            descendants = item;
    ASSERT_NE(descendants, nullptr);
    for (int guard = 0; guard < 8 && book->LiveItems().last() != descendants; ++guard) {
        editor->SelectItem(int(book->LiveItems().indexOf(descendants)));
        ASSERT_TRUE(editor->MoveSelected(false));
    }
    items = book->LiveItems();
    ASSERT_EQ(items.last(), descendants);
    ASSERT_EQ(items[items.size() - 2]->Kind(), BookItemKind::Index);
    CQkBookItem *chapter = items[2];
    CQkBookItem *day = items[3];
    CQkBookItem *summary = items[4];
    CQkBookItem *diagram = items[5];
    ASSERT_EQ(chapter->heading, QStringLiteral("Ashworth"));
    ASSERT_EQ(day->heading, QStringLiteral("Reunion Day"));
    EXPECT_EQ(chapter->startOn, 1);
    EXPECT_EQ(day->startOn, 2);
    ASSERT_EQ(summary->Kind(), BookItemKind::Report);
    ASSERT_EQ(diagram->Kind(), BookItemKind::Chart);

    EXPECT_EQ(chapter->text, QStringLiteral("The family met at the mill."));
    // The second text's words made bold and a link to the person (as the
    // editor's Bold and Insert Link make them).
    CRichText value;
    value.SetMarkupWithLinks(QStringLiteral("<b>Everyone came</b> to greet <rec=\"I40\",\"our host\",text>."));
    day->text = value.text;
    day->links = value.links;
    book->WriteBookData(false);
    book->needsRegeneration = true;
    editor->Button(QStringLiteral("booksettings"))->click();
    Settle();
    EXPECT_EQ(book->options.headerTexts[1], QStringLiteral("=Chapter()"));
    // Book Settings with sources on brought the bibliography in, before the
    // index.
    const CQkBookItem *bibliography = book->FindItemOfKind(BookItemKind::Bibliography);
    ASSERT_NE(bibliography, nullptr);
    items = book->LiveItems();
    ASSERT_EQ(items.size(), 9);
    ASSERT_EQ(items[6], bibliography);

    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow(book);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    const CBookDocument &doc = *window->Document();

    // The Book Window's pages: the chapter on an odd page (page numbers
    // from 1 at the body), the free text on its page, each item after the
    // one before it with no page between them but the one Odd Page asks for.
    const int body = book->firstBodyPage;

    EXPECT_EQ(chapter->firstPage, body);
    EXPECT_EQ(day->firstPage, chapter->firstPage);
    EXPECT_GT(day->startPosition, 0.0f);
    EXPECT_EQ(summary->firstPage, day->firstPage + day->pages);
    EXPECT_EQ(diagram->firstPage, summary->firstPage + summary->pages);
    const CQkBookItem *index = items[items.size() - 2];
    EXPECT_EQ(bibliography->firstPage, diagram->firstPage + diagram->pages);
    EXPECT_EQ(index->firstPage, bibliography->firstPage + bibliography->pages);
    EXPECT_EQ(descendants->firstPage, index->firstPage + index->pages);
    EXPECT_EQ(doc.PageCount(), descendants->firstPage + descendants->pages);
    // The report after the Index: its contents line and its numbers are
    // those of where it lands.
    const int number = descendants->firstPage - body + 1;
    EXPECT_EQ(doc.PageNumberText(descendants->firstPage), QString::number(number));
    EXPECT_TRUE(doc.ContentsLines().last().endsWith(QStringLiteral("\t%1").arg(number)))
        << doc.ContentsLines().join(u'|').toStdString();

    // The RTF turns its pages where the book does: the contents, the
    // chapter (odd), the summary, the diagram, the bibliography, the index,
    // the descendants;
    // none before the free text that goes on on the chapter's page.
    const QString rtfPath = Home() + QStringLiteral("/out/Reunion.rtf");
    const QString pdfPath = Home() + QStringLiteral("/out/Reunion.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    {
        CUtDialogScript files({rtfPath});
        window->SaveAction(true)->trigger();
        Settle();
    }
    QFile rtfFile(rtfPath);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(rtfFile.readAll());

    EXPECT_EQ(RtfBreaks(rtf), (QStringList{QStringLiteral("page"), QStringLiteral("odd"), QStringLiteral("page"),
                                           QStringLiteral("page"), QStringLiteral("page"), QStringLiteral("page"),
                                           QStringLiteral("page")}));
    EXPECT_FALSE(rtf.contains(QStringLiteral("=Chapter()")));
    EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral(R"(\\b ?Everyone came\\b0 ? to greet our host\.)"))));
    // Each report's heading in the body, in the heading style.
    for (const CQkBookItem *item : {summary, descendants})
        EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral(R"(\\s1\\[^\r\n]* %1\.  )").arg(item->ChapterNumber()))))
            << item->ChapterNumber();

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    {
        CUtDialogScript files({pdfPath});
        window->SaveAction(false)->trigger();
        Settle();
    }
    ASSERT_TRUE(QFile::exists(pdfPath));
    // With LINDOREL_BOOK_SHOTS set to a folder, the PDF and RTF are kept there.
    if (const QString shots = qEnvironmentVariable("LINDOREL_BOOK_SHOTS"); !shots.isEmpty()) {
        QFile::copy(pdfPath, shots + QStringLiteral("/Reunion.pdf"));
        QFile::copy(rtfPath, shots + QStringLiteral("/Reunion.rtf"));
    }

    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), doc.PageCount());
    const QString first = pages[chapter->firstPage].simplified();
    for (const char *shown : {"1. Ashworth", "The family met at the mill.", "Reunion Day", "Everyone came to greet our host."})
        EXPECT_TRUE(first.contains(QString::fromLatin1(shown))) << shown << "\n" << first.toStdString();
    // The running head names the chapter of its page, the report's heading
    // stands above it as well.
    for (const CQkBookItem *item : {summary, descendants}) {
        const QString text = pages[item->firstPage].simplified();
        const QString heading = QStringLiteral("%1. ").arg(item->ChapterNumber());
        EXPECT_GE(text.count(heading), 2) << text.toStdString();
    }
    for (const QString &page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("=Chapter()")));
    // No page is blank but the one the chapter's Odd Page asked for.
    for (int page = body; page < doc.PageCount(); ++page)
        EXPECT_FALSE(pages[page].simplified().isEmpty()) << page;
    window->close();
    editor->close();
    Settle();
}
