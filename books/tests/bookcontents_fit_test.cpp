// Contents lines whose style is wider than the default the dots are counted
// in: the dots are fitted from the widths measured in one layout, checked
// with a layout or two, and give the very pages the plain search (every
// candidate count in turn) gives, with far fewer layouts.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "document/fddocitem.h"
#include "model/datamodel.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/booksink.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FitReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class BookContentsFitTest : public ::testing::Test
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
    }
    void TearDown() override
    {
        FdSetTocFitStepwise(false);
        TestBooks().SetBooksFolderFunction({});
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
    }

    // The book's pages as pictures, with the layouts the dots took.
    static QList<QImage> Pages(CQkBook &book, bool stepwise, int &layouts, QStringList &contents)
    {
        FdSetTocFitStepwise(stepwise);
        const int before = FdTocFitLayoutCount();
        CBookDocument doc;
        QString error;
        EXPECT_TRUE(doc.Generate(book, nullptr, &error, true)) << qPrintable(error);
        layouts = FdTocFitLayoutCount() - before;
        contents = doc.ContentsLines();
        QList<QImage> out;
        for (int p = 0; p < doc.PageCount(); ++p) {
            QImage image(425, 550, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            doc.DrawPage(painter, p);
            painter.end();
            out.append(image);
        }
        return out;
    }

    FitReports m_folders;
    QTemporaryDir m_dir;
};

}   // namespace

TEST_F(BookContentsFitTest, MeasuredFitGivesThePagesOfThePlainSearch)
{
    struct Case
    {
        const char *name;
        int height;       // the book styles' size
        int chapters;
        int headingLength;
    };
    const Case cases[] = {
        {"slightly wider style", 14, 6, 12},
        {"much wider style, short headings", 26, 12, 8},
        {"wide style, headings that wrap", 22, 8, 70},
        {"huge style, few dots fit", 40, 5, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CQkBook *book = CQkBook::CreateBook(QString::fromLatin1(c.name));
        ASSERT_NE(book, nullptr);
        for (LogFont &f : book->styleFonts)
            f.lfHeight = c.height;
        book->NewItem(BookItemKind::Contents);
        for (int i = 0; i < c.chapters; ++i) {
            CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
            text->heading = QStringLiteral("Branch %1 ").arg(i + 1) + QString(c.headingLength, u'w');
            text->headingFormat = BookHeading::Chapter;
            text->text = QStringLiteral("Words about branch %1.").arg(i + 1);
        }
        int plainLayouts = 0, fitLayouts = 0;
        QStringList plainContents, fitContents;
        const QList<QImage> plain = Pages(*book, true, plainLayouts, plainContents);
        const QList<QImage> fit = Pages(*book, false, fitLayouts, fitContents);
        ASSERT_EQ(plain.size(), fit.size());
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(plainContents, fitContents);
        for (int p = 0; p < plain.size(); ++p)
            EXPECT_TRUE(plain[p] == fit[p]) << "page " << p + 1;
        EXPECT_LE(fitLayouts, plainLayouts);
        // Each line: its first layout and at most a few more, whatever the
        // plain search took.
        const int lines = int(fitContents.size());
        ASSERT_GT(lines, 0);
        // Two passes lay the contents out (placeholder numbers, then the
        // real ones): at most three layouts a line each time.
        EXPECT_LE(fitLayouts, 2 * 3 * lines) << "plain search: " << plainLayouts;
        book->Release();
    }
}
