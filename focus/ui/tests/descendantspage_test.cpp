// The Focus Window's descendants page on small generated families: the rows
// compared with the records after commits, expansion, the moves and their
// refusals, the geometry and hit testing of a row, the mouse and the keys.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagedescs.h"

#include "testing/diagramfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QTest>

namespace {

using DiagramTest::Ged;

// Person 1 with wife 2 (children 3 and 4) and wife 5 (child 6); 3 and 7 have
// 8; 8 and 9 have 10.
Ged TwoMarriages()
{
    Ged g;
    g.AddPerson(0);
    g.AddPerson(1);
    const int f1 = g.AddFamily(1, 2);
    g.AddChild(f1, g.AddPerson(0));
    g.AddChild(f1, g.AddPerson(1));
    const int f2 = g.AddFamily(1, g.AddPerson(1));
    g.AddChild(f2, g.AddPerson(0));
    const int f3 = g.AddFamily(3, g.AddPerson(1));
    g.AddChild(f3, g.AddPerson(0));
    const int f4 = g.AddFamily(8, g.AddPerson(1));
    g.AddChild(f4, g.AddPerson(0));
    return g;
}

CFamRec *Fam(const CIndRec *person, int n)
{
    return person->GetSpouseFamilies().value(n);
}

class DescendantsPageTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        m_saved = {Prefs::fwDescGens, Prefs::fwDescSpoz, Prefs::fwDescDates, Prefs::fwRecIds};
        Prefs::fwDescGens = 3;
        Prefs::fwDescSpoz = true;
        Prefs::fwDescDates = false;
        Prefs::fwRecIds = false;
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value == 4 ? new CRsPageDescs : nullptr;
        });
    }
    void TearDown() override
    {
        m_wnd.reset();
        CFocusWnd::RegisterPageFactory(nullptr);
        Prefs::fwDescGens = m_saved.gens;
        Prefs::fwDescSpoz = m_saved.spoz;
        Prefs::fwDescDates = m_saved.dates;
        Prefs::fwRecIds = m_saved.ids;
    }
    CRsPageDescs *Open(const Ged &g, int person)
    {
        Load(g);
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(900, 600);
        m_wnd->show();
        m_wnd->SetRoot(Ind(person), 3, 0, false);
        return dynamic_cast<CRsPageDescs *>(m_wnd->GetCurrentPage());
    }
    CRsDescTree *Tree() const { return dynamic_cast<CRsPageDescs *>(m_wnd->GetCurrentPage())->Tree(); }
    void Commit()
    {
        CDataNode::BroadcastAndCommit();
        m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    }
    // The rows as text: a person's id, "=id" per spouse part (0 without
    // partner), "+" collapsed with children, "-(...)" expanded.
    static QString Dump(const CRsDescTree *tree, const CTreeBoxItem *row)
    {
        QString s;
        for (const CRsDescPart *p = CRsDescTree::Parts(row); p; p = p->next.get())
            s += (p == CRsDescTree::Parts(row) ? QString() : QStringLiteral("="))
                 + QString::number(p->record ? p->record->GetRecordId() : 0);
        if (row->expandState == 2)
            s += QLatin1Char('+');
        if (row->expandState == 1) {
            QStringList children;
            for (const CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                children << Dump(tree, c);
            s += QStringLiteral("-(") + children.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return s;
    }
    QString Dump() const { return Tree()->HeadItem() ? Dump(Tree(), Tree()->HeadItem()) : QString(); }
    CTreeBoxItem *RowOf(int id) const
    {
        for (CTreeBoxItem *r = Tree()->HeadItem(); r; r = TreeBoxNextRow(r))
            if (CRsDescTree::Parts(r)->record == Ind(id))
                return r;
        return nullptr;
    }
    void Select(int id, int part)
    {
        CTreeBoxItem *row = RowOf(id);
        ASSERT_NE(row, nullptr);
        row->key = quint32(part);
        Tree()->SelectItem(row, true, true);
    }

    std::unique_ptr<CFocusWnd> m_wnd;
    struct
    {
        int gens;
        bool spoz, dates, ids;
    } m_saved{};
};

} // namespace

TEST_F(DescendantsPageTest, ShowsTheGenerationsAskedForWithSpousesAndCollapsedDeeperRows)
{
    ASSERT_NE(Open(TwoMarriages(), 1), nullptr);
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7-(8=9+),4,6)"));
    // The focus person's row has no focus button; everyone else's has.
    EXPECT_FALSE(CRsDescTree::Parts(RowOf(1))->hasButton);
    EXPECT_TRUE(CRsDescTree::Parts(RowOf(3))->hasButton);
    // Expanding a collapsed row adds exactly one generation.
    Tree()->ExpandItem(RowOf(8), true);
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7-(8=9-(10)),4,6)"));

    Prefs::fwDescGens = 2;
    m_wnd->GetCurrentPage()->Rebuild();
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7+,4,6)"));
    // Without spouses shown there are no spouse parts, also after a refresh.
    Prefs::fwDescSpoz = false;
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Dump(), QStringLiteral("1-(3+,4,6)"));
}

// A person without children: one row without expand button or focus button.
TEST_F(DescendantsPageTest, APersonWithoutChildrenShowsOneRow)
{
    ASSERT_NE(Open(TwoMarriages(), 4), nullptr);
    EXPECT_EQ(Dump(), QStringLiteral("4"));
    EXPECT_FALSE(CRsDescTree::Parts(RowOf(4))->hasButton);
}

// Commits that add, reorder and delete children and change partners: the rows
// follow in place, keeping the expansion and the selected row.
TEST_F(DescendantsPageTest, RowsFollowCommitsKeepingExpansionAndCaret)
{
    ASSERT_NE(Open(TwoMarriages(), 1), nullptr);
    Tree()->ExpandItem(RowOf(8), true);
    Select(4, 0);

    CFamRec *first = Fam(Ind(1), 0);
    CIndRec *added = first->AddNewChild(nullptr, true, false);
    ASSERT_NE(added, nullptr);
    CIndRec *added2 = first->AddNewChild(nullptr, true, false);
    Commit();
    const QString a = QString::number(added->GetRecordId());
    const QString b = QString::number(added2->GetRecordId());
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7-(8=9-(10)),4,%1,%2,6)").arg(a, b));

    ASSERT_TRUE(first->MoveChildDown(Ind(4), false));
    Commit();
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7-(8=9-(10)),%1,4,%2,6)").arg(a, b));

    ASSERT_TRUE(Ind(3)->GetParent()->DeleteChild(Ind(3)));
    Commit();
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(%1,4,%2,6)").arg(a, b));
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), Ind(4));

    // The second wife leaves her family: its part stays, without partner.
    ASSERT_TRUE(Fam(Ind(1), 1)->RemoveMember(Ind(5), false));
    Commit();
    EXPECT_EQ(Dump(), QStringLiteral("1=2=0-(%1,4,%2,6)").arg(a, b));
    // The last child of a row goes: the family, left with one partner and
    // nothing of its own, goes with it, and so does its row.
    ASSERT_TRUE(Ind(6)->GetParent()->DeleteChild(Ind(6)));
    ASSERT_TRUE(added->GetParent()->DeleteChild(added));
    ASSERT_TRUE(added2->GetParent()->DeleteChild(added2));
    ASSERT_TRUE(Ind(4)->GetParent()->DeleteChild(Ind(4)));
    Commit();
    EXPECT_EQ(Dump(), QStringLiteral("1=2"));
}

// A child in two of its parent's families shows once; moving it is refused
// as ambiguous. Moving the first child up is refused at the family's end.
TEST_F(DescendantsPageTest, AmbiguousAndEndOfFamilyMovesAreRefused)
{
    Ged g = TwoMarriages();
    g.AddChild(2, 3);   // child 3 also in the second marriage
    CRsPageDescs *page = Open(g, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(3=7-(8=9+),4,6)"));
    {
        CUtMessageScript script({kIdOk});
        Select(3, 0);
        page->MoveDown();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("ambiguous")));
    }
    {
        CUtMessageScript script({kIdOk});
        Select(4, 0);
        page->MoveUp();   // 4 is in one family only
        EXPECT_EQ(script.Count(), 0);
    }
    Commit();
    EXPECT_EQ(Dump(), QStringLiteral("1=2=5-(4,3=7-(8=9+),6)"));
    {
        CUtMessageScript script({kIdOk});
        Select(4, 0);
        EXPECT_FALSE(Tree()->CanMoveUp());
        page->MoveUp();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("cannot be moved any further")));
    }
    EXPECT_EQ(Fam(Ind(1), 0)->GetChildren().first(), Ind(4));
}

// Moving the second spouse part up swaps the spouse families; the part stays
// selected with its family.
TEST_F(DescendantsPageTest, MovingASpousePartReordersTheFamiliesAndKeepsTheSelection)
{
    CRsPageDescs *page = Open(TwoMarriages(), 1);
    ASSERT_NE(page, nullptr);
    Select(1, 2);
    int kind = 0;
    CIndRec *owner = nullptr;
    EXPECT_EQ(Tree()->GetSelection(&kind, &owner), Ind(5));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(owner, Ind(1));
    EXPECT_TRUE(page->CanMoveUp());
    EXPECT_FALSE(page->CanMoveDown());
    page->MoveUp();
    m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Dump(), QStringLiteral("1=5=2-(6,3=7-(8=9+),4)"));
    EXPECT_EQ(Tree()->GetSelection(), Ind(5));
    EXPECT_EQ(RowOf(1)->key, 1u);
}

// The parts of a row at points across it, then what clicks do there.
TEST_F(DescendantsPageTest, HitTestingFollowsTheRowGeometry)
{
    ASSERT_NE(Open(TwoMarriages(), 1), nullptr);
    CRsDescTree *tree = Tree();
    CTreeBoxItem *row = RowOf(3);
    ASSERT_NE(row, nullptr);
    const int x = tree->TextStart(row);
    const int y = tree->RowTop(row) + tree->RowHeight() / 2;
    const int w = tree->ImageWidth();
    const int g = tree->TextGap();
    const CRsDescPart *person = CRsDescTree::Parts(row);
    const int s1 = tree->SpouseStart(row, 1);
    const int t1 = tree->SpouseTextLeft(row, 1);
    EXPECT_EQ(s1, x + person->textWidth + 8);
    struct Case
    {
        int x;
        int part;
        bool button;
    };
    const Case cases[] = {
        {x - w / 2 - g, 0, true},
        {x + 1, 0, false},
        {x + person->textWidth + 8, 0, false},
        {s1 + 2, -1, false},   // the "   =  "
        {(t1 - w - g) + w / 2, 1, true},
        {t1 + 2, 1, false},
        {t1 + person->next->textWidth + 30, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        bool onButton = false;
        EXPECT_EQ(tree->HitPart(row, c.x, y, &onButton), c.part);
        EXPECT_EQ(onButton, c.button);
    }
    // Outside the row's band nothing is hit.
    EXPECT_EQ(tree->HitPart(row, x + 1, tree->RowTop(row) - 1, nullptr), -1);
    // The name box and the selection rectangle of a spouse part.
    const QRect box = tree->NameBoxRect(row);
    EXPECT_EQ(box.left(), x - w / 2 - g - 13);
    EXPECT_EQ(box.left() + box.width(), x + person->textWidth + 8);
    EXPECT_EQ(box.height(), tree->NameBoxHeight());

    // A click on the spouse's text selects the spouse part.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(t1 + 2 - tree->HorizontalPosition(), y));
    EXPECT_EQ(tree->GetSelection(), Ind(7));
    EXPECT_TRUE(tree->WantSelectionBox(tree, row));
    // A click on the person's focus button makes him the focus person.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x - w / 2 - g - tree->HorizontalPosition(), y));
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(3));
    EXPECT_EQ(Dump(), QStringLiteral("3=7-(8=9-(10))"));
}

TEST_F(DescendantsPageTest, KeysMoveThroughRowsAndParts)
{
    ASSERT_NE(Open(TwoMarriages(), 1), nullptr);
    CRsDescTree *tree = Tree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    EXPECT_EQ(tree->GetSelection(), Ind(1));
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_EQ(tree->GetSelection(), Ind(2));
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_EQ(tree->GetSelection(), Ind(5));
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_EQ(tree->GetSelection(), Ind(2));
    QTest::keyClick(tree, Qt::Key_Right);
    // No further part: the box takes Right and goes to the first child row.
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_EQ(tree->GetSelection(), Ind(3));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->GetSelection(), Ind(8));
    QTest::keyClick(tree, Qt::Key_End);
    EXPECT_EQ(tree->GetSelection(), Ind(6));
    QTest::keyClick(tree, Qt::Key_Left);    // previous sibling
    EXPECT_EQ(tree->GetSelection(), Ind(4));
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(tree->GetSelection(), Ind(8));
    // Space makes the selected person the focus person with his row selected.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(8));
    tree = Tree();
    EXPECT_EQ(tree->GetSelection(), Ind(8));
    // Space on the focus person changes nothing; Home on the selected top row
    // selects the title box.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(m_wnd->FocusPerson(), Ind(8));
    QTest::keyClick(tree, Qt::Key_Home);
    EXPECT_TRUE(m_wnd->IsTitleSelected());
}

// A deleted focus person leaves the Focus Window on the file's root; an
// empty focus empties the outline.
TEST_F(DescendantsPageTest, AFocusPersonWithoutRecordEmptiesTheOutline)
{
    CRsPageDescs *page = Open(TwoMarriages(), 3);
    ASSERT_NE(page, nullptr);
    page->Tree()->Refresh(nullptr);
    EXPECT_EQ(page->Tree()->RowCount(), 0u);
    page->Rebuild();
    EXPECT_EQ(Dump(), QStringLiteral("3=7-(8=9-(10))"));
}
