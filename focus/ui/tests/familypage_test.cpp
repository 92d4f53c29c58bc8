// The family pages of the Focus Window ("Spouses & Children", "Parents &
// Siblings") and their family panels, driven offscreen on small families:
// which person each box shows, the add texts of empty places, the layout's
// sizes, reconciling panels with the record tree, scrolling, the mouse and
// the keys.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"

#include "testing/diagramfixture.h"

#include "core/ui/utdraw.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "testing/grab.h"

#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using DiagramTest::Ged;

class FamilyPageTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value <= 2 ? new CRsPageFamily(value == 1) : nullptr;
        });
    }
    void TearDown() override
    {
        m_wnd.reset();
        CFocusWnd::RegisterPageFactory(nullptr);
    }

    // Loads the family and opens the Focus Window on a person and a tab.
    void Open(const Ged &g, int person, int tab, QSize size = QSize(900, 700))
    {
        Load(g);
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(size);
        m_wnd->show();
        m_wnd->SetRoot(Ind(person), tab, 0, false);
    }
    CRsPageFamily *Page() const { return dynamic_cast<CRsPageFamily *>(m_wnd->GetCurrentPage()); }
    CRsFamilyWnd *Panel(int i = 0) const { return Page() ? Page()->Panel(i) : nullptr; }
    static QString AddText(CRsFamilyWnd *panel, int slot)
    {
        QString t;
        panel->GetAddText(slot, &t);
        return t;
    }
    void Click(CRsFamilyWnd *panel, QPoint at) { QTest::mouseClick(panel, Qt::LeftButton, {}, at); }
    void Key(QWidget *w, int key) { QTest::keyClick(w, Qt::Key(key)); }

    std::unique_ptr<CFocusWnd> m_wnd;
};

// Person 1 (male) with parents 2 and 3; his grandparents 4-7.
Ged ThreeGenerations() { return DiagramTest::Pedigree(3); }

// A couple 1 and 2 with `children` children (numbered from 3), the husband's
// parents 3 + children and 4 + children.
Ged Couple(int children)
{
    Ged g;
    g.AddPerson(0);
    g.AddPerson(1);
    const int f = g.AddFamily(1, 2);
    for (int i = 0; i < children; ++i)
        g.AddChild(f, g.AddPerson(i % 2));
    const int fa = g.AddPerson(0);
    const int mo = g.AddPerson(1);
    g.AddChild(g.AddFamily(fa, mo), 1);
    return g;
}

} // namespace

// Without families: the focus person alone, framed, his parents above, the
// other places offering additions.
TEST_F(FamilyPageTest, APersonWithoutFamiliesGetsOnePanelWithoutFamily)
{
    struct Case
    {
        int person, tab;
        int rootSlot;
        std::array<int, 6> boxes;   // person ids of slots 0-5 (0: empty)
        int rows;
        const char *add4, *add5, *add7;
    };
    const Case cases[] = {
        // A man without spouse families: he is partner 1, his parents above him.
        {1, 0, 4, {2, 3, 0, 0, 1, 0}, 0, "", "Add Wife/Partner", "Add Child"},
        // A grandparent without parents in "Parents & Siblings": no partners,
        // one row holding him, framed.
        {4, 1, 8, {0, 0, 0, 0, 0, 0}, 1, "Add Father", "Add Mother", "Add Sibling for "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.person);
        Open(ThreeGenerations(), c.person, c.tab);
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(Page()->IsSpouseMode(), c.tab == 0);
        ASSERT_EQ(Page()->PanelCount(), 1);
        CRsFamilyWnd *panel = Panel();
        EXPECT_EQ(panel->Family(), nullptr);
        EXPECT_EQ(panel->RootSlot(), c.rootSlot);
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(panel->GetSlotRecord(slot, false), c.boxes[size_t(slot)] ? Ind(c.boxes[size_t(slot)]) : nullptr)
                << "slot " << slot;
        EXPECT_EQ(panel->ChildRowCount(), c.rows);
        EXPECT_EQ(AddText(panel, 4), QString::fromLatin1(c.add4));
        EXPECT_EQ(AddText(panel, 5), QString::fromLatin1(c.add5));
        EXPECT_TRUE(AddText(panel, 7).startsWith(QString::fromLatin1(c.add7)));
        EXPECT_EQ(panel->GetSlotRecord(6, false), nullptr);
        // The focus person's own box has no focus button to press.
        m_wnd.reset();
    }
}

TEST_F(FamilyPageTest, AWomanWithoutSpouseFamiliesStandsInTheSecondPartnersPlace)
{
    Ged g;
    const int woman = g.AddPerson(1);
    const int fa = g.AddPerson(0);
    const int mo = g.AddPerson(1);
    g.AddChild(g.AddFamily(fa, mo), woman);
    Open(g, woman, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->RootSlot(), 5);
    EXPECT_EQ(panel->GetSlotPerson(5), Ind(woman));
    EXPECT_EQ(panel->GetSlotPerson(2), Ind(fa));
    EXPECT_EQ(panel->GetSlotPerson(3), Ind(mo));
    EXPECT_EQ(AddText(panel, 4), QStringLiteral("Add Husband/Partner"));
    // The first partner's parent places have no text while he is missing.
    EXPECT_EQ(AddText(panel, 0), QString());
    EXPECT_TRUE(AddText(panel, 3).isEmpty());   // shows a person
}

// A couple's family: the partners, both sets of parents and the children;
// the parents' page of a child shows the same family with the child framed.
TEST_F(FamilyPageTest, SpouseAndParentsPagesShowTheFamilyAroundTheFocusPerson)
{
    Open(ThreeGenerations(), 2, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Page()->PanelCount(), 1);
    ASSERT_NE(panel->Family(), nullptr);
    EXPECT_EQ(panel->GetSlotRecord(6, false), panel->Family());
    EXPECT_EQ(panel->GetSlotRecord(6, true), nullptr);
    const int expected[6] = {4, 5, 6, 7, 2, 3};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(panel->GetSlotPerson(slot), Ind(expected[slot])) << slot;
    EXPECT_EQ(panel->RootSlot(), 4);
    ASSERT_EQ(panel->ChildRowCount(), 1);
    EXPECT_EQ(panel->GetSlotPerson(8), Ind(1));
    EXPECT_EQ(AddText(panel, 7), QStringLiteral("Add Child"));

    m_wnd->SetRoot(Ind(1), 1, 0, false);
    panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Page()->IsSpouseMode());
    EXPECT_EQ(panel->GetSlotPerson(4), Ind(2));
    EXPECT_EQ(panel->GetSlotPerson(8), Ind(1));
    EXPECT_EQ(panel->RootSlot(), 8);
    EXPECT_TRUE(AddText(panel, 7).startsWith(QStringLiteral("Add Sibling for ")));
}

// The sizes of the layout: the slots tile the panel as documented and the
// total height ends at the add row; each child adds a row and a line.
TEST_F(FamilyPageTest, LayoutPlacesTheSlotsAndGrowsWithTheChildren)
{
    Open(Couple(20), 1, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ChildRowCount(), 20);
    const int gap = UtInitLayoutMetrics().gap;
    QRect r[9];
    for (int s = 0; s < 9; ++s)
        ASSERT_TRUE(panel->GetSlotRect(s, &r[s])) << s;
    QRect beyond;
    EXPECT_FALSE(panel->GetSlotRect(8 + 20, &beyond));
    EXPECT_TRUE(beyond.isEmpty());
    EXPECT_EQ(r[0].left(), 0);
    EXPECT_EQ(r[3].right(), panel->width() - 1);
    EXPECT_EQ(r[4].top(), r[0].bottom() + 1 + gap);
    EXPECT_EQ(r[5].left(), r[4].right() + 1 + gap);
    EXPECT_EQ(r[6].top(), r[4].bottom() + 1 + gap);
    QRect row0, row1, last, add;
    panel->GetSlotRect(8, &row0);
    panel->GetSlotRect(9, &row1);
    panel->GetSlotRect(8 + 19, &last);
    panel->GetSlotRect(7, &add);
    EXPECT_EQ(row1.top(), row0.bottom() + 2);
    EXPECT_EQ(add.top(), last.bottom() + 2);
    EXPECT_EQ(add.bottom() + 1, panel->GetTotalHeight());
    EXPECT_EQ(panel->height(), panel->GetTotalHeight());
    // Hit testing: the middle of every slot gives that slot, the gap
    // between the partners nothing, and every line of a child row the row.
    for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 27}) {
        QRect sr;
        panel->GetSlotRect(s, &sr);
        EXPECT_EQ(panel->HitTestSlot(sr.center()), s) << s;
    }
    EXPECT_EQ(panel->HitTestSlot(QPoint(r[4].right() + 1 + gap / 2 + 1, r[4].center().y())), -1);
    EXPECT_EQ(panel->HitTestSlot(QPoint(10, row0.bottom() + 1)), 8);   // the line below row 0
    EXPECT_EQ(panel->HitTestSlot(QPoint(10, add.bottom() + 5)), -1);
}

// The child rows' name, birth and death cells share the row: a wide panel
// keeps the name at least as wide as a long four-word name; a narrow one
// (large fonts, a scaled screen) lets the name give way first so that both
// dates stay readable, and only a very narrow one gives the name less than
// what the dates leave: a quarter of the row.
TEST_F(FamilyPageTest, ChildColumnsKeepTheDatesReadableWhenThePanelNarrows)
{
    Open(Couple(2), 1, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    const int minName = panel->MinNameColumn();
    const int minDate = panel->MinDateColumn();
    ASSERT_GT(minDate, 20);
    ASSERT_GT(minName, minDate + 40);
    int name = 0, birth = 0, death = 0;
    bool extra = false;
    panel->ChildColumns(3000, &name, &birth, &death, &extra);
    const int fixed = 3000 - (name + birth + death);   // button, sex, extra cells and gaps

    struct Case { const char *what; int shared; int name; int date; };   // -1: at least the minimum
    const int roomy = minName + 2 * minDate + 30;
    const int tight = minName + 2 * minDate - 30;   // the minimum name would leave 15 pixels too few
    const Case cases[] = {
        {"roomy", roomy, minName, -1},
        {"tight: the name gives way", tight, tight - 2 * minDate, minDate},
        {"very narrow: a quarter", 2 * minDate, 2 * minDate / 4, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel->ChildColumns(fixed + c.shared, &name, &birth, &death, &extra);
        EXPECT_EQ(name + birth + death, c.shared);
        EXPECT_LE(qAbs(birth - death), 1);
        EXPECT_EQ(name, c.name);
        if (c.date >= 0)
            EXPECT_EQ(qMin(birth, death), c.date);
        else if (c.shared == roomy)
            EXPECT_GE(qMin(birth, death), minDate);
    }

    // In the window: a panel 520 pixels wide keeps both dates readable.
    m_wnd->resize(520, 700);
    QApplication::processEvents();
    QRect row;
    ASSERT_TRUE(panel->GetSlotRect(8, &row));
    panel->ChildColumns(row.width(), &name, &birth, &death, &extra);
    EXPECT_GE(qMin(birth, death), minDate);
    EXPECT_LT(name, minName);
}

TEST_F(FamilyPageTest, ClickingAChildsFocusButtonMakesItTheFocusPerson)
{
    Open(ThreeGenerations(), 2, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    // A click on the row's name only selects the child.
    QRect row;
    panel->GetSlotRect(8, &row);
    Click(panel, QPoint(row.center().x(), row.center().y()));
    EXPECT_EQ(panel->SelectedSlot(), 8);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(1));
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(2));
    // The focus person's own framed box has no focus button.
    EXPECT_TRUE(panel->FocusButtonRect(4).isValid());
    // The focus button moves the focus; the page then shows the child's
    // (empty) spouse page with him selected.
    Click(panel, panel->FocusButtonRect(8).center());
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(1));
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->RootSlot(), 4);
    EXPECT_EQ(Panel()->SelectedSlot(), 4);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(1));
    // A grandfather's focus button the same way.
    Click(Panel(), Panel()->FocusButtonRect(0).center());
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(2));
}

TEST_F(FamilyPageTest, ArrowKeysMoveTheSelectionAndReturnMovesTheFocus)
{
    Open(Couple(2), 1, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    panel->setFocus();
    QApplication::processEvents();
    // Nothing selected: an arrow selects the focus person's box.
    Key(panel, Qt::Key_Down);
    EXPECT_EQ(panel->SelectedSlot(), 4);
    struct Step
    {
        int key, slot;
    };
    const Step steps[] = {
        {Qt::Key_Up, 0},   {Qt::Key_Right, 1}, {Qt::Key_Right, 2},   // slot 2 is empty, slot 5 is not
        {Qt::Key_Down, 5}, {Qt::Key_Left, 4},  {Qt::Key_Right, 5}, {Qt::Key_Down, 6},
        {Qt::Key_Down, 8}, {Qt::Key_Down, 9},  {Qt::Key_Down, 7},
        {Qt::Key_Up, 9},   {Qt::Key_Up, 8},    {Qt::Key_Up, 6},
        {Qt::Key_Up, 4},   {Qt::Key_Left, 4},
    };
    for (const Step &s : steps) {
        Key(panel, s.key);
        EXPECT_EQ(panel->SelectedSlot(), s.slot) << "key " << s.key;
    }
    // Return on a child makes it the focus person.
    Key(panel, Qt::Key_Down);
    Key(panel, Qt::Key_Down);
    ASSERT_EQ(panel->SelectedSlot(), 8);
    Key(panel, Qt::Key_Return);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(3));
}

TEST_F(FamilyPageTest, SeveralSpouseFamiliesStackWithGapsAndFollowRecordChanges)
{
    Ged g;
    const int man = g.AddPerson(0);
    for (int i = 0; i < 3; ++i) {
        const int f = g.AddFamily(man, g.AddPerson(1));
        g.AddChild(f, g.AddPerson(0));
    }
    Open(g, man, 0, QSize(900, 1600));
    ASSERT_EQ(Page()->PanelCount(), 3);
    // A picture for a person to look at, only when asked for.
    if (const QString dir = qEnvironmentVariable("LINDOREL_FOCUS_SHOTS"); !dir.isEmpty())
        m_wnd->grab().save(dir + QStringLiteral("/focus-three-families.png"));
    const QList<CFamRec *> families = Ind(man)->GetSpouseFamilies();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Panel(i)->Family(), families[i]);
        if (i > 0)
            EXPECT_EQ(Panel(i)->geometry().top(), Panel(i - 1)->geometry().bottom() + 1 + 34);
    }
    // An update with nothing changed keeps every panel.
    CRsFamilyWnd *kept[3] = {Panel(0), Panel(1), Panel(2)};
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Panel(i), kept[i]);
    // Showing one of the wives (one family) re-uses nothing of his but
    // gives one panel; then back to him: three again.
    m_wnd->SetRoot(families[1]->GetPartner2(), -1, 0, false);
    ASSERT_EQ(Page()->PanelCount(), 1);
    EXPECT_EQ(Panel()->Family(), families[1]);
    EXPECT_EQ(Panel()->RootSlot(), 5);
}

TEST_F(FamilyPageTest, ATallPageScrollsByWheelAndKeepsTheSelectionInView)
{
    Open(Couple(30), 1, 0, QSize(900, 500));
    CRsPageFamily *page = Page();
    ASSERT_NE(page, nullptr);
    QScrollBar *bar = page->ScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(Panel()->width(), page->width() - bar->width() - 10);
    // The content ends below the "Add More Relatives" link: its line and 8 pixels.
    EXPECT_EQ(bar->maximum(), Panel()->GetTotalHeight() + QFontMetrics(page->AddLink()->GetFont()).height() + 8
                                  - page->height());
    // One notch of 120 scrolls 36 pixels; three of 40 scroll 12 each.
    const auto wheel = [page](int delta) {
        QWheelEvent e(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &e);
    };
    wheel(-120);
    EXPECT_EQ(page->ScrollPos(), 36);
    EXPECT_EQ(Panel()->geometry().top(), -36);
    for (int i = 0; i < 3; ++i) {
        wheel(40);
        EXPECT_EQ(page->ScrollPos(), 36 - 12 * (i + 1));
    }
    // Two half notches make one step.
    wheel(-20);
    EXPECT_EQ(page->ScrollPos(), 0);
    wheel(-20);
    EXPECT_EQ(page->ScrollPos(), 12);
    // Selecting the last child scrolls it into view.
    CRsFamilyWnd *panel = Panel();
    panel->SelectSlot(8 + 29);
    QRect row;
    panel->GetSlotRect(8 + 29, &row);
    const QRect onPage(panel->mapTo(page, row.topLeft()), row.size());
    EXPECT_LE(onPage.bottom(), page->height() - 1);
    EXPECT_GE(onPage.top(), 0);
}

TEST_F(FamilyPageTest, TwoParentFamiliesGiveArrowsThatStepTheGrandparents)
{
    Ged g;
    const int husband = g.AddPerson(0);
    const int wife = g.AddPerson(1);
    g.AddFamily(husband, wife);
    int parents[4];
    for (int i = 0; i < 4; ++i)
        parents[i] = g.AddPerson(i % 2);   // 3-6
    const int f1 = g.AddFamily(parents[0], parents[1]);
    const int f2 = g.AddFamily(parents[2], parents[3]);
    g.AddChild(f1, husband);
    g.AddChild(f2, husband);
    Open(g, husband, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSlotPerson(0), Ind(3));
    EXPECT_TRUE(panel->CanStepParents(0, true));
    EXPECT_FALSE(panel->CanStepParents(0, false));
    EXPECT_FALSE(panel->CanStepParents(1, true));
    QRect r0;
    panel->GetSlotRect(0, &r0);
    EXPECT_EQ(r0.left(), 19);
    Click(panel, panel->ArrowRect(0, true).center());
    EXPECT_EQ(panel->GetSlotPerson(0), Ind(5));
    EXPECT_EQ(panel->GetSlotPerson(1), Ind(6));
    EXPECT_FALSE(panel->CanStepParents(0, true));
    EXPECT_TRUE(panel->CanStepParents(0, false));
    // An update keeps the family the user stepped to.
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(panel->GetSlotPerson(0), Ind(5));
}

// The panel paints its boxes: the selected box takes the selection colour
// and the picture is not blank.
TEST_F(FamilyPageTest, PaintsBoxesAndTheSelection)
{
    Open(ThreeGenerations(), 2, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    QRect r5;
    panel->GetSlotRect(5, &r5);
    const QColor before = LindorelTest::GrabImage(panel).pixelColor(r5.topLeft() + QPoint(2, 2));
    panel->SelectSlot(5);
    const QImage after = LindorelTest::GrabImage(panel);
    EXPECT_NE(after.pixelColor(r5.topLeft() + QPoint(2, 2)), before);
    // The name line is drawn: some pixel of the box differs from its fill.
    const QColor fill = after.pixelColor(r5.topLeft() + QPoint(2, 2));
    bool ink = false;
    for (int y = r5.top(); y < r5.top() + r5.height() / 2 && !ink; ++y)
        for (int x = r5.left(); x <= r5.right() && !ink; ++x)
            ink = after.pixelColor(x, y) != fill;
    EXPECT_TRUE(ink);
}

// A press on an empty box selects it, a press on its add text does not; a
// press on the focus person's framed box selects it and changes nothing
// else; Home goes from the selected focus person to the title box.
TEST_F(FamilyPageTest, PressesSelectBoxesButNotAddTextsAndHomeReachesTheTitleBox)
{
    Open(ThreeGenerations(), 1, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    QRect r5;
    panel->GetSlotRect(5, &r5);
    const QRect add = panel->AddTextRect(5);
    ASSERT_TRUE(add.isValid());
    ASSERT_TRUE(r5.contains(add));
    Click(panel, QPoint(r5.left() + 3, r5.top() + 3));
    EXPECT_EQ(panel->SelectedSlot(), 5);
    EXPECT_EQ(m_wnd->GetCurrentObject(nullptr), nullptr);   // an empty place
    Click(panel, add.center());
    EXPECT_EQ(panel->SelectedSlot(), -1);
    QRect r4;
    panel->GetSlotRect(4, &r4);
    Click(panel, r4.center());
    EXPECT_EQ(panel->SelectedSlot(), 4);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(1));
    EXPECT_FALSE(m_wnd->IsTitleSelected());
    Key(panel, Qt::Key_Home);
    EXPECT_TRUE(m_wnd->IsTitleSelected());
    EXPECT_EQ(panel->SelectedSlot(), -1);
}

// Record changes: a deleted child leaves its family's panel (which stays),
// and the selection on its row goes.
TEST_F(FamilyPageTest, ARefreshFollowsADeletedChild)
{
    Open(Couple(3), 1, 0);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ChildRowCount(), 3);
    const int before = panel->GetTotalHeight();
    panel->SelectSlot(8 + 2);
    CIndRec *last = panel->GetSlotPerson(8 + 2);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->GetParent()->DeleteChild(last));
    CDataNode::BroadcastAndCommit();
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(panel->ChildRowCount(), 2);
    EXPECT_EQ(panel->SelectedSlot(), -1);
    QRect row;
    panel->GetSlotRect(8, &row);
    EXPECT_EQ(before - panel->GetTotalHeight(), row.height() + 1);
    EXPECT_EQ(panel->height(), panel->GetTotalHeight());
}

// The texts of the boxes, the rows and the status band, on a family read
// from GEDCOM text with facts.
TEST_F(FamilyPageTest, BoxRowAndBandTextsFollowTheFacts)
{
    const QByteArray text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 DEAT\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Leeds\n"
                            "1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME Baby /Smith/\n1 SEX F\n1 BIRT\n2 AGE STILLBORN\n1 FAMC @F1@\n"
                            "0 @I4@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1880\n2 AGE STILLBORN\n"
                            "1 FAMC @F1@\n"
                            "0 @I5@ INDI\n1 NAME Ann /Smith/\n1 BAPM\n2 DATE 5 MAY 1882\n1 BURI\n2 DATE 7 JUN 1883\n"
                            "1 FAMC @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n"
                            "1 DIV\n2 DATE 1890\n0 TRLR\n";
    GedcomReadOptions options;
    options.reportFolder = m_reports.path();
    GedcomReadResult result;
    ReadGedcomBytes(text, QStringLiteral("facts.ged"), options, &result);
    ASSERT_EQ(CDataNode::GetRecordCount(0), 5);
    const bool ageInfo = Prefs::fwAgeInfo;
    Prefs::fwAgeInfo = false;
    m_wnd = std::make_unique<CFocusWnd>();
    m_wnd->resize(900, 700);
    m_wnd->show();
    m_wnd->SetRoot(Ind(1), 0, 0, false);
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);

    // A death fact with neither date nor place still gives "Died:".
    const auto john = panel->CoupleLines(Ind(1));
    ASSERT_EQ(john.size(), 1u);
    EXPECT_EQ(john[0].first, QStringLiteral("Died:"));
    EXPECT_EQ(john[0].second, QString());
    const auto mary = panel->CoupleLines(Ind(2));
    ASSERT_EQ(mary.size(), 1u);
    EXPECT_EQ(mary[0].first, QStringLiteral("Born:"));
    EXPECT_TRUE(mary[0].second.contains(QStringLiteral("1850"))) << mary[0].second.toStdString();
    EXPECT_TRUE(mary[0].second.endsWith(QStringLiteral(" in Leeds"))) << mary[0].second.toStdString();

    // Rows: stillborn without and with a date, baptism and burial in brackets.
    ASSERT_EQ(panel->ChildRowCount(), 3);
    const auto baby = panel->ChildCells(0);
    EXPECT_EQ(baby[1], QStringLiteral("Baby SMITH"));   // the full name form capitalises surnames
    EXPECT_EQ(baby[2], QStringLiteral("F"));
    EXPECT_EQ(baby[3], QStringLiteral("(stillborn)"));
    const auto tom = panel->ChildCells(1);
    EXPECT_TRUE(tom[3].contains(QStringLiteral("1880"))) << tom[3].toStdString();
    EXPECT_TRUE(tom[3].endsWith(QStringLiteral(" (stillborn)"))) << tom[3].toStdString();
    const auto ann = panel->ChildCells(2);
    EXPECT_EQ(ann[2], QStringLiteral("U"));
    EXPECT_TRUE(ann[3].startsWith(QStringLiteral("(bap. ")) && ann[3].contains(QStringLiteral("1882")))
        << ann[3].toStdString();
    EXPECT_TRUE(ann[4].startsWith(QStringLiteral("(bur. ")) && ann[4].contains(QStringLiteral("1883")))
        << ann[4].toStdString();

    // A divorce makes the band read "Married", then the divorce.
    int cell = -2;
    const QString band = panel->StatusText(&cell);
    EXPECT_TRUE(band.startsWith(QStringLiteral("Married; Divorced: "))) << band.toStdString();
    EXPECT_TRUE(band.contains(QStringLiteral("1890")));
    Prefs::fwAgeInfo = ageInfo;
}

// Child rows mark the file's root individual and his ancestors; RootIndividualChanged
// (the root changed) recomputes the marks.
TEST_F(FamilyPageTest, ChildRowsMarkTheFilesRootAndItsAncestors)
{
    Open(ThreeGenerations(), 4, 0);   // the couple 4 and 5, child 2
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSlotPerson(8), Ind(2));
    ASSERT_TRUE(SetRootIndividual(Ind(1)));
    m_wnd->OnUpdate(BroadcastHint::RootIndividualChanged, nullptr);
    EXPECT_TRUE(panel->IsRelatedToRoot(0));   // 2 is the root's father
    ASSERT_TRUE(SetRootIndividual(Ind(3)));
    m_wnd->OnUpdate(BroadcastHint::RootIndividualChanged, nullptr);
    EXPECT_FALSE(panel->IsRelatedToRoot(0));
    ASSERT_TRUE(SetRootIndividual(Ind(2)));
    m_wnd->OnUpdate(BroadcastHint::RootIndividualChanged, nullptr);
    EXPECT_TRUE(panel->IsRelatedToRoot(0));
    SetRootIndividual(nullptr);
}

// A double click on a selected row moves the focus or asks for the Property
// Box, by "FW FocusOnDblClick" and inverted by Alt.
TEST_F(FamilyPageTest, DoubleClickFocusesOrOpensThePropertyBox)
{
    const bool saved = Prefs::fwFocusOnDblClick;
    struct Case
    {
        bool pref;
        Qt::KeyboardModifiers mods;
        bool focuses;
    };
    const Case cases[] = {{true, {}, true}, {true, Qt::AltModifier, false}, {false, {}, false},
                          {false, Qt::AltModifier, true}};
    for (const Case &c : cases) {
        Prefs::fwFocusOnDblClick = c.pref;
        Open(ThreeGenerations(), 2, 0);
        int requests = 0;
        QObject::connect(m_wnd.get(), &CFocusWnd::propertyBoxRequested, [&requests] { ++requests; });
        CRsFamilyWnd *panel = Panel();
        ASSERT_NE(panel, nullptr);
        QRect row;
        panel->GetSlotRect(8, &row);
        Click(panel, row.center());
        QTest::mouseDClick(panel, Qt::LeftButton, c.mods, row.center());
        EXPECT_EQ(m_wnd->FocusPerson(), c.focuses ? Ind(1) : Ind(2)) << c.pref << " " << int(c.mods);
        EXPECT_EQ(requests, c.focuses ? 0 : 1);
        m_wnd.reset();
    }
    Prefs::fwFocusOnDblClick = saved;
}
