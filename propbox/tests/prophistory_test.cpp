// The record history: the ring of at most 30 entries (the 31st drops the
// oldest, adding after going back drops the later entries), and the Property
// Box walking it: Go Back / Go Forward bring back record and tab, the Recent
// list holds the records shown, and deleting the shown record empties box and
// history.

#include "propbox/datactledit.h"
#include "propbox/prophistory.h"
#include "propbox/proppage.h"
#include "propbox/tests/propboxfixture.h"

#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

using PropBoxTest::BoxFixture;

// An entry that counts its deletions; its tab index names it.
int g_historyEntriesDeleted = 0;
class CountedEntry : public CPropGoBackRec
{
public:
    explicit CountedEntry(int n) : CPropGoBackRec(nullptr, nullptr, n) {}
    ~CountedEntry() override { ++g_historyEntriesDeleted; }
};

std::vector<int> Names(const CPropGoBackList &list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CPropGoBackRec *e = nullptr;
        EXPECT_TRUE(list.GetAt(i, &e));
        out.push_back(e ? e->m_tabIndex : -1);
    }
    return out;
}

TEST(PropGoBackList, ThirtyFirstEntryDropsTheOldest)
{
    g_historyEntriesDeleted = 0;
    CPropGoBackList list(true);
    list.SetCapacity(30);
    for (int n = 1; n <= 31; ++n)
        list.Add(new CountedEntry(n));
    EXPECT_EQ(list.GetCount(), 30);
    EXPECT_EQ(g_historyEntriesDeleted, 1);
    const std::vector<int> names = Names(list);
    EXPECT_EQ(names.front(), 2);
    EXPECT_EQ(names.back(), 31);
    EXPECT_EQ(list.GetCurrentIndex(), 29);
    // Going back reaches the oldest entry after 29 steps, and no further.
    CPropGoBackRec *e = nullptr;
    for (int i = 0; i < 29; ++i)
        ASSERT_TRUE(list.StepBack(&e));
    EXPECT_EQ(e->m_tabIndex, 2);
    EXPECT_FALSE(list.StepBack(&e));
    EXPECT_EQ(e, nullptr);
    list.Free();
    EXPECT_EQ(g_historyEntriesDeleted, 31);
    EXPECT_EQ(list.GetCount(), 0);
}

// Going back (across the ring's end), then adding: the later entries go.
TEST(PropGoBackList, AddAfterGoingBackTrims)
{
    g_historyEntriesDeleted = 0;
    CPropGoBackList list(true);
    list.SetCapacity(5);
    for (int n = 1; n <= 7; ++n)   // the ring wraps: 3 4 5 6 7
        list.Add(new CountedEntry(n));
    CPropGoBackRec *e = nullptr;
    ASSERT_TRUE(list.StepBack(&e));
    ASSERT_TRUE(list.StepBack(&e));
    EXPECT_EQ(e->m_tabIndex, 5);
    EXPECT_TRUE(list.CanStepForward());
    list.Add(new CountedEntry(8));
    EXPECT_EQ(Names(list), (std::vector<int>{3, 4, 5, 8}));
    EXPECT_FALSE(list.CanStepForward());
    EXPECT_EQ(g_historyEntriesDeleted, 2 + 2);   // 1 and 2 by the ring, 6 and 7 by the trim
    ASSERT_TRUE(list.StepBack(&e));
    ASSERT_TRUE(list.StepForward(&e));
    EXPECT_EQ(e->m_tabIndex, 8);
    EXPECT_FALSE(list.StepForward(&e));
}

TEST(PropGoBackList, EmptyAndWithoutSlots)
{
    CPropGoBackList list(true);
    CPropGoBackRec *e = nullptr;
    EXPECT_FALSE(list.GetCurrent(&e));
    EXPECT_FALSE(list.StepBack(&e));
    EXPECT_FALSE(list.StepForward(&e));
    EXPECT_FALSE(list.GetAt(0, &e));
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    // No slots: the entry is not stored (and an owning list deletes it).
    g_historyEntriesDeleted = 0;
    EXPECT_EQ(list.Add(new CountedEntry(1)), nullptr);
    EXPECT_EQ(g_historyEntriesDeleted, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

class PropHistoryTest : public BoxFixture
{
protected:
    CDataNode *Family() const { return FindRecordById(1, 1); }
    QAction *Button(int id) const { return box->ToolBar()->findChild<QAction *>(QString::number(id)); }
    void Back()
    {
        ASSERT_TRUE(Button(CommandId::PropBack)->isEnabled());
        Button(CommandId::PropBack)->trigger();
    }
    void Forward()
    {
        ASSERT_TRUE(Button(CommandId::PropForward)->isEnabled());
        Button(CommandId::PropForward)->trigger();
    }
};

// Go Back and Go Forward bring back the record and the tab it was shown on.
TEST_F(PropHistoryTest, BackAndForward_RestoreRecordAndTab)
{
    EXPECT_FALSE(Button(CommandId::PropBack)->isEnabled());
    box->ShowRecord(Ind(1));
    const int all = box->FindTabByPageKind(kPropPageAll);
    ASSERT_GT(all, 0);
    box->SelectTab(all);
    box->ShowRecord(Family());
    EXPECT_EQ(box->GetCurrentTab(), 0);
    EXPECT_EQ(box->History().GetCount(), 3);   // I1 Main, I1 All, F1 Main
    EXPECT_FALSE(Button(CommandId::PropForward)->isEnabled());

    Back();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->GetCurrentTab(), all);
    Back();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->GetCurrentTab(), 0);
    EXPECT_FALSE(Button(CommandId::PropBack)->isEnabled());
    Forward();
    Forward();
    EXPECT_EQ(box->GetRecord(), Family());
    EXPECT_FALSE(Button(CommandId::PropForward)->isEnabled());
    EXPECT_EQ(box->History().GetCount(), 3);
}

// Showing a record after going back drops what lay ahead.
TEST_F(PropHistoryTest, ShowAfterGoingBack_Trims)
{
    for (int id : {1, 2, 3})
        box->ShowRecord(Ind(id));
    Back();
    Back();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    box->ShowRecord(Ind(5));
    EXPECT_EQ(box->History().GetCount(), 2);
    EXPECT_FALSE(Button(CommandId::PropForward)->isEnabled());
    Back();
    EXPECT_EQ(box->GetRecord(), Ind(1));
}

// 31 records shown: 30 are kept, and Go Back stops at the second one shown.
TEST_F(PropHistoryTest, ThirtyOneRecords_KeepThirty)
{
    std::vector<CDataNode *> shown;
    for (int i = 0; i < 31; ++i) {
        CDataNode *record = i % 2 ? Family() : Ind(1 + (i / 2) % 5);
        box->ShowRecord(record);
        shown.push_back(record);
    }
    EXPECT_EQ(box->History().GetCount(), 30);
    int steps = 0;
    while (Button(CommandId::PropBack)->isEnabled() && steps < 40) {
        Button(CommandId::PropBack)->trigger();
        ++steps;
    }
    EXPECT_EQ(steps, 29);
    EXPECT_EQ(box->GetRecord(), shown[1]);
}

// Recent: the records shown, newest first, each once; choosing one shows it.
TEST_F(PropHistoryTest, RecentMenu_ListsAndShows)
{
    for (CDataNode *r : {static_cast<CDataNode *>(Ind(1)), static_cast<CDataNode *>(Ind(2)),
                         static_cast<CDataNode *>(Ind(1)), Family()})
        box->ShowRecord(r);
    std::vector<CDataNode *> recent;
    box->GetRecentRecords(&recent, -1);
    EXPECT_EQ(recent, (std::vector<CDataNode *>{Family(), Ind(1), Ind(2)}));
    QMenu menu;
    box->BuildMenu(&menu);
    auto *sub = menu.findChild<QMenu *>(QStringLiteral("recent"));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 3);
    EXPECT_TRUE(sub->actions()[2]->text().startsWith(QStringLiteral("[I2] Mary "))) << sub->actions()[2]->text().toStdString();
    box->RunMenuCommand(sub->actions()[2]->data().toInt());
    EXPECT_EQ(box->GetRecord(), Ind(2));
}

// Deleting the shown record empties the box and its history.
TEST_F(PropHistoryTest, DeletingShownRecord_EmptiesBoxAndHistory)
{
    box->ShowRecord(Ind(1));
    box->ShowRecord(Ind(5));
    ASSERT_EQ(box->History().GetCount(), 2);
    CDataNode *pierre = Ind(5);
    CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    ASSERT_TRUE(pierre->GetParent()->DeleteChild(pierre));
    CUndoLog::EndStep();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(box->GetRecord(), nullptr);
    EXPECT_EQ(box->TabCount(), 0);
    EXPECT_EQ(box->History().GetCount(), 0);
    EXPECT_FALSE(Button(CommandId::PropBack)->isEnabled());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Record Properties"));
}

// A deleted record that is not shown takes the whole history with it; the
// shown record starts it again.
TEST_F(PropHistoryTest, DeletingRecordInHistory_StartsAgain)
{
    box->ShowRecord(Ind(5));
    box->ShowRecord(Ind(1));
    CDataNode *pierre = Ind(5);
    CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    ASSERT_TRUE(pierre->GetParent()->DeleteChild(pierre));
    CUndoLog::EndStep();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->History().GetCount(), 1);
    EXPECT_EQ(box->GetHistoryRecord(), Ind(1));
}

} // namespace

namespace {

// A modal dialog opened while the box holds the focus gives it back.
TEST_F(PropHistoryTest, FocusKeeper_ReturnsFocusToBox)
{
    box->ShowRecord(Ind(1), true);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    auto *nameCtl = box->findChild<CDataCtlEdit *>(QStringLiteral("INDI.NAME"));
    ASSERT_NE(nameCtl, nullptr);
    nameCtl->LineEdit()->setFocus();
    CDataCtl *ctl = nullptr;
    ASSERT_TRUE(box->FindFocus(&ctl));
    QLineEdit elsewhere(&frame);
    elsewhere.show();
    {
        CPropBoxFocusKeeper keeper;
        QApplication::setActiveWindow(&frame);
        elsewhere.setFocus();
        ASSERT_FALSE(box->FindFocus(&ctl));
        ASSERT_EQ(CPropertyDlg::TheBox(), box.get());
    }
    QApplication::processEvents();
    EXPECT_TRUE(box->FindFocus(&ctl));
    // Without the box holding the focus first, nothing is taken back.
    QApplication::setActiveWindow(&frame);
    elsewhere.setFocus();
    {
        CPropBoxFocusKeeper keeper;
    }
    EXPECT_FALSE(box->FindFocus(&ctl));
}

} // namespace

namespace {

// The web search asks the box for an individual: the one of the nearest
// entry at or before the current one, never one that lies ahead; nothing
// while an individual is shown.
TEST_F(PropHistoryTest, ShowRecentIndividual_LooksBackOnly)
{
    CDataNode *source = FindRecordById(3, 1);
    ASSERT_NE(source, nullptr);
    box->ShowRecord(Ind(1));
    box->ShowRecord(Family());
    box->ShowRecord(Ind(2));
    box->ShowRecord(source);
    Back();
    Back();
    ASSERT_EQ(box->GetRecord(), Family());
    box->ShowRecentIndividual();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    const int entries = box->History().GetCount();
    box->ShowRecentIndividual();
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->History().GetCount(), entries);
}

} // namespace
