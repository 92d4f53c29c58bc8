// The Diagram Window's tool windows (the Movement Control Box and the Family
// Connection Mapper) follow the active Diagram Window and close once another
// kind of window is active or the last diagram closes; the diagram they
// served has moving switched off.

#include "app/tests/appfixture.h"

#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "ui/commands/commandids.h"

namespace {

CSubViewRelTree *OpenAncestors(CQkApp *app)
{
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return nullptr;
    app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    if (!app->GetMainFrame()->ExecuteCommand(CommandId::ChartAncestors))
        return nullptr;
    return dynamic_cast<CSubViewRelTree *>(app->GetActiveSubView());
}

// Moving on (which brings up the Movement Control Box) and the Family
// Connection Mapper opened, on the active diagram.
void OpenTools(CQkApp *app, CSubViewRelTree *sub)
{
    CCommandTable *commands = app->GetMainFrame()->Commands();
    if (sub->View()->GetMoveMode() == CRelTreeView::kMoveOff)
        ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    if (!CDgmDisplayOrderDlg::Instance())
        ASSERT_TRUE(commands->Execute(CommandId::DiagramMovementControlBox));
    if (!CFamConnMapDlg::Instance())
        ASSERT_TRUE(commands->Execute(CommandId::DiagramConnectionMapper));
    ASSERT_NE(CDgmDisplayOrderDlg::Instance(), nullptr);
    ASSERT_NE(CFamConnMapDlg::Instance(), nullptr);
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance()->View(), sub->View());
    EXPECT_EQ(sub->View()->GetMoveMode(), CRelTreeView::kMoveBoxBar);
}

} // namespace

TEST_F(AppTest, DiagramTools_CloseWhenNoDiagramIsActive)
{
    ASSERT_TRUE(StartApp());
    CSubViewRelTree *first = OpenAncestors(m_app.get());
    ASSERT_NE(first, nullptr);
    SpinIdle();
    ASSERT_NO_FATAL_FAILURE(OpenTools(m_app.get(), first));

    // Another diagram made active: the tools stay and serve it.
    CSubViewRelTree *second = nullptr;
    {
        CSubView *opened = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()), .diagramKind = 1, .newWindow = true});
        second = dynamic_cast<CSubViewRelTree *>(opened);
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    m_app->ActivateSubViewFrame(second->GetParentView());
    SpinIdle();
    ASSERT_NE(CDgmDisplayOrderDlg::Instance(), nullptr);
    ASSERT_NE(CFamConnMapDlg::Instance(), nullptr);
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance()->View(), second->View());
    EXPECT_EQ(CFamConnMapDlg::Instance()->View(), second->View());

    // The Focus Window made active: both close, and the diagram they served
    // has moving off.
    CQkView *focusView = nullptr;
    ASSERT_NE(SubViewOf(focusView = m_app->FindOrOpenSubView(SubViewKind::Focus, true)), nullptr);
    m_app->ActivateSubViewFrame(focusView);
    SpinIdle();
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance(), nullptr);
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
    EXPECT_EQ(second->View()->GetMoveMode(), CRelTreeView::kMoveOff);
    ASSERT_TRUE(m_app->CloseViewFrame(second->GetParentView(), false));
    SpinIdle();

    // Open again on the one diagram left, and that diagram closed: both
    // close with it.
    m_app->ActivateSubViewFrame(first->GetParentView());
    SpinIdle();
    ASSERT_NO_FATAL_FAILURE(OpenTools(m_app.get(), first));
    ASSERT_TRUE(m_app->CloseViewFrame(first->GetParentView(), false));
    SpinIdle();
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance(), nullptr);
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
}
