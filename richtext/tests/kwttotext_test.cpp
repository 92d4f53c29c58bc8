// Markup to plain text and search in the plain rendering with the match
// mapped back to markup offsets.

#include "richtext/kwttotext.h"
#include "richtext/richtext.h"

#include "qstringprint.h"

#include "model/tree/recordnode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Plain(const QString &markup, const CRichLinkTable *links = nullptr)
{
    CRichText value(markup, true);
    if (links) {
        value.links = *links;
        value.links.SetMarkup(true);
    }
    return value.GetPlainText();
}

TEST(KwtToText, PlainRendering)
{
    struct Case { const char *markup; const char *plain; };
    const Case cases[] = {
        {"<b>Hello</b> world", "Hello world"},
        {"<font=\"A>B\">x</font><fs=\"+1\">y</fs><clr=\"FF0000\">z</clr><hl=\"FF0000\">w</hl>", "xyzw"},
        {"a<cit=3>b", "ab"},
        {"* item", "  \u2022 item"},
        {">>* item", "  \u2022 item"},
        {"<align=\"c\">>x", ">x"},
        {"a\\<b\\\\", "a<b\\"},
        {"one\ntwo", "one\ntwo"},
        {"x\n<table=\"1|2\">\n<row> a | b </row>\n</table>\ny", "x\n\na \u2022 b\ny"},
        {"<table>\n<row> a\nb | c </row>\n</table>\n", "\na  b \u2022 c\n"},
        {"<rec=4,\"Ann\",text> <rec=5,\"Bob\"> <web=\"http://x\"> <web=\"http://y\",\"Y\">", "Ann Bob http://x Y"},
        {"<rec=0,\"A\">x", "x"},   // not a positive id: consumed, nothing shown
        {"<rec=1>x", ">x"},         // no text parameter: six characters skipped
        {"[[private]] kept", "[[private]] kept"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Plain(QString::fromUtf8(c.markup)), QString::fromUtf8(c.plain));
    }
}

TEST(KwtToText, RecordLinks_NameFromRecord)
{
    std::unique_ptr<CRecordNode> record(new CRecordNode);
    CRichLinkTable links;
    links.AddRecLink(1, record.get(), 3159);
    EXPECT_EQ(Plain(QStringLiteral("<rec=1,\"Old\"> <rec=1,\"Given\",text>"), &links),
              QStringLiteral("(unnamed record) Given"));
}

TEST(KwtToText, FixedBuffer_StopsWhenFull)
{
    CKwtToText scanner;
    CRichLinkTable links;
    scanner.SetLinks(&links);
    scanner.SetFixedCapacity(10);
    ASSERT_TRUE(scanner.Convert(QStringLiteral("<b>0123456789abc</b>"), nullptr));
    EXPECT_EQ(scanner.Output(), QStringLiteral("012345678"));
    EXPECT_TRUE(scanner.stop);
    CKwtToText none;
    EXPECT_FALSE(none.Convert(QStringLiteral("x"), nullptr));
}

struct Match
{
    bool found;
    int start, end, plain;
};

Match Find(const QString &markup, const QString &pattern, bool matchCase, bool wholeWord, int from = 0)
{
    CKwtToText scanner;
    CRichLinkTable links;
    scanner.SetLinks(&links);
    scanner.SetSearch(pattern, matchCase, wholeWord);
    scanner.searchFrom = from;
    scanner.Convert(markup, nullptr);
    return {scanner.found, scanner.matchStart, scanner.matchEnd, scanner.matchPlainStart};
}

// A mismatch falls back to the longest partial match: "ab" is found in "aab".
TEST(KwtToText, Search_FindsMatchesAndMapsThemToMarkup)
{
    struct Case { const char *markup; const char *pattern; bool matchCase; bool wholeWord; int from; Match expected; };
    const Case cases[] = {
        {"xaby", "AB", false, false, 0, {true, 1, 3, 1}},
        {"xaby", "AB", false, true, 0, {false, 0, 0, 0}},
        {"x ab.", "ab", false, true, 0, {true, 2, 4, 2}},
        {"x ab", "ab", false, true, 0, {true, 2, 4, 2}},   // pending at the end of the text
        {"a<b>b</b>", "ab", true, false, 0, {true, 0, 5, 0}},
        {"aab", "ab", true, false, 0, {true, 1, 3, 1}},
        {"aaab", "aab", true, false, 0, {true, 1, 4, 1}},
        {"abababc", "ababc", true, false, 0, {true, 2, 7, 2}},
        {"xAb", "ab", true, false, 0, {false, 0, 0, 0}},
        {"abx ab", "ab", true, true, 0, {true, 4, 6, 4}},
        {"ab ab", "ab", true, false, 1, {true, 3, 5, 3}},
        {"a\nb ab", "ab", true, false, 0, {true, 4, 6, 4}},   // a line break is not matched across
        {"* ab", "ab", true, false, 0, {true, 2, 4, 4}},      // the bullet counts in the plain position
        {"a\\*b", "a*b", true, false, 0, {true, 0, 4, 0}},
        {"caf\u00e9", "CAF\u00c9", false, false, 0, {true, 0, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.markup) + " / " + c.pattern);
        const Match m = Find(QString::fromUtf8(c.markup), QString::fromUtf8(c.pattern), c.matchCase, c.wholeWord, c.from);
        EXPECT_EQ(m.found, c.expected.found);
        if (c.expected.found) {
            EXPECT_EQ(m.start, c.expected.start);
            EXPECT_EQ(m.end, c.expected.end);
            EXPECT_EQ(m.plain, c.expected.plain);
        }
    }
}

TEST(KwtToText, ExtractTags_KeepsFormattingOfTheRange)
{
    struct Case { const char *markup; int start, end; const char *tags; };
    const Case cases[] = {
        {"a<b>b</b>", 0, 5, "<b>"},
        {"a<b>b</b>c", 0, 9, "<b></b>"},
        {"x\\<y<clr=\"FF\\\"00\">", 0, 18, "<clr=\"FF\\\"00\">"},
        {"a<font=\"X\">", 0, 6, "<font"},
        {"abc", 1, 1, ""},
        {"abc", 0, 9, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        QString out = QStringLiteral("old");
        ExtractKwtTags(QString::fromUtf8(c.markup), c.start, c.end, out);
        EXPECT_EQ(out, QString::fromUtf8(c.tags));
    }
    QString text = QStringLiteral("a<b");
    KwtEncodeString(text);
    EXPECT_EQ(text, QStringLiteral("a\\<b"));
}

} // namespace
