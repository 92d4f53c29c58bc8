#include "appfixture.h"

#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>

// The main frame on its own (no application object): status bars and progress.
class MainFrame : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_frame = std::make_unique<CMainFrame>(nullptr);
        ASSERT_TRUE(m_frame->OnCreate());
    }
    void TearDown() override
    {
        m_frame.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<CMainFrame> m_frame;
};

// Catches status bars created with other ids or more than one shown.
TEST_F(MainFrame, StatusBars_SixCreated_DefaultShown)
{
    for (int id : {59393, 59398, 223, 59142, 79, 59432}) {
        SCOPED_TRACE(id);
        QStatusBar *bar = m_frame->GetStatusBar(id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisibleTo(m_frame.get()), id == 59393);
    }
    EXPECT_EQ(m_frame->GetStatusBar(77), nullptr);
    EXPECT_EQ(m_frame->GetMessageBarId(), 59393);
}

// Catches a switch to an unknown bar leaving a stale id or a visible bar.
TEST_F(MainFrame, SwitchStatusBar_UnknownId_ShowsNone)
{
    m_frame->SwitchStatusBar(59142);
    EXPECT_EQ(m_frame->GetMessageBar(), m_frame->GetStatusBar(59142));
    EXPECT_FALSE(m_frame->GetStatusBar(59393)->isVisibleTo(m_frame.get()));
    m_frame->SwitchStatusBar(4242);
    EXPECT_EQ(m_frame->GetMessageBarId(), 0);
    EXPECT_FALSE(m_frame->GetStatusBar(59142)->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_frame->GetMessageBar(), m_frame->GetStatusBar(59393));
}

// Catches totals above 16 bits overflowing the control, and positions not scaled.
TEST_F(MainFrame, Progress_LargeTotal_IsScaled)
{
    m_frame->BeginProgress(200000, QStringLiteral("Loading"));
    ASSERT_TRUE(m_frame->IsProgressShown());
    EXPECT_EQ(m_frame->ProgressDivisor(), 4);
    EXPECT_EQ(m_frame->ProgressMaximum(), 50000);
    EXPECT_TRUE(m_frame->GetStatusBar(59432)->isVisibleTo(m_frame.get()));
    EXPECT_FALSE(m_frame->GetStatusBar(59393)->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_frame->PaneText(59434), QStringLiteral("Loading"));
    const struct { qint64 position; int shown; } steps[] = {
        {3, 0}, {8, 2}, {199999, 49999}, {200000, 50000}, {-1, 50000}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.position);
        m_frame->SetProgress(s.position);
        EXPECT_EQ(m_frame->ProgressValue(), s.shown);
    }
    // A second begin while shown is ignored.
    m_frame->BeginProgress(10, QStringLiteral("Other"));
    EXPECT_EQ(m_frame->ProgressMaximum(), 50000);
    m_frame->EndProgress(false);
    EXPECT_FALSE(m_frame->IsProgressShown());
    EXPECT_FALSE(m_frame->GetStatusBar(59432)->isVisibleTo(m_frame.get()));
    EXPECT_TRUE(m_frame->GetStatusBar(59393)->isVisibleTo(m_frame.get()));
    // Calls without progress shown are ignored.
    m_frame->SetProgress(5);
    m_frame->EndProgress(true);
}

// Catches commands without their fixed ids on the shared actions, and disabled handlers run.
TEST_F(MainFrame, CommandTable_ActionsCarryIds)
{
    QAction *open = m_frame->Commands()->Action(CommandId::FileOpen);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->objectName(), QString::number(CommandId::FileOpen));
    ASSERT_NE(m_frame->FindMenuPath(QStringLiteral("File|Gedcom File Tasks")), nullptr);
    EXPECT_TRUE(m_frame->FindMenuPath(QStringLiteral("File|Gedcom File Tasks"))->actions().contains(open));
    int runs = 0;
    bool enabled = false;
    m_frame->Commands()->Add(40001, QStringLiteral("Test"), [&] { ++runs; },
                             [&](CCmdUI &ui) { ui.enabled = enabled; });
    EXPECT_FALSE(m_frame->ExecuteCommand(40001));
    enabled = true;
    EXPECT_TRUE(m_frame->ExecuteCommand(40001));
    EXPECT_EQ(runs, 1);
    // The placeholder command is always disabled.
    m_frame->UpdateCommands();
    EXPECT_FALSE(m_frame->Commands()->Action(CommandId::Placeholder)->isEnabled());
}

// Catches size limits of -1 applied as real limits.
TEST(ChildFrame, TrackLimits_MinusOneLeavesLimit)
{
    CChildFrame frame;
    const QSize maximum = frame.maximumSize();
    frame.SetTrackLimits(-1, 300, -1, -1);
    EXPECT_EQ(frame.minimumHeight(), 300);
    EXPECT_EQ(frame.minimumWidth(), 0);
    EXPECT_EQ(frame.maximumSize(), maximum);
}
