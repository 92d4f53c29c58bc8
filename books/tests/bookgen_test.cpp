// A book generated from the sample project: continuous numbers, chapters on
// odd pages, true contents numbers, the index of the reports before it, the
// blank pages' count, Cancel, and the PDF and RTF of the book (its contents
// and index as fields).

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "core/stdiofile.h"
#include "core/utfile.h"
#include "model/datamodel.h"
#include "model/facts/templatestring.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "testing/gedcomtest.h"
#include "testing/rtfcheck.h"
#include "testing/booksink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShippedReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

// Cancels once it has been stepped a number of times.
class CancelAfter final : public CUtProgressSink
{
public:
    explicit CancelAfter(int steps) : m_left(steps) {}
    void SetTotal(int) override {}
    void StepIt() override { --m_left; }
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return m_left <= 0; }

private:
    int m_left;
};

// A report item of a standard definition about individuals.
CQkBookItem *AddReportItem(CQkBook &book, const char *report, const QString &heading, const QList<int> &subjects)
{
    CQkBookItem *item = book.NewItem(BookItemKind::Report);
    item->reportName = QString::fromLatin1(report);
    item->heading = heading;
    item->recordKind = int(RecordKind::Individual);
    item->subjectIds = subjects;
    return item;
}

class BookGenTest : public ::testing::Test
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
    }
    void TearDown() override
    {
        TestBooks().SetBooksFolderFunction({});
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
    }

    // Title, contents, free text, two reports on person 1, blank pages,
    // bibliography and index.
    static CQkBook *AshworthBook(const QString &name)
    {
        CQkBook *book = CQkBook::CreateBook(name);
        if (!book)
            return nullptr;
        CQkBookItem *title = book->NewItem(BookItemKind::Title);
        title->titleLines[0] = QStringLiteral("The Ashworth Family");
        title->titleLines[2] = QStringLiteral("Compiled by Jane Ashworth");
        book->NewItem(BookItemKind::Contents);
        CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
        text->heading = QStringLiteral("Foreword");
        text->text = QStringLiteral("This book tells of the family.");
        for (const char *report : {"Individual Summary", "Descendants By Generation"})
            AddReportItem(*book, report, QString::fromLatin1(report), {1});
        CQkBookItem *blank = book->NewItem(BookItemKind::BlankPages);
        blank->pageCount = 3;
        blank->headingFormat = BookHeading::None;
        book->NewItem(BookItemKind::Bibliography);
        book->NewItem(BookItemKind::Index);
        book->options.includeSources = true;
        return book;
    }

    // The generated book written as RTF to path and read back; empty (and a
    // failure) when it could not be written.
    static QByteArray WrittenRtf(const CBookDocument &doc, const QString &path)
    {
        QString error;
        if (!doc.WriteRtf(path, &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ShippedReports m_folders;
    QTemporaryDir m_dir;
};

}   // namespace

TEST_F(BookGenTest, ChaptersContentsAndIndex)
{
    CQkBook *book = AshworthBook(QStringLiteral("Ashworth Family"));
    ASSERT_NE(book, nullptr);
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    ASSERT_GT(doc.PageCount(), 6);
    const QList<CQkBookItem *> items = book->LiveItems();
    // Front matter: title page and contents, numbered in roman numerals.
    EXPECT_EQ(items[0]->firstPage, 0);
    EXPECT_EQ(doc.PageNumberText(0), QStringLiteral("i"));
    const int body = book->firstBodyPage;
    ASSERT_GE(body, 2);
    EXPECT_EQ(doc.PageNumberText(body), QStringLiteral("1"));
    EXPECT_EQ(doc.PageNumberText(doc.PageCount() - 1), QString::number(doc.PageCount() - body));
    // The first chapter starts the body on an odd page (an even index);
    // every later item starts on the next page, as its "New Page" says: no
    // page is put in that no item asked for.
    EXPECT_EQ(items[2]->firstPage, body);
    EXPECT_EQ(body % 2, 0);
    int expected = items[2]->firstPage;
    for (int i = 2; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]->heading.toStdString());
        const CQkBookItem *item = items[i];
        if (item->pages == 0)
            continue;   // a bibliography without sources has no page
        EXPECT_EQ(item->firstPage, expected);
        expected = item->firstPage + item->pages;
    }
    EXPECT_EQ(book->FindItemOfKind(BookItemKind::BlankPages)->pages, 3);
    // The contents give each chapter's printed first page.
    const QStringList contents = doc.ContentsLines();
    ASSERT_FALSE(contents.isEmpty());
    for (const QString &line : contents) {
        const QString heading = line.section(u'\t', 0, 0);
        const int number = line.section(u'\t', 1).toInt();
        bool found = false;
        for (const CQkBookItem *item : items) {
            if (item->NumberedHeading(item->heading) == heading) {
                EXPECT_EQ(number, item->firstPage - body + 1) << heading.toStdString();
                found = true;
            }
        }
        EXPECT_TRUE(found) << heading.toStdString();
    }
    EXPECT_TRUE(contents.first().startsWith(QStringLiteral("1.  Foreword\t1")));
    // The index lists pages of the reports, all inside the body.
    const QStringList index = doc.IndexLines();
    ASSERT_FALSE(index.isEmpty());
    const int lastNumber = doc.PageCount() - body;
    for (const QString &line : index) {
        const QString pages = line.section(u'\t', 1);
        for (const QString &part : pages.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const int first = part.section(u'-', 0, 0).toInt();
            EXPECT_GE(first, 1) << line.toStdString();
            EXPECT_LE(first, lastNumber) << line.toStdString();
        }
    }
    EXPECT_EQ(book->pageCount, doc.PageCount());
    EXPECT_FALSE(book->needsRegeneration);
    book->Release();
}

TEST_F(BookGenTest, CancelStopsAndKeepsNothing)
{
    CQkBook *book = AshworthBook(QStringLiteral("Cancelled"));
    ASSERT_NE(book, nullptr);
    CBookDocument doc;
    CancelAfter cancel(3);
    QString error;
    EXPECT_FALSE(doc.Generate(*book, &cancel, &error));
    EXPECT_TRUE(doc.Cancelled());
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_TRUE(error.isEmpty());
    // The next generation without Cancel works.
    EXPECT_TRUE(doc.Generate(*book, nullptr, &error));
    EXPECT_GT(doc.PageCount(), 0);
    book->Release();
}

TEST_F(BookGenTest, PdfAndRtfOfTheBook)
{
    CQkBook *book = AshworthBook(QStringLiteral("Output"));
    ASSERT_NE(book, nullptr);
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));

    CRichText read;
    const QByteArray rtf = WrittenRtf(doc, m_dir.path() + QStringLiteral("/book.rtf"));
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 10, &read, rtf));
    for (const char *text : {"The Ashworth Family", "Foreword", "This book tells of the family.", "Index"})
        EXPECT_TRUE(read.text.contains(QString::fromLatin1(text))) << text;

    const QString pdf = m_dir.path() + QStringLiteral("/book.pdf");
    QString error;
    int pagesSeen = 0;
    ASSERT_TRUE(doc.WritePdf(pdf, &error, [&](int done, int) {
        pagesSeen = done + 1;
        return true;
    }));
    EXPECT_EQ(pagesSeen, doc.PageCount());
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("The Ashworth Family")));
        EXPECT_TRUE(text.contains(QStringLiteral("Contents")));
        EXPECT_EQ(text.count(u'\f'), doc.PageCount());
    }
    // A stopped PDF leaves no file behind.
    const QString stopped = m_dir.path() + QStringLiteral("/stopped.pdf");
    EXPECT_FALSE(doc.WritePdf(stopped, &error, [](int done, int) { return done < 2; }));
    EXPECT_FALSE(QFile::exists(stopped));
    book->Release();
}

// The book's pages and its RTF turn with its printer: the orientation option
// (greyed in Book Settings) does not turn them.
TEST_F(BookGenTest, OrientationComesFromTheBooksPrinter)
{
    CQkBook *book = AshworthBook(QStringLiteral("Turned"));
    ASSERT_NE(book, nullptr);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        book->options.landscape = !landscape;
        book->print.SetPaper(2970, 2100, landscape ? 2 : 1);
        CBookDocument doc;
        ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
        const QString rtf = QString::fromLatin1(WrittenRtf(doc, m_dir.path() + QStringLiteral("/turned.rtf")));
        EXPECT_EQ(rtf.contains(QStringLiteral("\\lndscpsxn")), landscape);
        const qsizetype w = rtf.indexOf(QStringLiteral("\\paperw"));
        const qsizetype h = rtf.indexOf(QStringLiteral("\\paperh"));
        ASSERT_GE(w, 0);
        ASSERT_GE(h, 0);
        auto number = [&](qsizetype at) {
            qsizetype end = at;
            while (end < rtf.size() && rtf[end].isDigit())
                ++end;
            return rtf.mid(at, end - at).toInt();
        };
        EXPECT_EQ(number(w + 7) > number(h + 7), landscape);
    }
    book->Release();
}

// The RTF of a book holds the contents as a TOC field and the index as an
// INDEX field, each showing the lines the book generated until the word
// processor updates it; the reports' index marks are \xe entries of the
// text; the contents and index headings are in their own styles (only the
// parts' own headings are heading styles, with no page break before them).
TEST_F(BookGenTest, RtfContentsAndIndexAreFields)
{
    using namespace LindorelTest;
    CQkBook *book = AshworthBook(QStringLiteral("Fields"));
    ASSERT_NE(book, nullptr);
    book->LiveItems()[2]->heading = QStringLiteral("Foreword {draft} \\ notes");
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
    const QString path = m_dir.path() + QStringLiteral("/fields.rtf");
    const QByteArray rtf = WrittenRtf(doc, path);
    EXPECT_TRUE(RtfBracesBalanced(rtf));

    // The fields' results: the contents and the index as generated.
    const QStringList contents = doc.ContentsLines();
    ASSERT_EQ(contents.size(), 5) << contents.join(u'|').toStdString();
    EXPECT_EQ(contents.first(), QStringLiteral("1.  Foreword {draft} \\ notes\t1"));
    EXPECT_EQ(RtfFieldResultLines(rtf, "TOC"), contents);
    EXPECT_TRUE(rtf.contains("Foreword \\{draft\\} \\\\ notes\\tqr\\tldot\\tx"));
    QStringList index;
    for (QString line : doc.IndexLines())
        index.append(line.replace(u'\t', u' '));
    ASSERT_GT(index.size(), 10);
    EXPECT_EQ(RtfFieldResultLines(rtf, "INDEX"), index);
    // The program's own reader takes the document whole.
    CRichText read;
    EXPECT_TRUE(RtfToRichText(QStringLiteral("Arial"), 10, &read, rtf));

    // Every entry of the index is marked in the text, before the index, as
    // the word processor's index shows it: the facts' entries ("Occupation:
    // Fustian cutter") whole, not as a sub-entry under the fact's name.
    const QStringList marks = RtfIndexEntries(rtf);
    const QSet<QString> marked(marks.cbegin(), marks.cend());
    int withColon = 0;
    for (const QString &line : doc.IndexLines()) {
        EXPECT_TRUE(marked.contains(line.section(u'\t', 0, 0))) << line.toStdString();
        withColon += line.section(u'\t', 0, 0).contains(u':') ? 1 : 0;
    }
    EXPECT_GT(withColon, 0) << doc.IndexLines().join(u'|').toStdString();
    EXPECT_TRUE(rtf.contains("{\\xe\\v Occupation\\\\: ")) << rtf.constData();
    EXPECT_LT(rtf.lastIndexOf("{\\xe\\v "), rtf.indexOf("{\\*\\fldinst INDEX}"));

    // Heading 1: the parts' headings, never the contents or the index heading.
    QStringList headings;
    static const QRegularExpression heading1(QStringLiteral(R"(\\pard\\plain\\s1\\[^ ]* ([^\r\n]*))"));
    for (auto it = heading1.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
        headings.append(it.next().captured(1));
    EXPECT_TRUE(headings.contains(QStringLiteral("1.  Foreword \\{draft\\} \\\\ notes")))
        << headings.join(u'|').toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("Bibliography")));
    EXPECT_FALSE(headings.contains(QStringLiteral("Contents")));
    EXPECT_FALSE(headings.contains(QStringLiteral("Index")));
    // The contents and index headings: centred lines in their styles.
    for (const char *part : {"Contents", "Index"}) {
        const QRegularExpression line(
            QStringLiteral(R"(\\pard \\qc\\li0\\widctlpar\\adjustright\\plain[^ ]* %1(\r\n|\{\\field))")
                .arg(QLatin1String(part)));
        EXPECT_TRUE(line.match(QString::fromLatin1(rtf)).hasMatch()) << part;
    }
    const qsizetype style1 = rtf.indexOf("{\\s1\\");
    ASSERT_GE(style1, 0);
    EXPECT_FALSE(rtf.mid(style1, rtf.indexOf('}', style1) - style1).contains("\\pagebb"));

    // Another reader, when one is installed, shows the results too.
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (!unrtf.isEmpty()) {
        QProcess p;
        p.start(unrtf, {QStringLiteral("--text"), path});
        p.waitForFinished(30000);
        const QString text = QString::fromLatin1(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Foreword {draft} \\ notes"))) << text.toStdString();
        EXPECT_TRUE(text.contains(index.first())) << text.toStdString();
    }
    book->Release();
}

// The RTF's title page is the title item's lines, centred, with empty lines
// between the blocks; the title page, the contents and every chapter start a
// section whose first page has no header (the footer's centre only); the
// body's numbers start at 1.
TEST_F(BookGenTest, RtfTitlePageAndChapterFirstPages)
{
    using namespace LindorelTest;
    CQkBook *book = AshworthBook(QStringLiteral("Title Page"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *title = book->LiveItems()[0];
    title->titleLines[1] = QStringLiteral("1840-1920");
    title->titleLines[4] = QStringLiteral("Leeds {private}");
    book->options.footerTexts[1] = QStringLiteral("=Page()");
    book->options.headerTexts[2] = QStringLiteral("=Title()");
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
    const QByteArray rtf = WrittenRtf(doc, m_dir.path() + QStringLiteral("/title.rtf")).replace("\r\n", "\n");
    ASSERT_TRUE(RtfBracesBalanced(rtf));

    // The title page: the section before the first break.
    const qsizetype start = rtf.indexOf("\\sectd");
    const QByteArray titlePage = rtf.mid(start, rtf.indexOf("\\sect\\sectd") - start);
    ASSERT_TRUE(titlePage.startsWith("\\sectd\\pgnlcrm\n\\titlepg{\\headerf ")) << titlePage.constData();
    const QString text = RtfPlainText(titlePage, titlePage.lastIndexOf("\\par}}\n") + 7, titlePage.size());
    EXPECT_EQ(text.split(u'\n'),
              (QStringList{QString(), QString(), QStringLiteral("The Ashworth Family"), QStringLiteral("1840-1920"),
                           QString(), QString(), QStringLiteral("Compiled by Jane Ashworth"), QString(), QString(),
                           QStringLiteral("Leeds {private}"), QString()}))
        << titlePage.constData();
    EXPECT_EQ(titlePage.count("\\pard \\qc\\li0"), 10);
    EXPECT_FALSE(titlePage.contains("\\s1"));
    EXPECT_FALSE(titlePage.contains("\\chpgn"));

    // A first page of its own for the title page, the contents and each of
    // the chapters the contents list; the body restarts its numbers.
    EXPECT_EQ(rtf.count("\\titlepg"), 2 + doc.ContentsLines().size());
    EXPECT_EQ(rtf.count("\\pgnrestart"), 1);
    // The contents' first page: no header, the page number in the footer.
    const qsizetype contents = rtf.indexOf("\\sect\\sectd");
    const QByteArray contentsStart = rtf.mid(contents, rtf.indexOf("{\\header ", contents) - contents);
    EXPECT_TRUE(contentsStart.startsWith("\\sect\\sectd\\sbkpage\\pgnlcrm\n\\titlepg{\\headerf "))
        << contentsStart.constData();
    EXPECT_EQ(contentsStart.count("\\chpgn"), 1) << contentsStart.constData();
    EXPECT_FALSE(contentsStart.contains("Title Page")) << contentsStart.constData();
    book->Release();
}

// The first page of the index is drawn without the header; a chapter's
// first page keeps it.
TEST_F(BookGenTest, IndexFirstPageIsDrawnWithoutTheHeader)
{
    CQkBook *book = AshworthBook(QStringLiteral("Heads"));
    ASSERT_NE(book, nullptr);
    book->options.headerTexts[0] = QStringLiteral("RUNNING HEAD =Title()");
    book->options.headerLine = true;
    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
    // The first row with ink of a drawn page.
    auto firstInk = [&](int page) {
        QImage image(doc.PageSize().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.DrawPage(painter, page);
        painter.end();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    return y;
        return image.height();
    };
    const CQkBookItem *chapter = nullptr;
    for (const CQkBookItem *item : book->LiveItems())
        if (!chapter && item->Kind() == BookItemKind::Report && item->headingFormat == BookHeading::Chapter)
            chapter = item;
    ASSERT_NE(chapter, nullptr);
    const int withHeader = firstInk(chapter->firstPage);
    EXPECT_LT(withHeader, int(doc.PageSize().height() / 8));   // the header near the top
    const int index = firstInk(book->FindItemOfKind(BookItemKind::Index)->firstPage);
    EXPECT_GT(index, withHeader + 5);                         // none above the index heading
    book->Release();
}

TEST(BookTitleBlocks, BlocksOnlyForLinesGiven)
{
    struct Case
    {
        QString lines[6];
        QStringList blocks;
    };
    const Case cases[] = {
        {{QString(), QStringLiteral("Sub"), QString(), QString(), QString(), QString()},
         {QStringLiteral("<align=c><style=\"book_subtitle\">Sub</style>")}},
        {{QStringLiteral("T"), QString(), QString(), QStringLiteral("A2"), QString(), QStringLiteral("P<2>")},
         {QStringLiteral("<align=c><style=\"book_title\">T</style>"),
          QStringLiteral("<align=c><style=\"book_author\">A2</style>"),
          QStringLiteral("<align=c><style=\"book_publication\">P\\<2\\></style>")}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BookTitleBlocks(c.lines), c.blocks);
}

// A How Related item holds its two persons as its subject text; its heading
// "How %INDI% is related to %CUR_OTHER_INDI%" expands for the first person
// with the second as the other individual, in the editor's list and in the
// generated book alike. An item without a second person leaves that part
// empty; any other report item knows no other individual.
TEST_F(BookGenTest, HowRelatedItemHeadingNamesBothPersons)
{
    CDataNode *first = FindRecordById(int(RecordKind::Individual), 1);
    CDataNode *second = FindRecordById(int(RecordKind::Individual), 2);
    ASSERT_TRUE(first && second);
    const QString firstName = CTemplateString(QStringLiteral("%INDI%")).Expand(first);
    const QString secondName = CTemplateString(QStringLiteral("%INDI%")).Expand(second);
    ASSERT_FALSE(firstName.isEmpty());
    ASSERT_FALSE(secondName.isEmpty());

    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Related"));
    ASSERT_NE(book, nullptr);
    book->NewItem(BookItemKind::Contents);
    CQkBookItem *item = book->NewItem(BookItemKind::Report);
    item->reportName = QStringLiteral("How Related");
    item->reportType = CQkBookItem::kHowRelatedReportType;
    item->parameter = QStringLiteral("1,2");
    item->heading = QStringLiteral("How %INDI% is related to %CUR_OTHER_INDI%");
    const QString expected = QStringLiteral("How %1 is related to %2").arg(firstName, secondName);
    EXPECT_EQ(item->DisplayHeading(), expected);
    CIndRec *a = nullptr, *b = nullptr;
    ASSERT_TRUE(item->HowRelatedPersons(&a, &b));
    EXPECT_EQ(static_cast<CDataNode *>(a), first);
    EXPECT_EQ(static_cast<CDataNode *>(b), second);

    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    const QByteArray rtf = WrittenRtf(doc, m_dir.filePath(QStringLiteral("related.rtf")));
    const QString text = LindorelTest::RtfPlainText(rtf, 0, rtf.size());
    EXPECT_TRUE(text.contains(QStringLiteral("1.  ") + expected)) << text.toStdString();   // the contents
    EXPECT_FALSE(text.contains(QStringLiteral("CUR_OTHER_INDI")));

    CQkBookItem lone(nullptr, BookItemKind::Report, 9);
    lone.reportName = item->reportName;
    lone.reportType = item->reportType;
    lone.parameter = QStringLiteral("1,0");
    EXPECT_EQ(lone.ExpandText(item->heading), QStringLiteral("How %1 is related to ").arg(firstName));

    CQkBookItem summary(nullptr, BookItemKind::Report, 10);
    summary.reportName = QStringLiteral("Individual Summary");
    summary.recordKind = int(RecordKind::Individual);
    summary.subjectIds = {1};
    EXPECT_EQ(summary.ExpandText(QStringLiteral("%INDI% and [%CUR_OTHER_INDI%]")), firstName + QStringLiteral(" and []"));
    book->Release();
}

// Catches report items whose citation markers lead nowhere: in a book with a
// bibliography (Book Settings adds one while sources and the bibliography are
// shown) each narrative item still ends with its own "Sources" section, or
// each entry with its own when the options say so, listing the citations
// it numbered (numbers run on through the book, a repeat keeps its first
// number); the bibliography follows. Checked on the book's pages
// (the PDF) and in its RTF.
TEST_F(BookGenTest, ReportItemsKeepTheirSourcesBesideTheBibliography)
{
    for (const bool perEntry : {false, true}) {
        SCOPED_TRACE(perEntry);
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Narrative %1").arg(perEntry));
        ASSERT_NE(book, nullptr);
        book->NewItem(BookItemKind::Contents);
        for (const int id : {1, 3}) {
            CQkBookItem *item = book->NewItem(BookItemKind::Report);
            item->reportName = QStringLiteral("Individual Narrative");
            item->heading = QStringLiteral("Person %1").arg(id);
            item->recordKind = int(RecordKind::Individual);
            item->subjectIds = {id};
        }
        book->NewItem(BookItemKind::Bibliography);
        book->options.includeSources = true;
        book->options.includeBibliography = true;
        book->options.sourcesEndEntry = perEntry;
        // "Show Even if Empty": still only the report items list sources,
        // not the book's own pages.
        book->options.headings[RptHdg::SrcAll].show = 1;
        CBookDocument doc;
        QString error;
        ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
        const QByteArray rtf = WrittenRtf(doc, m_dir.filePath(QStringLiteral("narrative.rtf")));
        const QString text = LindorelTest::RtfPlainText(rtf, 0, rtf.size());
        EXPECT_GE(text.count(QStringLiteral("Sources")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Bibliography"))) << text.toStdString();
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            const QString pdf = m_dir.filePath(QStringLiteral("narrative.pdf"));
            ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
            QProcess p;
            p.start(pdftotext, {pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            const QString pages = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_GE(pages.count(QStringLiteral("Sources")), 1) << pages.toStdString();
            if (!perEntry)
                EXPECT_EQ(pages.count(QStringLiteral("Sources")), 2) << pages.toStdString();
            EXPECT_TRUE(pages.contains(QStringLiteral("Family Bible of Thomas Ashworth"))) << pages.toStdString();
        }
        book->Release();
    }
}

namespace {

// The text of each page of a PDF ("" items when pdftotext is missing).
QStringList PdfPages(const QString &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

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

// Every item starts as its Start on says, on the book's pages and in the
// RTF alike: the first chapter on an odd page, a "Same Page" item below the
// item before it (its heading at its level), "New Page" on the next page,
// "Odd Page" on the next odd page. A report item's heading (with its
// chapter number) stands above its report; the running heads show
// "=Chapter()" as the short heading of the page's chapter.
TEST_F(BookGenTest, ItemsStartAsTheirStartOnSays)
{
    const struct
    {
        int startOn;
        const char *name;
    } cases[] = {{0, "New Page"}, {1, "Odd Page"}, {2, "Same Page"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Layout %1").arg(c.startOn));
        ASSERT_NE(book, nullptr);
        book->NewItem(BookItemKind::Title)->titleLines[0] = QStringLiteral("The Ashworths");
        book->NewItem(BookItemKind::Contents);
        CQkBookItem *chapter = book->NewItem(BookItemKind::FreeText);
        chapter->heading = QStringLiteral("Ashworth");
        chapter->shortHeading = QStringLiteral("Ashworths");
        chapter->startOn = 1;
        chapter->text = QStringLiteral("The family came from Lancashire.");
        CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
        text->heading = QStringLiteral("Early Days");
        text->headingFormat = BookHeading::Level2;
        text->startOn = 2;
        text->text = QStringLiteral("<b>Bold words</b> about the mill.");
        CQkBookItem *report = AddReportItem(*book, "Individual Summary", QStringLiteral("Individual Summary"), {1});
        CQkBookItem *after = book->NewItem(BookItemKind::FreeText);
        after->heading = QStringLiteral("Afterword");
        after->startOn = c.startOn;
        after->text = QStringLiteral("Written last.");
        book->NewItem(BookItemKind::Index);
        book->options.headerTexts[1] = QStringLiteral("=Chapter()");

        CBookDocument doc;
        QString error;
        ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
        const int body = book->firstBodyPage;
        EXPECT_EQ(chapter->firstPage, body);
        EXPECT_EQ(body % 2, 0);
        EXPECT_EQ(chapter->startPosition, 0.0f);
        EXPECT_EQ(text->firstPage, chapter->firstPage);
        EXPECT_GT(text->startPosition, 0.0f);
        EXPECT_EQ(report->firstPage, chapter->firstPage + 1);
        const int end = report->firstPage + report->pages;
        const int expected = c.startOn == 2 ? end - 1 : c.startOn == 1 ? end + end % 2 : end;
        EXPECT_EQ(after->firstPage, expected);
        EXPECT_EQ(after->startPosition > 0, c.startOn == 2);
        // No page but the one an Odd Page asked for.
        const CQkBookItem *index = book->FindItemOfKind(BookItemKind::Index);
        EXPECT_EQ(index->firstPage, after->firstPage + after->pages);
        EXPECT_EQ(doc.PageCount(), index->firstPage + index->pages);

        // The RTF starts its sections as the pages do: the contents, the
        // chapter on an odd page, the report, the afterword as it asks
        // (none when it goes on on the page), the index.
        QStringList breaks{QStringLiteral("page"), QStringLiteral("odd"), QStringLiteral("page")};
        if (c.startOn != 2)
            breaks.append(c.startOn == 1 ? QStringLiteral("odd") : QStringLiteral("page"));
        breaks.append(QStringLiteral("page"));
        const QString rtf = doc.BuildRtf();
        EXPECT_EQ(RtfBreaks(rtf), breaks);
        EXPECT_FALSE(rtf.contains(QStringLiteral("=Chapter()")));
        // The headings at their levels: the chapter and the report's at the
        // first, "Early Days" (Heading Level 2) at the second.
        for (const char *heading : {"1.  Ashworth", "2.  Individual Summary", "3.  Afterword"})
            EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral(R"(\\s1\\[^\r\n]* %1\r?\n)")
                                                            .arg(QRegularExpression::escape(QString::fromLatin1(heading))))))
                << heading;
        EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral(R"(\\s2\\[^\r\n]* Early Days\r?\n)"))));

        // The pages as printed.
        const QString pdf = m_dir.path() + QStringLiteral("/layout.pdf");
        ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
        const QStringList pages = PdfPages(pdf);
        if (pages.isEmpty())
            continue;   // no pdftotext
        ASSERT_EQ(pages.size(), doc.PageCount());
        // (pdftotext gives the two blanks after a chapter number as one)
        const QString first = pages[chapter->firstPage].simplified();
        for (const char *shown : {"1. Ashworths", "1. Ashworth The family came from Lancashire.", "Early Days",
                                  "Bold words about the mill."})
            EXPECT_TRUE(first.contains(QString::fromLatin1(shown))) << shown << "\n" << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("2. Early Days")));
        // The report's heading in the running head and above the report.
        const QString summary = pages[report->firstPage].simplified();
        EXPECT_EQ(summary.count(QStringLiteral("2. Individual Summary")), 2) << summary.toStdString();
        for (const QString &page : pages)
            EXPECT_FALSE(page.contains(QStringLiteral("=Chapter()")));
        const QString last = pages[after->firstPage].simplified();
        EXPECT_TRUE(last.contains(QStringLiteral("3. Afterword Written last.")));
        EXPECT_EQ(last.contains(QStringLiteral("2. Individual Summary")), c.startOn == 2);
        book->Release();
    }
}

// An item moved after the index (as Move Down allows) is laid out where it
// lands: its contents line and its printed numbers are those of its pages
// after the index, which holds the terms of the items before it only.
TEST_F(BookGenTest, ItemAfterTheIndexKeepsItsNumbersAndIsNotIndexed)
{
    auto makeBook = [](const QString &name, bool withDescendants) {
        CQkBook *book = CQkBook::CreateBook(name);
        if (!book)
            return book;
        book->NewItem(BookItemKind::Title)->titleLines[0] = QStringLiteral("The Ashworths");
        book->NewItem(BookItemKind::Contents);
        AddReportItem(*book, "Individual Summary", QStringLiteral("Thomas"), {1});
        CQkBookItem *index = book->NewItem(BookItemKind::Index);
        if (withDescendants)
            book->MoveItemAfter(AddReportItem(*book, "Descendant Outline", QStringLiteral("His Descendants"), {1}), index);
        book->options.footerTexts[1] = QStringLiteral("Page =Page()");
        book->options.footerTexts[2].clear();
        return book;
    };
    CQkBook *book = makeBook(QStringLiteral("After"), true);
    ASSERT_NE(book, nullptr);
    const QList<CQkBookItem *> items = book->LiveItems();
    ASSERT_EQ(items.last()->heading, QStringLiteral("His Descendants"));
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    const CQkBookItem *index = book->FindItemOfKind(BookItemKind::Index);
    const CQkBookItem *descendants = items.last();
    EXPECT_EQ(descendants->firstPage, index->firstPage + index->pages);
    const int number = descendants->firstPage - book->firstBodyPage + 1;
    EXPECT_EQ(doc.ContentsLines().last(), QStringLiteral("2.  His Descendants\t%1").arg(number));
    EXPECT_EQ(doc.PageNumberText(descendants->firstPage), QString::number(number));
    EXPECT_EQ(doc.PageCount(), descendants->firstPage + descendants->pages);

    // The index is the one of the book without the moved report.
    CQkBook *without = makeBook(QStringLiteral("Without"), false);
    ASSERT_NE(without, nullptr);
    CBookDocument plain;
    ASSERT_TRUE(plain.Generate(*without, nullptr, &error));
    ASSERT_FALSE(plain.IndexLines().isEmpty());
    EXPECT_EQ(doc.IndexLines(), plain.IndexLines());

    // Its pages print their own numbers.
    const QString pdf = m_dir.path() + QStringLiteral("/after.pdf");
    ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
    const QStringList pages = PdfPages(pdf);
    if (!pages.isEmpty()) {
        ASSERT_EQ(pages.size(), doc.PageCount());
        for (int page = descendants->firstPage; page < doc.PageCount(); ++page)
            EXPECT_TRUE(pages[page].simplified().endsWith(QStringLiteral("Page %1").arg(doc.PageNumberText(page))))
                << page << pages[page].toStdString();
        const QString contents = pages[book->contentsPage].simplified();
        EXPECT_TRUE(contents.contains(QRegularExpression(QStringLiteral("His Descendants[ .]*%1").arg(number))))
            << contents.toStdString();
    }
    without->Release();
    book->Release();
}

// A report item's entries start new pages unless the item goes on on the
// same page, whatever "Record Start" says: on the book's pages and in its
// RTF alike.
TEST_F(BookGenTest, ReportEntriesTurnPagesUnlessTheItemRunsOn)
{
    for (const int startOn : {0, 2}) {
        SCOPED_TRACE(startOn);
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Entries %1").arg(startOn));
        ASSERT_NE(book, nullptr);
        CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
        text->text = QStringLiteral("A short word first.");
        CQkBookItem *report = AddReportItem(*book, "Individual Summary", QStringLiteral("People"), {2, 3});
        report->startOn = startOn;
        book->options.recordStart = startOn == 2;   // the item decides, not the option
        CBookDocument doc;
        ASSERT_TRUE(doc.Generate(*book, nullptr, nullptr));
        // Each entry heading is the item's.
        const QString rtf = doc.BuildRtf();
        EXPECT_EQ(rtf.count(QStringLiteral(" 2.  People\n")) + rtf.count(QStringLiteral(" 2.  People\r\n")), 2);
        const qsizetype second = rtf.lastIndexOf(QStringLiteral("2.  People"));
        const qsizetype first = rtf.indexOf(QStringLiteral("2.  People"));
        EXPECT_EQ(rtf.mid(first, second - first).contains(QStringLiteral("\\pard\\page")), startOn == 0);
        // On the pages: the two persons share no page when the entries turn
        // pages; the report follows the free text on its page when it runs on.
        EXPECT_EQ(report->firstPage == text->firstPage, startOn == 2);
        const QList<CRecordNode *> firstPage = doc.RecordsOnPages(report->firstPage, report->firstPage);
        ASSERT_FALSE(firstPage.isEmpty());
        if (startOn == 0) {
            EXPECT_EQ(firstPage.size(), 1);
            EXPECT_EQ(doc.RecordsOnPages(report->firstPage, report->firstPage + report->pages - 1).size(), 2);
        }
        book->Release();
    }
}

// A free text's formatting and record links are kept in the book file (the
// links by the records' id codes) and printed with it.
TEST_F(BookGenTest, FormattedFreeTextKeepsItsLinks)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Formatted"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
    text->heading = QStringLiteral("Ashworth");
    CRichText value;
    value.SetMarkupWithLinks(QStringLiteral("<b>Bold words</b> about <rec=\"I1\",\"Thomas\",text>."));
    text->text = value.text;
    text->links = value.links;
    ASSERT_TRUE(book->WriteBookData(false));

    CQkBook *copy = CQkBook::CreateBook(QStringLiteral("Formatted copy"));
    ASSERT_NE(copy, nullptr);
    CUtStdioFile file;
    ASSERT_TRUE(file.Open(book->DataFilePath(), CUtStdioFile::ModeRead));
    ASSERT_TRUE(copy->ReadFrom(file, nullptr));
    file.Close();
    ASSERT_EQ(copy->LiveItems().size(), 1);
    const CQkBookItem *read = copy->LiveItems()[0];
    const CRichLink *link = read->links.FindLinkFor(kRichRecLinks, FindRecordById(int(RecordKind::Individual), 1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(read->text, QStringLiteral("<b>Bold words</b> about <rec=%1,\"Thomas\",text>.").arg(link->linkId));

    CBookDocument doc;
    ASSERT_TRUE(doc.Generate(*copy, nullptr, nullptr));
    const QString rtf = doc.BuildRtf();
    EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral(R"(\\b ?Bold words\\b0 ? about Thomas\.)"))))
        << rtf.toStdString();
    const QString pdf = m_dir.path() + QStringLiteral("/formatted.pdf");
    QString error;
    ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
    const QStringList pages = PdfPages(pdf);
    if (!pages.isEmpty())
        EXPECT_TRUE(pages[0].simplified().contains(QStringLiteral("Bold words about Thomas.")));
    copy->Release();
    book->Release();
}
