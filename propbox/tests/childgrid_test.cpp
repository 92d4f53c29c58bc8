// The children grid of a spouse tab: rows and cell texts, in-place edits of
// name, sex, birth and relationship (one undo step each, undone to the very
// tree), moves with the header buttons, the Add Child link on a tab without
// a family, and a dropped name.

#include "propbox/panels/childgrid.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlenum.h"
#include "propbox/datactlname.h"
#include "propbox/propboxhost.h"
#include "recordlists/ui/namedrelative.h"
#include "ui/gridpane.h"
#include "ui/ubutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

using PropBoxTest::BoxFixture;
using PropBoxTest::DumpWholeTree;

class ChooseItem final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *, const QPoint &) override { return id; }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    int id = 0;
};

// What the dropped-name runner was asked; it links person 5 as the child
// (mode 0), as a spouse in a new family (1) or as a father (2).
struct DropCall
{
    int mode = -1;
    QString name;
    CFamRec *family = nullptr;
    CIndRec *individual = nullptr;
};
DropCall g_drop;

CIndRec *FakeNamedRelative(QWidget *, int mode, const QString &name, CFamRec *family, CIndRec *individual)
{
    g_drop = DropCall{mode, name, family, individual};
    auto *pierre = static_cast<CIndRec *>(FindIndRecById(5));
    {
        CUndoStep step(CUndoLog::kAutoStep);
        if (mode == 0) {
            family->AddChildLink(pierre);
        } else if (mode == 1) {
            CFamRec *made = pierre->CreateSpouseFamily(pierre->GetSex(), nullptr, true, false);
            if (!made)
                return nullptr;
            made->AddSpouseLink(individual, individual->GetSex());
        } else {
            return nullptr;
        }
    }
    CDataNode::BroadcastAndCommit();
    return pierre;
}

class ChildGridTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetPropBoxHost(&host);
        reorder = Prefs::enableAutoReorderEvents;
    }
    void TearDown() override
    {
        Prefs::enableAutoReorderEvents = reorder;
        SetAddNamedRelativeRunner(nullptr);
        SetPropBoxHost(nullptr);
        BoxFixture::TearDown();
    }
    CQkChildGrid *ShowGrid(CDataNode *person)
    {
        box->ShowRecord(person);
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        return page && page->SpouseTab() ? page->SpouseTab()->Children() : nullptr;
    }
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    void ExpectOneStepUndone(const QString &before, int steps)
    {
        EXPECT_FALSE(CUndoLog::IsStepOpen());
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(DumpWholeTree(), before);
    }
    static void Pick(CDataCtlEnum *e, int index)
    {
        e->SelectItem(index);
        e->OnPicked();
    }

    ChooseItem host;
    bool reorder = false;
};

TEST(ChildRelationship, WordsAndItems)
{
    const struct
    {
        char letter;
        const char *word;
    } words[] = {{'a', "adopted"}, {'b', "birth"}, {'d', "de facto"}, {'f', "foster"}, {'i', "illegitimate"},
                 {'l', "lds sealing"}, {'s', "step"}, {'x', "birth"}, {'-', "birth"}};
    for (const auto &w : words)
        EXPECT_EQ(CQkChildGrid::GetRelationshipWord(QLatin1Char(w.letter)), QString::fromLatin1(w.word)) << w.letter;

    const struct
    {
        const char *code;
        int count;
        const char *extraItem;   // the two-letter entry, or none
    } lists[] = {{"", 9, nullptr}, {"a", 9, nullptr}, {"bs", 10, "bs=birth & step"}, {"-f", 10, "-f=birth & foster"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.code);
        QWidget parent;
        CDataCtlEnum ctl;
        ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 80, 20), &parent, nullptr, 1, nullptr, nullptr, nullptr, 0));
        CQkChildGrid::FillRelationshipItems(&ctl, QStringLiteral("zz"));   // a list before: replaced
        CQkChildGrid::FillRelationshipItems(&ctl, QString::fromLatin1(l.code));
        ASSERT_EQ(ctl.GetItemCount(), l.count);
        EXPECT_EQ(ctl.GetItemText(0), QStringLiteral("a=adopted"));
        EXPECT_EQ(ctl.GetDisplayText(0), QStringLiteral("a"));
        EXPECT_EQ(ctl.GetItemText(6), QStringLiteral("s=step"));
        if (l.extraItem) {
            EXPECT_EQ(ctl.GetItemText(7), QString::fromLatin1(l.extraItem));
            EXPECT_EQ(ctl.GetDisplayText(7), QString::fromLatin1(l.code));
            EXPECT_EQ(ctl.FindItem(QString::fromLatin1(l.code)), 7);
        }
        EXPECT_EQ(ctl.GetItemText(l.count - 2), QStringLiteral("<more options...>"));
        EXPECT_EQ(ctl.GetDisplayText(l.count - 2), QStringLiteral(" "));
        EXPECT_EQ(ctl.GetItemText(l.count - 1), QStringLiteral("<clear>"));
        EXPECT_EQ(ctl.GetDisplayText(l.count - 1), QStringLiteral(" "));
        EXPECT_EQ(ctl.SelectedItem(), CDataCtlEnum::kNoSelection);
    }
}

// Rows in the order of the family's child links, the heading with the count,
// the cells' texts; the relationship cell follows the stored code.
TEST_F(ChildGridTest, RowsAndCells)
{
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->ChildCount(), 2);
    EXPECT_EQ(grid->ChildAt(0), Person(3));
    EXPECT_EQ(grid->ChildAt(1), Person(4));
    QString heading;
    grid->GetColumn(CQkChildGrid::ColName, &heading, nullptr);
    EXPECT_EQ(heading, QStringLiteral("Children: 2"));
    EXPECT_TRUE(grid->CellText(0, CQkChildGrid::ColName).contains(QStringLiteral("William")));
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColSex), QStringLiteral("M"));
    EXPECT_EQ(grid->CellText(1, CQkChildGrid::ColSex), QStringLiteral("F"));
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColBirth), QStringLiteral("1880"));
    EXPECT_EQ(grid->CellText(1, CQkChildGrid::ColBirth), QString());
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColRel), QString());
    const struct
    {
        const char *stored, *shown;
    } codes[] = {{"a", "a"}, {"bs", "bs"}, {"-f", "-f"}, {"", ""}};
    for (const auto &c : codes) {
        Person(3)->SetChildRelationship(Family(), QString::fromLatin1(c.stored), true);
        EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColRel), QString::fromLatin1(c.shown)) << c.stored;
    }
    // The pointer: a hand over the go-to buttons, the I-beam over typed
    // cells, the arrow over drop-downs.
    const struct
    {
        int column;
        Qt::CursorShape shape;
    } cursors[] = {{CQkChildGrid::ColGoTo, Qt::PointingHandCursor}, {CQkChildGrid::ColName, Qt::IBeamCursor},
                   {CQkChildGrid::ColBirth, Qt::IBeamCursor}, {CQkChildGrid::ColSex, Qt::ArrowCursor},
                   {CQkChildGrid::ColRel, Qt::ArrowCursor}};
    for (const auto &c : cursors) {
        Rect cell;
        ASSERT_TRUE(grid->Pane()->GetCellRect(&cell, 0, c.column, true)) << c.column;
        grid->OnMouseMove(grid, grid->Pane(), 0, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        EXPECT_EQ(grid->Pane()->cursor().shape(), c.shape) << c.column;
    }
    // The child order changed elsewhere: the grid follows.
    Family()->MoveChildUp(Person(4), true);
    ASSERT_EQ(grid->ChildCount(), 2);
    EXPECT_EQ(grid->ChildAt(0), Person(4));
}

// Name, sex and birth typed into their cells: each one undo step that undoes
// to the very tree; a birth date for a child without birth makes the event.
TEST_F(ChildGridTest, CellEdits_OneStepEach)
{
    Prefs::enableAutoReorderEvents = true;
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    const struct
    {
        int row, column;
        const char *typed;
    } edits[] = {
        {0, CQkChildGrid::ColName, "Bill /Smith/"},
        {1, CQkChildGrid::ColBirth, "1882"},
        {0, CQkChildGrid::ColBirth, "1879"},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.typed);
        const QString before = DumpWholeTree();
        const int steps = CUndoLog::GetStepCount();
        ASSERT_TRUE(grid->OpenCell(e.row, e.column));
        CDataCtl *ctl = grid->CellEditor();
        ASSERT_NE(ctl, nullptr);
        ctl->SetEditText(QString::fromLatin1(e.typed));
        grid->EndEdit();
        EXPECT_EQ(grid->CellEditor(), nullptr);
        const QString shown = grid->CellText(e.row, e.column);
        EXPECT_TRUE(shown.contains(QString::fromLatin1(e.typed).remove(u'/').section(u' ', 0, 0))) << shown.toStdString();
        ExpectOneStepUndone(before, steps);
    }
    // The sex through its drop-down: female for William.
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColSex));
    auto *sex = qobject_cast<CDataCtlEnum *>(grid->CellEditor());
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->GetDisplayText(0), QStringLiteral("M"));
    Pick(sex, kSexFemale);
    EXPECT_EQ(Person(3)->GetSex(), kSexFemale);
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColSex), QStringLiteral("F"));
    ExpectOneStepUndone(before, steps);
}

// The relationship cell: a code picked is written, "<clear>" writes none;
// one step each.
TEST_F(ChildGridTest, RelationshipCell)
{
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColRel));
    auto *rel = qobject_cast<CDataCtlEnum *>(grid->CellEditor());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->SelectedItem(), CDataCtlEnum::kNoSelection);
    QString before = DumpWholeTree();
    int steps = CUndoLog::GetStepCount();
    Pick(rel, rel->FindItem(QStringLiteral("f")));
    QString code;
    Person(3)->GetChildRelationship(Family(), &code);
    EXPECT_EQ(code, QStringLiteral("f"));
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColRel), QStringLiteral("f"));
    ExpectOneStepUndone(before, steps);

    Person(3)->SetChildRelationship(Family(), QStringLiteral("a"), true);
    before = DumpWholeTree();
    steps = CUndoLog::GetStepCount();
    ASSERT_EQ(grid->CellEditor(), rel);
    Pick(rel, rel->GetItemCount() - 1);   // "<clear>"
    code.clear();
    Person(3)->GetChildRelationship(Family(), &code);
    EXPECT_EQ(code, QString());
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColRel), QString());
    ExpectOneStepUndone(before, steps);
}

// Tabbing into the grid opens the first name; Tab from the last editable
// cell of a row goes to the next row's name; after the last row it leaves
// the rows.
TEST_F(ChildGridTest, TabWalksTheCells)
{
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->OnSetFocus(grid, nullptr));
    EXPECT_EQ(grid->EditedChild(), Person(3));
    EXPECT_EQ(grid->EditColumn(), int(CQkChildGrid::ColName));
    EXPECT_NE(grid->CellEditor(), nullptr);
    ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColRel));
    EXPECT_TRUE(grid->OnCtlTab(grid->CellEditor()));
    EXPECT_EQ(grid->EditedChild(), Person(4));
    EXPECT_EQ(grid->EditColumn(), int(CQkChildGrid::ColName));
    ASSERT_TRUE(grid->OpenCell(1, CQkChildGrid::ColRel));
    EXPECT_TRUE(grid->OnCtlTab(grid->CellEditor()));
    EXPECT_EQ(grid->CellEditor(), nullptr);
}

// The move buttons: up is off on the first row, down on the last; a move is
// one step and the child keeps its cell on its new row.
TEST_F(ChildGridTest, MoveButtons)
{
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    CUButton *up = grid->MoveButton(true);
    CUButton *down = grid->MoveButton(false);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    grid->SetCurrentChild(Person(3));
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    grid->SetCurrentChild(Person(4));
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_FALSE(grid->MoveCurrentChild(false));
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    grid->OnButtonClicked(up);
    EXPECT_EQ(Family()->GetChildren(), (QList<CIndRec *>{Person(4), Person(3)}));
    EXPECT_EQ(grid->ChildAt(0), Person(4));
    EXPECT_EQ(grid->CurrentChild(), Person(4));
    EXPECT_FALSE(up->isEnabled());
    ExpectOneStepUndone(before, steps);
    EXPECT_EQ(grid->ChildAt(0), Person(3));
}

// On the add tab the grid is empty and shows only the link; a child made
// there makes the family, the tab selects it and the child's name opens,
// a bare surname with a blank before it.
TEST_F(ChildGridTest, AddChildOnTheAddTab)
{
    Prefs::autoAddSurnames = true;
    CQkChildGrid *grid = ShowGrid(Ind(5));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ChildCount(), 0);
    QString heading;
    grid->GetColumn(CQkChildGrid::ColName, &heading, nullptr);
    EXPECT_EQ(heading, QStringLiteral("Children"));
    EXPECT_FALSE(grid->AddChildLink()->isHidden());
    const QString before = DumpWholeTree();
    host.id = CQkSpouseTab::ItemCreateNew;
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    page->SpouseTab()->ShowAddChildMenu(QPoint(0, 0));
    grid = page->SpouseTab()->Children();
    ASSERT_NE(grid->Family(), nullptr);
    EXPECT_EQ(page->SpouseTab()->GetSelectedFamily(), grid->Family());
    ASSERT_EQ(grid->ChildCount(), 1);
    CIndRec *child = grid->ChildAt(0);
    auto *name = qobject_cast<CDataCtlName *>(grid->CellEditor());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(grid->EditedChild(), child);
    auto *line = qobject_cast<QLineEdit *>(name->GetEditWnd());
    ASSERT_NE(line, nullptr);
    const QString text = line->text();
    QString stored;
    if (CDataNode *n = child->FindChild(TypeId::NAME))
        n->GetText(stored);
    if (stored.startsWith(u'/'))
        EXPECT_TRUE(text.startsWith(QStringLiteral(" /"))) << text.toStdString() << "/" << stored.toStdString();
    grid->EndCellEdit();
    while (CUndoLog::GetStepCount() > 0 && DumpWholeTree() != before)
        ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
}

// A name dropped on the grid goes to the add-relative runner as a child of
// the shown family (line breaks removed); the new child's row opens.
TEST_F(ChildGridTest, DroppedName)
{
    SetAddNamedRelativeRunner(&FakeNamedRelative);
    CQkChildGrid *grid = ShowGrid(Ind(1));
    ASSERT_NE(grid, nullptr);
    CIndRec *child = grid->DropName(QStringLiteral("Ann\r\n /Smith/"));
    EXPECT_EQ(child, Person(5));
    EXPECT_EQ(g_drop.mode, 0);
    EXPECT_EQ(g_drop.name, QStringLiteral("Ann /Smith/"));
    EXPECT_EQ(g_drop.family, Family());
    EXPECT_EQ(g_drop.individual, Person(1));
    ASSERT_EQ(grid->ChildCount(), 3);
    EXPECT_EQ(grid->EditedChild(), Person(5));
    EXPECT_EQ(grid->EditColumn(), int(CQkChildGrid::ColName));
    // Nothing registered: nothing happens.
    SetAddNamedRelativeRunner(nullptr);
    EXPECT_EQ(grid->DropName(QStringLiteral("Bob")), nullptr);
    EXPECT_EQ(grid->ChildCount(), 3);
}

// Names dropped on a spouse tab without spouse and on the parents window's
// add links go to the runner with the kind of relative; a tab that has its
// spouse refuses the name.
TEST_F(ChildGridTest, DroppedNames_SpouseAndParents)
{
    SetAddNamedRelativeRunner(&FakeNamedRelative);
    box->ShowRecord(Ind(1));
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CQkSpouseTab *tab = page->SpouseTab();
    ASSERT_NE(tab->GetSelectedSpouse(), nullptr);
    EXPECT_FALSE(tab->AcceptsDroppedName());
    g_drop = DropCall{};
    EXPECT_EQ(tab->DropSpouseName(QStringLiteral("Eve")), nullptr);
    EXPECT_EQ(g_drop.mode, -1);

    // Alice has no spouse: her add tab takes the name.
    box->ShowRecord(Ind(4));
    page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    tab = page->SpouseTab();
    EXPECT_TRUE(tab->AcceptsDroppedName());
    EXPECT_EQ(tab->DropSpouseName(QStringLiteral("Pierre\r\n")), Person(5));
    EXPECT_EQ(g_drop.mode, 1);
    EXPECT_EQ(g_drop.name, QStringLiteral("Pierre"));
    EXPECT_EQ(g_drop.family, nullptr);
    EXPECT_EQ(g_drop.individual, Person(4));
    EXPECT_EQ(tab->GetSelectedSpouse(), Person(5));

    // The parents window: the father's link of a person without parents.
    box->ShowRecord(Ind(5));
    CQkParentDlg *parents = box->OpenParentsWindow();
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->DropParentName(true, QStringLiteral("Jacques\n Dupont")), nullptr);
    EXPECT_EQ(g_drop.mode, 2);
    EXPECT_EQ(g_drop.name, QStringLiteral("Jacques Dupont"));
    EXPECT_EQ(g_drop.individual, Person(5));
    parents->DropParentName(false, QStringLiteral("Marie"));
    EXPECT_EQ(g_drop.mode, 3);
}

} // namespace

namespace {

// A birth date typed for a child who has a death but no birth: the birth is
// made with its date and, with "Enable AutoReorder Events" on, put before
// the death, all in one step; off, it stays where it was made.
TEST_F(ChildGridTest, BirthTyped_EventsReordered)
{
    for (const bool reorderOn : {true, false}) {
        SCOPED_TRACE(reorderOn);
        Prefs::enableAutoReorderEvents = reorderOn;
        CQkChildGrid *grid = ShowGrid(Ind(1));
        ASSERT_NE(grid, nullptr);
        CIndRec *alice = Person(4);
        {
            CUndoStep step(CUndoLog::kAutoStep);
            alice->AddChildOfType(TypeId::DEAT)->SetChildText(TypeId::DATE, QStringLiteral("1950"));
        }
        CDataNode::BroadcastAndCommit();
        const QString before = DumpWholeTree();
        const int steps = CUndoLog::GetStepCount();
        ASSERT_TRUE(grid->OpenCell(grid->FindRow(alice), CQkChildGrid::ColBirth));
        grid->CellEditor()->SetEditText(QStringLiteral("1882"));
        grid->EndEdit();
        CDataNode *birth = alice->FindChild(TypeId::BIRT);
        CDataNode *death = alice->FindChild(TypeId::DEAT);
        ASSERT_NE(birth, nullptr);
        ASSERT_NE(death, nullptr);
        QString date;
        birth->FindChild(TypeId::DATE)->GetText(date);
        EXPECT_EQ(date, QStringLiteral("1882"));
        int birthAt = -1, deathAt = -1, i = 0;
        for (CDataNode *c = alice->GetFirstChild(); c; c = c->GetNextSibling(), ++i) {
            if (c == birth)
                birthAt = i;
            if (c == death)
                deathAt = i;
        }
        EXPECT_EQ(birthAt < deathAt, reorderOn);
        ExpectOneStepUndone(before, steps);
        ASSERT_TRUE(CUndoLog::Undo());   // the death
    }
}

} // namespace
