// The Focus Window's ancestors page on generated pedigrees: how many
// generations fit, the boxes' people, the layout's rows, pruning with the
// selection, the focus buttons and the arrow keys.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspageancs.h"

#include "testing/diagramfixture.h"

#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QTest>

namespace {

class AncestorsPageTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        m_savedGens = Prefs::fwAncGens;
        Prefs::fwAncGens = 5;
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value == 3 ? new CRsPageAncs : nullptr;
        });
        Load(DiagramTest::Pedigree(6));
    }
    void TearDown() override
    {
        m_wnd.reset();
        CFocusWnd::RegisterPageFactory(nullptr);
        Prefs::fwAncGens = m_savedGens;
    }
    CRsPageAncs *Open(int person, QSize size)
    {
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(size);
        m_wnd->show();
        m_wnd->SetRoot(Ind(person), 2, 0, false);
        return dynamic_cast<CRsPageAncs *>(m_wnd->GetCurrentPage());
    }

    std::unique_ptr<CFocusWnd> m_wnd;
    int m_savedGens = 5;
};

} // namespace

// Person n's parents are 2n and 2n + 1: every generation's boxes show them
// top to bottom.
TEST_F(AncestorsPageTest, ShowsTheFirstParentFamiliesGenerationByGeneration)
{
    CRsPageAncs *page = Open(1, QSize(1200, 1000));
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->GenerationsShown(), 3);
    for (int g = 1; g <= page->GenerationsShown(); ++g) {
        const std::vector<CRsAncsBox *> boxes = page->Generation(g);
        ASSERT_EQ(int(boxes.size()), 1 << (g - 1));
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->record, Ind(int((1u << (g - 1)) + i))) << g << " " << i;
            if (i > 0)
                EXPECT_GT(boxes[i]->rect.top(), boxes[i - 1]->rect.top());
        }
    }
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), nullptr);
}

// How many generations fit and whether the last one goes beside the one
// before it, by page size; the preference is clamped and written back.
TEST_F(AncestorsPageTest, TheLayoutFitsTheGenerationsToThePage)
{
    struct Case
    {
        QSize page;
        int pref, shown, stored;
        bool compact;
    };
    const Case cases[] = {
        {QSize(1200, 1000), 5, 5, 5, true},
        {QSize(1200, 1000), 7, 5, 5, true},
        {QSize(1200, 1000), 1, 2, 2, false},
        {QSize(1200, 1000), 3, 3, 3, true},
        {QSize(300, 1000), 5, 5, 5, false},   // too narrow to put the last generation beside
        {QSize(900, 60), 5, 2, 5, false},     // too low for three generations
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pref);
        Prefs::fwAncGens = c.pref;
        CRsPageAncs *page = Open(1, QSize(1300, 1200));
        ASSERT_NE(page, nullptr);
        page->resize(c.page);
        EXPECT_EQ(page->GenerationsShown(), c.shown) << c.page.width() << "x" << c.page.height();
        EXPECT_EQ(page->IsCompact(), c.compact);
        EXPECT_EQ(Prefs::fwAncGens, c.stored);
        // Boxes of one generation never overlap by more than the shared border.
        for (int g = 1; g <= page->GenerationsShown(); ++g) {
            const auto boxes = page->Generation(g);
            for (size_t i = 1; i < boxes.size(); ++i)
                EXPECT_GE(boxes[i]->rect.top(), boxes[i - 1]->rect.bottom());
        }
        m_wnd.reset();
    }
}

TEST_F(AncestorsPageTest, PruningASelectedAncestorSelectsItsSurvivingDescendant)
{
    CRsPageAncs *page = Open(1, QSize(1200, 1000));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GenerationsShown(), 5);
    CRsAncsBox *fifth = page->Generation(5)[3];   // person 19: 19 -> 9 -> 4
    page->Select(fifth, false);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(19));
    Prefs::fwAncGens = 3;
    page->Layout();
    EXPECT_EQ(page->GenerationsShown(), 3);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(4));
    // Growing again fills the new places from the records.
    Prefs::fwAncGens = 5;
    page->Layout();
    EXPECT_EQ(page->Generation(5)[3]->record, Ind(19));
}

TEST_F(AncestorsPageTest, FocusButtonsAndKeysMoveThroughThePedigree)
{
    CRsPageAncs *page = Open(1, QSize(1200, 1000));
    ASSERT_NE(page, nullptr);
    // The root box has no focus button: a click selects it.
    QTest::mouseClick(page, Qt::LeftButton, {}, page->Root()->rect.topLeft() + QPoint(5, 5));
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(1));
    // Right goes to the father, Down to the next box of his generation,
    // Left back to the child.
    QTest::keyClick(page, Qt::Key_Right);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(2));
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(3));
    QTest::keyClick(page, Qt::Key_Left);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(1));
    // The focus button of a grandfather makes him the focus person; the
    // page then shows his pedigree with him selected.
    CRsAncsBox *grandfather = page->Generation(3)[0];
    ASSERT_EQ(grandfather->record, Ind(4));
    QTest::mouseClick(page, Qt::LeftButton, {}, CRsPageAncs::GetIconRect(grandfather).center());
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(4));
    EXPECT_EQ(page->Root()->record, Ind(4));
    EXPECT_EQ(page->Generation(2)[0]->record, Ind(8));
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(4));
    // Return on a selected ancestor does the same.
    QTest::keyClick(page, Qt::Key_Right);
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(8));
}
