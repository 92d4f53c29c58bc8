// Splitter window and splitter manager: layout by shares, dragging, and the
// sizes kept through the window-layout preferences into a fresh store.

#include "ui/splitmgr.h"
#include "ui/splitterwnd.h"

#include "core/registry.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace {

struct CountingSink : CUSplitterWndSink
{
    int calls = 0;
    void SizesChanged(CUSplitterWnd *) override { ++calls; }
};

// A store that starts empty and can be re-read as a new process would.
struct FreshStore
{
    FreshStore()
    {
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::CurrentUser));
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
        CPrefs::SetScreenForTesting(1920, 1200, 3840);
        CPrefs::ResetForTesting();
        CPrefs::Initialise();
    }
    ~FreshStore()
    {
        CPrefs::ResetForTesting();
        UtRegResetStore();
    }
    static void Restart()
    {
        UtRegResetStore();
        CPrefs::ResetForTesting();
        CPrefs::Initialise();
    }
};

class SplitterTest : public ::testing::Test
{
protected:
    CUSplitterWnd *Make(int width, int panes, bool proportional = true, int orientation = CUSplitterWnd::kSideBySide)
    {
        host.resize(width, 200);
        auto *s = new CUSplitterWnd;
        EXPECT_TRUE(s->Create(&host, orientation, proportional, &sink));
        for (int i = 0; i < panes; ++i)
            s->AddPane(CUSplitterWnd::kDefaultShare, new QWidget(s));
        s->Layout();
        host.show(); // hidden widgets get their resize events only when shown
        return s;
    }
    int width(CUSplitterWnd *s, int i) const { return s->Pane(i)->width(); }
    CountingSink sink;
    QWidget host;
};

} // namespace

TEST_F(SplitterTest, EqualShares_SplitTheSpaceAroundTheBar)
{
    CUSplitterWnd *s = Make(407, 2);
    EXPECT_EQ(width(s, 0), 200);
    EXPECT_EQ(width(s, 1), 200);
    EXPECT_EQ(s->Pane(1)->x(), 207);
    EXPECT_EQ(s->BarAt(QPoint(203, 50)), 0);
    EXPECT_EQ(s->BarAt(QPoint(100, 50)), -1);
    EXPECT_EQ(s->AddPane(20, new QWidget(s)), 2);
    EXPECT_EQ(s->AddPane(20, new QWidget(s)), 3);
    EXPECT_EQ(s->AddPane(20, new QWidget(s)), -1);
}

TEST_F(SplitterTest, HidingMiddlePane_GivesItsSpaceByShares)
{
    CUSplitterWnd *s = Make(614, 3);
    std::vector<std::pair<int, int>> sizes{{100, 0}, {100, 0}, {300, 0}};
    s->SetSizes(sizes, 3);
    s->ShowPane(1, false);
    // 614 - one bar = 607, split 1:3, the last reaching the edge.
    EXPECT_EQ(width(s, 0), MulDiv(607, 100, 400));
    EXPECT_EQ(s->Pane(2)->x() + width(s, 2), 614);
    EXPECT_EQ(s->Pane(2)->x(), width(s, 0) + 7);
}

TEST_F(SplitterTest, NotProportional_WideningGrowsOnlyTheLastPane)
{
    CUSplitterWnd *s = Make(407, 2, false);
    s->resize(607, 200);
    EXPECT_EQ(width(s, 0), 200);
    EXPECT_EQ(width(s, 1), 400);
}

TEST_F(SplitterTest, SetSizes_WrongCountOrNegativeFirstIgnored)
{
    CUSplitterWnd *s = Make(407, 2);
    s->SetSizes({{50, 0}}, 1);
    s->SetSizes({{-1, 0}, {50, 0}}, 2);
    std::vector<std::pair<int, int>> out;
    ASSERT_TRUE(s->GetSizes(out, 2));
    EXPECT_EQ(out[0].first, 20);
    EXPECT_FALSE(s->GetSizes(out, 3));
}

// Escape during a tracker drag leaves the panes but still tells the owner.
TEST_F(SplitterTest, TrackerDrag_MovesOnReleaseEscapeCancels)
{
    CUSplitterWnd *s = Make(407, 2);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(203, 50));
    EXPECT_TRUE(s->IsDragging());
    QTest::mouseMove(s, QPoint(120, 50));
    EXPECT_EQ(width(s, 0), 200); // a tracker drag moves nothing yet
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(width(s, 0), 200);
    EXPECT_EQ(sink.calls, 1);

    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(203, 50));
    QTest::mouseMove(s, QPoint(123, 50));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(123, 50));
    EXPECT_EQ(width(s, 0), 123 + 3 - 7);
    EXPECT_EQ(s->Pane(1)->x() + width(s, 1), 407); // far edge unchanged
    EXPECT_EQ(sink.calls, 2);
    EXPECT_GT(s->Share(1), s->Share(0));

    // The bar never passes the next pane's far edge.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->Pane(1)->x() - 3, 50));
    QTest::mouseMove(s, QPoint(1000, 50));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(1000, 50));
    EXPECT_EQ(width(s, 1), 0);
}

TEST_F(SplitterTest, LiveDrag_FollowsMouseAndLocking)
{
    CUSplitterWnd *s = Make(407, 2);
    s->liveDrag = true;
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(203, 50));
    QTest::mouseMove(s, QPoint(303, 50));
    EXPECT_EQ(width(s, 0), 299);
    EXPECT_EQ(sink.calls, 1);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(303, 50));
    s->locked = true;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(302, 50));
    EXPECT_FALSE(s->IsDragging());
}

// Shares saved into a window layout, written with the preferences, come
// back in a fresh store; stored values below 10 become 10.
TEST_F(SplitterTest, Sizes_PersistThroughLayoutPreferences)
{
    FreshStore store;
    CUSplitterWnd *s = Make(614, 3);
    s->SetSizes({{30000, 0}, {90000, 0}, {180000, 0}}, 3);
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(2, 0);
    ASSERT_NE(layout, nullptr);
    layout->columnWidths = QStringLiteral("120,80");
    s->SaveSizes(layout->columnWidths, 1);
    EXPECT_EQ(layout->GetColumnWidths(1), QList<int>({30000, 90000, 180000}));
    CPrefs::Save();

    FreshStore::Restart();
    CUSplitterWnd *t = Make(614, 3);
    bool changed = false;
    ASSERT_TRUE(t->RestoreSizes(CPrefs::GetWndLayout(2, 0)->columnWidths, 1, &changed));
    EXPECT_TRUE(changed);
    t->Layout();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t->Share(i), s->Share(i));
        EXPECT_EQ(width(t, i), width(s, i));
    }
    EXPECT_EQ(CPrefs::GetWndLayout(2, 0)->GetColumnWidths(0), QList<int>({120, 80}));

    EXPECT_TRUE(t->RestoreSizes(QStringLiteral("3,50"), 0, &changed));
    EXPECT_EQ(t->Share(0), 10);
    EXPECT_EQ(t->Share(1), 50);
    EXPECT_EQ(t->Share(2), 180000); // fewer values: the rest keep theirs
    EXPECT_FALSE(t->RestoreSizes(QString(), 4, &changed));
}

// ---------------------------------------------------------------- manager

namespace {
struct MoveSink : CUSplitMgrSink
{
    int moves = 0;
    void OnSplitMoved(int, int) override { ++moves; }
};
} // namespace

TEST(CUSplitMgr_Init, SavedSlotReplacesStartUnlessNegative)
{
    QWidget owner;
    CUSplitMgr::SetSavedPosition(2, -1);
    CUSplitMgr a;
    a.Init(&owner, nullptr, CUSplitMgr::kVerticalBar, false, 150, 2);
    EXPECT_EQ(a.Position(), 150);
    CUSplitMgr::SetSavedPosition(2, 90);
    CUSplitMgr b;
    b.Init(&owner, nullptr, CUSplitMgr::kVerticalBar, false, 150, 2);
    EXPECT_EQ(b.Position(), 90);
    CUSplitMgr::SetSavedPosition(2, -1);
}

TEST(CUSplitMgr_Percent, FollowsOwnerWithinLimits)
{
    QWidget owner;
    CUSplitMgr m;
    m.Init(&owner, nullptr, CUSplitMgr::kVerticalBar, true, 10, -1);
    m.percent = 50;
    m.OnParentSize(400, 300);
    EXPECT_EQ(m.Position(), 200);
    m.OnParentSize(800, 300);
    EXPECT_EQ(m.Position(), 400);
    EXPECT_EQ(m.GripRect().left, 399);
    EXPECT_EQ(m.GripRect().top, 150 - 15);
    m.maximum = 300;
    m.OnParentSize(800, 300);
    EXPECT_EQ(m.Position(), 300);
}

TEST(CUSplitMgr_Layout, FirstCallPullsBarInside)
{
    QWidget owner;
    owner.resize(100, 50);
    CUSplitMgr m;
    m.Init(&owner, nullptr, CUSplitMgr::kVerticalBar, false, 90, -1);
    m.Layout();
    EXPECT_EQ(m.Position(), 70);
    m.SetPosition(95);
    m.Layout(); // only the first call acts
    EXPECT_EQ(m.Position(), 95);
}

// Dragging stops at the minimum, Escape ends the drag where the bar is, a
// per-cent is recomputed after the drag and limited to 1..99, and the slot
// keeps the position for the next run.
TEST(CUSplitMgr_Drag, LimitsEscapePercentAndSlot)
{
    FreshStore store;
    MoveSink sink;
    QWidget owner;
    owner.resize(400, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CUSplitMgr m;
    m.Init(&owner, &sink, CUSplitMgr::kVerticalBar, false, 200, 4);
    m.percent = 50;
    EXPECT_FALSE(m.OnLButtonDown(QPoint(100, 10)));
    ASSERT_TRUE(m.OnLButtonDown(QPoint(202, 10)));
    EXPECT_EQ(m.percent, 0);
    QTest::mouseMove(&owner, QPoint(0, 10));
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(sink.moves, 1);
    QTest::keyClick(&owner, Qt::Key_Escape);
    EXPECT_FALSE(m.IsDragging());
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(m.percent, 1); // 3 of 400 is below 1 per cent
    EXPECT_EQ(CUSplitMgr::SavedPosition(4), 3);

    ASSERT_TRUE(m.OnLButtonDown(QPoint(3, 10)));
    QTest::mouseMove(&owner, QPoint(399, 10));
    QTest::mouseRelease(&owner, Qt::LeftButton, {}, QPoint(399, 10));
    EXPECT_EQ(m.percent, 99);

    CUSplitMgr absolute;
    absolute.Init(&owner, nullptr, CUSplitMgr::kHorizontalBar, false, 100, -1);
    ASSERT_TRUE(absolute.OnLButtonDown(QPoint(10, 101)));
    QTest::mouseMove(&owner, QPoint(10, 150));
    QTest::mouseRelease(&owner, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(absolute.Position(), 150);
    EXPECT_EQ(absolute.percent, 0);

    CPrefs::Save();
    FreshStore::Restart();
    EXPECT_EQ(Prefs::windowSplit[4], 399);
    CUSplitMgr again;
    again.Init(&owner, nullptr, CUSplitMgr::kVerticalBar, false, 50, 4);
    EXPECT_EQ(again.Position(), 399);
}
