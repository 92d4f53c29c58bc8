// A value loaded into the control and read back without edits comes back as
// it was: the markup and the link table. The texts are the rich-text engine's
// golden texts (every markup tag, and the markup its RTF fixtures read into).

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/rtfstream.h"
#include "richtext/kwttortf.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "richtext/rtfstring.h"

#include "richtext/tests/goldentexts.h"

#include "editfixture.h"
#include "qstringprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ids (list, id) and targets of a table, for comparison.
std::vector<std::tuple<int, int, const void *>> LinkList(const CRichLinkTable &t)
{
    std::vector<std::tuple<int, int, const void *>> out;
    for (CRichLink *l = t.RecLinks(); l; l = l->next)
        out.emplace_back(kRichRecLinks, l->linkId, l->target);
    for (CRichLink *l = t.CitLinks(); l; l = l->next)
        out.emplace_back(kRichCitLinks, l->linkId, l->target);
    return out;
}

// What the engine alone gives: markup -> RTF -> markup, the table purged as
// the control purges it.
CRichText EngineRoundTrip(const QString &markup, const CRichLinkTable &links)
{
    CRichText out;
    out.links.Copy(links);
    QByteArray rtf;
    EXPECT_TRUE(KwtToRtf(TenPointArial(), markup, &out.links, &rtf, false, false, true));
    out.links.ClearReferenceMarks();
    CRtfReader reader;
    EXPECT_EQ(reader.Convert(QStringLiteral("Arial"), 20, &out.links, rtf), 0);
    out.links.PurgeUnreferenced();
    out.text = reader.Text();
    return out;
}

class ControlRoundTrip : public EditFontFixture
{
protected:
    CRichText LoadAndSave(const QString &markup, const CRichLinkTable &links)
    {
        CQkRichEditCtrl ctrl;
        EXPECT_TRUE(ctrl.SetRichTextAndLinks(&markup, &links, true));
        CRichText out;
        EXPECT_TRUE(ctrl.GetRichTextValue(out, false));
        m_lastRtf = RtfStreamOut(*ctrl.document(), ctrl.StreamFont());
        return out;
    }
    QByteArray m_lastRtf;
};

// Further shapes of notes, beyond the engine's golden texts.
const char *const kControlShapes[] = {
    "<b>x</b>\ny",
    "x\n<b>y</b>",
    "<b>a\nb</b>",
    "<i>see <rec=3,\"John Smith\"></i> then",
    "\n\nstarts with blank lines",
    "* one\n>* two\n* three",
    "<clr=\"FF0000\">red\n* bullet</clr>",
    "<table=\"1440|1440\">\n<row>  | empty first </row>\n</table>\n",
    "<align=\"c\"><table=\"1440\">\n<row> centred table </row>\n</table>\n",
    "<b>Paragraph 0</b> about <rec=1,\"John Smith\"> born in <i>Caf\u00e9 Street</i>, a <clr=\"12AB34\">coloured</clr> "
    "and <fs=\"+1.5\">larger</fs> remark<cit=5> and \\<escapes\\> \u20ac.\n>* a bullet with <web=\"https://example.org/\","
    "\"a link\"> in it\n<table=\"1440|2880\">\n<row> Name | Born </row>\n<row> Ann | 1901 </row>\n</table>\n"
    "<b>Paragraph 1</b>\n>* bullet\n",
};

TEST_F(ControlRoundTrip, GoldenTexts_ComeBackUnchanged)
{
    std::vector<const char *> texts(std::begin(kRichTextGoldenTexts), std::end(kRichTextGoldenTexts));
    texts.insert(texts.end(), std::begin(kControlShapes), std::end(kControlShapes));
    for (const char *c : texts) {
        const QString markup = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        LinkedTable table;
        const CRichText expected = EngineRoundTrip(markup, table.links);
        const CRichText out = LoadAndSave(markup, table.links);
        // A text without any tag comes back as the plain text it stands for.
        QString want = markup;
        if (!expected.links.IsMarkup())
            KwtUnescape(want);
        EXPECT_EQ(out.text, want) << m_lastRtf.constData();
        EXPECT_EQ(out.links.IsMarkup(), expected.links.IsMarkup());
        EXPECT_EQ(LinkList(out.links), LinkList(expected.links));
    }
}

// Tags that meet (a run with nothing between them) sorted, so that two
// markups that switch the same formats at the same places compare equal.
QString SortAdjacentTags(const QString &markup)
{
    QString out;
    QStringList run;
    qsizetype i = 0;
    const auto flush = [&] {
        run.sort();
        out += run.join(QString());
        run.clear();
    };
    while (i < markup.size()) {
        if (markup[i] == u'\\' && i + 1 < markup.size()) {
            flush();
            out += markup.mid(i, 2);
            i += 2;
            continue;
        }
        if (markup[i] == u'<') {
            const qsizetype end = markup.indexOf(u'>', i);
            if (end > i) {
                run << markup.mid(i, end + 1 - i);
                i = end + 1;
                continue;
            }
        }
        flush();
        out += markup[i++];
    }
    flush();
    return out;
}

// The markup that the engine's RTF fixtures read into: the control gives what
// the engine's own markup -> RTF -> markup gives. Some fixtures close their
// tags crosswise (<b><font=...>x</b></font>); the control writes them nested,
// so tags that meet are compared in any order.
TEST_F(ControlRoundTrip, FixtureMarkup_AsTheEngineGivesIt)
{
    const QDir dir(QStringLiteral(LINDOREL_ENGINE_TEST_DATA "/rtf"));
    const QStringList files = dir.entryList({QStringLiteral("*.kwt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString markup = QString::fromUtf8(file.readAll());
        if (markup.endsWith(u'\n'))
            markup.chop(1);
        CRichLinkTable links;
        links.SetMarkup(true);
        const CRichText expected = EngineRoundTrip(markup, links);
        const CRichText out = LoadAndSave(markup, links);
        EXPECT_EQ(SortAdjacentTags(out.text), SortAdjacentTags(expected.text)) << m_lastRtf.constData();
        EXPECT_EQ(out.links.IsMarkup(), expected.links.IsMarkup());
    }
}

// Plain text (no markup) comes back as the same plain text: the reader's
// escapes are undone and the value stays plain.
TEST_F(ControlRoundTrip, PlainText_ComesBackPlain)
{
    const char *const cases[] = {"a<b>c", "back\\slash and * | >", "two\nlines", ""};
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        const QString text = QString::fromUtf8(c);
        CRichLinkTable plain;   // not markup
        CQkRichEditCtrl ctrl;
        ASSERT_TRUE(ctrl.SetRichTextAndLinks(&text, &plain, true));
        CRichText out;
        ASSERT_TRUE(ctrl.GetRichTextValue(out, false));
        EXPECT_EQ(out.text, text);
        EXPECT_FALSE(out.links.IsMarkup());
        // made rich on request: the plain text encoded as markup
        ASSERT_TRUE(ctrl.GetRichTextValue(out, true));
        EXPECT_TRUE(out.links.IsMarkup());
    }
}

// The document the stream layer builds: the RTF forms become Qt's own
// structures, so the control shows what the markup says.
TEST_F(ControlRoundTrip, StreamIn_BuildsTablesListsAndLinks)
{
    LinkedTable table;
    const QString markup = QStringLiteral(
        "Intro <b>bold</b> <clr=\"FF0000\">red</clr>\n* bullet one\n* bullet two\n"
        "<table=\"1440|2880\">\n<row> a | b </row>\n<row> c | d </row>\n</table>\n"
        "link <rec=3,\"John Smith\"> and <web=\"https://example.org/\",\"site\"><cit=5>");
    CQkRichEditCtrl ctrl;
    ASSERT_TRUE(ctrl.SetRichTextAndLinks(&markup, &table.links, true));
    QTextDocument *doc = ctrl.document();
    QTextBlock b = doc->firstBlock();
    EXPECT_EQ(b.text(), QStringLiteral("Intro bold red"));
    b = b.next();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->count(), 2);   // the two bullets share one list
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
    QTextTable *t = nullptr;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        t = qobject_cast<QTextTable *>(f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("d"));
    const QTextBlock last = doc->lastBlock();
    EXPECT_EQ(last.text(), QStringLiteral("link John Smith and site1"));
    QStringList hrefs;
    for (QTextBlock::iterator it = last.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            hrefs << it.fragment().charFormat().anchorHref();
    EXPECT_EQ(hrefs, (QStringList{QStringLiteral("rec:3a"), QStringLiteral("web:https://example.org/"),
                                  QStringLiteral("cit:5")}));
    // a load leaves nothing to undo and the text unmodified, caret at 0
    EXPECT_FALSE(doc->isUndoAvailable());
    EXPECT_FALSE(ctrl.IsModified());
    EXPECT_EQ(ctrl.textCursor().position(), 0);
}

TEST_F(ControlRoundTrip, EmptyText_EmptyControl)
{
    CQkRichEditCtrl ctrl;
    const QString typed = QStringLiteral("typed");
    ctrl.insertPlainText(typed);
    ctrl.ClearText();
    EXPECT_TRUE(ctrl.IsEmpty());
    EXPECT_EQ(ctrl.textCursor().position(), 0);
    EXPECT_FALSE(ctrl.document()->isUndoAvailable());
    EXPECT_FALSE(ctrl.IsModified());
    CRichText out;
    ASSERT_TRUE(ctrl.GetRichTextValue(out, false));
    EXPECT_EQ(out.text, QString());
}

// Reading back after the user deleted a link's field drops that link from
// the table; reading the selection never drops links.
TEST_F(ControlRoundTrip, DeletedLinkField_PurgedOnRead_SelectionKeepsTable)
{
    LinkedTable table;
    const QString markup = QStringLiteral("one<cit=5> two<cit=7>");
    CQkRichEditCtrl ctrl;
    ASSERT_TRUE(ctrl.SetRichTextAndLinks(&markup, &table.links, true));

    // select "one" and the citation after it, read the selection
    QTextCursor c(ctrl.document());
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    ctrl.setTextCursor(c);
    CRichText selection;
    ASSERT_TRUE(ctrl.GetSelectionRichText(selection));
    EXPECT_EQ(selection.text, QStringLiteral("one<cit=5>"));
    EXPECT_NE(selection.links.FindLinkById(kRichCitLinks, 5), nullptr);
    EXPECT_EQ(selection.links.FindLinkById(kRichCitLinks, 7), nullptr);
    EXPECT_NE(ctrl.Links().FindLinkById(kRichCitLinks, 7), nullptr);

    // delete the second citation's field (its number "2" at the end)
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    CRichText out;
    ASSERT_TRUE(ctrl.GetRichTextValue(out, false));
    EXPECT_EQ(out.text, QStringLiteral("one<cit=5> two"));
    EXPECT_EQ(ctrl.Links().FindLinkById(kRichCitLinks, 7), nullptr);
    EXPECT_NE(ctrl.Links().FindLinkById(kRichCitLinks, 5), nullptr);
}

// The RTF written is the control's dialect: \u for every non-ASCII
// character, links as HYPERLINK fields.
TEST_F(ControlRoundTrip, StreamOut_ControlDialect)
{
    LinkedTable table;
    const QString markup = QStringLiteral("caf\u00e9 \u20ac <web=\"http://a\",\"A\"><cit=7>");
    CQkRichEditCtrl ctrl;
    ASSERT_TRUE(ctrl.SetRichTextAndLinks(&markup, &table.links, true));
    const QByteArray rtf = RtfStreamOut(*ctrl.document(), ctrl.StreamFont());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("caf\\u233? \\u8364? ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"web:http://a\"}}{\\fldrslt{")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\super{\\field{\\*\\fldinst{HYPERLINK \"cit:7\"}}")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}")) << rtf.constData();
}

// Damaged RTF streamed in reports failure instead of crashing or hanging.
TEST_F(ControlRoundTrip, StreamIn_DamagedRtf_Fails)
{
    const char *const cases[] = {"not rtf", "{\\rtf1 unclosed {group", "{\\rtf1 bad \\'zz}", "{\\rtf1 \\"};
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        EXPECT_FALSE(RtfStreamIn(cursor, QByteArrayView(c), RtfStreamFont::FromLogFont(TenPointArial()), true));
    }
    // deep nesting stops at the limit
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(20000, '{');
    QTextDocument doc;
    QTextCursor cursor(&doc);
    EXPECT_FALSE(RtfStreamIn(cursor, deep, RtfStreamFont::FromLogFont(TenPointArial()), true));
}

} // namespace

namespace {

// Hostile and foreign inputs (the engine's fuzz findings and RTF fixtures):
// each is streamed into a document as RTF, and as markup through the control,
// and written out again; all of it must finish without a crash, and what the
// control writes must read back.
TEST_F(ControlRoundTrip, HostileInputs_Finish)
{
    const QString root = QStringLiteral(LINDOREL_ENGINE_TEST_DATA "/");
    QStringList paths;
    for (const char *sub : {"fuzz", "rtf"}) {
        const QDir dir(root + QLatin1String(sub));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            paths << dir.filePath(name);
    }
    ASSERT_FALSE(paths.isEmpty());
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QTextDocument doc;
        QTextCursor cursor(&doc);
        RtfStreamIn(cursor, bytes, RtfStreamFont::FromLogFont(TenPointArial()), true);
        const QByteArray again = RtfStreamOut(doc, RtfStreamFont::FromLogFont(TenPointArial()));
        CRichLinkTable links;
        CRtfReader reader;
        EXPECT_EQ(reader.Convert(QStringLiteral("Arial"), 20, &links, again), 0);

        const QString markup = QString::fromUtf8(bytes);
        CRichLinkTable markupLinks;
        markupLinks.SetMarkup(true);
        CQkRichEditCtrl ctrl;
        ctrl.SetRichTextAndLinks(&markup, &markupLinks, true);
        CRichText out;
        EXPECT_TRUE(ctrl.GetRichTextValue(out, false));
    }
}

} // namespace
