// The book windows on their own: the Edit Book window's add, edit, delete
// and move rules, the title page dialog's blank-page question, the Book
// Window's pages and the Publishing Tools Finder's lists and buttons.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "books/ui/publishfinderdlg.h"
#include "core/startup.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "plugins/host/pluginhost.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "testing/modalscript.h"
#include "testing/booksink.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class BookWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        TestBooks().SetHintFunction([this](int hint, CQkBook *book) {
            m_hints.append(hint);
            emit CBookHints::Instance()->BookHint(hint, book);
        });
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([this](const QString &text, const QString &, int) {
            m_texts.append(text);
            return m_answer;
        });
    }
    void TearDown() override
    {
        m_messages.reset();
        TestBooks().SetBooksFolderFunction({});
        TestBooks().SetHintFunction({});
    }

    QTemporaryDir m_dir;
    QList<int> m_hints;
    QStringList m_texts;
    int m_answer = kIdOk;
    std::unique_ptr<CUtMessageScript> m_messages;
};

QStringList Rows(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out.append(tree->topLevelItem(i)->text(0));
    return out;
}

}   // namespace

// The book's items show their usual headings whole beside their types at
// the window's opening size (the available items take only what their
// names need); a heading cut short by a narrower window is whole in its tip.
TEST_F(BookWindowsTest, EditBookShowsLongHeadingsWhole)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Long headings"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *item = book->NewItem(BookItemKind::Report);
    item->reportName = QStringLiteral("Descendants By Generation");
    item->heading = QStringLiteral("Descendant Outline for Thomas ASHWORTH (1842-1911)");
    CEditBookDlg editor(book);   // takes the use
    // Its opening size where the screen has the room (the test screen is
    // smaller).
    editor.resize(1060, 480);
    editor.show();
    QCoreApplication::processEvents();
    QTreeWidgetItem *row = editor.Items()->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    const int wanted = editor.Items()->fontMetrics().horizontalAdvance(row->text(0));
    EXPECT_GE(editor.Items()->columnWidth(0), wanted);
    EXPECT_GE(editor.Items()->columnWidth(1), editor.Items()->fontMetrics().horizontalAdvance(row->text(1)));
    EXPECT_EQ(row->toolTip(0), row->text(0));
}

TEST_F(BookWindowsTest, EditBookAddsMovesAndDeletesItems)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Edited"));
    ASSERT_NE(book, nullptr);
    // The number of blank pages is asked in the "Blank Pages" dialog.
    static QStringList numberTexts;
    numberTexts.clear();
    CBookDialogDriver driver([](QDialog &dialog) {
        if (auto *number = qobject_cast<CGetNumberDlg *>(&dialog)) {
            numberTexts << number->windowTitle();
            for (const QLabel *label : number->findChildren<QLabel *>())
                numberTexts << label->text();
            number->SpinBox()->setValue(4);
        }
        dialog.accept();
        return dialog.result();
    });
    // A new free text opens the rich-text editor ("Enter Text"); its OK
    // keeps the text typed (its heading is the item's settings').
    QStringList editors;
    TestModal().OnDialog([&editors](QDialog *d) {
        auto *window = dynamic_cast<CQkRichEditDlg *>(d);
        if (!window)
            return int(QDialog::Rejected);
        editors << window->windowTitle();
        window->RichEdit()->setPlainText(QStringLiteral("A <b> and a | stay as typed"));
        auto *ok = d->findChild<QPushButton *>(QString::number(CQkRichEditDlg::kIdOk));
        if (!ok)
            return int(QDialog::Rejected);
        ok->click();
        return d->result();
    });
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;
    CEditBookDlg editor(book);   // takes the use
    for (int row : {CEditBookDlg::kIndex, CEditBookDlg::kBlankPages, CEditBookDlg::kBibliography,
                    CEditBookDlg::kFreeText, CEditBookDlg::kContents})
        EXPECT_TRUE(editor.AddRow(row)) << row;
    EXPECT_EQ(numberTexts, (QStringList{QStringLiteral("Blank Pages"), QStringLiteral("Blank Pages:")}));
    EXPECT_EQ(Rows(editor.Items()), (QStringList{QStringLiteral("Contents"), QStringLiteral("Blank Pages (4)"),
                                                 QStringLiteral("Introduction"), QStringLiteral("Bibliography"),
                                                 QStringLiteral("Index")}));
    EXPECT_EQ(editors, QStringList{QStringLiteral("Enter Text (constrained mode)")});
    const CQkBookItem *preface = book->LiveItems()[2];
    EXPECT_EQ(preface->text, QStringLiteral("A \\<b\\> and a \\| stay as typed"));
    EXPECT_TRUE(book->options.includeBibliography);
    EXPECT_EQ(m_hints.count(17), 6);   // five adds and the text filled in

    // One index per book: a second is refused; after a delete it may be added again.
    EXPECT_FALSE(editor.AddRow(CEditBookDlg::kIndex));
    ASSERT_FALSE(m_texts.isEmpty());
    EXPECT_EQ(m_texts.last(), QStringLiteral("No more than one item of this type can be added to any book."));
    editor.SelectItem(4);
    EXPECT_TRUE(editor.DeleteSelected());
    EXPECT_EQ(m_texts.last(), QStringLiteral("Delete Selected Item?"));
    EXPECT_TRUE(editor.AddRow(CEditBookDlg::kIndex));

    // Moves: the text up above the blank pages, saved in that order.
    editor.SelectItem(2);
    EXPECT_TRUE(editor.Button(QStringLiteral("up"))->isEnabled());
    EXPECT_TRUE(editor.MoveSelected(true));
    EXPECT_EQ(Rows(editor.Items())[1], QStringLiteral("Introduction"));
    editor.SelectItem(0);
    EXPECT_FALSE(editor.Button(QStringLiteral("up"))->isEnabled());
    EXPECT_FALSE(editor.MoveSelected(true));

    // Deleting the bibliography turns the option off.
    editor.SelectItem(3);
    ASSERT_EQ(Rows(editor.Items())[3], QStringLiteral("Bibliography"));
    EXPECT_TRUE(editor.DeleteSelected());
    EXPECT_FALSE(book->options.includeBibliography);

    // What the editor did is in the file.
    CQkBook *copy = CQkBook::CreateBook(QStringLiteral("Reader"));
    ASSERT_NE(copy, nullptr);
    CUtStdioFile file;
    ASSERT_TRUE(file.Open(book->DataFilePath(), CUtStdioFile::ModeRead));
    ASSERT_TRUE(copy->ReadFrom(file, nullptr));
    QStringList headings;
    for (const CQkBookItem *item : copy->LiveItems())
        headings.append(item->DisplayHeading());
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Contents"), QStringLiteral("Introduction"),
                                     QStringLiteral("Blank Pages (4)"), QStringLiteral("Index")}));
    copy->Release();

    // Cancelling a delete keeps the items.
    m_answer = kIdCancel;
    editor.SelectItem(0);
    EXPECT_FALSE(editor.DeleteSelected());
    EXPECT_EQ(editor.Items()->topLevelItemCount(), 4);
}

// A new title page or free text is filled in before it joins the book: the
// title page dialog starts on the book's name, the free text's rich-text
// editor comes first and its Item Settings at once after it; Cancel in
// either adds nothing.
TEST_F(BookWindowsTest, NewTitleAndFreeTextAreFilledInFirst_CancelAddsNothing)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Reunion"));
    ASSERT_NE(book, nullptr);
    QStringList order;
    bool accept = false;
    QString offeredTitle;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            order << QStringLiteral("title");
            offeredTitle = title->Edit(0)->text();
        } else if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            order << sheet->windowTitle();
            if (auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0)))
                page->Heading()->setText(QStringLiteral("Welcome"));
        } else {
            order << dialog.windowTitle();
        }
        if (accept)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    });
    TestModal().OnDialog([&](QDialog *d) {
        order << QStringLiteral("editor");
        auto *window = dynamic_cast<CQkRichEditDlg *>(d);
        auto *ok = d->findChild<QPushButton *>(QString::number(CQkRichEditDlg::kIdOk));
        if (!accept || !window || !ok)
            return int(QDialog::Rejected);
        window->RichEdit()->setPlainText(QStringLiteral("All welcome."));
        ok->click();
        return d->result();
    });
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;
    CEditBookDlg editor(book);   // takes the use
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kFreeText})
        EXPECT_FALSE(editor.AddRow(row)) << row;
    EXPECT_EQ(order, (QStringList{QStringLiteral("title"), QStringLiteral("editor")}));
    EXPECT_EQ(offeredTitle, QStringLiteral("Reunion"));
    EXPECT_TRUE(book->LiveItems().isEmpty());
    EXPECT_EQ(editor.Items()->topLevelItemCount(), 0);

    order.clear();
    accept = true;
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kFreeText})
        EXPECT_TRUE(editor.AddRow(row)) << row;
    EXPECT_EQ(order, (QStringList{QStringLiteral("title"), QStringLiteral("editor"), QStringLiteral("Item Settings")}));
    ASSERT_EQ(book->LiveItems().size(), 2);
    EXPECT_EQ(book->LiveItems()[0]->titleLines[0], QStringLiteral("Reunion"));
    EXPECT_EQ(book->LiveItems()[1]->text, QStringLiteral("All welcome."));
    EXPECT_EQ(book->LiveItems()[1]->heading, QStringLiteral("Welcome"));
}

TEST_F(BookWindowsTest, TitlePageDialogAsksBeforeABlankPage)
{
    CBkItemTitleDlg dlg;
    QString lines[6] = {QStringLiteral("  Title  "), QString(), QString(), QString(), QString(), QString()};
    dlg.SetLines(lines);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QString out[6];
    dlg.GetLines(out);
    EXPECT_EQ(out[0], QStringLiteral("Title"));
    EXPECT_TRUE(m_texts.isEmpty());

    CBkItemTitleDlg blank;
    blank.setResult(QDialog::Rejected);
    m_answer = kIdNo;
    blank.accept();
    EXPECT_EQ(blank.result(), QDialog::Rejected);
    ASSERT_EQ(m_texts.size(), 1);
    EXPECT_TRUE(m_texts[0].startsWith(QStringLiteral("All fields are empty")));
    m_answer = kIdYes;
    blank.accept();
    EXPECT_EQ(blank.result(), QDialog::Accepted);
}

// The title page's three groups line their fields up under one another.
TEST_F(BookWindowsTest, TitlePageFieldsLineUp)
{
    CBkItemTitleDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    const int left = dlg.Edit(0)->mapTo(&dlg, QPoint(0, 0)).x();
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(dlg.Edit(i)->mapTo(&dlg, QPoint(0, 0)).x(), left) << i;
}

TEST_F(BookWindowsTest, BookWindowShowsPagesAndFollowsHints)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Shown"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *title = book->NewItem(BookItemKind::Title);
    title->titleLines[0] = QStringLiteral("Shown Book");
    CQkBookItem *blank = book->NewItem(BookItemKind::BlankPages);
    blank->pageCount = 2;
    CBookWindow *window = new CBookWindow;
    ASSERT_TRUE(window->SetBook(book, false));
    book->Release();   // the window keeps its own use
    ASSERT_NE(window->Document(), nullptr);
    EXPECT_EQ(window->Document()->PageCount(), 3);
    window->ShowPage(99);
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_TRUE(window->Button(QStringLiteral("saveas"))->isEnabled());
    const QString pdf = m_dir.path() + QStringLiteral("/shown.pdf");
    EXPECT_TRUE(window->SaveAsPdf(pdf));
    EXPECT_TRUE(QFile::exists(pdf));

    // An item deleted in the editor leaves the pages shown as they were.
    blank->deleted = true;
    book->PurgeDeletedItems();
    const QImage page = window->RenderPage(2, 120);
    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(window->Document()->PageNumberText(2), QStringLiteral("2"));

    // A change marks the window out of date; a delete hint closes it.
    book->OnOptionsChanged();
    EXPECT_TRUE(window->OutOfDate());
    QPointer<CBookWindow> alive(window);
    window->show();
    book->AddUse();
    book->Broadcast(18);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(book->UseCount(), 1);
    book->Release();
}

TEST_F(BookWindowsTest, FinderListsToolsWithTheirButtons)
{
    CPublishFinderDlg finder;
    struct Case
    {
        const char *category;
        const char *tool;
        const char *button;
        int kind;
    };
    const Case cases[] = {
        {"Books & Booklets", "Books & Booklets", "Open Books Tools", CPublishFinderDlg::kBooks},
        {"Key Diagrams", "Pedigree Chart", "Open Diagram", 17},
        {"Websites", "Websites & Family Tree CD/DVDs", "Open Websites && CD/DVDs Tool", CPublishFinderDlg::kWebsites},
        {"DNA Tools", "Overlapping X Chromosome", "Open Diagram", 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_TRUE(finder.SelectCategory(QString::fromLatin1(c.category)));
        ASSERT_TRUE(finder.SelectTool(QString::fromLatin1(c.tool)));
        EXPECT_EQ(finder.OkButton()->text(), QString::fromLatin1(c.button));
        EXPECT_TRUE(finder.Description()->toPlainText().startsWith(QStringLiteral("Location: ")));
        finder.accept();
        EXPECT_EQ(finder.ToolKind(), c.kind);
        EXPECT_EQ(finder.ToolText(), QString::fromLatin1(c.tool));
    }
    // A category whose tools are all missing (no report definitions here)
    // leaves OK disabled.
    ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Religion Reports")));
    EXPECT_EQ(finder.Tools()->count(), 0);
    EXPECT_FALSE(finder.OkButton()->isEnabled());
}

namespace {

struct FinderPluginSink : CPluginHostSink
{
    QString folder;
    QString AppFolder(int id) override { return id == 35 ? folder : QString(); }
};

}   // namespace

// The categories run to "Named Lists"; a category lists the user's report
// plugins whose keywords name it (only scripts of a report type with
// keywords), marked custom, with the script's description in the user's
// spelling; the keyed diagrams come sorted.
TEST_F(BookWindowsTest, FinderListsPluginReportsByKeyword)
{
    FinderPluginSink sink;
    sink.folder = m_dir.path() + QStringLiteral("/Plugins");
    QDir().mkpath(sink.folder);
    SetPluginHostSink(&sink);
    auto write = [&](const char *name, const char *header) {
        QFile f(sink.folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qk_lua"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header);
    };
    write("Wedding Colours", "--[[\n@title: Wedding Colours\n@type: report\n@keywords: Family, Named Lists\n"
                             "@description: The colours of each wedding.\n]]\n");
    write("No Keywords", "--[[\n@title: No Keywords\n@type: report\n@description: x\n]]\n");
    write("A Tool", "--[[\n@title: A Tool\n@type: utility\n@keywords: Named Lists\n]]\n");
    // The finder's type test counts letter case: "Report" stays out.
    write("Capital Report", "--[[\n@title: Capital Report\n@TYPE: Report\n@keywords: Family, Named Lists\n]]\n");
    write("Sub Report", "--[[\n@title: Sub Report\n@type: custom report\n@keywords: Family\n]]\n");

    const int saved = Prefs::language;
    Prefs::language = 1;
    {
        CPublishFinderDlg finder;
        QListWidget *categories = finder.Categories();
        EXPECT_EQ(categories->item(categories->count() - 1)->text(), QStringLiteral("Named Lists"));
        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Named Lists")));
        QStringList rows;
        for (int i = 0; i < finder.Tools()->count(); ++i)
            rows << finder.Tools()->item(i)->text();
        // "List Report" needs the shipped definitions, which this test lacks.
        rows.removeAll(QStringLiteral("List Report"));
        EXPECT_EQ(rows, QStringList{QStringLiteral("Wedding Colours (custom)")});
        ASSERT_TRUE(finder.SelectTool(QStringLiteral("Wedding Colours (custom)")));
        EXPECT_EQ(finder.Description()->toPlainText(),
                  QStringLiteral("Location: Publish Menu (Custom Reports)\n\nThe colors of each wedding."));
        EXPECT_EQ(finder.OkButton()->text(), QStringLiteral("Open Report"));
        finder.accept();
        EXPECT_EQ(finder.ToolKind(), int(CPublishFinderDlg::kPluginReport));

        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Family Reports")));
        EXPECT_TRUE(finder.SelectTool(QStringLiteral("Wedding Colours (custom)")));
        EXPECT_TRUE(finder.SelectTool(QStringLiteral("Sub Report (custom)")));   // a type that holds "report"
        EXPECT_FALSE(finder.SelectTool(QStringLiteral("Capital Report (custom)")));
        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Source Reports")));
        EXPECT_FALSE(finder.SelectTool(QStringLiteral("Wedding Colours (custom)")));

        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Key Diagrams")));
        QStringList keyed;
        for (int i = 0; i < finder.Tools()->count(); ++i)
            keyed << finder.Tools()->item(i)->text();
        QStringList sorted = keyed;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(keyed, sorted);
        EXPECT_EQ(keyed.size(), 9);
    }
    Prefs::language = saved;
    SetPluginHostSink(nullptr);
}

// A book file that is not one, or one from a newer version, says so when
// the book is opened from the list (not the general "Unable to open book.").
TEST_F(BookWindowsTest, BookFilesThatCannotBeReadSayWhy)
{
    auto header = [](quint32 magic, qint32 version) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << magic << version;
        return bytes;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"Newer", header(0x002C4A7D, 6),
         "This file was created by a more recent version of Lindorel.  It cannot be opened with this version."},
        {"Foreign", header(0x12345678, 5), "Unrecognised file format"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = CQkBook::BooksFolder() + u'/' + QString::fromLatin1(c.name);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/bookdata.qka"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        CBookListDlg list;
        list.FillList();
        ASSERT_TRUE(list.SelectBook(QString::fromLatin1(c.name)));
        m_texts.clear();
        EXPECT_FALSE(list.EditBook());
        EXPECT_EQ(m_texts, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(CQkBook::FindOpenBook(QString::fromLatin1(c.name)), nullptr);
    }
}

// The Edit Book list: an empty heading shows "(no name)"; free text,
// reports and charts that are not chapters carry the sub-item mark. Adding
// a bibliography to a book without sources asks first: Cancel adds nothing.
TEST_F(BookWindowsTest, EditBookRowsAndTheSourcesQuestion)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Rows"));
    ASSERT_NE(book, nullptr);
    const struct
    {
        int kind;
        int format;
        const char *heading;
        const char *shown;
        bool marked;
    } rows[] = {
        {BookItemKind::FreeText, BookHeading::Chapter, "Preface", "Preface", false},
        {BookItemKind::FreeText, BookHeading::Level2, "", "(no name)", true},
        {BookItemKind::Report, BookHeading::Level1, "Summary", "Summary", true},
        {BookItemKind::Chart, BookHeading::Level3, "Tree", "Tree", true},
        {BookItemKind::BlankPages, BookHeading::None, "Blank Pages", "Blank Pages (1)", false},
    };
    for (const auto &r : rows) {
        CQkBookItem *item = book->NewItem(r.kind);
        item->headingFormat = r.format;
        item->heading = QString::fromLatin1(r.heading);
        if (r.kind == BookItemKind::Report)
            item->reportName = QStringLiteral("Individual Summary");
    }
    book->options.includeSources = false;
    CEditBookDlg editor(book);   // takes the use
    ASSERT_EQ(editor.Items()->topLevelItemCount(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.Items()->topLevelItem(i)->text(0), QString::fromLatin1(rows[i].shown));
        EXPECT_EQ(!editor.Items()->topLevelItem(i)->icon(0).isNull(), rows[i].marked);
    }

    m_answer = kIdCancel;
    m_texts.clear();
    EXPECT_FALSE(editor.AddRow(CEditBookDlg::kBibliography));
    EXPECT_EQ(m_texts, QStringList{QStringLiteral("Sources will be enabled in Book Settings")});
    EXPECT_EQ(book->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    EXPECT_FALSE(book->options.includeSources);
    m_answer = kIdOk;
    EXPECT_TRUE(editor.AddRow(CEditBookDlg::kBibliography));
    EXPECT_NE(book->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    EXPECT_TRUE(book->options.includeSources);
}

// Deleting a book asks by its name; Cancel keeps it.
TEST_F(BookWindowsTest, DeletingABookAsksByName)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Reunion"));
    ASSERT_NE(book, nullptr);
    book->Release();
    CBookListDlg list;
    list.FillList();
    ASSERT_TRUE(list.SelectBook(QStringLiteral("Reunion")));
    m_answer = kIdCancel;
    m_texts.clear();
    EXPECT_FALSE(list.DeleteBook());
    EXPECT_EQ(m_texts, QStringList{QStringLiteral("Are you sure you want to delete \"Reunion\"?")});
    EXPECT_EQ(ListBooks(), QStringList{QStringLiteral("Reunion")});
    m_answer = kIdOk;
    EXPECT_TRUE(list.DeleteBook());
    EXPECT_TRUE(ListBooks().isEmpty());
}

// The finder's names and descriptions come from its tool-texts file: the
// numbered table of the source reports (its name and description there,
// opening its command), the diagram types' descriptions (in American
// spelling when that English is chosen); the program's file names them too.
TEST_F(BookWindowsTest, FinderTextsComeFromTheToolTextsFile)
{
    struct Reset
    {
        int language = Prefs::language;
        ~Reset()
        {
            CPublishFinderDlg::SetToolTextsFile(QString());
            Prefs::language = language;
        }
    } reset;
    const QString path = m_dir.path() + QStringLiteral("/pubtools.qka");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Tables]\nT1-NAME=Every Citation\nT1-DESC=All the citations of one source.\n"
               "[Diagrams]\nPedigree Chart=Direct ancestors in colour.\n");
    file.close();
    CPublishFinderDlg::SetToolTextsFile(path);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Prefs::language = language;
        CPublishFinderDlg finder;
        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Source Reports")));
        ASSERT_TRUE(finder.SelectTool(QStringLiteral("Every Citation")));
        EXPECT_EQ(finder.Description()->toPlainText(),
                  QStringLiteral("Location: View Menu\n\nAll the citations of one source."));
        EXPECT_EQ(finder.OkButton()->text(), QStringLiteral("Open"));
        finder.accept();
        EXPECT_EQ(finder.ToolKind(), int(CPublishFinderDlg::kNumberedTable));
        EXPECT_EQ(finder.ToolCommand(), int(CommandId::ViewCitationsToSource));
        ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Key Diagrams")));
        ASSERT_TRUE(finder.SelectTool(QStringLiteral("Pedigree Chart")));
        EXPECT_TRUE(finder.Description()->toPlainText().endsWith(
            language == 1 ? QStringLiteral("Direct ancestors in color.") : QStringLiteral("Direct ancestors in colour.")))
            << finder.Description()->toPlainText().toStdString();
    }
    // The program's own file.
    CPublishFinderDlg::SetToolTextsFile(QStringLiteral(LINDOREL_PUBTOOLS));
    CPublishFinderDlg finder;
    ASSERT_TRUE(finder.SelectCategory(QStringLiteral("Source Reports")));
    EXPECT_TRUE(finder.SelectTool(QStringLiteral("Citations to a Source")));
    ASSERT_TRUE(finder.SelectCategory(QStringLiteral("DNA Tools")));
    ASSERT_TRUE(finder.SelectTool(QStringLiteral("Shared Y Chromosome")));
    EXPECT_GT(finder.Description()->toPlainText().size(), 70);
}

// The Books window shows the book picture below its buttons (the program's
// own 64-pixel picture, not the Books command's icon), scaled down when its
// place is smaller, or nothing where the program's pictures cannot be read.
TEST_F(BookWindowsTest, BooksWindowShowsTheBookPicture)
{
    struct Reset
    {
        ~Reset()
        {
            UiSetImageFolder(QString());
            UiClearImageCache();
        }
    } reset;
    for (const bool pictures : {true, false}) {
        SCOPED_TRACE(pictures);
        UiSetImageFolder(pictures ? QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui") : m_dir.path());
        UiClearImageCache();
        CBookListDlg list;
        auto *picture = list.findChild<QLabel *>(QStringLiteral("1230"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(!picture->isHidden(), pictures);
        EXPECT_EQ(!picture->pixmap().isNull(), pictures);
        if (!pictures)
            continue;
        const QPixmap shown = picture->pixmap();
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(64, 64));
        // Drawn, not empty: the blue cover and the gold tree.
        const QImage image = shown.toImage();
        bool blue = false, gold = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = blue || (c.blue() > 140 && c.red() < 90 && c.alpha() == 255);
                gold = gold || (c.red() > 200 && c.green() > 180 && c.blue() < 120 && c.alpha() == 255);
            }
        EXPECT_TRUE(blue && gold);
        list.show();
        picture->resize(40, 30);
        EXPECT_LE(picture->pixmap().deviceIndependentSize().height(), 30);
        EXPECT_FALSE(picture->pixmap().isNull());
    }
}
