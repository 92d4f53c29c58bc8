// The Book Settings and Item Settings sheets, and the chart page chooser:
// a start the kind does not allow is refused with its message and nothing
// changes; OK writes the item and the book (hint 17); Restore Defaults puts
// the kind's heading back; the book's footer edited in Book Settings reaches
// the generated pages; the chooser offers every page of a diagram, refuses
// an empty choice and saves the chart it shows.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "report/ui/rptoptspages.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/records/indrec.h"
#include "query/queryservices.h"
#include "testing/gedcomtest.h"
#include "testing/booksink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class BookSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        TestBooks().SetHintFunction([this](int hint, CQkBook *) { m_hints.append(hint); });
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([this](const QString &text, const QString &, int) {
            m_texts.append(text);
            return kIdOk;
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
    std::unique_ptr<CUtMessageScript> m_messages;
};

}   // namespace

// Every page of the book's sheets scrolls within the sheet (the Item page
// too): with a large font on a small screen the sheet stays within the
// screen, its buttons on it, and every control can be scrolled to.
TEST_F(BookSheetsTest, SheetPagesScrollWithinTheScreen)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Scrolling"));
    ASSERT_NE(book, nullptr);
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(18);
    QApplication::setFont(large);
    CQkBookItem *report = book->NewItem(BookItemKind::Report);
    report->reportName = QStringLiteral("Individual Summary");
    const struct
    {
        const char *name;
        std::function<CRptOptsDlg *()> make;
    } cases[] = {
        {"report item", [&] { return NewItemSettingsSheet(*report, nullptr); }},
        {"index item", [&] { return NewItemSettingsSheet(*book->NewItem(BookItemKind::Index), nullptr); }},
        {"title item", [&] { return NewItemSettingsSheet(*book->NewItem(BookItemKind::Title), nullptr); }},
        {"book", [&] { return NewBookSettingsSheet(*book, nullptr); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRptOptsDlg> sheet(c.make());
        sheet->show();
        QApplication::processEvents();
        const QRect room = sheet->screen()->availableGeometry();
        EXPECT_LE(sheet->height(), room.height());
        EXPECT_LE(sheet->width(), room.width());
        auto *ok = sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet->rect().contains(QRect(ok->mapTo(sheet.get(), QPoint(0, 0)), ok->size())));
        for (int i = 0; i < sheet->PageCount(); ++i) {
            SCOPED_TRACE(sheet->Tabs()->tabText(i).toStdString());
            ASSERT_NE(sheet->Page(i), nullptr);
            EXPECT_NE(qobject_cast<QScrollArea *>(sheet->Tabs()->widget(i)), nullptr);
        }
    }
    QApplication::setFont(before);
    book->Release();
}

TEST_F(BookSheetsTest, ItemPageRefusesStartsTheKindDoesNotAllow)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Sheets"));
    ASSERT_NE(book, nullptr);
    const struct
    {
        int kind;
        int start;
        const char *refusal;   // null: taken
    } cases[] = {
        {BookItemKind::Chart, 2, "Same page start not allowed for this item"},
        {BookItemKind::BlankPages, 1, "Odd page start not allowed for this item"},
        {BookItemKind::Index, 2, "Same page start not allowed for this item"},
        {BookItemKind::FreeText, 2, nullptr},
        {BookItemKind::Chart, 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.start);
        CQkBookItem *item = book->NewItem(c.kind);
        const QString heading = item->heading;
        std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*item, nullptr));
        // The Item page comes first.
        ASSERT_GE(sheet->PageCount(), 1);
        auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Item Settings"));
        page->Heading()->setText(QStringLiteral("  Changed  "));
        page->StartOn()->setCurrentIndex(c.start);
        m_texts.clear();
        sheet->accept();
        if (c.refusal) {
            EXPECT_NE(sheet->result(), QDialog::Accepted);
            EXPECT_EQ(m_texts, QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(item->heading, heading);
            EXPECT_EQ(item->startOn, 0);
        } else {
            EXPECT_EQ(sheet->result(), QDialog::Accepted);
            EXPECT_TRUE(m_texts.isEmpty());
            EXPECT_EQ(item->heading, QStringLiteral("Changed"));
            EXPECT_EQ(item->startOn, c.start);
        }
    }
    book->Release();
}

TEST_F(BookSheetsTest, ItemFormatsAndDefaults)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Formats"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
    std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*text, nullptr));
    auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    ASSERT_NE(page, nullptr);
    // Free text may have any of the five formats; an index keeps its own.
    EXPECT_EQ(page->Format()->count(), 5);
    EXPECT_TRUE(page->Format()->isEnabled());
    page->Format()->setCurrentIndex(page->Format()->findData(BookHeading::Level2));
    page->ShortHeading()->setText(QStringLiteral("Intro"));
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    TakeItemSettings(*text, *sheet);
    EXPECT_EQ(text->headingFormat, BookHeading::Level2);
    EXPECT_EQ(text->shortHeading, QStringLiteral("Intro"));
    EXPECT_EQ(m_hints, QList<int>{17});
    EXPECT_TRUE(book->needsRegeneration);

    // Restore Defaults: the kind's heading again and no short heading (not
    // yet taken); the format and the start stay as chosen.
    sheet.reset(NewItemSettingsSheet(*text, nullptr));
    page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    page->StartOn()->setCurrentIndex(1);
    sheet->RestorePageDefaults(0);
    EXPECT_EQ(page->Heading()->text(), QStringLiteral("Introduction"));
    EXPECT_TRUE(page->ShortHeading()->text().isEmpty());
    EXPECT_EQ(page->Format()->currentData().toInt(), int(BookHeading::Level2));
    EXPECT_EQ(page->StartOn()->currentIndex(), 1);
    EXPECT_EQ(text->shortHeading, QStringLiteral("Intro"));

    // Each kind's rows, in the list's order, with the values they store.
    const struct
    {
        int kind;
        QList<QPair<QString, int>> rows;
    } offered[] = {
        {BookItemKind::FreeText,
         {{QStringLiteral("Chapter"), 1}, {QStringLiteral("Heading Level 1"), 2}, {QStringLiteral("Heading Level 2"), 3},
          {QStringLiteral("Heading Level 3"), 4}, {QStringLiteral("No heading"), 0}}},
        {BookItemKind::Report, {{QStringLiteral("Chapter"), 1}, {QStringLiteral("Heading Level 1"), 2}}},
        {BookItemKind::BlankPages, {{QStringLiteral("Chapter"), 1}, {QStringLiteral("No heading"), 0}}},
        {BookItemKind::Title, {{QStringLiteral("Title"), 5}}},
        {BookItemKind::Contents, {{QStringLiteral("Table of Contents"), 6}}},
        {BookItemKind::Bibliography, {{QStringLiteral("Bibliography"), 8}}},
        {BookItemKind::Index, {{QStringLiteral("Index"), 7}}},
    };
    for (const auto &o : offered) {
        SCOPED_TRACE(o.kind);
        CQkBookItem *item = book->NewItem(o.kind);
        sheet.reset(NewItemSettingsSheet(*item, nullptr));
        page = qobject_cast<CRptPageItem *>(sheet->Page(0));
        ASSERT_NE(page, nullptr);
        QList<QPair<QString, int>> rows;
        for (int i = 0; i < page->Format()->count(); ++i)
            rows.append({page->Format()->itemText(i), page->Format()->itemData(i).toInt()});
        EXPECT_EQ(rows, o.rows);
        EXPECT_EQ(page->Format()->isEnabled(), o.rows.size() > 1);
        EXPECT_EQ(page->Format()->currentData().toInt(), item->headingFormat);
    }
    book->Release();
}

// The sheets of a book keep the pages whose options the book uses: Book
// Settings has no Index page (the index item has it), a report item only its
// contents, pictures and section headings (its fonts, styles, sources,
// layout, index and privacy are the book's), the index item its Index and
// index fonts, the bibliography its fonts, the other parts their Item page.
// What the index item edits reaches the book's options.
TEST_F(BookSheetsTest, EachSheetKeepsThePagesItsItemUses)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Pages"));
    ASSERT_NE(book, nullptr);
    auto titles = [](const CRptOptsDlg &sheet) {
        QStringList list;
        for (int i = 0; i < sheet.PageCount(); ++i)
            list << sheet.Page(i)->Title();
        return list;
    };
    std::unique_ptr<CRptOptsDlg> settings(NewBookSettingsSheet(*book, nullptr));
    EXPECT_EQ(titles(*settings),
              (QStringList{"Page Layout", "Format", "Sources", "Privacy", "Language"}));
    auto *layout = qobject_cast<CRptPageLayout *>(settings->Page(0));
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->StartingPage()->isEnabled()) << "the book numbers its own pages";
    EXPECT_FALSE(layout->Portrait()->isEnabled()) << "the book's printer turns its pages";
    EXPECT_FALSE(layout->Landscape()->isEnabled());
    EXPECT_FALSE(layout->RecordStart()->isEnabled());
    // A report's own sheet keeps all three.
    CRptOptsDlg reportOptions(nullptr, book->options, QStringLiteral("Individual Summary"), 0);
    for (int i = 0; i < reportOptions.PageCount(); ++i)
        if (auto *own = qobject_cast<CRptPageLayout *>(reportOptions.Page(i))) {
            EXPECT_TRUE(own->Landscape()->isEnabled());
            EXPECT_TRUE(own->RecordStart()->isEnabled());
            EXPECT_TRUE(own->StartingPage()->isEnabled());
        }

    CQkBookItem *report = book->NewItem(BookItemKind::Report);
    report->reportName = QStringLiteral("Individual Summary");
    report->reportType = 0;
    std::unique_ptr<CRptOptsDlg> reportSheet(NewItemSettingsSheet(*report, nullptr));
    EXPECT_EQ(titles(*reportSheet), (QStringList{"Item", "Contents", "Format", "Pictures"}));
    CRptPageFormat *format = nullptr;
    for (int i = 0; i < reportSheet->PageCount() && !format; ++i)
        format = qobject_cast<CRptPageFormat *>(reportSheet->Page(i));
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->FontList()->isHidden());
    EXPECT_TRUE(format->StyleList()->isHidden());
    EXPECT_FALSE(format->HeadingList()->isHidden());
    EXPECT_FALSE(format->BookFontsNote()->isHidden());

    const struct
    {
        int kind;
        QStringList pages;
    } parts[] = {{BookItemKind::Index, {"Item", "Format", "Index"}},
                 {BookItemKind::Bibliography, {"Item", "Format"}},
                 {BookItemKind::Title, {"Item"}},
                 {BookItemKind::Chart, {"Item"}}};
    for (const auto &c : parts) {
        SCOPED_TRACE(c.kind);
        CQkBookItem *item = book->NewItem(c.kind);
        std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*item, nullptr));
        EXPECT_EQ(titles(*sheet), c.pages);
        if (c.kind != BookItemKind::Index)
            continue;
        CRptPageIndex *index = nullptr;
        for (int i = 0; i < sheet->PageCount() && !index; ++i)
            index = qobject_cast<CRptPageIndex *>(sheet->Page(i));
        ASSERT_NE(index, nullptr);
        index->Heading()->setText(QStringLiteral("Names"));
        sheet->accept();
        ASSERT_EQ(sheet->result(), QDialog::Accepted);
        TakeItemSettings(*item, *sheet);
        EXPECT_EQ(book->options.idxHdg, QStringLiteral("Names"));
    }
    book->Release();
}

// The bibliography item follows Book Settings: shown sources with a
// bibliography add one (once), either switched off removes it.
TEST_F(BookSheetsTest, BookSettingsAddAndRemoveTheBibliography)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Bibliography"));
    ASSERT_NE(book, nullptr);
    book->options.includeSources = true;
    book->options.includeBibliography = true;
    ASSERT_EQ(book->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    auto settle = [&](const std::function<void(CRptPageSources &)> &edit) {
        std::unique_ptr<CRptOptsDlg> sheet(NewBookSettingsSheet(*book, nullptr));
        CRptPageSources *sources = nullptr;
        for (int i = 0; i < sheet->PageCount() && !sources; ++i)
            sources = qobject_cast<CRptPageSources *>(sheet->Page(i));
        ASSERT_NE(sources, nullptr);
        edit(*sources);
        sheet->accept();
        ASSERT_EQ(sheet->result(), QDialog::Accepted);
        TakeBookSettings(*book, *sheet);
    };
    settle([](CRptPageSources &) {});
    EXPECT_NE(book->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    settle([](CRptPageSources &) {});
    EXPECT_EQ(book->CountItems(true), 1) << "one bibliography only";
    settle([](CRptPageSources &page) { page.CheckBox(CRptPageSources::kBibliography)->setChecked(false); });
    EXPECT_EQ(book->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    EXPECT_EQ(book->CountItems(false), 0) << "the deleted item is gone";
    // Read back: the book file holds no bibliography either.
    const QString name = book->Name();
    book->Release();
    CQkBook *again = CQkBook::OpenBook(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindItemOfKind(BookItemKind::Bibliography), nullptr);
    EXPECT_FALSE(again->options.includeBibliography);
    again->Release();
}

// Book Settings' Format page lists the book's six text styles after the
// report's; a changed title font reaches the book file, and Restore Defaults
// puts the book's default back.
TEST_F(BookSheetsTest, BookSettingsEditTheBooksTextStyles)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Styles"));
    ASSERT_NE(book, nullptr);
    std::unique_ptr<CRptOptsDlg> sheet(NewBookSettingsSheet(*book, nullptr));
    CRptPageFormat *format = nullptr;
    int formatIndex = -1;
    for (int i = 0; i < sheet->PageCount() && !format; ++i)
        if ((format = qobject_cast<CRptPageFormat *>(sheet->Page(i))))
            formatIndex = i;
    ASSERT_NE(format, nullptr);
    ASSERT_TRUE(format->HasBookStyles());
    QStringList names;
    for (int i = 0; i < format->FontList()->topLevelItemCount(); ++i)
        names << format->FontList()->topLevelItem(i)->text(0);
    EXPECT_EQ(names.mid(10), (QStringList{"Title", "Subtitle", "Author", "Publication", "Table of Contents Heading",
                                          "Table of Contents Line"}));
    EXPECT_EQ(format->RowTexts(10).at(2), QStringLiteral("20"));

    LogFont title = format->BookStyleFont(0);
    title.lfFaceName = QStringLiteral("Serif");
    title.lfHeight = 28;
    format->SetStyleFont(10, title, Rgb(0, 0, 128));
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    TakeBookSettings(*book, *sheet);
    EXPECT_EQ(book->styleFonts[0].lfFaceName, QStringLiteral("Serif"));
    EXPECT_EQ(book->styleColours[0], Rgb(0, 0, 128));
    const QString name = book->Name();
    book->Release();
    CQkBook *again = CQkBook::OpenBook(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->styleFonts[0].lfHeight, 28);

    std::unique_ptr<CRptOptsDlg> second(NewBookSettingsSheet(*again, nullptr));
    CRptPageFormat *page = nullptr;
    for (int i = 0; i < second->PageCount() && !page; ++i)
        page = qobject_cast<CRptPageFormat *>(second->Page(i));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BookStyleFont(0).lfFaceName, QStringLiteral("Serif"));
    second->RestorePageDefaults(formatIndex);
    EXPECT_EQ(page->BookStyleFont(0).lfHeight, 20);
    EXPECT_EQ(page->BookStyleColour(0), 0u);
    again->Release();
}

TEST_F(BookSheetsTest, BookSettingsReachTheBookFile)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Settings"));
    ASSERT_NE(book, nullptr);
    std::unique_ptr<CRptOptsDlg> sheet(NewBookSettingsSheet(*book, nullptr));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Book Settings"));
    CRptPageLayout *layout = nullptr;
    for (int i = 0; i < sheet->PageCount() && !layout; ++i)
        layout = qobject_cast<CRptPageLayout *>(sheet->Page(i));
    ASSERT_NE(layout, nullptr);
    layout->FooterText(1)->setText(QStringLiteral("Book page =Page()"));
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    TakeBookSettings(*book, *sheet);
    EXPECT_EQ(book->options.footerTexts[1], QStringLiteral("Book page =Page()"));
    EXPECT_EQ(m_hints, QList<int>{17});
    // Read back from the book's files.
    const QString name = book->Name();
    book->Release();
    CQkBook *again = CQkBook::OpenBook(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->options.footerTexts[1], QStringLiteral("Book page =Page()"));
    again->Release();
}

// ---- the chart page chooser, on the sample project's people ----

namespace {

class BookChooserTest : public BookSheetsTest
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
};

}   // namespace

TEST_F(BookChooserTest, DiagramPagesChosenSavedAndDrawn)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Chooser"));
    ASSERT_NE(book, nullptr);
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    int chooserPages = 0;
    bool clearedRefused = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *tree = qobject_cast<CSelectTreeDlg *>(&dialog)) {
            tree->accept();   // the diagram's set-up as offered
            return tree->result();
        }
        auto *chooser = qobject_cast<CChartPageSelDlg *>(&dialog);
        if (!chooser) {
            dialog.reject();
            return dialog.result();
        }
        chooserPages = chooser->PageCount();
        // A new item starts with every page chosen; none chosen is refused.
        EXPECT_EQ(chooser->Pages()->selectedItems().size(), chooserPages);
        chooser->ClearAll();
        m_texts.clear();
        chooser->accept();
        clearedRefused = chooser->result() != QDialog::Accepted &&
                         m_texts == QStringList{QStringLiteral("No selection.  Please select one or more pages.")};
        // A larger scale spreads the chart over more pages.
        chooser->SetScale(300);
        EXPECT_GE(chooser->PageCount(), chooserPages);
        chooser->ClearAll();
        chooser->Pages()->item(0)->setSelected(true);
        chooser->Pages()->item(chooser->PageCount() - 1)->setSelected(true);
        chooser->accept();
        return chooser->result();
    });
    CQkBookItem *item = AddDiagramChartItem(*book, root, 0, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(chooserPages, 0);
    EXPECT_TRUE(clearedRefused);
    EXPECT_EQ(item->heading, QStringLiteral("Ancestor Diagram"));
    EXPECT_EQ(item->fileName, QStringLiteral("R%1-diagram.qkc").arg(item->Number(), 2, 10, QLatin1Char('0')));
    ASSERT_FALSE(item->ranges.isEmpty());
    EXPECT_EQ(item->ranges.first().first, 0);
    const QString chart = book->Folder() + u'/' + item->fileName;
    ASSERT_TRUE(QFile::exists(chart));

    // The saved chart reads back and its chosen pages draw with ink.
    CRelTreeView view;
    ASSERT_TRUE(BookLoadChart(view, chart));
    const QStringList paths = {m_dir.path() + QStringLiteral("/p1.png")};
    ASSERT_TRUE(BookDrawChartImages(chart, {0}, paths, QSize(600, 800), 96));
    const QImage image(paths.first());
    ASSERT_EQ(image.size(), QSize(600, 800));
    int ink = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ink += (image.pixel(x, y) & 0xffffff) != 0xffffff;
    EXPECT_GT(ink, 50);

    // Not a chart: nothing drawn, no crash.
    QFile bad(m_dir.path() + QStringLiteral("/bad.qkc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(64, '\x7f'));
    bad.close();
    EXPECT_FALSE(BookLoadChart(view, bad.fileName()));
    EXPECT_FALSE(BookDrawChartImages(bad.fileName(), {0}, paths, QSize(600, 800), 96));
    EXPECT_FALSE(BookDrawChartImages(m_dir.path() + QStringLiteral("/missing.qkc"), {0}, paths, QSize(60, 80), 96));
    book->Release();
}

// A report item's heading with an expression shows expanded for its first
// subject and marked as generated; "Show Expressions" shows it as written
// with the insert buttons; a typed heading replaces the template on OK.
// Items of the book's own parts name their one format.
TEST_F(BookChooserTest, ItemPageExpandsHeadingsForTheFirstSubject)
{
    RegisterQueryServices();
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Headings"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *item = book->NewItem(BookItemKind::Report);
    item->reportName = QStringLiteral("Individual Summary");
    item->recordKind = 0;
    item->subjectIds = {1};
    item->heading = QStringLiteral("Life of %INDI.NAME%");
    std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*item, nullptr));
    auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Heading()->text().startsWith(QStringLiteral("Life of Thomas"))) << page->Heading()->text().toStdString();
    EXPECT_TRUE(page->ShowsGenerated(page->Heading()));
    EXPECT_FALSE(page->ShowsGenerated(page->ShortHeading()));
    EXPECT_TRUE(page->ShowExpressions()->isEnabled());
    EXPECT_TRUE(page->InsertHeadingButton()->isHidden());

    page->ShowExpressions()->setChecked(true);
    EXPECT_EQ(page->Heading()->text(), QStringLiteral("Life of %INDI.NAME%"));
    EXPECT_FALSE(page->InsertHeadingButton()->isHidden());
    EXPECT_FALSE(page->ShowsGenerated(page->Heading()));
    page->ShowExpressions()->setChecked(false);
    EXPECT_TRUE(page->ShowsGenerated(page->Heading()));

    // OK without an edit keeps the template; a typed text replaces it.
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(item->heading, QStringLiteral("Life of %INDI.NAME%"));
    sheet.reset(NewItemSettingsSheet(*item, nullptr));
    page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    page->Heading()->setFocus();
    page->Heading()->selectAll();
    QTest::keyClicks(page->Heading(), QStringLiteral("Thomas"));
    EXPECT_FALSE(page->ShowsGenerated(page->Heading()));
    sheet->accept();
    EXPECT_EQ(item->heading, QStringLiteral("Thomas"));

    CQkBookItem *title = book->NewItem(BookItemKind::Title);
    sheet.reset(NewItemSettingsSheet(*title, nullptr));
    page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    ASSERT_EQ(page->Format()->count(), 1);
    EXPECT_EQ(page->Format()->itemText(0), QStringLiteral("Title"));
    EXPECT_FALSE(page->ShowExpressions()->isEnabled());
    EXPECT_EQ(page->KindName()->text(), title->KindName());
    book->Release();
    UnregisterQueryServices();
}

// A How Related item's texts are about its two persons (kept in its subject
// text, not as subjects): its heading shows expanded for both, and its
// expressions can be shown and inserted like any report item's.
TEST_F(BookChooserTest, HowRelatedItemPageShowsExpressions)
{
    class ShippedReports final : public CRptFolderSink
    {
    public:
        QString AppFolder(int id) override
        {
            return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
        }
    } reports;
    SetRptFolderSink(&reports);
    RegisterStandardReportKinds();
    RegisterQueryServices();
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Related"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *related = book->NewItem(BookItemKind::Report);
    related->reportName = QStringLiteral("How Related");
    related->reportType = CQkBookItem::kHowRelatedReportType;
    related->recordKind = -1;
    related->parameter = QStringLiteral("1,2");
    related->heading = QStringLiteral("How %INDI% is related to %CUR_OTHER_INDI%");
    EXPECT_EQ(related->RecordKind(), 0);
    std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*related, nullptr));
    auto *page = qobject_cast<CRptPageItem *>(sheet->Page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ShowExpressions()->isEnabled());
    EXPECT_EQ(page->Heading()->text(), related->DisplayHeading());
    EXPECT_FALSE(page->Heading()->text().contains(u'%')) << page->Heading()->text().toStdString();
    EXPECT_TRUE(page->ShowsGenerated(page->Heading()));
    page->ShowExpressions()->setChecked(true);
    EXPECT_EQ(page->Heading()->text(), related->heading);
    EXPECT_FALSE(page->InsertHeadingButton()->isHidden());
    sheet.reset();

    // Items about no records have none to show.
    CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
    EXPECT_EQ(text->RecordKind(), -1);
    book->Release();
    UnregisterQueryServices();
    SetRptFolderSink(nullptr);
}
