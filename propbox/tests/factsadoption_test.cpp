// The Facts tab's detail panel beyond the plain fields: an adoption's family
// line ("Family:", "<<" with its replace/clear menu, "by:"), the separate
// sort date beside the date, and "Other spouse..." of the Add Fact menu.
#include "propbox/pages/proppageall.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/propboxhost.h"
#include "propbox/tests/propboxfixture.h"

#include "core/startup.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/newfamdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using PropBoxTest::BoxFixture;

constexpr int kAdoptionAdop = 3005, kAdoptionFamc = 3056, kAdoptionSortDate = 3190;

// Answers every menu with the item whose text is `choose` (0 when none);
// keeps the texts of the last menu, with " (off)" after disabled items.
class AdoptionMenuAnswer final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        ++menus;
        texts.clear();
        int found = 0;
        Walk(menu, &found);
        return found;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    QString choose;
    QStringList texts;
    int menus = 0;

private:
    void Walk(QMenu *menu, int *found)
    {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
            if (a->menu())
                Walk(a->menu(), found);
            else if (a->text() == choose && a->isEnabled())
                *found = a->data().toInt();
        }
    }
};

QString AdoptionDump(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += AdoptionDump(c, level + 1);
    }
    return out;
}

class FactsAdoptionTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        savedTimeline = Prefs::pdShowTimelineFacts;
        Prefs::pdShowTimelineFacts = false;
        SetPropBoxHost(&menus);
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        SetPropBoxHost(nullptr);
        Prefs::pdShowTimelineFacts = savedTimeline;
        BoxFixture::TearDown();
    }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    CQkPropPageFacts *ShowFacts(CDataNode *record)
    {
        box->ShowRecord(record);
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        return qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    }
    static void SelectFact(CQkPropPageFacts *page, CDataNode *fact)
    {
        page->SelectFacts({fact});
        page->LoadDetails();
    }
    // Alice (I4) with an adoption fact, in one undo step.
    CDataNode *AddAdoption()
    {
        CDataNode *adoption = nullptr;
        {
            CUndoStep step(CUndoLog::kAutoStep);
            adoption = Ind(4)->AddChildOfType(kAdoptionAdop);
        }
        CDataNode::BroadcastAndCommit();
        return adoption;
    }
    // Answers the family picker with the family.
    void PickFamily(CFamRec *family)
    {
        TestModal().OnDialog([family](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelDlg *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            EXPECT_EQ(picker->m_nRecordKind, 1);
            picker->m_pResult = family;
            return int(QDialog::Accepted);
        });
    }
    AdoptionMenuAnswer menus;
    bool savedTimeline = false;
};

TEST_F(FactsAdoptionTest, AdoptionShowsTheFamilyLineOnlyForAnAdoption)
{
    CDataNode *adoption = AddAdoption();
    ASSERT_TRUE(adoption);
    CQkPropPageFacts *page = ShowFacts(Ind(4));
    ASSERT_TRUE(page);
    SelectFact(page, adoption);
    ASSERT_EQ(page->GetSelectedFact(), adoption);
    EXPECT_TRUE(page->IsFamilyRowShown());
    EXPECT_TRUE(page->FamilyLine()->isVisibleTo(page));
    EXPECT_TRUE(page->FamilyLine()->text().isEmpty());
    // "<<" and "by:" wait for a family (the first link is made in the All tab).
    EXPECT_FALSE(page->FamilyButton()->isEnabled());
    ASSERT_TRUE(page->AdoptedByControl());
    EXPECT_FALSE(page->AdoptedByControl()->isEnabled());

    // Another fact: the row goes.
    CQkPropPageFacts *john = ShowFacts(Ind(1));
    ASSERT_TRUE(john);
    SelectFact(john, Ind(1)->FindChild(TypeId::BIRT));
    EXPECT_FALSE(john->IsFamilyRowShown());
    EXPECT_FALSE(john->FamilyLine()->isVisibleTo(john));
}

TEST_F(FactsAdoptionTest, ChooseReplaceAndClearTheFamilyEachOneUndoStep)
{
    CDataNode *adoption = AddAdoption();
    CQkPropPageFacts *page = ShowFacts(Ind(4));
    ASSERT_TRUE(page && adoption);
    SelectFact(page, adoption);
    const QString bare = AdoptionDump(Ind(4));

    // No family yet: the page's choice goes straight to the picker.
    const QString family = AdoptionDump(Family());
    PickFamily(Family());
    const int steps = CUndoLog::GetStepCount();
    page->ChooseFamily();
    EXPECT_EQ(menus.menus, 0);
    auto *link = dynamic_cast<CAssocNode *>(adoption->FindChild(kAdoptionFamc));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetLinkedRecord(), Family());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // A link under a fact adds no child to the family.
    EXPECT_EQ(AdoptionDump(Family()), family);
    SelectFact(page, adoption);
    QString familyText;
    Family()->GetDisplayText(familyText);
    EXPECT_EQ(page->FamilyLine()->text(), familyText);
    EXPECT_TRUE(page->AdoptedByControl()->isEnabled());
    EXPECT_TRUE(page->FamilyButton()->isEnabled());

    // Linked: the menu offers Replace and Clear; nothing chosen changes nothing.
    // (The button itself, through the panel's command to the page.)
    menus.choose.clear();
    auto *button = page->findChild<QPushButton *>(QStringLiteral("chooseFamily"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(menus.menus, 1);
    EXPECT_EQ(menus.texts, (QStringList{QStringLiteral("Replace current selection..."),
                                        QStringLiteral("Clear current selection")}));
    EXPECT_EQ(link->GetLinkedRecord(), Family());

    menus.choose = QStringLiteral("Clear current selection");
    page->ChooseFamily();
    EXPECT_FALSE(adoption->FindChild(kAdoptionFamc) && !adoption->FindChild(kAdoptionFamc)->IsDeleted());
    EXPECT_TRUE(page->FamilyLine()->text().isEmpty());
    EXPECT_EQ(AdoptionDump(Ind(4)), bare);
    EXPECT_FALSE(page->FamilyButton()->isEnabled());
    EXPECT_FALSE(page->AdoptedByControl()->isEnabled());

    ASSERT_TRUE(CUndoLog::Undo());   // the clear
    ASSERT_TRUE(adoption->FindChild(kAdoptionFamc));
    ASSERT_TRUE(CUndoLog::Undo());   // the link
    EXPECT_EQ(AdoptionDump(Ind(4)).toStdString(), bare.toStdString());
}

TEST_F(FactsAdoptionTest, SortDateShowsBesideTheDateOnlyWhenSet)
{
    CDataNode *birth = Ind(3)->FindChild(TypeId::BIRT);
    ASSERT_TRUE(birth);
    CQkPropPageFacts *page = ShowFacts(Ind(3));
    ASSERT_TRUE(page);
    SelectFact(page, birth);
    ASSERT_TRUE(page->SortDateLink());
    EXPECT_FALSE(page->SortDateLink()->isVisibleTo(page));
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *sort = birth->AddChildOfType(kAdoptionSortDate);
        ASSERT_TRUE(sort);
        ASSERT_TRUE(sort->SetTextValue(QStringLiteral("1 JAN 1881")));
    }
    CDataNode::BroadcastAndCommit();
    SelectFact(page, birth);
    EXPECT_TRUE(page->SortDateLink()->isVisibleTo(page));
    EXPECT_TRUE(page->SortDateLink()->text().contains(QStringLiteral("(sort: ")))
        << page->SortDateLink()->text().toStdString();
    EXPECT_TRUE(page->SortDateLink()->text().contains(QStringLiteral("1881")));
    // Another fact without one hides it.
    SelectFact(page, Ind(3)->FindChild(TypeId::OCCU));
    EXPECT_FALSE(page->SortDateLink()->isVisibleTo(page));
}

TEST_F(FactsAdoptionTest, OtherSpouseMakesAFamilyForTheFact)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_TRUE(page);
    if (page->CollectMenuFactTypes().empty())
        GTEST_SKIP() << "no fast-add fact types in the test's fact sets";
    const int families = CDataNode::GetRecordCount(1);
    // The new-family dialog, answered with no partner.
    bool asked = false;
    TestModal().OnDialog([&asked](QDialog *d) {
        auto *dialog = dynamic_cast<CNewFamDlg *>(d);
        if (!dialog || !dialog->Initialise())
            return int(QDialog::Rejected);
        asked = true;
        CUtMessageScript script({kIdOk, kIdOk});
        dialog->accept();
        return dialog->result();
    });
    // The first family type's "Other spouse..." (the menu holds one per family type).
    menus.choose = QStringLiteral("Other spouse...");
    page->ShowFactMenu(CQkPropPageFacts::MenuAdd, QPoint());
    EXPECT_TRUE(menus.texts.contains(QStringLiteral("Other spouse...")));
    EXPECT_FALSE(menus.texts.contains(QStringLiteral("Other spouse... (off)")));
    ASSERT_TRUE(asked);
    EXPECT_EQ(CDataNode::GetRecordCount(1), families + 1);
    CDataNode *fact = page->GetSelectedFact();
    ASSERT_TRUE(fact);
    CRecordNode *owner = fact->GetOwnerRecord();
    ASSERT_TRUE(owner);
    EXPECT_NE(owner, Family());
    EXPECT_TRUE(static_cast<CFamRec *>(owner)->HasPartner(static_cast<CIndRec *>(Ind(1))));
}

// The All tab labels an adoption's family link by its type, as it labels a
// person's own link to a parents' family: "Parents family" (the schema's
// "Adoptive Family" is the field's own label, not the row's); followed, the
// family's partners read "Father" and "Mother" and its children "Sibling".
TEST_F(FactsAdoptionTest, AllTab_AdoptionFamilyRowReadsParentsFamily)
{
    CAssocNode *link = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *adoption = Ind(5)->AddChildOfType(kAdoptionAdop);
        link = adoption ? dynamic_cast<CAssocNode *>(adoption->AddChildOfType(kAdoptionFamc)) : nullptr;
        if (link)
            link->SetTarget(Family());
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(link);
    CDataNode *own = Ind(4)->FindChild(TypeId::FAMC);
    ASSERT_TRUE(own);
    const struct {
        CDataNode *person;
        CDataNode *famc;
    } cases[] = {{Ind(5), link}, {Ind(4), own}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.person == Ind(5) ? "adoption's family" : "own parents' family");
        box->ShowRecord(c.person);
        box->SelectTab(box->FindTabByPageKind(kPropPageAll));
        auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
        ASSERT_TRUE(all && all->Grid());
        CTagGrid *grid = all->Grid();
        all->FocusField(c.famc);
        CTreeBoxItem *row = grid->Box()->FindItemByData(reinterpret_cast<quintptr>(c.famc));
        ASSERT_TRUE(row);
        QString label;
        EXPECT_EQ(grid->GetFieldLabel(row, c.famc, label), 1);
        EXPECT_EQ(label, QStringLiteral("Parents family"));
        if (!(row->key & CTagGrid::kRowLinkFollowed))
            grid->ToggleLink(row);
        QStringList inside;
        for (CTreeBoxItem *r = row->firstChild; r; r = r->nextSibling) {
            auto *n = reinterpret_cast<CDataNode *>(r->data);
            QString text;
            if (n && grid->GetFieldLabel(r, n, text))
                inside << text;
        }
        inside.removeDuplicates();
        EXPECT_TRUE(inside.contains(QStringLiteral("Father"))) << inside.join(u',').toStdString();
        EXPECT_TRUE(inside.contains(QStringLiteral("Mother"))) << inside.join(u',').toStdString();
        EXPECT_TRUE(inside.contains(QStringLiteral("Sibling"))) << inside.join(u',').toStdString();
    }
}

} // namespace
