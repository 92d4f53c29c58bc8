// Copying a subtree (paste, copy fields to another record) must keep every
// link's target: a citation, note or associate link copied onto a record of
// the same kind points at the same record afterwards.

#include "mediamixin_fixture.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"

using namespace MediaTest;

namespace {

const char *const kFixture = "0 HEAD\n"
                             "1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n"
                             "1 NAME Anna /Berg/\n"
                             "1 BIRT\n"
                             "2 DATE 1 JAN 1850\n"
                             "2 SOUR @S1@\n"
                             "3 PAGE p. 5\n"
                             "1 ASSO @I2@\n"
                             "2 RELA Godmother\n"
                             "1 NOTE @N1@\n"
                             "0 @I2@ INDI\n"
                             "1 NAME Bert /Berg/\n"
                             "0 @S1@ SOUR\n"
                             "1 TITL Parish book\n"
                             "0 @N1@ NOTE Found in the attic\n"
                             "0 TRLR\n";

class CopyLinksTest : public MediaSourceTest
{
protected:
    static void CollectLinks(const CDataNode *node, std::vector<const CRecordNode *> *out)
    {
        if (node->IsLinkType())
            out->push_back(node->GetLinkedRecord());
        for (const CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling())
            CollectLinks(n, out);
    }

    void SetUp() override
    {
        MediaSourceTest::SetUp();
        UseRecordClasses();
        ASSERT_EQ(Read(QString::fromLatin1(kFixture)).status, 0);
        CDataNode::BroadcastAndCommit();
    }
};

// Catches a copied link that lost its target (it came out as an empty text
// field because the copy was made through the field type's class).
TEST_F(CopyLinksTest, CopySubtreeTo_KeepsEveryLinkTarget)
{
    CRecordNode *anna = CDataTree::LookupRecord(0, 1);
    CRecordNode *bert = CDataTree::LookupRecord(0, 2);
    ASSERT_NE(anna, nullptr);
    ASSERT_NE(bert, nullptr);
    const char *tags[] = {"BIRT", "ASSO", "NOTE"};
    for (const char *tag : tags) {
        SCOPED_TRACE(tag);
        CDataNode *source = anna->FindChildByTag(QString::fromLatin1(tag));
        ASSERT_NE(source, nullptr);
        CDataNode *copy = CDataNode::CopySubtreeTo(source, bert, true);
        ASSERT_NE(copy, nullptr);
        // Compare every link of the copy with the source's, in order.
        std::vector<const CRecordNode *> want, got;
        CollectLinks(source, &want);
        CollectLinks(copy, &got);
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(got, want);
    }
    CDataNode::BroadcastAndCommit();
}

} // namespace

namespace {

// Catches a citation count of 0 for a loaded file: the reader's citations name
// their source by kind and id and were not counted; and counts left over from
// an earlier tree.
TEST_F(CopyLinksTest, CitationCount_CountsLoadedCitationsOfThisTreeOnly)
{
    auto *source = dynamic_cast<CSrcRec *>(CDataTree::LookupRecord(3, 1));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetCitationCount(), 1);

    CRecordNode *bert = CDataTree::LookupRecord(0, 2);
    CDataNode *birth = CDataTree::LookupRecord(0, 1)->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_NE(CDataNode::CopySubtreeTo(birth, bert, true), nullptr);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(source->GetCitationCount(), 2);

    ASSERT_EQ(Read(QString::fromLatin1(kFixture)).status, 0);
    source = dynamic_cast<CSrcRec *>(CDataTree::LookupRecord(3, 1));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetCitationCount(), 1);
}

} // namespace
