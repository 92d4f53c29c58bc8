// A book whose contents lists many chapters, chart items among them, in the
// book's contents style larger than the report's default: generation ends,
// with one contents line per chapter holding its page number. (Each contents
// line carried the open style again once per try at fitting its dots, so
// the carried set grew line by line and such a book never finished.)

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/booksink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ContentsChartsReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class BookContentsChartsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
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
        // Blank pictures stand in for the diagram's drawing.
        TestBooks().SetChartImagesFunction(
            [](const QString &, const QList<int> &pages, const QStringList &paths, QSize pixels, int) {
                for (int i = 0; i < pages.size(); ++i) {
                    QImage image(pixels, QImage::Format_RGB32);
                    image.fill(Qt::white);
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

    ContentsChartsReports m_folders;
    QTemporaryDir m_dir;
};

}   // namespace

TEST_F(BookContentsChartsTest, ManyChaptersWithChartsGenerate)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Contents and charts"));
    ASSERT_NE(book, nullptr);
    // The contents style well above the default: every line's dots are counted again.
    for (LogFont &f : book->styleFonts)
        f.lfHeight = 24;
    book->NewItem(BookItemKind::Title)->titleLines[0] = QStringLiteral("Many Chapters");
    book->NewItem(BookItemKind::Contents);
    QStringList headings;
    for (int i = 0; i < 18; ++i) {
        if (i % 6 == 5) {
            CQkBookItem *chart = book->NewItem(BookItemKind::Chart);
            chart->fileName = QStringLiteral("R%1-diagram.qkc").arg(chart->Number(), 2, 10, QLatin1Char('0'));
            chart->heading = QStringLiteral("Chart of branch %1").arg(i);
            chart->headingFormat = BookHeading::Chapter;
            chart->ranges = {{0, 1}};
            QFile file(book->Folder() + u'/' + chart->fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("chart");
            headings.append(chart->NumberedHeading(chart->heading));
        } else {
            CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
            text->heading = QStringLiteral("The family of branch %1").arg(i);
            text->headingFormat = BookHeading::Chapter;
            text->text = QStringLiteral("Some words about branch %1.").arg(i);
            headings.append(text->NumberedHeading(text->heading));
        }
    }
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << qPrintable(error);
    EXPECT_GT(doc.PageCount(), 18);
    const QStringList lines = doc.ContentsLines();
    ASSERT_EQ(lines.size(), headings.size()) << qPrintable(lines.join(u'|'));
    int last = 0;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(qPrintable(lines[i]));
        const qsizetype tab = lines[i].lastIndexOf(u'\t');
        ASSERT_GT(tab, 0);
        EXPECT_EQ(lines[i].left(tab), headings[i]);
        const int page = lines[i].mid(tab + 1).toInt();
        EXPECT_GT(page, last);   // chapters in order, each on its own pages
        last = page;
    }
    book->Release();
}
