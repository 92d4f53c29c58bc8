// The citations side panel says "No Source Citations" over its grid while the
// field has none, and not once it lists one; floating, it names its record.
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "propbox/tests/propboxfixture.h"

#include "model/tree/recordids.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QLabel>
#include <QTreeWidget>

namespace {

using PropBoxTest::BoxFixture;

class CitationEmptyTextTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        box->ShowWindowEx(true);
    }
};

TEST_F(CitationEmptyTextTest, ShownOnlyWhileTheFieldHasNoCitations)
{
    box->ShowRecord(Ind(5));
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    auto *empty = panel->findChild<QLabel *>(QStringLiteral("citationEmptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No Source Citations"));

    // The whole record of Pierre (I5) cites the parish register.
    panel->SetCurrentField(Ind(5), Ind(5), nullptr, true, false);
    QApplication::processEvents();
    ASSERT_EQ(panel->RowCount(), 1);
    EXPECT_FALSE(empty->isVisibleTo(panel));
    // His birth cites nothing.
    panel->SetCurrentField(Ind(5), Ind(5)->FindChild(3019), nullptr, false, false);
    QApplication::processEvents();
    EXPECT_EQ(panel->RowCount(), 0);
    EXPECT_TRUE(empty->isVisibleTo(panel));
}

// The floating panel is titled after the record whose sources it lists, and
// plainly "Sources" without one.
TEST_F(CitationEmptyTextTest, FloatingPanelIsTitledAfterItsRecord)
{
    CCitationListWnd panel(true);
    panel.SetRecord(Ind(5));
    QString text;
    Ind(5)->GetDisplayText(text, 0);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Sources for ") + text);
    panel.SetRecord(nullptr);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Sources"));
}

} // namespace

namespace {

// The "Source Rec" column: a width the user drags wider than its narrowest is
// kept ("PD Cit Rec Col CX") and given to the next panel; dragged narrower it
// snaps back to the narrowest, which is kept as 0; a kept 0 opens at the
// narrowest, wide enough for a five-digit id and the heading.
TEST_F(CitationEmptyTextTest, SourceColumnWidthKeptAndSnapsToItsNarrowest)
{
    const int savedWidth = Prefs::pdCitRecColCx;
    Prefs::pdCitRecColCx = 0;
    box->ShowRecord(Ind(5));
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    QHeaderView *header = panel->Grid()->header();
    const int narrowest = panel->SourceColumnMinWidth();
    const QFontMetrics fm(panel->Grid()->font());
    EXPECT_GT(narrowest, fm.horizontalAdvance(QStringLiteral("[88888]")) + 12);
    EXPECT_GE(narrowest, fm.horizontalAdvance(QStringLiteral("Source Rec ")) + 12);
    EXPECT_EQ(header->sectionSize(CCitationListWnd::kColSource), narrowest);

    header->resizeSection(CCitationListWnd::kColSource, narrowest + 40);
    panel->SourceColumnDragged();
    EXPECT_EQ(Prefs::pdCitRecColCx, narrowest + 40);
    EXPECT_EQ(header->sectionSize(CCitationListWnd::kColSource), narrowest + 40);
    {
        CCitationListWnd next(false);
        EXPECT_EQ(next.Grid()->header()->sectionSize(CCitationListWnd::kColSource), narrowest + 40);
    }

    header->resizeSection(CCitationListWnd::kColSource, narrowest - 20);
    panel->SourceColumnDragged();
    EXPECT_EQ(Prefs::pdCitRecColCx, 0);
    EXPECT_EQ(header->sectionSize(CCitationListWnd::kColSource), narrowest);
    Prefs::pdCitRecColCx = savedWidth;
}

} // namespace

namespace {

// A death date typed for Pierre, who has no death yet: before the commit the
// panel names the field that is not made ("Death"); a commit from outside
// the box with the citation context (a click in another window) makes the
// death and the panel lists its citations at once, not only at idle.
TEST_F(CitationEmptyTextTest, CommitWithCitationContextShowsTheFieldItMade)
{
    box->ShowRecord(Ind(5));
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Ind(5)->FindChild(TypeId::DEAT), nullptr);
    QWidget *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    CDataCtl *death = nullptr;
    for (CDataCtl *c : page->findChildren<CDataCtl *>(QStringLiteral("INDI.DEAT[preferred].DATE")))
        if (c->isVisible())
            death = c;
    ASSERT_NE(death, nullptr);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    death->GetEditWnd()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(death->GetEditWnd(), QStringLiteral("1901"));
    box->UpdateSidePanels();
    EXPECT_EQ(panel->CurrentField(), nullptr);
    EXPECT_FALSE(panel->FieldText().isEmpty());

    box->CommitEdits(true);
    CDataNode *made = Ind(5)->FindChild(TypeId::DEAT);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(panel->CurrentField(), made);
}

} // namespace
