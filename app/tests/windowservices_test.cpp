// Every workspace window is opened by its own feature: each kind's service is
// registered by the feature that owns the window (the shell registers only
// the Preferences and the Property Box), it tells the asker which window it
// showed the request in, and a window reaches another feature's window
// through the workspace host by kind.

#include "app/tests/appfixture.h"

#include "app/appcommandregistry.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/commandtable.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandregistry.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QMdiSubWindow>

class WindowServices : public AppTest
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
        m_john = FindRecordById(0, 1);
        ASSERT_NE(m_john, nullptr);
    }

    CMainFrame *m_frame = nullptr;
    CAppCommandRegistry *m_registry = nullptr;
    CRecordNode *m_john = nullptr;
};

// Each kind's request opens a window of that kind and hands it back; the
// window shows what was asked (a record, a query, a report, markers).
TEST_F(WindowServices, EachKindOpensItsWindowAndSaysWhichOne)
{
    struct Case
    {
        const char *what;
        int kind;
        int verb;
        int number;
        int diagramKind;
        const char *name;
        bool record;
    };
    const Case cases[] = {
        {"focus on John", SubViewKind::Focus, WindowVerb::ShowRecord, 0, 0, "", true},
        {"records on John", SubViewKind::Records, WindowVerb::ShowRecord, 0, 0, "", true},
        {"records list", SubViewKind::Records, WindowVerb::ShowList, 0, 0, "", false},
        {"diagram of John's ancestors", SubViewKind::Diagram, WindowVerb::Diagram, 0, 0, "", true},
        {"media", SubViewKind::Media, WindowVerb::Open, 0, 0, "", false},
        {"query by name", SubViewKind::Query, WindowVerb::ShowQuery, 0, 0, "All Individuals", false},
        {"report by name", SubViewKind::Report, WindowVerb::ShowReport, 0, 0, "Individual Summary", false},
        {"map of all places", SubViewKind::Map, WindowVerb::ShowMarkers, 0, 0, "", false},
        {"web search", SubViewKind::WebSearch, WindowVerb::Open, 0, 0, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CWindowRequest request;
        request.kind = c.kind;
        request.verb = c.verb;
        request.number = c.number;
        request.diagramKind = c.diagramKind;
        request.name = QString::fromLatin1(c.name);
        request.record = c.record ? m_john : nullptr;
        request.newWindow = true;
        ASSERT_TRUE(m_registry->OpenWindow(request));
        Settle();
        ASSERT_NE(request.window, nullptr);
        EXPECT_EQ(request.window->GetViewKind(), c.kind);
        if (c.record && c.kind != SubViewKind::Diagram) {
            EXPECT_EQ(m_app->GetActiveSubView(), request.window);
            EXPECT_EQ(WorkspaceHost()->CurrentRecord(), m_john);
        }
    }
}

// A verb the kind does not answer opens nothing and hands back no window; a
// kind nobody serves is refused.
TEST_F(WindowServices, UnansweredVerbsOpenNothing)
{
    const int before = m_frame->findChildren<QMdiSubWindow *>().size();
    for (int kind : {int(SubViewKind::Media), int(SubViewKind::Map), int(SubViewKind::WebSearch),
                     int(SubViewKind::Focus)}) {
        SCOPED_TRACE(kind);
        CWindowRequest request;
        request.kind = kind;
        request.verb = WindowVerb::ShowCitations;
        EXPECT_TRUE(m_registry->OpenWindow(request));
        EXPECT_EQ(request.window, nullptr);
    }
    Settle();
    EXPECT_EQ(m_frame->findChildren<QMdiSubWindow *>().size(), before);
    EXPECT_FALSE(m_registry->OpenWindow(SubViewKind::Count));
}

// The Property Box is asked for by its kind: a record shown in it, and the
// box opened on a record's properties.
TEST_F(WindowServices, PropertyBoxByKind)
{
    ASSERT_TRUE(m_registry->OpenWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord, m_john));
    Settle();
    auto *box = qobject_cast<CPropertyDlg *>(m_app->GetToolWindow(ToolWindow::PropertyBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRecord(), m_john);

    CRecordNode *other = FindRecordById(0, 2);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(m_registry->OpenWindow(WindowKind::PropertyBox, WindowVerb::Open, other));
    Settle();
    EXPECT_EQ(box->GetRecord(), other);
}

// A window asks for another feature's window through the workspace host by
// kind, and finds the windows of a kind in the order they were opened.
TEST_F(WindowServices, WorkspaceHostRequestsAndFindsByKind)
{
    CWorkspaceHost *host = WorkspaceHost();
    ASSERT_NE(host, nullptr);
    CWindowRequest focus;
    focus.kind = SubViewKind::Focus;
    focus.verb = WindowVerb::ShowRecord;
    focus.record = m_john;
    ASSERT_TRUE(host->RequestWindow(focus));
    Settle();
    ASSERT_NE(focus.window, nullptr);
    EXPECT_EQ(WorkspaceHost()->CurrentRecord(), m_john);

    CSubView *first = host->OpenWindow(SubViewKind::Query, false, false);
    CSubView *second = host->OpenWindow(SubViewKind::Query, false, false);
    Settle();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    CSubView *found = host->NextWindow(SubViewKind::Query, nullptr);
    EXPECT_EQ(found, first);
    EXPECT_EQ(host->NextWindow(SubViewKind::Query, found), second);
    EXPECT_EQ(host->NextWindow(SubViewKind::Query, second), nullptr);
    EXPECT_EQ(host->NextWindow(SubViewKind::Map, nullptr), nullptr);
}
