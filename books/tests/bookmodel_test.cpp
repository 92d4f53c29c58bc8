// The book object and its file: bookdata.qka written and read back to the
// same bytes, the fixed layout of its head, older versions, damaged files
// (truncated, oversized counts) and the sharing of open books by name.

#include "books/bookmodel.h"
#include "core/stdiofile.h"
#include "testing/booksink.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BookModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        TestBooks().SetHintFunction([this](int hint, CQkBook *book) { m_hints.append({hint, book}); });
    }
    void TearDown() override
    {
        TestBooks().SetBooksFolderFunction({});
        TestBooks().SetHintFunction({});
    }

    static QByteArray Bytes(const CQkBook &book)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        EXPECT_TRUE(book.WriteTo(file));
        return buffer.data();
    }

    static bool Read(CQkBook &book, const QByteArray &bytes, QString *error = nullptr)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        return book.ReadFrom(file, error);
    }

    // A book holding one item of every kind.
    static void FillEveryKind(CQkBook &book)
    {
        CQkBookItem *title = book.NewItem(BookItemKind::Title);
        title->titleLines[0] = QStringLiteral("The Ashworth Family");
        title->titleLines[2] = QStringLiteral("Jane Ashworth");
        book.NewItem(BookItemKind::Index);
        CQkBookItem *report = book.NewItem(BookItemKind::Report);
        report->reportName = QStringLiteral("Individual Summary");
        report->heading = QStringLiteral("Individual Summary: Émile");
        report->recordKind = 0;
        report->subjectIds = {3, 1, 7};
        report->fileName = QStringLiteral("R03-Individual Summary.qkb");
        book.NewItem(BookItemKind::Bibliography);
        CQkBookItem *text = book.NewItem(BookItemKind::FreeText);
        text->text = QStringLiteral("Foreword \\<b\\> text");
        CQkBookItem *blank = book.NewItem(BookItemKind::BlankPages);
        blank->pageCount = 3;
        CQkBookItem *chart = book.NewItem(BookItemKind::Chart);
        chart->chartName = QStringLiteral("Ancestors");
        chart->ranges = {{0, 1}, {4, 4}};
        book.NewItem(BookItemKind::Contents);
    }

    QTemporaryDir m_dir;
    QList<QPair<int, CQkBook *>> m_hints;
};

QList<int> Kinds(const CQkBook &book)
{
    QList<int> out;
    for (CQkBookItem *item : book.LiveItems())
        out.append(item->Kind());
    return out;
}

}   // namespace

// Items go where their order class puts them whatever the order they are
// added in: title, contents, body items in the order added, bibliography, index.
TEST_F(BookModelTest, ItemsAreOrderedByTheirClass)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Order"));
    ASSERT_NE(book, nullptr);
    FillEveryKind(*book);
    EXPECT_EQ(Kinds(*book), (QList<int>{BookItemKind::Title, BookItemKind::Contents, BookItemKind::Report,
                                        BookItemKind::FreeText, BookItemKind::BlankPages, BookItemKind::Chart,
                                        BookItemKind::Bibliography, BookItemKind::Index}));
    // A moved item keeps the user's place; a later body item still goes
    // before the bibliography.
    CQkBookItem *text = book->LiveItems()[3];
    book->MoveItemAfter(text, book->LiveItems()[1]);
    EXPECT_EQ(book->LiveItems()[2], text);
    book->NewItem(BookItemKind::BlankPages);
    EXPECT_EQ(book->LiveItems()[6]->Kind(), BookItemKind::BlankPages);
    EXPECT_EQ(book->LiveItems()[7]->Kind(), BookItemKind::Bibliography);
    book->Release();
}

TEST_F(BookModelTest, WrittenAndReadBackGivesTheSameBytes)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Round Trip"));
    ASSERT_NE(book, nullptr);
    FillEveryKind(*book);
    book->numberChapters = false;
    book->styleColours[2] = 0x00112233;
    book->print.printerName = QStringLiteral("Office Printer");
    // A deleted item is not written.
    CQkBookItem *gone = book->NewItem(BookItemKind::FreeText);
    gone->deleted = true;
    ASSERT_TRUE(book->WriteBookData(true));
    const QByteArray written = Bytes(*book);
    {
        QFile f(book->DataFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), written);
    }
    const QList<int> kinds = Kinds(*book);
    book->Release();
    ASSERT_EQ(CQkBook::FindOpenBook(QStringLiteral("Round Trip")), nullptr);

    CQkBook *again = CQkBook::OpenBook(QStringLiteral("round trip"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Kinds(*again), kinds);
    EXPECT_EQ(again->CountItems(false), 8);
    EXPECT_FALSE(again->numberChapters);
    EXPECT_EQ(again->styleColours[2], 0x00112233u);
    EXPECT_EQ(again->print.printerName, QStringLiteral("Office Printer"));
    const CQkBookItem *report = again->FindItemOfKind(BookItemKind::Report);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->subjectIds, (QList<int>{3, 1, 7}));
    EXPECT_EQ(report->heading, QStringLiteral("Individual Summary: Émile"));
    const CQkBookItem *chart = again->FindItemOfKind(BookItemKind::Chart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->ranges, (QList<QPair<int, int>>{{0, 1}, {4, 4}}));
    EXPECT_EQ(Bytes(*again), written);
    again->Release();
}

// The heading format each kind stores, and what a stored format reads as:
// one the kind allows stays; any other (books written before the title,
// contents, index and bibliography formats were stored hold 0 or 1 for
// them) becomes the kind's own.
TEST_F(BookModelTest, HeadingFormatsOfTheKindsAndOnReading)
{
    struct Case
    {
        int kind;
        int made;      // format of a new item
        int allowed;   // its allowed formats
        int stored;    // a format written to the file
        int read;      // and read back
    };
    const Case cases[] = {
        {BookItemKind::Title, BookHeading::Title, 0x20, BookHeading::None, BookHeading::Title},
        {BookItemKind::Contents, BookHeading::Contents, 0x40, BookHeading::None, BookHeading::Contents},
        {BookItemKind::Index, BookHeading::Index, 0x80, BookHeading::Chapter, BookHeading::Index},
        {BookItemKind::Bibliography, BookHeading::Bibliography, 0x100, BookHeading::Chapter,
         BookHeading::Bibliography},
        {BookItemKind::Report, BookHeading::Chapter, 0x06, BookHeading::Level1, BookHeading::Level1},
        {BookItemKind::Report, BookHeading::Chapter, 0x06, BookHeading::Level3, BookHeading::Chapter},
        {BookItemKind::BlankPages, BookHeading::None, 0x03, BookHeading::Chapter, BookHeading::Chapter},
        {BookItemKind::FreeText, BookHeading::Chapter, 0x1F, BookHeading::Level3, BookHeading::Level3},
        {BookItemKind::FreeText, BookHeading::Chapter, 0x1F, BookHeading::Index, BookHeading::Chapter},
        {BookItemKind::Chart, BookHeading::Chapter, 0x1F, -3, BookHeading::Chapter},
        {BookItemKind::Chart, BookHeading::Chapter, 0x1F, 1000, BookHeading::Chapter},
    };
    EXPECT_EQ(int(BookHeading::Title), 5);
    EXPECT_EQ(int(BookHeading::Contents), 6);
    EXPECT_EQ(int(BookHeading::Index), 7);
    EXPECT_EQ(int(BookHeading::Bibliography), 8);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stored " << c.stored);
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Formats %1").arg(++n));
        ASSERT_NE(book, nullptr);
        CQkBookItem *item = book->NewItem(c.kind);
        EXPECT_EQ(item->headingFormat, c.made);
        EXPECT_EQ(item->AllowedHeadingFormats(), c.allowed);
        item->headingFormat = c.stored;
        if (c.kind == BookItemKind::Report) {
            item->reportName = QStringLiteral("Individual Summary");
            item->fileName = QStringLiteral("R01-Individual Summary.qkb");
            item->recordKind = 0;
        }
        const QByteArray bytes = Bytes(*book);
        ASSERT_TRUE(Read(*book, bytes));
        ASSERT_EQ(book->LiveItems().size(), 1);
        EXPECT_EQ(book->LiveItems()[0]->headingFormat, c.read);
        book->Release();
    }
}

// Version 5 and no items: the head is fixed field by field.
TEST_F(BookModelTest, EmptyBookHeadLayout)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Empty"));
    ASSERT_NE(book, nullptr);
    const QByteArray bytes = Bytes(*book);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0;
    qint32 version = 0, counter = -1;
    quint8 chapters = 0;
    in >> magic >> version >> counter >> chapters;
    EXPECT_EQ(magic, 0x002C4A7Du);
    EXPECT_EQ(version, 5);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(chapters, 1);
    quint32 nameLength = 0;
    in >> nameLength;
    in.skipRawData(int(nameLength) * 2 + 13 * 4);
    qint32 styles = 0;
    in >> styles;
    EXPECT_EQ(styles, 6);
    in.skipRawData(6 * 96);
    qint32 items = -1;
    in >> items;
    EXPECT_EQ(items, 0);
    EXPECT_TRUE(in.atEnd());
    book->Release();
}

namespace {

// Book files of older versions, written as those versions did.
QByteArray OldBookFile(int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const bool wide = version >= 2;
    auto text = [&](const QString &s) {
        if (wide) {
            out << quint32(s.size());
            for (QChar c : s)
                out << quint16(c.unicode());
        } else {
            const QByteArray latin = s.toLatin1();
            out << quint32(latin.size());
            out.writeRawData(latin.constData(), int(latin.size()));
        }
    };
    out << quint32(0x002C4A7D) << qint32(version) << qint32(4) << quint8(1);
    text(QStringLiteral("Printer"));
    for (int v : {0, 1, 9, 2970, 2100, 3300, 2400, 297, 210, 0, 0, 300, 300})
        out << qint32(v);
    out << qint32(6);
    for (int i = 0; i < 6; ++i) {
        out << qint32(12 + i) << qint32(0) << qint32(0) << qint32(0) << qint32(400);
        for (int k = 0; k < 8; ++k)
            out << quint8(0);
        QByteArray face(wide ? 64 : 32, '\0');
        const QString name = QStringLiteral("Tahoma");
        for (int k = 0; k < name.size(); ++k) {
            if (wide)
                face[k * 2] = char(name[k].unicode());
            else
                face[k] = char(name[k].unicode());
        }
        out.writeRawData(face.constData(), int(face.size()));
        out << quint32(0);
    }
    out << qint32(2);
    // A free-text item (plain text before version 4).
    out << qint32(BookItemKind::FreeText);
    text(QStringLiteral("Foreword"));
    text(QString());
    text(QString());
    out << qint32(1) << qint32(0);
    text(version < 4 ? QStringLiteral("Plain <text>\tend\r\n") : QStringLiteral("Marked \\<text\\>\r\nnext"));
    // A report item (location one byte before version 5).
    out << qint32(BookItemKind::Report);
    text(QStringLiteral("Summary"));
    text(QString());
    text(QStringLiteral("R02-Individual Summary.qkb"));
    out << qint32(1) << qint32(0);
    text(QStringLiteral("Individual Summary"));
    out << qint32(3);
    text(QString());
    if (version >= 5)
        out << qint32(1);
    else
        out << quint8(1);
    out << qint32(0) << qint32(2) << qint32(5) << qint32(6);
    return bytes;
}

}   // namespace

TEST_F(BookModelTest, VersionsOneToFiveAreRead)
{
    for (int version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Old %1").arg(version));
        ASSERT_NE(book, nullptr);
        QString error;
        ASSERT_TRUE(Read(*book, OldBookFile(version), &error)) << error.toStdString();
        ASSERT_EQ(book->CountItems(true), 2);
        EXPECT_EQ(book->styleFonts[0].lfFaceName, QStringLiteral("Tahoma"));
        EXPECT_EQ(book->styleFonts[5].lfHeight, 17);
        EXPECT_EQ(book->print.printerName, QStringLiteral("Printer"));
        const CQkBookItem *text = book->LiveItems()[0];
        EXPECT_EQ(text->heading, QStringLiteral("Foreword"));
        // Plain text of old files becomes markup with its specials escaped
        // and each tab four blanks; line breaks are line feeds.
        EXPECT_EQ(text->text, version < 4 ? QStringLiteral("Plain \\<text\\>    end\n")
                                          : QStringLiteral("Marked \\<text\\>\nnext"));
        const CQkBookItem *report = book->LiveItems()[1];
        EXPECT_EQ(report->location, 1);
        EXPECT_EQ(report->subjectIds, (QList<int>{5, 6}));
        book->Release();
    }
}

TEST_F(BookModelTest, DamagedFilesAreRefusedOrCutShort)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Damaged"));
    ASSERT_NE(book, nullptr);
    FillEveryKind(*book);
    const QByteArray good = Bytes(*book);
    const QByteArray before = good;
    ASSERT_EQ(book->CountItems(true), 8);

    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool opens;
        QString error;
    };
    QByteArray newer = good;
    newer[4] = 6;
    QByteArray zero = good;
    zero[4] = 0;
    QByteArray magic = good;
    magic[0] = 0x7E;
    QByteArray oversized = good;
    {
        // Find the item count: head size is fixed by the printer name length.
        QDataStream in(good);
        in.setByteOrder(QDataStream::LittleEndian);
        in.skipRawData(13);
        quint32 n = 0;
        in >> n;
        const int at = 13 + 4 + int(n) * 2 + 13 * 4 + 4 + 6 * 96;
        oversized[at] = char(0xFF);
        oversized[at + 1] = char(0xFF);
        oversized[at + 2] = char(0xFF);
        oversized[at + 3] = char(0x7F);
    }
    const Case cases[] = {
        {"newer version", newer, false,
         QStringLiteral("This file was created by a more recent version of Lindorel.  It cannot be opened with this "
                        "version.")},
        {"version 0", zero, false, QStringLiteral("Unrecognised file format")},
        {"wrong magic", magic, false, QStringLiteral("Unrecognised file format")},
        {"oversized item count", oversized, false, QStringLiteral("Unrecognised file format")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(Read(*book, c.bytes, &error), c.opens);
        EXPECT_EQ(error, c.error);
        // Nothing of the book changed.
        EXPECT_EQ(Bytes(*book), before);
    }

    // Cut inside the last item: the items before it are kept.
    CQkBook *cut = CQkBook::CreateBook(QStringLiteral("Cut"));
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(Read(*cut, good.left(good.size() - 6)));
    EXPECT_EQ(cut->CountItems(true), 7);
    // Every shorter cut opens without a crash.
    CQkBook *any = CQkBook::CreateBook(QStringLiteral("Any"));
    ASSERT_NE(any, nullptr);
    for (qsizetype n = 0; n < good.size(); n += 3) {
        Read(*any, good.left(n));
        EXPECT_LE(any->CountItems(true), 8);
    }
    any->Release();
    // An oversized subject count in a report item ends reading there.
    QByteArray subjects = OldBookFile(5);
    subjects.chop(12);
    subjects.append(QByteArray::fromHex("ffffff7f"));
    CQkBook *s = CQkBook::CreateBook(QStringLiteral("Subjects"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Read(*s, subjects));
    EXPECT_EQ(s->CountItems(true), 1);
    s->Release();
    cut->Release();
    book->Release();
}

TEST_F(BookModelTest, BooksAreSharedByName)
{
    CQkBook *a = CQkBook::CreateBook(QStringLiteral("Ashworth Family"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CQkBook::CreateBook(QStringLiteral("ASHWORTH family")), nullptr);
    CQkBook *b = CQkBook::OpenBook(QStringLiteral("ashworth family"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->UseCount(), 2);
    b->Release();
    EXPECT_EQ(CQkBook::FindOpenBook(QStringLiteral("Ashworth Family")), a);
    a->OnOptionsChanged();
    ASSERT_EQ(m_hints.size(), 1);
    EXPECT_EQ(m_hints[0].first, 17);
    EXPECT_EQ(m_hints[0].second, a);
    EXPECT_TRUE(a->needsRegeneration);
    a->Release();
    EXPECT_EQ(CQkBook::FindOpenBook(QStringLiteral("Ashworth Family")), nullptr);
    // Names that cannot be folder names and missing books give nothing.
    EXPECT_EQ(CQkBook::CreateBook(QStringLiteral("../Escape")), nullptr);
    EXPECT_EQ(CQkBook::OpenBook(QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(ListBooks(), QStringList{QStringLiteral("Ashworth Family")});
}

TEST_F(BookModelTest, PagesAndItems)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Pages"));
    ASSERT_NE(book, nullptr);
    FillEveryKind(*book);
    int page = 0;
    for (CQkBookItem *item : book->LiveItems()) {
        item->firstPage = page;
        page += 2;
    }
    book->pageCount = page;
    book->firstBodyPage = 4;
    EXPECT_EQ(book->FindItemAtPage(0), book->LiveItems()[0]);
    EXPECT_EQ(book->FindItemAtPage(3), book->LiveItems()[1]);
    EXPECT_EQ(book->FindItemAtPage(page - 1), book->LiveItems().last());
    EXPECT_EQ(book->FindItemAtPage(page), nullptr);
    EXPECT_EQ(book->FindItemAtPage(-1), nullptr);
    // An item that starts below the top of a page (Same Page) leaves that
    // page to the item before it.
    book->LiveItems()[2]->firstPage = 3;
    book->LiveItems()[2]->startPosition = 0.4f;
    EXPECT_EQ(book->FindItemAtPage(3), book->LiveItems()[1]);
    book->LiveItems()[2]->startPosition = 0;
    EXPECT_EQ(book->FindItemAtPage(3), book->LiveItems()[2]);
    EXPECT_EQ(book->GetBodyPageCount(), page - 4);
    EXPECT_EQ(book->BodyPageToIndex(1), 4);
    // Purging removes deleted items and their files.
    CQkBookItem *report = book->FindItemOfKind(BookItemKind::Report);
    QFile file(book->Folder() + u'/' + report->fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    report->deleted = true;
    book->PurgeDeletedItems();
    EXPECT_EQ(book->FindItemOfKind(BookItemKind::Report), nullptr);
    EXPECT_FALSE(file.exists());
    book->Release();
}

// A report item's subjects are written as entry records (kind 3, record
// kind, record id, first page -1, 0, start position 0.0), and read back.
TEST_F(BookModelTest, ReportSubjectsAreEntryRecords)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Entries"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *report = book->NewItem(BookItemKind::Report);
    report->reportName = QStringLiteral("S");
    report->reportType = 2;
    report->location = 1;
    report->recordKind = 1;
    report->subjectIds = {7, 3};
    const QByteArray bytes = Bytes(*book);
    QByteArray tail;
    {
        QDataStream out(&tail, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // definition name "S" (UTF-16), type, empty parameter, location, two entries
        out << qint32(1) << quint16('S') << qint32(2) << qint32(0) << qint32(1) << qint32(2);
        for (int id : {7, 3})
            out << qint32(3) << qint32(1) << qint32(id) << qint32(-1) << qint32(0) << quint32(0);
    }
    EXPECT_TRUE(bytes.endsWith(tail)) << bytes.toHex().toStdString();
    CQkBook *copy = CQkBook::CreateBook(QStringLiteral("Entries read"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Read(*copy, bytes));
    ASSERT_EQ(copy->CountItems(true), 1);
    const CQkBookItem *read = copy->LiveItems()[0];
    EXPECT_EQ(read->recordKind, 1);
    EXPECT_EQ(read->subjectIds, (QList<int>{7, 3}));
    EXPECT_EQ(read->location, 1);
    // Cut inside the second entry: the item is not kept, the book opens.
    ASSERT_TRUE(Read(*copy, bytes.left(bytes.size() - 8)));
    EXPECT_EQ(copy->CountItems(true), 0);
    copy->Release();
    book->Release();
}
