// The markup table model: which tables load, the row and column operations,
// writing back, and cells made self-contained for the character formats
// while bullets, indents, index entries and styles stay in their cell.

#include "richtext/kwttable.h"

#include "qstringprint.h"

#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CRichText Markup(const char *text)
{
    return CRichText(QString::fromUtf8(text), true);
}

QStringList Row(const CKwtTable &t, int row)
{
    QStringList out;
    for (int c = 0; c < t.ColumnCount(); ++c)
        out << t.Cell(row, c);
    return out;
}

const char kTwoByTwo[] = "<table=\"a|b\">\n<row> Name | Born </row>\n<row> Ann | 1901 </row>\n</table>\n";

} // namespace

TEST(KwtTable, WhichTablesLoad)
{
    struct Case
    {
        const char *text;
        bool loads;
    };
    const Case cases[] = {
        {kTwoByTwo, true},
        {"<TABLE=\"a|b\"><ROW>x|y</ROW></TABLE>", true},
        {"<table=\"\">\n<row> only </row>\n</table>\n", true},   // one empty width
        {"<table=\"a|b\",\"grid\">\n<row>x|y</row>\n</table>\n", false},   // a style
        {"<table=\"a|b\">\n<row>x|y</row>\n<row>z</row>\n</table>\n", false},   // a short row
        {"<table=\"a|b\">\n<row>x|y\n</table>\n", false},   // a row never closed
        {"<table=\"a|b\">\n<row>x|y</row>\n<b>stray</b>\n</table>\n", false},
        {"<table=\"a|b\">\n<row>x|y</row>\n", false},   // no end of table
        {"<table=\"a|b\">\n<row><b x|y</row>\n</table>\n", false},   // a tag without its end
        {"just text", false},
    };
    for (const Case &c : cases) {
        CKwtTable t;
        EXPECT_EQ(t.Load(Markup(c.text)), c.loads) << c.text;
        if (!c.loads)
            EXPECT_EQ(t.ColumnCount(), 0) << c.text;
    }
}

TEST(KwtTable, CellsKeepEscapesTagsAndNestedTables)
{
    CKwtTable t;
    ASSERT_TRUE(t.Load(Markup("<table=\"1|2\">\n"
                              "<row> a\\|b | <web=\"https://x.org/?a|b\",\"x|y\"> </row>\n"
                              "<row><table=\"9\"><row>in|ner</row></table>|  two blanks  </row>\n"
                              "</table>\n")));
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(Row(t, 0), (QStringList{QStringLiteral("a\\|b"), QStringLiteral("<web=\"https://x.org/?a|b\",\"x|y\">")}));
    EXPECT_EQ(Row(t, 1), (QStringList{QStringLiteral("<table=\"9\"><row>in|ner</row></table>"),
                                      QStringLiteral(" two blanks ")}));
}

TEST(KwtTable, RowAndColumnOperations)
{
    CKwtTable t;
    ASSERT_TRUE(t.Load(Markup(kTwoByTwo)));
    EXPECT_EQ(t.Widths(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Two columns after the last: widths "800", empty cells at the end.
    ASSERT_TRUE(t.InsertColumns(1, false, 2));
    EXPECT_EQ(t.Widths(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("800"),
                                       QStringLiteral("800")}));
    EXPECT_EQ(Row(t, 0), (QStringList{QStringLiteral("Name"), QStringLiteral("Born"), QString(), QString()}));
    EXPECT_EQ(Row(t, 1), (QStringList{QStringLiteral("Ann"), QStringLiteral("1901"), QString(), QString()}));
    ASSERT_TRUE(t.InsertColumns(0, true, 1));
    EXPECT_EQ(t.Widths().first(), QStringLiteral("800"));
    EXPECT_EQ(t.Cell(0, 1), QStringLiteral("Name"));
    ASSERT_TRUE(t.DeleteColumn(0));

    // Refusals change nothing.
    const QStringList widths = t.Widths();
    EXPECT_FALSE(t.InsertColumns(4, true, 1));
    EXPECT_FALSE(t.InsertColumns(0, true, 0));
    EXPECT_FALSE(t.InsertRows(2, true, 1));
    EXPECT_FALSE(t.InsertRows(-1, true, 1));
    EXPECT_FALSE(t.MoveRow(0, true));
    EXPECT_FALSE(t.MoveRow(1, false));
    EXPECT_FALSE(t.MoveColumn(3, false));
    EXPECT_FALSE(t.MoveColumn(0, true));
    EXPECT_FALSE(t.DeleteRow(5));
    EXPECT_FALSE(t.DeleteColumn(-1));
    EXPECT_EQ(t.Widths(), widths);
    EXPECT_EQ(Row(t, 0), (QStringList{QStringLiteral("Name"), QStringLiteral("Born"), QString(), QString()}));

    ASSERT_TRUE(t.MoveRow(1, true));
    EXPECT_EQ(t.Cell(0, 0), QStringLiteral("Ann"));
    ASSERT_TRUE(t.MoveColumn(0, false));
    EXPECT_EQ(Row(t, 0), (QStringList{QStringLiteral("1901"), QStringLiteral("Ann"), QString(), QString()}));
    EXPECT_EQ(t.Widths().mid(0, 2), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    ASSERT_TRUE(t.InsertRows(0, false, 2));
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(Row(t, 1), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(t.Cell(3, 1), QStringLiteral("Name"));

    // The last row deleted empties the model; it writes nothing.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(t.DeleteRow(0));
    EXPECT_EQ(t.ColumnCount(), 0);
    CRichText out = Markup("old");
    ASSERT_TRUE(t.Write(out));
    EXPECT_TRUE(out.text.isEmpty());
}

TEST(KwtTable, WritesWhatLoadsAgainWithItsLinks)
{
    CRichText value = Markup("<table=\"1440|2880\">\n<row> <rec=1,\"Ann\"> | b </row>\n</table>\n");
    CRecordNode record;
    value.links.AddRecLink(1, &record, 3159);
    CKwtTable t;
    ASSERT_TRUE(t.Load(value));
    CRichText out;
    ASSERT_TRUE(t.Write(out));
    EXPECT_EQ(out.text, QStringLiteral("<table=\"1440|2880\">\n<row><rec=1,\"Ann\">|b</row>\n</table>\n"));
    ASSERT_NE(out.links.FindLinkById(kRichRecLinks, 1), nullptr);
    EXPECT_EQ(out.links.FindLinkById(kRichRecLinks, 1)->target, &record);
    CKwtTable again;
    ASSERT_TRUE(again.Load(out));
    EXPECT_EQ(Row(again, 0), Row(t, 0));
}

// Formats opened in one cell and closed in a later one are closed and opened
// again at the cell edges; the tags that only begin with the same letters
// (a bullet, an indent, an index entry, a style) are not formats and stay put.
TEST(KwtTable, CellsSelfContainedForFormatsOnly)
{
    struct Case
    {
        const char *what;
        const char *row;
        std::vector<const char *> cells;
    };
    const Case cases[] = {
        {"bold across two cells", "<row><b>x|y</b></row>", {"<b>x</b>", "<b>y</b>"}},
        {"size and colour across three", "<row><fs=\"+2\"><clr=\"FF0000\">a|b|c</clr></fs></row>",
         {"<fs=\"+2\"><clr=\"FF0000\">a</fs></clr>", "<clr=\"FF0000\"><fs=\"+2\">b</fs></clr>",
          "<clr=\"FF0000\"><fs=\"+2\">c</clr></fs>"}},
        {"closed in its own cell", "<row><i>x</i>|y|z</row>", {"<i>x</i>", "y", "z"}},
        {"a bullet stays in its cell", "<row><bullet>x|y|z</row>", {"<bullet>x", "y", "z"}},
        {"indent, index and style stay", "<row><indent=1>a|<index=\"k\">b|<style=\"h\">c</row>",
         {"<indent=1>a", "<index=\"k\">b", "<style=\"h\">c"}},
        {"strike but not a style", "<row><s>a|<style=\"h\">b</s>|c</row>", {"<s>a</s>", "<s><style=\"h\">b</s>", "c"}},
    };
    for (const Case &c : cases) {
        const QString text = QStringLiteral("<table=\"1|2|3\">\n%1\n</table>\n").arg(QString::fromLatin1(c.row));
        QStringList cells;
        for (const char *cell : c.cells)
            cells << QString::fromLatin1(cell);
        const int columns = int(cells.size());
        QString widths = QStringLiteral("1");
        for (int i = 2; i <= columns; ++i)
            widths += QStringLiteral("|%1").arg(i);
        CKwtTable t;
        ASSERT_TRUE(t.Load(CRichText(QString(text).replace(QStringLiteral("1|2|3"), widths), true))) << c.what;
        EXPECT_EQ(Row(t, 0), cells) << c.what;
        // keepFormatting leaves the cells as they were.
        CKwtTable kept;
        ASSERT_TRUE(kept.Load(CRichText(QString(text).replace(QStringLiteral("1|2|3"), widths), true), true));
        const QString row = QString::fromLatin1(c.row);
        EXPECT_EQ(Row(kept, 0), row.mid(5, row.size() - 11).split(u'|')) << c.what;
    }
}
