// The record grid's close-relatives option over the small family (John and
// Mary Smith with William and Alice; Pierre alone): the pane sits below the
// rows behind the bar at 70 per cent of the height, follows resizing and the
// bar, shows the one selected individual (nobody for several), and is
// emptied with the grid.

#include "recordlists/ui/closerelsdlg.h"
#include "recordlists/ui/taggrid.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/splitmgr.h"
#include "ui/treebox.h"

#include <gtest/gtest.h>

namespace {

using RecordsTest::FamilyWindowTest;

class GridClosePaneTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        CUSplitMgr::SetSavedPosition(2, -1);
        host.resize(400, 300);
        grid = new CTagGrid(&host);
        ASSERT_TRUE(grid->Create(true, 0, Rect(0, 0, 400, 300), &host, 87, false, 0, 0, nullptr, true, false, 0,
                                 false, CTagGrid::kOptionClosePane));
        grid->SetRecord(CDataNode::GetRecordRoot(0));
        grid->setGeometry(0, 0, 400, 300);
        host.show();
    }
    static CIndRec *Person(int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return static_cast<CIndRec *>(r);
    }
    void Select(std::initializer_list<int> people)
    {
        grid->Box()->DeselectAll(nullptr, true, false);
        CTreeBoxItem *last = nullptr;
        for (int n : people) {
            last = grid->FindRecordRow(Person(n));
            ASSERT_NE(last, nullptr);
            grid->Box()->SelectItem(last, true, false);
        }
        grid->Box()->SetCaretItem(last, true);
        grid->OnSelChanged(grid->Box());
    }

    QWidget host;
    CTagGrid *grid = nullptr;   // child of host
};

} // namespace

TEST_F(GridClosePaneTest, PaneSitsBelowTheBarAndFollowsIt)
{
    CCloseRelsDlg *pane = grid->ClosePane();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(grid->PaneSplitter(), nullptr);
    const struct {
        int height, bar;
    } sizes[] = {{300, 210}, {500, 350}, {200, 140}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.height);
        grid->resize(400, s.height);
        EXPECT_EQ(grid->PaneSplitter()->Position(), s.bar);
        EXPECT_EQ(pane->geometry(), QRect(0, s.bar + 3, 400, s.height - s.bar - 3));
        // The rows end above the bar.
        EXPECT_LE(grid->Box()->mapTo(grid, QPoint(0, grid->Box()->height())).y(), s.bar - 3);
    }
    // The bar moved by hand: the rows and the pane follow.
    grid->PaneSplitter()->SetPosition(100);
    grid->OnSplitMoved(grid->width(), grid->height());
    EXPECT_EQ(pane->geometry().top(), 103);
    EXPECT_LE(grid->Box()->mapTo(grid, QPoint(0, grid->Box()->height())).y(), 97);
    // A grid without the option has neither.
    CTagGrid plain(&host);
    ASSERT_TRUE(plain.Create(true, 0, Rect(0, 0, 400, 300), &host, 88, false, 0, 0, nullptr, false, false, 0, false, 0));
    EXPECT_EQ(plain.ClosePane(), nullptr);
    EXPECT_EQ(plain.PaneSplitter(), nullptr);
}

TEST_F(GridClosePaneTest, PaneShowsTheOneSelectedIndividual)
{
    CCloseRelsDlg *pane = grid->ClosePane();
    ASSERT_NE(pane, nullptr);
    Select({3});
    EXPECT_EQ(pane->Current(), Person(3));
    // William's parents are listed.
    const QStringList rows = pane->RowTexts();
    EXPECT_TRUE(rows.filter(QStringLiteral("John")).size() == 1) << rows.join(QLatin1Char('|')).toStdString();
    Select({1, 2});
    EXPECT_EQ(pane->Current(), nullptr);
    Select({5});
    EXPECT_EQ(pane->Current(), Person(5));
    grid->DeleteAllRows(true);
    EXPECT_EQ(pane->Current(), nullptr);
}
