// Go to Parent with Alt held opens the parents window over the person shown
// instead of moving to a parent; without Alt it moves to the first partner
// of the parent family, whose main tab shows that family's spouse tab (a
// child of the father's second marriage finds him on the second). Removing an enumeration item moves a current item at
// or after it back by one.

#include "propbox/datactlenum.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"

namespace {

using PropBoxTest::BoxFixture;

class GoToParentAltTest : public BoxFixture
{
};

TEST_F(GoToParentAltTest, AltOpensTheParentsWindowElseMovesToTheParent)
{
    CRecordNode *william = Ind(3);
    ASSERT_NE(william, nullptr);
    box->ShowRecord(william);
    ASSERT_EQ(box->GetRecord(), william);
    ASSERT_EQ(box->ParentsWindow(), nullptr);

    box->OnGoToParent(true);
    EXPECT_EQ(box->GetRecord(), william);   // the box stays on the child
    ASSERT_NE(box->ParentsWindow(), nullptr);
    EXPECT_TRUE(box->ParentsWindow()->isVisible());

    box->ToggleParentsWindow();   // closes it
    EXPECT_EQ(box->ParentsWindow(), nullptr);
    box->OnGoToParent(false);
    EXPECT_EQ(box->GetRecord(), Ind(1));   // the family's first partner
}

// Tom married Ann (F1, child Bob) and then Kate (F2, child Lily).
const char kSecondMarriage[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Tom /Hale/
1 SEX M
1 FAMS @F1@
1 FAMS @F2@
0 @I2@ INDI
1 NAME Ann /Cole/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Kate /Moss/
1 SEX F
1 FAMS @F2@
0 @I4@ INDI
1 NAME Bob /Hale/
1 FAMC @F1@
0 @I5@ INDI
1 NAME Lily /Hale/
1 FAMC @F2@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I4@
0 @F2@ FAM
1 HUSB @I1@
1 WIFE @I3@
1 CHIL @I5@
0 TRLR
)";

class GoToParentFamilyTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kSecondMarriage, QStringLiteral("second.ged"));
        StartUndo();
        ShowBox(600, QRect(400, 0, 500, 600));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
    }
    CQkSpouseTab *Spouses() const { return box->findChild<CQkSpouseTab *>(); }
};

TEST_F(GoToParentFamilyTest, ShowsTheFatherOnTheChildsFamily)
{
    const struct
    {
        int child;
        int family;
        int spouse;
    } cases[] = {{5, 2, 3}, {4, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.child);
        box->ShowRecord(Record(0, c.child));
        ASSERT_EQ(box->GetRecord(), Record(0, c.child));
        box->OnGoToParent(false);
        ASSERT_EQ(box->GetRecord(), Record(0, 1));
        CQkSpouseTab *spouses = Spouses();
        ASSERT_NE(spouses, nullptr);
        EXPECT_EQ(spouses->GetSelectedFamily(), Record(1, c.family));
        EXPECT_EQ(spouses->GetSelectedSpouse(), Record(0, c.spouse));
        EXPECT_EQ(spouses->CurrentTab(), c.family - 1);
    }
}

} // namespace

TEST(DataCtlEnumRemove, CurrentItemAtOrAfterTheRemovedOneMovesBack)
{
    const struct
    {
        const char *name;
        int current, removed, after;
        const char *text;   // shown afterwards
    } cases[] = {
        {"current removed moves to the one before", 2, 2, 1, "B"},
        {"first removed while current: none", 0, 0, -1, ""},
        {"after the removed one", 2, 0, 1, "C"},
        {"before the removed one stays", 0, 1, 0, "A"},
        {"index out of range changes nothing", 1, 5, 1, "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CDataCtlEnum ctl;
        ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 120, 24), nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0));
        for (const char *item : {"A", "B", "C"})
            ctl.AddItem(QString::fromLatin1(item));
        ctl.SetCurSel(c.current);
        ctl.RemoveItem(c.removed);
        EXPECT_EQ(ctl.GetCurSel(), c.after);
        EXPECT_EQ(ctl.GetText(), QString::fromLatin1(c.text));
    }
}
