// An individual's main tab: the spouse tabs with the spouse's and the
// family's fields, the add tab and its Add Spouse/Partner link, moving
// families and children (one undo step each, undone exactly) and the
// selected spouse tab in the history.

#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"

#include "model/records/famrec.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"
#include "propbox/datactl.h"
#include "propbox/propboxhost.h"
#include "propbox/prophistory.h"
#include "ui/treebox.h"

#include <QLabel>
#include <QMenu>

namespace {

using PropBoxTest::BoxFixture;

QString DumpTree(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += DumpTree(c, level + 1);
    }
    return out;
}

// Answers the menu with the item of the given id.
class ChooseId final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        shown = 0;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) {
                ++shown;
                if (!a->isEnabled())
                    disabled << a->text();
            }
        return id;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    int id = 0;
    int shown = 0;
    QStringList disabled;
};

class IndMainTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetPropBoxHost(&host);
    }
    void TearDown() override
    {
        SetPropBoxHost(nullptr);
        BoxFixture::TearDown();
    }
    CQkSpouseTab *ShowMain(CDataNode *person)
    {
        box->ShowRecord(person);
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        return page ? page->SpouseTab() : nullptr;
    }
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    // The spouse area's control of the data reference, or null.
    static CDataCtl *SpouseField(CQkSpouseTab *tab, const char *ref)
    {
        return tab->findChild<CDataCtl *>(QString::fromLatin1(ref));
    }
    QStringList ChildNames(CQkSpouseTab *tab) const
    {
        QStringList out;
        for (int i = 0; i < tab->ChildCount(); ++i)
            out << tab->ChildAt(i)->CopyName();
        return out;
    }

    ChooseId host;
};

// A person with a family: one tab per family and the add tab; the spouse's
// and the family's fields show their records; the children are listed.
TEST_F(IndMainTest, Tabs_SpouseAndFamilyFields)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->TabCount(), 2);
    EXPECT_EQ(tab->TabText(0), Person(2)->CopyName());
    EXPECT_EQ(tab->GetSelectedFamily(), Family());
    EXPECT_EQ(tab->GetSelectedSpouse(), Person(2));
    EXPECT_FALSE(tab->IsAddLinkShown());
    EXPECT_EQ(ChildNames(tab), (QStringList{Person(3)->CopyName(), Person(4)->CopyName()}));
    // The spouse's birth and the family's marriage, bound to their records.
    bool spouseDate = false, familyDate = false;
    for (CDataCtl *ctl : tab->findChildren<CDataCtl *>()) {
        if (!ctl->GetNode())
            continue;
        spouseDate = spouseDate || ctl->GetNode()->GetOwnerRecord() == Person(2);
        familyDate = familyDate || ctl->GetNode()->GetOwnerRecord() == Family();
    }
    EXPECT_TRUE(spouseDate);
    EXPECT_TRUE(familyDate);
    // The add tab: no spouse, no family fields, the link instead.
    tab->SelectTab(1);
    EXPECT_EQ(tab->GetSelectedFamily(), nullptr);
    EXPECT_TRUE(tab->IsAddLinkShown());
    EXPECT_EQ(tab->ChildCount(), 0);
    for (CDataCtl *ctl : tab->findChildren<CDataCtl *>())
        EXPECT_FALSE(ctl->isVisibleTo(tab)) << ctl->objectName().toStdString();
}

// A person without a family has only the add tab; Add Spouse/Partner >
// Create New makes the spouse and the family in one undo step.
TEST_F(IndMainTest, AddSpouse_CreateNew_Undone)
{
    CQkSpouseTab *tab = ShowMain(Ind(5));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->TabCount(), 1);
    EXPECT_TRUE(tab->IsAddLinkShown());
    const QString before = DumpTree(Ind(5));
    const int people = CDataNode::GetRecordCount(0);
    host.id = CQkSpouseTab::ItemCreateNew;
    tab->ShowAddSpouseMenu(QPoint());
    EXPECT_TRUE(host.disabled.isEmpty()) << host.disabled.join(u'|').toStdString();
    EXPECT_EQ(CDataNode::GetRecordCount(0), people + 1);
    EXPECT_EQ(tab->TabCount(), 2);
    ASSERT_NE(tab->GetSelectedSpouse(), nullptr);
    EXPECT_EQ(tab->GetSelectedSpouse()->GetSex(), kSexFemale);
    EXPECT_FALSE(tab->IsAddLinkShown());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    EXPECT_EQ(DumpTree(Ind(5)), before);
    EXPECT_EQ(tab->TabCount(), 1);
}

// The earlier / later buttons move a family among the person's families.
TEST_F(IndMainTest, MoveFamily_OneUndoStep)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->CanMoveFamily(true));
    EXPECT_FALSE(tab->CanMoveFamily(false));
    host.id = CQkSpouseTab::ItemCreateNew;
    tab->SelectTab(1);
    tab->ShowAddSpouseMenu(QPoint());
    ASSERT_EQ(tab->TabCount(), 3);
    CFamRec *second = tab->GetSelectedFamily();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tab->CurrentTab(), 1);
    const QString before = DumpTree(Ind(1));
    EXPECT_TRUE(tab->CanMoveFamily(true));
    EXPECT_FALSE(tab->CanMoveFamily(false));
    ASSERT_TRUE(tab->MoveFamily(true));
    EXPECT_EQ(Person(1)->GetNextSpouseFamily(), second);
    EXPECT_EQ(tab->FamilyAt(0), second);
    EXPECT_EQ(tab->CurrentTab(), 0);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpTree(Ind(1)), before);
    EXPECT_EQ(tab->FamilyAt(0), Family());
}

// Children move up and down in the family, one undo step each.
TEST_F(IndMainTest, MoveChild_Undone)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    const QString before = DumpTree(Family());
    tab->SelectChild(Person(4));
    ASSERT_EQ(tab->GetSelectedChild(), Person(4));
    EXPECT_FALSE(tab->MoveChild(false));   // already last
    ASSERT_TRUE(tab->MoveChild(true));
    EXPECT_EQ(ChildNames(tab), (QStringList{Person(4)->CopyName(), Person(3)->CopyName()}));
    EXPECT_EQ(tab->GetSelectedChild(), Person(4));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpTree(Family()), before);
    EXPECT_EQ(ChildNames(tab), (QStringList{Person(3)->CopyName(), Person(4)->CopyName()}));
}

// An edit of the spouse's field goes into the spouse's record.
TEST_F(IndMainTest, SpouseFieldEdit_GoesToTheSpouse)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    CDataCtl *place = nullptr;
    for (CDataCtl *ctl : tab->findChildren<CDataCtl *>())
        if (ctl->GetNode() && ctl->GetNode()->GetTypeId() == TypeId::PLAC
            && ctl->GetNode()->GetOwnerRecord() == Person(2))
            place = ctl;
    ASSERT_NE(place, nullptr);
    const QString before = DumpTree(Ind(2));
    place->SetText(QStringLiteral("York"));
    tab->OnCtlCommit(place, nullptr, true, false);
    EXPECT_EQ(FieldText(Ind(2)->FindChild(TypeId::BIRT), TypeId::PLAC), QStringLiteral("York"));
    EXPECT_EQ(FieldText(Ind(1)->FindChild(TypeId::BIRT), TypeId::PLAC), QStringLiteral("London, England"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpTree(Ind(2)), before);
}

// The history keeps the selected spouse tab.
TEST_F(IndMainTest, History_SpouseTabComesBack)
{
    CQkSpouseTab *tab = ShowMain(Ind(1));
    ASSERT_NE(tab, nullptr);
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    tab->SelectTab(1);
    std::unique_ptr<CPropGoBackRec> entry(page->CreateGoBackRec(Ind(1), nullptr, 0));
    EXPECT_EQ(entry->m_subIndex, 1);
    tab->SelectTab(0);
    page->RestoreGoBackRec(entry.get());
    EXPECT_EQ(tab->CurrentTab(), 1);
    // An index the person no longer has changes nothing.
    entry->m_subIndex = 7;
    page->RestoreGoBackRec(entry.get());
    EXPECT_EQ(tab->CurrentTab(), 1);
}

} // namespace
