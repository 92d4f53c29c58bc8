// The Diagram Window's commands as its kind registers them: the frame runs
// them on the active diagram only while they are enabled, another window's
// commands are the frame's own again, and the view's context menus run the
// same commands on their own window. A command has one road (QAction ->
// registry -> window -> view) and its state is asked once per click.

#include "app/tests/appfixture.h"

#include "app/appcommandregistry.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"

#include <QAction>
#include <QMenu>

namespace {

// The diagram the active window shows, or null.
CSubViewRelTree *ActiveDiagram(CQkApp *app)
{
    return dynamic_cast<CSubViewRelTree *>(app->GetActiveSubView());
}

// A registered window command wrapped so that a test sees how often the
// road asks its state and runs it, and on which window; the registration
// comes back as it was when the counter goes.
class CWindowCommandCounter
{
public:
    CWindowCommandCounter(CAppCommandRegistry *registry, int kind, int id)
        : m_registry(registry), m_kind(kind), m_id(id)
    {
        const CAppCommandRegistry::WindowCommand *command = registry->FindWindowCommand(kind, id);
        if (!command)
            return;
        m_original = *command;
        m_found = true;
        registry->AddWindowCommand(
            kind, id,
            [this](CSubView &window) {
                ++runs;
                ranOn = &window;
                m_original.handler(window);
            },
            [this](CSubView &window, CCmdUI &ui) {
                ++updates;
                if (m_original.update)
                    m_original.update(window, ui);
            },
            m_original.accepts);
    }
    ~CWindowCommandCounter()
    {
        if (m_found)
            m_registry->AddWindowCommand(m_kind, m_id, m_original.handler, m_original.update, m_original.accepts);
    }
    bool Found() const { return m_found; }
    void Reset()
    {
        runs = updates = 0;
        ranOn = nullptr;
    }

    int runs = 0;
    int updates = 0;
    CSubView *ranOn = nullptr;

private:
    CAppCommandRegistry *m_registry;
    int m_kind, m_id;
    CAppCommandRegistry::WindowCommand m_original;
    bool m_found = false;
};

// The first menu of the main window that holds the action.
QMenu *MenuHolding(QAction *action)
{
    for (QObject *object : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(object))
            return menu;
    return nullptr;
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

    // The insert menu's tree builders take their state by the same road: the
    // window's, enabled; a window command that cannot run now is not.
    ASSERT_TRUE(view->commandState);
    EXPECT_TRUE(view->commandState(CommandId::DrawAncestorTree));
    ASSERT_EQ(view->Options().scaling, 10000);
    EXPECT_FALSE(view->commandState(CommandId::DiagramResetScaling));
}

// Catches a command that goes more than one way or asks its state more than
// once per click (the update handler ran three times per click while the
// frame routed through the window's own table): Diagram Window > Zoom In
// through its QAction runs once on the active diagram, which zooms in, its
// update asked once; a menu show asks it once; with another window active
// the diagram's command is not asked at all.
TEST_F(AppTest, CommandRoad_DiagramZoomInRunsOnceAndAsksItsStateOnce)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(ChooseCommand(frame, CommandId::DiagramAncestors));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);

    CAppCommandRegistry *registry = CAppCommandRegistry::Of(frame->Commands());
    ASSERT_NE(registry, nullptr);
    CWindowCommandCounter zoomIn(registry, SubViewKind::Diagram, CommandId::ZoomIn);
    ASSERT_TRUE(zoomIn.Found());
    QAction *action = frame->Commands()->Action(CommandId::ZoomIn);
    ASSERT_NE(action, nullptr);
    frame->Commands()->Update(CommandId::ZoomIn);
    ASSERT_TRUE(action->isEnabled());

    // One click.
    const int before = diagram->View()->Zoom();
    zoomIn.Reset();
    action->trigger();
    EXPECT_EQ(zoomIn.runs, 1);
    EXPECT_EQ(zoomIn.updates, 1);
    EXPECT_EQ(zoomIn.ranOn, diagram);
    EXPECT_NE(diagram->View()->Zoom(), before);

    // One menu show.
    QMenu *menu = MenuHolding(action);
    ASSERT_NE(menu, nullptr);
    zoomIn.Reset();
    emit menu->aboutToShow();
    EXPECT_EQ(zoomIn.updates, 1);
    EXPECT_EQ(zoomIn.runs, 0);

    // The same key or item with the Focus Window active: not the diagram's.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    Settle();
    ASSERT_NE(m_app->GetActiveSubView(), diagram);
    zoomIn.Reset();
    frame->ExecuteCommand(CommandId::ZoomIn);
    EXPECT_EQ(zoomIn.updates, 0);
    EXPECT_EQ(zoomIn.runs, 0);
}

// Catches a window whose commands still go through a table of its own (its
// handler asking the state again) or miss the registry's road: in each kind
// of window, one of its commands through its QAction runs once on that
// window, its state asked once.
TEST_F(AppTest, CommandRoad_EachWindowKindRunsOnceAndAsksItsStateOnce)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(frame->Commands());
    ASSERT_NE(registry, nullptr);
    const struct
    {
        const char *name;
        int open;      // the command that opens the window
        int kind;
        int command;   // one of its commands, enabled as it opens
    } cases[] = {
        {"Records Window, named-lists pane", CommandId::ViewRecordsWindow, SubViewKind::Records,
         CommandId::ListsNamedListsPane},
        {"Media Window, list pane only", CommandId::ViewMediaWindow, SubViewKind::Media, CommandId::MediaListPaneOnly},
        {"Query Window, select all", CommandId::ViewQueryWindow, SubViewKind::Query,
         CommandId::DiagramSelectAllBoxes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChooseCommand(frame, c.open));
        CSubView *window = m_app->GetActiveSubView();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetViewKind(), c.kind);
        CWindowCommandCounter counter(registry, c.kind, c.command);
        ASSERT_TRUE(counter.Found());
        QAction *action = frame->Commands()->Action(c.command);
        ASSERT_NE(action, nullptr);
        frame->Commands()->Update(c.command);
        ASSERT_TRUE(action->isEnabled());
        counter.Reset();
        action->trigger();
        EXPECT_EQ(counter.runs, 1);
        EXPECT_EQ(counter.updates, 1);
        EXPECT_EQ(counter.ranOn, window);
        Settle();
    }
}
