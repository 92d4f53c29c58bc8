// Chart items of a book and its front matter: the chosen page ranges, the
// item number in a file name, what each kind allows on its Item page, chart
// pages laid out one book page each from their pictures (made once, again on
// a full rebuild), roman numbers on the front pages (the contents page's
// footer in the PDF) and the chart pictures in the RTF.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"
#include "testing/booksink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Ranges = QList<QPair<int, int>>;

TEST(BookChartRanges, PagesJoinAndMerge)
{
    struct Case
    {
        const char *name;
        QList<int> pages;
        Ranges expected;
    };
    const Case cases[] = {
        {"one page", {4}, {{4, 4}}},
        {"adjacent pages join", {4, 5, 3}, {{3, 5}}},
        {"a page between two ranges merges them", {1, 2, 5, 6, 3, 4}, {{1, 6}}},
        {"a gap keeps two ranges in order", {7, 0, 1}, {{0, 1}, {7, 7}}},
        {"a page already chosen changes nothing", {2, 3, 2, 3}, {{2, 3}}},
        {"negative pages are ignored", {-1, 0}, {{0, 0}}},
        {"ranges 1-2 and 5-5", {1, 2, 5}, {{1, 2}, {5, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CQkBookItem::RangesOfPages(c.pages), c.expected);
    }
    CQkBookItem chart(nullptr, BookItemKind::Chart, 1);
    chart.ranges = {{3, 5}, {0, 1}};
    EXPECT_EQ(chart.ChartPages(), (QList<int>{3, 4, 5, 0, 1}));
}

TEST(BookChartRanges, ItemNumberFromFileName)
{
    const struct
    {
        const char *file;
        int number;
    } cases[] = {{"R07-diagram.qkc", 7}, {"R123-Individual Summary.qkb", 123}, {"chart.qkc", 0}, {"", 0},
                 {"Rx-diagram.qkc", 0}};
    for (const auto &c : cases) {
        CQkBookItem item(nullptr, BookItemKind::Chart, 99);
        item.fileName = QString::fromLatin1(c.file);
        EXPECT_EQ(item.ItemNumber(), c.number) << c.file;
    }
}

TEST(BookItemPage, AllowedFormatsAndStarts)
{
    const struct
    {
        int kind;
        int formats;
        bool odd, same;
    } cases[] = {
        {BookItemKind::Report, 0x06, true, true},     {BookItemKind::FreeText, 0x1F, true, true},
        {BookItemKind::Chart, 0x1F, true, false},     {BookItemKind::BlankPages, 0x03, false, false},
        {BookItemKind::Title, 0x20, true, false},     {BookItemKind::Index, 0x80, true, false},
        {BookItemKind::Contents, 0x40, true, false},  {BookItemKind::Bibliography, 0x100, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        CQkBookItem item(nullptr, c.kind, 1);
        EXPECT_EQ(item.AllowedHeadingFormats(), c.formats);
        EXPECT_TRUE(item.StartOnAllowed(0));
        EXPECT_EQ(item.StartOnAllowed(1), c.odd);
        EXPECT_EQ(item.StartOnAllowed(2), c.same);
    }
}

class ChartTestReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class BookChartsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    void SetUp() override
    {
        SetRptFolderSink(&m_folders);
        FreeReportCatalog();
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        // The diagram feature's drawing: a picture per page, its page
        // number in blue steps across the top and a green band the
        // picture's whole width below them, so that a drawn page tells its
        // chart page whatever the scale it was drawn at.
        TestBooks().SetChartImagesFunction([this](const QString &chart, const QList<int> &pages, const QStringList &paths,
                                               QSize pixels, int dpi) {
            ++m_draws;
            m_chart = chart;
            m_pixels = pixels;
            m_dpi = dpi;
            m_pages = pages;
            for (int i = 0; i < pages.size(); ++i) {
                QImage image(pixels, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                p.fillRect(QRect(0, 0, 20 * (pages[i] + 1), 20), Qt::blue);
                p.fillRect(QRect(0, 20, pixels.width(), 20), Qt::green);
                p.end();
                image.save(paths[i], "PNG");
            }
            return true;
        });
    }
    void TearDown() override
    {
        TestBooks().SetChartImagesFunction({});
        TestBooks().SetBooksFolderFunction({});
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
    }

    // Title, contents, a report, a chart with pages 1-2 and 5, the index.
    CQkBook *ChartBook(const QString &name)
    {
        CQkBook *book = CQkBook::CreateBook(name);
        if (!book)
            return nullptr;
        book->NewItem(BookItemKind::Title)->titleLines[0] = QStringLiteral("Charts");
        book->NewItem(BookItemKind::Contents);
        CQkBookItem *report = book->NewItem(BookItemKind::Report);
        report->reportName = QStringLiteral("Individual Summary");
        report->heading = QStringLiteral("Summary");
        report->recordKind = int(RecordKind::Individual);
        report->subjectIds = {1};
        CQkBookItem *chart = book->NewItem(BookItemKind::Chart);
        chart->fileName = QStringLiteral("R%1-diagram.qkc").arg(chart->Number(), 2, 10, QLatin1Char('0'));
        chart->heading = QStringLiteral("Ancestor Diagram");
        chart->ranges = {{1, 2}, {5, 5}};
        QFile file(book->Folder() + u'/' + chart->fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("chart");
        book->NewItem(BookItemKind::Index);
        return book;
    }

    ChartTestReports m_folders;
    QTemporaryDir m_dir;
    int m_draws = 0;
    QString m_chart;
    QSize m_pixels;
    int m_dpi = 0;
    QList<int> m_pages;
};

// A chart picture as drawn on a book page: the blue bar's length, the green
// band's (the picture's width on the page) and the picture's top; zeros when
// the page has no picture.
struct DrawnChart
{
    int blue = 0;
    int width = 0;
    int top = 0;
};

DrawnChart DrawnChartOn(const CBookDocument &doc, int page)
{
    const QSizeF size = doc.PageSize();
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    doc.DrawPage(p, page);
    p.end();
    // The widest run of each colour (the bands' edges are blended).
    DrawnChart drawn;
    for (int y = 0; y < image.height(); ++y) {
        int blue = 0, green = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60)
                ++blue;
            else if (qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60)
                ++green;
        }
        if (blue > 0 && drawn.blue == 0)
            drawn.top = y;
        drawn.blue = std::max(drawn.blue, blue);
        drawn.width = std::max(drawn.width, green);
    }
    return drawn;
}

}   // namespace

// The text area a chart is laid out for turns with the book's printer; the
// orientation option (greyed in Book Settings) has no say.
TEST_F(BookChartsTest, ChartAreaTurnsWithThePrinterNotTheOption)
{
    CQkBook *book = ChartBook(QStringLiteral("Turned"));
    ASSERT_NE(book, nullptr);
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        book->options.landscape = option;
        book->print.SetPaper(2970, 2100, 1);
        const QSize portrait = BookChartPixels(*book, 96);
        EXPECT_LT(portrait.width(), portrait.height());
        book->print.SetPaper(2970, 2100, 2);
        const QSize landscape = BookChartPixels(*book, 96);
        EXPECT_GT(landscape.width(), landscape.height());
    }
    book->Release();
}

// The chart pages' resolution follows the report pictures' preference,
// within print resolution and the chooser's.
TEST(BookChartDpi, PrintResolutionOrThePicturePreference)
{
    const int kept = Prefs::dgmRptPicDpi;
    const struct
    {
        int preference, dpi;
    } cases[] = {{300, 300}, {0, 300}, {1200, 300}, {200, 200}, {75, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preference);
        Prefs::dgmRptPicDpi = c.preference;
        EXPECT_EQ(BookChartDpi(), c.dpi);
    }
    Prefs::dgmRptPicDpi = kept;
}

TEST_F(BookChartsTest, ChartPagesFromPicturesMadeOnce)
{
    CQkBook *book = ChartBook(QStringLiteral("Charts"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *chart = book->FindItemOfKind(BookItemKind::Chart);
    ASSERT_NE(chart, nullptr);
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    // Ranges 1-2 and 5-5 give three book pages, drawn from pictures of the
    // chart file in the book folder at the book's text area.
    EXPECT_EQ(m_draws, 1);
    EXPECT_EQ(m_chart, book->Folder() + u'/' + chart->fileName);
    EXPECT_EQ(m_pages, (QList<int>{1, 2, 5}));
    EXPECT_EQ(m_pixels, BookChartPixels(*book, m_dpi));
    // At print resolution (they were 150 pixels per inch).
    EXPECT_EQ(m_dpi, 300);
    EXPECT_EQ(chart->pages, 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(QFile::exists(chart->PageImagePath(page))) << page;
    EXPECT_TRUE(chart->PageImagePath(1).endsWith(QStringLiteral("/_t/R%1-01.png").arg(chart->Number(), 2, 10, QLatin1Char('0'))));
    // Each book page shows its own chart page (bars of 2, 3 and 6 steps of
    // the picture's width), and the chart starts a chapter on an odd body
    // page. The first picture is drawn smaller, below the heading (as deep as
    // its font makes it), the others at the same scale.
    const int first = chart->firstPage;
    const DrawnChart drawn[] = {DrawnChartOn(doc, first), DrawnChartOn(doc, first + 1),
                                DrawnChartOn(doc, first + 2)};
    const int steps[] = {2, 3, 6};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(drawn[i].width, 0);
        EXPECT_NEAR(drawn[i].blue, double(drawn[i].width) * 20 * steps[i] / m_pixels.width(), 1.5);
    }
    EXPECT_GT(drawn[0].top, drawn[1].top);
    EXPECT_LE(drawn[0].width, drawn[1].width);
    EXPECT_EQ(drawn[1].width, drawn[2].width);
    EXPECT_EQ(drawn[1].top, drawn[2].top);
    // It follows the report on the next page: only the first chapter is
    // put on an odd page unasked.
    const CQkBookItem *summary = book->LiveItems()[2];
    EXPECT_EQ(first, summary->firstPage + summary->pages);
    EXPECT_TRUE(doc.ContentsLines().contains(chart->NumberedHeading(QStringLiteral("Ancestor Diagram")) +
                                             QStringLiteral("\t%1").arg(first - book->firstBodyPage + 1)));

    // A standard build takes the pictures as made; a full rebuild makes them again.
    CBookDocument again;
    ASSERT_TRUE(again.Generate(*book, nullptr, &error));
    EXPECT_EQ(m_draws, 1);
    EXPECT_EQ(again.PageCount(), doc.PageCount());
    ASSERT_TRUE(again.Generate(*book, nullptr, &error, true));
    EXPECT_EQ(m_draws, 2);

    // A chart whose pictures cannot be made keeps its pages, empty.
    QDir(book->TempFolder()).removeRecursively();
    TestBooks().SetChartImagesFunction({});
    CBookDocument blank;
    ASSERT_TRUE(blank.Generate(*book, nullptr, &error));
    EXPECT_EQ(blank.PageCount(), doc.PageCount());
    EXPECT_EQ(DrawnChartOn(blank, chart->firstPage).blue, 0);

    // Deleting the item takes its pictures with it.
    ASSERT_TRUE(again.Generate(*book, nullptr, &error, true));
    chart->DeleteFiles(book->Folder());
    EXPECT_FALSE(QFile::exists(chart->PageImagePath(1)));
    book->Release();
}

TEST_F(BookChartsTest, FrontMatterInRomanNumbers)
{
    CQkBook *book = ChartBook(QStringLiteral("Roman"));
    ASSERT_NE(book, nullptr);
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
    const int body = book->firstBodyPage;
    ASSERT_EQ(body, 2);
    const struct
    {
        int page;
        const char *text;
    } cases[] = {{0, "i"}, {1, "ii"}, {2, "1"}, {3, "2"}, {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(doc.PageNumberText(c.page), QString::fromLatin1(c.text)) << c.page;
    EXPECT_EQ(doc.PageNumberText(doc.PageCount()), QString());

    // The contents page prints its roman number in its footer; the title
    // page has none.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const QString pdf = m_dir.path() + QStringLiteral("/roman.pdf");
    QString error;
    ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    ASSERT_GT(pages.size(), 3);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Produced by")));
    // Its footer (the last line) holds "ii", not an arabic number (the
    // lines above are the contents with their page numbers).
    const QStringList lines = pages[1].trimmed().split(u'\n');
    EXPECT_TRUE(lines.last().contains(QRegularExpression(QStringLiteral("\\bii\\b")))) << pages[1].toStdString();
    EXPECT_FALSE(lines.last().contains(QRegularExpression(QStringLiteral("\\b[0-9]+\\b"))));
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("\\b1\\b"))));
    book->Release();
}

TEST_F(BookChartsTest, RtfHoldsTheChartPictures)
{
    CQkBook *book = ChartBook(QStringLiteral("Rtf"));
    ASSERT_NE(book, nullptr);
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
    const QString rtf = doc.BuildRtf();
    EXPECT_EQ(rtf.count(QStringLiteral("\\pict\\pngblip")), 3);
    EXPECT_TRUE(rtf.contains(QStringLiteral("Ancestor Diagram")));
    // The picture's bytes are the PNG file's.
    QFile png(book->FindItemOfKind(BookItemKind::Chart)->PageImagePath(1));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtf.contains(QString::fromLatin1(png.read(64).toHex())));
    book->Release();
}

// A report item's heading that names its subject's data comes out expanded
// for the item's first subject in the book's contents.
TEST_F(BookChartsTest, ReportHeadingExpressionsAreExpandedForTheFirstSubject)
{
    CQkBook *book = ChartBook(QStringLiteral("Expanded"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *report = book->FindItemOfKind(BookItemKind::Report);
    ASSERT_NE(report, nullptr);
    report->heading = QStringLiteral("Summary of %INDI.NAME%");
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    const QString lines = doc.ContentsLines().join(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("%INDI.NAME%"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Summary of Thomas"))) << lines.toStdString();
    EXPECT_EQ(report->heading, QStringLiteral("Summary of %INDI.NAME%"));   // stored as written
    book->Release();
}
