// Markup writers and encoders, and the RTF string operations.

#include "richtext/kwtwriters.h"
#include "richtext/richlink.h"
#include "richtext/rtfstring.h"

#include "qstringprint.h"

#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QChar kMark(u'\u0004');

TEST(KwtEncode, EscapesAndMarkedTags)
{
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {QStringLiteral("a*b"), QStringLiteral("a\\*b")},
        {QStringLiteral("<>|*\\"), QStringLiteral("\\<\\>\\|\\*\\\\")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {kMark + QStringLiteral("<dh=\"12AB34\">x<") + kMark + QStringLiteral("</dh>"),
         QStringLiteral("<dh=\"12AB34\">x\\<</dh>")},
        {kMark + QStringLiteral("<dh=\"12ab34\">x"), QStringLiteral("\\<dh=\"12ab34\"\\>x")},
        {kMark + QStringLiteral("only"), kMark + QStringLiteral("only")},   // nothing to escape: untouched
        {kMark + QStringLiteral("<b>x"), QStringLiteral("\\<b\\>x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString text = c.in;
        EXPECT_EQ(KwtEncode(text), c.out);
    }
    QString citation = kMark + QStringLiteral("<b>T") + kMark + QStringLiteral("</b> <i>");
    EXPECT_EQ(KwtEncodeCitationText(citation), QStringLiteral("<b>T</b> \\<i\\>"));
    QString scratch;
    const QString word = QStringLiteral("word");
    EXPECT_EQ(&KwtEncodeIfNeeded(word, scratch), &word);
    EXPECT_EQ(KwtEncodeIfNeeded(QStringLiteral("a|b"), scratch), QStringLiteral("a\\|b"));
    QString param = QStringLiteral("say \"hi\" > \\");
    EXPECT_EQ(KwtParamEncode(param), QStringLiteral("say \\\"hi\\\" \\> \\\\"));
}

TEST(KwtHighlight, MarkUnmarkAndWrap)
{
    QString red = QStringLiteral("red");
    KwtMarkHighlight(red, Rgb(255, 0, 0));
    EXPECT_EQ(red, kMark + QStringLiteral("<dh=\"FF0000\">red") + kMark + QStringLiteral("</dh>"));
    QString encoded = red;
    EXPECT_EQ(KwtEncode(encoded), QStringLiteral("<dh=\"FF0000\">red</dh>"));
    QString longer = QStringLiteral("a longer text to mark");
    QString marked = longer;
    KwtMarkHighlight(marked, Rgb(1, 2, 3));
    KwtUnmarkHighlight(marked);
    EXPECT_EQ(marked, longer);
    // An unmarked text is left alone instead of losing 20 characters.
    QString unmarked = QStringLiteral("twenty or more characters here");
    KwtUnmarkHighlight(unmarked);
    EXPECT_EQ(unmarked, QStringLiteral("twenty or more characters here"));
    QString empty;
    KwtMarkHighlight(empty, 0);
    EXPECT_TRUE(empty.isEmpty());

    QString para = QStringLiteral("* item");
    KwtWrapDefaultHighlight(para, Rgb(0x12, 0xAB, 0x34));
    EXPECT_EQ(para, QStringLiteral("<dh=\"12AB34\">\n* item</dh>"));
    QString text = QStringLiteral("text");
    KwtWrapDefaultHighlight(text, Rgb(0x12, 0xAB, 0x34));
    EXPECT_EQ(text, QStringLiteral("<dh=\"12AB34\">text</dh>"));
    QString out;
    AppendKwtDefaultHighlight(out, Rgb(0, 0, 255));
    AppendKwtDefaultHighlightEnd(out);
    EXPECT_EQ(out, QStringLiteral("<dh=\"0000FF\"></dh>"));
    EXPECT_TRUE(IsKwtDefaultHighlightTag(u"<dh=\"ABCDEF\">x"));
    EXPECT_FALSE(IsKwtDefaultHighlightTag(u"<dh=\"ABCDEf\">"));
    EXPECT_FALSE(IsKwtDefaultHighlightTag(u"<dh=\"ABCDE\">"));
    for (const char *command : {"<table>", "<body-indent=1>", "<tocline>", ">x", "<align=\"c\">x", "<indent=1,0>x", "* x"})
        EXPECT_TRUE(KwtStartsWithParagraphCommand(QString::fromLatin1(command))) << command;
    EXPECT_FALSE(KwtStartsWithParagraphCommand(QStringLiteral("<b>x")));
}

TEST(KwtWriters, TagsAndCommands)
{
    std::unique_ptr<CRecordNode> record(new CRecordNode);
    CRichLinkTable links;
    QString tag;
    EXPECT_EQ(FormatRecLinkTag(record.get(), tag, links), QStringLiteral("<rec=1,\"(Unnamed record)\",auto>"));
    EXPECT_EQ(FormatRecLinkTag(record.get(), tag, links, QStringLiteral("A\"B")), QStringLiteral("<rec=1,\"A\\\"B\",text>"));
    EXPECT_EQ(links.FindLinkFor(kRichRecLinks, record.get())->linkId, 1);
    EXPECT_TRUE(links.IsMarkup());

    QString markup;
    AppendKwtTableCommand(markup, 3, QStringLiteral("secdata"), false, true, false, 1, false);
    EXPECT_EQ(markup, QStringLiteral(">" "<table=\"||\",\"secdata\",\"noborder\">"));
    markup = QStringLiteral("x");
    AppendKwtTableCommand(markup, 2, QString(), true, false, true, 0, true);
    EXPECT_EQ(markup, QStringLiteral("x\n<table=\"|auto\",\"\",\"configcolindents responsive\">"));

    markup = QStringLiteral("abc");
    AppendKwtBodyIndent(markup, 2);
    EXPECT_EQ(markup, QStringLiteral("abc\n<body-indent=2>"));
    markup.clear();
    AppendKwtBodyIndent(markup, 1);
    EXPECT_EQ(markup, QStringLiteral("<body-indent=1>\n"));

    markup = QStringLiteral("a");
    QString text = QStringLiteral("b<c");
    AppendKwtText(markup, text, true);
    EXPECT_EQ(markup, QStringLiteral("a b\\<c"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(RtfString, GroupsColoursAndControls)
{
    EXPECT_EQ(RtfFindGroupEnd("{a{b}c}d", 0), 7);
    EXPECT_EQ(RtfFindGroupEnd("{a{b}", 0), -1);
    QByteArray rtf = "x{a{b}c}y";
    QByteArray group;
    RtfCutGroup(rtf, 1, group);
    EXPECT_EQ(group, QByteArray("{a{b}c}"));
    EXPECT_EQ(rtf, QByteArray("xy"));
    rtf = "x{open";
    RtfRemoveGroup(rtf, 1);
    EXPECT_EQ(rtf, QByteArray("x{open"));
    RtfInsertAt(rtf, "AB", 1);
    EXPECT_EQ(rtf, QByteArray("xAB{open"));
    rtf = "a\\ulwave0 b\\ulwave c";
    RtfRemoveControlWord(rtf, "\\ulwave0");
    EXPECT_EQ(rtf, QByteArray("ab\\ulwave c"));
    RtfRemoveControlWord(rtf, "\\ulwave");
    EXPECT_EQ(rtf, QByteArray("abc"));
    RtfRemoveControlWord(rtf, "\\ulwave");
    EXPECT_EQ(rtf, QByteArray("abc"));

    EXPECT_EQ(RtfSkipControls("{\\b\\fs-20 x}", 0), 10);
    EXPECT_EQ(RtfSkipControls("\\b \\'e9", 0), 3);
    EXPECT_EQ(RtfSkipControls("\\u8364?", 0), 0);
    EXPECT_EQ(RtfSkipControls("{\\b}", 0), -1);

    const QByteArray table = "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}";
    EXPECT_EQ(RtfFindColour(table, 0), 1);
    EXPECT_EQ(RtfFindColour(table, 1), 2);
    EXPECT_EQ(RtfFindColour(table, 2), -1);
    QByteArray small = "{\\colortbl ;}";
    EXPECT_EQ(RtfFindColour(small, 1), -1);
    EXPECT_EQ(RtfAddColour(small, 1), 1);
    EXPECT_EQ(small, QByteArray("{\\colortbl ;\\red255\\green0\\blue0;}"));
    EXPECT_EQ(RtfAddColour(small, 5), -1);

    QString text = QStringLiteral("a\\<b a\\\\b end\\");
    EXPECT_TRUE(KwtUnescape(text));
    EXPECT_EQ(text, QStringLiteral("a<b a\\b end"));
}

} // namespace
