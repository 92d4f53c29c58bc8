// The Focus Window's commands driven through the main window: Back and
// Forward walk the window's history, and a command the window cannot do now
// stays disabled, says why where it has a menu item, and does nothing when
// run.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commandids.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

class FocusCommandsJourney : public AppTest
{
protected:
    // The Focus Window made the active window on the file's root person, with
    // the title box selected and no history.
    CFocusWnd *StartOnRoot()
    {
        if (!StartApp())
            return nullptr;
        m_frame = m_app->GetMainFrame();
        CQkView *view = nullptr;
        auto *sub = dynamic_cast<CSubViewRelship *>(m_app->FindFocusWindow(&view, true));
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!m_frame || !sub || !root)
            return nullptr;
        m_app->ActivateSubViewFrame(view);
        sub->Window()->SetRoot(root, 0, 1, false);
        Settle();
        return sub->Window();
    }

    // The command's state as its menu item shows it.
    bool IsEnabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

TEST_F(FocusCommandsJourney, CommandsTheWindowCannotDoNowSayWhyAndDoNothing)
{
    CFocusWnd *wnd = StartOnRoot();
    ASSERT_NE(wnd, nullptr);
    CIndRec *root = wnd->FocusPerson();
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(wnd->CanGoBack());

    // The title box holds the selection: nothing to move; a new window has
    // no history. Back and Forward have no menu item of their own (empty
    // reason: nothing to show it on).
    const struct
    {
        int id;
        const char *reason;
    } cases[] = {
        {CommandId::MoveUp,
         "Click a spouse, child or fact in the Focus Window that can move up: this moves it one place up."},
        {CommandId::MoveDown,
         "Click a spouse, child or fact in the Focus Window that can move down: this moves it one place down."},
        {CommandId::ViewBack, ""},
        {CommandId::ViewForward, ""},
    };
    const int individuals = CDataNode::GetRecordCount(0);
    for (const auto &c : cases) {
        EXPECT_FALSE(IsEnabled(c.id)) << c.id;
        EXPECT_EQ(m_frame->Commands()->DisabledReason(c.id), QString::fromUtf8(c.reason)) << c.id;
        EXPECT_FALSE(m_frame->Commands()->Execute(c.id)) << c.id;
        EXPECT_EQ(wnd->FocusPerson(), root) << c.id;
        EXPECT_EQ(CDataNode::GetRecordCount(0), individuals) << c.id;
    }
}

TEST_F(FocusCommandsJourney, BackAndForwardWalkTheWindowsHistory)
{
    CFocusWnd *wnd = StartOnRoot();
    ASSERT_NE(wnd, nullptr);
    CIndRec *root = wnd->FocusPerson();
    CIndRec *other = nullptr;
    for (CDataNode *node = CDataNode::GetRecordRoot(0)->GetFirstChild(); node && !other; node = node->GetNextSibling())
        if (auto *person = dynamic_cast<CIndRec *>(node); person && person != root && !person->IsDeleted())
            other = person;
    ASSERT_NE(other, nullptr);
    m_app->ShowInFocusWindow(other, 0, nullptr);
    Settle();
    ASSERT_EQ(wnd->FocusPerson(), other);

    EXPECT_FALSE(m_frame->Commands()->Execute(CommandId::ViewForward));
    EXPECT_EQ(wnd->FocusPerson(), other);
    ASSERT_TRUE(m_frame->Commands()->Execute(CommandId::ViewBack));
    EXPECT_EQ(wnd->FocusPerson(), root);
    EXPECT_FALSE(m_frame->Commands()->Execute(CommandId::ViewBack));
    EXPECT_EQ(wnd->FocusPerson(), root);
    ASSERT_TRUE(m_frame->Commands()->Execute(CommandId::ViewForward));
    EXPECT_EQ(wnd->FocusPerson(), other);
}
