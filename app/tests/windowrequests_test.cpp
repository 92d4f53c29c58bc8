// Windows reached through the commands registry: a feature asks for a
// workspace window by its kind (CCommandRegistry::OpenWindow, or the shell's
// CQkApp::OpenWindow, answered by the kind's service), and a window's own commands are window commands of its kind
// that the main frame asks while the window is active (the Media Window's
// pane, selection and zoom commands).

#include "app/tests/appfixture.h"

#include "app/appcommandregistry.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QMdiSubWindow>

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

// CQkApp::OpenWindow hands back the window the kind's service showed the
// request in; a kind nobody serves opens nothing and hands back nothing.
TEST_F(WindowRequests, AppOpenWindow_GivesTheWindowShown_UnservedKindNothing)
{
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    CSubView *focus = m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = john});
    Settle();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetViewKind(), int(SubViewKind::Focus));
    EXPECT_EQ(m_app->GetActiveSubView(), focus);
    EXPECT_EQ(WorkspaceHost()->CurrentRecord(), john);

    const int before = m_frame->findChildren<QMdiSubWindow *>().size();
    EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Count + 5}), nullptr);
    // A verb the kind does not answer: no window either.
    EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowCitations}), nullptr);
    Settle();
    EXPECT_EQ(m_frame->findChildren<QMdiSubWindow *>().size(), before);
}

// The Focus Window's page is asked for by name: each page is the tab shown;
// Keep leaves the tab as it was.
TEST_F(WindowRequests, FocusPageByName_ShowsThatTab)
{
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    const struct
    {
        FocusPage page;
        int tab;
    } cases[] = {
        {FocusPage::Ancestors, 2},
        {FocusPage::ParentsSiblings, 1},
        {FocusPage::Descendants, 3},
        {FocusPage::Keep, 3},
        {FocusPage::SpousesChildren, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.page));
        auto *focus = dynamic_cast<CSubViewRelship *>(m_app->OpenWindow(
            {.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = john, .focusPage = c.page}));
        Settle();
        ASSERT_NE(focus, nullptr);
        ASSERT_NE(focus->Window(), nullptr);
        EXPECT_EQ(focus->Window()->CurrentTab(), c.tab);
    }
}

// A request names its records by handle: one kept across the record's
// deletion (and the freeing of it) reaches the service with no record, and
// the Focus Window it opens stays on the person it showed.
TEST_F(WindowRequests, RequestKeptAcrossDeletion_ReachesNoFreedRecord)
{
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    ASSERT_NE(m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = john}), nullptr);
    Settle();
    auto *person = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(0)->AddChild());
    ASSERT_NE(person, nullptr);
    CDataNode::BroadcastAndCommit();
    const CWindowRequest kept{.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person};
    ASSERT_EQ(kept.record.Get(), person);

    ASSERT_TRUE(CDataNode::GetRecordRoot(0)->DeleteChild(person));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();   // nothing keeps the deleted record: it is freed
    Settle();
    EXPECT_EQ(kept.record.Get(), nullptr);

    CSubView *focus = m_app->OpenWindow(kept);
    Settle();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(WorkspaceHost()->CurrentIndividual(), john);
}

// Closing waits for a running query through the Query kind's CancelRun; with
// none running the request says so and its `then` is not kept.
TEST_F(WindowRequests, CancelRun_NoQueryRunning_NotDone)
{
    bool ran = false;
    const CWindowRequest cancel{.kind = SubViewKind::Query, .verb = WindowVerb::CancelRun, .then = [&ran] { ran = true; }};
    m_app->OpenWindow(cancel);
    Settle();
    EXPECT_FALSE(cancel.done);
    EXPECT_FALSE(ran);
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
