// The value operations (appends with new link ids, citations before trailing
// blanks, record codes both ways, private passages, flattening, table and tag
// stripping, .kwt files) and the clipboard document, on a small real tree.

#include "richtext/richtext.h"

#include "qstringprint.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tests/schema_testutil.h"
#include "testing/quietsink.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RichOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::GlobalSchema().IsLoaded());
        ASSERT_TRUE(InitDataModel(&m_sink));
        GedcomReadOptions options;
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray("0 HEAD\n1 CHAR UTF-8\n"
                                   "0 @I1@ INDI\n1 NAME Ada /Moss/\n0 @I2@ INDI\n1 NAME Ben /Moss/\n"
                                   "0 @I7@ INDI\n1 NAME Cleo /Fern/\n"
                                   "0 @S4@ SOUR\n1 TITL Mill ledger\n"
                                   "0 @I9@ INDI\n1 NAME Dan /Fern/\n1 SOUR @S4@\n2 PAGE 12\n0 TRLR\n"),
                        QStringLiteral("ops.ged"), options, &result);
    }
    void TearDown() override { FreeDataModel(); }
    static CRecordNode *Ind(int id) { return FindRecordByIdCode(QStringLiteral("I%1").arg(id)); }
    static int LinkType() { return LinkFieldTypeForRecordType(Ind(1)->GetTypeId()); }
    static CRecordNode *LinkedRecord(const CRichText &v, int id)
    {
        const CRichLink *l = v.links.FindLinkById(kRichRecLinks, id);
        return l ? l->target : nullptr;
    }
    static int RecLinkCount(const CRichText &v)
    {
        int n = 0;
        for (const CRichLink *l = v.links.RecLinks(); l; l = l->next)
            ++n;
        return n;
    }

    LindorelTest::QuietSink m_sink;
};

// I1 (id 1) and I2 (id 2) appended to a value that links I2 as 5 and I7 as 1:
// I2 keeps 5, I1 gets a new id, one link per record.
TEST_F(RichOpsTest, AddRichText_LinkIdsComeFromTheTarget)
{
    CRichText target(QStringLiteral("<rec=5,\"Ben\",text> and <rec=1,\"Cleo\",text>. "), true);
    target.links.AddRecLink(5, Ind(2), LinkType());
    target.links.AddRecLink(1, Ind(7), LinkType());
    CRichText other(QStringLiteral("<rec=1,\"Ada\",text> met <rec=2,\"Ben\",text>"), true);
    other.links.AddRecLink(1, Ind(1), LinkType());
    other.links.AddRecLink(2, Ind(2), LinkType());

    target.AddRichText(other);
    const QString tail = target.text.mid(target.text.indexOf(QStringLiteral(". ")) + 2);
    EXPECT_TRUE(tail.endsWith(QStringLiteral("<rec=5,\"Ben\",text>"))) << tail.toStdString();
    EXPECT_EQ(RecLinkCount(target), 3);
    EXPECT_EQ(LinkedRecord(target, 5), Ind(2));
    EXPECT_EQ(LinkedRecord(target, 1), Ind(7));
    // I1's new id is neither 1 nor 5 and names I1.
    const CRichRecLink *ada = static_cast<CRichRecLink *>(target.links.FindLinkFor(kRichRecLinks, Ind(1)));
    ASSERT_NE(ada, nullptr);
    EXPECT_NE(ada->linkId, 1);
    EXPECT_NE(ada->linkId, 5);
    EXPECT_TRUE(tail.startsWith(QStringLiteral("<rec=%1,\"Ada\",text>").arg(ada->linkId))) << tail.toStdString();
}

// Plain and markup appends, in every pairing.
TEST_F(RichOpsTest, AddText_PlainAndMarkup)
{
    struct Case
    {
        const char *start;
        bool startMarkup;
        const char *more;
        bool moreMarkup;
        const char *result;
        bool resultMarkup;
    };
    const Case cases[] = {
        {"a<b", false, " c*d", false, "a<b c*d", false},
        {"<b>x</b>", true, " 1<2|3\\", false, "<b>x</b> 1\\<2\\|3\\\\", true},
        {"1<2", false, "<i>y</i>", true, "1\\<2<i>y</i>", true},
        {"same", false, "", true, "same", false},
    };
    for (const Case &c : cases) {
        CRichText v(QString::fromUtf8(c.start), c.startMarkup);
        v.AddText(QString::fromUtf8(c.more), c.moreMarkup);
        EXPECT_EQ(v.text, QString::fromUtf8(c.result)) << c.start << " + " << c.more;
        EXPECT_EQ(v.IsMarkup(), c.resultMarkup) << c.start;
    }
    // A plain value appended to markup, and markup to a plain value.
    CRichText markup(QStringLiteral("<b>m</b>"), true);
    markup.AddRichText(CRichText(QStringLiteral("p<q")));
    EXPECT_EQ(markup.text, QStringLiteral("<b>m</b>p\\<q"));
    CRichText plain(QStringLiteral("p<q"));
    plain.AddRichText(CRichText(QStringLiteral("<b>m</b>"), true));
    EXPECT_TRUE(plain.IsMarkup());
    EXPECT_EQ(plain.text, QStringLiteral("p\\<q<b>m</b>"));
}

// The citation goes before the trailing blank and line feed; the same
// citation tag appended twice makes two links.
TEST_F(RichOpsTest, AddCitation_BeforeTrailingBlanks)
{
    CDataNode *citation = Ind(9)->FindChild(kRichCitationType);
    ASSERT_NE(citation, nullptr);
    CRichText v(QStringLiteral("abc \n"));
    ASSERT_TRUE(v.AddCitation(citation));
    const CRichLink *link = v.links.CitLinks();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(v.text, QStringLiteral("abc<cit=%1> \n").arg(link->linkId));
    EXPECT_TRUE(v.IsMarkup());
    EXPECT_FALSE(v.AddCitation(nullptr));

    CRichText target(QString(), true);
    target.AddRichText(v);
    target.AddRichText(v);
    int cits = 0;
    for (const CRichLink *l = target.links.CitLinks(); l; l = l->next)
        ++cits;
    EXPECT_EQ(cits, 2);
}

// Record codes out and back: the same text with the same records; a link
// whose record is gone leaves its text.
TEST_F(RichOpsTest, RecordCodeRoundTrip)
{
    CRichText v(QStringLiteral("<b>To</b> <rec=3,\"Old\",text> and <rec=4,\"Ben\",text>, <rec=8,\"Gone\",text>."), true);
    v.links.AddRecLink(3, Ind(1), LinkType());
    v.links.AddRecLink(4, Ind(2), LinkType());
    v.links.AddRecLink(8, nullptr, LinkType());
    QString coded;
    KwtToRecordCodeMarkup(v, coded);
    EXPECT_EQ(coded, QStringLiteral("<b>To</b> <rec=\"I1\",\"Old\",text> and <rec=\"I2\",\"Ben\",text>, Gone."));

    CRichText back;
    back.SetMarkupWithLinks(coded);
    EXPECT_TRUE(back.IsMarkup());
    EXPECT_EQ(RecLinkCount(back), 2);
    const CRichLink *one = back.links.FindLinkFor(kRichRecLinks, Ind(1));
    const CRichLink *two = back.links.FindLinkFor(kRichRecLinks, Ind(2));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(back.text, QStringLiteral("<b>To</b> <rec=%1,\"Old\",text> and <rec=%2,\"Ben\",text>, Gone.")
                             .arg(one->linkId)
                             .arg(two->linkId));
    // A plain value is encoded.
    KwtToRecordCodeMarkup(CRichText(QStringLiteral("a<b")), coded);
    EXPECT_EQ(coded, QStringLiteral("a\\<b"));
}

// Private passages: dropped with the blank after them, unwrapped, or kept.
TEST_F(RichOpsTest, PrivatePassages)
{
    const CRichText v(QStringLiteral("a [[x]] b"), true);
    EXPECT_EQ(v.GetPlainText(false, false), QStringLiteral("a b"));
    EXPECT_EQ(v.GetPlainText(true, true), QStringLiteral("a x b"));
    EXPECT_EQ(v.GetPlainText(true, false), QStringLiteral("a [[x]] b"));
    CRichText dropped(QString(), true);
    dropped.AddRichTextWithOptions(v, false, false, true, true);
    EXPECT_EQ(dropped.text, QStringLiteral("a b"));
    CRichText unwrapped(QString(), true);
    unwrapped.AddRichTextWithOptions(v, true, true, true, true);
    // The rewriter drops the blanks after an unwrapped passage too.
    EXPECT_EQ(unwrapped.text, QStringLiteral("a xb"));
}

// Flatten, tag stripping, table tags, syntax check and .kwt files.
TEST_F(RichOpsTest, FlattenStripAndFiles)
{
    CRichText v(QStringLiteral("<b>Bold</b> <rec=1,\"Ada\",text> \\<3"), true);
    v.links.AddRecLink(1, Ind(1), LinkType());
    v.Flatten(true);
    EXPECT_TRUE(v.IsMarkup());
    EXPECT_TRUE(v.links.IsEmpty());
    EXPECT_EQ(v.text, QStringLiteral("Bold Ada \\<3"));

    QString tags = QStringLiteral("<font=\"a>b\",9>x\\<y</font>");
    StripKwtTags(tags);
    EXPECT_EQ(tags, QStringLiteral("x<y"));
    QString table = QStringLiteral("<TABLE=2,100|200><row>a|<b>b</b></row></table>\\<row>");
    StripKwtTableTags(table);
    EXPECT_EQ(table, QStringLiteral("a|<b>b</b>\\<row>"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.kwt"));
    CRichText saved(QStringLiteral("Zoë <i>x</i>\nend"), true);
    ASSERT_TRUE(saved.SaveKwtFile(path));
    CRichText loaded;
    EXPECT_TRUE(loaded.LoadKwtFile(path));
    EXPECT_TRUE(loaded.IsMarkup());
    EXPECT_EQ(loaded.text, saved.text);
    EXPECT_TRUE(loaded.LoadKwtFile(dir.filePath(QStringLiteral("missing.kwt"))));
    EXPECT_TRUE(loaded.text.isEmpty());
    EXPECT_TRUE(loaded.IsMarkup());
}

// The clipboard document: members in order, links only for this process and
// project session, a record link without record written as null.
TEST_F(RichOpsTest, ClipboardDocument_SameSessionOnly)
{
    CRichText v(QStringLiteral("See <rec=2,\"Ben\",text>\"<cit=1>"), true);
    v.links.AddRecLink(2, Ind(2), LinkType());
    v.links.AddRecLink(6, nullptr, LinkType());
    v.links.AddCitLink(1, FindRecordByIdCode(QStringLiteral("S4")), nullptr);
    QString json;
    v.WriteClipboardJson(json);
    const QString head = QStringLiteral("{\"process\":%1,\"project-session\":%2,\"text\":")
                             .arg(QCoreApplication::applicationPid())
                             .arg(GetProjectSessionId());
    EXPECT_TRUE(json.startsWith(head)) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("{\"record\":null,\"linkid\":6}"))) << json.toStdString();

    CRichText same;
    same.ReadClipboardJson(json);
    EXPECT_EQ(same.text, v.text);
    EXPECT_EQ(RecLinkCount(same), 1);
    EXPECT_EQ(LinkedRecord(same, 2), Ind(2));
    ASSERT_NE(same.links.CitLinks(), nullptr);

    struct Foreign
    {
        const char *what;
        QString from;
        QString to;
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString session = QString::number(GetProjectSessionId());
    const Foreign cases[] = {
        {"another process", QStringLiteral("\"process\":") + pid, QStringLiteral("\"process\":1")},
        {"another session", QStringLiteral("\"project-session\":") + session, QStringLiteral("\"project-session\":7")},
        {"process as text", QStringLiteral("\"process\":") + pid, QStringLiteral("\"process\":\"") + pid + u'"'},
    };
    for (const Foreign &c : cases) {
        QString other = json;
        other.replace(c.from, c.to);
        CRichText pasted;
        pasted.ReadClipboardJson(other);
        EXPECT_EQ(pasted.text, v.text) << c.what;
        EXPECT_TRUE(pasted.links.IsEmpty()) << c.what;
        EXPECT_TRUE(pasted.IsMarkup()) << c.what;
    }
    // A plain value: three members, read back as markup of the same characters.
    CRichText plain(QStringLiteral("1 < 2"));
    plain.WriteClipboardJson(json);
    EXPECT_FALSE(json.contains(QStringLiteral("links")));
    CRichText back;
    back.ReadClipboardJson(json);
    EXPECT_EQ(back.text, QStringLiteral("1 < 2"));
    EXPECT_TRUE(back.IsMarkup());
    back.ReadClipboardJson(QStringLiteral("{not json"));
    EXPECT_TRUE(back.text.isEmpty());
}

} // namespace

namespace {

struct KeywordCase
{
    const char *name;
    const char *text;
    bool isMarkup;
    const char *keyword;
    bool stripPrivate;
    bool found;
    const char *rest;
};

} // namespace

// A labelled line read out of a note: prefixes and tags before the keyword
// are passed over in markup only, the rest comes back cleaned.
TEST(KwtFindKeywordLine, Table)
{
    const KeywordCase cases[] = {
        {"plain, first line", "Title: The Smiths\nmore", false, "title:", false, true, "The Smiths"},
        {"plain, later line after CR LF", "a\r\nTitle:   Letters\r\nb", false, "Title:", false, true, "Letters"},
        {"plain, keyword inside a line", "See Title: x", false, "Title:", false, false, ""},
        {"plain, prefixes count as text", "> Title: x", false, "Title:", false, false, ""},
        {"markup, indent, centre and bold", ">><align=c><b>Title:</b> Old <i>mill</i>", true, "title:", false,
         true, "Old mill"},
        {"markup, bullet", "* Title: One", true, "Title:", false, true, "One"},
        {"markup, escapes resolved", "Title: a \\< b \\* c", true, "Title:", false, true, "a < b * c"},
        {"markup, table line not entered", "<table=2>Title: x", true, "Title:", false, false, ""},
        {"private passage dropped", "Title: open [[hidden]] end", false, "Title:", true, true, "open end"},
        {"private passage kept", "Title: open [[hidden]]", false, "Title:", false, true, "open [[hidden]]"},
        {"keyword at the end of the text", "x\nTitle:", false, "Title:", false, true, ""},
        {"no such line", "nothing here", true, "Title:", false, false, ""},
        {"empty keyword", "Title: x", false, "", false, false, ""},
    };
    for (const KeywordCase &c : cases) {
        QString rest = QStringLiteral("stale");
        const bool found = KwtFindKeywordLine(QString::fromUtf8(c.text), c.isMarkup, QString::fromUtf8(c.keyword),
                                              rest, c.stripPrivate);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(rest, QString::fromUtf8(c.rest)) << c.name;
    }
}
