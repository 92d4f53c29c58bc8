// The relationship type dialog (its forms, code texts and stored codes), the
// parents window's relationship through it, and Go to Parent's add-parent
// dialog for a person without parents. Each change is one undo step that
// undoes to the very tree.

#include "propbox/panels/pedigreedlg.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/datactlenum.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/recordids.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

using PropBoxTest::BoxFixture;
using PropBoxTest::DumpWholeTree;

QChar C(char c)
{
    return c ? QChar(QLatin1Char(c)) : QChar();
}

// Opening with codes: the form, the selected entries and the code text.
TEST(PedigreeDialog, OpeningForms)
{
    const struct
    {
        char first, second;
        bool two;
        const char *both, *father, *mother, *text;
    } cases[] = {
        {'a', 0, false, "Adopted", "", "", "a=adopted"},
        {0, 0, false, "<unspecified>", "", "", "(none = birth)"},
        {'b', 0, false, "Birth", "", "", "(none = birth)"},
        {'l', 0, false, "LDS Sealing", "", "", "l=lds sealing"},
        {'x', 0, false, "<unspecified>", "", "", "(none = birth)"},
        {'b', 's', true, "", "Birth", "Step", "bs = birth & step"},
        {'i', 'f', true, "", "<unspecified>", "Foster", "-f = birth & foster"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CPedigreeDlg dlg(nullptr, C(c.first), C(c.second));
        EXPECT_EQ(dlg.SeparateCheck()->isChecked(), c.two);
        EXPECT_EQ(dlg.BothCombo()->currentText(), QString::fromLatin1(c.both));
        EXPECT_EQ(dlg.FatherCombo()->currentText(), QString::fromLatin1(c.father));
        EXPECT_EQ(dlg.MotherCombo()->currentText(), QString::fromLatin1(c.mother));
        EXPECT_EQ(dlg.BothCombo()->isEnabled(), !c.two);
        EXPECT_EQ(dlg.FatherCombo()->isEnabled(), c.two);
        EXPECT_EQ(dlg.CodeLabel()->text(), QString::fromLatin1(c.text));
    }
}

// OK stores the selections: both unspecified in the two-code form is none;
// an unspecified father beside a step mother keeps "-"; Clear is one code,
// unspecified; the check switches the forms.
TEST(PedigreeDialog, StoredCodes)
{
    {
        CPedigreeDlg dlg(nullptr, C('b'), C('s'));
        dlg.FatherCombo()->setCurrentIndex(5);
        dlg.MotherCombo()->setCurrentIndex(5);
        EXPECT_EQ(dlg.CodeLabel()->text(), QStringLiteral("(none = birth)"));
        dlg.accept();
        EXPECT_TRUE(dlg.FirstCode().isNull());
        EXPECT_TRUE(dlg.SecondCode().isNull());
        EXPECT_TRUE(dlg.Letters().isEmpty());
    }
    {
        CPedigreeDlg dlg(nullptr, C('b'), C('s'));
        dlg.FatherCombo()->setCurrentIndex(5);
        EXPECT_EQ(dlg.CodeLabel()->text(), QStringLiteral("-s = birth & step"));
        dlg.accept();
        EXPECT_EQ(dlg.Letters(), QStringLiteral("-s"));
    }
    {
        CPedigreeDlg dlg(nullptr, C('f'), QChar());
        dlg.SeparateCheck()->setChecked(true);
        EXPECT_EQ(dlg.FatherCombo()->currentText(), QStringLiteral("<unspecified>"));
        EXPECT_FALSE(dlg.BothCombo()->isEnabled());
        dlg.MotherCombo()->setCurrentIndex(0);
        dlg.accept();
        EXPECT_EQ(dlg.Letters(), QStringLiteral("-a"));
    }
    {
        CPedigreeDlg dlg(nullptr, C('a'), C('f'));
        dlg.Clear();
        EXPECT_FALSE(dlg.SeparateCheck()->isChecked());
        EXPECT_EQ(dlg.BothCombo()->currentText(), QStringLiteral("<unspecified>"));
        EXPECT_EQ(dlg.FatherCombo()->currentIndex(), -1);
        dlg.accept();
        EXPECT_TRUE(dlg.Letters().isEmpty());
    }
}

TEST(PedigreeDialog, AddParentChoices)
{
    const struct
    {
        int button, choice;
    } cases[] = {{CPdAddParentDlg::kFatherId, CPdAddParentDlg::ChoiceFather},
                 {CPdAddParentDlg::kMotherId, CPdAddParentDlg::ChoiceMother},
                 {CPdAddParentDlg::kLinkId, CPdAddParentDlg::ChoiceLinkExisting}};
    for (const auto &c : cases) {
        CPdAddParentDlg dlg(nullptr, QStringLiteral("No parent found."));
        EXPECT_EQ(dlg.Choice(), CPdAddParentDlg::ChoiceNone);
        dlg.Button(c.button)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Choice(), c.choice);
    }
}

// Picks one person for the record classes.
class OnePick final : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return 0; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return pick; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        *cancelled = false;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
    CIndRec *pick = nullptr;
};

class ParentDialogsTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetRecordUiSink(&picker);
        surnames = Prefs::autoAddSurnames;
        Prefs::autoAddSurnames = true;
    }
    void TearDown() override
    {
        Prefs::autoAddSurnames = surnames;
        TestModal().OnDialog(nullptr);
        SetRecordUiSink(nullptr);
        BoxFixture::TearDown();
    }
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    // The next modal dialog is answered by fill (which accepts or rejects it).
    static void Answer(std::function<void(QDialog *)> fill)
    {
        TestModal().OnDialog([fill](QDialog *d) {
            fill(d);
            return d->result();
        });
    }
    void ExpectOneStepUndone(const QString &before, int steps)
    {
        EXPECT_FALSE(CUndoLog::IsStepOpen());
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(DumpWholeTree(), before);
    }

    OnePick picker;
    bool surnames = true;
};

// The parents window's relationship: the dialog opens with the stored code,
// a new code is one step, the same code none.
TEST_F(ParentDialogsTest, ParentsWindow_Relationship)
{
    box->ShowRecord(Ind(3));
    CQkParentDlg *dlg = box->OpenParentsWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->RelationshipControl()->isEnabled());
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    Answer([](QDialog *d) {
        auto *p = qobject_cast<CPedigreeDlg *>(d);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->BothCombo()->currentText(), QStringLiteral("<unspecified>"));
        p->accept();
    });
    EXPECT_FALSE(dlg->ChooseRelationship());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    Answer([](QDialog *d) {
        auto *p = qobject_cast<CPedigreeDlg *>(d);
        ASSERT_NE(p, nullptr);
        p->SeparateCheck()->setChecked(true);
        p->FatherCombo()->setCurrentIndex(1);   // birth
        p->MotherCombo()->setCurrentIndex(4);   // step
        p->accept();
    });
    EXPECT_TRUE(dlg->ChooseRelationship());
    QString letters;
    Person(3)->GetChildRelationship(Family(), &letters);
    EXPECT_EQ(letters, QStringLiteral("bs"));
    EXPECT_EQ(dlg->RelationshipControl()->GetText(), QStringLiteral("bs"));
    EXPECT_EQ(dlg->RelationshipControl()->GetItemCount(), 10);
    ExpectOneStepUndone(before, steps);
    // A code picked from the drop-down is one step; "<clear>" writes none.
    CDataCtlEnum *rel = dlg->RelationshipControl();
    rel->SelectItem(rel->FindItem(QStringLiteral("f")));
    rel->OnPicked();
    QString picked;
    Person(3)->GetChildRelationship(Family(), &picked);
    EXPECT_EQ(picked, QStringLiteral("f"));
    EXPECT_EQ(rel->GetText(), QStringLiteral("f"));
    ExpectOneStepUndone(before, steps);
    // "<more options...>" from the drop-down runs the dialog.
    bool asked = false;
    Answer([&asked](QDialog *d) {
        asked = qobject_cast<CPedigreeDlg *>(d) != nullptr;
        d->reject();
    });
    rel->SelectItem(rel->GetItemCount() - 2);
    rel->OnPicked();
    EXPECT_TRUE(asked);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    // A new set has no relationship to choose.
    dlg->AddSet();
    EXPECT_FALSE(dlg->RelationshipControl()->isEnabled());
}

// The children grid's relationship cell: "<more options...>" runs the
// dialog with the child's code; OK writes the new code in one step and the
// list then offers the two-letter code.
TEST_F(ParentDialogsTest, ChildGrid_MoreOptions)
{
    box->ShowRecord(Ind(1));
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CQkChildGrid *grid = page->SpouseTab()->Children();
    ASSERT_EQ(grid->ChildAt(1), Person(4));
    ASSERT_TRUE(grid->OpenCell(1, CQkChildGrid::ColRel));
    auto *rel = qobject_cast<CDataCtlEnum *>(grid->CellEditor());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->GetItemCount(), 9);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    QString asked;
    Answer([&asked](QDialog *d) {
        auto *p = qobject_cast<CPedigreeDlg *>(d);
        ASSERT_NE(p, nullptr);
        asked = p->CodeLabel()->text();
        p->SeparateCheck()->setChecked(true);
        p->FatherCombo()->setCurrentIndex(1);   // birth
        p->MotherCombo()->setCurrentIndex(4);   // step
        p->accept();
    });
    rel->SelectItem(rel->FindItem(QStringLiteral("a")) + 7);   // "<more options...>"
    ASSERT_EQ(rel->GetItemText(rel->SelectedItem()), CQkChildGrid::MoreOptionsItem());
    rel->OnPicked();
    EXPECT_EQ(asked, QStringLiteral("(none = birth)"));
    QString letters;
    Person(4)->GetChildRelationship(Family(), &letters);
    EXPECT_EQ(letters, QStringLiteral("bs"));
    ASSERT_EQ(grid->CellEditor(), rel);
    EXPECT_EQ(rel->GetItemCount(), 10);
    EXPECT_EQ(rel->GetText(), QStringLiteral("bs"));
    EXPECT_EQ(grid->CellText(1, CQkChildGrid::ColRel), QStringLiteral("bs"));
    ExpectOneStepUndone(before, steps);
    // Cancelled, nothing is written.
    Answer([](QDialog *d) { d->reject(); });
    rel->SelectItem(rel->FindItem(QStringLiteral("a")) + 8);
    rel->OnPicked();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
}

// Go to Parent without parents: Cancel does nothing; a new father takes the
// surname and is shown; an existing person may be linked. One step each.
TEST_F(ParentDialogsTest, GoToParent_AddsAParent)
{
    box->ShowRecord(Ind(5));
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    QString asked;
    Answer([&asked](QDialog *d) {
        asked = d->findChild<QLabel *>(QStringLiteral("addParentText"))->text();
        d->reject();
    });
    box->GoToParent();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("No parent found for "))) << asked.toStdString();
    EXPECT_EQ(DumpWholeTree(), before);
    EXPECT_EQ(box->GetRecord(), Ind(5));

    Answer([](QDialog *d) { qobject_cast<CPdAddParentDlg *>(d)->Choose(CPdAddParentDlg::ChoiceFather); });
    box->GoToParent();
    auto *father = dynamic_cast<CIndRec *>(box->GetRecord());
    ASSERT_NE(father, nullptr);
    EXPECT_NE(father, Person(5));
    EXPECT_EQ(father->GetSex(), kSexMale);
    EXPECT_TRUE(father->CopyName().contains(QStringLiteral("Dupont"), Qt::CaseInsensitive))
        << father->CopyName().toStdString();
    ExpectOneStepUndone(before, steps);

    box->ShowRecord(Ind(5));
    picker.pick = Person(4);
    Answer([](QDialog *d) { qobject_cast<CPdAddParentDlg *>(d)->Choose(CPdAddParentDlg::ChoiceLinkExisting); });
    box->GoToParent();
    EXPECT_EQ(box->GetRecord(), Ind(4));
    EXPECT_EQ(Person(5)->CountParentFamilies(false), 1);
    ExpectOneStepUndone(before, steps);
}

// In the docked box a new parent made by Go to Parent is shown with its name
// field framed (it has no given name yet); a linked existing person is not.
TEST_F(ParentDialogsTest, GoToParent_NewParentFramedWhenDocked)
{
    box->SetDocked(true);
    box->ShowRecord(Ind(5));
    Answer([](QDialog *d) { qobject_cast<CPdAddParentDlg *>(d)->Choose(CPdAddParentDlg::ChoiceMother); });
    box->GoToParent();
    ASSERT_NE(box->GetRecord(), Ind(5));
    EXPECT_TRUE(box->IsHighlighted());
    EXPECT_FALSE(box->HighlightRect(box.get()).isEmpty());

    box->ShowRecord(Ind(2));
    EXPECT_FALSE(box->IsHighlighted());
    picker.pick = Person(5);
    Answer([](QDialog *d) { qobject_cast<CPdAddParentDlg *>(d)->Choose(CPdAddParentDlg::ChoiceLinkExisting); });
    box->GoToParent();
    EXPECT_EQ(box->GetRecord(), Ind(5));
    EXPECT_FALSE(box->IsHighlighted());
}

} // namespace
