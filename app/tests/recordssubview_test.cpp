// The Records Window hosted in a view: the records of the open file are listed,
// a selected record is the window's current object, an open request shows its record.

#include "app/tests/appfixture.h"

#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "app/recordssubview.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "records/reclistswnd.h"
#include "ui/taggrid.h"
#include "ui/treebox.h"

#include <gtest/gtest.h>

TEST_F(AppTest, RecordsWindow_ListsTheFileAndFollowsRequests)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    ASSERT_NE(view, nullptr);
    auto *sub = dynamic_cast<CRecordsSubView *>(view->GetSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Records));

    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *individuals = lists->Grid(0);
    ASSERT_NE(individuals, nullptr);
    EXPECT_EQ(individuals->Box()->ShownRowCount(), 3);   // the Smith fixture's three people

    CRecordNode *second = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling());
    ASSERT_NE(second, nullptr);
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = second;
    EXPECT_TRUE(sub->OpenRequest(request));
    EXPECT_EQ(sub->GetCurrentObject("CRecordNode", nullptr), second);
    EXPECT_EQ(sub->GetCurrentObject("CFamRec", nullptr), nullptr);
}
