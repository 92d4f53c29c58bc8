// The link table: ids, order, copies, mapping and purging; and the places
// links leave memory: field children in the record tree, GEDCOM lines and
// JSON (with the real schema and record classes).

#include "richtext/richlink.h"

#include "qstringprint.h"

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/tree/datanode.h"
#include "model/gedcom/gedcomreader.h"
#include "model/stream/gedcomstream.h"
#include "model/records/noterec.h"
#include "model/tree/recordnode.h"
#include "model/tests/schema_testutil.h"
#include "model/tree/undolog.h"
#include "testing/quietsink.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RichLinkTable, NextLinkId_WindowsOfForty)
{
    struct Case { std::vector<int> ids; int next; };
    std::vector<int> oneTo40AndFortyTwo;
    for (int i = 1; i <= 40; ++i)
        oneTo40AndFortyTwo.push_back(i);
    oneTo40AndFortyTwo.push_back(42);
    std::vector<int> oneTo80WithoutFive;
    for (int i = 1; i <= 80; ++i)
        if (i != 5)
            oneTo80WithoutFive.push_back(i);
    const Case cases[] = {
        {{}, 1}, {{1, 2, 3}, 4}, {{1, 3}, 40}, {oneTo40AndFortyTwo, 41}, {oneTo80WithoutFive, 81}, {{3, 2, 1}, 4},
    };
    for (const Case &c : cases) {
        CRichLinkTable table;
        for (int id : c.ids)
            table.AddCitLink(id, nullptr, nullptr);
        EXPECT_EQ(CRichLinkTable::NextLinkId(table.CitLinks()), c.next) << c.ids.size();
    }
}

TEST(RichLinkTable, RecordLinks_OrderedByType_StableWithinType)
{
    CRichLinkTable table;
    EXPECT_FALSE(table.IsMarkup());
    table.AddRecLink(1, nullptr, 3162);
    table.AddRecLink(2, nullptr, 3159);
    table.AddRecLink(3, nullptr, 3162);
    table.AddRecLink(4, nullptr, 0);
    std::vector<int> ids;
    for (CRichLink *l = table.RecLinks(); l; l = l->next)
        ids.push_back(l->linkId);
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_TRUE(table.IsMarkup());
    table.AddCitLink(1, nullptr, nullptr);   // the same number in the other list
    EXPECT_NE(table.FindLinkById(kRichCitLinks, 1), table.FindLinkById(kRichRecLinks, 1));
    EXPECT_EQ(table.FindLinkById(3, 1), nullptr);
}

TEST(RichLinkTable, CopyMapPurgeAndDrop)
{
    std::unique_ptr<CRecordNode> a(new CRecordNode), b(new CRecordNode);
    CRichLinkTable source;
    source.AddRecLink(5, a.get(), 3159);
    source.AddRecLink(6, b.get(), 3160);
    source.AddCitLink(2, b.get(), nullptr)->text = QStringLiteral("t");
    source.AddCitLink(3, nullptr, nullptr);

    CRichLinkTable copy(source);
    EXPECT_NE(copy.RecLinks(), source.RecLinks());
    EXPECT_EQ(static_cast<CRichCitLink *>(copy.FindLinkById(kRichCitLinks, 2))->text, QStringLiteral("t"));

    // Mapping into a table that already links a: a keeps its id there.
    CRichLinkTable target;
    target.AddRecLink(1, a.get(), 3159);
    target.MapLinksFrom(source);
    EXPECT_EQ(source.FindLinkById(kRichRecLinks, 5)->mappedId, 1);
    EXPECT_EQ(source.FindLinkById(kRichRecLinks, 6)->mappedId, 2);
    EXPECT_EQ(source.FindLinkById(kRichCitLinks, 2)->mappedId, 1);
    EXPECT_EQ(source.FindLinkById(kRichCitLinks, 3)->mappedId, 0);   // no target: not mapped

    copy.ClearReferenceMarks();
    copy.FindLinkById(kRichRecLinks, 6)->referenceMark = 1;
    copy.FindLinkById(kRichCitLinks, 3)->referenceMark = 2;
    CRichLinkTable referenced;
    referenced.CopyReferenced(copy);
    copy.PurgeUnreferenced();
    for (const CRichLinkTable *t : {&copy, &referenced}) {
        EXPECT_EQ(t->FindLinkById(kRichRecLinks, 5), nullptr);
        EXPECT_NE(t->FindLinkById(kRichRecLinks, 6), nullptr);
        EXPECT_EQ(t->FindLinkById(kRichCitLinks, 2), nullptr);
        EXPECT_NE(t->FindLinkById(kRichCitLinks, 3), nullptr);
    }

    b->SetFlag(kNodeDeleted);
    source.DropDeletedTargets();
    EXPECT_EQ(source.FindLinkById(kRichRecLinks, 6)->target, nullptr);
    EXPECT_EQ(source.FindLinkById(kRichCitLinks, 2)->target, nullptr);
    EXPECT_EQ(source.FindLinkById(kRichRecLinks, 5)->target, a.get());
    b->ClearFlag(kNodeDeleted);
}

TEST(RichLinkTable, MarkerText)
{
    for (const char *yes : {"1", "1.", "1 and more"})
        EXPECT_TRUE(IsRichMarkerText(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"11", "0", "", " 1"})
        EXPECT_FALSE(IsRichMarkerText(QString::fromLatin1(no))) << no;
    EXPECT_EQ(RichLinkTypeToIndex(3188), 9);
    EXPECT_EQ(RichLinkIndexToType(10), 3189);
    EXPECT_EQ(RichLinkIndexToType(11), 0);
    EXPECT_EQ(LinkFieldTypeForRecordType(3084), 3161);
    EXPECT_EQ(RecordTypeForLinkFieldType(3167), 3148);
    EXPECT_EQ(LinkFieldTypeForRecordType(3000), 0);
}

// The real model: schema, record classes and the record tree.
class RichLinkModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::GlobalSchema().IsLoaded());
        ASSERT_TRUE(InitDataModel(&m_sink));
        Read("0 @I12@ INDI\n1 NAME John /Smith/\n0 @I13@ INDI\n1 NAME Ann /Lee/\n0 @N1@ NOTE hello\n0 @S4@ SOUR\n0 TRLR\n");
    }
    void TearDown() override { FreeDataModel(); }

    static void Read(const char *gedcom)
    {
        GedcomReadOptions options;
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray("0 HEAD\n1 CHAR UTF-8\n") + gedcom, QStringLiteral("test.ged"), options, &result);
    }
    static CRecordNode *Record(int kind, int id)
    {
        for (CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling())
            if (static_cast<CRecordNode *>(r)->GetRecordId() == id)
                return static_cast<CRecordNode *>(r);
        return nullptr;
    }
    static CDataNode *NoteText() { return static_cast<CNoteRec *>(Record(2, 1))->GetTextField(); }
    static QStringList Lines(const std::function<bool(GedcomStream &)> &write)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        EXPECT_TRUE(write(stream));
        stream.close();
        QStringList lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines;
    }

    LindorelTest::QuietSink m_sink;
};

// Links written to the field's children come back from them, and through a
// whole GEDCOM save and load.
TEST_F(RichLinkModelTest, FieldChildren_WriteLoadAndGedcomRoundTrip)
{
    CRecordNode *john = Record(0, 12), *ann = Record(0, 13);
    ASSERT_TRUE(john && ann && NoteText());
    CRichLinkTable table;
    table.AddRecLink(3, ann, 3159);
    table.AddRecLink(1, john, 3159);
    table.AddRecLink(2, nullptr, 3159);   // no target: not stored
    ASSERT_TRUE(table.WriteToNode(NoteText()));
    CDataNode::BroadcastAndCommit();

    CRichLinkTable loaded;
    loaded.LoadFromNode(NoteText());
    EXPECT_TRUE(loaded.IsMarkup());
    EXPECT_EQ(loaded.FindLinkById(kRichRecLinks, 3)->target, ann);
    EXPECT_EQ(loaded.FindLinkById(kRichRecLinks, 1)->target, john);
    EXPECT_EQ(loaded.FindLinkById(kRichRecLinks, 2), nullptr);

    // Writing the same table again changes nothing.
    ASSERT_TRUE(loaded.WriteToNode(NoteText()));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(NoteText()->CountChildren(3159), 2);

    const QStringList lines = Lines([](GedcomStream &s) { return Record(2, 1)->WriteGedcom(s, 0); });
    EXPECT_TRUE(lines.contains(QStringLiteral("2 _FMT 1"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 _LINK_I @I13@"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3 _LKID 3"))) << lines.join(u'|').toStdString();

    // The table's own GEDCOM form: marker, then links in list order.
    const QStringList own = Lines([&](GedcomStream &s) { return loaded.WriteGedcom(s, 1); });
    EXPECT_EQ(own, (QStringList{QStringLiteral("2 _FMT 1"), QStringLiteral("2 _LINK_I @I13@"), QStringLiteral("3 _LKID 3"),
                                QStringLiteral("2 _LINK_I @I12@"), QStringLiteral("3 _LKID 1")}));

    // A plain value removes the marker and every id-carrying link child.
    CRichLinkTable plain;
    ASSERT_TRUE(plain.WriteToNode(NoteText()));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(NoteText()->FindChild(kRichMarkerType), nullptr);
    EXPECT_EQ(NoteText()->CountChildren(3159), 0);
    CRichLinkTable none;
    none.LoadFromNode(NoteText());
    EXPECT_FALSE(none.IsMarkup());
    EXPECT_FALSE(loaded.WriteToNode(nullptr));
}

// Link children are ignored unless the marker says markup.
TEST_F(RichLinkModelTest, LoadFromNode_NeedsMarker)
{
    CRichLinkTable table;
    table.AddRecLink(1, Record(0, 12), 3159);
    ASSERT_TRUE(table.WriteToNode(NoteText()));
    NoteText()->FindChild(kRichMarkerType)->SetTextValue(QStringLiteral("11"));
    CDataNode::BroadcastAndCommit();
    CRichLinkTable loaded;
    loaded.LoadFromNode(NoteText());
    EXPECT_FALSE(loaded.IsMarkup());
    EXPECT_EQ(loaded.RecLinks(), nullptr);
}

TEST_F(RichLinkModelTest, JsonForms)
{
    CRichLinkTable table;
    CRichRecLink *rec = table.AddRecLink(7, Record(0, 12), 3159);
    CRichCitLink *cit = table.AddCitLink(2, Record(3, 4), nullptr);
    QString out;
    rec->WriteJson(out);
    EXPECT_EQ(out, QStringLiteral("{\"record\":\"I12\",\"linkid\":7}"));
    cit->WriteJson(out);
    EXPECT_EQ(out, QStringLiteral("{\"source\":4,\"linkid\":2}"));
    rec->target = nullptr;
    rec->WriteJson(out);
    EXPECT_EQ(out, QStringLiteral("{\"record\":null,\"linkid\":7}"));
    cit->target = Record(0, 12);   // not a source
    cit->WriteJson(out);
    EXPECT_EQ(out, QStringLiteral("{\"source\":null,\"linkid\":2}"));
    // GetRecLinkFor reuses the record's link, or adds one of the record's type.
    EXPECT_EQ(table.GetRecLinkFor(Record(2, 1))->linkType, 3161u);
    EXPECT_EQ(table.GetRecLinkFor(Record(2, 1))->linkId, 40);   // ids 7 only: the next window
    EXPECT_EQ(table.GetRecLinkFor(nullptr), nullptr);
}

} // namespace
