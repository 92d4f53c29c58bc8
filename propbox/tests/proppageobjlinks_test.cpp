// The Links tab of a media record: the records that link to the media in the
// links form above, the picture below; a frame drawn on the picture goes to
// the one selected link in one undo step and to no link without a single
// selection; a record asked for in the form is shown in the box.

#include "propbox/pages/proppageobjlinks.h"
#include "propbox/tests/propboxfixture.h"

#include "media/ui/meviewer.h"

#include "media/ui/medisplaypane.h"
#include "model/records/filenode.h"
#include "model/records/mediaobject.h"

#include <QSplitter>

namespace {

// O1 is linked by I1 (with a frame) and by F1; O2 by nobody.
const char kLinksGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Rolf /Berg/
1 SEX M
1 OBJE @O1@
2 _FRID 1
2 _RECT {10,20,30,40}
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I1@
1 OBJE @O1@
0 @O1@ OBJE
1 FILE Media/market.jpg
2 FORM jpg
2 TITL Market day
0 @O2@ OBJE
1 FILE Media/empty.jpg
2 FORM jpg
2 TITL Nobody
0 TRLR
)";

class LinksPageTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kLinksGedcom, QStringLiteral("links.ged"));
        StartUndo();
        ShowBox(700, QRect(300, 0, 600, 700));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
    }
    CQkPropPageObjLinks *ShowPage(CDataNode *record)
    {
        return ShowPageOf<CQkPropPageObjLinks>(record, kPropPageObjLinks);
    }
    static Rect FrameOfLink(CDataNode *link)
    {
        auto *r = link ? dynamic_cast<CRectNode *>(link->FindChild(3133)) : nullptr;
        return r ? r->GetRect() : Rect();
    }

};

TEST_F(LinksPageTest, ListsTheLinksAndShowsThePicture)
{
    CQkPropPageObjLinks *page = ShowPage(Record(7, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(box->TabText(box->FindTabByPageKind(kPropPageObjLinks)), QStringLiteral("Links"));
    EXPECT_EQ(page->Form()->Page2()->RowCount(), 2);
    EXPECT_EQ(page->Viewer()->GetMediaObject(), dynamic_cast<CMediaObject *>(Record(7, 1)));
    EXPECT_EQ(page->Form()->Viewer(), page->Viewer());
    // The picture (here the mark of a missing file) stands in the middle.
    CMeViewer *viewer = page->Viewer();
    viewer->ComputeView(false);
    ASSERT_GT(viewer->viewport()->width(), 2 * viewer->DisplayedSize().cx);
    ASSERT_GT(viewer->viewport()->height(), 2 * viewer->DisplayedSize().cy);
    EXPECT_EQ(viewer->Origin().x, (viewer->viewport()->width() - viewer->DisplayedSize().cx) / 2);
    EXPECT_EQ(viewer->Origin().y, (viewer->viewport()->height() - viewer->DisplayedSize().cy) / 2);
    // The frame of Rolf's link ({top,left,bottom,right}) is found under a
    // point inside it.
    Rect hit;
    const int row = page->HitTestFrame(page->Viewer(), Point(25, 15), &hit);
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->Form()->Page2()->Annotations().at(row), Record(0, 1)->FindChild(3088));
    EXPECT_EQ(page->HitTestFrame(page->Viewer(), Point(200, 200), &hit), -1);

    CQkPropPageObjLinks *empty = ShowPage(Record(7, 2));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Form()->Page2()->RowCount(), 0);
}

TEST_F(LinksPageTest, DrawnFrame_GoesToTheOneSelectedLink_UndoRestores)
{
    CQkPropPageObjLinks *page = ShowPage(Record(7, 1));
    ASSERT_NE(page, nullptr);
    CDataNode *familyLink = Record(1, 1)->FindChild(3088);
    ASSERT_NE(familyLink, nullptr);
    const int familyRow = int(page->Form()->Page2()->Annotations().indexOf(familyLink));
    ASSERT_GE(familyRow, 0);
    // Both rows selected: no link takes the frame.
    page->Form()->SelectLinkRow(0, false);
    page->Form()->SelectLinkRow(1, true);
    const int steps = CUndoLog::GetStepCount();
    page->OnFrameRectChanged(page->Viewer(), Rect(5, 5, 25, 25));
    EXPECT_TRUE(FrameOfLink(familyLink).IsEmpty());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    // The family's link alone.
    page->Form()->SelectLinkRow(familyRow, false);
    page->OnFrameRectChanged(page->Viewer(), Rect(5, 5, 25, 25));
    EXPECT_EQ(FrameOfLink(familyLink), Rect(5, 5, 25, 25));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CUndoLog::Undo();
    EXPECT_TRUE(FrameOfLink(familyLink).IsEmpty());
}

TEST_F(LinksPageTest, RecordAskedForInTheForm_ShownInTheBox)
{
    CQkPropPageObjLinks *page = ShowPage(Record(7, 1));
    ASSERT_NE(page, nullptr);
    page->Form()->RequestRecord(Record(0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->GetRecord(), Record(0, 1));
}

TEST_F(LinksPageTest, ResetSplitter_HalvesThePage)
{
    CQkPropPageObjLinks *page = ShowPage(Record(7, 1));
    ASSERT_NE(page, nullptr);
    page->resize(400, 600);
    page->Splitter()->setSizes({500, 92});
    EXPECT_TRUE(page->ResetSplitter());
    const QList<int> sizes = page->Splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 12);
}

} // namespace
