// Diagrams built for a book on the sample project's people: the tree and
// diagram-type requests the set-up dialogs give, the fan chart and the
// other diagram types as chart items (the set-up first, then the pages),
// the page chooser's Avoid Page Boundaries, Position on Page and Options,
// chapter numbers in the generated book, and the running heads of chart
// pages.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "books/ui/booksui.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/engine/rteveryone.h"
#include "diagram/ui/picktreedlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selectdgmtypedlg.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/datamodel.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"
#include "testing/gedcomtest.h"
#include "testing/modalscript.h"
#include "testing/booksink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BookDiagramsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([this](const QString &text, const QString &, int) {
            m_texts.append(text);
            return kIdOk;
        });
        m_root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(m_root, nullptr);
    }
    void TearDown() override
    {
        m_messages.reset();
        TestBooks().SetBooksFolderFunction({});
    }

    static std::unique_ptr<CRelTreeView> NewView()
    {
        auto view = std::make_unique<CRelTreeView>();
        view->setAttribute(Qt::WA_DontShowOnScreen, true);
        view->resize(400, 300);
        return view;
    }

    // A person of the sample with parents and children.
    static CIndRec *PersonWithBoth()
    {
        for (int id = 1; id < 200; ++id) {
            auto *p = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
            if (p && p->GetNextParentFamily() && p->GetNextSpouseFamily())
                return p;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    QStringList m_texts;
    std::unique_ptr<CUtMessageScript> m_messages;
    CIndRec *m_root = nullptr;
};

}   // namespace

TEST_F(BookDiagramsTest, TreeAndTypeRequestsBuildWhatTheyAsk)
{
    CIndRec *person = PersonWithBoth();
    ASSERT_NE(person, nullptr);
    struct TreeCase
    {
        const char *name;
        int kind;
        int up, down;
        bool person;   // false: no root at all
        bool built;
    };
    const TreeCase trees[] = {
        {"ancestors", 0, 3, 1000, true, true},
        {"descendants, four down", 1, 1000, 4, true, true},
        {"both", 2, 2, 2, true, true},
        {"all relatives", 3, 1000, 1000, true, true},
        {"kind 5 builds nothing", 5, 1000, 1000, true, false},
        {"no root builds nothing", 0, 1000, 1000, false, false},
    };
    for (const TreeCase &c : trees) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRelTreeView> view = NewView();
        const int ancDefault = CRelTreeView::DefaultOptions().ancGens;
        BookTreeRequest request;
        request.kind = c.kind;
        request.up = c.up;
        request.down = c.down;
        request.person = c.person ? person : nullptr;
        EXPECT_EQ(BookBuildTree(*view, request), c.built);
        if (!c.built) {
            EXPECT_EQ(view->CountLayers(), 0);
            continue;
        }
        EXPECT_EQ(view->Options().contents, c.kind);
        EXPECT_EQ(view->RootIndividual(), person);
        // The generations of the set-up, in the kind's direction only.
        if (c.kind != 1)
            EXPECT_EQ(view->Options().ancGens, c.up);
        if (c.kind == 1) {
            EXPECT_EQ(view->Options().descGens, 4);
            EXPECT_EQ(view->Options().ancGens, ancDefault);
        }
    }

    struct TypeCase
    {
        const char *name;
        int type;
        bool withPath;
        bool built;
    };
    const TypeCase types[] = {
        {"a type file without a path", CSelectDgmTypeDlg::kCustomFile, false, false},
        {"an unknown type", 9, false, false},
        {"type 0", 0, false, false},
        {"descendants", CSelectDgmTypeDlg::kDescendants, false, true},
        {"all relatives", CSelectDgmTypeDlg::kAllRelatives, false, true},
        {"everyone", CSelectDgmTypeDlg::kEveryone, false, true},
    };
    for (const TypeCase &c : types) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRelTreeView> view = NewView();
        BookDiagramRequest request;
        request.type = c.type;
        request.person = person;
        EXPECT_EQ(BookBuildDiagram(*view, request), c.built);
        EXPECT_EQ(view->CountLayers() > 0, c.built);
    }
    // "Everyone" needs no root: a descendant tree per progenitor of the file.
    std::unique_ptr<CRelTreeView> everyone = NewView();
    BookDiagramRequest request;
    request.type = CSelectDgmTypeDlg::kEveryone;
    ASSERT_TRUE(BookBuildDiagram(*everyone, request));
    EXPECT_TRUE(everyone->IsProgenitorsDiagram());
    EXPECT_EQ(everyone->Options().contents, 1);
    const RtProgenitors roots = RtProgenitors::Collect();
    EXPECT_GE(everyone->CountTreeLayers(), 1);
    EXPECT_LE(everyone->CountTreeLayers(), int(roots.persons.size() + roots.families.size()));
    ASSERT_NE(everyone->MainTree(), nullptr);
    const CIndRec *top = everyone->MainTree()->mainTree->rootPerson;
    EXPECT_NE(std::find(roots.persons.begin(), roots.persons.end(), top), roots.persons.end())
        << "the largest tree is not a progenitor's";
}

TEST_F(BookDiagramsTest, FanAndOtherDiagramItemsAskTheirSetUpFirst)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Diagrams"));
    ASSERT_NE(book, nullptr);
    CIndRec *person = PersonWithBoth();
    ASSERT_NE(person, nullptr);
    QStringList asked;
    bool cancelSetUp = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *fan = qobject_cast<CPickTreeDlg *>(&dialog)) {
            asked.append(QStringLiteral("fan"));
            EXPECT_EQ(fan->rootPerson, person);
            cancelSetUp ? fan->reject() : fan->accept();
        } else if (auto *type = qobject_cast<CSelectDgmTypeDlg *>(&dialog)) {
            asked.append(QStringLiteral("type"));
            // "Descendants" among the built-in kinds, for the given root.
            const int row = type->TypeCombo()->findData(int(CSelectDgmTypeDlg::kDescendants));
            EXPECT_GE(row, 0);
            type->TypeCombo()->setCurrentIndex(row);
            type->SetChosen(person);
            cancelSetUp ? type->reject() : type->accept();
        } else if (auto *tree = qobject_cast<CSelectTreeDlg *>(&dialog)) {
            asked.append(QStringLiteral("tree"));
            EXPECT_EQ(tree->treeType, 1);
            EXPECT_EQ(tree->rootIndividual, person);
            cancelSetUp ? tree->reject() : tree->accept();
        } else if (auto *chooser = qobject_cast<CChartPageSelDlg *>(&dialog)) {
            asked.append(QStringLiteral("pages"));
            EXPECT_GT(chooser->PageCount(), 0);
            chooser->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    struct Case
    {
        const char *name;
        std::function<CQkBookItem *()> add;
        QStringList asked;
        const char *file;      // with the item number before it
        const char *heading;   // null: the diagram's title
    };
    const Case cases[] = {
        {"fan chart", [&] { return AddFanChartItem(*book, person, nullptr); }, {"fan", "pages"}, "fan chart",
         "Fan Chart"},
        {"other diagram type", [&] { return AddOtherDiagramItem(*book, person, nullptr, nullptr); },
         {"type", "pages"}, "diagram", nullptr},
        {"descendant diagram", [&] { return AddDiagramChartItem(*book, person, nullptr, 1, nullptr); },
         {"tree", "pages"}, "diagram", "Descendant Diagram"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up cancelled: no item, no file, no number taken.
        cancelSetUp = true;
        asked.clear();
        const int counter = book->itemCounter;
        EXPECT_EQ(c.add(), nullptr);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(book->itemCounter, counter);
        // Accepted: the set-up, then the pages; the chart saved in the book.
        cancelSetUp = false;
        asked.clear();
        CQkBookItem *item = c.add();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(item->Kind(), BookItemKind::Chart);
        EXPECT_EQ(item->fileName, QStringLiteral("R%1-%2.qkc").arg(item->Number(), 2, 10, QLatin1Char('0'))
                                      .arg(QLatin1String(c.file)));
        EXPECT_TRUE(QFile::exists(book->Folder() + u'/' + item->fileName));
        if (c.heading)
            EXPECT_EQ(item->heading, QLatin1String(c.heading));
        else
            EXPECT_TRUE(item->heading.startsWith(QStringLiteral("Descendants of"))) << item->heading.toStdString();
        EXPECT_FALSE(item->ranges.isEmpty());
        // The saved chart reads back.
        std::unique_ptr<CRelTreeView> view = NewView();
        EXPECT_TRUE(BookLoadChart(*view, book->Folder() + u'/' + item->fileName));
    }
    EXPECT_EQ(book->CountItems(true), 3);
    book->Release();
}

TEST_F(BookDiagramsTest, ChooserAvoidsBoundariesPositionsAndRefusesEmptyChoice)
{
    std::unique_ptr<CRelTreeView> view = NewView();
    BookTreeRequest request;
    request.kind = 3;
    request.person = PersonWithBoth();
    ASSERT_TRUE(BookBuildTree(*view, request));
    CRelTreeView *raw = view.get();
    const QString path = m_dir.path() + QStringLiteral("/chooser.qkc");
    CChartPageSelDlg dlg(std::move(view), QSize(600, 800), 96, {}, true, path);
    dlg.SetScale(300);
    const int pages = dlg.PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_FALSE(dlg.AvoidBox()->isChecked());
    EXPECT_TRUE(dlg.SelectPageButton()->isChecked());

    // Avoid Page Boundaries: the diagram's option follows the box.
    dlg.AvoidBox()->click();
    EXPECT_TRUE(raw->AvoidsPageBoundaries());
    EXPECT_GT(dlg.PageCount(), 0);
    dlg.AvoidBox()->click();
    EXPECT_FALSE(raw->AvoidsPageBoundaries());

    // Select Page: a click on a page drops it; Position on Page: a click
    // chooses nothing and a drag moves the chart on its pages.
    auto click = [&](QPoint at, QPoint to) {
        QWidget *vp = dlg.Pages()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, to, vp->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    };
    dlg.SelectAll();
    dlg.show();
    QApplication::processEvents();
    const QPoint first = dlg.Pages()->visualItemRect(dlg.Pages()->item(0)).center();
    click(first, first);
    EXPECT_EQ(dlg.Pages()->selectedItems().size(), pages - 1);
    dlg.PositionButton()->click();
    ASSERT_TRUE(dlg.PositionMode());
    const int x0 = raw->Options().pageXOrigin;
    const int y0 = raw->Options().pageYOrigin;
    click(first, first);
    EXPECT_EQ(dlg.Pages()->selectedItems().size(), pages - 1);
    EXPECT_EQ(raw->Options().pageXOrigin, x0);
    click(first, first + QPoint(20, 10));
    // Right and down on the page: the grid moves left and up under the chart.
    EXPECT_LT(raw->Options().pageXOrigin, x0);
    EXPECT_GT(raw->Options().pageYOrigin, y0);

    // OK with nothing chosen in Position on Page says how to choose again.
    dlg.ClearAll();
    m_texts.clear();
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_texts, QStringList{QStringLiteral("No selection.  Please select one or more pages.\n\nClick on "
                                                  "\"Select Page\" to re-enable page selection.")});
    dlg.SelectPageButton()->click();
    EXPECT_FALSE(dlg.PositionMode());
    m_texts.clear();
    dlg.accept();
    EXPECT_EQ(m_texts, QStringList{QStringLiteral("No selection.  Please select one or more pages.")});
    dlg.SelectAll();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The saved chart keeps the avoided boundaries and the position.
    std::unique_ptr<CRelTreeView> again = NewView();
    ASSERT_TRUE(BookLoadChart(*again, path));
    EXPECT_EQ(again->Options().pageXOrigin, raw->Options().pageXOrigin);
}

TEST_F(BookDiagramsTest, ChaptersNumberedAndChartPagesCarryRunningHeads)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Chapters"));
    ASSERT_NE(book, nullptr);
    struct Item
    {
        int kind;
        int format;
        const char *heading;
        int number;   // its chapter number (0 none)
    };
    const Item items[] = {
        {BookItemKind::Title, BookHeading::None, "Title Page", 0},
        {BookItemKind::Contents, BookHeading::None, "Contents", 0},
        {BookItemKind::FreeText, BookHeading::Chapter, "Preface", 1},
        {BookItemKind::FreeText, BookHeading::Level1, "Aside", 0},
        {BookItemKind::Chart, BookHeading::Chapter, "Pedigree", 2},
        {BookItemKind::BlankPages, BookHeading::Chapter, "Blank Pages", 3},
        {BookItemKind::FreeText, BookHeading::Chapter, "Epilogue", 4},
        {BookItemKind::Index, BookHeading::Chapter, "Index", 0},
    };
    CQkBookItem *chart = nullptr;
    for (const Item &i : items) {
        CQkBookItem *item = book->NewItem(i.kind);
        item->heading = QString::fromLatin1(i.heading);
        item->headingFormat = i.format;
        item->text = QStringLiteral("Some text.");
        if (i.kind == BookItemKind::Chart)
            chart = item;
    }
    for (const Item &i : items) {
        SCOPED_TRACE(i.heading);
        CQkBookItem *item = nullptr;
        for (CQkBookItem *it : book->LiveItems())
            if (it->heading == QLatin1String(i.heading))
                item = it;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ChapterNumber(), i.number);
        EXPECT_EQ(item->NumberedHeading(item->heading),
                  i.number ? QStringLiteral("%1.  %2").arg(i.number).arg(item->heading) : item->heading);
    }
    // The chart: a descendant diagram over two pages of the book.
    {
        std::unique_ptr<CRelTreeView> view = NewView();
        BookTreeRequest request;
        request.kind = 1;
        request.person = m_root;
        ASSERT_TRUE(BookBuildTree(*view, request));
        chart->fileName = QStringLiteral("R%1-diagram.qkc").arg(chart->Number(), 2, 10, QLatin1Char('0'));
        QString error;
        ASSERT_TRUE(view->SaveChartFile(book->Folder() + u'/' + chart->fileName, QString(), QString(), &error));
        chart->ranges = {{0, 0}};
    }
    book->options.headerTexts[1] = QStringLiteral("Running head");
    book->options.footerTexts[1] = QStringLiteral("Page =Page()");
    TestBooks().SetChartImagesFunction(&BookDrawChartImages);
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error, true)) << error.toStdString();
    TestBooks().SetChartImagesFunction({});
    // The contents number the chapters; a Heading Level 1 item is not listed.
    const QStringList contents = doc.ContentsLines();
    EXPECT_TRUE(contents.value(0).startsWith(QStringLiteral("1.  Preface\t1"))) << contents.join(u'|').toStdString();
    EXPECT_TRUE(contents.value(1).startsWith(QStringLiteral("2.  Pedigree\t")));
    EXPECT_TRUE(contents.value(3).startsWith(QStringLiteral("4.  Epilogue\t")));
    EXPECT_TRUE(contents.value(4).startsWith(QStringLiteral("Index\t")));
    // Numbering off: the plain headings.
    book->numberChapters = false;
    EXPECT_EQ(chart->NumberedHeading(chart->heading), QStringLiteral("Pedigree"));

    // The chart page prints the running head, its heading and page number.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        book->Release();
        GTEST_SKIP() << "pdftotext not installed";
    }
    const QString pdf = m_dir.path() + QStringLiteral("/chapters.pdf");
    ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    const int page = chart->firstPage;
    ASSERT_LT(page, pages.size());
    const QString text = pages[page];
    EXPECT_TRUE(text.contains(QStringLiteral("Running head"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.  Pedigree")) || text.contains(QStringLiteral("2. Pedigree")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(doc.PageNumberText(page)))) << text.toStdString();
    // The picture is drawn below the heading: ink on the page's lower half.
    QImage image(QSize(400, 566), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(400.0 / doc.PageSize().width(), 566.0 / doc.PageSize().height());
        doc.DrawPage(painter, page);
    }
    int ink = 0;
    for (int y = 150; y < 450; ++y)
        for (int x = 0; x < 400; ++x)
            ink += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(ink, 100);
    book->Release();
}

// The chooser's Options sheet works on the chart page's own diagram: it
// offers no "Remember Options" box (whatever the preference says), so a
// change made for the page never becomes the diagram default; "Set as
// defaults..." is offered instead, and the sheet is in its chart-page form
// (the Print page keeps only its line and background controls).
TEST_F(BookDiagramsTest, ChooserOptionsChangeThePageNotTheDefaults)
{
    std::unique_ptr<CRelTreeView> view = NewView();
    BookTreeRequest request;
    request.kind = 3;
    request.person = PersonWithBoth();
    ASSERT_TRUE(BookBuildTree(*view, request));
    CRelTreeView *raw = view.get();
    CChartPageSelDlg dlg(std::move(view), QSize(600, 800), 96, {}, true, m_dir.path() + QStringLiteral("/o.qkc"));
    const bool rememberWas = Prefs::dgmRememberOpts;
    Prefs::dgmRememberOpts = true;
    CTreeOpts &defaults = GetDefaultTreeOptions();
    const int defaultOrientation = defaults.orientation;
    const int newOrientation = raw->Options().orientation == 1 ? 2 : 1;
    ASSERT_NE(newOrientation, defaultOrientation);

    bool seen = false;
    TestModal().Prepare([&](QDialog *d) {
        auto *sheet = qobject_cast<CTreeOptsDlg *>(d);
        ASSERT_NE(sheet, nullptr);
        seen = true;
        EXPECT_EQ(sheet->RememberBox(), nullptr);
        EXPECT_EQ(sheet->findChild<QCheckBox *>(QString::number(CTreeOptsDlg::kRememberBoxId)), nullptr);
        EXPECT_NE(sheet->DefaultsLink(), nullptr);
        EXPECT_TRUE(sheet->chartPageMode);
        EXPECT_FALSE(sheet->IsRemembering());
        sheet->Start();
        sheet->MainPage()->Ctl<QComboBox>(1219)->setCurrentIndex(newOrientation);
    });
    {
        CUtDialogScript script({QStringLiteral("ok")});
        EXPECT_TRUE(dlg.ShowOptions());
    }
    TestModal().Prepare({});
    Prefs::dgmRememberOpts = rememberWas;
    EXPECT_TRUE(seen);
    EXPECT_EQ(raw->Options().orientation, newOrientation);
    EXPECT_EQ(GetDefaultTreeOptions().orientation, defaultOrientation);
}
