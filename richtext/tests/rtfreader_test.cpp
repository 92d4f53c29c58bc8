// RTF to markup: the reader's own dialect, RTF in the forms word processors
// write (fixtures in data/rtf), and damaged RTF that must never crash.

#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include "qstringprint.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Read(const char *rtf, int *error = nullptr, int baseSize = 20, CRichLinkTable *table = nullptr)
{
    CRichLinkTable own;
    CRtfReader reader;
    const int code = reader.Convert(QStringLiteral("Arial"), baseSize, table ? table : &own, QByteArrayView(rtf));
    if (error)
        *error = code;
    return reader.Text();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Small documents and the markup each must give.
TEST(RtfReader, ReadsFormattingIntoMarkup)
{
    struct Case { const char *rtf; const char *markup; };
    const Case cases[] = {
        {"{\\rtf1 Hello}", "Hello"},
        {"{\\rtf1 a\\b b\\b0 c}", "a<b>b</b>c"},
        {"{\\rtf1 \\b\\b0 x}", "x"},   // an empty bold pair leaves nothing
        {"{\\rtf1 a<b}", "a\\<b"},
        {"{\\rtf1 \\fs30 x\\fs23 y\\fs20 z\\fs16 w\\fs17 v}", "<fs=\"+5\">x<fs=\"+1.5\">y</fs>z<fs=\"-2\">w<fs=\"-1.5\">v</fs>"},
        {"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 r\\cf0 x\\highlight1 h\\highlight0}", "<clr=\"FF0000\">r</clr>x<hl=\"FF0000\">h</hl>"},
        {"{\\rtf1 \\cf7 unknown colour}", "unknown colour"},
        {"{\\rtf1\\pard\\li1980{\\*\\pn\\pnlvlblt}a\\par}", ">>* a"},
        {"{\\rtf1\\pard\\li720\\qc a\\par}", "><align=\"c\">a"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"rec:12a\"}}{\\fldrslt{Smith}}}}", "<rec=12,\"Smith\">"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"rec:12\"}}{\\fldrslt{Sm\\\\ith \"J\"}}}}", "<rec=12,\"Sm\\\\ith \\\"J\\\"\",text>"},
        {"{\\rtf1 x{\\super{\\field{\\*\\fldinst{HYPERLINK \"cit:7\"}}{\\fldrslt{3}}}}}", "x<cit=7>"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"http://a.b/\"}}{\\fldrslt{http://a.b/}}}}", "<web=\"http://a.b/\">"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"web:http://a.b/\"}}{\\fldrslt{Site}}}}", "<web=\"http://a.b/\",\"Site\">"},
        {"{\\rtf1 {\\field{\\*\\fldinst{PAGE}}{\\fldrslt{7}}}x}", "x"},   // not a hyperlink: dropped
        {"{\\rtf1 \\u8364?}", "\u20ac"},
        {"{\\rtf1 \\uc0\\u8364?}", "\u20ac?"},
        {"{\\rtf1 \\u-3?}", "\uFFFD"},
        {"{\\rtf1 \\'e9}", "\u00e9"},
        {"{\\rtf1 \\'93q\\'94}", "\u201cq\u201d"},   // the ANSI code page, not C1 controls
        {"{\\rtf1 {\\*\\foo dropped {\\b x}}kept}", "kept"},
        {"{\\rtf1 \\foo kept}", "kept"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\froman\\fcharset0 Times;}{\\f2 Odd \"Name>;}}\\f1 t\\f2 o\\f0 a}",
         "<font=\"Times\",\"roman\",0>t<font=\"Odd \\\"Name\\>\">o</font>a"},
        {"{\\rtf1 a\\tab b\\\n c}", "a\tb\n c"},
        {"{\\rtf1 {\\b open}}", "<b>open</b>"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf);
        int error = -1;
        EXPECT_EQ(Read(c.rtf, &error), QString::fromUtf8(c.markup));
        EXPECT_EQ(error, 0);
    }
}

// Escaped markup characters are flagged so that the editor can turn a text
// without tags back into plain text.
TEST(RtfReader, Flags_MarkupAndEscapes)
{
    CRichLinkTable links;
    CRtfReader reader;
    ASSERT_EQ(reader.Convert(QStringLiteral("Arial"), 20, &links, QByteArrayView("{\\rtf1 a<b}")), 0);
    EXPECT_TRUE(reader.Escaped());
    EXPECT_FALSE(reader.MarkupWritten());
    EXPECT_FALSE(links.IsMarkup());
    ASSERT_EQ(reader.Convert(QStringLiteral("Arial"), 20, &links, QByteArrayView("{\\rtf1 \\b a}")), 0);
    EXPECT_FALSE(reader.Escaped());
    EXPECT_TRUE(reader.MarkupWritten());
    EXPECT_TRUE(links.IsMarkup());
    EXPECT_EQ(reader.Convert(QStringLiteral("Arial"), 20, nullptr, QByteArrayView("{}")), kRtfNoLinkTable);
}

// Hand-written RTF in the forms word processors produce: each .rtf beside the
// .kwt of the markup it must read into (default font and size of the file's
// main text given by the table).
TEST(RtfReader, WordProcessorFixtures)
{
    struct Case { const char *name; const char *face; int size; };
    const Case cases[] = {
        {"wordpad_accents", "Calibri", 22},
        {"word_unicode", "Times New Roman", 24},
        {"word_picture_field", "Arial", 24},
        {"word_table", "Calibri", 24},
        {"writer_bullets", "Liberation Serif", 24},
    };
    const QDir dir(QStringLiteral(LINDOREL_TEST_DATA_DIR "/rtf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = FileBytes(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".rtf")));
        const QString expected = QString::fromUtf8(FileBytes(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".kwt"))));
        CRichText value;
        ASSERT_TRUE(RtfToRichText(QString::fromLatin1(c.face), c.size, &value, rtf));
        EXPECT_EQ(value.text, expected);
        EXPECT_TRUE(value.IsMarkup());
    }
}

// Damaged RTF: an error code, what could be read, and no crash.
TEST(RtfReader, MalformedInput_ReadsWhatItCan)
{
    struct Case { QByteArray rtf; int error; const char *markup; };
    const Case cases[] = {
        {"{\\rtf1 Hello", kRtfUnclosedGroup, "Hello"},
        {"{\\rtf1 {\\b bold", kRtfUnclosedGroup, "<b>bold</b>"},
        {"{\\rtf1 Hello}} more", kRtfUnbalancedClose, "Hello"},
        {"}{", kRtfUnbalancedClose, ""},
        {"{\\rtf1 a\\'zz}", kRtfBadHex, "a"},
        {"{\\rtf1 a\\'e", kRtfEndInKeyword, "a"},
        {"{\\rtf1 a\\", kRtfEndInKeyword, "a"},
        {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdef x}", kRtfKeywordTooLong, ""},
        {"{\\rtf1 \\fs12345678901234567890 x}", kRtfKeywordTooLong, ""},
        {QByteArray(20000, '{'), kRtfTooDeep, ""},
        {QByteArray("{\\rtf1 {\\pict\\bin99999 ab"), kRtfUnclosedGroup, ""},
        {QByteArray("{\\rtf1 \\trowd\\cellx-5\\cellx99999999999 a\\cell b\\cell\\row"), kRtfUnclosedGroup,
         "<table=\"500|2147483647\">\n<row> a | b </row>\n</table>\n"},
        {QByteArray("{\\rtf1 \\cell\\cell\\row\\row\\trowd\\trowd\\par\\cell}"), kRtfOk, nullptr},
        {QByteArray("{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK}}{\\fldrslt{x}}}{\\field{\\fldrslt y}}\\u-99999999 z}"), kRtfOk, nullptr},
        {QByteArray("{\\rtf1\x00 hidden}", 16), kRtfUnclosedGroup, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf.left(60).toStdString());
        int error = -1;
        CRichLinkTable links;
        CRtfReader reader;
        error = reader.Convert(QStringLiteral("Arial"), 20, &links, c.rtf);
        EXPECT_EQ(error, c.error);
        if (c.markup)
            EXPECT_EQ(reader.Text(), QString::fromUtf8(c.markup));
        if (error != kRtfOk)
            EXPECT_FALSE(links.IsMarkup());
    }
    CRichText value(QStringLiteral("kept"));
    EXPECT_FALSE(RtfToRichText(QStringLiteral("Arial"), 20, &value, QByteArrayView("{\\rtf1 x")));
    EXPECT_EQ(value.text, QStringLiteral("kept"));
}

// A reader is reused: nothing of one document leaks into the next.
TEST(RtfReader, Reuse_StartsAfresh)
{
    CRichLinkTable links;
    CRtfReader reader;
    reader.Convert(QStringLiteral("Arial"), 20, &links, QByteArrayView("{\\rtf1{\\colortbl ;\\red1\\green2\\blue3;}\\b\\cf1 x"));
    ASSERT_EQ(reader.Convert(QStringLiteral("Arial"), 20, &links, QByteArrayView("{\\rtf1 \\cf1 y}")), 0);
    EXPECT_EQ(reader.Text(), QStringLiteral("y"));
}

} // namespace
