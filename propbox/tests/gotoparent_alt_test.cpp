// Go to Parent with Alt held opens the parents window over the person shown
// instead of moving to a parent; without Alt it moves to the first partner
// of the parent family. Removing an enumeration item moves a current item at
// or after it back by one.

#include "propbox/datactlenum.h"
#include "propbox/panels/parentdlg.h"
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
