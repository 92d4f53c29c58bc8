// The selector of individuals matched to FamilySearch: only individuals with a
// FamilySearch id are offered (an empty first id field is no match), and each
// top-level row of both grids shows the matched picture (cell 1) when its
// individual is matched, else none.

#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/taggrid.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/treebox.h"

#include <gtest/gtest.h>

namespace {

using RecordsTest::FamilyWindowTest;

QByteArray MatchedFamily()
{
    return QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 _FSID KWAB-123\n"
                             "0 @I2@ INDI\n1 NAME Bob /Lee/\n1 SEX M\n"
                             "0 @I3@ INDI\n1 NAME Cid /Lee/\n1 SEX M\n1 _FSID KWAB-456\n"
                             // An empty id field, then one with an id: not matched.
                             "0 @I4@ INDI\n1 NAME Dee /Lee/\n1 SEX F\n1 _FSID\n1 _FSID KWAB-789\n"
                             "0 TRLR\n");
}

class SelectorFamilySearchTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(MatchedFamily()));
    }
};

TEST_F(SelectorFamilySearchTest, OffersMatchedIndividualsWithTheirRowPicture)
{
    CSelectorDlg dialog(0, nullptr, CSelectorDlg::kFamilySearch);
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Individual Records Matched to FamilySearch"));
    CTagGrid *available = dialog.AvailableGrid();
    ASSERT_NE(available, nullptr);
    EXPECT_TRUE(available->RowImagesLoaded());
    EXPECT_TRUE(dialog.SelectionGrid()->RowImagesLoaded());
    ASSERT_NE(available->Sink(), nullptr);

    QList<int> offered;
    for (int n = 0;; ++n) {
        CTreeBoxItem *row = available->Box()->GetTopLevelItemAt(n);
        if (!row)
            break;
        auto *person = static_cast<CRecordNode *>(available->RowObject(row));
        ASSERT_NE(person, nullptr);
        offered << person->GetRecordId();
        EXPECT_EQ(available->Sink()->GetRowImage(available, row, person), 1);
    }
    EXPECT_EQ(offered, QList<int>({1, 3}));

    // A row of an individual without an id (as the selection grid may hold
    // one from before) shows no picture.
    CDataNode *bob = CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling();
    ASSERT_NE(bob, nullptr);
    ASSERT_FALSE(bob->FindChild(3185));
    CTreeBoxItem *first = available->Box()->GetTopLevelItemAt(0);
    EXPECT_EQ(available->Sink()->GetRowImage(available, first, bob), 0);
    CDataNode *dee = bob->GetNextSibling()->GetNextSibling();
    ASSERT_NE(dee, nullptr);
    ASSERT_TRUE(dee->FindChild(3185));
    EXPECT_EQ(available->Sink()->GetRowImage(available, first, dee), 0);
}

} // namespace
