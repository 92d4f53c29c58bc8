// Books with diagrams of every kind, driven through the main window on the
// sample project: Edit Book adds an Ancestor Diagram set up in Choose Tree
// (three generations), a Fan Chart set up in the Fan Chart dialog, a
// Descendants diagram chosen in Select Required Diagram Type, each through
// the page chooser (Avoid Page Boundaries and Position on Page used on the
// way); the Book Window shows the chapters numbered in the contents and
// the running heads on the chart pages; the PDF holds them.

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
#include "core/appids.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/ui/picktreedlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selectdgmtypedlg.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/ui/newbookdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

class Books3Journey : public BookJourney
{
};

}   // namespace

TEST_F(Books3Journey, DiagramsOfEveryKindSetUpFirstAndNumberedChapters)
{
    CIndRec *person = StartOnPerson(40);   // the sample project
    ASSERT_NE(person, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    QStringList order;   // the dialogs in the order they came
    int treeGenerations = 0;
    bool avoided = false;
    bool sheetSeen = false;
    const int defaultOrientation = GetDefaultTreeOptions().orientation;
    const int pageOrientation = defaultOrientation == 1 ? 2 : 1;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Ashworth Diagrams"));
            name->accept();
        } else if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            title->Edit(0)->setText(QStringLiteral("Ashworth Diagrams"));
            title->accept();
        } else if (auto *tree = qobject_cast<CSelectTreeDlg *>(&dialog)) {
            order.append(QStringLiteral("tree"));
            Shot(*tree, QStringLiteral("choosetree"));
            EXPECT_EQ(tree->rootIndividual, person);
            tree->UpCombo()->setEditText(QStringLiteral("3"));
            tree->accept();
            treeGenerations = tree->generationsUp;
        } else if (auto *fan = qobject_cast<CPickTreeDlg *>(&dialog)) {
            order.append(QStringLiteral("fan"));
            Shot(*fan, QStringLiteral("fanchart"));
            fan->accept();
        } else if (auto *type = qobject_cast<CSelectDgmTypeDlg *>(&dialog)) {
            order.append(QStringLiteral("type"));
            Shot(*type, QStringLiteral("diagramtype"));
            type->TypeCombo()->setCurrentIndex(type->TypeCombo()->findData(int(CSelectDgmTypeDlg::kDescendants)));
            type->accept();
        } else if (auto *chooser = qobject_cast<CChartPageSelDlg *>(&dialog)) {
            order.append(QStringLiteral("pages"));
            if (order.size() == 2) {
                // The first chart: boxes kept off the page edges, then the
                // chart moved on its pages; nothing chosen is refused.
                chooser->AvoidBox()->click();
                avoided = chooser->View()->AvoidsPageBoundaries();
                // Options...: the sheet for this page offers no "Remember
                // Options" box; its change stays with the page.
                TestModal().Prepare([&](QDialog *d) {
                    auto *sheet = qobject_cast<CTreeOptsDlg *>(d);
                    ASSERT_NE(sheet, nullptr);
                    sheetSeen = true;
                    EXPECT_EQ(sheet->RememberBox(), nullptr);
                    EXPECT_NE(sheet->DefaultsLink(), nullptr);
                    sheet->Start();
                    sheet->MainPage()->Ctl<QComboBox>(1219)->setCurrentIndex(pageOrientation);
                });
                {
                    CUtDialogScript sheetAnswer({QStringLiteral("ok")});
                    chooser->OptionsButton()->click();
                }
                TestModal().Prepare({});
                chooser->PositionButton()->click();
                chooser->MoveChart(10, 10);
                chooser->ClearAll();
                chooser->accept();
                EXPECT_NE(chooser->result(), QDialog::Accepted);
                chooser->SelectPageButton()->click();
                chooser->SelectAll();
                Shot(*chooser, QStringLiteral("chooser3"));
            }
            chooser->accept();
        } else if (auto *build = qobject_cast<CBookBuildDlg *>(&dialog)) {
            build->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kAncestorDiagram,
                    CEditBookDlg::kFanChart, CEditBookDlg::kOtherDiagram, CEditBookDlg::kIndex}) {
        SCOPED_TRACE(row);
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("tree"), QStringLiteral("pages"), QStringLiteral("fan"),
                                  QStringLiteral("pages"), QStringLiteral("type"), QStringLiteral("pages")}));
    EXPECT_EQ(treeGenerations, 3);
    EXPECT_TRUE(avoided);
    QList<CQkBookItem *> charts;
    for (CQkBookItem *item : book->LiveItems())
        if (item->Kind() == BookItemKind::Chart)
            charts.append(item);
    ASSERT_EQ(charts.size(), 3);
    EXPECT_EQ(charts[0]->heading, QStringLiteral("Ancestor Diagram"));
    EXPECT_EQ(charts[1]->heading, QStringLiteral("Fan Chart"));
    EXPECT_TRUE(charts[1]->fileName.endsWith(QStringLiteral("-fan chart.qkc")));
    EXPECT_TRUE(charts[2]->heading.startsWith(QStringLiteral("Descendants of")));
    // The ancestor chart keeps its set-up: three generations, boundaries avoided.
    {
        CRelTreeView view;
        ASSERT_TRUE(BookLoadChart(view, book->Folder() + u'/' + charts[0]->fileName));
        EXPECT_EQ(view.Options().ancGens, 3);
        EXPECT_TRUE(view.AvoidsPageBoundaries());
        // The orientation chosen in its Options sheet is the page's own.
        EXPECT_EQ(view.Options().orientation, pageOrientation);
    }
    EXPECT_TRUE(sheetSeen);
    EXPECT_EQ(GetDefaultTreeOptions().orientation, defaultOrientation);
    // Book Settings: a running head on every body page.
    book->options.headerTexts[1] = QStringLiteral("The Ashworth diagrams");
    book->WriteBookData(true);

    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    const CBookDocument &doc = *window->Document();
    // The contents number the three charts as chapters 1-3.
    const QStringList contents = doc.ContentsLines();
    ASSERT_GE(contents.size(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contents[i], QStringLiteral("%1.  %2\t%3")
                                   .arg(i + 1)
                                   .arg(charts[i]->heading)
                                   .arg(charts[i]->firstPage - book->firstBodyPage + 1));
    }

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const QString pdf = Home() + QStringLiteral("/out/Diagrams.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    {
        CUtDialogScript files({pdf});
        window->SaveAction(false)->trigger();
        Settle();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    if (!qEnvironmentVariable("LINDOREL_BOOK_SHOTS").isEmpty())
        QFile::copy(pdf, qEnvironmentVariable("LINDOREL_BOOK_SHOTS") + QStringLiteral("/Diagrams.pdf"));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    for (CQkBookItem *chart : charts) {
        SCOPED_TRACE(chart->heading.toStdString());
        ASSERT_LT(chart->firstPage, pages.size());
        const QString text = pages[chart->firstPage];
        EXPECT_TRUE(text.contains(QStringLiteral("The Ashworth diagrams"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1.").arg(chart->ChapterNumber()))) << text.toStdString();
    }
    window->close();
    editor->close();
    Settle();
}
