// Private passages out of markup and out of the tree's text fields, and rich
// text turned plain, on a small real tree: links and citations follow the
// text, fields with nothing to change stay as they were.

#include "richtext/richprivate.h"
#include "richtext/richlink.h"

#include "qstringprint.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "model/tests/schema_testutil.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

namespace {

TEST(KwtRemovePrivate, Table)
{
    struct Case
    {
        const char *in;
        const char *out;
        std::set<int> recIds;
    };
    const Case cases[] = {
        {"[[secret]] public", "public", {}},
        {"a [[b]] c", "a c", {}},
        {"tail [[x]]", "tail ", {}},
        {"[[a]] b [[c]] d", "b d", {}},
        {"<b>plain</b> text", "<b>plain</b> text", {}},
        // Formatting wholly inside a passage goes with it; formatting that
        // crosses its edges stays, so what is left keeps its shape.
        {"a [[<i>b</i>]] c", "a c", {}},
        {"<b>a [[b</b> c]] d", "<b>a </b>d", {}},
        {"a [[b <i>c]] d</i>", "a <i>d</i>", {}},
        {"<b>x [[<u>y</b></u>]]z", "<b>x </b>z", {}},
        {"a [[b\nc]] d\ne", "a d\ne", {}},
        // Escaped brackets are text; an unclosed passage drops the rest.
        {"a \\[[b]] c", "a \\[[b]] c", {}},
        {"a [[b c", "a ", {}},
        {"see <rec=1,\"Ann\",auto> [[and <rec=2,\"Bob\",auto>]]", "see <rec=1,\"Ann\",auto> ", {1}},
        {"<rec=3,\"Cy\",text> and [[<rec=3,\"Cy\",text>]]", "<rec=3,\"Cy\",text> and ", {3}},
        {"x[[ y<cit=1>]].", "x.", {}},
        {"a <font=\"[[odd]]\">b</font>", "a <font=\"[[odd]]\">b</font>", {}},
    };
    for (const Case &c : cases) {
        std::set<int> ids;
        EXPECT_EQ(KwtRemovePrivateText(QString::fromUtf8(c.in), &ids), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(ids, c.recIds) << c.in;
    }
}

// I1 has a rich note linking I2 in private text and I3 in public text, with a
// citation tag in private text; a plain note with a private passage; and a
// rich note with nothing private. N1's text is made markup below.
const char kRpFile[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ada /Moss/\n"
    "1 NOTE <b>Met</b> <rec=2,\"Cy Fern\",text> [[with <rec=1,\"Ben Moss\",text> <i>at night</i><cit=1>]] in spring\n"
    "2 _FMT 1\n2 _LINK_I @I2@\n3 _LKID 1\n2 _LINK_I @I3@\n3 _LKID 2\n2 SOUR @S4@\n3 PAGE 12\n3 _LKID 1\n"
    "1 OCCU Miller\n2 NOTE Paid well [[but drank]] and saved\n"
    "1 RESI\n2 NOTE <i>Mill house</i> by <rec=1,\"Cy Fern\",text>\n3 _FMT 1\n3 _LINK_I @I3@\n4 _LKID 1\n"
    "0 @I2@ INDI\n1 NAME Ben /Moss/\n"
    "0 @I3@ INDI\n1 NAME Cy /Fern/\n"
    "0 @S4@ SOUR\n1 TITL Mill ledger\n"
    "0 @N1@ NOTE <b>Open</b> record note\n"
    "0 TRLR\n";

class RichPrivateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::GlobalSchema().IsLoaded());
        ASSERT_TRUE(InitDataModel(&m_sink));
        GedcomReadOptions options;
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray(kRpFile), QStringLiteral("private.ged"), options, &result);
        ASSERT_NE(Ind(1), nullptr);
        ASSERT_NE(RichNote(), nullptr);
        ASSERT_NE(PlainNote(), nullptr);
        ASSERT_NE(QuietNote(), nullptr);
        CRichLinkTable markup;
        markup.SetMarkup(true);
        ASSERT_TRUE(markup.WriteToNode(NoteUnder(FindRecordByIdCode(QStringLiteral("N1")))));
        CDataNode::BroadcastAndCommit();
    }
    void TearDown() override { FreeDataModel(); }

    static CRecordNode *Ind(int id) { return FindRecordByIdCode(QStringLiteral("I%1").arg(id)); }
    static CEditMultiNode *NoteUnder(CDataNode *parent)
    {
        for (CDataNode *c = parent ? parent->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (auto *text = dynamic_cast<CEditMultiNode *>(c))
                if (!c->IsDeleted())
                    return text;
        return nullptr;
    }
    static CEditMultiNode *RichNote() { return NoteUnder(Ind(1)); }
    static CDataNode *Citation(CDataNode *field)
    {
        for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling())
            if (!c->IsDeleted() && c->GetLinkedRecord() == FindRecordByIdCode(QStringLiteral("S4")))
                return c;
        return nullptr;
    }
    static CEditMultiNode *PlainNote() { return NoteUnder(Ind(1)->FindChild(TypeId::OCCU)); }
    static CEditMultiNode *QuietNote() { return NoteUnder(Ind(1)->FindChild(TypeId::RESI)); }
    // The field's sub-fields as "type:text" (nested ones indented by ">").
    static QStringList Shape(const CDataNode *node, const QString &prefix = QString())
    {
        QStringList out;
        for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->IsDeleted())
                continue;
            QString text;
            c->GetText(text);
            out << prefix + QString::number(c->GetTypeId()) + u':' + text;
            out << Shape(c, prefix + u'>');
        }
        return out;
    }

    LindorelTest::QuietSink m_sink;
};

TEST_F(RichPrivateTest, RemovesPrivateTextFromEveryField_OneUndoStep)
{
    const QString richBefore = RichNote()->GetValue();
    const QString quietBefore = QuietNote()->GetValue();
    const QStringList quietShape = Shape(QuietNote());
    {
        CUndoStep step(CUndoLog::kAutoStep);
        EXPECT_EQ(RemovePrivateNoteText(Ind(1)), 2);
    }
    CDataNode::BroadcastAndCommit();

    EXPECT_EQ(RichNote()->GetValue(), QStringLiteral("<b>Met</b> <rec=2,\"Cy Fern\",text> in spring"));
    // The link named only in private text went; the public one and the
    // citation (with its page) stayed.
    EXPECT_EQ(RichNote()->CountChildren(3159), 1);
    CRichLinkTable links;
    links.LoadFromNode(RichNote());
    EXPECT_TRUE(links.IsMarkup());
    ASSERT_NE(links.FindLinkById(kRichRecLinks, 2), nullptr);
    EXPECT_EQ(links.FindLinkById(kRichRecLinks, 2)->target, Ind(3));
    EXPECT_EQ(links.FindLinkById(kRichRecLinks, 1), nullptr);
    ASSERT_NE(Citation(RichNote()), nullptr);
    EXPECT_TRUE(Shape(Citation(RichNote())).join(u'|').contains(u":12")) << Shape(RichNote()).join(u'|').toStdString();
    EXPECT_EQ(PlainNote()->GetValue(), QStringLiteral("Paid well and saved"));
    // Nothing private: text and sub-fields as they were.
    EXPECT_EQ(QuietNote()->GetValue(), quietBefore);
    EXPECT_EQ(Shape(QuietNote()), quietShape);

    // One step brings it all back.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(RichNote()->GetValue(), richBefore);
    EXPECT_EQ(RichNote()->CountChildren(3159), 2);
    EXPECT_EQ(PlainNote()->GetValue(), QStringLiteral("Paid well [[but drank]] and saved"));
}

TEST_F(RichPrivateTest, ConvertsRichTextToPlain_CitationsKept)
{
    const QString plainBefore = PlainNote()->GetValue();
    const QStringList plainShape = Shape(PlainNote());
    {
        CUndoStep step(CUndoLog::kAutoStep);
        // The two rich notes of I1 and the note record's text.
        EXPECT_EQ(ConvertRichTextToPlain(Ind(1)), 2);
        EXPECT_EQ(ConvertRichTextToPlain(FindRecordByIdCode(QStringLiteral("N1"))), 1);
    }
    CDataNode::BroadcastAndCommit();

    // Private text is kept: only the markup goes; links show their text.
    EXPECT_EQ(RichNote()->GetValue(), QStringLiteral("Met Cy Fern [[with Ben Moss at night]] in spring"));
    EXPECT_EQ(QuietNote()->GetValue(), QStringLiteral("Mill house by Cy Fern"));
    CEditMultiNode *recordText = NoteUnder(FindRecordByIdCode(QStringLiteral("N1")));
    ASSERT_NE(recordText, nullptr);
    EXPECT_EQ(recordText->GetValue(), QStringLiteral("Open record note"));
    for (CEditMultiNode *field : {RichNote(), QuietNote(), recordText}) {
        CRichLinkTable links;
        links.LoadFromNode(field);
        EXPECT_FALSE(links.IsMarkup());
        EXPECT_EQ(field->FindChild(kRichMarkerType), nullptr);
        EXPECT_EQ(field->CountChildren(3159), 0);
    }
    // The citation stays, with its page, as a plain citation of the note.
    const CDataNode *citation = Citation(RichNote());
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(Shape(citation), QStringList{Shape(citation).value(0)}) << Shape(citation).join(u'|').toStdString();
    EXPECT_TRUE(Shape(citation).value(0).endsWith(u":12")) << Shape(citation).join(u'|').toStdString();
    // A plain field is left alone.
    EXPECT_EQ(PlainNote()->GetValue(), plainBefore);
    EXPECT_EQ(Shape(PlainNote()), plainShape);
    // Again: nothing left to convert.
    EXPECT_EQ(ConvertRichTextToPlain(Ind(1)), 0);
}

} // namespace
