// The markup parser: the document it builds for well-formed markup, the error
// text for broken markup (which still gives a document), and citations with
// and without a report.

#include "richtext/kwtparser.h"
#include "richtext/richtext.h"

#include "docdump.h"
#include "qstringprint.h"

#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Parsed
{
    QString doc;
    QString errors;
};

Parsed Parse(const QString &markup, CKwtParseContext *context = nullptr, const CRichLinkTable *links = nullptr)
{
    CRichText value(markup, true);
    if (links) {
        value.links = *links;
        value.links.SetMarkup(true);
    }
    CKwtParser parser(value);
    EXPECT_TRUE(parser.Parse(context));
    return {DumpItems(parser.FirstItem()), parser.ErrorText()};
}

TEST(KwtParser, WellFormedMarkup_Documents)
{
    struct Case { const char *markup; const char *doc; };
    const Case cases[] = {
        {"", ""},
        {"Hello", "P<0,0,0,0>[\"Hello\"]"},
        {"a\n\nb", "P<0,0,0,0>[\"a\"] P<0,0,0,0>[] P<0,0,0,0>[\"b\"]"},
        {"a\r\nb\n\rc\rd", "P<0,0,0,0>[\"a\"] P<0,0,0,0>[\"b\"] P<0,0,0,0>[\"c\"] P<0,0,0,0>[\"d\"]"},
        {"<b>x</b><i>y</i><u>z</u><s>w</s>", "P<0,0,0,0>[B1 \"x\" B0 I1 \"y\" I0 U1 \"z\" U0 S1 \"w\" S0]"},
        {">>* word", "P<2,0,1,0>[\"word\"]"},
        {"<align=c>>x", "P<0,2,0,0>[\">x\"]"},
        {"<align=\"r\">x", "P<0,1,0,0>[\"x\"]"},
        {"<indent=1,-1>x", "P<1,0,0,-1>[\"x\"]"},
        {"<indent=\"1\",-1>x", "P<0,0,0,-1>[\"x\"]"},
        {"<bullet>a\nb</bullet>", "P<0,0,2,0>[\"a\"] P<0,0,0,0>[\"b\" STOP]"},
        {"a\\<b \\\\ \\*", "P<0,0,0,0>[\"a<b \\ *\"]"},
        {"<B>word</B>", "P<0,0,0,0>[\"word\"]"},
        {"<fs=\"+1.5\">a</fs><fs=\"-2\">b<fs=\"0\">c</fs>", "P<0,0,0,0>[Z3 \"a\" Z0 Z-4 \"b\" Z0 \"c\" Z0]"},
        {"<font=\"Times\",\"roman\",0>a</font><font=\"X\",,2>b<font=\"Y\">c</font>",
         "P<0,0,0,0>[F(Times,1,0) \"a\" F(,0,0) F(X,0,2) \"b\" F(Y,0,-1) \"c\" F(,0,0)]"},
        {"<clr=\"FF0000\">r</clr><hl=\"00FF00\">h</hl>", "P<0,0,0,0>[CFF0000 \"r\" C- H00FF00 \"h\" H-]"},
        {"<style=\"hdg1\">a</style><style=nosuch>b</style>", "P<0,0,0,0>[Y0 \"a\" Y-1 Y3 \"b\" Y-1]"},
        {"a\tb\\\tc", "P<0,0,0,0>[\"a\" TAB \"b\" TAB \"c\"]"},
        {"<index=\"Smith, John\"><index=\"\">x", "P<0,0,0,0>[X(Smith, John) \"x\"]"},
        {"<web=\"http://a\"> <web=\"http://b\",\"B site\"> <anchor=\"n1\">",
         "P<0,0,0,0>[W(http://a,http://a) \" \" W(http://b,B site) \" \" A(n1,n1)]"},
        {"<rec=4,\"Ann\",text><rec=5,\"Bob\">", "P<0,0,0,0>[R(Ann,0) R(Bob,1)]"},
        {"<tocline>Chapter<dotfill>3\n<dotfill>x", "L<0,0,0,0>[\"Chapter\" DOT \"3\"] P<0,0,0,0>[\"x\"]"},
        {"<body-indent=2>\ntext", "BI2 P<0,0,0,0>[\"text\"]"},
        {"a</row>b", "P<0,0,0,0>[\"a\"] P<0,0,0,0>[\"b\"]"},
        {"<table=\"1440|2.5em|25%|auto|3tab|\",\"autostyle\",\"noborder\">\n<row> a | b | c | d | e | f </row>\n</table>\nafter",
         "TABLE<0,0,6,1:1440/2:2500/4:25000/5:0/3:3/0:0>{P<0,0,0,0>[\"a\"];P<0,0,0,0>[\"b\"];P<0,0,0,0>[\"c\"];"
         "P<0,0,0,0>[\"d\"];P<0,0,0,0>[\"e\"];P<0,0,0,0>[\"f\"]} P<0,0,0,0>[\"after\"]"},
        {"<table>\n<row>a <|>b</row>\n</table>\n", "TABLE<0,0,3,>{P<0,0,0,0>[\"a\"]+1;P<0,0,0,0>[\"b\"]}"},
        {"<table>\n<row> x\ny | <b>z</b> </row> ignored <row> 1 | 2 </row></table>",
         "TABLE<0,0,2,>{P<0,0,0,0>[\"x\"] P<0,0,0,0>[\"y\"];P<0,0,0,0>[B1 \"z\" B0]|P<0,0,0,0>[\"1\"];P<0,0,0,0>[\"2\"]}"},
        {">><align=\"c\"><table=\"1|2\">\n<row> a | <table=\"5\">\n<row> in </row>\n</table>\nb </row>\n</table>\n",
         "TABLE<2,2,2,1:1/1:2>{P<0,0,0,0>[\"a\"];TABLE<0,0,1,1:5>{P<0,0,0,0>[\"in\"]} P<0,0,0,0>[\"b\"]}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        const Parsed p = Parse(QString::fromUtf8(c.markup));
        EXPECT_EQ(p.doc, QString::fromUtf8(c.doc));
        EXPECT_EQ(p.errors, QString());
    }
}

// Broken markup never stops the parse: a document plus the error text.
TEST(KwtParser, BrokenMarkup_DocumentAndErrors)
{
    struct Case { const char *markup; const char *doc; const char *errors; };
    const Case cases[] = {
        {"<b>x", "P<0,0,0,0>[B1 \"x\"]", "Missing terminator for kwt style: bold (</b>)"},
        {"<b><u><i><s><font=\"F\"><fs=\"+1\"><clr=\"000000\"><hl=\"000000\"><style=\"hdg1\"><dh=\"000000\">x", nullptr,
         "Missing terminator for kwt style: bold (</b>)\r\nMissing terminator for kwt style: underline (</u>)\r\n"
         "Missing terminator for kwt style: italics (</i>)\r\nMissing terminator for kwt style: strikeout (</s>)\r\n"
         "Missing terminator for kwt style: font (</font>)\r\nMissing terminator for kwt style: fontsize (</fs>)\r\n"
         "Missing terminator for kwt style: text colour (</clr>)\r\nMissing terminator for kwt style: highlight colour (</hl>)\r\n"
         "Missing terminator for kwt style: style (</style>)\r\n"
         "Missing terminator for kwt style: default highlight colour (</dh>)"},
        {"<clr=\"red\">x", "P<0,0,0,0>[\"x\"]", "Missing terminator for kwt style: text colour (</clr>)"},
        {"<fs=\"2\">x</fs>", "P<0,0,0,0>[\"x\" Z0]", ""},
        {"<rec=0,\"A\">x<rec=-1,\"B\">y<rec=3,\"\">z", "P<0,0,0,0>[\"x\" \"y\" \"z\"]", ""},
        {"<unknown tag>x<b", "P<0,0,0,0>[\"x\"]", ""},
        {"<font=\"unterminated>x\ny", "P<0,0,0,0>[\"x\"] P<0,0,0,0>[\"y\"]",
         "Missing terminator for kwt style: font (</font>)"},
        {"<table=1440>\n<row> a </row>\n", "P<0,0,0,0>[] P<0,0,0,0>[\" a \"] P<0,0,0,0>[]", "invalid table parameter"},
        {"<table=\"|\">\n<row> a | b | c </row>\n</table>\n", "TABLE<0,0,2,0:0/0:0>{P<0,0,0,0>[\"a\"];P<0,0,0,0>[\"b\"];P<0,0,0,0>[\"c\"]}",
         "table column count is inconsistent between rows and/or table command parameters"},
        {"<table>\n<row> a | b </row>\n<row> a | b | c </row>\n</table>\n", nullptr,
         "table column count is inconsistent between rows and/or table command parameters"},
        {"<table=\"1|2\",\"nosuch\",\"wobbly\">\n<row> a | b </row>\n</table>\n", nullptr,
         "invalid style parameter(s) in table command: nosuch"},
        {"<table=\"1|2\",\"hdg1\",\"noborder wobbly\">\n<row> a | b </row>\n</table>\n", nullptr,
         "invalid flag parameter(s) in table command: noborder wobbly"},
        {"<table=\"1|x\">\n<row> a | b </row>\n</table>\n", "TABLE<0,0,2,>{P<0,0,0,0>[\"a\"];P<0,0,0,0>[\"b\"]}", ""},
        {"<table>\n<row no end", "TABLE<0,0,0,>{} P<0,0,0,0>[]", ""},
        {"<table>", "TABLE<0,0,0,>{}", ""},
        {"</dh></hl>x", "P<0,0,0,0>[H- \"x\"]", ""},
        {"<body-indent=\"x>y", "P<0,0,0,0>[\"y\"]", ""},
        {"\\", "P<0,0,0,0>[]", ""},
        {"<rec=1,\"a", "P<0,0,0,0>[]", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        const Parsed p = Parse(QString::fromUtf8(c.markup));
        if (c.doc)
            EXPECT_EQ(p.doc, QString::fromUtf8(c.doc));
        else
            EXPECT_FALSE(p.doc.isEmpty());
        EXPECT_EQ(p.errors, QString::fromUtf8(c.errors));
        CRichText value(QString::fromUtf8(c.markup), true);
        QString errors;
        EXPECT_EQ(KwtCheckSyntax(value, errors), QString::fromUtf8(c.errors).isEmpty());
        EXPECT_EQ(errors, p.errors);
    }
}

TEST(KwtParser, DefaultHighlight_NestsThreeLevels)
{
    const Parsed p = Parse(QStringLiteral("<dh=\"000001\"><dh=\"000002\"><dh=\"000003\"><dh=\"000004\"><dh=\"000005\">x"
                                          "</dh>a</dh>b</dh>c</dh>d</dh>e</dh><b>f</b>"));
    EXPECT_EQ(p.doc, QStringLiteral("P<0,0,0,0>[H000001 H000002 H000003 H000004 H000005 \"x\" \"a\" H000003 \"b\" "
                                    "H000002 \"c\" H000001 \"d\" H- \"e\" B1 \"f\" B0]"));
    EXPECT_EQ(p.errors, QString());
}

TEST(KwtParser, PlainValue_OneParagraphSplitAtTabs)
{
    CRichText plain(QStringLiteral("a<b>\tc\nd"));
    CKwtParser parser(plain);
    parser.Parse();
    EXPECT_EQ(DumpItems(parser.FirstItem()), QStringLiteral("P<0,0,0,0>[\"a<b>\" TAB \"c\nd\"]"));
    CRichText empty;
    CKwtParser second(empty);
    second.Parse();
    EXPECT_EQ(DumpItems(second.FirstItem()), QStringLiteral("P<0,0,0,0>[]"));
    QString errors = QStringLiteral("old");
    EXPECT_TRUE(KwtCheckSyntax(CRichText(QStringLiteral("<b>")), errors));
    EXPECT_TRUE(errors.isEmpty());
}

class RecordingReport : public CKwtParseContext
{
public:
    bool CollectsCitations() const override { return true; }
    int RegisterCitation(CDataNode *citation) override
    {
        seen.push_back(citation);
        return int(seen.size()) * 10;
    }
    std::vector<CDataNode *> seen;
};

// Adjacent citation tags form one reference group; without a report they vanish.
TEST(KwtParser, Citations_GroupedWithReport_SkippedWithout)
{
    std::unique_ptr<CRecordNode> source(new CRecordNode);
    std::unique_ptr<CDataNode> citeA(new CDataNode), citeB(new CDataNode);
    CRichLinkTable links;
    links.AddCitLink(1, source.get(), citeA.get());
    links.AddCitLink(2, source.get(), citeB.get());
    links.AddCitLink(3, source.get(), nullptr);   // no citation field: no number
    const QString markup = QStringLiteral("x<cit=2><cit=1> word<cit=3><cit=9>.<cit=1>");
    RecordingReport report;
    EXPECT_EQ(Parse(markup, &report, &links).doc, QStringLiteral("P<0,0,0,0>[\"x\" K(10,20) \" word\" \".\" K(30)]"));
    EXPECT_EQ(report.seen, (std::vector<CDataNode *>{citeB.get(), citeA.get(), citeA.get()}));
    EXPECT_EQ(Parse(markup, nullptr, &links).doc, QStringLiteral("P<0,0,0,0>[\"x\" \" word\" \".\"]"));
}

// Auto record links show the record's own name; a missing link keeps the tag's text.
TEST(KwtParser, RecordLinks_AutoTextFromRecord)
{
    std::unique_ptr<CRecordNode> record(new CRecordNode);
    CRichLinkTable links;
    links.AddRecLink(1, record.get(), 3159);
    const Parsed p = Parse(QStringLiteral("<rec=1,\"Old name\"><rec=1,\"Given\",TEXT><rec=2,\"Missing\">"), nullptr, &links);
    EXPECT_EQ(p.doc, QStringLiteral("P<0,0,0,0>[R((unnamed record),1) R(Given,0) R(Missing,1)]"));
}

// Hostile markup: deep table nesting and long texts finish without exhausting the stack.
TEST(KwtParser, DeepNestingAndLongInput_Finish)
{
    QString nested;
    for (int i = 0; i < 2000; ++i)
        nested += QStringLiteral("<table>\n<row> ");
    const Parsed p = Parse(nested + QStringLiteral("x"));
    EXPECT_FALSE(p.doc.isEmpty());
    QString many;
    for (int i = 0; i < 50000; ++i)
        many += QStringLiteral("<b>a</b>\n");
    EXPECT_FALSE(Parse(many).doc.isEmpty());
}

} // namespace
