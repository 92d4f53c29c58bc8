// The Focus Window's record-hint entries in the running program: showing a
// person sets the record-hint work flag, and the idle work takes the family
// panels' entries one per pass until none waits.

#include "app/qkview.h"
#include "appfixture.h"

#include "focus/ui/focussubview.h"
#include "app/recordhintwiring.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "hints/wdrecord.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

namespace FocusHintTests {

class FocusRecordHints : public AppTest
{
protected:
    void TearDown() override
    {
        StopApp();
        Prefs::wdFmpMatching = m_savedMatching;
        Prefs::wdMhMatching = m_savedMhMatching;
        CPrefs::SetFindmypastSearch(false);
        AppTest::TearDown();
    }
    bool m_savedMatching = Prefs::wdFmpMatching;
    bool m_savedMhMatching = Prefs::wdMhMatching;
};

// Catches entries that nothing takes in the program (the idle work not
// asking the Focus Window) and idle work that never ends.
TEST_F(FocusRecordHints, IdleWorkTakesThePanelsEntriesOnePerPass)
{
    ASSERT_TRUE(StartApp());
    Prefs::wdFmpMatching = true;
    CPrefs::SetFindmypastSearch(true);
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(sub, nullptr);
    sub->Window()->SetRoot(root, 0, 0, false);
    EXPECT_TRUE(IsAppRecordHintWorkSet());
    auto *page = dynamic_cast<CRsPageFamily *>(sub->Window()->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CRsFamilyWnd *panel = page->Panel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Box(CRsFamilyWnd::kSlotPartner1)->hintEntry, nullptr);

    int passes = 0;
    while (AppDoRecordHintWork(m_app.get()) && passes < 1000)
        ++passes;
    EXPECT_GT(passes, 1);
    EXPECT_LT(passes, 1000);
    EXPECT_FALSE(IsAppRecordHintWorkSet());
    CIndRec *partner = panel->GetSlotPerson(CRsFamilyWnd::kSlotPartner1);
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(panel->Box(CRsFamilyWnd::kSlotPartner1)->hintEntry, nullptr);
    EXPECT_EQ(panel->Box(CRsFamilyWnd::kSlotPartner1)->hintEntry->recordId, partner->GetRecordId());

    // Services off: the flag is not set and the idle work has nothing to do.
    Prefs::wdFmpMatching = false;
    Prefs::wdMhMatching = false;
    sub->Window()->SetRoot(panel->GetSlotPerson(CRsFamilyWnd::kSlotFirstChild), 0, 0, false);
    EXPECT_FALSE(IsAppRecordHintWorkSet());
    EXPECT_FALSE(AppDoRecordHintWork(m_app.get()));
}

} // namespace FocusHintTests
