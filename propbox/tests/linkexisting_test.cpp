// Link Existing Record in the add menus of the parents window, the spouse
// tabs and the children: the person comes from the record classes' picker,
// the link is one undo step that undoes to the very tree, and a cancelled
// pick changes nothing.

#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/recordids.h"
#include "propbox/propboxhost.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

using PropBoxTest::BoxFixture;
using PropBoxTest::DumpWholeTree;

// Picks the given person and answers the family question with the given
// family (null: a new family); records what it was asked.
class PickSink final : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return 0; }
    CIndRec *PickIndividual(const QString &title, int roleTypeId, const CIndRec *, const CFamRec *) override
    {
        titles << title;
        role = roleTypeId;
        return pick;
    }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        ++familyQuestions;
        *cancelled = false;
        return family;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }

    CIndRec *pick = nullptr;
    CFamRec *family = nullptr;
    QStringList titles;
    int role = -1;
    int familyQuestions = 0;
};

// Answers menus with one item and keeps whether Link Existing was enabled.
class MenuHost final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        texts.clear();
        for (QAction *a : menu->actions()) {
            if (a->data().toInt() == kAddPersonLinkExisting)
                linkEnabled = a->isEnabled();
            texts << a->text();
        }
        ++menus;
        return id;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    int id = kAddPersonLinkExisting;
    int menus = 0;
    bool linkEnabled = false;
    QStringList texts;   // the items of the last menu, separators empty
};

class LinkExistingTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetPropBoxHost(&host);
        SetRecordUiSink(&picker);
    }
    void TearDown() override
    {
        SetRecordUiSink(nullptr);
        SetPropBoxHost(nullptr);
        BoxFixture::TearDown();
    }
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    CQkSpouseTab *ShowMain(CDataNode *person)
    {
        box->ShowRecord(person);
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        return page ? page->SpouseTab() : nullptr;
    }
    // One undo gives back the tree taken before the command.
    void ExpectOneStepUndone(const QString &before, int stepsBefore)
    {
        EXPECT_FALSE(CUndoLog::IsStepOpen());
        EXPECT_EQ(CUndoLog::GetStepCount(), stepsBefore + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(DumpWholeTree(), before);
    }

    MenuHost host;
    PickSink picker;
};

// The parents window's Add Father / Add Mother: the menu offers the link;
// a parent without a family makes a new parent family; a parent with spouse
// families is asked which family the child joins.
TEST_F(LinkExistingTest, ParentsWindow_LinkFather)
{
    box->ShowRecord(Ind(5));
    CQkParentDlg *dlg = box->OpenParentsWindow();
    ASSERT_NE(dlg, nullptr);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();

    // Cancelled: nothing changes.
    dlg->ShowAddParentMenu(true, QPoint());
    EXPECT_TRUE(host.linkEnabled);
    EXPECT_EQ(host.texts, (QStringList{QStringLiteral("Create New record"), QStringLiteral("Link Existing Record"),
                                       QString(), QStringLiteral("Cancel")}));
    EXPECT_EQ(picker.titles, QStringList{QStringLiteral("Select Individual to Link as Father")});
    EXPECT_EQ(DumpWholeTree(), before);
    EXPECT_EQ(dlg->FamilyCount(), 0);

    // John has a spouse family: the child joins it when it is chosen.
    picker.pick = Person(1);
    picker.family = Family();
    dlg->ShowAddParentMenu(true, QPoint());
    EXPECT_EQ(picker.familyQuestions, 1);
    EXPECT_EQ(dlg->FamilyCount(), 1);
    EXPECT_EQ(dlg->CurrentFamily(), Family());
    EXPECT_TRUE(Family()->GetChildren().contains(Person(5)));
    EXPECT_TRUE(dlg->AddLink(true)->isHidden());
    ExpectOneStepUndone(before, steps);
    EXPECT_EQ(dlg->FamilyCount(), 0);
}

TEST_F(LinkExistingTest, ParentsWindow_LinkMotherIntoNewFamily)
{
    box->ShowRecord(Ind(5));
    CQkParentDlg *dlg = box->OpenParentsWindow();
    ASSERT_NE(dlg, nullptr);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    picker.pick = Person(4);   // Alice: no spouse family, no question
    ASSERT_EQ(dlg->LinkParent(false), Person(4));
    EXPECT_EQ(picker.familyQuestions, 0);
    ASSERT_NE(dlg->CurrentFamily(), nullptr);
    CIndRec *h = nullptr, *w = nullptr;
    dlg->CurrentFamily()->GetPartners(&h, &w);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(w, Person(4));
    EXPECT_FALSE(dlg->AddLink(true)->isHidden());
    ExpectOneStepUndone(before, steps);
}

// Add Spouse/Partner > Link Existing Record on the add tab: a new family
// with the chosen spouse, whose tab is selected.
TEST_F(LinkExistingTest, SpouseTab_LinkSpouse)
{
    CQkSpouseTab *tab = ShowMain(Ind(5));
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->TabCount(), 1);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    picker.pick = Person(4);
    tab->ShowAddSpouseMenu(QPoint());
    EXPECT_TRUE(host.linkEnabled);
    EXPECT_EQ(picker.titles, QStringList{QStringLiteral("Select Individual to Link as Spouse")});
    tab = ShowMain(Ind(5));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->TabCount(), 2);
    EXPECT_EQ(tab->GetSelectedSpouse(), Person(4));
    ExpectOneStepUndone(before, steps);
}

// Add Child: a new child is one step (and shows in the list); an existing
// person is linked into the selected family; a cancelled pick adds nothing.
TEST_F(LinkExistingTest, Children_AddNewAndLinkExisting)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->ChildCount(), 2);
    EXPECT_FALSE(tab->AddChildLink()->isHidden());
    const QString before = DumpWholeTree();
    int steps = CUndoLog::GetStepCount();

    tab->ShowAddChildMenu(QPoint());   // the picker cancels
    EXPECT_TRUE(host.linkEnabled);
    EXPECT_EQ(DumpWholeTree(), before);

    picker.pick = Person(5);
    tab->ShowAddChildMenu(QPoint());
    tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ChildCount(), 3);
    EXPECT_EQ(tab->ChildAt(2), Person(5));
    ExpectOneStepUndone(before, steps);

    steps = CUndoLog::GetStepCount();
    host.id = kAddPersonCreateNew;
    tab = ShowMain(Ind(1));
    CIndRec *child = tab->AddChild(false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(tab->GetSelectedChild(), child);
    EXPECT_EQ(Family()->GetChildren().size(), 3);
    ExpectOneStepUndone(before, steps);
}

} // namespace
