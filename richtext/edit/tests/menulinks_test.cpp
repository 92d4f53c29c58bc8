// The control's context menu, the paste modes (HTML, website link, table
// cells), the callback's rules for drops, records dropped as links, link
// clicks and the citation tool tip. Records come from the small family.

#include "richtext/edit/htmlpaste.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"

#include "model/records/srcrec.h"
#include "model/tree/recordrefs.h"
#include "prefs/prefvalues.h"
#include "testing/smallfamily.h"
#include "ui/clipformats.h"

#include "editfixture.h"
#include "qstringprint.h"
#include "core/ui/utshell.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Remembers what the control asked of the application.
struct RecordingAppSink : CQkRichEditAppSink
{
    void ShowRecordInPropertyBox(CRecordNode *record) override { shown.push_back(record); }
    void ShowMessage(QWidget *, const QString &text) override { messages << text; }
    std::vector<CRecordNode *> shown;
    QStringList messages;
};

class MenuLinks : public EditCtrlFixture
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        EditCtrlFixture::SetUp();
        m_dictionary = Prefs::lookupDictionary;
        m_thesaurus = Prefs::lookupThesaurus;
        Prefs::lookupDictionary.clear();
        Prefs::lookupThesaurus.clear();
        SetRichEditAppSink(&app);
        UtSetDesktopOpener([this](const QUrl &url, QString *) {
            opened << QString::fromLatin1(url.toEncoded());
            return true;
        });
        QApplication::clipboard()->clear();
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(500, 300);
        ctrl->show();
        ctrl->ClearText();
    }
    void TearDown() override
    {
        ctrl.reset();
        QApplication::clipboard()->clear();
        SetRichEditAppSink(nullptr);
        UtSetDesktopOpener({});
        Prefs::lookupDictionary = m_dictionary;
        Prefs::lookupThesaurus = m_thesaurus;
        EditCtrlFixture::TearDown();
    }

public:
    void Load(const QString &markup, const CRichLinkTable *links = nullptr)
    {
        CRichLinkTable empty;
        empty.SetMarkup(true);
        ASSERT_TRUE(ctrl->SetRichTextAndLinks(&markup, links ? links : &empty, true));
    }
    // The viewport point in the middle of the character at pos.
    QPoint PointOf(int pos)
    {
        QTextCursor c(ctrl->document());
        c.setPosition(pos);
        const QRect left = ctrl->cursorRect(c);
        c.setPosition(pos + 1);
        const QRect right = ctrl->cursorRect(c);
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }
    // A real drag over the text and a drop at the character position.
    bool Drop(QMimeData *mime, int pos)
    {
        QTextCursor c(ctrl->document());
        c.setPosition(qMax(0, pos));
        const QPoint p = ctrl->cursorRect(c).center();
        QDragEnterEvent enter(p, Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ctrl->viewport(), &enter);
        QDragMoveEvent move(p, Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ctrl->viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(p), Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ctrl->viewport(), &drop);
        return drop.isAccepted();
    }
    static CRecordNode *Rec(const char *code) { return FindRecordByIdCode(QString::fromLatin1(code)); }
    static QString Name(const char *code)
    {
        QString s;
        Rec(code)->GetDisplayText(s, 0);
        return s;
    }
    // The state of each command of the context menu: 'E' enabled, 'g' greyed,
    // '-' absent, in the order Cut Copy Paste PasteWithLink PasteUnformatted
    // PasteCitation.
    std::string MenuStates()
    {
        std::unique_ptr<QMenu> menu(ctrl->CreateContextMenu());
        std::string out;
        for (int id : {801, 802, 803, 804, 805, 806}) {
            char state = '-';
            for (QAction *a : menu->actions())
                if (a->data().toInt() == id)
                    state = a->isEnabled() ? 'E' : 'g';
            out += state;
        }
        return out;
    }
    QStringList LookupItems()
    {
        std::unique_ptr<QMenu> menu(ctrl->CreateContextMenu());
        QStringList out;
        for (QAction *a : menu->actions())
            if (a->data().toInt() >= 1501)
                out << a->text();
        return out;
    }

    RecordingAppSink app;
    QStringList opened;

private:
    QString m_dictionary, m_thesaurus;
};

// ---- context menu ----

TEST_F(MenuLinks, ContextMenu_EnablingFollowsSelectionClipboardAndReadOnly)
{
    struct Case
    {
        const char *name;
        bool readOnly;
        bool selection;
        std::function<QMimeData *()> clipboard;   // null: empty clipboard
        const char *states;
    };
    auto text = [] {
        auto *m = new QMimeData;
        m->setText(QStringLiteral("t"));
        return m;
    };
    auto bitmap = [] {
        auto *m = new QMimeData;
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        m->setImageData(img);
        return m;
    };
    auto html = [] {
        auto *m = new QMimeData;
        m->setHtml(QStringLiteral("<b>h</b>"));
        return m;
    };
    const Case cases[] = {
        {"caret, empty clipboard", false, false, nullptr, "ggg-gg"},
        {"selection, text", false, true, text, "EEE-Eg"},
        {"caret, text", false, false, text, "ggE-Eg"},
        {"bitmap only", false, true, bitmap, "EEg-gg"},
        {"html offers website link", false, false, html, "ggEEEg"},
        {"read-only with selection", true, true, text, "gEg-gg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(QStringLiteral("two words"));
        ctrl->SetReadOnly(c.readOnly);
        if (c.selection)
            Select(0, 3);
        if (c.clipboard)
            QApplication::clipboard()->setMimeData(c.clipboard());
        else
            QApplication::clipboard()->clear();
        EXPECT_EQ(MenuStates(), c.states);
        ctrl->SetReadOnly(false);
    }
    // Paste Citation says why it is greyed.
    std::unique_ptr<QMenu> menu(ctrl->CreateContextMenu());
    for (QAction *a : menu->actions())
        if (a->data().toInt() == CQkRichEditCtrl::kCmdPasteCitation)
            EXPECT_EQ(a->toolTip(), QStringLiteral("No citation has been copied."));
}

TEST_F(MenuLinks, ContextMenu_LookupWords)
{
    Prefs::lookupDictionary = QStringLiteral("https://dict.example/?q={word}");
    Prefs::lookupThesaurus = QStringLiteral("https://thes.example/");   // no {word}: no item
    struct Case
    {
        const char *text;
        int from, to;   // selection; from == to: caret
        const char *item;   // expected dictionary item, "" for none
    };
    const QString fifty = QString(50, u'a');
    const Case cases[] = {
        {"two words", 0, 9, ""},                      // a blank inside
        {"x a123 y", 2, 2, "Lookup 'a123' in Dictionary..."},   // the word at the caret
        {"9lives", 0, 6, ""},                         // not a letter first
        {"Müller", 0, 6, "Lookup 'Müller' in Dictionary..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Load(QString::fromUtf8(c.text));
        Select(c.from, c.to);
        const QStringList items = LookupItems();
        if (*c.item)
            EXPECT_EQ(items, QStringList{QString::fromUtf8(c.item)});
        else
            EXPECT_TRUE(items.isEmpty()) << items.join(u';').toStdString();
    }
    Load(fifty);
    Select(0, 50);
    EXPECT_EQ(LookupItems().size(), 1);
    Load(fifty + u'a');
    Select(0, 51);
    EXPECT_TRUE(LookupItems().isEmpty());

    // The word is encoded into the address, which opens once.
    Load(QString::fromUtf8("Müller"));
    Select(0, 6);
    ctrl->RunContextCommand(CQkRichEditCtrl::kCmdLookupDictionary);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://dict.example/?q=M%C3%BCller")});
    opened.clear();
    ctrl->RunContextCommand(CQkRichEditCtrl::kCmdLookupThesaurus);
    EXPECT_TRUE(opened.isEmpty());
}

// ---- HTML ----

TEST_F(MenuLinks, HtmlToMarkup)
{
    struct Case
    {
        const char *html;
        const char *markup;
    };
    const Case cases[] = {
        {"<p>plain</p>", "plain"},
        {"<p><b>bold</b> <i>it</i> <u>under</u></p>", "<b>bold</b> <i>it</i> <u>under</u>"},
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"<p>line<br>next</p>", "line\nnext"},
        {"<ul><li>a</li><li><b>b</b></li></ul>", "* a\n* <b>b</b>"},
        {"<p>see <a href=\"https://ex.org/a?b=1\">the page</a>.</p>", "see <web=\"https://ex.org/a?b=1\",\"the page\">."},
        {"<p><a href=\"/relative\">rel</a></p>", "rel"},
        {"<p>a &lt;b&gt; * | c</p>", "a \\<b\\> \\* \\| c"},
        {"<p>pic<img src=\"x.png\">ture</p><script>alert(1)</script>", "picture"},
        {"<p style=\"font-size:30pt;color:red\"><span style=\"font-family:Courier\">styled</span></p>", "styled"},
        {"<table><tr><td>c1</td><td>c2</td></tr></table>", "c1\nc2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        CRichText out;
        HtmlToRichText(QString::fromUtf8(c.html), out);
        EXPECT_EQ(out.text.toStdString(), c.markup);
        EXPECT_TRUE(out.IsMarkup());
    }
}

TEST_F(MenuLinks, PasteHtml_AndWithWebsiteLink)
{
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p><b>Baptism</b>&nbsp;record</p>"));
    const QString page = QStringLiteral("https://archive.example/page");
    mime->setData(QStringLiteral("text/x-moz-url-priv"),
                  QByteArray(reinterpret_cast<const char *>(page.utf16()), page.size() * 2));
    QApplication::clipboard()->setMimeData(mime);

    Load(QString());
    ctrl->Paste();
    EXPECT_EQ(Markup(), "<b>Baptism</b> record");

    Load(QString());
    ASSERT_TRUE(ctrl->PasteWithWebsiteLink());
    EXPECT_EQ(Markup(), "<b>Baptism</b> record\n<web=\"https://archive.example/page\">");

    // A page address of another scheme is not linked.
    auto *other = new QMimeData;
    other->setHtml(QStringLiteral("<p>x</p>"));
    other->setData(QStringLiteral("chromium/x-source-url"), "javascript:alert(1)");
    QApplication::clipboard()->setMimeData(other);
    Load(QString());
    ASSERT_TRUE(ctrl->PasteWithWebsiteLink());
    EXPECT_EQ(Markup(), "x");

    // No HTML: nothing.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(ctrl->PasteWithWebsiteLink());
}

TEST_F(MenuLinks, PasteHtmlTableIntoCell_StaysInTheCell)
{
    Load(QStringLiteral("<table=\"1440|1440\">\n<row> a | b </row>\n</table>\n"));
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<table><tr><td><b>x</b></td><td>y</td></tr></table>"));
    QApplication::clipboard()->setMimeData(mime);
    Select(1, 1);   // after "a" in the first cell
    ASSERT_TRUE(ctrl->IsSelectionInTable());
    ctrl->Paste();
    const QString markup = QString::fromStdString(Markup());
    EXPECT_TRUE(markup.startsWith(QStringLiteral("<table="))) << markup.toStdString();
    EXPECT_EQ(markup.count(QStringLiteral("<table=")), 1) << markup.toStdString();
    EXPECT_EQ(markup.count(QStringLiteral("<row>")), 1) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("<b>x</b>"))) << markup.toStdString();
}

// ---- drops ----

TEST_F(MenuLinks, DropThreeRecords_LinksInOneUndoStep)
{
    Load(QStringLiteral("Seen:here"));
    auto *mime = new QMimeData;
    mime->setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList({Rec("I1"), Rec("I2"), Rec("I3")}));
    EXPECT_TRUE(Drop(mime, 5));
    const QString expected = QStringLiteral("Seen: %1, %2, %3 here").arg(Name("I1"), Name("I2"), Name("I3"));
    EXPECT_EQ(ctrl->toPlainText(), expected);
    const std::string markup = Markup();
    EXPECT_NE(markup.find("<rec=1,"), std::string::npos) << markup;
    EXPECT_NE(markup.find("<rec=3,"), std::string::npos) << markup;
    ctrl->undo();
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Seen:here"));
    delete mime;
}

TEST_F(MenuLinks, Drops_RefusedDataInsertsNothing)
{
    struct Case
    {
        const char *name;
        std::function<QMimeData *()> make;
    };
    const QString format = UtClipboardFormatName(kClipDataNodeList);
    const Case cases[] = {
        {"file", [] {
             auto *m = new QMimeData;
             m->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpg"))});
             return m;
         }},
        {"picture", [] {
             auto *m = new QMimeData;
             QImage img(2, 2, QImage::Format_RGB32);
             m->setImageData(img);
             return m;
         }},
        {"records of another process", [format] {
             auto *m = new QMimeData;
             m->setData(format, "Lindorel record references 1\nprocess 1\nsession 2\nI1\n");
             return m;
         }},
        {"records of another session", [format] {
             auto *m = new QMimeData;
             QByteArray b = EncodeRecordRefList({Rec("I1")});
             b.replace(QByteArray("session ") + QByteArray::number(GetProjectSessionId()), "session 7");
             m->setData(format, b);
             return m;
         }},
        {"damaged record data", [format] {
             auto *m = new QMimeData;
             m->setData(format, "I1\nI2\n\xff\xfe");
             return m;
         }},
        {"records that are gone", [format] {
             auto *m = new QMimeData;
             QByteArray b = EncodeRecordRefList({Rec("I1")});
             b.replace("\nI1", "\nI999");
             m->setData(format, b);
             return m;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(QStringLiteral("kept"));
        std::unique_ptr<QMimeData> mime(c.make());
        Drop(mime.get(), 2);
        EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("kept"));
        EXPECT_EQ(ctrl->Links().RecLinks(), nullptr);
    }
    // Plain text and RTF are taken.
    Load(QStringLiteral("kept"));
    QMimeData text;
    text.setText(QStringLiteral("new "));
    EXPECT_TRUE(Drop(&text, 0));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("new kept"));
}

TEST_F(MenuLinks, InsertDroppedRecordLinks_SkipsWhatIsNoRecord)
{
    Load(QStringLiteral("ab"));
    Select(1, 1);
    EXPECT_FALSE(ctrl->InsertDroppedRecordLinks({nullptr}));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("ab"));
    ASSERT_TRUE(ctrl->InsertDroppedRecordLinks({nullptr, Rec("I4"), Rec("I4")}));
    // Between two letters: blanks on both sides; one record twice shares its link.
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("a %1, %1 b").arg(Name("I4")));
    int links = 0;
    for (CRichRecLink *l = ctrl->Links().RecLinks(); l; l = static_cast<CRichRecLink *>(l->next))
        ++links;
    EXPECT_EQ(links, 1);
}

// ---- link clicks ----

TEST_F(MenuLinks, WebLinkClick_OpensOnlySafeSchemesOncePerClick)
{
    struct Case
    {
        const char *address;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/x", true},
        {"http://example.org", true},
        {"mailto:ann@example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/f", false},
        {"smb://server/share", false},
        {"HTTPS:", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        app.messages.clear();
        Load(QStringLiteral("go <web=\"%1\",\"there\"> now").arg(QString::fromUtf8(c.address)));
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(4));
        if (c.opens) {
            EXPECT_EQ(opened.size(), 1);
            EXPECT_TRUE(app.messages.isEmpty());
        } else {
            EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
            ASSERT_EQ(app.messages.size(), 1);
            EXPECT_TRUE(app.messages[0].contains(QString::fromUtf8(c.address)));
        }
    }
    // A click on plain text follows nothing; a drag that ends on a link neither.
    opened.clear();
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(0));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MenuLinks, RecordLinkClick_ShowsTheRecordThroughTheSink)
{
    CRichLinkTable links;
    links.SetMarkup(true);
    links.AddRecLink(3, Rec("I2"), 0);
    Load(QStringLiteral("wife <rec=3,\"Mary\",text> and <rec=9,\"Gone\",text>"), &links);
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(6));
    ASSERT_EQ(app.shown.size(), 1u);
    EXPECT_EQ(app.shown[0], Rec("I2"));

    // A link the table does not know: consumed, nothing shown.
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::LeftButton, QStringLiteral("rec:9"), QPoint()));
    EXPECT_EQ(app.shown.size(), 1u);
    // Right click: the one-item edit menu; none for citations or unknown links.
    std::unique_ptr<QMenu> menu(ctrl->CreateLinkMenu(QStringLiteral("rec:3")));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_EQ(menu->actions()[0]->data().toInt(), int(CQkRichEditCtrl::kCmdEditRecordLink));
    EXPECT_EQ(std::unique_ptr<QMenu>(ctrl->CreateLinkMenu(QStringLiteral("rec:12"))), nullptr);
    EXPECT_EQ(std::unique_ptr<QMenu>(ctrl->CreateLinkMenu(QStringLiteral("cit:1"))), nullptr);

    // Constrained mode: a message, nothing shown.
    ctrl->SetConstrainedMode(true);
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(6));
    EXPECT_EQ(app.shown.size(), 1u);
    ASSERT_EQ(app.messages.size(), 1);
    EXPECT_TRUE(app.messages[0].contains(QStringLiteral("constrained mode")));
}

TEST_F(MenuLinks, CitationToolTip_NamesTheSource)
{
    CRecordNode *pierre = Rec("I5");
    CDataNode *citation = nullptr;
    for (CDataNode *c = pierre->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kRichCitationType)
            citation = c;
    ASSERT_NE(citation, nullptr);
    CRichLinkTable links;
    links.SetMarkup(true);
    links.AddCitLink(4, Rec("S1"), citation);
    Load(QStringLiteral("born<cit=4> in Paris"), &links);
    ASSERT_EQ(ctrl->LinkAt(PointOf(4)), QStringLiteral("cit:4"));
    EXPECT_EQ(ctrl->CitationToolTipAt(PointOf(4)), QStringLiteral("Parish register"));
    EXPECT_EQ(ctrl->CitationToolTipAt(PointOf(1)), QString());
    EXPECT_EQ(ctrl->CitationToolTipAt(PointOf(8)), QString());
}

} // namespace

namespace {

// A pasted value that is one citation, at the start, between and before the
// last of a text's citations: one new number, the others move up, and one
// undo step restores the text (the renumbering used to be a step of its own,
// so Undo left the pasted citation behind).
TEST_F(MenuLinks, PastedCitation_OneNumberWherever)
{
    LinkedTable table;
    struct Case
    {
        int at;
        const char *shown;
    };
    const Case cases[] = {{0, "1Fact2.\nNext3."}, {4, "Fact12.\nNext3."}, {11, "Fact1.\nNext23."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        Load(QStringLiteral("Fact<cit=5>.\nNext<cit=7>."), &table.links);
        Select(c.at, c.at);
        CRichText one(QStringLiteral("<cit=1>"), true);
        one.links.AddCitLink(1, table.source.get(), nullptr);
        ASSERT_TRUE(ctrl->InsertRichText(one));
        EXPECT_EQ(ctrl->toPlainText(), QString::fromUtf8(c.shown));
        // One undo takes the citation and the new numbers away.
        ctrl->undo();
        EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Fact1.\nNext2."));
    }
}

} // namespace
