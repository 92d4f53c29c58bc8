// Note records: the text gathered from the head line and its continuations,
// written back on the head line, display text, duplicates and the change stamp.

#include "mediamixin_fixture.h"

#include "model/values/textnode.h"

#include <QDateTime>

using namespace MediaTest;

namespace {

// A converter that shows it was used.
class UpperCaseMarkup final : public CNoteMarkupSink
{
public:
    QString MarkupToPlainText(const QString &markup, bool) override { return markup.toUpper(); }
};

CNoteRec *NoteOf(CDataNode *n)
{
    return dynamic_cast<CNoteRec *>(n);
}

// The stored value of the note's text field, line breaks included.
QString Value(const CNoteRec *note)
{
    auto *field = note ? dynamic_cast<const CEditMultiNode *>(note->GetTextField()) : nullptr;
    return field ? field->GetValue() : QString();
}

} // namespace

// CONT adds a line break, CONC nothing; "@@" becomes "@"; the buffer empties.
TEST_F(MediaSourceTest, NoteRec_Load_GathersTextIntoField)
{
    Read(QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @N12@ NOTE First\n1 CONT second\n1 CONC  part\n"
                        "0 @N13@ NOTE mail me@@home\n0 TRLR\n"));
    CNoteRec *note = NoteOf(First(kNoteKind));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->GetTextField(), nullptr);
    EXPECT_EQ(Value(note), QStringLiteral("First\nsecond part"));
    EXPECT_TRUE(note->GetLoadBuffer().isEmpty());
    CNoteRec *second = NoteOf(note->GetNextSibling());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Value(second), QStringLiteral("mail me@home"));
    EXPECT_EQ(Write(second).first(), QStringLiteral("0 @N13@ NOTE mail me@@home"));
    // Notes are committed as each ends and once more after the read: the
    // second commit keeps the text.
    note->CommitLoadedText();
    EXPECT_EQ(Value(note), QStringLiteral("First\nsecond part"));
}

// Without the record classes' load sink the reader's default still moves the
// text out of the load buffer.
TEST_F(MediaSourceTest, NoteRec_Load_DefaultSinkCommitsText)
{
    SetGedcomRecordLoadSink(nullptr);   // the fixture puts the registered one back
    Read(QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @N12@ NOTE First\n1 CONT second\n0 TRLR\n"));
    CNoteRec *note = NoteOf(First(kNoteKind));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Value(note), QStringLiteral("First\nsecond"));
    EXPECT_TRUE(note->GetLoadBuffer().isEmpty());
}

// The text goes back onto the head line with continuation lines.
TEST_F(MediaSourceTest, NoteRec_Write_TextOnHeadLine)
{
    Read(QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @N12@ NOTE First\n1 CONT second part\n0 TRLR\n"));
    const QStringList lines = Write(First(kNoteKind));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("0 @N12@ NOTE First"));
    EXPECT_EQ(lines.at(1), QStringLiteral("1 CONT second part"));
}

// A note whose text field was deleted writes the prefix alone and shows
// "<no text>"; record number 0 writes no cross-reference.
TEST_F(MediaSourceTest, NoteRec_NoText_AndNoNumber)
{
    CNoteRec *note = NoteOf(NewRecord(kNoteKind));
    ASSERT_NE(note, nullptr);
    note->SetRecordId(12);
    if (CDataNode *field = note->GetTextField())
        note->DeleteChild(field);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Write(note).first(), QStringLiteral("0 @N12@ NOTE "));
    QString out;
    note->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("<no text>"));
    note->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Note: <no text>"));
    note->SetRecordId(0);
    EXPECT_EQ(Write(note).first(), QStringLiteral("0 NOTE "));
}

// Equal texts make duplicates; other record types never match.
TEST_F(MediaSourceTest, NoteRec_MatchScore)
{
    Read(QStringLiteral("0 HEAD\n0 @N1@ NOTE same\n0 @N2@ NOTE same\n0 @N3@ NOTE other\n0 @S1@ SOUR\n0 TRLR\n"));
    CNoteRec *a = NoteOf(First(kNoteKind));
    CNoteRec *b = NoteOf(a->GetNextSibling());
    CNoteRec *c = NoteOf(b->GetNextSibling());
    EXPECT_EQ(a->GetMatchScore(b, nullptr), 100);
    EXPECT_EQ(a->GetMatchScore(c, nullptr), 0);
    EXPECT_EQ(a->GetMatchScore(static_cast<CRecordNode *>(First(kSourceKind)), nullptr), -10000);
}

// The change-stamp block follows the other lines, with the stored sub-fields.
TEST_F(MediaSourceTest, NoteRec_ChangeStampBlock)
{
    Read(QStringLiteral("0 HEAD\n0 @N1@ NOTE text\n1 CHAN\n2 DATE 5 MAR 2024\n3 TIME 10:11:12\n0 TRLR\n"));
    CNoteRec *note = NoteOf(First(kNoteKind));
    ASSERT_NE(note, nullptr);
    note->SetChangeTime(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    const QStringList lines = Write(note);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(1), QStringLiteral("1 CHAN"));
    EXPECT_EQ(lines.at(2), QStringLiteral("2 DATE 5 MAR 2024"));
    EXPECT_EQ(lines.at(3), QStringLiteral("3 TIME 10:11:12"));
}

// An export that leaves private notes out drops "[[...]]" from the head line;
// plain text conversion goes through the rich-text layer's converter.
TEST_F(MediaSourceTest, NoteRec_ExportOptions_PrivateAndPlainText)
{
    Read(QStringLiteral("0 HEAD\n0 @N1@ NOTE open [[secret]] end\n0 TRLR\n"));
    CDataNode *note = First(kNoteKind);
    EXPECT_EQ(Write(note).first(), QStringLiteral("0 @N1@ NOTE open [[secret]] end"));
    {
        RecordExportOptions o;
        o.rewriting = true;
        o.excludePrivateNotes = true;
        RecordExportScope scope(o);
        EXPECT_FALSE(Write(note).first().contains(QLatin1String("secret")));
    }
    {
        UpperCaseMarkup upper;
        SetNoteMarkupSink(&upper);
        RecordExportOptions o;
        o.rewriting = true;
        o.notesToPlainText = true;
        RecordExportScope scope(o);
        EXPECT_EQ(Write(note).first(), QStringLiteral("0 @N1@ NOTE OPEN [[SECRET]] END"));
        SetNoteMarkupSink(nullptr);
    }
    // Without a converter (or after a reset) the markup is written as it is,
    // less the private text when that is left out.
    for (const bool excludePrivate : {false, true}) {
        RecordExportOptions o;
        o.rewriting = true;
        o.notesToPlainText = true;
        o.excludePrivateNotes = excludePrivate;
        RecordExportScope scope(o);
        const QString head = Write(note).first();
        EXPECT_TRUE(head.startsWith(QStringLiteral("0 @N1@ NOTE open "))) << head.toStdString();
        EXPECT_EQ(head.contains(QLatin1String("secret")), !excludePrivate) << head.toStdString();
    }
}
