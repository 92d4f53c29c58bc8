// Tables streamed into the rich edit control's document: rows, cells and their
// text, empty and missing cells, rows that grow the table past its row
// definition, where one table ends and the next begins, the formats a table
// and its cells keep, and a table put into existing text at the cursor.

#include "richtext/edit/rtfstream.h"

#include "editfixture.h"
#include "qstringprint.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

RtfStreamFont Font() { return RtfStreamFont::FromLogFont(TenPointArial()); }

// The text of a frame's paragraphs, one line each.
QString FrameText(QTextFrame::iterator it)
{
    QStringList lines;
    for (; !it.atEnd(); ++it)
        if (!it.currentFrame())
            lines << it.currentBlock().text();
    return lines.join(u'\n');
}

// The document in one line: paragraphs as their text, a table as
// "[rows x columns: cell|cell/cell|cell]" (a cell's paragraphs joined by "~"),
// items separated by " ; ". Qt's empty paragraph before a table is left out.
QString Describe(const QTextDocument &doc)
{
    QStringList items;
    QTextFrame *root = doc.rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QString text = FrameText(cell.begin());
                    cells << text.replace(u'\n', u'~');
                }
                rows << cells.join(u'|');
            }
            items << QStringLiteral("[%1x%2: %3]").arg(table->rows()).arg(table->columns()).arg(rows.join(u'/'));
            continue;
        }
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        if (block.blockFormat().boolProperty(kRtfPropPhantom))
            continue;
        items << block.text();
    }
    return items.join(QStringLiteral(" ; "));
}

QList<QTextTable *> Tables(const QTextDocument &doc)
{
    QList<QTextTable *> out;
    QTextFrame *root = doc.rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it)
        if (QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame()))
            out << table;
    return out;
}

QString Read(QTextDocument &doc, const char *body)
{
    QTextCursor cursor(&doc);
    const QByteArray rtf = QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ") + body + "}";
    EXPECT_TRUE(RtfStreamIn(cursor, rtf, Font(), true));
    return Describe(doc);
}

struct TableCase
{
    const char *name;
    const char *rtf;
    const char *expected;
};

const TableCase kTableCases[] = {
    {"one row", "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row", "[1x2: a|b] ; "},
    {"two rows of one table",
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row",
     "[2x2: a|b/c|d] ; "},
    {"text before and after", "before\\par\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard after\\par",
     "before ; [1x1: a] ; after"},
    {"empty cells", "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cell x\\cell\\cell\\row", "[1x3: |x|] ; "},
    {"a row with fewer cells than defined", "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\row",
     "[1x3: a||] ; "},
    {"a row with more cells than defined", "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row",
     "[1x3: a|b|c] ; "},
    {"a row without a definition of its cells", "\\trowd\\pard\\intbl a\\cell b\\cell\\row", "[1x2: a|b] ; "},
    {"a later row wider than the first",
     "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"
     "\\trowd\\cellx1000\\pard\\intbl b\\cell c\\cell d\\cell\\row"
     "\\trowd\\cellx1000\\pard\\intbl e\\cell\\row",
     "[3x3: a||/b|c|d/e||] ; "},
    {"paragraphs in a cell", "\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\par two\\cell\\par\\cell\\row",
     "[1x2: one~two|] ; "},
    {"a new definition starts a new table",
     "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"
     "\\trowd\\cellx1500\\pard\\intbl b\\cell\\row",
     "[1x1: a] ; [1x1: b] ; "},
    {"a paragraph between rows starts a new table",
     "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard between\\par"
     "\\trowd\\cellx1000\\pard\\intbl b\\cell\\row",
     "[1x1: a] ; between ; [1x1: b] ; "},
    {"cells of merged ranges read as cells of their own",
     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell c\\cell\\row",
     "[1x3: a||c] ; "},
    {"a row left open at the end", "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b", "[1x2: a|b] ; "},
    {"text and a row in one paragraph", "lead \\trowd\\cellx1000\\pard\\intbl a\\cell\\row",
     "lead  ; [1x1: a] ; "},
};

class RtfTables : public EditFontFixture
{
};

TEST_F(RtfTables, RowsCellsAndTheirText)
{
    for (const TableCase &c : kTableCases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        EXPECT_EQ(Read(doc, c.rtf), QString::fromUtf8(c.expected));
    }
}

// A row of 1,500 cells, each with its edge: the table keeps the first 1,000
// edges, and every cell its own text in its own column.
TEST_F(RtfTables, WideRowKeepsEveryCell)
{
    constexpr int kCells = 1500;
    QByteArray body = "\\trowd";
    for (int i = 1; i <= kCells; ++i)
        body += "\\cellx" + QByteArray::number(i * 30);
    body += "\\pard\\intbl ";
    for (int i = 0; i < kCells; ++i)
        body += "c" + QByteArray::number(i) + "\\cell ";
    body += "\\row\\pard end\\par";
    QTextDocument doc;
    Read(doc, body.constData());
    const QList<QTextTable *> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 1);
    QTextTable *table = tables.front();
    ASSERT_EQ(table->rows(), 1);
    ASSERT_EQ(table->columns(), kCells);
    for (int i : {0, 1, 999, 1000, 1001, kCells - 1})
        EXPECT_EQ(FrameText(table->cellAt(0, i).begin()), QStringLiteral("c%1").arg(i)) << i;
    EXPECT_EQ(table->format().property(kRtfPropTableEdges).toList().size(), 1000);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), kCells);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 30 / kRtfTwipsPerPixel);
    EXPECT_DOUBLE_EQ(widths[kCells - 1].rawValue(), 30 / kRtfTwipsPerPixel);
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("end"));
}

// The row definition becomes the table's format: the column widths from the
// edges (a column past the last edge as wide as the one before it, or 800
// twips when there is none), the left edge and the alignment, and the edges
// themselves for writing the table back.
TEST_F(RtfTables, TableFormatFromTheRowDefinition)
{
    struct Case
    {
        const char *rtf;
        QList<double> widthsTwips;
        int left;
        Qt::Alignment align;
    };
    const Case cases[] = {
        {"\\trowd\\trleft100\\cellx1000\\cellx2500\\pard\\intbl a\\cell b\\cell\\row", {900, 1500}, 100, Qt::AlignLeft},
        {"\\trowd\\trqc\\cellx600\\pard\\intbl a\\cell b\\cell c\\cell\\row", {600, 600, 600}, 0, Qt::AlignHCenter},
        {"\\trowd\\trqr\\pard\\intbl a\\cell b\\cell\\row", {800, 800}, 0, Qt::AlignRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        Read(doc, c.rtf);
        const QList<QTextTable *> tables = Tables(doc);
        ASSERT_EQ(tables.size(), 1);
        const QTextTableFormat f = tables.front()->format();
        QList<double> widths;
        for (const QTextLength &w : f.columnWidthConstraints())
            widths << w.rawValue() * kRtfTwipsPerPixel;
        EXPECT_EQ(widths, c.widthsTwips);
        EXPECT_EQ(f.intProperty(kRtfPropTableLeft), c.left);
        EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, c.align);
    }
}

// Formats inside cells: characters, a link, a centred paragraph and a bullet.
TEST_F(RtfTables, CellsKeepTheirFormats)
{
    QTextDocument doc;
    Read(doc, "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl{\\b bold} plain\\cell"
              "{\\field{\\*\\fldinst{HYPERLINK \"rec:3a\"}}{\\fldrslt{John}}}\\cell"
              "\\qc centred\\cell\\row");
    const QList<QTextTable *> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 1);
    QTextTable *table = tables.front();
    ASSERT_EQ(table->columns(), 3);

    const QTextBlock first = table->cellAt(0, 0).begin().currentBlock();
    ASSERT_EQ(first.text(), QStringLiteral("bold plain"));
    QTextCursor bold(first);
    bold.setPosition(first.position() + 1);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    QTextCursor plain(first);
    plain.setPosition(first.position() + 7);
    EXPECT_NE(plain.charFormat().fontWeight(), QFont::Bold);

    const QTextBlock second = table->cellAt(0, 1).begin().currentBlock();
    ASSERT_EQ(second.text(), QStringLiteral("John"));
    QTextCursor link(second);
    link.setPosition(second.position() + 1);
    EXPECT_EQ(link.charFormat().anchorHref(), QStringLiteral("rec:3a"));

    const QTextBlock third = table->cellAt(0, 2).begin().currentBlock();
    EXPECT_EQ(third.text(), QStringLiteral("centred"));
    EXPECT_EQ(third.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// A table streamed into existing text at the cursor (a paste into an empty
// paragraph) lands there; the paragraph the cursor was in, and the text after
// it, follow the table, and the cursor stands in that paragraph.
TEST_F(RtfTables, TablePutIntoTextAtTheCursor)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("first\n\nsecond"));
    QTextCursor cursor(doc.findBlockByNumber(1));
    ASSERT_TRUE(RtfStreamIn(cursor,
                            "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl p\\cell q\\cell\\row"
                            "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r\\cell s\\cell\\row}",
                            Font(), false));
    EXPECT_EQ(Describe(doc), QStringLiteral("first ; [2x2: p|q/r|s] ;  ; second"));
    EXPECT_FALSE(cursor.currentTable());
    EXPECT_EQ(cursor.block().next().text(), QStringLiteral("second"));
}

// What is read writes back as the same rows and cells.
TEST_F(RtfTables, ReadTableWritesBack)
{
    QTextDocument doc;
    Read(doc, "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\cell\\row"
              "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row");
    const QByteArray out = RtfStreamOut(doc, Font());
    QTextDocument again;
    QTextCursor cursor(&again);
    ASSERT_TRUE(RtfStreamIn(cursor, out, Font(), true));
    EXPECT_EQ(Describe(again), QStringLiteral("[2x2: a|/c|d] ; "));
}

} // namespace
