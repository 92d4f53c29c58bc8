// Windows reached through the commands registry: a feature asks for a
// workspace window by its kind (CCommandRegistry::OpenWindow, answered by the
// kind's service), and a window's own commands are window commands of its kind
// that the main frame asks while the window is active (the Media Window's
// pane, selection and zoom commands).

#include "app/tests/appfixture.h"

#include "app/appcommandregistry.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordids.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>

#include <vector>

class WindowRequests : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Settle();
        m_registry = CAppCommandRegistry::Of(m_frame->Commands());
        ASSERT_NE(m_registry, nullptr);
    }

    int ActiveKind() const
    {
        CSubView *sub = m_app->GetActiveSubView();
        return sub ? sub->GetViewKind() : -1;
    }

    CMainFrame *m_frame = nullptr;
    CAppCommandRegistry *m_registry = nullptr;   // owned by the frame's command table
};

// A request goes to its kind's service with what the asker gave; a kind with
// no service says so, and a feature's own service replaces the shell's.
TEST_F(WindowRequests, RequestReachesTheKindsService_UnknownKindRefused)
{
    EXPECT_FALSE(m_registry->OpenWindow(SubViewKind::Count + 5));

    std::vector<CWindowRequest> asked;
    m_registry->AddWindowService(SubViewKind::Report, [&asked](const CWindowRequest &r) { asked.push_back(r); });
    CWindowRequest report;
    report.kind = SubViewKind::Report;
    report.verb = WindowVerb::OpenReport;
    report.name = QStringLiteral("How Related");
    EXPECT_TRUE(m_registry->OpenWindow(report));
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    m_registry->AddWindowService(SubViewKind::Records, [&asked](const CWindowRequest &r) { asked.push_back(r); });
    EXPECT_TRUE(m_registry->OpenWindow(SubViewKind::Records, WindowVerb::ShowRecord, john, 7));

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, int(SubViewKind::Report));
    EXPECT_EQ(asked[0].verb, int(WindowVerb::OpenReport));
    EXPECT_EQ(asked[0].name, QStringLiteral("How Related"));
    EXPECT_EQ(asked[1].kind, int(SubViewKind::Records));
    EXPECT_EQ(asked[1].verb, int(WindowVerb::ShowRecord));
    EXPECT_EQ(asked[1].record.Get(), john);
    EXPECT_EQ(asked[1].number, 7);
    // The stand-in answered: no window was opened for either request.
    EXPECT_NE(ActiveKind(), int(SubViewKind::Report));

    // Taking the service away leaves the kind without an answer.
    m_registry->AddWindowService(SubViewKind::Records, {});
    EXPECT_FALSE(m_registry->OpenWindow(SubViewKind::Records));
}

// The application's answers for the kinds whose opening it keeps: each
// request opens (or brings forward) a window of its kind, showing what was
// asked.
TEST_F(WindowRequests, ShellServices_OpenTheWindowOfTheKindAsked)
{
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);

    ASSERT_TRUE(m_registry->OpenWindow(SubViewKind::Records, WindowVerb::ShowList, nullptr, 0));
    Settle();
    EXPECT_EQ(ActiveKind(), int(SubViewKind::Records));

    CWindowRequest focus;
    focus.kind = SubViewKind::Focus;
    focus.verb = WindowVerb::ShowRecord;
    focus.record = john;
    focus.maximise = true;
    ASSERT_TRUE(m_registry->OpenWindow(focus));
    Settle();
    ASSERT_EQ(ActiveKind(), int(SubViewKind::Focus));
    EXPECT_EQ(WorkspaceHost()->CurrentRecord(), john);
    CQkView *view = m_app->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetFrame(), nullptr);
    EXPECT_TRUE(view->GetFrame()->isMaximized());

    ASSERT_TRUE(m_registry->OpenWindow(SubViewKind::Media));
    Settle();
    EXPECT_EQ(ActiveKind(), int(SubViewKind::Media));
}

// The Media Window's pane commands run through the main frame as the Pane
// Layout drop-down runs them (ids the frame's table has no entry for go to
// the active window), and their checked state follows the window.
TEST_F(WindowRequests, MediaWindow_PaneCommandsRunAndShowTheirState)
{
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
    auto *media = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(media, nullptr);
    CMediaWnd *window = media->Window();
    ASSERT_NE(window, nullptr);

    const struct
    {
        int id;
        int mode;
    } panes[] = {
        {CommandId::MediaListPaneOnly, 0},
        {CommandId::MediaDisplayPaneOnly, 2},
        {CommandId::MediaListAndDisplayPanes, 1},
    };
    for (const auto &pane : panes) {
        SCOPED_TRACE(pane.id);
        ASSERT_TRUE(ChooseCommand(m_frame, pane.id));
        EXPECT_EQ(window->PaneMode(), pane.mode);
        for (const auto &other : panes) {
            CCmdUI ui;
            ui.id = other.id;
            ASSERT_TRUE(m_registry->UpdateWindowCommand(media, ui));
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, other.mode == pane.mode) << other.id;
        }
    }
    // Toggle Picture View has nothing to show with the list alone.
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::MediaListPaneOnly));
    m_frame->Commands()->Update(CommandId::MediaTogglePictureView);
    QAction *toggle = m_frame->Commands()->Action(CommandId::MediaTogglePictureView);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
}

// With nothing before or after the selection, Select Previous and Select Next
// are disabled with the window's reason as their tip, and the frame does not
// run them.
TEST_F(WindowRequests, MediaWindow_SelectionCommandsSayWhyTheyAreDisabled)
{
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
    ASSERT_EQ(ActiveKind(), int(SubViewKind::Media));
    const struct
    {
        int id;
        const char *reason;
    } cases[] = {
        {CommandId::MediaSelectPrevious, "The first item of the list is selected: nothing before it."},
        {CommandId::MediaSelectNext, "The last item of the list is selected: nothing after it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        m_frame->Commands()->Update(c.id);
        QAction *action = m_frame->Commands()->Action(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(m_frame->Commands()->DisabledReason(c.id), QString::fromLatin1(c.reason));
        EXPECT_FALSE(m_frame->ExecuteCommand(c.id));
    }

    // Without the Media Window active the window's reason is gone.
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow));
    ASSERT_EQ(ActiveKind(), int(SubViewKind::Records));
    m_frame->Commands()->Update(CommandId::MediaSelectPrevious);
    EXPECT_NE(m_frame->Commands()->DisabledReason(CommandId::MediaSelectPrevious),
              QString::fromLatin1(cases[0].reason));
}
