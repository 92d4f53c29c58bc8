// Books with charts and settings, driven through the main window on the
// sample project: Edit Book adds an Ancestor Diagram with two chosen pages
// among the reports, Item Settings renames a report item and refuses a
// start its kind does not allow, Book Settings changes the book's footer;
// the Book Window shows roman front pages, the two chart pages drawn from
// the diagram and the footer on the body pages; the PDF holds them; the
// chart item and its pages come back after the project is opened again;
// editing the chart item offers the chosen pages again.

#include "app/tests/appfixture.h"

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
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/ui/newbookdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class Books2Journey : public AppTest
{
protected:
    CEditBookDlg *Editor() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<CEditBookDlg *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }

    // With LINDOREL_BOOK_SHOTS set to a folder, each dialog the journey
    // answers and the Book Window's pages are kept there as pictures.
    static void Shot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("LINDOREL_BOOK_SHOTS");
        if (folder.isEmpty())
            return;
        widget.show();
        QApplication::processEvents();
        widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    static int Ink(const QImage &image)
    {
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                ink += qGray(image.pixel(x, y)) < 200;
        return ink;
    }
};

}   // namespace

TEST_F(Books2Journey, ChartItemsSettingsAndRomanFrontPages)
{
    ASSERT_TRUE(StartApp());   // the sample project
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // A person with four generations of ancestors.
    auto *person = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 40));
    ASSERT_NE(person, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
    Settle();

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    int chooserPages = 0;
    QList<int> offeredAgain;
    bool refusedSamePage = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Ashworth Charts"));
            name->accept();
        } else if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            title->Edit(0)->setText(QStringLiteral("The Ashworth Family"));
            title->accept();
        } else if (auto *chooser = qobject_cast<CChartPageSelDlg *>(&dialog)) {
            Shot(*chooser, QStringLiteral("chooser"));
            // A larger scale spreads the diagram over more pages.
            for (int scale = 200; chooser->PageCount() < 2 && scale <= 500; scale += 100)
                chooser->SetScale(scale);
            Shot(*chooser, QStringLiteral("chooser2"));
            chooserPages = chooser->PageCount();
            offeredAgain.clear();
            for (int i = 0; i < chooser->Pages()->count(); ++i)
                if (chooser->Pages()->item(i)->isSelected())
                    offeredAgain.append(i);
            // Two pages: the first and the last.
            chooser->ClearAll();
            chooser->Pages()->item(0)->setSelected(true);
            chooser->Pages()->item(chooser->PageCount() - 1)->setSelected(true);
            chooser->accept();
        } else if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            Shot(*sheet, sheet->windowTitle());
            if (auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0))) {
                // Same Page is refused for a chart, then the heading changes.
                page->StartOn()->setCurrentIndex(2);
                const qsizetype before = Script().Texts().size();
                sheet->accept();
                refusedSamePage = sheet->result() != QDialog::Accepted && Script().Texts().size() == before + 1 &&
                                  Script().Texts().last() == QStringLiteral("Same page start not allowed for this item");
                page->StartOn()->setCurrentIndex(0);
                page->Heading()->setText(QStringLiteral("Pedigree of the Ashworths"));
            } else {
                for (int i = 0; i < sheet->PageCount(); ++i)
                    if (auto *layout = qobject_cast<CRptPageLayout *>(sheet->Page(i)))
                        layout->FooterText(2)->setText(QStringLiteral("Ashworth book"));
            }
            sheet->accept();
        } else if (auto *build = qobject_cast<CBookBuildDlg *>(&dialog)) {
            build->accept();
        } else if (auto *tree = qobject_cast<CSelectTreeDlg *>(&dialog)) {
            tree->accept();   // the diagram's set-up as offered
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ViewBookWindow));
    auto *list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
    ASSERT_NE(list, nullptr);
    list->Button(QStringLiteral("new"))->click();
    Settle();
    CEditBookDlg *editor = Editor();
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kIndividualSummary,
                    CEditBookDlg::kAncestorDiagram, CEditBookDlg::kIndex}) {
        SCOPED_TRACE(row);
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    ASSERT_EQ(book->LiveItems().size(), 5);
    CQkBookItem *chart = book->FindItemOfKind(BookItemKind::Chart);
    ASSERT_NE(chart, nullptr);
    ASSERT_GE(chooserPages, 2) << "the diagram fits one page even at 500%";
    EXPECT_EQ(chart->ChartPages(), (QList<int>{0, chooserPages - 1}));
    EXPECT_TRUE(QFile::exists(book->Folder() + u'/' + chart->fileName));

    // Item Settings of the chart: Same Page refused, the heading taken.
    editor->SelectItem(3);
    ASSERT_TRUE(editor->Button(QStringLiteral("itemsettings"))->isEnabled());
    editor->Button(QStringLiteral("itemsettings"))->click();
    Settle();
    EXPECT_TRUE(refusedSamePage);
    EXPECT_EQ(chart->heading, QStringLiteral("Pedigree of the Ashworths"));
    EXPECT_EQ(chart->startOn, 0);
    // Book Settings: the book's footer.
    editor->Button(QStringLiteral("booksettings"))->click();
    Settle();
    EXPECT_EQ(book->options.footerTexts[2], QStringLiteral("Ashworth book"));

    // View Book: roman front pages, the two chart pages with the diagram.
    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    const CBookDocument &doc = *window->Document();
    if (!qEnvironmentVariable("LINDOREL_BOOK_SHOTS").isEmpty()) {
        Shot(*editor, QStringLiteral("editbook"));
        Shot(*window, QStringLiteral("bookwindow"));
        for (int page = 0; page < doc.PageCount(); ++page)
            window->RenderPage(page, 500).save(qEnvironmentVariable("LINDOREL_BOOK_SHOTS") +
                                              QStringLiteral("/page%1.png").arg(page));
    }
    EXPECT_EQ(doc.PageNumberText(0), QStringLiteral("i"));
    EXPECT_EQ(doc.PageNumberText(1), QStringLiteral("ii"));
    EXPECT_EQ(doc.PageNumberText(book->firstBodyPage), QStringLiteral("1"));
    EXPECT_EQ(chart->pages, 2);
    EXPECT_TRUE(doc.ContentsLines().contains(
        chart->NumberedHeading(QStringLiteral("Pedigree of the Ashworths")) +
        QStringLiteral("\t%1").arg(chart->firstPage - book->firstBodyPage + 1)));
    for (int page : {chart->firstPage, chart->firstPage + 1}) {
        SCOPED_TRACE(page);
        EXPECT_GT(Ink(window->RenderPage(page, 100)), 200);
        EXPECT_TRUE(QFile::exists(chart->PageImagePath(page - chart->firstPage + 1)));
    }

    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString pdf = Home() + QStringLiteral("/out/Charts.pdf");
        QDir().mkpath(Home() + QStringLiteral("/out"));
        {
            CUtDialogScript files({pdf});
            window->SaveAction(false)->trigger();
            Settle();
        }
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        ASSERT_GT(pages.size(), book->firstBodyPage);
        EXPECT_TRUE(pages[1].contains(QStringLiteral("ii"))) << pages[1].toStdString();
        EXPECT_TRUE(pages[book->firstBodyPage].contains(QStringLiteral("Ashworth book")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Pedigree of the Ashworths")));
    }

    // Closed and opened again: the chart item with its pages and heading.
    const QString project = m_app->ProjectFilePath();
    const QList<QPair<int, int>> ranges = chart->ranges;
    window->close();
    editor->close();
    Settle();
    ASSERT_TRUE(m_app->CloseProject(true, true));
    Settle();
    ASSERT_TRUE(m_app->OpenProject(project));
    Settle();
    CQkBook *again = CQkBook::OpenBook(QStringLiteral("Ashworth Charts"));
    ASSERT_NE(again, nullptr);
    CQkBookItem *chartAgain = again->FindItemOfKind(BookItemKind::Chart);
    ASSERT_NE(chartAgain, nullptr);
    EXPECT_EQ(chartAgain->ranges, ranges);
    EXPECT_EQ(chartAgain->heading, QStringLiteral("Pedigree of the Ashworths"));
    EXPECT_EQ(again->options.footerTexts[2], QStringLiteral("Ashworth book"));
    // Edit on the chart item offers the chosen pages again.
    {
        CEditBookDlg reopened(again);   // takes the use
        reopened.SelectItem(3);
        EXPECT_TRUE(reopened.EditSelected());
        EXPECT_EQ(offeredAgain, (QList<int>{0, chooserPages - 1}));
    }
}
