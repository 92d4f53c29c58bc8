// The Records Window hosted in a view: the records of the open file are listed,
// a selected record is the window's current object, an open request shows its record.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/reclistswnd.h"
#include "ui/columnheader.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QMdiSubWindow>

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

// Catches columns cut off while half the window is empty: on the sample
// project in a wide main window, the Records Window's individuals list shows
// each column's texts whole (the last column stretches over the rest). With
// LINDOREL_SHOT_DIR set the window is written there to be looked at.
TEST_F(AppTest, RecordsWindow_ColumnsUseTheWidth)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    frame->resize(1500, 900);
    frame->show();
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    ASSERT_NE(view, nullptr);
    auto *sub = dynamic_cast<CRecordsSubView *>(view->GetSubView());
    ASSERT_NE(sub, nullptr);
    if (QWidget *child = view->window(); child && child != frame)
        child->showMaximized();
    if (auto *mdi = qobject_cast<QMdiSubWindow *>(view->parentWidget()))
        mdi->showMaximized();
    SpinIdle();
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    SpinIdle();
    CTreeBox *box = grid->Box();
    ASSERT_GT(box->ShownRowCount(), 5);
    ASSERT_GT(box->viewport()->width(), 900);
    const QFontMetrics fm(box->font());
    const int columns = grid->Header()->GetColumnCount();
    ASSERT_GE(columns, 5);
    int rows = 0;
    for (CTreeBoxItem *r = box->HeadItem(); r && rows < 40; r = r->nextSibling, ++rows) {
        EXPECT_GE(grid->GetColumnWidth(0), grid->GetLabelLeft(r) + fm.horizontalAdvance(grid->LabelText(r)))
            << grid->LabelText(r).toStdString();
        for (int i = 1; i < columns - 1; ++i)
            EXPECT_GE(grid->Header()->GetColumnWidth(i, true), fm.horizontalAdvance(grid->CellText(r, i)))
                << i << ": " << grid->CellText(r, i).toStdString();
    }
    const QString shots = qEnvironmentVariable("LINDOREL_SHOT_DIR");
    if (!shots.isEmpty())
        frame->grab().save(shots + QStringLiteral("/records-window.png"));
}
