// The Diagram Window's commands as its kind registers them: the frame runs
// them on the active diagram only while they are enabled, another window's
// commands are the frame's own again, and the view's context menus run the
// same commands on their own window.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"

#include <QAction>

namespace {

// The diagram the active window shows, or null.
CSubViewRelTree *ActiveDiagram(CQkApp *app)
{
    return dynamic_cast<CSubViewRelTree *>(app->GetActiveSubView());
}

} // namespace

// Catches window commands that run while disabled (a selection tool on an
// empty diagram) or stay off when the diagram has what they need.
TEST_F(AppTest, DiagramCommands_RunOnlyWhileEnabled)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);

    const struct
    {
        const char *name;
        bool blank;   // View > More Workspace Windows > Diagram Window: an empty diagram
        int command;
        int mode;
        bool runs;
    } cases[] = {
        {"select area, empty diagram", true, CommandId::SelectArea, CRelTreeView::kToolSelectArea, false},
        {"drag select, empty diagram", true, CommandId::DiagramDragSelect, CRelTreeView::kToolDragSelect, false},
        {"select area, ancestors", false, CommandId::SelectArea, CRelTreeView::kToolSelectArea, true},
        {"drag select, ancestors", false, CommandId::DiagramDragSelect, CRelTreeView::kToolDragSelect, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.blank) {
            ASSERT_TRUE(ChooseCommand(frame, CommandId::BlankDiagram));
        } else {
            m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
            ASSERT_TRUE(ChooseCommand(frame, CommandId::DiagramAncestors));
        }
        CSubViewRelTree *diagram = ActiveDiagram(m_app.get());
        ASSERT_NE(diagram, nullptr);
        ASSERT_EQ(diagram->View()->CountLayers() > 0, !c.blank);
        const int before = diagram->View()->ToolMode();
        ASSERT_NE(before, c.mode);

        commands->Update(c.command);
        EXPECT_EQ(commands->Action(c.command)->isEnabled(), c.runs);
        EXPECT_EQ(frame->ExecuteCommand(c.command), c.runs);
        EXPECT_EQ(diagram->View()->ToolMode(), c.runs ? c.mode : before);
        if (c.runs) {
            commands->Update(c.command);
            EXPECT_TRUE(commands->Action(c.command)->isChecked());
        }
    }
}

// Catches a diagram's command left in charge when another window is active:
// Diagram > Options... is the frame's again, disabled with its reason.
TEST_F(AppTest, DiagramCommands_AnotherWindowGetsTheFramesCommand)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);

    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(ChooseCommand(frame, CommandId::DiagramAncestors));
    ASSERT_NE(ActiveDiagram(m_app.get()), nullptr);
    commands->Update(CommandId::DiagramOptions);
    EXPECT_TRUE(commands->Action(CommandId::DiagramOptions)->isEnabled());

    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    Settle();
    ASSERT_EQ(ActiveDiagram(m_app.get()), nullptr);
    commands->Update(CommandId::DiagramOptions);
    QAction *options = commands->Action(CommandId::DiagramOptions);
    EXPECT_FALSE(options->isEnabled());
    EXPECT_TRUE(options->toolTip().startsWith(QStringLiteral("Open a diagram in the Diagram Window first")))
        << options->toolTip().toStdString();
    EXPECT_FALSE(frame->ExecuteCommand(CommandId::DiagramOptions));
}

// Catches context-menu choices that no longer reach the window's commands
// (a book's chart page runs them on its own diagram, not the frame's).
TEST_F(AppTest, DiagramCommands_ContextMenuRunsTheWindowsCommands)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(ChooseCommand(frame, CommandId::DiagramAncestors));
    CSubViewRelTree *diagram = ActiveDiagram(m_app.get());
    ASSERT_NE(diagram, nullptr);
    CRelTreeView *view = diagram->View();

    const bool shown = view->PageBoundariesShown();
    emit view->contextCommand(CommandId::DiagramPageBoundaries);
    EXPECT_NE(view->PageBoundariesShown(), shown);
    emit view->contextCommand(CommandId::DiagramPageBoundaries);
    EXPECT_EQ(view->PageBoundariesShown(), shown);

    // The insert menu's tree builders are the window's; a command it does
    // not have is not.
    ASSERT_TRUE(view->commandState);
    EXPECT_TRUE(view->commandState(CommandId::DrawAncestorTree));
    EXPECT_FALSE(view->commandState(CommandId::FileOpen));
}
