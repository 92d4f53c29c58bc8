// Markup -> RTF -> markup: every tag of the markup survives the trip through
// the editor's RTF, and the RTF written has the forms the reader expects.

#include "richtext/kwttortf.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include "model/tree/recordnode.h"

#include "goldentexts.h"
#include "qstringprint.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

LogFont TenPointArial()
{
    LogFont font;
    font.lfHeight = 200;   // twips
    font.lfCharSet = 0;
    font.lfPitchAndFamily = 0x20;   // swiss
    font.lfFaceName = QStringLiteral("Arial");
    return font;
}

QByteArray ToRtf(const QString &markup, CRichLinkTable &links, bool remap = false, bool close = true)
{
    links.SetMarkup(true);
    QByteArray rtf;
    EXPECT_TRUE(KwtToRtf(TenPointArial(), markup, &links, &rtf, false, remap, close));
    return rtf;
}

QString BackToMarkup(const QByteArray &rtf, CRichLinkTable &links, int *error = nullptr)
{
    CRtfReader reader;
    const int code = reader.Convert(QStringLiteral("Arial"), 20, &links, rtf);
    if (error)
        *error = code;
    else
        EXPECT_EQ(code, 0) << rtf.constData();
    return reader.Text();
}

// Links the citation tags of the table point at: a source record as target.
struct LinkedTable
{
    LinkedTable()
    {
        source.reset(new CRecordNode);
        links.AddCitLink(5, source.get(), nullptr);
        links.AddCitLink(7, source.get(), nullptr);
    }
    std::unique_ptr<CRecordNode> source;
    CRichLinkTable links;
};

// Each text must come back exactly as written.
TEST(RoundTrip, EveryTag_ComesBackUnchanged)
{
    for (const char *c : kRichTextGoldenTexts) {
        const QString markup = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        LinkedTable table;
        const QByteArray rtf = ToRtf(markup, table.links);
        EXPECT_EQ(BackToMarkup(rtf, table.links), markup) << rtf.constData();
    }
}

// The reader marks the links it met, so the editor can purge deleted ones.
TEST(RoundTrip, LinksMet_AreMarked_OthersPurged)
{
    LinkedTable table;
    table.links.AddCitLink(9, table.source.get(), nullptr);
    const QByteArray rtf = ToRtf(QStringLiteral("x<cit=5> <rec=3,\"A\">"), table.links);
    table.links.ClearReferenceMarks();
    BackToMarkup(rtf, table.links);
    table.links.PurgeUnreferenced();
    EXPECT_NE(table.links.FindLinkById(kRichCitLinks, 5), nullptr);
    EXPECT_EQ(table.links.FindLinkById(kRichCitLinks, 7), nullptr);
    EXPECT_EQ(table.links.FindLinkById(kRichCitLinks, 9), nullptr);
    // the record link was added in load mode (no target) and met again
    EXPECT_NE(table.links.FindLinkById(kRichRecLinks, 3), nullptr);
    EXPECT_TRUE(table.links.IsMarkup());
}

// A table command without widths used to lose every cell's text: its columns
// now come from its first row.
TEST(RoundTrip, TableWithoutWidths_KeepsCellText)
{
    CRichLinkTable links;
    const QByteArray rtf = ToRtf(QStringLiteral("<table>\n<row> a | b | c </row>\n<row> d | e | f </row>\n</table>\n"), links);
    EXPECT_TRUE(rtf.contains("\\cellx800\\cellx1600\\cellx2400 ")) << rtf.constData();
    EXPECT_EQ(BackToMarkup(rtf, links),
              QStringLiteral("<table=\"800|800|800\">\n<row> a | b | c </row>\n<row> d | e | f </row>\n</table>\n"));
}

// Style and flags after the widths used to make the table tag unreadable.
TEST(RoundTrip, TableWithStyleAndFlags_KeepsWidthsAndText)
{
    CRichLinkTable links;
    const QByteArray rtf = ToRtf(QStringLiteral("<table=\"1440|auto\",\"secdata\",\"noborder\">\n<row> a | b </row>\n</table>\n"), links);
    EXPECT_EQ(BackToMarkup(rtf, links), QStringLiteral("<table=\"1440|800\">\n<row> a | b </row>\n</table>\n"));
}

// Exact RTF pieces the editor and the reader rely on.
TEST(KwtToRtf, WritesExpectedControlWords)
{
    struct Case { const char *markup; const char *expected; };
    const Case cases[] = {
        {"caf\u00e9", "caf\\'e9"},
        {"\u20ac", "\\uc1\\u8364?"},
        {"\uFFFD", "\\uc1\\u-3?"},
        {"a\\\\b", "a\\'5cb"},
        {"<fs=\"+1.5\">x", "\\fs23 x"},
        {"<fs=\"-30\">x", "\\fs1 x"},
        {"<fs=\"0\">x", "\\fs20 x"},
        {"<fs=\"2\">x", "<fs=\"2\">x"},   // unsigned non-zero: literal text
        {"<clr=\"FF0000\">x", "\\cf2 x"},
        {"<font=\"Symbol\">x", "\\f1 x"},
        {"<font=\"ARIAL\">x", "\\f0 x"},
        {"<rec=1,\"\">x", "<rec=1,\"\">x"},   // empty text: literal
        {">><b>x", "\\pard \\pard\\li1440 \\b x"},
        {">>* x", "\\pard \\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-270\\li1980 x"},
        {"<align=\"r\">x", "\\pard \\pard\\qr x"},
        {"<align=\"q\">x", "\\pard x"},
        {"<unknown=\"a>b\">x", "\\pard x"},
        {"><table=\"1440|auto\">\n<row> a | b </row>\n</table>\n",
         "\\trowd\\trgaph108\\trleft720\\trrh0\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3\\cellx2160\\cellx2960 "},
        {"<table=\"100|100\">\n<row> a </row>\n</table>\n", "\\intbl a\\cell \\cell \\row "},
        {"<table=\"100|100\">\n<row> a | b | c </row>\n</table>\n", "\\intbl b | c\\cell \\row "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        CRichLinkTable links;
        const QByteArray rtf = ToRtf(QString::fromUtf8(c.markup), links);
        EXPECT_TRUE(rtf.contains(c.expected)) << rtf.constData();
    }
}

TEST(KwtToRtf, Header_EmptyAndPlainValues)
{
    CRichLinkTable links;
    QByteArray rtf = ToRtf(QString(), links);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                               "{\\f1\\fnil\\fcharset2 Symbol;}}{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                               "\\red0\\green0\\blue255;}{\\stylesheet{\\fs20 \\snext0Normal;}}"))
        << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("\\pard\\plain \\fs20\\uc0 \\par}")) << rtf.constData();

    CRichLinkTable plain;
    QByteArray out;
    ASSERT_TRUE(KwtToRtf(TenPointArial(), QStringLiteral("a<b>\nc"), &plain, &out, false, false, true));
    EXPECT_TRUE(out.endsWith("\\uc0 a<b>\\'0ac\\par}")) << out.constData();
    EXPECT_FALSE(out.contains("\\pard "));
}

// Added fonts and colours are numbered in order of first use.
TEST(KwtToRtf, AddedFontsAndColours_InOrderOfUse)
{
    CRichLinkTable links;
    const QByteArray rtf = ToRtf(QStringLiteral("<font=\"Times\",\"roman\">a<font=\"Courier\">b<font=\"times\",,0>c"
                                                "<clr=\"010203\">d<hl=\"010203\">e<clr=\"040506\">f"),
                                 links);
    EXPECT_TRUE(rtf.contains("{\\f2\\froman\\fcharset0 Times;}{\\f3\\fnil\\fcharset0 Courier;}}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;\\red1\\green2\\blue3;\\red4\\green5\\blue6;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\f2 a\\f3 b\\f2 c\\cf4 d\\highlight4 e\\cf5 f")) << rtf.constData();
}

// Citations show 1, 2, 3 in text order whatever their ids; unknown ids vanish.
TEST(KwtToRtf, Citations_NumberedInTextOrder)
{
    LinkedTable table;
    const QByteArray rtf = ToRtf(QStringLiteral("a<cit=7>b<cit=5>c<cit=7>d<cit=99>"), table.links);
    EXPECT_TRUE(rtf.contains("HYPERLINK \"cit:7\"}}{\\fldrslt{\\cf3\\ulnone 1}"));
    EXPECT_TRUE(rtf.contains("HYPERLINK \"cit:5\"}}{\\fldrslt{\\cf3\\ulnone 2}"));
    EXPECT_TRUE(rtf.contains("HYPERLINK \"cit:7\"}}{\\fldrslt{\\cf3\\ulnone 3}"));
    EXPECT_FALSE(rtf.contains("cit:99"));
}

// Insert mode: ids become the mapped ids of the target table; record links
// without a mapped link are written as text only; the document ends with "}".
TEST(KwtToRtf, InsertMode_RemapsIds)
{
    LinkedTable inserted;
    inserted.links.FindLinkById(kRichCitLinks, 5)->mappedId = 12;
    const QByteArray rtf = ToRtf(QStringLiteral("x<cit=5> <rec=2,\"Someone\">"), inserted.links, true, false);
    EXPECT_TRUE(rtf.contains("cit:12"));
    EXPECT_FALSE(rtf.contains("rec:"));
    EXPECT_TRUE(rtf.contains("Someone}"));
    EXPECT_FALSE(rtf.endsWith("\\par}"));
    EXPECT_EQ(inserted.links.FindLinkById(kRichRecLinks, 2), nullptr);   // nothing added in insert mode
}

TEST(KwtToRtf, OneLinkDocuments)
{
    QByteArray out;
    CitLinkToRtf(4, 2, out);
    EXPECT_EQ(out, QByteArray("{\\rtf1{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                              "{\\super{\\field{\\*\\fldinst{HYPERLINK \"cit:4\"}}{\\fldrslt{\\cf3\\ulnone 2}}}}}"));
    RecLinkToRtf(3, QString(), true, out, 2, true, false);
    EXPECT_EQ(out, QByteArray("{\\ul0  {\\field{\\*\\fldinst{HYPERLINK \"rec:3a\"}}{\\fldrslt{\\cf3\\ulnone (missing)}}}}"));
    WebLinkToRtf(QStringLiteral("http://a"), QString(), out, false, true);
    EXPECT_TRUE(out.endsWith("{\\ul0 {\\field{\\*\\fldinst{HYPERLINK \"web:http://a\"}}{\\fldrslt{\\cf3\\ulnone http://a}}} }}"));
    // each of them reads back as one link
    CRichLinkTable links;
    RecLinkToRtf(3, QStringLiteral("Ann"), false, out, 0, false, false);
    EXPECT_EQ(BackToMarkup(out, links), QStringLiteral("<rec=3,\"Ann\",text>"));
}

} // namespace
