// The Focus Window's frame: showing records, the history of focus persons,
// the four tabs with Ctrl+Tab, the title box selection and the broadcast.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagewnd.h"

#include "testing/diagramfixture.h"

#include "model/schema/schematypeids.h"
#include "model/values/valuenode.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>

namespace {

class FocusWndTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        // The tab strip's pictures, from the sources.
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        Load(DiagramTest::Pedigree(5));
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(900, 600);
        m_wnd->show();
    }
    void TearDown() override { m_wnd.reset(); }

    std::unique_ptr<CFocusWnd> m_wnd;
};

} // namespace

TEST_F(FocusWndTest, OpensEmptyWithFourTabsAndTheFirstPage)
{
    EXPECT_EQ(m_wnd->FocusPerson(), nullptr);
    ASSERT_EQ(m_wnd->Tabs()->Count(), 4);
    EXPECT_EQ(m_wnd->Tabs()->Tab(0).text, QStringLiteral("Spouses & Children"));
    EXPECT_EQ(m_wnd->Tabs()->Tab(3).text, QStringLiteral("Descendants"));
    EXPECT_EQ(m_wnd->CurrentTab(), 0);
    EXPECT_NE(m_wnd->GetCurrentPage(), nullptr);
    EXPECT_EQ(m_wnd->PageOfTab(1), nullptr);   // made when first shown
    EXPECT_EQ(m_wnd->LongTitle(), QStringLiteral(" - Focus Window"));
}

// The title box selected by a click, with the hand over it.
TEST_F(FocusWndTest, SetRootShowsThePersonWithTheTitleBoxSelected)
{
    m_wnd->SetRoot(Ind(1), 0, 1, false);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(1));
    EXPECT_TRUE(m_wnd->IsTitleSelected());
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(1));
    EXPECT_EQ(m_wnd->GetCurrentObject("CFamRec"), nullptr);
    EXPECT_TRUE(m_wnd->CanDelete());
    QString text;
    Ind(1)->GetDisplayText(text);
    EXPECT_EQ(m_wnd->LongTitle(), text + QStringLiteral(" - Focus Window"));
    // Move Up and Down are off while the title box is selected.
    EXPECT_FALSE(m_wnd->CanMoveUp());
    EXPECT_FALSE(m_wnd->CanMoveDown());
    // Clicking outside the title box deselects it.
    QTest::mouseClick(m_wnd.get(), Qt::LeftButton, {}, m_wnd->TitleRect().bottomRight() + QPoint(40, 5));
    EXPECT_FALSE(m_wnd->IsTitleSelected());
    QTest::mouseClick(m_wnd.get(), Qt::LeftButton, {}, m_wnd->TitleRect().center());
    EXPECT_TRUE(m_wnd->IsTitleSelected());
    // A double click on the selected title box asks for the Property Box.
    int requests = 0;
    QObject::connect(m_wnd.get(), &CFocusWnd::propertyBoxRequested, [&requests] { ++requests; });
    QTest::mouseDClick(m_wnd.get(), Qt::LeftButton, {}, m_wnd->TitleRect().center());
    EXPECT_EQ(requests, 1);
    // The hand over the title box, the arrow elsewhere and without anyone.
    QTest::mouseMove(m_wnd.get(), m_wnd->TitleRect().center());
    EXPECT_EQ(m_wnd->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(m_wnd.get(), m_wnd->TitleRect().bottomRight() + QPoint(40, 5));
    EXPECT_EQ(m_wnd->cursor().shape(), Qt::ArrowCursor);
    // The picture is not blank: the title box shows over the window's fill.
    const QImage img = m_wnd->grab().toImage();
    EXPECT_NE(img.pixelColor(m_wnd->TitleRect().center()), img.pixelColor(2, 2));
}

// Showing the same person twice adds one entry; Back and Forward move
// without adding; after 21 persons the oldest is gone and Back stops after
// 19 steps.
TEST_F(FocusWndTest, HistoryBackAndForward)
{
    m_wnd->SetRoot(Ind(1), -1, 1, false);
    m_wnd->SetRoot(Ind(1), -1, 1, false);
    EXPECT_EQ(m_wnd->History().Count(), 1);
    m_wnd->SetRoot(Ind(2), -1, 1, false);
    EXPECT_TRUE(m_wnd->CanGoBack());
    m_wnd->GoBack();
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(1));
    EXPECT_TRUE(m_wnd->CanGoForward());
    m_wnd->GoForward();
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(2));
    EXPECT_EQ(m_wnd->History().Count(), 2);

    for (int i = 1; i <= 21; ++i)
        m_wnd->SetRoot(Ind(i), -1, 1, false);
    EXPECT_EQ(m_wnd->History().Count(), 20);
    int steps = 0;
    while (m_wnd->CanGoBack()) {
        m_wnd->GoBack();
        ++steps;
    }
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(2));
}

// Ctrl+Tab on the last tab selects the first; Ctrl+Shift+Tab on the first the last.
TEST_F(FocusWndTest, CtrlTabWrapsAroundTheTabs)
{
    m_wnd->SetRoot(Ind(1), 3, 1, false);
    EXPECT_EQ(m_wnd->CurrentTab(), 3);
    QTest::keyClick(m_wnd.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m_wnd->CurrentTab(), 0);
    QTest::keyClick(m_wnd.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_wnd->CurrentTab(), 3);
    EXPECT_NE(m_wnd->PageOfTab(3), nullptr);
    // Mode 3 on tab 2 or 3 is mode 0.
    m_wnd->SetRoot(Ind(2), 2, 3, false, Ind(3));
    EXPECT_EQ(m_wnd->CurrentTab(), 2);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(2));
    EXPECT_FALSE(m_wnd->IsTitleSelected());
    // Another person keeps only the current page.
    m_wnd->SetRoot(Ind(4), -1, 0, false);
    EXPECT_EQ(m_wnd->PageOfTab(3), nullptr);
    EXPECT_NE(m_wnd->PageOfTab(2), nullptr);
}

// The focus person deleted: the file's root individual takes his place with
// the title box selected, the tab unchanged and the history emptied.
TEST_F(FocusWndTest, DeletedFocusPersonFallsBackToTheRoot)
{
    m_wnd->SetRoot(Ind(3), -1, 1, false);
    m_wnd->SetRoot(Ind(2), 2, 1, false);
    CIndRec *gone = Ind(2);
    gone->SetFlag(kNodeDeleted);
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    gone->ClearFlag(kNodeDeleted);
    EXPECT_EQ(m_wnd->FocusPerson(), CDataNode::GetRootIndividual());
    EXPECT_TRUE(m_wnd->IsTitleSelected());
    EXPECT_EQ(m_wnd->CurrentTab(), 2);
    EXPECT_FALSE(m_wnd->CanGoBack());
    // A new file: nothing in focus.
    m_wnd->OnUpdate(BroadcastHint::ClearContents, nullptr);
    EXPECT_EQ(m_wnd->FocusPerson(), nullptr);
    EXPECT_EQ(m_wnd->History().Count(), 0);
}

// Catches a title box that showed the first given name only.
TEST_F(FocusWndTest, TitleBoxShowsEveryGivenName)
{
    auto *name = dynamic_cast<CEditNode *>(Ind(1)->FindChild(TypeId::NAME));
    ASSERT_NE(name, nullptr);
    name->AssignValue(QStringLiteral("Edward John Lewis /Marsh/"));
    m_wnd->SetRoot(Ind(1), 0, 1, false);
    EXPECT_EQ(m_wnd->TitleName(), QStringLiteral("Edward John Lewis MARSH"));
    const QFontMetrics fm(m_wnd->font());
    EXPECT_GE(m_wnd->TitleRect().width(), fm.horizontalAdvance(m_wnd->TitleName()));
}

// "FW Rec Ids" shows the record id in the title box as in the boxes below;
// the title box follows the setting when the fonts-and-colours broadcast
// comes (the preferences' OK sends it).
TEST_F(FocusWndTest, TitleBoxFollowsTheRecordIdSetting)
{
    const bool saved = Prefs::fwRecIds;
    Prefs::fwRecIds = false;
    m_wnd->SetRoot(Ind(1), 0, 1, false);
    const QString plain = m_wnd->TitleName();
    EXPECT_FALSE(plain.contains(u'['));
    Prefs::fwRecIds = true;
    m_wnd->OnUpdate(BroadcastHint::FontsChanged, nullptr);
    EXPECT_EQ(m_wnd->TitleName(), plain + QStringLiteral(" [%1]").arg(Ind(1)->GetRecordId()));
    const QFontMetrics fm(m_wnd->font());
    EXPECT_GE(m_wnd->TitleRect().width(), fm.horizontalAdvance(m_wnd->TitleName()));
    Prefs::fwRecIds = false;
    m_wnd->OnUpdate(BroadcastHint::FontsChanged, nullptr);
    EXPECT_EQ(m_wnd->TitleName(), plain);
    Prefs::fwRecIds = saved;
}
