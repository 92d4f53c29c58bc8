// Editing in the control: typing, selecting and applying formats through the
// control's operations, the keys it handles itself, the sink, inserting links,
// and pasting RTF and plain text from the clipboard (offscreen QClipboard).

#include "richtext/edit/qkdataobject.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/richeditapp.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "richtext/richtext.h"

#include "editfixture.h"
#include "qstringprint.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Editing : public EditCtrlFixture
{
protected:
    void SetUp() override
    {
        EditCtrlFixture::SetUp();
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(400, 300);
        ctrl->ClearText();
    }

public:
    void Load(const QString &markup)
    {
        ASSERT_TRUE(ctrl->SetRichTextAndLinks(&markup, &table.links, true));
    }
    void SelectAll()
    {
        QTextCursor c(ctrl->document());
        c.select(QTextCursor::Document);
        ctrl->setTextCursor(c);
    }
    void CaretToEnd()
    {
        QTextCursor c(ctrl->document());
        c.movePosition(QTextCursor::End);
        ctrl->setTextCursor(c);
    }
    void Type(const char *text) { QTest::keyClicks(ctrl.get(), QString::fromUtf8(text)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(ctrl.get(), key, mods); }

    LinkedTable table;
};

// Typing and formatting through the control's operations gives the markup a
// user expects.
TEST_F(Editing, TypeSelectAndFormat_GivesMarkup)
{
    struct Case
    {
        const char *name;
        std::function<void(Editing &)> steps;
        const char *markup;
    };
    const Case cases[] = {
        {"typed", [](Editing &e) { e.Type("Hello world"); }, "Hello world"},
        {"bold word",
         [](Editing &e) {
             e.Type("Hello world");
             e.Select(6, 11);
             e.ctrl->SetSelectionBold(true);
         },
         "Hello <b>world</b>"},
        {"italic first word",
         [](Editing &e) {
             e.Type("Hello world");
             e.Select(0, 5);
             e.ctrl->SetSelectionItalic(true);
         },
         "<i>Hello</i> world"},
        {"red word",
         [](Editing &e) {
             e.Type("Hello world");
             e.Select(6, 11);
             e.ctrl->SetSelectionColour(QColor(255, 0, 0));
         },
         "Hello <clr=\"FF0000\">world</clr>"},
        {"colour back to automatic",
         [](Editing &e) {
             e.Type("Hello world");
             e.Select(0, 11);
             e.ctrl->SetSelectionColour(QColor(0x12, 0xAB, 0x34));
             e.Select(0, 5);
             e.ctrl->SetSelectionColour(QColor());
         },
         "Hello<clr=\"12AB34\"> world</clr>"},
        {"highlight and larger",
         [](Editing &e) {
             e.Type("ab");
             e.Select(0, 1);
             e.ctrl->SetSelectionHighlight(QColor(255, 255, 0));
             e.Select(1, 2);
             e.ctrl->SetSelectionFontSize(12);
         },
         "<hl=\"FFFF00\">a</hl><fs=\"+2\">b</fs>"},
        {"bold switched on and off while typing",
         [](Editing &e) {
             e.Type("a");
             e.ctrl->SetSelectionBold(true);
             e.Type("b");
             e.ctrl->SetSelectionBold(false);
             e.Type("c");
         },
         "a<b>b</b>c"},
        {"bold and italic over one word",
         [](Editing &e) {
             e.Type("x both y");
             e.Select(2, 6);
             e.ctrl->SetSelectionBold(true);
             e.ctrl->SetSelectionItalic(true);
         },
         "x <b><i>both</i></b> y"},
        {"bullets on two paragraphs",
         [](Editing &e) {
             e.Type("one");
             e.Key(Qt::Key_Return);
             e.Type("two");
             e.SelectAll();
             e.ctrl->SetSelectionBullets(true);
         },
         "* one\n* two"},
        {"bullets off again",
         [](Editing &e) {
             e.Type("one");
             e.Key(Qt::Key_Return);
             e.Type("two");
             e.SelectAll();
             e.ctrl->SetSelectionBullets(true);
             e.ctrl->SetSelectionBullets(false);
         },
         "one\ntwo"},
        {"return in a bullet continues the list",
         [](Editing &e) {
             e.Type("one");
             e.ctrl->SetSelectionBullets(true);
             e.Key(Qt::Key_Return);
             e.Type("two");
         },
         "* one\n* two"},
        {"indented bullet",
         [](Editing &e) {
             e.Type("deep");
             e.ctrl->SetSelectionIndentLevel(2);
             e.ctrl->SetSelectionBullets(true);
         },
         ">>* deep"},
        {"centred",
         [](Editing &e) {
             e.Type("mid");
             e.ctrl->SetSelectionAlignment(Qt::AlignHCenter);
         },
         "<align=\"c\">mid"},
        {"underline set and cleared",
         [](Editing &e) {
             e.Type("u v");
             e.Select(0, 3);
             e.ctrl->SetSelectionUnderline(true);
             e.Select(2, 3);
             e.ctrl->ClearSelectionUnderline();
         },
         "<u>u </u>v"},
        {"markup characters typed stay text",
         [](Editing &e) {
             e.Type("a");
             e.ctrl->SetSelectionBold(true);
             e.Type("<b>*|");
         },
         "a<b>\\<b\\>\\*\\|</b>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ctrl->ClearText();
        c.steps(*this);
        EXPECT_EQ(Markup(), std::string(c.markup));
    }
}

// Text typed right after a link is not part of the link; typing inside its
// visible text is refused (links are protected text).
TEST_F(Editing, TypingAfterLink_StaysOutsideIt)
{
    Load(QStringLiteral("see <web=\"http://a\",\"Site\">"));
    CaretToEnd();
    Type(" more");
    EXPECT_EQ(Markup(), QStringLiteral("see <web=\"http://a\",\"Site\"> more").toStdString());
    Select(6, 6);   // between "Si" and "te"
    Type("X");
    EXPECT_EQ(Markup(), QStringLiteral("see <web=\"http://a\",\"Site\"> more").toStdString());
}

TEST_F(Editing, Undo_ReturnsToLoadedText_AndModifiedFlag)
{
    Load(QStringLiteral("<b>kept</b>"));
    EXPECT_FALSE(ctrl->IsModified());
    CaretToEnd();
    Type(" added");
    EXPECT_TRUE(ctrl->IsModified());
    while (ctrl->document()->isUndoAvailable())
        ctrl->undo();
    EXPECT_EQ(Markup(), QStringLiteral("<b>kept</b>").toStdString());
}

// Keys the control handles itself.
TEST_F(Editing, Keys_CtrlSpaceDropped_SinkDecidesReturn)
{
    struct Sink : CQkRichEditCtrlSink
    {
        bool OnRichEditKey(CQkRichEditCtrl *, int character, int, Qt::KeyboardModifiers) override
        {
            keys.push_back(character);
            return character != '\r';
        }
        std::vector<int> keys;
    } sink;
    ctrl->SetSink(&sink);
    Type("a");
    Key(Qt::Key_Space, Qt::ControlModifier);
    Key(Qt::Key_Return);   // refused by the sink
    Key(Qt::Key_Tab);      // allowed
    Type("b");
    EXPECT_EQ(Markup(), QStringLiteral("a\tb").toStdString());
    EXPECT_EQ(sink.keys, (std::vector<int>{'\r', '\t'}));
    EXPECT_TRUE(ctrl->NeedsSpellCheck());
    ctrl->SetSink(nullptr);
}

// The owner gets the formatting keys; without one the keys do nothing special.
TEST_F(Editing, FormattingKeys_GoToOwner)
{
    struct Owner : CQkRichEditOwner
    {
        void OnOwnerCommand(int id) override { commands.push_back(id); }
        void OpenFindDialog() override { ++finds; }
        void GetTarget(CDataNode **node, int *a, int *b) override
        {
            *node = nullptr;
            *a = 11;
            *b = 12;
        }
        std::vector<int> commands;
        int finds = 0;
    } owner;
    ctrl->SetOwner(&owner);
    Key(Qt::Key_B, Qt::ControlModifier);
    Key(Qt::Key_I, Qt::ControlModifier);
    Key(Qt::Key_U, Qt::ControlModifier);
    Key(Qt::Key_F, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);   // not with Alt
    EXPECT_EQ(owner.commands, (std::vector<int>{CommandId::TextBold, CommandId::TextItalic, CommandId::TextUnderline}));
    EXPECT_EQ(owner.finds, 1);
    CDataNode *node = nullptr;
    int a = 0, b = 0;
    ctrl->GetCitationTarget(&node, &a, &b);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    ctrl->SetOwner(nullptr);
}

TEST_F(Editing, InsertWebLink_AddsBlanksWhereNeeded)
{
    Load(QStringLiteral("abcd"));
    Select(2, 2);
    ASSERT_TRUE(ctrl->InsertWebLink(QStringLiteral("http://x"), QStringLiteral("X site")));
    EXPECT_EQ(Markup(), QStringLiteral("ab <web=\"http://x\",\"X site\"> cd").toStdString());
    // one undo step takes the whole insertion away
    ctrl->undo();
    EXPECT_EQ(Markup(), QStringLiteral("abcd").toStdString());
}

TEST_F(Editing, InsertRichText_MapsLinksIntoTheControl)
{
    CRichLinkTable empty;
    empty.SetMarkup(true);
    const QString start = QStringLiteral("start ");
    ASSERT_TRUE(ctrl->SetRichTextAndLinks(&start, &empty, true));
    CaretToEnd();
    CRichText value(QStringLiteral("<b>cited</b><cit=5>"), true);
    value.links.AddCitLink(5, table.source.get(), nullptr);
    ASSERT_TRUE(ctrl->InsertRichText(value));
    CRichText out;
    ASSERT_TRUE(ctrl->GetRichTextValue(out, false));
    // the citation got an id in the control's own table
    ASSERT_NE(out.links.CitLinks(), nullptr);
    const int id = out.links.CitLinks()->linkId;
    EXPECT_EQ(out.text, QStringLiteral("start <b>cited</b><cit=%1>").arg(id));
    EXPECT_EQ(out.links.CitLinks()->target, table.source.get());
}

// Citations show their running numbers: one pasted between two others shows
// 2 and the one after it moves up to 3.
TEST_F(Editing, InsertedCitation_RenumbersTheOthers)
{
    Load(QStringLiteral("a<cit=5> b<cit=7>"));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("a1 b2"));
    Select(2, 2);
    CRichText value(QStringLiteral(" x<cit=5>"), true);
    value.links.AddCitLink(5, table.source.get(), nullptr);
    ASSERT_TRUE(ctrl->InsertRichText(value));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("a1 x2 b3"));
    const std::string markup = Markup();
    EXPECT_EQ(markup.substr(0, 11), "a<cit=5> x<");
    EXPECT_EQ(markup.substr(markup.size() - 10), "> b<cit=7>");
    // the number a citation at the caret would get
    Select(0, 0);
    EXPECT_EQ(ctrl->RenumberCitations(), 1);
    CaretToEnd();
    EXPECT_EQ(ctrl->RenumberCitations(), 4);
}

TEST_F(Editing, IsSelectionInTable_AndHeadingLabel)
{
    Load(QStringLiteral("Source:\n<table=\"1440|1440\">\n<row> a | b </row>\n</table>\n"));
    EXPECT_FALSE(ctrl->IsSelectionInTable());
    ctrl->PlaceCaretAfterHeadingLabel();
    EXPECT_EQ(ctrl->textCursor().position(), 7);
    Select(9, 9);
    EXPECT_TRUE(ctrl->IsSelectionInTable());
}

void SetClipboardText(const QString &text)
{
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(QStringLiteral("Rich Text Format"), "{\\rtf1 " + text.toLatin1() + "}");
    QApplication::clipboard()->setMimeData(mime);
}

// A new editor font: the text comes back the same, shown in the new font.
TEST_F(Editing, ReloadWithCurrentFont_KeepsMarkupAndLinks)
{
    const QString markup = QStringLiteral("<b>x</b> <fs=\"+2\">big</fs><cit=5>");
    Load(markup);
    Prefs::razFont.lfFaceName = QStringLiteral("Courier New");
    Prefs::razFont.lfHeight = 240;
    ctrl->ReloadWithCurrentFont();
    EXPECT_EQ(Markup(), markup.toStdString());
    EXPECT_EQ(ctrl->document()->defaultFont().pointSizeF(), 12.0);
    EXPECT_NE(ctrl->Links().FindLinkById(kRichCitLinks, 5), nullptr);
}

TEST_F(Editing, ReadOnly_KeepsText)
{
    Load(QStringLiteral("fixed"));
    ctrl->SetReadOnly(true);
    EXPECT_TRUE(ctrl->IsReadOnly());
    CaretToEnd();
    Type("x");
    SetClipboardText(QStringLiteral("pasted"));
    ctrl->Paste();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Markup(), QStringLiteral("fixed").toStdString());
    ctrl->SetReadOnly(false);
    EXPECT_FALSE(ctrl->IsReadOnly());
}

// A hint other than DataChanged, or DataChanged when no deleted nodes wait, leaves the link
// table as it is.
TEST_F(Editing, Broadcast_WithoutDeletes_KeepsTargets)
{
    Load(QStringLiteral("x<cit=5>"));
    QkRichEditCtrlsBroadcast(BroadcastHint::DataChanged);
    QkRichEditCtrlsBroadcast(BroadcastHint::SpellCheckerReady);
    ASSERT_NE(ctrl->Links().FindLinkById(kRichCitLinks, 5), nullptr);
    EXPECT_EQ(ctrl->Links().FindLinkById(kRichCitLinks, 5)->target, table.source.get());
}

// Focus, double click and hover reach the sink; a double click the sink
// refuses selects nothing.
TEST_F(Editing, Sink_FocusDoubleClickHover)
{
    struct Sink : CQkRichEditCtrlSink
    {
        void OnRichEditSetFocus(CQkRichEditCtrl *) override { events.push_back("set"); }
        void OnRichEditKillFocus(CQkRichEditCtrl *, QWidget *, int) override { events.push_back("kill"); }
        bool OnRichEditDblClk(CQkRichEditCtrl *, Qt::KeyboardModifiers, int, int) override
        {
            events.push_back("dbl");
            return allowDouble;
        }
        void OnRichEditMouseHover(int part, bool left) override
        {
            events.push_back(std::string(left ? "left" : "hover") + std::to_string(part));
        }
        std::vector<std::string> events;
        bool allowDouble = false;
    } sink;
    ctrl->SetSink(&sink);
    Load(QStringLiteral("word"));
    ctrl->show();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(ctrl.get(), &in);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(ctrl.get(), &out);

    const QPoint onWord = ctrl->cursorRect(QTextCursor(ctrl->document())).center() + QPoint(8, 0);
    QTest::mouseDClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
    EXPECT_FALSE(ctrl->textCursor().hasSelection());
    sink.allowDouble = true;
    QTest::mouseDClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
    EXPECT_EQ(ctrl->textCursor().selectedText(), QStringLiteral("word"));

    sink.events.clear();
    for (int i = 0; i < 2; ++i) {   // tracking starts once
        QMouseEvent move(QEvent::MouseMove, QPointF(onWord), ctrl->viewport()->mapToGlobal(QPointF(onWord)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ctrl->viewport(), &move);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ctrl.get(), &leave);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"hover1", "left1"}));
    ctrl->SetSink(nullptr);
}

// A wheel turn the text cannot follow goes on to the enclosing panel; one it
// can follow scrolls the text.
TEST_F(Editing, Wheel_PassedOnAtTheEnds)
{
    QWidget panel;
    panel.resize(300, 200);
    auto *edit = new CQkRichEditCtrl(&panel);
    edit->resize(200, 80);
    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    edit->SetRichTextAndLinks(&many, &table.links, true);
    panel.show();
    QApplication::processEvents();
    ASSERT_GT(edit->verticalScrollBar()->maximum(), 0);
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), edit->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit->viewport(), &wheel);
        return wheel.isAccepted();
    };
    EXPECT_FALSE(turn(120));   // at the top: up goes to the panel
    EXPECT_TRUE(turn(-120));   // down scrolls the text
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    EXPECT_FALSE(turn(-120));  // at the end: down goes to the panel
}

// ---- clipboard ----

void SetClipboard(const QString &text, const QByteArray &rtf, const QString &rtfType = QStringLiteral("Rich Text Format"))
{
    auto *mime = new QMimeData;
    if (!text.isNull())
        mime->setText(text);
    if (!rtf.isNull())
        mime->setData(rtfType, rtf);
    QApplication::clipboard()->setMimeData(mime);
}

const char kWordRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\pard Some {\\b bold} and {\\cf1 red} \\f1 serif\\f0  text\\par}";

TEST_F(Editing, PasteRtf_GivesMarkup)
{
    struct Case
    {
        const char *name;
        std::function<void(Editing &)> paste;
    };
    const Case cases[] = {
        {"Paste", [](Editing &e) { e.ctrl->Paste(); }},
        {"Ctrl+V", [](Editing &e) { e.Key(Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](Editing &e) { e.Key(Qt::Key_Insert, Qt::ShiftModifier); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(QStringLiteral("<i>start</i> "));
        CaretToEnd();
        SetClipboard(QStringLiteral("Some bold and red serif text"), QByteArray(kWordRtf));
        c.paste(*this);
        EXPECT_EQ(Markup(), QStringLiteral("<i>start</i> Some <b>bold</b> and <clr=\"FF0000\">red</clr> "
                                           "<font=\"Times New Roman\",\"roman\",0>serif</font> text").toStdString());
    }
    // RTF as other desktop programs offer it
    Load(QStringLiteral("x "));
    CaretToEnd();
    SetClipboard(QString(), QByteArray("{\\rtf1 {\\i it}}"), QStringLiteral("text/rtf"));
    ctrl->Paste();
    EXPECT_EQ(Markup(), QStringLiteral("x <i>it</i>").toStdString());
}

TEST_F(Editing, PastePlainText_GivesEscapedMarkup)
{
    Load(QStringLiteral("<b>x</b> "));
    CaretToEnd();
    SetClipboard(QStringLiteral("a<b\nc*"), QByteArray());
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Markup(), QStringLiteral("<b>x</b> a\\<b\nc\\*").toStdString());
}

// Unformatted paste takes the text even when RTF is on the clipboard.
TEST_F(Editing, PasteUnformatted_TakesPlainText)
{
    Load(QStringLiteral("<b>x</b> "));
    CaretToEnd();
    SetClipboard(QStringLiteral("Some bold"), QByteArray(kWordRtf));
    ctrl->PasteUnformatted();
    EXPECT_EQ(Markup(), QStringLiteral("<b>x</b> Some bold").toStdString());
    // only RTF: its plain text
    SetClipboard(QString(), QByteArray("{\\rtf1 {\\b B}C}"));
    ctrl->PasteUnformatted();
    EXPECT_EQ(Markup(), QStringLiteral("<b>x</b> Some boldBC").toStdString());
}

// A table pasted into a table cell pastes its cells as text.
TEST_F(Editing, PasteTableIntoCell_PastesCellText)
{
    Load(QStringLiteral("<table=\"1440|1440\">\n<row> a | b </row>\n</table>\n"));
    Select(2, 2);   // after "a"
    ASSERT_TRUE(ctrl->IsSelectionInTable());
    SetClipboard(QString(),
                 QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl p\\cell q\\cell\\row}"));
    ctrl->Paste();
    EXPECT_EQ(Markup(), QStringLiteral("<table=\"1440|1440\">\n<row> a p \\| q  | b </row>\n</table>\n").toStdString());
}

// Text selected inside a table cell copies as text, not as a table.
TEST_F(Editing, CopyInsideCell_IsText)
{
    Load(QStringLiteral("<table=\"1440|1440\">\n<row> <b>ab</b>cd | ef </row>\n</table>\n"));
    Select(2, 4);   // "bc"
    CRichText selection;
    ASSERT_TRUE(ctrl->GetSelectionRichText(selection));
    EXPECT_EQ(selection.text.toStdString(), "<b>b</b>c");
}

// Copy puts the control's RTF and text on the clipboard; pasting it into
// another control keeps the formatting and the links.
TEST_F(Editing, CopyAndPaste_BetweenControls)
{
    Load(QStringLiteral("one <b>two</b> <web=\"http://a\",\"A\"> three"));
    Select(4, 9);   // "two A"
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("two A"));
    EXPECT_TRUE(mime->data(QStringLiteral("Rich Text Format")).startsWith("{\\rtf1"));

    CQkRichEditCtrl other;
    other.ClearText();
    other.Paste();
    CRichText out;
    ASSERT_TRUE(other.GetRichTextValue(out, false));
    EXPECT_EQ(out.text, QStringLiteral("<b>two</b> <web=\"http://a\",\"A\">"));

    // cut removes the selection after copying it
    Select(0, 4);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one "));
    EXPECT_EQ(Markup(), QStringLiteral("<b>two</b> <web=\"http://a\",\"A\"> three").toStdString());
}

// The Note Window's re-marking: a data object with RTF replaces a range.
TEST_F(Editing, PasteDataObject_ReplacesRange)
{
    Load(QStringLiteral("one twoo three"));
    const QByteArray rtf = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}{\\ul twoo}}";
    QkFormatEtc format;
    format.format = QStringLiteral("Rich Text Format");
    QkStgMedium medium;
    medium.tymed = kTymedHGlobal;
    medium.data = rtf;
    CQkDataObject *object = nullptr;
    ASSERT_EQ(CQkDataObject::Create(&format, &medium, 1, &object), kQkOk);
    object->AddRef();
    EXPECT_TRUE(ctrl->PasteDataObject(4, 8, object));
    object->Release();
    EXPECT_EQ(Markup(), QStringLiteral("one <u>twoo</u> three").toStdString());
    ctrl->undo();
    EXPECT_EQ(Markup(), QStringLiteral("one twoo three").toStdString());
}

} // namespace

namespace {

// Copy puts the program's document beside text and RTF; a document from
// another running program pastes its formatted text without links.
TEST_F(Editing, CopyAddsKwtDocument_ForeignPasteKeepsTextOnly)
{
    Load(QStringLiteral("<b>Bold</b> tail"));
    Select(0, 9);
    ctrl->CopySelection();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasText());
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("Rich Text Format")));
    const QString doc = QString::fromUtf8(mime->data(QStringLiteral("Lindorel KWT")));
    EXPECT_TRUE(doc.contains(QStringLiteral("\"text\":\"<b>Bold<\\/b> tai"))) << doc.toStdString();

    auto *foreign = new QMimeData;
    foreign->setText(QStringLiteral("ignored"));
    foreign->setData(QStringLiteral("Lindorel KWT"),
                     "{\"process\":1,\"project-session\":2,\"text\":\"<i>Far</i> <rec=3,\\\"Ann\\\",text>\","
                     "\"reclinks\":[{\"record\":\"I1\",\"linkid\":3}]}");
    QApplication::clipboard()->setMimeData(foreign);
    Load(QString());
    ctrl->Paste();
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Far Ann"));
    CRichText out;
    ASSERT_TRUE(ctrl->GetRichTextValue(out, false));
    EXPECT_TRUE(out.text.startsWith(QStringLiteral("<i>Far</i>"))) << out.text.toStdString();
    EXPECT_EQ(out.links.RecLinks(), nullptr);
}

} // namespace

namespace {
// A research-note template: labelled lines, then bold headings each followed
// by an empty line for the user's own text.
const char kToDoTemplate[] = "Title: \nType: To Do\nDate: \nStatus: Open\n\n<b>Task</b>\n\n<b>Why it matters</b>\n\n"
                             "<b>Where to look</b>\n* \n\n<b>Done when</b>\n";
} // namespace

// An empty line takes the format of its own paragraph mark, not that of the
// bold line above it: text typed below a template's heading is plain, and an
// untouched template is written back as it was read.
TEST_F(Editing, EmptyLineBelowBoldHeading_KeepsItsOwnFormat)
{
    struct Case
    {
        const char *name;
        const char *loaded;
        int block;   // the empty paragraph typed into; -1 = the end
        const char *markup;
    };
    const std::string tmpl = kToDoTemplate;
    auto withTyped = [&](const char *from, const char *to) {
        std::string out = tmpl;
        out.replace(out.find(from), std::strlen(from), to);
        return out;
    };
    const std::string belowTask = withTyped("<b>Task</b>\n\n", "<b>Task</b>\ncall the archive\n");
    const std::string atEnd = tmpl + "call the archive";
    const Case cases[] = {
        {"below the first heading", kToDoTemplate, 6, belowTask.c_str()},
        {"below the last heading", kToDoTemplate, -1, atEnd.c_str()},
        // a paragraph left empty inside bold text stays bold
        {"empty line inside bold", "<b>one\n\ntwo</b>", 1, "<b>one\ncall the archive\ntwo</b>"},
        {"empty line after plain text", "plain\n\n<b>bold</b>", 1, "plain\ncall the archive\n<b>bold</b>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(QString::fromUtf8(c.loaded));
        EXPECT_EQ(Markup(), std::string(c.loaded));   // nothing typed: written back unchanged
        QTextCursor cursor(ctrl->document());
        if (c.block < 0)
            cursor.movePosition(QTextCursor::End);
        else
            cursor.setPosition(ctrl->document()->findBlockByNumber(c.block).position());
        ASSERT_TRUE(cursor.block().text().isEmpty());
        ctrl->setTextCursor(cursor);
        Type("call the archive");
        EXPECT_EQ(Markup(), std::string(c.markup));
    }
}

namespace {

class RecordingRichAccentPopup : public CAccentPopupSink
{
public:
    bool ShowAccentPopup(QWidget *, const QPoint &, QChar typed, QChar *chosen) override
    {
        shownFor.append(typed);
        if (answer.isNull())
            return false;
        *chosen = answer;
        return true;
    }
    QString shownFor;
    QChar answer;
};

class RecordingMessages : public CQkRichEditAppSink
{
public:
    RecordingMessages() { SetRichEditAppSink(this); }
    ~RecordingMessages() override { SetRichEditAppSink(nullptr); }
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &text) override { messages.append(text); }
    QStringList messages;
};

} // namespace

// The accent popup of notes, by the preference "Accent Popup": 0 a held key
// (the first press is replaced by the chosen character), 1 a key typed while
// Insert is held; a cancelled popup keeps the typed character.
TEST_F(Editing, AccentPopupByThePreference)
{
    RecordingRichAccentPopup popup;
    SetAccentPopupSink(&popup);
    const int savedMode = Prefs::accentPopup;
    Prefs::accentPopup = 0;
    Type("ab");
    EXPECT_TRUE(popup.shownFor.isEmpty());
    popup.answer = QChar(0x00E9);
    QTest::keyPress(ctrl.get(), Qt::Key_E);
    QTest::keyPress(ctrl.get(), Qt::Key_E);   // held: no release in between
    QTest::keyRelease(ctrl.get(), Qt::Key_E);
    EXPECT_EQ(popup.shownFor, QStringLiteral("e"));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("ab") + QChar(0x00E9));
    popup.answer = QChar();
    QTest::keyPress(ctrl.get(), Qt::Key_O);
    QTest::keyPress(ctrl.get(), Qt::Key_O);
    QTest::keyRelease(ctrl.get(), Qt::Key_O);
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("ab") + QChar(0x00E9) + QStringLiteral("o"));

    Prefs::accentPopup = 1;
    popup.answer = QChar(0x00FC);
    QTest::keyPress(ctrl.get(), Qt::Key_U);
    QTest::keyPress(ctrl.get(), Qt::Key_U);   // held, but mode 1 wants Insert
    QTest::keyRelease(ctrl.get(), Qt::Key_U);
    EXPECT_EQ(popup.shownFor, QStringLiteral("eo"));
    QTest::keyPress(ctrl.get(), Qt::Key_Insert);
    QTest::keyClick(ctrl.get(), Qt::Key_U);
    QTest::keyRelease(ctrl.get(), Qt::Key_Insert);
    EXPECT_EQ(popup.shownFor, QStringLiteral("eou"));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("ab") + QChar(0x00E9) + QStringLiteral("ouu") + QChar(0x00FC));
    Prefs::accentPopup = savedMode;
    SetAccentPopupSink(nullptr);
}

// A note holds at most 10,000,000 characters (a limit of 1,000 here, to
// keep the test short): a paste or a key that would pass it is refused
// whole, with a message; one that fits goes in.
TEST_F(Editing, TextLimitRefusesWhatWouldPassItWithAMessage)
{
    RecordingMessages sink;
    CQkRichEditCtrl::SetTextLimitForTesting(1000);
    const QString big(995, QLatin1Char('x'));
    QMimeData *plain = new QMimeData;
    plain->setText(big);
    QApplication::clipboard()->setMimeData(plain);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ctrl->document()->characterCount() - 1, 995);
    EXPECT_TRUE(sink.messages.isEmpty());
    CaretToEnd();
    QMimeData *more = new QMimeData;
    more->setText(QStringLiteral("0123456789"));
    QApplication::clipboard()->setMimeData(more);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctrl->document()->characterCount() - 1, 995);
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("1,000"))) << sink.messages[0].toStdString();
    Type("abcde");
    EXPECT_EQ(ctrl->document()->characterCount() - 1, 1000);
    Type("f");
    EXPECT_EQ(ctrl->document()->characterCount() - 1, 1000);
    EXPECT_EQ(sink.messages.size(), 2);
    // A selection typed over makes its own room.
    QTextCursor c = ctrl->textCursor();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
    ctrl->setTextCursor(c);
    Type("Z");
    EXPECT_EQ(ctrl->document()->characterCount() - 1, 998);
    CQkRichEditCtrl::SetTextLimitForTesting(0);
}
