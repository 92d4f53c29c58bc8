// A shared note written by the Note Window keeps its rich text when the file
// is read again: the text's own sub-fields (the markup marker and the record
// links under "_TEXT") go into the note's text field, not into an unknown
// field of the record, and the note writes back as it was read.

#include "mediamixin_fixture.h"

#include "model/records/noterec.h"
#include "model/schema/schematypeids.h"
#include "model/values/textnode.h"

using namespace MediaTest;

TEST_F(MediaSourceTest, NoteRec_TextSubFieldsGoIntoTheTextField)
{
    const QStringList lines = {
        QStringLiteral("0 @N1@ NOTE <i>Letter</i> from <rec=1,\"Mary Hart\",text>"),
        QStringLiteral("1 CONT about the farm"),
        QStringLiteral("1 _TEXT"),
        QStringLiteral("2 _FMT 1"),
        QStringLiteral("2 _LINK_I @I2@"),
        QStringLiteral("3 _LKID 1"),
    };
    Read(QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I2@ INDI\n1 NAME Mary /Hart/\n") + lines.join(u'\n') +
         QStringLiteral("\n0 TRLR\n"));
    auto *note = dynamic_cast<CNoteRec *>(First(kNoteKind));
    ASSERT_NE(note, nullptr);
    auto *text = dynamic_cast<CEditRichNode *>(note->GetTextField());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), QStringLiteral("<i>Letter</i> from <rec=1,\"Mary Hart\",text>\nabout the farm"));
    // The record holds its text field and nothing else.
    EXPECT_EQ(note->GetFirstChild(), text);
    EXPECT_EQ(text->GetNextSibling(), nullptr);
    EXPECT_NE(text->FindChild(TypeId::RichFormat), nullptr);
    const CRecordNode *linked = nullptr;
    for (const CDataNode *c = text->GetFirstChild(); c && !linked; c = c->GetNextSibling())
        linked = c->GetLinkedRecord();
    EXPECT_EQ(linked, First(kIndiKind));
    // Written back with the same lines (the marker and the link in either order).
    QStringList written = Write(note);
    ASSERT_EQ(written.size(), lines.size()) << written.join(u'|').toStdString();
    EXPECT_EQ(written.mid(0, 3), lines.mid(0, 3));
    QStringList subFields = written.mid(3), expected = lines.mid(3);
    subFields.sort();
    expected.sort();
    EXPECT_EQ(subFields.join(u'|').toStdString(), expected.join(u'|').toStdString());
}
