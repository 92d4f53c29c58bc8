// Tests of the multi-line text nodes: GEDCOM line splitting, private text,
// display and one-line forms, labelled lines, editor exchange and streaming
// read-out.

#include "values_fixture.h"

#include "core/json.h"

using namespace ValuesTest;

namespace {

class TextNodeTest : public ValuesTestBase
{
protected:
    std::unique_ptr<CEditMultiNode> Note(const QString &text, int typeId = kNote)
    {
        auto node = Make<CEditMultiNode>(typeId);
        node->AssignText(text);
        return node;
    }
    static QList<QByteArray> Lines(const QByteArray &written)
    {
        QList<QByteArray> lines = written.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        for (QByteArray &l : lines)
            l.chop(1);   // the CR
        return lines;
    }
};

} // namespace

// Catches a first line longer than the budget, a continuation of the wrong
// kind, and a lost line break at the end.
TEST_F(TextNodeTest, Split_LengthAndBreaks)
{
    const QString letters(300, u'x');
    QList<QByteArray> lines = Lines(Written(Note(letters).get()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "1 NOTE " + QByteArray(245, 'x'));   // inline twin: NOTE2 written as NOTE
    EXPECT_EQ(lines[1], "2 CONC " + QByteArray(55, 'x'));

    lines = Lines(Written(Note(QStringLiteral("a\nb\n")).get()));
    EXPECT_EQ(lines, (QList<QByteArray>{"1 NOTE a", "2 CONT b", "2 CONT"}));

    // Continuation not allowed: every continuation line is CONT.
    lines = Lines(Written(Note(letters, kText).get()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "2 CONT " + QByteArray(55, 'x'));
}

// Catches a cut that leaves a blank at the end of a line or the start of the
// next one.
TEST_F(TextNodeTest, Split_CutMovesOffBlanks)
{
    // The budget ends right after a blank: the cut moves back into the word.
    QString text = QString(243, u'a') + QStringLiteral(" bcdefgh");
    const QList<QByteArray> lines = Lines(Written(Note(text).get()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].endsWith(' '));
    EXPECT_FALSE(lines[1].mid(7).startsWith(' '));
    EXPECT_EQ(QString::fromUtf8(lines[0].mid(7) + lines[1].mid(7)), text);
}

// Catches at-signs counted once (the stream doubles them, so lines overflow).
TEST_F(TextNodeTest, Split_AtSignsCountDouble)
{
    const QList<QByteArray> lines = Lines(Written(Note(QString(300, u'@')).get()));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "1 NOTE " + QByteArray(244, '@'));   // 122 doubled
    for (const QByteArray &l : lines)
        EXPECT_LE(l.size(), 252);
}

// Catches texts that do not come back as they were written: breaks, blanks,
// at-signs, long lines.
TEST_F(TextNodeTest, Split_RoundTrip)
{
    const QString texts[] = {
        QStringLiteral("short"),
        QString(600, u'z'),
        QStringLiteral("line one\nline two\n\nafter an empty line\n"),
        QString(250, u'a') + QStringLiteral(" word ") + QString(300, u'@') + QStringLiteral(" end"),
        QStringLiteral("trailing blank \nand tab\tinside"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const QByteArray written = Written(Note(text).get());
        auto back = Make<CEditMultiNode>(kNote);
        GedcomStream in;
        ASSERT_TRUE(in.openReadBytes(written));
        GedcomLine line;
        bool first = true;
        while (in.readLine(line)) {
            if (first)
                back->SetFromGedcomValue(line.value.toString());
            else
                back->AppendContinuation(line.value.toString(), line.tag == u"CONT" ? 2 : 1);
            first = false;
        }
        EXPECT_EQ(back->GetValue(), text);
    }
}

// Catches private text written to an export that leaves it out, or removed
// from an ordinary save.
TEST_F(TextNodeTest, Split_ExportWithoutPrivateText)
{
    auto note = Note(QStringLiteral("Public [[secret]] rest"));
    EXPECT_EQ(Written(note.get()), QByteArray("1 NOTE Public [[secret]] rest\r\n"));
    CEditMultiNode::exportExcludesPrivate = true;
    EXPECT_EQ(Written(note.get()), QByteArray("1 NOTE Public rest\r\n"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    stream.openWrite(&buffer, GedcomCharset::Utf8, false);
    EXPECT_TRUE(SplitLongTextForGedcom(stream, note->GetValue(), 1, QStringLiteral("1 NOTE "), 1, true));
    stream.close();
    EXPECT_EQ(buffer.data(), QByteArray("1 NOTE Public [[secret]] rest\r\n"));
}

// Catches wrong handling of private parts by the read-out filter.
TEST_F(TextNodeTest, SplitBracketedText_Table)
{
    struct Case {
        const char *text;
        bool include;
        bool strip;
        bool fullStop;
        const char *expected;
    };
    const Case cases[] = {
        {"Before [[secret]]  after", true, false, false, "Before [[secret]]  after"},
        {"Before [[secret]]  after", false, false, false, "Before after"},
        {"Before [[secret]]  after", true, true, false, "Before secret  after"},
        {"A [[one]] b [[two]] c", false, true, false, "A b c"},
        {"A [[open", false, false, false, "A "},
        {"A [[open", true, true, false, "A open"},
        {"No markers", false, false, false, "No markers"},
        {"Text", false, false, true, "Text."},
        {"Text  ", false, false, true, "Text."},
        {"Text!", false, false, true, "Text!"},
        {"Text>", false, false, true, "Text>"},
        {"[[all]]", false, false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString out;
        SplitBracketedText(QString::fromUtf8(c.text), out, c.include, c.strip, c.fullStop);
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
    }
}

// Catches display texts that ignore the read-out switches, keep line breaks
// or are not cut at 500 characters.
TEST_F(TextNodeTest, DisplayText_SwitchesAndLength)
{
    auto note = Note(QStringLiteral("One\nTwo [[hidden]] three"));
    QString out;
    note->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Note: One Two [[hidden]] three"));
    CEditMultiNode::includePrivate = false;
    note->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("One Two three"));
    CEditMultiNode::includePrivate = true;
    CEditMultiNode::stripMarkers = true;
    note->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("One Two hidden three"));
    CEditMultiNode::stripMarkers = false;

    QString text = QString(300, u'a') + u'\n' + QString(299, u'b');
    auto longNote = Note(text);
    longNote->GetDisplayText(out, 0);
    EXPECT_EQ(out.size(), 503);
    EXPECT_TRUE(out.endsWith(QStringLiteral("...")));
    EXPECT_EQ(out.at(300), u' ');
}

// Catches an unchanged text recorded as an edit and a change not undoable.
TEST_F(TextNodeTest, SetText_EditBracket)
{
    auto *note = Add<CEditMultiNode>(kNote);
    ASSERT_TRUE(note);
    note->SetText(QStringLiteral("first\nsecond"));
    CDataNode::BroadcastAndCommit();
    const int steps = CUndoLog::GetStepCount();
    note->SetText(QStringLiteral("first\nsecond"));
    EXPECT_FALSE(RecordChanged());
    note->SetText(QStringLiteral("changed"));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(note->GetValue(), QStringLiteral("first\nsecond"));
}

// Catches editor exchange that stores CR, or forgets the pilcrow form of the
// one-line mode.
TEST_F(TextNodeTest, EditorExchange_LineBreakForms)
{
    auto *note = Add<CEditMultiNode>(kNote);
    note->SetText(QStringLiteral("a\nb"));
    ui.nextKind = CValueEditor::KindEditMulti;
    CDataCtl *control = note->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    EXPECT_EQ(editor->text, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(editor->caretAtStart);

    editor->text = QStringLiteral("x\r\ny\rz\n\rw");
    EXPECT_TRUE(note->LoadEditor(control, true, false));
    EXPECT_EQ(note->GetValue(), QStringLiteral("x\ny\nz\nw"));

    editor->oneLine = true;
    note->LoadEditor(control, false, false);
    EXPECT_EQ(editor->text, QStringLiteral("x\u00B6y\u00B6z\u00B6w"));
    editor->text = QStringLiteral("p\u00B6q");
    editor->modifiedCleared = false;
    EXPECT_TRUE(note->LoadEditor(control, true, false));
    EXPECT_EQ(note->GetValue(), QStringLiteral("p\nq"));
    EXPECT_TRUE(editor->modifiedCleared);
}

// Catches a last word that drops trailing blanks or answers for one word.
TEST_F(TextNodeTest, GetLastWord_Table)
{
    const struct {
        const char *text;
        bool ok;
        const char *word;
    } cases[] = {
        {"one two three", true, "three"},
        {"one two  ", true, "two  "},
        {"single", false, ""},
        {"  single  ", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString out;
        EXPECT_EQ(Note(QString::fromUtf8(c.text))->GetLastWord(out), c.ok);
        if (c.ok)
            EXPECT_EQ(out, QString::fromUtf8(c.word));
    }
}

// Catches labelled lines replaced in the wrong place, removed with their line
// break, or multi-line values accepted.
TEST_F(TextNodeTest, LabelledLines)
{
    auto *note = Add<CEditMultiNode>(kNote);
    note->SetText(QStringLiteral("Intro\nAge: 42\nEnd"));
    EXPECT_EQ(note->GetLabelledLine(QStringLiteral("age:"), false).value_or(QString()), QStringLiteral("42"));
    EXPECT_FALSE(note->GetLabelledLine(QStringLiteral("Height:"), false).has_value());

    const QString v43 = QStringLiteral("43");
    EXPECT_TRUE(note->SetLabelledLine(QStringLiteral("Age:"), &v43));
    EXPECT_EQ(note->GetValue(), QStringLiteral("Intro\nAge: 43\nEnd"));
    const QString tall = QStringLiteral("tall");
    EXPECT_TRUE(note->SetLabelledLine(QStringLiteral("Height:"), &tall));
    EXPECT_EQ(note->GetValue(), QStringLiteral("Intro\nAge: 43\nEnd\nHeight: tall\n"));
    EXPECT_TRUE(note->SetLabelledLine(QStringLiteral("Age:"), nullptr));
    EXPECT_EQ(note->GetValue(), QStringLiteral("Intro\n\nEnd\nHeight: tall\n"));
    EXPECT_FALSE(note->SetLabelledLine(QStringLiteral("Age:"), nullptr));
    const QString twoLines = QStringLiteral("a\nb");
    EXPECT_FALSE(note->SetLabelledLine(QStringLiteral("Age:"), &twoLines));
    EXPECT_FALSE(note->SetLabelledLine(QString(), &tall));

    note->SetText(QStringLiteral("Born: 1900 [[guess]]"));
    EXPECT_EQ(note->GetLabelledLine(QStringLiteral("Born:"), true).value_or(QString()), QStringLiteral("1900 "));
}

// Catches private parts left behind, or their removal not undoable.
TEST_F(TextNodeTest, RemovePrivateText_OneEdit)
{
    auto *note = Add<CEditMultiNode>(kNote);
    note->SetText(QStringLiteral("Keep [[drop]] this"));
    CDataNode::BroadcastAndCommit();
    note->RemovePrivateText();
    EXPECT_EQ(note->GetValue(), QStringLiteral("Keep this"));
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(note->GetValue(), QStringLiteral("Keep [[drop]] this"));
}

// Catches one-line and list forms that keep empty lines or separators.
TEST_F(TextNodeTest, OneLineAndListForms)
{
    auto note = Note(QStringLiteral("first\n\nsecond [[p]]\nthird"));
    QString out = QStringLiteral("ignored");
    note->GetOneLineText(out, false);
    EXPECT_EQ(out, QStringLiteral("first second [[p]] third"));
    CEditMultiNode::includePrivate = false;
    note->GetOneLineText(out, false);
    EXPECT_EQ(out, QStringLiteral("first second  third"));   // the blank before "[[" stays
    CEditMultiNode::includePrivate = true;

    auto list = Note(QStringLiteral(" ,apples, pears\nplums\tfigs  dates,,\n"));
    list->GetListText(out, false);
    EXPECT_EQ(out, QStringLiteral("apples, pears, plums, figs dates"));
    list->GetListText(out, true);
    EXPECT_EQ(out, QStringLiteral("apples, pears, plums, figs dates, apples, pears, plums, figs dates"));
}

// Catches begins/ends/contains tests with the case flag inverted.
TEST_F(TextNodeTest, MatchText_Operators)
{
    auto note = Note(QStringLiteral("Born in London"));
    const struct {
        int op;
        bool caseSensitive;
        const char *pattern;
        bool expected;
    } cases[] = {
        {6, true, "Born", true},   {6, true, "born", false}, {6, false, "born", true},
        {7, false, "LONDON", true}, {7, true, "LONDON", false}, {7, false, "a very long pattern indeed", false},
        {8, false, "IN LON", true}, {8, true, "IN LON", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(note->MatchText(0, c.op, c.caseSensitive, QString::fromUtf8(c.pattern)), c.expected);
    }
}

// Catches streaming pieces that lose or repeat characters, cut inside a word
// when a blank is near, or let private text through.
TEST_F(TextNodeTest, ReadTextPiece_Reassembles)
{
    auto note = Note(QStringLiteral("alpha beta gamma [[secret words]] delta-epsilon zeta"));
    struct Mode {
        bool include;
        bool strip;
    };
    for (const Mode m : {Mode{true, false}, Mode{false, false}, Mode{true, true}}) {
        SCOPED_TRACE(m.include * 2 + m.strip);
        QString expected;
        SplitBracketedText(note->GetValue(), expected, m.include, m.strip, false);
        QString joined, piece;
        int pos = 0;
        bool inside = false;
        int guard = 0;
        while (pos >= 0 && guard++ < 100) {
            note->ReadTextPiece(piece, 9, m.include, m.strip, pos, inside);
            EXPECT_LE(piece.size(), 8);
            joined += piece;
        }
        EXPECT_EQ(joined, expected);
    }
    // The first piece ends after a blank, not inside "gamma".
    QString piece;
    int pos = 0;
    bool inside = false;
    note->ReadTextPiece(piece, 14, true, false, pos, inside);
    EXPECT_EQ(piece, QStringLiteral("alpha beta "));
}

// Catches the note-text field writing its value (the note record does) or
// writing an empty "_TEXT" line.
TEST_F(TextNodeTest, NoteTextNode_WritesOnlySubFields)
{
    auto text = Make<CNoteTextNode>(kNoteText);
    text->AssignText(QStringLiteral("The note itself"));
    bool ok = false;
    EXPECT_EQ(Written(text.get(), 1, &ok), QByteArray());
    EXPECT_TRUE(ok);
    auto *child = new CEditNode(text->GetFieldType()->FindChildById(kTitle));
    child->AssignValue(QStringLiteral("cited"));
    text->InsertChild(child, nullptr, false);
    EXPECT_EQ(Written(text.get()), QByteArray("1 _TEXT\r\n2 TITL cited\r\n"));
}

// Catches the multi-line clipboard value using the single-line member.
TEST_F(TextNodeTest, ValueElement_MultiLineMember)
{
    auto *note = Add<CEditMultiNode>(kNote);
    note->SetText(QStringLiteral("a\nb"));
    CJsonObject o;
    note->GetValueElement(o);
    EXPECT_EQ(o.ToText(), QStringLiteral("{\"ml_text\":\"a\\nb\"}"));
    auto *other = Add<CEditMultiNode>(kNote);
    EXPECT_TRUE(other->SetValueElement(o));
    EXPECT_EQ(other->GetValue(), QStringLiteral("a\nb"));
    CJsonObject single;
    single.AddString(QStringLiteral("sl_text"), QStringLiteral("x"));
    EXPECT_FALSE(other->SetValueElement(single));
}

// Catches a piece cut inside "( -" or "- )", which must stay together.
TEST_F(TextNodeTest, ReadTextPiece_KeepsDashGroupsTogether)
{
    auto note = Note(QStringLiteral("abc ( -x"));
    QString piece;
    int pos = 0;
    bool inside = false;
    note->ReadTextPiece(piece, 7, true, false, pos, inside);
    EXPECT_EQ(piece, QStringLiteral("abc "));   // not "abc ( " (the blank inside "( -")
    EXPECT_EQ(pos, 4);
    auto closing = Note(QStringLiteral("abc x- )"));
    pos = 0;
    closing->ReadTextPiece(piece, 7, true, false, pos, inside);
    EXPECT_EQ(piece, QStringLiteral("abc "));   // not "abc x-" (after the hyphen of "- )")
}

// Catches first and display lines that keep the line break or private text,
// and a writer that reports success on a refused stream.
TEST_F(TextNodeTest, FirstLineDisplayLineAndRefusedStream)
{
    auto note = Note(QStringLiteral("Heading line\n  second [[x]] line"));
    EXPECT_EQ(note->GetFirstLine(100), QStringLiteral("Heading line"));
    EXPECT_EQ(note->GetFirstLine(5), QStringLiteral("Head"));
    EXPECT_EQ(note->GetDisplayLine(1).value_or(QStringLiteral("none")), QStringLiteral("second line"));
    EXPECT_FALSE(note->GetDisplayLine(2).has_value());
    GedcomStream closed;
    EXPECT_FALSE(note->WriteGedcom(closed, 1));
    EXPECT_FALSE(SplitLongTextForGedcom(closed, note->GetValue(), 1, QStringLiteral("1 NOTE "), 1, false));
}

// Catches the multi-line search ignoring the exact flag, matching on one word
// of several, or skipping the sub-fields.
TEST_F(TextNodeTest, MatchesTextQuery_WordsAndSubFields)
{
    auto node = Make<CNoteTextNode>(kNoteText);
    node->AssignText(QStringLiteral("Lord of\nAshby"));
    auto *child = new CEditNode(node->GetFieldType()->FindChildById(kTitle));
    child->AssignValue(QStringLiteral("Warden"));
    node->InsertChild(child, nullptr, false);

    const QStringList both{QStringLiteral("lord"), QStringLiteral("ashby")};
    EXPECT_TRUE(node->MatchesTextQuery(both, 2, false, false));
    EXPECT_FALSE(node->MatchesTextQuery(both, 2, true, false));
    EXPECT_FALSE(node->MatchesTextQuery({QStringLiteral("lord"), QStringLiteral("york")}, 2, false, false));
    const QStringList warden{QStringLiteral("warden")};
    EXPECT_FALSE(node->MatchesTextQuery(warden, 2, false, false));
    EXPECT_TRUE(node->MatchesTextQuery(warden, 2, false, true));
    EXPECT_FALSE(node->MatchesTextQuery({}, 2, false, false));
}
