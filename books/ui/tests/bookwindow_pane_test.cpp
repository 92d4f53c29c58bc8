// The Book Window is the Report Window's viewer and pane showing a book: the
// pane's book wording, the book's two file kinds, Go To Page counting the
// numbered pages after the front matter, zoom and two pages, Copy Page, the
// staleness question before printing or saving, Edit Book; and the Edit Book
// and Books windows' check boxes, menus and help.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/engine/reportfactory.h"
#include "report/ui/rptpagedlgs.h"
#include "ui/colbox.h"
#include "testing/modalscript.h"
#include "testing/booksink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class BookPaneTest : public ::testing::Test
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
        m_autoRefresh = Prefs::bookAutorefresh;
        m_listClose = Prefs::bookListClose;
        Prefs::bookZoomType = 0;
        Prefs::bookZoomVal = 50;
        Prefs::book2Pages = false;
    }
    void TearDown() override
    {
        Prefs::bookAutorefresh = m_autoRefresh;
        Prefs::bookListClose = m_listClose;
        m_messages.reset();
        TestBooks().SetBooksFolderFunction({});
        TestBooks().SetHintFunction({});
    }

    // A title page and contents (front matter), a text and six blank pages.
    static CQkBook *SmallBook(const QString &name)
    {
        CQkBook *book = CQkBook::CreateBook(name);
        if (!book)
            return nullptr;
        CQkBookItem *title = book->NewItem(BookItemKind::Title);
        title->titleLines[0] = QStringLiteral("Shown Book");
        book->NewItem(BookItemKind::Contents);
        CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
        text->heading = QStringLiteral("Foreword");
        text->text = QStringLiteral("Written for the family.");
        CQkBookItem *blank = book->NewItem(BookItemKind::BlankPages);
        blank->pageCount = 6;
        return book;
    }

    QTemporaryDir m_dir;
    QList<int> m_hints;
    QStringList m_texts;
    int m_answer = kIdOk;
    std::unique_ptr<CUtMessageScript> m_messages;
    bool m_autoRefresh = false;
    bool m_listClose = true;
};

QStringList MenuTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            out.append(action->text());
    return out;
}

}   // namespace

TEST_F(BookPaneTest, BookShowsInTheReportViewerWithTheBookPane)
{
    CQkBook *book = SmallBook(QStringLiteral("Pane"));
    ASSERT_NE(book, nullptr);
    QPointer<CBookWindow> window(new CBookWindow);
    window->resize(1000, 800);
    window->show();
    ASSERT_TRUE(window->SetBook(book, false));
    book->Release();
    CRptWnd *rpt = window->ReportWindow();
    ASSERT_NE(rpt, nullptr);
    EXPECT_TRUE(rpt->IsBook());
    const int pages = window->Document()->PageCount();
    ASSERT_GE(pages, 8);
    EXPECT_EQ(rpt->PageCount(), pages);
    EXPECT_EQ(rpt->DocumentTitle(), QStringLiteral("Pane"));
    const int front = window->Document()->FrontPageCount();
    EXPECT_EQ(front, 2);

    // The pane in its book form.
    CRptPaneDlg *pane = rpt->Pane();
    EXPECT_EQ(pane->Button(RptCmd::Refresh)->text(), QStringLiteral("Refresh Book..."));
    EXPECT_EQ(pane->Button(RptCmd::Options)->text(), QStringLiteral("Edit Book..."));
    EXPECT_EQ(pane->Button(RptCmd::SaveAs)->text(), QStringLiteral("Save Book As..."));
    EXPECT_TRUE(pane->Button(RptCmd::Records)->isHidden());
    for (int id : {RptCmd::Refresh, RptCmd::Options, RptCmd::CopyPage, RptCmd::GoToPage, RptCmd::Print,
                   RptCmd::PrintSetup, RptCmd::SaveAs, RptCmd::Close})
        EXPECT_TRUE(pane->Button(id)->isEnabled()) << id;
    ASSERT_NE(pane->Button(RptCmd::SaveAs)->menu(), nullptr);
    EXPECT_EQ(MenuTexts(pane->Button(RptCmd::SaveAs)->menu()),
              (QStringList{QStringLiteral("PDF File..."), QStringLiteral("Word-Processor Document (RTF)...")}));
    ASSERT_NE(window->SaveAction(false), nullptr);
    ASSERT_NE(window->SaveAction(true), nullptr);

    // Zoom steps and two pages act on the book's pages.
    EXPECT_TRUE(rpt->ZoomStep(true));
    EXPECT_EQ(rpt->GetZoomPercent(), 60);
    EXPECT_EQ(Prefs::bookZoomVal, 60);   // the book windows' own zoom
    pane->TwoPagesCheck()->setChecked(true);
    EXPECT_TRUE(rpt->TwoPages());
    EXPECT_EQ(pane->RecordsLabel()->isHidden(), false);
    pane->TwoPagesCheck()->setChecked(false);

    // Go To Page: a printed number counts from the first page after the
    // front matter; the sequence number counts every page.
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *go = qobject_cast<CRptGotoPageDlg *>(dialog)) {
            go->ByNumberButton()->setChecked(true);
            go->NumberEdit()->setText(QStringLiteral("3"));
        }
    });
    {
        CUtDialogScript answers{QStringLiteral("ok")};
        EXPECT_TRUE(rpt->AskGoToPage());
    }
    EXPECT_EQ(window->CurrentPage(), front + 2);
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *go = qobject_cast<CRptGotoPageDlg *>(dialog)) {
            go->BySequenceButton()->setChecked(true);
            go->NumberEdit()->setText(QStringLiteral("2"));
        }
    });
    {
        CUtDialogScript answers{QStringLiteral("ok")};
        EXPECT_TRUE(rpt->AskGoToPage());
    }
    TestModal().Prepare({});
    EXPECT_EQ(window->CurrentPage(), 1);

    // Copy Page puts the shown book page on the clipboard.
    QGuiApplication::clipboard()->clear();
    {
        CUtDialogScript answers{QStringLiteral("ok")};
        EXPECT_TRUE(rpt->AskCopyPage(2));
    }
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    // The PDF from the menu's action.
    const QString pdf = m_dir.filePath(QStringLiteral("pane.pdf"));
    {
        CUtDialogScript files{pdf};
        window->SaveAction(false)->trigger();
    }
    EXPECT_TRUE(QFile::exists(pdf));

    // Close on the pane closes the window.
    pane->Button(RptCmd::Close)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(BookPaneTest, OutOfDateBookAsksBeforeSavingAndEditBookOpensTheEditor)
{
    CQkBook *book = SmallBook(QStringLiteral("Stale"));
    ASSERT_NE(book, nullptr);
    Prefs::bookAutorefresh = false;
    auto *window = new CBookWindow;
    window->resize(900, 700);
    ASSERT_TRUE(window->SetBook(book, false));
    book->Release();   // the window keeps its own use
    book->OnOptionsChanged();   // a change hint: out of date, not refreshed
    ASSERT_TRUE(window->OutOfDate());
    EXPECT_TRUE(window->windowTitle().endsWith(u'*'));

    // Cancel keeps the old pages and writes nothing.
    const QString rtf = m_dir.filePath(QStringLiteral("stale.rtf"));
    m_answer = kIdCancel;
    {
        CUtDialogScript files{rtf};
        window->SaveAction(true)->trigger();
    }
    ASSERT_FALSE(m_texts.isEmpty());
    EXPECT_TRUE(m_texts.constLast().startsWith(QStringLiteral("Some of the data used by this book has changed.")));
    EXPECT_FALSE(QFile::exists(rtf));
    EXPECT_TRUE(window->OutOfDate());
    // OK refreshes the book, then writes it; the view question is answered No.
    m_answer = kIdOk;
    m_messages->SetResponder([this](const QString &text, const QString &, int) {
        m_texts.append(text);
        return text.startsWith(QStringLiteral("Do you wish to view")) ? kIdNo : kIdOk;
    });
    {
        CUtDialogScript files{rtf};
        window->SaveAction(true)->trigger();
    }
    EXPECT_FALSE(window->OutOfDate());
    EXPECT_TRUE(QFile::exists(rtf));
    EXPECT_EQ(m_texts.constLast(), QStringLiteral("Do you wish to view the new file?"));

    // Edit Book... opens the Edit Book window on the same book.
    window->ReportWindow()->Pane()->Button(RptCmd::Options)->click();
    QPointer<CEditBookDlg> editor(FindBookEditor());
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->Book(), book);
    editor->close();
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(CQkBook::FindOpenBook(QStringLiteral("Stale")), nullptr);   // every use given back
}

TEST_F(BookPaneTest, EditBookAutoRefreshHelpAndMenu)
{
    CQkBook *book = SmallBook(QStringLiteral("Editor"));
    ASSERT_NE(book, nullptr);
    Prefs::bookAutorefresh = false;
    auto *editor = new CEditBookDlg(book);   // takes the use
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CEditBookDlg> alive(editor);
    // Without a Book Window: Refresh Book... is off and View Book asks.
    EXPECT_FALSE(editor->Button(QStringLiteral("refreshbook"))->isEnabled());
    EXPECT_EQ(editor->Button(QStringLiteral("viewbook"))->text(), QStringLiteral("&View Book..."));
    // Help opens the window's page through the application's help buttons.
    QPushButton *help = editor->Button(QStringLiteral("57670"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(editor->property("templateId").toInt(), 716);

    // With the book shown: Refresh Book... on, "View Book".
    CBookWindow *window = OpenBookWindow(book, false);
    ASSERT_NE(window, nullptr);
    editor->UpdateBookShown();
    EXPECT_TRUE(editor->Button(QStringLiteral("refreshbook"))->isEnabled());
    EXPECT_EQ(editor->Button(QStringLiteral("viewbook"))->text(), QStringLiteral("&View Book"));

    // Auto-Refresh Book is the preference; turned on over a changed book it
    // shows the book again at once.
    book->OnOptionsChanged();
    EXPECT_TRUE(window->OutOfDate());
    editor->AutoRefreshBox()->setChecked(true);
    EXPECT_TRUE(Prefs::bookAutorefresh);
    EXPECT_FALSE(window->OutOfDate());
    editor->AutoRefreshBox()->setChecked(false);
    EXPECT_FALSE(Prefs::bookAutorefresh);

    // The items' menu: Edit, Settings, Go To Page and Delete; Delete asks first.
    editor->SelectItem(2);   // the foreword
    QStringList offered;
    TestModal().OnMenuId([&](QMenu *menu) {
        offered = MenuTexts(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Delete"))
                return action->data().toInt();
        return 0;
    });
    QTreeWidget *items = editor->Items();
    const QRect row = items->visualItemRect(items->topLevelItem(2));
    m_answer = kIdCancel;
    emit items->customContextMenuRequested(row.center());
    TestModal().OnMenuId({});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Edit"), QStringLiteral("Settings"), QStringLiteral("Go To Page"),
                                    QStringLiteral("Delete")}));
    EXPECT_EQ(items->topLevelItemCount(), 4);   // cancelled

    // The window's place is kept for the next Edit Book window.
    editor->show();
    editor->setGeometry(120, 130, 700, 450);
    const QRect kept = editor->geometry();
    window->close();
    editor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    CQkBook *again = CQkBook::OpenBook(QStringLiteral("Editor"));
    ASSERT_NE(again, nullptr);
    CEditBookDlg second(again);
    EXPECT_EQ(second.geometry(), kept);
}

TEST_F(BookPaneTest, BooksWindowClosesOnEditOrViewWhenAskedAndHasItsMenu)
{
    CQkBook *book = SmallBook(QStringLiteral("Listed"));
    ASSERT_NE(book, nullptr);
    book->Release();
    for (bool closeOnEdit : {false, true}) {
        SCOPED_TRACE(closeOnEdit);
        Prefs::bookListClose = !closeOnEdit;
        auto *list = new CBookListDlg;
        list->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CBookListDlg> alive(list);
        list->show();
        auto *box = list->findChild<QCheckBox *>(QStringLiteral("closeoneditview"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), !closeOnEdit);
        box->setChecked(closeOnEdit);
        EXPECT_EQ(Prefs::bookListClose, closeOnEdit);
        ASSERT_TRUE(list->SelectBook(QStringLiteral("Listed")));
        QStringList offered;
        TestModal().OnMenuId([&](QMenu *menu) {
            offered = MenuTexts(menu);
            return 2001;   // Edit
        });
        QTreeWidget *tree = list->List();
        emit tree->customContextMenuRequested(tree->visualItemRect(tree->topLevelItem(0)).center());
        TestModal().OnMenuId({});
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Edit"), QStringLiteral("View"), QStringLiteral("Delete")}));
        ASSERT_NE(FindBookEditor(), nullptr);
        FindBookEditor()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), closeOnEdit);
        if (list && !alive.isNull())
            list->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

class ReportFolders final : public CRptFolderSink
{
public:
    explicit ReportFolders(const QString &root) : m_root(root) {}
    QString AppFolder(int id) override
    {
        switch (id) {
        case 3: return m_root + QStringLiteral("/shipped");
        case 20: return m_root + QStringLiteral("/standard");
        case 21: return m_root + QStringLiteral("/custom");
        default: return QString();
        }
    }

private:
    QString m_root;
};

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}   // namespace

// Other Report...'s chooser: one alphabetical list under the heading
// "Report", " (custom)" after the user's own reports, OK only with a row
// chosen, a double click choosing, and the place it was left.
TEST_F(BookPaneTest, SelectReportListsEveryDefinitionInOneOrder)
{
    {
        ReportFolders none(m_dir.filePath(QStringLiteral("nothing")));
        SetRptFolderSink(&none);
        CReportListDlg empty;
        EXPECT_EQ(empty.windowTitle(), QStringLiteral("Select Report"));
        EXPECT_TRUE(empty.RowTexts().isEmpty());
        EXPECT_EQ(empty.List()->Tree()->emptyText, QStringLiteral("No Reports Found"));
        EXPECT_FALSE(empty.OkButton()->isEnabled());
        empty.accept();
        EXPECT_EQ(empty.result(), int(QDialog::Rejected));
        SetRptFolderSink(nullptr);
    }
    const QString root = m_dir.filePath(QStringLiteral("reports"));
    for (const char *file :
         {"standard/Zeta.qkr", "standard/Alpha.qkr", "custom/beta.qkr", "custom/Alpha.qkr", "standard/Gamma.qkr"})
        Touch(root + u'/' + QString::fromLatin1(file));
    QDir().mkpath(root + QStringLiteral("/shipped"));
    ReportFolders folders(root);
    SetRptFolderSink(&folders);
    QRect left;
    {
        CReportListDlg dlg;
        // One column, headed "Report", whose heading sorts when clicked.
        CColumnHeader *header = dlg.List()->Header();
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->GetColumnCount(), 1);
        EXPECT_EQ(header->GetColumn(0)->text, QStringLiteral("Report"));
        EXPECT_TRUE(header->GetColumn(0)->clickable);
        const QStringList sorted{QStringLiteral("Alpha"), QStringLiteral("Alpha (custom)"),
                                 QStringLiteral("beta (custom)"), QStringLiteral("Gamma"), QStringLiteral("Zeta")};
        EXPECT_EQ(dlg.RowTexts(), sorted);
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        ASSERT_TRUE(dlg.SelectReport(QStringLiteral("Alpha (custom)")));
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        dlg.show();
        dlg.setGeometry(200, 150, 380, 420);
        left = dlg.geometry();
        dlg.accept();
        EXPECT_EQ(dlg.Chosen(), QStringLiteral("Alpha"));
        EXPECT_EQ(dlg.ChosenLocation(), 1);
    }
    {
        // A double click on a row chooses it.
        CReportListDlg dlg;
        dlg.show();
        CTreeBox *tree = dlg.List()->Tree();
        CTreeBoxItem *gamma = tree->GetItemAtRow(3);
        ASSERT_NE(gamma, nullptr);
        ASSERT_EQ(gamma->text, QStringLiteral("Gamma"));
        tree->EnsureVisible(gamma);
        Rect r;
        ASSERT_TRUE(tree->GetItemRect(gamma, &r, 1));
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.Chosen(), QStringLiteral("Gamma"));
        EXPECT_EQ(dlg.ChosenLocation(), 0);
    }
    CReportListDlg again;
    EXPECT_EQ(again.geometry(), left);
    SetRptFolderSink(nullptr);
}
