// What the Media and Notes tabs share as list pages: a field brought into
// view (Go To, the history) selects the row that holds it, whether the row
// is the field itself or the entry the field belongs to.

#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/tests/propboxfixture.h"

#include "prefs/prefvalues.h"

namespace {

// I1 Ida Moor with two notes and two media links, the first with
// an exclusion flag under it.
const char kListGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ida /Moor/
1 SEX F
1 NOTE Kept the mill accounts.
1 NOTE Moved to the coast.
1 BIRT
2 DATE 3 MAY 1860
1 OBJE @O1@
2 _EXCL 1
1 OBJE @O2@
0 @O1@ OBJE
1 FILE Media/harvest.jpg
2 FORM jpg
2 TITL Harvest
1 _DATE 1880
0 @O2@ OBJE
1 FILE Media/mill.png
2 FORM png
2 TITL Mill
1 _DATE 1 JAN 1850
0 TRLR
)";

class ListPageTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kListGedcom, QStringLiteral("lists.ged"));
        StartUndo();
        onePic = Prefs::pdOnePicOnly;
        Prefs::pdOnePicOnly = false;
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        CloseBox();
        Prefs::pdOnePicOnly = onePic;
        FreeTree();
    }
    bool onePic = false;
};

} // namespace

TEST_F(ListPageTest, FocusFieldSelectsTheRowOfTheFieldOrOfItsEntry)
{
    CRecordNode *ida = Record(0, 1);
    ASSERT_NE(ida, nullptr);

    CQkPropPageNotes *notes = ShowPageOf<CQkPropPageNotes>(ida, kPropPageNotes);
    ASSERT_NE(notes, nullptr);
    ASSERT_GE(notes->RowCount(), 2);
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        notes->SelectRow(1 - i);
        CDataNode *node = notes->RowNode(i);
        ASSERT_NE(node, nullptr);
        notes->FocusField(node);
        EXPECT_EQ(notes->SelectedNode(), node);
    }

    CQkPropPageMedia *media = ShowPageOf<CQkPropPageMedia>(ida, kPropPageMedia);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(media->RowCount(), 2);
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        media->SelectRow(1 - i);
        CDataNode *link = media->RowLink(i);
        ASSERT_NE(link, nullptr);
        // A field under the link (the exclusion flag) brings its link's row.
        CDataNode *field = link->GetFirstChild() ? link->GetFirstChild() : link;
        media->FocusField(field);
        EXPECT_EQ(media->CurrentLink(), link);
    }
}
